/*
 * Describes the channel record as one numbered list of fields and works out which of them a unit
 * sends or takes for a given channel index and version. build() expands the run table once into
 * fields with their positions, and the block table decides which fields are carried. readUpload()
 * combines the two to cut a received record into texts, correcting for versions whose records are
 * laid out differently. The tables refer to fields by number, counted from 1, so inserting or
 * removing a run means renumbering the blocks, the time groups and the single field constants as
 * well.
 */
#include "link/layouts/ChannelRecord.h"

#include "platform/Numbers.h"

#include <array>
#include <stdexcept>

namespace chanrec {

namespace {

using namespace col;

// The record in order, as runs of consecutive columns sharing width and reading. The value
// descriptor rows of `info` follow the same order, leaving out the Fixed fields.
struct Run {
    // Both columns are included, and width is the number of characters of each single field, not
    // of the run.
    int firstColumn, lastColumn, width;
    Read read;
};
constexpr Read T = Read::Text, N = Read::Number, D = Read::Description, F = Read::Fixed;

// The order sets everything build() derives: field number, position and descriptor row. A run that
// moves shifts all three for the fields it passes.
constexpr Run kRuns[] = {
    // Channel block: every channel.
    {connected, connected, 1, T},
    {print_type, print_type, 1, T},
    {print_time_1, print_time_4, 6, N},
    {channel_description, channel_description, 6, D},
    {datalog_type, datalog_type, 1, N},
    {datalog_time_1, datalog_time_4, 6, N},
    // Probe block: temperature channels.
    {high_alarm_1, low_alarm_delay, 6, N},
    {setpoint_time_1, setpoint_time_4, 6, N},
    {day_setpoints_sun, day_setpoints_sat, 6, N},
    // Room block: rooms.
    {heating_cooling, control_on, 1, T},
    {manual_defrost, manual_defrost, 1, T},
    {auto_defrost, auto_defrost, 1, T},
    {long_term_store, long_term_store, 1, T},
    {pump_down_time, pump_down_time, 6, N},
    {temp_setpoint_1, temp_setpoint_4, 6, N},
    {first_defrost_delay, defrost_time_8, 6, N},
    {bank_control_type, bank_control_type, 1, N},
    {channel_control_type, channel_control_type, 1, N},
    {assoc_channel_1, assoc_channel_3, 6, N},
    {temp_differential, temp_differential, 6, N},
    {differential_type, differential_type, 1, N},
    {on_if_in_defrost, on_if_in_defrost, 1, N},
    {loadshed_slot_channel, loadshed_slot_channel, 6, N},
    {if_in_defrost_on, if_in_defrost_on, 1, N},
    {loadshed_only, loadshed_only, 1, N},
    {fans_continuous_day, fans_continuous_day, 6, N},
    {pid_cycle_time, pid_cycle_time, 6, N},
    {soft_defrost, soft_defrost, 6, N},
    // PID and evaporator fan blocks.
    {pid_differential, evap_fan_full_offset, 6, F},
    // Compressor block.
    {liquid_low_alarm, liquid_low_alarm, 6, N},
    {compressor_type, compressor_type, 6, N},
    {start_to_start_time, start_to_start_time, 6, N},
    {compressor_order, compressor_order, 6, N},
    {equalizer_time, equalizer_time, 6, N},
    // Pressure block.
    {high_pressure_alarm, low_pressure_alarm_delay, 6, N},
    // Condenser block.
    {liquid_low_reset, liquid_low_reset, 6, N},
    {condenser_order, condenser_order, 6, N},
    {condenser_type, condenser_type, 1, N},
    // Plant block: channel index 0.
    {liquid_high_alarm, liquid_high_reset, 6, N},
    {max_channels_on_bank_1, channel_on_delay_bank_5, 6, N},
    {bank_channels_1, bank_channels_5, 6, N},
    {bank_compressors_1, bank_condensers_5, 6, N},
    {power_on_start_delay, power_on_start_delay, 6, N},
    {comp_slow_load_bank_1, comp_pump_down_pressure_bank_5, 4, N},
    {comp_setpoint_bank_1, comp_differential_bank_5, 4, N},
    {cond_setpoint_bank_1, cond_differential_bank_5, 4, N},
    {liquid_pump_fail_bank_1, liquid_pump_reprime_bank_5, 4, N},
    {comp_order_type_bank_1, comp_rotate_time_bank_5, 1, N},
    {comp_unload_time_bank_1, comp_unload_time_bank_5, 6, N},
    {bank_count, bank_count, 1, N},
    {cond_load_time_bank_1, cond_unload_time_bank_5, 6, N},
    {loadshed_time, watts_per_pulse, 6, N},
    {contract_rate, contract_rate, 6, N},
    {level_alarms_on, level_alarms_on, 1, N},
    {auto_reset_mode_bank_1, auto_reset_mode_bank_5, 1, N},
    {auto_reset_timeout_bank_1, auto_reset_timeout_bank_5, 6, N},
    {loadshed_pulse_delay, loadshed_pulse_delay, 6, N},
    {liquid_level_setpoint, liquid_level_differential, 6, N},
    {comp_on_with_channel_bank_1, comp_control_unit_bank_5, 1, N},
};

// Which channel indexes and unit versions carry a block; a record holds the blocks it carries,
// in this order, and nothing in place of the others.
struct Gate {
    // Indexes count from 0 and this one is included: 215 lets 216 channels through.
    int maxIndex;
    double version;  // carried from this version on (0: any)
    // Tells 8.5 with above set, which leaves out 8.5 itself, from 8.7 without it, which takes 8.7
    // in.
    bool above;      // strictly above `version`
    bool allows(int index, double v) const {
        if (index < 0 || index > maxIndex) return false;
        return above ? v > version : v >= version;
    }
};
struct Block {
    int firstField, lastField;
    Gate upload, download;
};
// The highest index never rises from one block to the next, so apart from the version limits a
// record carries an unbroken run of blocks from the start. Index 150 carries fields 1 to 33 and
// stops there. At version 14, index 32 is uploaded up to field 74 but downloaded up to field 77.
constexpr Block kBlocks[] = {
    {1, 12, {215, 0, false}, {215, 0, false}},     // channel
    {13, 33, {199, 0, false}, {199, 0, false}},    // probe
    {34, 72, {99, 0, false}, {99, 0, false}},      // room
    {73, 74, {65, 14, false}, {65, 14, false}},    // PID
    {75, 77, {31, 14, false}, {32, 14, false}},    // evaporator fan: the download goes one further
    {78, 82, {26, 0, false}, {26, 0, false}},      // compressor
    {83, 86, {14, 0, false}, {14, 0, false}},      // pressure
    {87, 89, {11, 0, false}, {11, 0, false}},      // condenser
    {90, 213, {0, 0, false}, {0, 0, false}},       // plant
    {214, 215, {0, 8.5, true}, {0, 0, false}},     // liquid level: uploaded above 8.5
    {216, 225, {0, 8.7, false}, {0, 0, false}},    // compressors with channels, control unit
};

// The one field whose upload width depends on the version; the run table holds its wide form.
constexpr int kCompressorTypeField = 79;
constexpr int kWideCompressorType = 6, kNarrowCompressorType = 1;

// Entry i belongs to field kFirstFixedField + i, so the order must follow the Fixed run above: the
// second entry is field 74.
constexpr FixedRange kFixedRanges[] = {
    {0, 100, 20, "PID Differential"},
    // The offset may be negative (down to -3.0 degrees).
    {-30, 100, 20, "PID Full On Offset"},
    {0, 100, 20, "Evap Differential"},
    {0, 100, 20, "Fan Speed Offset"},
    {0, 100, 20, "Evap Fan Full Offset"},
};
constexpr int kFirstFixedField = 73;

// The two numbers are the first and last field of a group, both included, not columns or
// descriptor rows.
constexpr TimeGroup kTimeGroups[] = {
    {3, 6, "Print time", "print time", "print time", "A Print time was earlier than its previous print time,"},
    {9, 12, "Data log time", "data log time", "data log time",
     "A Data log time was earlier than its previous data log time,"},
    {23, 26, "Set point time", "set point time", "Set point time",
     "A Set point time was earlier than its previous Set Point time,"},
    {51, 58, "Defrost time", "defrost time", "defrost time",
     "A Defrost time was earlier than its previous defrost time,"},
};

std::vector<Field> build() {
    std::vector<Field> out;
    // Positions count from 1, and the first field follows the index at the head of the record.
    // They are those of the full layout, as if every block were there.
    int position = kIndexWidth + 1;
    int descriptor = 0;
    for (const Run& r : kRuns)
        for (int c = r.firstColumn; c <= r.lastColumn; ++c) {
            const int number = int(out.size()) + 1;
            // Fixed fields get -1 and do not use up a descriptor row. Up to field 72 the row is
            // the number less 1; after the five Fixed fields, field 78 gets row 72.
            out.push_back({number, c, r.width, r.read, r.read == Read::Fixed ? -1 : descriptor++, position});
            position += r.width;
        }
    // Catches a run table whose totals no longer fit the shared constants. It checks counts only,
    // so two swapped runs of the same kind pass unnoticed.
    if (int(out.size()) != kFieldCount || descriptor != infocell::kRecordDescriptorRows) throw std::logic_error("channel record layout");
    return out;
}

const Block* blockOf(int number) {
    for (const Block& b : kBlocks)
        if (number >= b.firstField && number <= b.lastField) return &b;
    return nullptr;
}

}  // namespace

const std::vector<Field>& fields() {
    // Built on the first call and kept for the whole run, so pointers and references to its
    // elements stay valid.
    static const std::vector<Field> all = build();
    return all;
}

// Numbers start at 1; one outside the list makes at() throw std::out_of_range.
const Field& field(int number) { return fields().at(number - 1); }

// 6.5 is an exception among the older versions: 6.5 and 8 give 6 characters, 7 gives 1. The
// equality test works because 6.5 is exact in binary.
int compressorTypeWidth(double version) {
    return (version == 6.5 || version >= 8) ? kWideCompressorType : kNarrowCompressorType;
}

// Table positions assume the wide compressor type. When it is narrow, every later field starts 1 -
// 6 = -5 characters further on, that is, 5 earlier.
int uploadShift(int number, double version) {
    return number > kCompressorTypeField ? compressorTypeWidth(version) - kWideCompressorType : 0;
}

int uploadWidth(const Field& f, double version) {
    return f.number == kCompressorTypeField ? compressorTypeWidth(version) : f.width;
}

// True for field 73 alone, on older versions and only if the record holds the room block, the last
// one before the gap. A shorter record has nothing behind the gap to line up.
bool fillerGoesInFront(int number, int index, double version) {
    constexpr int kLastRoomField = kFirstFixedField - 1;
    return number == kFirstFixedField && version < kBlockFillerBelowVersion && uploadCarries(kLastRoomField, index, version);
}

bool uploadCarries(int number, int index, double version) {
    const Block* b = blockOf(number);
    return b && b->upload.allows(index, version);
}

bool downloadCarries(int number, int index, double version) {
    const Block* b = blockOf(number);
    return b && b->download.allows(index, version);
}

// Counts the characters really sent, without the filler. Index 200 carries only the channel block,
// which is 57 characters after the index.
int uploadLength(int index, double version) {
    int n = kIndexWidth;
    for (const Field& f : fields())
        if (uploadCarries(f.number, index, version)) n += uploadWidth(f, version);
    return n;
}

// An unreadable or out-of-range index returns the record as it was constructed, without fields.
// Missing characters at the end are not refused here: mid() then gives a shortened or empty text,
// which the caller has to judge.
UploadRecord readUpload(const QString& record, double version) {
    UploadRecord out;
    bool numeric = false;
    const double n = platform::ToNumber(record.left(kIndexWidth), &numeric);
    if (!numeric || n > kChannelCount - 1 || n < 0) return out;
    const int index = int(platform::RoundHalfEven(n));
    out.index = index;
    QString text = record;
    for (const Field& f : fields()) {
        if (fillerGoesInFront(f.number, index, version)) {
            // Lengthening the text at its front pushes the rest to the right, so that full-layout
            // positions fit the later fields again. The fields before it are already cut out and
            // are not affected. fillerAt keeps how many there were, which is 72.
            text.prepend(QLatin1String(kMissingBlockFiller));
            out.fillerAt = int(out.fields.size());
        }
        if (!uploadCarries(f.number, index, version)) continue;
        // The stored pointer leads into the list that fields() keeps, so the result does not own
        // it.
        out.fields.push_back({&f, text.mid(f.position + uploadShift(f.number, version) - 1, uploadWidth(f, version))});
    }
    return out;
}

// Adds up whole blocks by their download gates: index 200 gives 12 fields, index 150 gives 12 + 21
// = 33.
int downloadFieldCount(int index, double version) {
    int n = 0;
    for (const Block& b : kBlocks)
        if (b.download.allows(index, version)) n += b.lastField - b.firstField + 1;
    return n;
}

bool sentPlusOne(int column) { return column >= col::assoc_channel_1 && column <= col::assoc_channel_3; }

// The number must be one of the Fixed fields, 73 to 77, since it is turned directly into an array
// index.
const FixedRange& fixedRange(int number) { return kFixedRanges[number - kFirstFixedField]; }

const TimeGroup* timeGroupOfField(int number) {
    for (const TimeGroup& g : kTimeGroups)
        if (number >= g.firstField && number <= g.lastField) return &g;
    return nullptr;
}

const TimeGroup* laterTimeGroupOfDescriptor(int row) {
    // The first row of a group is left out because it has no earlier time to be compared with.
    // Print times are fields 3 to 6, rows 2 to 5, so rows 3 to 5 find the group and row 2 gives
    // null. The verification relies on this when it compares a column with the one before it.
    for (const TimeGroup& g : kTimeGroups)
        if (row > field(g.firstField).descriptor && row <= field(g.lastField).descriptor) return &g;
    return nullptr;
}

}  // namespace chanrec
