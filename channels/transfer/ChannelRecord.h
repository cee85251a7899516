#pragma once
// The channel set point record as data: the 228 columns of a `setpoints` row, the 225 fields of
// the channel record in the order the unit sends and receives them, which fields travel for a
// channel index and unit version, and the order of the value descriptor rows of `info`.
// Upload, download and the database verification all read their layout from here.
#include <QString>

#include <vector>

namespace chanrec {

// Columns of `setpoints`, addressed by ordinal only.
namespace col {
enum Column : int {
    channel = 0, connected = 1, temp_setpoint_1 = 2, temp_setpoint_2 = 3, temp_setpoint_3 = 4,
    temp_setpoint_4 = 5, setpoint_time_1 = 6, setpoint_time_2 = 7, setpoint_time_3 = 8,
    setpoint_time_4 = 9, temp_differential = 10, differential_type = 11, soft_defrost = 12,
    fans_continuous_day = 13, high_alarm_1 = 14, high_alarm_2 = 15, high_alarm_3 = 16,
    high_alarm_4 = 17, high_alarm_delay = 18, low_alarm_1 = 19, low_alarm_2 = 20, low_alarm_3 = 21,
    low_alarm_4 = 22, low_alarm_delay = 23, channel_label = 24, channel_description = 25,
    assoc_channel_1 = 26, assoc_channel_2 = 27, assoc_channel_3 = 28, first_defrost_delay = 29,
    first_delay_fans_suction = 30, auto_defrost_time = 31, manual_defrost_time = 32,
    defrost_drain_time = 33, defrost_fans_delay = 34, defrost_time_1 = 35, defrost_time_2 = 36,
    defrost_time_3 = 37, defrost_time_4 = 38, defrost_time_5 = 39, defrost_time_6 = 40,
    defrost_time_7 = 41, defrost_time_8 = 42, auto_defrost = 43, manual_defrost = 44,
    on_if_in_defrost = 45, if_in_defrost_on = 46, spare_47 = 47, heating_cooling = 48,
    fans_auto = 49, control_on = 50, bank_control_type = 51, long_term_store = 52,
    pump_down_time = 53, day_setpoints_sun = 54, day_setpoints_mon = 55, day_setpoints_tue = 56,
    day_setpoints_wed = 57, day_setpoints_thu = 58, day_setpoints_fri = 59, day_setpoints_sat = 60,
    max_channels_on_bank_1 = 61, max_channels_on_bank_2 = 62, max_channels_on_bank_3 = 63,
    max_channels_on_bank_4 = 64, max_channels_on_bank_5 = 65, min_channels_on_bank_1 = 66,
    min_channels_on_bank_2 = 67, min_channels_on_bank_3 = 68, min_channels_on_bank_4 = 69,
    min_channels_on_bank_5 = 70, channel_on_delay_bank_1 = 71, channel_on_delay_bank_2 = 72,
    channel_on_delay_bank_3 = 73, channel_on_delay_bank_4 = 74, channel_on_delay_bank_5 = 75,
    liquid_high_alarm = 76, liquid_high_reset = 77, bank_channels_1 = 78, bank_channels_2 = 79,
    bank_channels_3 = 80, bank_channels_4 = 81, bank_channels_5 = 82, bank_count = 83,
    power_on_start_delay = 84, print_type = 85, print_time_1 = 86, print_time_2 = 87,
    print_time_3 = 88, print_time_4 = 89, datalog_type = 90, datalog_time_1 = 91,
    datalog_time_2 = 92, datalog_time_3 = 93, datalog_time_4 = 94, loadshed_slot_channel = 95,
    loadshed_time = 96, watts_per_pulse = 97, loadshed_only = 98, loadshed_pulse_delay = 99,
    comp_setpoint_bank_1 = 100, comp_setpoint_bank_2 = 101, comp_setpoint_bank_3 = 102,
    comp_setpoint_bank_4 = 103, comp_setpoint_bank_5 = 104, comp_differential_bank_1 = 105,
    comp_differential_bank_2 = 106, comp_differential_bank_3 = 107, comp_differential_bank_4 = 108,
    comp_differential_bank_5 = 109, comp_slow_load_bank_1 = 110, comp_slow_load_bank_2 = 111,
    comp_slow_load_bank_3 = 112, comp_slow_load_bank_4 = 113, comp_slow_load_bank_5 = 114,
    comp_fast_load_bank_1 = 115, comp_fast_load_bank_2 = 116, comp_fast_load_bank_3 = 117,
    comp_fast_load_bank_4 = 118, comp_fast_load_bank_5 = 119, comp_fast_load_pressure_bank_1 = 120,
    comp_fast_load_pressure_bank_2 = 121, comp_fast_load_pressure_bank_3 = 122,
    comp_fast_load_pressure_bank_4 = 123, comp_fast_load_pressure_bank_5 = 124,
    comp_pump_down_pressure_bank_1 = 125, comp_pump_down_pressure_bank_2 = 126,
    comp_pump_down_pressure_bank_3 = 127, comp_pump_down_pressure_bank_4 = 128,
    comp_pump_down_pressure_bank_5 = 129, comp_unload_time_bank_1 = 130,
    comp_unload_time_bank_2 = 131, comp_unload_time_bank_3 = 132, comp_unload_time_bank_4 = 133,
    comp_unload_time_bank_5 = 134, cond_setpoint_bank_1 = 135, cond_setpoint_bank_2 = 136,
    cond_setpoint_bank_3 = 137, cond_setpoint_bank_4 = 138, cond_setpoint_bank_5 = 139,
    cond_differential_bank_1 = 140, cond_differential_bank_2 = 141, cond_differential_bank_3 = 142,
    cond_differential_bank_4 = 143, cond_differential_bank_5 = 144, cond_load_time_bank_1 = 145,
    cond_load_time_bank_2 = 146, cond_load_time_bank_3 = 147, cond_load_time_bank_4 = 148,
    cond_load_time_bank_5 = 149, cond_unload_time_bank_1 = 150, cond_unload_time_bank_2 = 151,
    cond_unload_time_bank_3 = 152, cond_unload_time_bank_4 = 153, cond_unload_time_bank_5 = 154,
    bank_compressors_1 = 155, bank_compressors_2 = 156, bank_compressors_3 = 157,
    bank_compressors_4 = 158, bank_compressors_5 = 159, bank_condensers_1 = 160,
    bank_condensers_2 = 161, bank_condensers_3 = 162, bank_condensers_4 = 163,
    bank_condensers_5 = 164, compressor_type = 165, start_to_start_time = 166, equalizer_time = 167,
    liquid_low_alarm = 168, condenser_type = 169, liquid_low_reset = 170,
    comp_order_type_bank_1 = 171, comp_order_type_bank_2 = 172, comp_order_type_bank_3 = 173,
    comp_order_type_bank_4 = 174, comp_order_type_bank_5 = 175, comp_rotate_time_bank_1 = 176,
    comp_rotate_time_bank_2 = 177, comp_rotate_time_bank_3 = 178, comp_rotate_time_bank_4 = 179,
    comp_rotate_time_bank_5 = 180, liquid_pump_fail_bank_1 = 181, liquid_pump_fail_bank_2 = 182,
    liquid_pump_fail_bank_3 = 183, liquid_pump_fail_bank_4 = 184, liquid_pump_fail_bank_5 = 185,
    liquid_pump_reprime_bank_1 = 186, liquid_pump_reprime_bank_2 = 187,
    liquid_pump_reprime_bank_3 = 188, liquid_pump_reprime_bank_4 = 189,
    liquid_pump_reprime_bank_5 = 190, auto_reset_timeout_bank_1 = 191,
    auto_reset_timeout_bank_2 = 192, auto_reset_timeout_bank_3 = 193,
    auto_reset_timeout_bank_4 = 194, auto_reset_timeout_bank_5 = 195, auto_reset_mode_bank_1 = 196,
    auto_reset_mode_bank_2 = 197, auto_reset_mode_bank_3 = 198, auto_reset_mode_bank_4 = 199,
    auto_reset_mode_bank_5 = 200, level_alarms_on = 201, high_pressure_alarm = 202,
    low_pressure_alarm = 203, high_pressure_alarm_delay = 204, low_pressure_alarm_delay = 205,
    condenser_order = 206, compressor_order = 207, contract_rate = 208, channel_control_type = 209,
    pid_cycle_time = 210, liquid_level_setpoint = 211, liquid_level_differential = 212,
    comp_on_with_channel_bank_1 = 213, comp_on_with_channel_bank_2 = 214,
    comp_on_with_channel_bank_3 = 215, comp_on_with_channel_bank_4 = 216,
    comp_on_with_channel_bank_5 = 217, comp_control_unit_bank_1 = 218,
    comp_control_unit_bank_2 = 219, comp_control_unit_bank_3 = 220, comp_control_unit_bank_4 = 221,
    comp_control_unit_bank_5 = 222, pid_differential = 223, pid_full_on_offset = 224,
    evap_differential = 225, fan_speed_offset = 226, evap_fan_full_offset = 227,
    kColumns = 228
};
}  // namespace col

constexpr int kChannelCount = 216;
constexpr int kFieldCount = 225;
constexpr int kIndexWidth = 6;         // characters 1-6 of an upload record
constexpr int kDescriptionWidth = 6;
constexpr int kDescriptorRows = 227;   // info rows the verification walks
constexpr int kDescriptionDescriptor = 6;  // text: never checked

// A unit below version 14 leaves out the 30 characters of the PID and evaporator fan fields;
// this stands in for them so every later position stays the same.
inline constexpr char kMissingBlockFiller[] = "111111222222333333444444555555";
constexpr double kBlockFillerBelowVersion = 14;

enum class Read {
    Text,         // kept as the characters received
    Number,       // converted to a number
    Description,  // stored unchanged, never checked
    Fixed,        // a number checked against its own fixed range, no descriptor row
};

struct Field {
    int number;      // 1-225: place in the record
    int column;      // the `setpoints` column it fills and is sent from
    int width;       // characters in an upload record (field 79: compressorTypeWidth)
    Read read;
    int descriptor;  // `info` row that describes it; -1 for Fixed fields
    int position;    // 1-based position in an upload record of version 14 or more, with the
                     // wide field 79 (add uploadShift() for later fields)
};

// All 225 fields in record order.
const std::vector<Field>& fields();
const Field& field(int number);

// Field 79 (compressor type) is 6 characters on version 6.5 and from 8 on, else 1; the fields
// after it move by the difference.
int compressorTypeWidth(double version);
int uploadShift(int number, double version);
int uploadWidth(const Field& f, double version);
// Below version 14 the filler goes in front of the record when the reading reaches field
// `number` after the room block; later positions then hold as for version 14.
bool fillerGoesInFront(int number, int index, double version);

// Whether a record for channel index `index` (0-215) carries field `number`.
bool uploadCarries(int number, int index, double version);
bool downloadCarries(int number, int index, double version);
int downloadFieldCount(int index, double version);

// Columns sent as the stored value plus one (the unit counts associated channels from 1 on the
// download and from 0 on the upload).
bool sentPlusOne(int column);

// The range of a Fixed field, the value stored when it is out of range and the name it is
// reported under.
struct FixedRange {
    int min, max, fallback;
    const char* name;
};
const FixedRange& fixedRange(int number);

// A group of times of day that may not run backwards within a row.
struct TimeGroup {
    int firstField, lastField;
    const char* name;          // "Print time"
    const char* earlierName;   // as named after "was earlier than"
    const char* sameName;      // as named after "has been set to the same as"
    const char* verifyLine;    // the verification's first message line
};
// The group of a time field, or null.
const TimeGroup* timeGroupOfField(int number);
// The group of a descriptor row that describes a later time of a group (not the first), or null.
const TimeGroup* laterTimeGroupOfDescriptor(int row);

}  // namespace chanrec
