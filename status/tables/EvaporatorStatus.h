#pragma once
// The evaporator add-on's data reply ("evapfrst") as a pure function: the model kind it
// announces, the unit's time and the text each field shows. The window places the texts.
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace evapstatus {

constexpr int kFields = 27;
constexpr int kModelField = 24;
constexpr int kRefrigerantField = 21;
constexpr int kDatePosition = 8, kDateWidth = 19;
constexpr int kFieldWidth = 5;
// Position of field k, counted from 1.
constexpr int position(int field) { return 27 + kFieldWidth * field; }

// None: no reply has said yet. NoValidData: the reply cannot be shown.
enum class Kind { None, NoValidData, Older, QV, Q };

struct Record {
    Kind kind = Kind::None;
    QString lastUpdate;  // positions 8-26 as received
    // What each decoded field shows, in the order decoded; unset: not decoded by this kind,
    // past the first unreadable field, or a refrigerant code whose box keeps its text.
    std::array<std::optional<QString>, kFields> text;
    // The first field that is no number: it shows its five characters as received (the
    // refrigerant box keeps its text) and nothing after it is decoded.
    std::optional<int> unreadable;
    bool complete() const { return !unreadable; }
};

// The kind a reply gives after `previous`: code 1 is QV and 2 is Q when Evap.bmp was found at
// opening (else older and no valid data), -1000 older, a field that is no number no valid
// data, any other number keeps the previous kind.
Kind kindOf(QStringView reply, Kind previous, bool evapPicture);

// The fields a kind decodes, in order: older 0-22, QV 0-22, 25, 26, Q 0-23, 25, 26.
const std::vector<int>& fieldsOf(Kind kind);

Record decode(QStringView reply, Kind previous, bool evapPicture);

}  // namespace evapstatus
