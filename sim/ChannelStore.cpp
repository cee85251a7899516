/*
 * Holds the set points as text by channel and field, and converts them to and from the two record
 * forms. One table, kPlaces, gives the positions, widths and column numbers, while sentUp and
 * sentDown decide which fields a channel's record has at a given version. uploadRecord walks the
 * table and writes each field at its shifted position. A download takes two steps: readDownload
 * checks and splits the record without touching the stored values, then store writes the result
 * into them.
 */
#include "sim/ChannelStore.h"

#include <QList>

namespace unitsim {

namespace {

// Where each field of the upload record sits: field number, first position (1-based), width,
// and the program's set point column it fills. Positions are those of a version-14 record; the
// fields after the compressor type (field 79) sit 5 further on when it is 6 characters wide.
struct Place {
    int field, position, width, column;
};
// Rows must stay in field order without gaps, since columnOf reads row field - 1 directly and
// unchecked. Field 80 stands at 400 + 1 = 401, right behind a field 79 of one character;
// uploadRecord adds 5 for a wide one.
constexpr Place kPlaces[] = {
    // every channel
    {1, 7, 1, 1}, {2, 8, 1, 85}, {3, 9, 6, 86}, {4, 15, 6, 87}, {5, 21, 6, 88}, {6, 27, 6, 89},
    {7, 33, 6, 25}, {8, 39, 1, 90}, {9, 40, 6, 91}, {10, 46, 6, 92}, {11, 52, 6, 93},
    {12, 58, 6, 94},
    // channel indexes 0-199
    {13, 64, 6, 14}, {14, 70, 6, 15}, {15, 76, 6, 16}, {16, 82, 6, 17}, {17, 88, 6, 18},
    {18, 94, 6, 19}, {19, 100, 6, 20}, {20, 106, 6, 21}, {21, 112, 6, 22}, {22, 118, 6, 23},
    {23, 124, 6, 6}, {24, 130, 6, 7}, {25, 136, 6, 8}, {26, 142, 6, 9}, {27, 148, 6, 54},
    {28, 154, 6, 55}, {29, 160, 6, 56}, {30, 166, 6, 57}, {31, 172, 6, 58}, {32, 178, 6, 59},
    {33, 184, 6, 60},
    // 0-99
    {34, 190, 1, 48}, {35, 191, 1, 49}, {36, 192, 1, 50}, {37, 193, 1, 44}, {38, 194, 1, 43},
    {39, 195, 1, 52}, {40, 196, 6, 53}, {41, 202, 6, 2}, {42, 208, 6, 3}, {43, 214, 6, 4},
    {44, 220, 6, 5}, {45, 226, 6, 29}, {46, 232, 6, 30}, {47, 238, 6, 31}, {48, 244, 6, 32},
    {49, 250, 6, 33}, {50, 256, 6, 34}, {51, 262, 6, 35}, {52, 268, 6, 36}, {53, 274, 6, 37},
    {54, 280, 6, 38}, {55, 286, 6, 39}, {56, 292, 6, 40}, {57, 298, 6, 41}, {58, 304, 6, 42},
    {59, 310, 1, 51}, {60, 311, 1, 209}, {61, 312, 6, 26}, {62, 318, 6, 27}, {63, 324, 6, 28},
    {64, 330, 6, 10}, {65, 336, 1, 11}, {66, 337, 1, 45}, {67, 338, 6, 95}, {68, 344, 1, 46},
    {69, 345, 1, 98}, {70, 346, 6, 13}, {71, 352, 6, 210}, {72, 358, 6, 12},
    // version 14 on: 73-74 to index 65, 75-77 to index 31
    {73, 364, 6, 223}, {74, 370, 6, 224}, {75, 376, 6, 225}, {76, 382, 6, 226}, {77, 388, 6, 227},
    // 0-26; from field 80 on the positions are for a 6-wide field 79
    {78, 394, 6, 168}, {79, 400, 6, 165}, {80, 401, 6, 166}, {81, 407, 6, 207}, {82, 413, 6, 167},
    // 0-14
    {83, 419, 6, 202}, {84, 425, 6, 203}, {85, 431, 6, 204}, {86, 437, 6, 205},
    // 0-11
    {87, 443, 6, 170}, {88, 449, 6, 206}, {89, 455, 1, 169},
    // index 0
    {90, 456, 6, 76}, {91, 462, 6, 77}, {92, 468, 6, 61}, {93, 474, 6, 62}, {94, 480, 6, 63},
    {95, 486, 6, 64}, {96, 492, 6, 65}, {97, 498, 6, 66}, {98, 504, 6, 67}, {99, 510, 6, 68},
    {100, 516, 6, 69}, {101, 522, 6, 70}, {102, 528, 6, 71}, {103, 534, 6, 72}, {104, 540, 6, 73},
    {105, 546, 6, 74}, {106, 552, 6, 75}, {107, 558, 6, 78}, {108, 564, 6, 79}, {109, 570, 6, 80},
    {110, 576, 6, 81}, {111, 582, 6, 82}, {112, 588, 6, 155}, {113, 594, 6, 156},
    {114, 600, 6, 157}, {115, 606, 6, 158}, {116, 612, 6, 159}, {117, 618, 6, 160},
    {118, 624, 6, 161}, {119, 630, 6, 162}, {120, 636, 6, 163}, {121, 642, 6, 164},
    {122, 648, 6, 84}, {123, 654, 4, 110}, {124, 658, 4, 111}, {125, 662, 4, 112},
    {126, 666, 4, 113}, {127, 670, 4, 114}, {128, 674, 4, 115}, {129, 678, 4, 116},
    {130, 682, 4, 117}, {131, 686, 4, 118}, {132, 690, 4, 119}, {133, 694, 4, 120},
    {134, 698, 4, 121}, {135, 702, 4, 122}, {136, 706, 4, 123}, {137, 710, 4, 124},
    {138, 714, 4, 125}, {139, 718, 4, 126}, {140, 722, 4, 127}, {141, 726, 4, 128},
    {142, 730, 4, 129}, {143, 734, 4, 100}, {144, 738, 4, 101}, {145, 742, 4, 102},
    {146, 746, 4, 103}, {147, 750, 4, 104}, {148, 754, 4, 105}, {149, 758, 4, 106},
    {150, 762, 4, 107}, {151, 766, 4, 108}, {152, 770, 4, 109}, {153, 774, 4, 135},
    {154, 778, 4, 136}, {155, 782, 4, 137}, {156, 786, 4, 138}, {157, 790, 4, 139},
    {158, 794, 4, 140}, {159, 798, 4, 141}, {160, 802, 4, 142}, {161, 806, 4, 143},
    {162, 810, 4, 144}, {163, 814, 4, 181}, {164, 818, 4, 182}, {165, 822, 4, 183},
    {166, 826, 4, 184}, {167, 830, 4, 185}, {168, 834, 4, 186}, {169, 838, 4, 187},
    {170, 842, 4, 188}, {171, 846, 4, 189}, {172, 850, 4, 190}, {173, 854, 1, 171},
    {174, 855, 1, 172}, {175, 856, 1, 173}, {176, 857, 1, 174}, {177, 858, 1, 175},
    {178, 859, 1, 176}, {179, 860, 1, 177}, {180, 861, 1, 178}, {181, 862, 1, 179},
    {182, 863, 1, 180}, {183, 864, 6, 130}, {184, 870, 6, 131}, {185, 876, 6, 132},
    {186, 882, 6, 133}, {187, 888, 6, 134}, {188, 894, 1, 83}, {189, 895, 6, 145},
    {190, 901, 6, 146}, {191, 907, 6, 147}, {192, 913, 6, 148}, {193, 919, 6, 149},
    {194, 925, 6, 150}, {195, 931, 6, 151}, {196, 937, 6, 152}, {197, 943, 6, 153},
    {198, 949, 6, 154}, {199, 955, 6, 96}, {200, 961, 6, 97}, {201, 967, 6, 208},
    {202, 973, 1, 201}, {203, 974, 1, 196}, {204, 975, 1, 197}, {205, 976, 1, 198},
    {206, 977, 1, 199}, {207, 978, 1, 200}, {208, 979, 6, 191}, {209, 985, 6, 192},
    {210, 991, 6, 193}, {211, 997, 6, 194}, {212, 1003, 6, 195}, {213, 1009, 6, 99},
    // index 0, above version 8.5
    {214, 1015, 6, 211}, {215, 1021, 6, 212},
    // index 0, from version 8.7
    {216, 1027, 1, 213}, {217, 1028, 1, 214}, {218, 1029, 1, 215}, {219, 1030, 1, 216},
    {220, 1031, 1, 217}, {221, 1032, 1, 218}, {222, 1033, 1, 219}, {223, 1034, 1, 220},
    {224, 1035, 1, 221}, {225, 1036, 1, 222},
};

constexpr int IndexWidth = 6;
constexpr int DescriptionField = 7;
constexpr int CompressorTypeField = 79;
constexpr int FirstAssociatedField = 61, LastAssociatedField = 63;
// Fields 73-77 (30 characters) are missing below version 14: later fields move up.
constexpr int FirstLaterField = 78, PidBlockWidth = 30;

// Version 7 gets one character, versions 6.5, 8 and 14 get six. The equality test works because
// 6.5 has an exact binary form.
bool wideCompressorType(double version) { return version == 6.5 || version >= 8; }

} // namespace

ChannelStore::ChannelStore()
    : m_values(Channels)
{
    for (int i = 0; i < Channels; ++i) {
        // Slot 0 of each array stays empty, because fields count from 1. The longest default
        // description, "Ch 216", just fills its six characters.
        for (int f = 1; f <= Fields; ++f)
            m_values[i][f] = QStringLiteral("0");
        m_values[i][DescriptionField] = QStringLiteral("Ch %1").arg(i + 1).leftJustified(6, QLatin1Char(' '));
    }
}

// at() throws std::out_of_range for a bad index or field, but field 0 passes and gives the unused
// slot.
QString ChannelStore::field(int index, int field) const { return m_values.at(index).at(field); }

void ChannelStore::setField(int index, int field, const QString& value) { m_values.at(index).at(field) = value; }

int ChannelStore::columnOf(int field) { return kPlaces[field - 1].column; }

int ChannelStore::fieldOf(int column)
{
    for (const Place& p : kPlaces)
        if (p.column == column)
            return p.field;
    return 0;
}

bool ChannelStore::sentUp(int field, int index, double version)
{
    // Each test relies on those above having returned, so a range needs only its upper bound.
    // Field 40 at index 150 passes the first two tests, lands in field <= 72 and is not sent,
    // since 150 is above 99.
    if (field <= 12)
        return true;
    if (field <= 33)
        return index <= 199;
    if (field <= 72)
        return index <= 99;
    if (field <= 74)
        return version >= 14 && index <= 65;
    if (field <= 77)
        return version >= 14 && index <= 31;
    if (field <= 82)
        return index <= 26;
    if (field <= 86)
        return index <= 14;
    if (field <= 89)
        return index <= 11;
    // From field 90 on only index 0 has anything to send, and the version decides where it stops:
    // 8.5 ends at field 213, 8.6 at 215, and 8.7 reaches 225.
    if (index != 0)
        return false;
    if (field <= 213)
        return true;
    if (field <= 215)
        return version > 8.5;
    return version >= 8.7;
}

bool ChannelStore::sentDown(int field, int index, double version)
{
    if (field <= 12)
        return true;
    if (field <= 33)
        return index <= 199;
    if (field <= 72)
        return index <= 99;
    if (field <= 74)
        return version >= 14 && index <= 65;
    if (field <= 77)
        return version >= 14 && index <= 32;
    if (field <= 82)
        return index <= 26;
    if (field <= 86)
        return index <= 14;
    if (field <= 89)
        return index <= 11;
    // Fields 90-225 depend on the index alone here, with no version test as in sentUp: index 0
    // expects 225 values at version 14 and 220 below it.
    return index == 0;
}

int ChannelStore::uploadWidth(int field, double version)
{
    for (const Place& p : kPlaces)
        if (p.field == field)
            return p.field == CompressorTypeField && !wideCompressorType(version) ? 1 : p.width;
    return 0;
}

QByteArray ChannelStore::uploadRecord(int index, double version) const
{
    // index must be 0-215, because m_values is read below without a bounds check.
    QByteArray out = QByteArray::number(index).rightJustified(IndexWidth, ' ');
    const bool wide = wideCompressorType(version);
    for (const Place& p : kPlaces) {
        if (!sentUp(p.field, index, version))
            continue;
        int position = p.position;
        int width = p.width;
        if (p.field == CompressorTypeField && !wide)
            width = 1;
        // The two shifts are independent and can both apply. Field 80, at 401 in the table, goes
        // to 406 at version 14, to 401 + 5 - 30 = 376 at version 9, and to 371 at version 7, where
        // field 79 is narrow.
        if (p.field > CompressorTypeField && wide)
            position += 5;
        if (p.field >= FirstLaterField && version < 14)
            position -= PidBlockWidth;
        const QString& v = m_values[index][p.field];
        // Truncation keeps the text at exactly width characters, so a long value cannot push later
        // fields out of place; "1234567" in a six-wide field goes out as "123456".
        const QString text = p.field == DescriptionField ? v.leftJustified(width, QLatin1Char(' '), true)
                                                         : v.rightJustified(width, QLatin1Char(' '), true);
        // The record grows just far enough for this field, so its length follows from the last
        // field sent: index 150 ends with field 33, at 184 - 1 + 6 = 189 characters.
        if (out.size() < position - 1 + width)
            out.resize(position - 1 + width, ' ');
        out.replace(position - 1, width, text.toLatin1());
    }
    return out;
}

ChannelStore::Download ChannelStore::readDownload(const QByteArray& record, double version)
{
    Download d;
    QList<QByteArray> parts = record.split(',');
    // The closing comma leaves an empty last part. A record with no comma at all, the empty one
    // included, splits into a single part and is refused here too.
    if (parts.size() < 2 || !parts.last().isEmpty()) {
        d.error = QStringLiteral("record does not end with a comma");
        return d;
    }
    parts.removeLast();
    bool ok = false;
    const int index = parts.first().toInt(&ok);
    // Comparing with the number written back refuses other spellings of an index, such as "05" or
    // "+5".
    if (!ok || index < 0 || index >= Channels || parts.first() != QByteArray::number(index)) {
        d.error = QStringLiteral("bad channel index ") + QString::fromLatin1(parts.first());
        return d;
    }
    d.index = index;
    std::vector<int> expected;
    for (int f = 1; f <= Fields; ++f)
        if (sentDown(f, index, version))
            expected.push_back(f);
    // parts still has the index in front, hence the - 1: index 215 takes fields 1-12, so 13 parts
    // must be left. Passing this check keeps parts[i + 1] below in range; on failure fields stays
    // empty, so storing the result changes nothing.
    if (int(expected.size()) != int(parts.size()) - 1) {
        d.error = QStringLiteral("channel %1: %2 values, expected %3").arg(index).arg(parts.size() - 1).arg(expected.size());
        return d;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        QString v = QString::fromLatin1(parts[int(i) + 1]);
        const int f = expected[i];
        // Associated channels come counted from 1; the unit keeps them counted from 0.
        if (f >= FirstAssociatedField && f <= LastAssociatedField) {
            // "1" is kept as "0" and "216" as "215", while text that is no number stays as it
            // came. uploadRecord sends the kept value without adding the 1 back.
            bool number = false;
            const long long n = v.toLongLong(&number);
            if (number)
                v = QString::number(n - 1);
        }
        d.fields.emplace_back(f, v);
    }
    return d;
}

void ChannelStore::store(const Download& d)
{
    if (d.index < 0)
        return;
    // Fields the record did not carry keep their old values. Neither the upper end of index nor
    // the field numbers are checked here; those readDownload fills in are within range.
    for (const auto& [f, v] : d.fields)
        m_values[d.index][f] = v;
}

} // namespace unitsim
