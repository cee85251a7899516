#pragma once
// The unit's plant status reply taken apart: banks, level, equalizers, compressor records,
// condensers, pumps and hours run. A pure function: the window paints what it returns. Fields
// are read in the order the table shows them; the first unreadable one ends the reading, and
// what comes after it stays unset.
#include "status/graphics/PlantIndicator.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace plantstatus {

constexpr int kCompressors = 27;
constexpr int kCondensers = 12;
constexpr int kBanks = 5;
constexpr int kPumps = 5;
constexpr int kMonitorStart = 1385;  // first compressor monitor block
constexpr int kMonitorWidth = 96;
// The longest reply: a monitor block for every compressor, then the keyword "presss".
constexpr int kReplyChars = kMonitorStart - 1 + kCompressors * kMonitorWidth + 6;

// One compressor record as it drives the stage boxes of its column.
struct Compressor {
    int column = 0;  // 0-26
    bool running = false;
    int kind = 0;    // below 2 reciprocating, 2 screw, 3 variable
    bool fully = false;
    int steps = 0;   // step slot of the compressor number, plus one
    std::optional<int> loadStep;  // read for a running reciprocating compressor only
};

struct Condenser {
    int g = 0;  // step slot plus one
    std::array<std::optional<bool>, 4> flags;  // stage flags of a fixed condenser
};

struct Record {
    QString date;    // first 19 characters
    QString mvData;  // the date, then the monitor blocks
    std::array<std::optional<QString>, kBanks> suction, discharge, liquid;
    std::optional<QString> level;
    std::array<std::optional<bool>, kCompressors> equal;
    std::vector<Compressor> compressors;  // in record order: a later one wins
    std::array<std::optional<Condenser>, kCondensers> condensers;
    std::array<std::optional<bool>, kPumps> pumps;
    // Hours run: the raw characters, then the text shown once they read as a number.
    std::array<std::optional<QString>, kCompressors> hoursRaw;
    std::array<std::optional<QString>, kCompressors> hours;
    std::array<std::optional<QString>, kCondensers> hoursRawC;
    std::array<std::optional<QString>, kCondensers> hoursC;
    int unreadableAt = 0;  // position of the first unreadable field; 0 when all were read
    bool complete() const { return unreadableAt == 0; }
};

// variable[c]: condenser c is shown by its step slot (its first stage box reads "Var Stg 1").
Record decode(QStringView reply, const std::array<bool, kCondensers>& variable);

// "N-C", "O-R" or the number in its shortest form.
QString pressureText(double v);
// A step count as a percentage: count x 1.5625, halves up, then " %".
QString percentText(int count);

// ---- plant-room indicators of the graphic status ----

// One filled pane of the plant-room window as the window reads it from its pane record and the
// set point row of its compressor or condenser.
struct PaneInput {
    int kind = 0;    // 1 compressor, 2 condenser, 3 bank pressures
    int number = 0;  // compressor 1-27, condenser 1-12, 100 bank pressures
    int panel = 0;
    int bank = 0;                   // bank pressures: 1-5
    std::array<bool, 3> options{};  // suction, discharge, liquid shown (the cell is "1")
    // Compressor type and equalizer time, or condenser type; unset when the cell is no number
    // or the row does not exist: such a pane is not painted.
    std::optional<int> type, equalizer;
};

struct LabelState {
    graphics::plant::Label label;
    std::optional<QString> caption;
    std::optional<bool> visible;
};

struct PanelState {
    int panel = 0;
    std::vector<LabelState> labels;
};

struct PaneRecord {
    QString date;
    std::vector<PanelState> panels;  // banks, then compressors, then condensers, as painted
    int unreadableAt = 0;            // the reply field that ended the reading; 0 when none did
    bool complete() const { return unreadableAt == 0; }
};

// Paints the panes in three passes (banks, compressors, condensers). A pane that cannot be
// painted (no record carries its compressor, its set point cells are no numbers, its bank is
// none of 1-5) is left as it is; a reply field that does not read ends the reading.
PaneRecord decodePanes(QStringView reply, const std::vector<PaneInput>& panes);

// ---- compressor monitor add-ons ----

constexpr int kAddonAlarmFlags = 40;

// One add-on's block of the plant status reply (its copy from position 1 on, `Record::mvData`).
// Each list holds the fields in reading order up to the first that does not read.
struct AddonBlock {
    std::vector<int> outputs;   // 16 output digits
    std::vector<int> inputs;    // 8 input digits
    std::vector<qint64> sensors;  // 9 sensor values: temperatures, pressures, current
    std::vector<qint64> counts;   // % loaded, volume ratio, 4-20 mA step count
};
AddonBlock decodeAddon(QStringView mvData, int addon);

// The compressor add-on alarm reply: the 40 alarm flags of one add-on, and the five bank
// temperatures (from version 8.8), each up to the first that does not read.
std::vector<int> decodeAddonAlarms(QStringView reply, int addon);
std::vector<qint64> decodeBankTemperatures(QStringView reply);

}  // namespace plantstatus
