#pragma once
// The unit's plant status reply taken apart: banks, level, equalizers, compressor records,
// condensers, pumps and hours run. A pure function: the window paints what it returns. Fields
// are read in the order the table shows them; the first unreadable one ends the reading, and
// what comes after it stays unset.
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

}  // namespace plantstatus
