/*
 * Holds the colour tables of the room and plant windows and moves label colours between those
 * tables, the database and the label templates. The tables go onto the templates first; LoadColor
 * then replaces them with stored colours, or stores the templates' colours where the database has
 * none. UpdateColor goes the other way, from the set-up dialog's samples into the database. All of
 * this relies on one shared order: row k of a table belongs to row k of the recordset and to
 * sample k of the dialog. The window side moves the shared recordset and puts its position back at
 * the end.
 */
#include "status/graphics/IndicatorColors.h"

#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "status/graphics/GraphicWindow.h"
#include "status/graphics/SetupDialog.h"

#include <QLabel>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace graphics {

namespace {

// Red sits in the low byte and blue in the third: 255 is red and 255 * 65536 = 16711680 is blue.
// The negative value has the top bit set, which marks a system colour rather than a mix of red,
// green and blue.
constexpr std::int32_t kWhite = 16777215, kPurple = 12583104, kDesktop = -2147483647, kBlue = 16711680,
                       kOrange = 33023, kGreen = 49152, kDarkBlue = 12582912, kRed = 255;

// Changing the order here would give stored colours to the wrong labels, because the database
// knows a row only by its position. The first template of a row is the one LoadColor reads when
// the database has no colour yet.
const std::vector<ColourRow> kRoomRows = {
    {"Channel Name", "????", "The user name for the channel (room), (left click to display this channels set points).",
     kPurple, kWhite, {"lblChan"}},
    {"Current Temp", "????", "The current control temperature.", kDesktop, kWhite, {"lblUser"}},
    {"Asoc 1", "????", "The current temperature of channel associated number 1.", kBlue, kWhite, {"lblAsoc1"}},
    {"Asoc 2", "????", "The current temperature of channel associated number 2.", kBlue, kWhite, {"lblAsoc2"}},
    {"Asoc 3", "????", "The current temperature of channel associated number 3.", kBlue, kWhite, {"lblAsoc3"}},
    {"Liquid", "LIQ", "Indicates that the liquid solenoid is ON.", kOrange, kWhite, {"lblLiq"}},
    {"Suction", "SUC", "Indicates that the suction solenoid is ON.", kOrange, kWhite, {"lblSuc"}},
    {"Fans", "FAN", "Indicates that the fans are ON.", kGreen, kWhite, {"lblFan"}},
    {"Defrost", "DEF", "Indicates that the channel is in defrost.", kDarkBlue, kWhite, {"lblDef"}},
    {"Alarm", "ALM", "Indicates that the channel is in an alarm state.", kRed, kWhite, {"lblAlm"}},
};

// The same order rule holds here, and kLiquidPumpRow counts into this table, so a row inserted
// before the liquid pump must move that constant too.
const std::vector<ColourRow> kPlantRows = {
    {"Compressor Name", "Comp 1", "The compressors channel number.", kPurple, kWhite, {"lblComp"}},
    {"Compressor Type", "Stg 1", "The stages 1 to 8 for compressors and screw/variable indicators.", kDesktop, kWhite,
     {"lblCompS", "lblCompSe", "lblCompS2", "lblCompS3", "lblCompS4", "lblCompS5", "lblCompS6", "lblCompS7",
      "lblCompS8"}},
    {"Condenser Name", "Cond 1", "The condensers channel number.", kBlue, kWhite, {"lblCond"}},
    {"Condenser Stage", "Stg 1", "The stages 1 to 4 for condensers.", kBlue, kWhite,
     {"lblCondS", "lblCondS2", "lblCondS3", "lblCondS4"}},
    {"Liquid Pump & Bank No.", "Liquid", "The liquid pump and bank number.", kBlue, kWhite, {"lblLiq", "lblbnk"}},
    {"Suction Pressure", "198", "Indicates the suction pressure.", kOrange, kWhite, {"lblSucP"}},
    {"Discharge Pressure", "1200", "Indicates the discharge pressure.", kOrange, kWhite, {"lblDisP"}},
    {"Liquid Pressure", "289",
     "Indicates the liquid pump pressure, the actual pressure minus the suction pressure.", kGreen, kWhite,
     {"lblLiqP"}},
};

// Plant row whose colours the bank number always takes.
constexpr int kLiquidPumpRow = 4;

// Turns a cell without a usable colour into an exception, which LoadColor takes as the end of its
// reading.
std::int32_t colourOrThrow(const QVariant& cell) {
    const auto value = colourCell(cell);
    if (!value) throw std::invalid_argument("Type mismatch");
    return *value;
}

// A null label is passed over, so a template name that labelTemplate does not find has no effect.
void setColours(QLabel* label, std::int32_t fore, std::int32_t back) {
    if (!label) return;
    platform::setForeColour(label, fore);
    platform::setBackColour(label, back);
}

bool isEmpty(const QVariant& cell) { return cell.isNull() || cell.toString().isEmpty(); }

}  // namespace

std::span<const ColourRow> roomColourRows() { return kRoomRows; }
std::span<const ColourRow> plantColourRows() { return kPlantRows; }

