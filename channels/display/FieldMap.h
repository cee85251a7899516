#pragma once
// The set point fields of the channel window: which element of which unit function each entry
// field is, the setpoints column that stores it, which controls it has, the entries of its
// list and the design limits of its spin control. Every number of the map lives here.
#include <QString>
#include <QStringList>
#include <vector>

namespace fieldmap {

constexpr int kFields = 209;  // Text1(0) .. Text1(208)

// Where the field's value lives: the channel's row, row 0, or the channel's row read as the
// compressor, condenser or pressure channel of the same number.
enum class RowKind { Channel, Plant, Compressor, Condenser, Pressure };

enum Companion { HasText2 = 1, HasUpDwn1 = 2, HasCombo1 = 4 };

struct Field {
    int index = -1;
    int function = 0;  // F, as on the wire
    int element = 0;   // S
    int flag = 0;      // D
    int column = 0;    // N
    int count = 0;     // K
    RowKind row = RowKind::Channel;
    int companions = 0;
    bool has(Companion c) const { return (companions & c) != 0; }
};

// Field i (0-208).
const Field& field(int index);
const std::vector<Field>& fields();

// Functions whose value lives in row 0 and travels as channel "0", whatever channel is shown.
bool plantWide(int function);

// "FFFSDNNNK".
QString tagText(const Field& f);

struct Tag {
    int function = 0, element = 0, flag = 0, column = 0, count = 0;
};
// Reads a tag by position; false when it is not nine digits.
bool readTag(const QString& text, Tag& out);

// The tag the channel list carries (the control type field's).
inline const QString kChannelListTag = QStringLiteral("112002091");
// The soft defrost toggle's tag; the other toggles carry none.
inline const QString kSoftDefrostTag = QStringLiteral("008000121");

// Design entries of the list of field i (empty for a field without a list). The channel list
// (index 0) and the associated channel lists hold "Ch  1" .. "Ch 216".
QStringList listEntries(int index);
QStringList channelEntries();
// The control type list of the channel at row position p.
QStringList controlTypeEntries(int position);

struct SpinDesign {
    int min = 0, max = 0, value = 0;
};
// Design limits and initial value of UpDwn1(i); false when field i has no spin control.
bool spinDesign(int index, SpinDesign& out);

}  // namespace fieldmap
