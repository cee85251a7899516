#pragma once
// Whether a window's channel buttons are captioned with the unit's channel labels or with the
// user's descriptions: one `info` cell per window (common/InfoCells.h: caption_mode_*), 0 for
// labels, anything else for descriptions.
#include "common/InfoCells.h"

#include <QVariant>

namespace platform {
class Recordset;
}

namespace captionmode {

inline constexpr int kColumn = infocell::kCaptionModeColumn;
// Each window's row.
inline constexpr int kEvaporatorRow = infocell::caption_mode_evap.row, kProbesRow = infocell::caption_mode_probes.row,
                     kStatusRow = infocell::caption_mode_status.row, kChannelsRow = infocell::caption_mode_channels.row,
                     kLoadShedRow = infocell::caption_mode_loadshed.row;

// What a failed write does: Throw leaves it to the caller's own error path ("Data Base
// Invalid" while loading); Keep undoes the write and goes on with the cell as it was.
enum class OnFailure { Throw, Keep };

// Only a cell that is 0 asks for labels: an empty cell, or one holding no number, means
// descriptions.
bool descriptions(const QVariant& cell);

// At load: the mode of the cell in `row`; an empty cell is first stored as 1. `info` is left on
// `row`.
bool load(platform::Recordset& info, int row, OnFailure onFailure);

// The caption buttons' choice, stored as 0 or 1; `info` is then moved to its first record.
void store(platform::Recordset& info, int row, bool descriptions, OnFailure onFailure);

}  // namespace captionmode
