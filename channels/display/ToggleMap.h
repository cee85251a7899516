#pragma once
// The toggles Check1 of the channel window, the day boxes aside: the column of the channel's row
// (or of row 0) that a click stores and the display shows, the write its leave sends, and the
// caption procedure that follows its value. The display and the toggles' handlers read this one
// table.
#include <span>

class channels;

namespace togglemap {

inline constexpr int kNothingStored = -1, kNoCount = -1;

struct Toggle {
    int box;
    int column;            // kNothingStored: the click stores nothing
    const char* function;  // as it goes on the wire
    int element;
    int count;             // kNoCount: the write has no count field
    int code;              // reply_code of the write
    void (channels::*caption)();
    bool plant;            // row 0, sent as channel "0"
};

std::span<const Toggle> toggles();
// The toggle of Check1(box); null for a day box or a box that is no toggle.
const Toggle* toggle(int box);

}  // namespace togglemap
