#pragma once
// Cells of the log windows and the channel picker: how they read a cell, and the settings
// cells of the unit's info table, addressed by (row, column) from 0.
#include "common/InfoCells.h"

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

namespace cells {
// The chart's slots, options, pointer and picker cells (common/InfoCells.h).
inline constexpr int kSlots = infocell::kDataLogSlots;
inline constexpr int kSlotChannelColumn = infocell::kDataLogColumn;
inline constexpr int kSlotCaptionColumn = infocell::kDataLogCaptionColumn;
using infocell::datalog_slot_caption;
using infocell::datalog_slot_channel;

using infocell::kShowLegendRow;
using infocell::kShowPointsRow;
using infocell::kTimeMarkerRow;
using infocell::kValueMarkerRow;
using infocell::kDataLogOptionColumn;
using infocell::kPowerOptionColumn;

using infocell::caption_mode_picker;
using infocell::datalog_chart_max;
using infocell::datalog_chart_min;
using infocell::datalog_pointer_caption;
using infocell::datalog_pointer_channel;
using infocell::datalog_select_state;
}  // namespace cells

inline const char* const kNoChannelSelected = "No Channel Selected ";
