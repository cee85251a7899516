#pragma once
// Whether a window's channel buttons are captioned with the unit's channel labels or with the
// user's descriptions: one `info` cell per window (column 40, the window's own row), 0 for
// labels, anything else for descriptions.
#include <QVariant>

namespace platform {
class Recordset;
}

namespace captionmode {

inline constexpr int kColumn = 40;
// Each window's row.
inline constexpr int kEvaporatorRow = 0, kProbesRow = 1, kStatusRow = 2, kChannelsRow = 4, kLoadShedRow = 5;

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
