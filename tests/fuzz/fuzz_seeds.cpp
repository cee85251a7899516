// Writes what the dispatcher fuzz target starts from: a seed corpus of the unit's whole replies,
// each with the windows open and the reply awaited that take it, and a dictionary of the reply
// keywords, so that the fuzzer reaches every reply whole (a status reply is 2,700 characters).
// Usage: fuzz_seeds CORPUS_DIR DICTIONARY_FILE
#include "link/ReplyTable.h"
#include "sim/AlarmReply.h"
#include "sim/DemoPlant.h"
#include "sim/LogReply.h"
#include "sim/R48Unit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// dispatch_fuzz's input: two bytes of flags, one of replies awaited, then the chunks (0xFF
// between them).
enum Window : unsigned {
    Channels = 1u << 0, LoadShed = 1u << 1, History = 1u << 2, Power = 1u << 3, Alarm = 1u << 4, Status = 1u << 5,
    StatusG = 1u << 6, MultiProbes = 1u << 7, StatusP = 1u << 8, StatusPG = 1u << 9, Front = 1u << 10,
    CoilMark = 1u << 11, ModemCall = 1u << 12, DirectConnecting = 1u << 14, EvaporatorWaits = 1u << 15
};
enum Awaited : unsigned {
    ChannelRecord = 1u << 0, DownloadEcho = 1u << 1, Screen = 1u << 2, AlarmRecord = 1u << 3, DataRecord = 1u << 4,
    PowerRecord = 1u << 5, SetpointEcho = 1u << 6
};

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray seed(unsigned flags, unsigned awaited, const QByteArray& chunks) {
    QByteArray out;
    out += char(flags & 0xFF);
    out += char((flags >> 8) & 0xFF);
    out += char(awaited);
    return out + chunks;
}

// A text as a dictionary entry: printable characters as they are, the rest escaped.
QByteArray entry(const QByteArray& text) {
    QByteArray out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\' || c < 0x20 || c > 0x7E)
            out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out + "\"\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR DICTIONARY_FILE\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) return 1;

    // The unit started by hand: every model filled.
    unitsim::R48Unit unit;
    unitsim::DemoPlant plant(unit, QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    const QByteArray sep(1, char(0xFF));
    const unsigned allWindows = 0x0FFF;
    struct Seed {
        const char* name;
        unsigned flags, awaited;
        QByteArray chunks;
    };
    const unitsim::LogEntry& data = unit.dataLog.records.back();
    const unitsim::LogEntry& power = unit.powerLog.records.back();
    const Seed seeds[] = {
        // The first open window of a kind takes its reply: each window on its own too.
        {"status-14", Status | StatusG | MultiProbes, 0, unit.status.record(14) + "status"},
        {"status-6.5", Status | StatusG | MultiProbes, 0, unit.status.record(6.5) + "status"},
        {"status-graphic", StatusG, 0, unit.status.record(14) + "status"},
        {"status-probes", MultiProbes, 0, unit.status.record(8.8) + "status"},
        {"status-pieces", allWindows, 0,
         unit.status.record(14).insert(1200, sep).insert(400, sep) + "stat" + sep + "us"},
        {"plant", StatusP | StatusPG, 0, unit.plant.record() + "presss"},
        {"plant-graphic", StatusPG, 0, unit.plant.record() + "presss"},
        {"monitors", StatusP | StatusPG, 0, unit.plant.alarmRecord(14) + "motorv"},
        {"evaporator", CoilMark | EvaporatorWaits, 0, "dxstart" + sep + unit.evaporator.record(7)},
        {"screen", Front, Screen, unit.front.screen(14)},
        {"alarm", Alarm, AlarmRecord, unitsim::AlarmReply::record(unit.alarmLog.records.front(), 4, false)},
        {"data-log", History, DataRecord, unit.dataLog.record(data, "672", false)},
        {"power-log", Power, PowerRecord, unit.powerLog.record(power, "672", true)},
        {"channel-record", Channels, ChannelRecord, unit.channels.uploadRecord(0, 14) + "schanupload"},
        {"channel-record-last", Channels, ChannelRecord, unit.channels.uploadRecord(215, 8.7) + "schanupload"},
        {"download-echo", Channels, DownloadEcho,
         "0,1,0,0,0,0,0,almlog,0,0,0,0,0,downcheck" + sep + "donedown"},
        {"setpoint-echo", Channels | LoadShed, SetpointEcho, "52,1,0,0,2,1,power sret"},
        {"identity", DirectConnecting, 0, unit.identityRecord()},
        {"identity-modem", ModemCall, 0, "CONNECT 9600\r\n" + sep + unit.identityRecord()},
        {"notices", allWindows, 0, "alm-new" + sep + "AT&FE0" + sep + "nocomp"},
        {"modem-results", ModemCall, 0, "NO CARRIER\r\n" + sep + "BUSY\r\n" + sep + "NO DIALTONE\r\n"},
    };
    for (const Seed& s : seeds)
        if (!write(dir.filePath(QString::fromLatin1(s.name)), seed(s.flags, s.awaited, s.chunks))) return 1;

    QByteArray dict = "# The reply keywords, the unit's notices and the chunk separator.\n";
    for (const replies::Keyword& k : replies::kKeywords) dict += entry(k.word);
    dict += entry(sep);
    dict += entry("\r\n");
    return write(QString::fromLocal8Bit(argv[2]), dict) ? 0 : 1;
}
