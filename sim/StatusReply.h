#pragma once
// The unit's live temperature status and the record it sends when polled ("F" + EOT):
// the date, 200 channel readings with alarm flags, four output flags of channels 1-100,
// 16 bank values and, from version 14, the PID and fan percentages, then "status".
#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace unitsim {

class SimUnit;

struct StatusModel {
    QString date = QStringLiteral("08:00:00 05/01/2026");
    std::array<int, 200> reading{};       // tenths of a degree or a reading code, channel 1 first
    std::array<bool, 200> alarm{};
    std::array<std::array<bool, 4>, 100> outputs{};  // liquid/PID, fans, defrost, suction
    std::array<int, 16> bank{};           // suction, discharge, liquid of banks 1-5, then level
    std::array<int, 66> pid4{};           // PID percentage, type-4 block
    std::array<int, 32> pid5{}, fan5{};   // PID and fan percentages, type-5 block

    // ---- how the unit answers ----
    qint64 delayMs = 0;       // from the poll to the first byte
    int baud = 0;             // paced at this line speed when not 0
    int silentPolls = 0;      // the next this many polls get no answer
    int truncateAt = -1;      // the record ends after this many characters (keyword still sent)
    QByteArray prefix;        // stray bytes before the record
    struct Overwrite {
        int position;         // 1-based
        QByteArray text;
    };
    std::vector<Overwrite> overwrites;  // fields blanked or lettered on the line

    int polls = 0;  // polls seen

    // The record for a unit of this version, without prefix, cut or keyword.
    QByteArray record(double version) const;
    // Answers one poll.
    void answer(SimUnit& unit, double version);
};

}  // namespace unitsim