// Gives a value only if the cell is a finite number, fits 32 bits after rounding and is accepted
// by colorOf.
std::optional<std::int32_t> colourCell(const QVariant& cell) {
    bool ok = false;
    const double v = platform::ToNumber(cell, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    const double whole = double(platform::RoundHalfEven(v));
    // Compared as doubles before the cast, since converting a double that does not fit the integer
    // is undefined. Both limits are exact in a double; 4294967295, for instance, is turned away
    // here.
    if (whole < double(std::numeric_limits<std::int32_t>::min()) || whole > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    const auto value = std::int32_t(whole);
    if (!platform::colorOf(value)) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ColorDialog::ShowColor(platform::Ui& ui, std::optional<std::int32_t> from) {
    // A missing or unusable starting value leaves Color at what it held before, so the picker
    // opens on that colour, or on black if that one cannot be shown either.
    if (from && platform::colorOf(*from)) Color = *from;
    const auto chosen = ui.PickColor(platform::colorOf(Color).value_or(QColor(Qt::black)));
    // A cancelled pick returns nothing, but Color may already have taken the starting value above.
    if (!chosen || !chosen->isValid()) return std::nullopt;
    Color = platform::colorValue(*chosen);
    return Color;
}

// ---- the window's side ----

std::span<const ColourRow> GraphicWindow::colourRows() const { return isRoom() ? roomColourRows() : plantColourRows(); }

// Looks only at direct children of the window, so a label of the same name deeper down, inside a
// panel for example, is not taken for the template.
QLabel* GraphicWindow::labelTemplate(const char* name) const {
    return findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void GraphicWindow::applyDesignColours() {
    for (const ColourRow& row : colourRows())
        for (const char* name : row.templates) setColours(labelTemplate(name), row.fore, row.back);
}

void GraphicWindow::LoadColor() {
    const int saved = info->AbsolutePosition();
    // The first entry is the foreground column and the second the background column for this kind
    // of window.
    const int columns[2] = {isRoom() ? room_color_columns[0] : plant_color_columns[0],
                            isRoom() ? room_color_columns[1] : plant_color_columns[1]};
    platform::Transaction transaction(db);
    try {
        info->MoveFirst();
        const auto rows = colourRows();
        for (size_t k = 0; k < rows.size(); ++k) {
            const ColourRow& row = rows[k];
            QLabel* templ = labelTemplate(row.templates.front());
            // The foreground cell alone decides whether the row counts as new; both cells are then
            // written.
            if (isEmpty(info->Fields(columns[0]))) {
                // A new database: the design colours become the unit's.
                info->Edit();
                // Takes the colour the template shows now, which during the load is the one from
                // applyDesignColours; the table value stands in when the label is not found.
                info->setField(columns[0], templ ? platform::foreColour(templ) : row.fore);
                info->Update();
                info->Edit();
                info->setField(columns[1], templ ? platform::backColour(templ) : row.back);
                info->Update();
            } else {
                // Both cells are converted before any label is touched, so a bad background does
                // not leave a row with only its foreground changed.
                const std::int32_t fore = colourOrThrow(info->Fields(columns[0]));
                const std::int32_t back = colourOrThrow(info->Fields(columns[1]));
                for (const char* name : row.templates) setColours(labelTemplate(name), fore, back);
            }
            info->MoveNext();
        }
        if (!isRoom()) {
            // Copies from the pump label itself, so the bank number matches whether the row was
            // read or newly filled. An exception in the rows above skips this.
            const ColourRow& liquid = rows[kLiquidPumpRow];
            if (QLabel* pump = labelTemplate(liquid.templates.front()))
                for (size_t n = 1; n < liquid.templates.size(); ++n)
                    setColours(labelTemplate(liquid.templates[n]), platform::foreColour(pump), platform::backColour(pump));
        }
    } catch (const std::exception&) {
        // A row that cannot be read ends the reading; the templates keep what they have.
    }
    // Stands after the catch, so rows filled in before an unreadable one are still stored.
    transaction.commit();
    if (saved >= 0) info->setAbsolutePosition(saved);
}

// Does nothing unless the set-up dialog exists. Unlike LoadColor it catches no errors: an
// exception goes to the caller, and the commit is not reached.
void GraphicWindow::UpdateColor() {
    SetupDialog* dialog = setupDialog();
    if (!dialog) return;
    const int columns[2] = {isRoom() ? room_color_columns[0] : plant_color_columns[0],
                            isRoom() ? room_color_columns[1] : plant_color_columns[1]};
    const int saved = info->AbsolutePosition();
    platform::Transaction transaction(db);
    info->MoveFirst();
    const int rows = int(colourRows().size());
    for (int k = 0; k < rows; ++k) {
        // Sample k must show the colours of table row k, since the recordset moves on one row with
        // each pass.
        QLabel* sample = dialog->lblChan[k];
        info->Edit();
        info->setField(columns[0], platform::foreColour(sample));
        info->Update();
        info->Edit();
        info->setField(columns[1], platform::backColour(sample));
        info->Update();
        info->MoveNext();
    }
    transaction.commit();
    if (saved >= 0) info->setAbsolutePosition(saved);
}

}  // namespace graphics
