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
#include "common/InfoCells.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace graphics {

// ---- cells of info (common/InfoCells.h) ----
inline constexpr int kRefreshColumn = infocell::kStatusColumn;
inline constexpr int status_refresh_seconds_row = infocell::status_refresh_seconds.row;  // room window
inline constexpr int plant_refresh_seconds_row = infocell::plant_refresh_seconds.row;    // plant-room window

inline constexpr int kBarWidthColumn = infocell::kSettingsColumn;
inline constexpr int room_graphic_bar_width_row = infocell::room_graphic_bar_width.row;
inline constexpr int plant_graphic_bar_width_row = infocell::plant_graphic_bar_width.row;
using infocell::plant_graphic_tab_caption;
using infocell::room_graphic_tab_caption;

using infocell::room_pane_backcolor;
using infocell::room_pane_caption;
using infocell::room_pane_channel;
using infocell::room_pane_name;
using infocell::room_pane_panel;
using infocell::room_pane_tab;
using infocell::room_pane_used;

using infocell::plant_pane_backcolor;
using infocell::plant_pane_caption;
using infocell::plant_pane_kind;
using infocell::plant_pane_name;
using infocell::plant_pane_number;
using infocell::plant_pane_options;
using infocell::plant_pane_panel;
using infocell::plant_pane_tab;
inline constexpr int kPlantOptionCount = 4;

// Indicator colours, foreground and background.
inline constexpr auto& room_color_columns = infocell::room_indicator_colors;
inline constexpr auto& plant_color_columns = infocell::plant_indicator_colors;

using infocell::kPaneRecordRows;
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
