#pragma once
// The cells of the unit's info table that belong to the graphic status, and the pane records:
// one row per pane (rows 0-199, tabs 0-4 in order, each tab's panes in collection order),
// written from the panes' panels and their tags.
//
// Panel tags, character positions from 1:
//   room  NEW/OLD: 1-3 origin, 4-6 channel ("000" text-only), 7- text ("Blank" for a room)
//   plant NEW/OLD: 1-3 origin, 4-6 number ("000" text-only, "100" bank), 7 kind, 8 bank,
//                  9-11 suction, discharge and liquid pump flags, 12- text
// A plant panel rebuilt from its record carries all of this, so kind and options move with
// the panel when panes ahead of it come or go.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace graphics {

// ---- cells of info ----
inline constexpr int kRefreshColumn = 7;
inline constexpr int status_refresh_seconds_row = 29;  // room window
inline constexpr int plant_refresh_seconds_row = 30;   // plant-room window

inline constexpr int kBarWidthColumn = 41;
inline constexpr int room_graphic_bar_width_row = 0;
inline constexpr int plant_graphic_bar_width_row = 1;
inline constexpr int room_graphic_tab_caption = 42;   // rows 0-4, row = tab
inline constexpr int plant_graphic_tab_caption = 52;  // rows 0-4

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
inline constexpr int kPlantOptionCount = 4;

// Indicator colours: columns 50-51 rows 0-9 (room), 60-61 rows 0-7 (plant-room).
inline constexpr int room_color_columns[] = {50, 51};
inline constexpr int plant_color_columns[] = {60, 61};

inline constexpr int kPaneRecordRows = 200;
inline constexpr int kLastRoomNameRow = 200;  // the room names walk one row further
inline constexpr int kTabs = 5;

inline constexpr int kTextLength = 20;  // text of a text-only pane
inline const QString kTextOnly = QStringLiteral("000");
inline const QString kBankPressures = QStringLiteral("100");
inline const QString kBlank = QStringLiteral("Blank");

// ---- records ----

// A pane's panel as the record writer sees it.
struct PanelState {
    int index = 0;
    std::int32_t backColor = 0;
    QString tag;
};

// One row's writes in their order, and the panel's caption when it changes.
struct RecordWrite {
    std::vector<std::pair<int, QString>> cells;
    std::optional<QString> caption;
};

RecordWrite emptyRoomRecord();
RecordWrite emptyPlantRecord();
RecordWrite roomRecord(int tab, const QString& paneName, const PanelState& panel);
RecordWrite plantRecord(int tab, const QString& paneName, const PanelState& panel);

// Tags of panels rebuilt from their records when a window opens.
QString roomOldTag(const QString& channel, const QString& caption);
QString plantOldTag(const QString& number, const QString& kind, const QString (&options)[kPlantOptionCount],
                    const QString& caption);

}  // namespace graphics
