#pragma once
// Cells of the log windows and the channel picker: how they read a cell, and the settings
// cells of the unit's info table, addressed by (row, column) from 0.
#include <QVariant>
#include <functional>

namespace platform {
class Ui;
}

// A cell that holds nothing: null or an empty text.
bool isBlank(const QVariant& v);
// A cell read as a whole number, as the toolkit converts it; throws DbError.
int wholeOf(const QVariant& v);
// A stored reading of a log table: `none` when the cell is empty or holds no number.
double readingOf(const QVariant& v, double none);
// A click handler's body: a database or chart failure shows "Unexpected Error: " and the
// window stays.
void guardedRun(platform::Ui& ui, const std::function<void()>& body);

struct InfoCell {
    int row;
    int column;
};

namespace cells {
// Chart slots of the data log: rows 0-19, channel in column 8, its caption in column 9.
inline constexpr int kSlots = 20;
inline constexpr int kSlotChannelColumn = 8;
inline constexpr int kSlotCaptionColumn = 9;
inline constexpr InfoCell datalog_slot_channel(int slot) { return {slot, kSlotChannelColumn}; }
inline constexpr InfoCell datalog_slot_caption(int slot) { return {slot, kSlotCaptionColumn}; }

// The four option boxes of a log window: rows 30-33 of its own column.
inline constexpr int kShowPointsRow = 30, kShowLegendRow = 31, kTimeMarkerRow = 32, kValueMarkerRow = 33;
inline constexpr int kDataLogOptionColumn = 8;
inline constexpr int kPowerOptionColumn = 10;

inline constexpr InfoCell datalog_pointer_channel{34, 8};
inline constexpr InfoCell datalog_pointer_caption{35, 8};
inline constexpr InfoCell datalog_select_state{36, 8};
inline constexpr InfoCell datalog_chart_max{37, 8};
inline constexpr InfoCell datalog_chart_min{38, 8};
inline constexpr InfoCell caption_mode_picker{6, 40};
}  // namespace cells

inline const char* const kNoChannelSelected = "No Channel Selected ";
