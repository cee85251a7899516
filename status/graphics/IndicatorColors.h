#pragma once
// Indicator colours of the graphic windows: one foreground and background pair per kind of
// label, kept in info rows counted from the first record (room: columns 50/51 rows 0-9; plant:
// columns 60/61 rows 0-7). They colour the hidden template labels, which new labels copy.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class Ui;
}

namespace graphics {

// The colour dialog of a window: it starts from the colour given, else from the one last
// chosen through it.
struct ColorDialog {
    std::int32_t Color = 0;
    // The colour chosen, nothing when the operator cancelled.
    std::optional<std::int32_t> ShowColor(platform::Ui& ui, std::optional<std::int32_t> from = std::nullopt);
};

struct ColourRow {
    const char* caption;  // on the colour page
    const char* sample;   // the sample's caption
    const char* tip;      // the sample's tool tip
    std::int32_t fore, back;  // design colours
    // The row's template label first, then the templates coloured with it.
    std::vector<const char*> templates;
};

std::span<const ColourRow> roomColourRows();
std::span<const ColourRow> plantColourRows();

// A cell as a colour value, converted to a 32-bit integer as the windows read it; nothing for
// a cell that is no number or no colour.
std::optional<std::int32_t> colourCell(const QVariant& cell);

}  // namespace graphics
