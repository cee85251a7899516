/*
 * Answers lookups about the channel window's entry fields from constant tables: one row per unit
 * function, one per list and one per spin range. The function table is expanded once, on the first
 * request, into an array indexed by field number; a field left without a function ends that
 * expansion with an exception. Lists and spin limits are instead searched by field range on each
 * call, and the first matching row wins. Tags carry a field's numbers as text, written and read
 * back at fixed positions.
 */
#include "channels/display/FieldMap.h"

#include "common/SetpointColumns.h"

#include <stdexcept>

namespace fieldmap {

namespace {

using R = RowKind;
constexpr int T2 = HasText2, UD = HasUpDwn1, CB = HasCombo1;

// One line per function: fields first..last are elements 0, 1, ... and columns
// firstColumn + element. Function 18 has no field for element 1 (that element is a toggle),
// so its elements after the first are one higher than their place.
struct FunctionRow {
    // The count is given, not derived from the field range: function 18 has count 6 with five
    // fields, function 49 has count 6 with one.
    int function, flag, count, firstField, lastField, firstColumn;
    RowKind row;
    int companions;
    // Added to every element after the first. For function 18, field 45 is element 0 in column 29,
    // but field 46 is element 2 in column 31, so column 30 is passed over.
    int gapAfterFirst = 0;
};

// Rows run by function number, so field numbers jump about. Ranges are inclusive and must not
// overlap, because a later row would silently replace an earlier one's fields. Example: in the row
// of function 9, field 6 is the third of fields 4 to 7, hence element 2 in column 14 + 2 = 16.
const FunctionRow kMap[] = {
    {1, 0, 5, 67, 71, 78, R::Plant, UD},
    {5, 1, 4, 0, 3, 2, R::Channel, T2 | UD},
    {6, 0, 1, 39, 39, 10, R::Channel, T2 | UD},
    {7, 0, 1, 40, 40, 11, R::Channel, T2 | UD},
    {9, 1, 4, 4, 7, 14, R::Channel, T2 | UD},
    {10, 1, 4, 8, 11, 19, R::Channel, T2 | UD},
    {11, 0, 1, 43, 43, 18, R::Channel, UD},
    {12, 0, 1, 44, 44, 23, R::Channel, UD},
    {13, 1, 1, 187, 187, 202, R::Pressure, UD},
    {14, 1, 1, 188, 188, 203, R::Pressure, UD},
    {15, 0, 1, 189, 189, 204, R::Pressure, UD},
    {16, 0, 1, 190, 190, 205, R::Pressure, UD},
    {17, 1, 4, 12, 15, 6, R::Channel, T2 | UD},
    {18, 0, 6, 45, 49, 29, R::Channel, UD, 1},
    {19, 1, 8, 16, 23, 35, R::Channel, T2 | UD},
    {22, 0, 5, 141, 145, 155, R::Plant, UD},
    {23, 0, 1, 151, 151, 165, R::Compressor, CB},
    {24, 1, 1, 154, 154, 168, R::Plant, UD},
    {25, 0, 5, 146, 150, 160, R::Plant, UD},
    {26, 1, 1, 156, 156, 170, R::Plant, UD},
    {29, 0, 1, 77, 77, 90, R::Channel, CB},
    {30, 1, 4, 28, 31, 91, R::Channel, T2 | UD},
    {31, 1, 1, 51, 51, 84, R::Plant, UD},
    {35, 0, 1, 206, 206, 225, R::Channel, T2 | UD},
    {36, 0, 1, 207, 207, 226, R::Channel, T2 | UD},
    {38, 1, 1, 73, 73, 76, R::Plant, UD},
    {39, 0, 1, 74, 74, 77, R::Plant, UD},
    {41, 0, 7, 32, 38, 54, R::Channel, 0},
    {42, 0, 1, 75, 75, 51, R::Channel, CB},
    {43, 1, 5, 52, 56, 61, R::Plant, UD},
    {44, 1, 5, 57, 61, 66, R::Plant, UD},
    {45, 1, 5, 62, 66, 71, R::Plant, UD},
    {47, 0, 1, 50, 50, 53, R::Channel, UD},
    {48, 0, 3, 78, 80, 26, R::Channel, CB},
    {49, 0, 6, 81, 81, 25, R::Channel, 0},
    {52, 0, 1, 76, 76, 85, R::Channel, CB},
    {53, 1, 4, 24, 27, 86, R::Channel, T2 | UD},
    {54, 0, 5, 195, 199, 213, R::Plant, CB},
    {55, 0, 1, 42, 42, 13, R::Channel, CB},
    {56, 1, 1, 152, 152, 166, R::Compressor, UD},
    {57, 1, 5, 96, 100, 110, R::Plant, UD},
    {58, 1, 5, 101, 105, 115, R::Plant, UD},
    {59, 1, 5, 106, 110, 120, R::Plant, T2 | UD},
    {60, 1, 5, 111, 115, 125, R::Plant, T2 | UD},
    {61, 1, 5, 86, 90, 100, R::Plant, T2 | UD},
    {62, 1, 5, 91, 95, 105, R::Plant, T2 | UD},
    {63, 0, 5, 157, 161, 171, R::Plant, CB},
    {64, 0, 5, 162, 166, 176, R::Plant, CB},
    {66, 1, 5, 121, 125, 135, R::Plant, UD},
    {67, 1, 5, 126, 130, 140, R::Plant, UD},
    {68, 1, 5, 167, 171, 181, R::Plant, UD},
    {69, 1, 5, 172, 176, 186, R::Plant, UD},
    {70, 0, 1, 153, 153, 167, R::Compressor, UD},
    {79, 0, 1, 208, 208, 227, R::Channel, T2 | UD},
    {82, 0, 5, 200, 204, 218, R::Plant, CB},
    {83, 0, 1, 205, 205, 224, R::Channel, T2 | UD},
    {85, 1, 5, 116, 120, 130, R::Plant, UD},
    {86, 0, 1, 72, 72, 83, R::Plant, UD},
    {88, 1, 5, 131, 135, 145, R::Plant, UD},
    {89, 1, 5, 136, 140, 150, R::Plant, UD},
    {91, 0, 1, 155, 155, 169, R::Condenser, CB},
    {101, 1, 1, 82, 82, 96, R::Plant, UD},
    {102, 1, 1, 83, 83, 97, R::Plant, UD},
    {103, 1, 1, 84, 84, 208, R::Plant, UD},
    {107, 0, 5, 182, 186, 196, R::Plant, CB},
    {108, 0, 5, 177, 181, 191, R::Plant, UD},
    {110, 1, 1, 85, 85, 99, R::Plant, UD},
    {112, 0, 1, 191, 191, 209, R::Channel, CB},
    {113, 1, 1, 192, 192, 210, R::Channel, T2 | UD},
    {117, 1, 1, 193, 193, 211, R::Plant, UD},
    {118, 1, 1, 194, 194, 212, R::Plant, UD},
    {121, 0, 1, 41, 41, 223, R::Channel, T2 | UD},
};

// Turns the function rows into one entry per field, placed at the field's own number so that a
// lookup is plain indexing. The write is unchecked, so each lastField must stay below kFields.
std::vector<Field> build() {
    std::vector<Field> out(kFields);
    for (const FunctionRow& r : kMap)
        for (int i = r.firstField; i <= r.lastField; ++i) {
            const int place = i - r.firstField;
            const int element = place + (place > 0 ? r.gapAfterFirst : 0);
            out[i] = {i, r.function, element, r.flag, r.firstColumn + element, r.count, r.row, r.companions};
        }
    // An entry no row has filled still holds the default index -1, which is how a hole in the map
    // is found. An overlap of two rows does not show up here.
    for (int i = 0; i < kFields; ++i)
        if (out[i].index != i) throw std::logic_error("field map: field " + std::to_string(i) + " has no function");
    return out;
}

const QStringList kWeekDays = {QStringLiteral("None"),    QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                               QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                               QStringLiteral("Friday"),  QStringLiteral("Saturday")};
const QStringList kTimesADay = {QStringLiteral("None (Don't Do)"),   QStringLiteral("Every 15 Minutes"),
                                QStringLiteral("Every 30 Minutes"),  QStringLiteral("Every 60 Minutes"),
                                QStringLiteral("Every 120 Minutes"), QStringLiteral("1 to 4 Times a Day")};

// Both ends of the range are inclusive, as in the spin rows.
struct ListRow {
    int first, last;
    QStringList entries;  // empty: the channel entries
};

// Built on the first call because it copies kWeekDays and kTimesADay, which must already be
// initialised by then.
const std::vector<ListRow>& listRows() {
    static const std::vector<ListRow> rows = {
        {0, 0, {}},
        {78, 80, {}},
        {42, 42, kWeekDays},
        {75, 75,
         {QStringLiteral("Any Channel ON - OFF"), QStringLiteral("Minimum Channels ON"),
          QStringLiteral("Maximum Channels ON"), QStringLiteral("Channel Turn ON Delay")}},
        {76, 77, kTimesADay},
        {151, 151,
         {QStringLiteral("1 Stage"), QStringLiteral("2 Stage"), QStringLiteral("3 Stage"), QStringLiteral("4 Stage"),
          QStringLiteral("5 Stage"), QStringLiteral("6 Stage"), QStringLiteral("7 Stage"), QStringLiteral("8 Stage"),
          QStringLiteral("Screw SA"), QStringLiteral("Variable"), QStringLiteral("Screw MV")}},
        {155, 155,
         {QStringLiteral("1 Stage"), QStringLiteral("2 Stage"), QStringLiteral("3 Stage"), QStringLiteral("4 Stage"),
          QStringLiteral("Variable")}},
        {157, 161, {QStringLiteral("Fixed"), QStringLiteral("Rotate")}},
        {162, 166, {QStringLiteral("Weekly"), QStringLiteral("Monthly")}},
        {182, 186, {QStringLiteral("Manual"), QStringLiteral("Automatic")}},
        {195, 199, {QStringLiteral("Neither"), QStringLiteral("ON Only"), QStringLiteral("ON & OFF")}},
        {200, 204, {QStringLiteral("Pressure"), QStringLiteral("Temperature")}},
    };
    return rows;
}

struct SpinRow {
    int first, last, min, max, value;
    // The default means "same as value"; it lies outside the limits of every row, so it cannot be
    // taken for a real starting value.
    int bank2Value = -99999;  // where bank 2 starts elsewhere
};

// Fields missing here have no spin control, so the ranges have to agree with the HasUpDwn1 bits in
// kMap.
const SpinRow kSpins[] = {
    {0, 11, -500, 1500, 0},      {12, 31, 0, 1439, 0},        {39, 39, 2, 100, 2},        {40, 40, 0, 2, 0},
    {41, 41, 2, 100, 2},         {43, 49, 0, 120, 0},         {50, 50, 0, 240, 0},        {51, 51, 0, 900, 1},
    {52, 56, 1, 100, 1, 20},     {57, 61, 0, 100, 0},         {62, 66, 0, 120, 0},        {67, 71, 0, 100, 0},
    {72, 72, 1, 5, 1},           {73, 74, 0, 100, 1},         {82, 82, 1, 300, 1},        {83, 83, 0, 30000, 1},
    {84, 84, 1, 30000, 1},       {85, 85, 0, 30000, 1},       {86, 90, -500, 1500, 1},    {91, 95, 10, 100, 10},
    {96, 100, 0, 900, 1},        {101, 105, 0, 100, 1},       {106, 110, -500, 1500, 100, 1},
    {111, 115, -500, 1500, 1},   {116, 120, 0, 300, 1},       {121, 125, 0, 2000, 1},     {126, 130, 10, 400, 10},
    {131, 140, 1, 300, 1},       {141, 145, 0, 27, 0},        {146, 150, 0, 12, 0},       {152, 153, 0, 30, 1},
    {154, 154, 0, 100, 1},       {156, 156, 0, 100, 1},       {167, 171, 0, 2000, 1},     {172, 176, 0, 300, 1},
    {177, 181, 0, 120, 0},       {187, 188, -100, 4000, 1},   {189, 190, 0, 120, 1},      {192, 192, 1, 600, 6},
    {193, 193, 0, 100, 1},       {194, 194, 4, 40, 4},        {205, 205, -30, 30, 6},     {206, 206, 2, 100, 2},
    {207, 208, 0, 100, 2},
};

}  // namespace

// The array is built once and then stays put, so references handed out remain valid. If build()
// throws, the next call tries again.
const std::vector<Field>& fields() {
    static const std::vector<Field> all = build();
    return all;
}

// at() throws std::out_of_range for a bad number; a negative one becomes a huge size_t and is
// refused the same way.
const Field& field(int index) { return fields().at(size_t(index)); }

// Scans the rows directly, without needing the expanded array. A function with no row, such as the
// 008 of kSoftDefrostTag, gives false, as do the compressor, condenser and pressure kinds.
bool plantWide(int function) {
    for (const FunctionRow& r : kMap)
        if (r.function == function) return r.row == RowKind::Plant;
    return false;
}

// Zero padding keeps function and column at three digits. Element, flag and count must each be a
// single digit, or the text grows past nine characters and readTag() refuses it. Field 191
// (function 112, element 0, flag 0, column 209, count 1) gives "112002091", the same text as
// kChannelListTag.
QString tagText(const Field& f) {
    return QStringLiteral("%1%2%3%4%5")
        .arg(f.function, 3, 10, QLatin1Char('0'))
        .arg(f.element)
        .arg(f.flag)
        .arg(f.column, 3, 10, QLatin1Char('0'))
        .arg(f.count);
}

// Checks the whole text before writing, so out is untouched when the result is false. It does not
// check that the function or column exists in the map.
bool readTag(const QString& text, Tag& out) {
    if (text.size() != 9) return false;
    // Compares with ASCII digits, so signs, spaces and other scripts' digits are refused and none
    // of the conversions below can fail.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    out.function = text.mid(0, 3).toInt();
    out.element = text.mid(3, 1).toInt();
    out.flag = text.mid(4, 1).toInt();
    out.column = text.mid(5, 3).toInt();
    out.count = text.mid(8, 1).toInt();
    return true;
}

QStringList channelEntries() {
    QStringList out;
    // The second space lines up one-digit numbers with two-digit ones: "Ch  9" above "Ch 10".
    for (int c = 1; c <= setpointcol::kRows; ++c)
        out << (c < 10 ? QStringLiteral("Ch  ") : QStringLiteral("Ch ")) + QString::number(c);
    return out;
}

// Index 0 means the channel list itself, not entry field 0, which is a set point without a combo
// box. An index with no list gives an empty result.
QStringList listEntries(int index) {
    for (const ListRow& r : listRows())
        if (index >= r.first && index <= r.last) return r.entries.isEmpty() ? channelEntries() : r.entries;
    // The control type list depends on the channel, so it has no row in the table; this gives the
    // form for the first channel, which offers all the types.
    if (index == 191) return controlTypeEntries(0);
    return {};
}

// The position counts from 0, so channel 67 is position 66. Both branches return eight entries,
// keeping types 0 to 7 at their own index; unusable types are relabelled rather than removed,
// because dropping one would shift those after it.
QStringList controlTypeEntries(int position) {
    const QString reserved = QStringLiteral("Reserved Don't use");
    // From channel 67 on, only type 0 keeps its name. Channels 33 to 66 fall through to the list
    // below, where type 5 alone turns invalid.
    if (position >= 66) {
        QStringList out{QStringLiteral("Standard ON - OFF")};
        for (int k = 1; k < 8; ++k) out << QStringLiteral("Invalid above Chan 66");
        return out;
    }
    return {QStringLiteral("Standard ON - OFF"),
            reserved,
            reserved,
            reserved,
            QStringLiteral("1 Sensor PID 4-20ma"),
            position < 32 ? QStringLiteral("4 Sen EVAP/FAN 4-20ma") : QStringLiteral("Invalid above Chan 32"),
            reserved,
            QStringLiteral("DX Coilmark Control")};
}

// Leaves out unchanged when it returns false.
bool spinDesign(int index, SpinDesign& out) {
    for (const SpinRow& r : kSpins)
        if (index >= r.first && index <= r.last) {
            out = {r.min, r.max, r.value};
            // In a row of five banks the second field belongs to bank 2. Fields 52 to 56 start at
            // 1 except field 53, which starts at 20; fields 106 to 110 start at 100 except field
            // 107, which starts at 1. The limits stay those of the row.
            if (index == r.first + 1 && r.bank2Value != -99999) out.value = r.bank2Value;
            return true;
        }
    return false;
}

}  // namespace fieldmap
