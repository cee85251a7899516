/*
 * Holds the fixed table of the toggles that are not day boxes, with two ways to read it: the whole
 * list, or one entry looked up by its box number.
 */
#include "channels/display/ToggleMap.h"

#include "channels/display/channels.h"
#include "common/SetpointColumns.h"

namespace togglemap {

namespace {

namespace col = setpointcol;

// Boxes 11 to 38 have no row, so looking one up gives null. Box 10 stores nothing, and box 40
// alone is plant-wide.
const Toggle kToggles[] = {
    {0, col::connected, "0", 0, kNoCount, 0, &channels::connected_caption, false},
    {1, col::on_if_in_defrost, "98", 0, 1, 0, nullptr, false},
    {2, col::heating_cooling, "0", 2, kNoCount, 0, &channels::heat_cool_caption, false},
    {3, col::fans_auto, "0", 3, kNoCount, 0, &channels::fans_caption, false},
    {4, col::control_on, "0", 4, kNoCount, 0, &channels::control_caption, false},
    {5, col::manual_defrost, "0", 5, 1, 8, nullptr, false},
    {6, col::auto_defrost, "0", 6, kNoCount, 0, &channels::auto_defrost_caption, false},
    {7, col::long_term_store, "0", 7, kNoCount, 0, &channels::long_term_caption, false},
    {8, col::first_delay_fans_suction, "18", 1, 1, 0, &channels::first_delay_caption, false},
    {9, col::if_in_defrost_on, "99", 0, 1, 0, nullptr, false},
    {10, kNothingStored, "150", 0, 1, 10, nullptr, false},
    {39, col::loadshed_only, "109", 0, 1, 0, nullptr, false},
    {40, col::level_alarms_on, "106", 0, 1, 0, nullptr, true},
    {41, col::soft_defrost, "8", 0, 1, 0, &channels::soft_defrost_caption, false},
};

}  // namespace

std::span<const Toggle> toggles() { return kToggles; }

const Toggle* toggle(int box) {
    // Box numbers jump from 10 to 39, so a box number can't serve as an array index and the table
    // is searched.
    for (const Toggle& t : kToggles)
        if (t.box == box) return &t;
    return nullptr;
}

}  // namespace togglemap
