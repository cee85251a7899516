#pragma once
// The `info` table of a unit database: its cells by (row, column), from 0. Columns 0-4 of rows
// 0-226 are the value descriptors (template data that nothing writes); columns 7-65 are a grid
// of window settings where each cell belongs to the window that writes it. Every window,
// transfer and check that addresses an info cell names it from here.

// One cell of info.
struct InfoCell {
    int row;
    int column;
};

namespace infocell {

// ---- value descriptors ----
// Rows 0-219 describe the setpoints columns in the order of the channel record's fields;
// rows 220-226 are walked by the verification only.
enum DescriptorColumn : int { setpoint_name = 0, default_value = 1, setpoints_column = 2, min_value = 3, max_value = 4 };
inline constexpr int kRecordDescriptorRows = 220;
inline constexpr int kDescriptorRows = 227;

// ---- the status tables: column 7 ----
inline constexpr int kStatusColumn = 7;
// Rows 0-19: the channel in each display row of the temperature table, 0 for an empty row.
inline constexpr InfoCell status_row_channel(int row) { return {row, kStatusColumn}; }
// Seconds between automatic updates: temperature and room graphic, plant and plant-room graphic.
inline constexpr InfoCell status_refresh_seconds{29, kStatusColumn};
inline constexpr InfoCell plant_refresh_seconds{30, kStatusColumn};

// ---- the data log chart: columns 8 and 9 ----
inline constexpr int kDataLogColumn = 8, kDataLogCaptionColumn = 9;
// Rows 0-19: the chart's slots, the channel in column 8 and its caption in column 9.
inline constexpr int kDataLogSlots = 20;
inline constexpr InfoCell datalog_slot_channel(int slot) { return {slot, kDataLogColumn}; }
inline constexpr InfoCell datalog_slot_caption(int slot) { return {slot, kDataLogCaptionColumn}; }
inline constexpr InfoCell datalog_pointer_channel{34, kDataLogColumn};
inline constexpr InfoCell datalog_pointer_caption{35, kDataLogColumn};
inline constexpr InfoCell datalog_select_state{36, kDataLogColumn};
inline constexpr InfoCell datalog_chart_max{37, kDataLogColumn};  // datalog_chart_values
inline constexpr InfoCell datalog_chart_min{38, kDataLogColumn};

// The four option boxes of a log chart, 0 or 1: rows 30-33 of the window's own column.
inline constexpr int kShowPointsRow = 30, kShowLegendRow = 31, kTimeMarkerRow = 32, kValueMarkerRow = 33;
inline constexpr int kDataLogOptionColumn = kDataLogColumn;  // datalog_show_points .. datalog_value_marker
inline constexpr int kPowerOptionColumn = 10;                // power_chart_flags

// ---- what the verification puts back ----
// Rows 0-21 of columns 7, 8 and 9 (the chosen channels) are cleared; column 7 rows 28-31 and
// column 8 rows 30-38 get fixed values.
inline constexpr int kLastChosenRow = 21;
inline constexpr int kFirstStatusResetRow = 28;

// ---- the multi-probe status: columns 11-21 ----
inline constexpr int probe_panel_room = 11;       // rows 0-19: the room shown in panel row + 1
inline constexpr int probe_panel_channel_1 = 12;  // slots 1-10 in columns 12-21, room r in row r - 1

// ---- the evaporator status ----
inline constexpr InfoCell evap_repeat_seconds{0, 34};

// ---- the log report: column 39, rows 0-2 ----
inline constexpr int print_heading_column = 39;
inline constexpr int kPrintHeadingLines = 3;

// ---- caption modes: column 40, one row a window; 0 labels, anything else descriptions ----
inline constexpr int kCaptionModeColumn = 40;
inline constexpr InfoCell caption_mode_evap{0, kCaptionModeColumn};
inline constexpr InfoCell caption_mode_probes{1, kCaptionModeColumn};
inline constexpr InfoCell caption_mode_status{2, kCaptionModeColumn};
inline constexpr InfoCell caption_mode_channels{4, kCaptionModeColumn};
inline constexpr InfoCell caption_mode_loadshed{5, kCaptionModeColumn};
inline constexpr InfoCell caption_mode_picker{6, kCaptionModeColumn};

// ---- column 41: single settings ----
inline constexpr int kSettingsColumn = 41;
inline constexpr InfoCell room_graphic_bar_width{0, kSettingsColumn};
inline constexpr InfoCell plant_graphic_bar_width{1, kSettingsColumn};
// The unit's connection preferences.
inline constexpr InfoCell serial_settings{2, kSettingsColumn};
inline constexpr InfoCell serial_port{3, kSettingsColumn};
inline constexpr InfoCell connection_type{4, kSettingsColumn};   // 0 modem, 1 direct
inline constexpr InfoCell dial_tone_detect{5, kSettingsColumn};  // 0 "YES", 1 "NO"
inline constexpr InfoCell modem_string{6, kSettingsColumn};
inline constexpr InfoCell flow_control{7, kSettingsColumn};      // 0-3
// The power log chart.
inline constexpr InfoCell power_chart_type{10, kSettingsColumn};   // 0 bar, 1 plot, 2 area
inline constexpr InfoCell power_chart_value{11, kSettingsColumn};  // the bar cluster width, as text

// ---- the graphic status: columns 42-65 ----
inline constexpr int room_graphic_tab_caption = 42;   // rows 0-4, row = tab
inline constexpr int plant_graphic_tab_caption = 52;  // rows 0-4
// Pane records, one row a pane (rows 0-199).
inline constexpr int kPaneRecordRows = 200;
inline constexpr int room_pane_tab = 43;
inline constexpr int room_pane_name = 44;
inline constexpr int room_pane_used = 45;
inline constexpr int room_pane_channel = 46;
inline constexpr int room_pane_panel = 47;
inline constexpr int room_pane_backcolor = 48;
inline constexpr int room_pane_caption = 49;
inline constexpr int plant_pane_tab = 53;
inline constexpr int plant_pane_name = 54;
inline constexpr int plant_pane_kind = 55;
inline constexpr int plant_pane_number = 56;
inline constexpr int plant_pane_panel = 57;
inline constexpr int plant_pane_backcolor = 58;
inline constexpr int plant_pane_caption = 59;
inline constexpr int plant_pane_options = 62;  // 62 bank, 63 suction, 64 discharge, 65 liquid pump
// Indicator colours, foreground and background: rows 0-9 (room), rows 0-7 (plant-room).
inline constexpr int room_indicator_colors[] = {50, 51};
inline constexpr int plant_indicator_colors[] = {60, 61};

}  // namespace infocell
