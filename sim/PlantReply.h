#pragma once
// The unit's plant room as it reports it: the plant status record ("T" + EOT; banks, level,
// equalizers, compressor records, condenser and pump flags, hours run, step slots and the
// compressor monitor blocks, then "presss") and, from version 8, the compressor monitor alarm
// record (85 "Z", "t", EOT; 27 x 40 alarm flags, bank temperatures from 8.8, then "motorv").
#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace unitsim {

class SimUnit;

struct CompressorRecord {
    int number = 0;     // 1-27; 0 = no compressor
    int loadStep = 0;   // reciprocating load step
    int kind = 0;       // below 2 reciprocating, 2 screw, 3 variable
    char running = '0';
    char fully = '0';   // screw fully loaded: '1'
};

struct MonitorBlock {
    std::array<int, 4> temps{};   // tenths: suction, discharge, oil, oil separator
    std::array<int, 4> press{};   // suction, discharge, oil before and after the filter
    int amps = 0;
    std::array<char, 16> status{};  // status digits
    int percent = 0, ratio = 0;
    std::array<char, 8> inputs{};   // input digits
    int stepCount = 0;
    MonitorBlock() { status.fill('0'), inputs.fill('1'); }
};

struct PlantModel {
    QString date = QStringLiteral("08:00:00 05/01/2026");
    std::array<int, 5> suction{}, discharge{}, liquid{};
    int level = 0;
    std::array<char, 27> equal{};
    std::array<CompressorRecord, 27> records{};
    std::array<std::array<char, 4>, 12> condenser{};
    std::array<char, 5> pump{};
    std::array<int, 27> hours{};
    std::array<int, 12> hoursCondenser{};
    std::array<int, 27> slot{};
    int monitors = 27;  // blocks sent after the slots
    std::array<MonitorBlock, 27> block{};
    std::array<std::array<char, 40>, 27> alarm{};
    std::array<int, 5> bankTemp{};  // tenths

    PlantModel();

    // ---- how the unit answers (both records) ----
    qint64 delayMs = 0;     // from the poll to the first byte
    int baud = 0;           // paced at this line speed when not 0
    int silentPolls = 0;    // the next this many plant polls get no answer
    int silentMonitorPolls = 0;  // the next this many compressor monitor requests get no answer
    int truncateAt = -1;    // the plant record ends after this many characters (keyword still sent)
    struct Overwrite {
        int position;  // 1-based
        QByteArray text;
    };
    std::vector<Overwrite> overwrites;  // plant record fields changed on the line

    int polls = 0, monitorPolls = 0;

    QByteArray record() const;
    QByteArray alarmRecord(double version) const;
    void answer(SimUnit& unit);
    void answerMonitors(SimUnit& unit, double version);
};

}  // namespace unitsim
