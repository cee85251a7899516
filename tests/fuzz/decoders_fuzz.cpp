// Every reply decoder and echo check on arbitrary text and on whole replies of the simulated unit
// cut, padded and written over: nothing may crash, hang or read outside the reply. The channel
// upload record's fields stay within their widths and the unit's own record is as long as the
// reader expects; the unit's own echo of each kind of write and of a download record is taken
// (a write's through the window's two hidden boxes, as its check takes it),
// and so is its identity record; the download record the program builds is one the unit reads;
// a stored data log reading keeps its value to a tenth; the unit's own status replies are read
// whole and its screen is as long as the reader expects; a description the check lets through
// goes down in its channel's record and comes back as it was sent.
//
// Input: byte 0 picks the decoder and byte 1 its settings (version, columns, windows' cells,
// the write, the channel). Byte 2 below 0x80: the rest is the reply as it came. Otherwise the
// reply starts as the unit's own and the rest are edits of three bytes each: kind, position,
// character (kind 0 cuts the reply at the position, 1 writes the character over it, 2 puts it in
// before it, 3 adds it at the end; positions are scaled to the reply's length).
#include "channels/entry/ParamWrite.h"
#include "channels/transfer/RecordValues.h"
#include "common/ReplyFields.h"
#include "link/layouts/AlarmRecords.h"
#include "link/layouts/ChannelRecord.h"
#include "link/layouts/FrontScreen.h"
#include "link/layouts/Identity.h"
#include "logs/LogRecords.h"
#include "sim/AlarmReply.h"
#include "sim/ChannelStore.h"
#include "sim/EvaporatorReply.h"
#include "sim/FrameReader.h"
#include "sim/FrontPanel.h"
#include "sim/LogReply.h"
#include "sim/ParamEcho.h"
#include "sim/PlantReply.h"
#include "sim/R48Unit.h"
#include "sim/StatusReply.h"
#include "status/tables/EvaporatorStatus.h"
#include "status/tables/PlantStatus.h"
#include "status/tables/TemperatureStatus.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr double kVersions[] = {6.5, 7, 7.9, 8, 8.8, 9.1, 14};

enum Decoder {
    Temperature, Rooms, Probes, Plant, PlantPanes, AddonBlock, AddonAlarms, BankTemps, Evaporator, Screen, Alarm,
    DataLog, PowerLog, ChannelUpload, SetpointEcho, ListEcho, LoadShedEcho, Identity, DownloadEcho, StoredReading,
    Description, kDecoders
};

// The decoders whose reply and expectation depend on the whole settings byte, not the version alone.
bool madeFromSettings(int decoder) { return decoder >= SetpointEcho; }

double versionOf(uint8_t settings) { return kVersions[settings % std::size(kVersions)]; }
// A channel index 0-215 from the settings, every one reachable.
int indexOf(uint8_t settings) { return settings * 53 % 216; }

// A value write of the channel window (or, with `loadShed`, of the load shedding window, whose
// values all live in row 0): plain, in the toggles' own spelling, or a whole group.
paramwrite::Write valueWrite(uint8_t settings, bool loadShed) {
    paramwrite::Write w;
    w.function = 1 + settings % 99;
    w.channel = loadShed || settings % 3 == 0 ? QStringLiteral("0") : QString::number(indexOf(settings));
    w.element = settings % 5;
    w.flag = settings % 2;
    const char* const values[] = {"20", "-500", "1439", "Dairy", "Rm 1  ", "2.5", "0"};
    w.value = QString::fromLatin1(values[settings % std::size(values)]);
    w.count = 1 + settings % 4;
    if (loadShed) return w;
    switch ((settings >> 5) % 4) {
    case 1:
        w.functionText = QStringLiteral("041");
        w.counted = false;
        break;
    case 2: w.more = {QStringLiteral("30"), QStringLiteral("-45"), QStringLiteral("0")}; break;
    default: break;
    }
    return w;
}

// The values of an order write: a turn-on order of `rows` compressors or condensers, or the load
// shedding slots' channels (0: none).
QStringList orderValues(uint8_t settings, int rows, int most) {
    QStringList values;
    for (int i = 0; i < rows; ++i) values << QString::number((i * (1 + settings % 7) + settings) % (most + 1));
    return values;
}

// The unit's echo of a command the program writes, from the unit's own reading of the frame.
QByteArray unitsEcho(const QByteArray& command) {
    unitsim::FrameReader reader;
    const std::vector<unitsim::Frame> frames = reader.feed(command, 0);
    if (frames.size() != 1 || !unitsim::ParamEcho::isWrite(frames[0])) std::abort();
    return unitsim::ParamEcho::echoOf(frames[0].body);
}

// A row of `setpoints` for the download record: numbers that differ by column and channel, with
// fractions and empty cells as the settings choose, and a description.
QVariant downloadCell(uint8_t settings, int index, int column) {
    if (column == chanrec::col::channel_description) return QStringLiteral("Rm%1").arg(index + 1).leftJustified(6);
    if ((settings & 0x40) && column % 7 == 0) return 2.5;
    if ((settings & 0x20) && column % 11 == 0) return QVariant();
    return qlonglong((column * 7 + index) % 100);
}

// What the program expects besides the reply: the echo, or the selected unit's ID.
struct Made {
    QByteArray reply;  // the unit's own
    QString expected;
};

// The unit's own replies, keyword left off where the decoder is handed them without it.
Made makeEcho(int decoder, uint8_t settings) {
    const QByteArray channelsPreamble(61, 'Z'), loadShedPreamble(105, 'Z');
    switch (decoder) {
    case SetpointEcho: {
        const paramwrite::Write w = valueWrite(settings, false);
        return {unitsEcho(paramwrite::command(channelsPreamble, w)), paramwrite::echo(w)};
    }
    case ListEcho: {
        // The compressors' or the condensers' turn-on order.
        const bool compressors = settings & 1;
        const int function = compressors ? 65 : 90, rows = compressors ? 27 : 12;
        const QStringList values = orderValues(settings, rows, rows);
        return {unitsEcho(paramwrite::orderCommand(channelsPreamble, function, values)),
                paramwrite::orderEcho(function, values)};
    }
    case LoadShedEcho: {
        if (settings & 1) {
            const QStringList values = orderValues(settings, 101, 216);
            return {unitsEcho(paramwrite::orderCommand(loadShedPreamble, 100, values)),
                    paramwrite::orderEcho(100, values)};
        }
        const paramwrite::Write w = valueWrite(settings, true);
        return {unitsEcho(paramwrite::command(loadShedPreamble, w)), paramwrite::echo(w)};
    }
    case Identity: {
        // The selected unit is the one that answers, or (settings from 0x80) another.
        static unitsim::R48Unit unit;
        unit.version = QString::number(versionOf(settings));
        const int id = 1 + settings * 389 % 99999;
        unit.id = QString::number(id);
        unit.resets = settings;
        return {unit.identityRecord(), QString::number(settings & 0x80 ? id + 1 : id)};
    }
    case DownloadEcho: {
        const int index = indexOf(settings);
        const double version = versionOf(settings);
        const QString record = transfer::downloadRecord(index, version, [&](int column) {
            return downloadCell(settings, index, column);
        });
        // The unit reads the record the program built: every value where it expects one.
        const unitsim::ChannelStore::Download d = unitsim::ChannelStore::readDownload(record.toLatin1(), version);
        if (!d.error.isEmpty() || d.index != index || int(d.fields.size()) != chanrec::downloadFieldCount(index, version))
            std::abort();
        return {unitsim::R48Unit::downloadEcho(record.toLatin1()), transfer::downloadEcho(record)};
    }
    case Description:
        // A channel's description as the operator types it: the unit's own is the one it holds.
        return {QByteArrayLiteral("Ch 12"), {}};
    case StoredReading: {
        // A reading as the data log record carries it: six wide, tenths of a degree for a room,
        // kPa or per cent from channel 201 on, -1000 to -1004 for none.
        const int values[] = {-1000, -1004, -1002, 235, -1999, 0, 5, -5, 15, -15, 99999, 1150};
        return {QByteArray::number(values[settings % std::size(values)]).rightJustified(6, ' '), {}};
    }
    }
    return {};
}

// The unit's own replies, keyword left off: the text the decoders are handed.
QByteArray makeReply(int decoder, double version) {
    switch (decoder) {
    case Temperature:
    case Rooms:
    case Probes: {
        unitsim::StatusModel m;
        for (int c = 0; c < 200; ++c) m.reading[size_t(c)] = (c * 37) % 900 - 300;
        return m.record(version);
    }
    case Plant:
    case PlantPanes:
    case AddonBlock: return unitsim::PlantModel().record();
    case AddonAlarms:
    case BankTemps: return unitsim::PlantModel().alarmRecord(version);
    case Evaporator: return unitsim::EvaporatorModel().record(7).chopped(8);
    case Screen: {
        unitsim::FrontPanel p;
        return p.screen(version).chopped(9);
    }
    case Alarm: return unitsim::AlarmReply::record(unitsim::AlarmEntry{}, 3, false).chopped(6);
    case DataLog: {
        unitsim::LogEntry e;
        for (int c = 1; c <= 20; ++c) e.values[c] = QByteArray::number(c * 11 - 50);
        return unitsim::LogReply(unitsim::LogReply::Data).record(e, "5", false).chopped(5);
    }
    case PowerLog: return unitsim::LogReply(unitsim::LogReply::Power).record({}, "5", true).chopped(5);
    case ChannelUpload: {
        // Channel 1 carries every block; its description holds a keyword.
        unitsim::ChannelStore store;
        store.setField(0, 7, QStringLiteral("almlog"));
        return store.uploadRecord(0, version);
    }
    }
    return {};
}

const Made& valid(int decoder, uint8_t settings) {
    static std::map<std::pair<int, int>, Made> made;
    const int key = madeFromSettings(decoder) ? settings : int(settings % std::size(kVersions));
    auto it = made.find({decoder, key});
    if (it == made.end()) {
        Made m = madeFromSettings(decoder) ? makeEcho(decoder, settings)
                                           : Made{makeReply(decoder, versionOf(settings)), {}};
        it = made.emplace(std::make_pair(decoder, key), std::move(m)).first;
    }
    return it->second;
}

// A set point, list or load shedding write's echo check: the reply copied into the window's
// hidden reply box and compared with the echo its other hidden box expects. The boxes need an
// application; no window shows.
bool echoAcceptedByBoxes(const QString& reply, const QString& expected) {
    static int argc = 1;
    static char name[] = "decoders_fuzz";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static QLineEdit received, sent;
    (void)offscreen;
    sent.setText(expected);
    return paramwrite::echoAccepted(reply, &received, &sent);
}

QByteArray edited(QByteArray r, const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 2 < size; i += 3) {
        const int at = r.isEmpty() ? 0 : int(data[i + 1]) * int(r.size()) / 256;
        const char c = char(data[i + 2]);
        switch (data[i] & 3) {
        case 0: r.truncate(at); break;
        case 1:
            if (at < r.size()) r[at] = c;
            break;
        case 2: r.insert(at, c); break;
        case 3: r.append(c); break;
        }
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int decoder = data[0] % kDecoders;
    const uint8_t settings = data[1];
    const double version = versionOf(settings);
    const Made& own = valid(decoder, settings);
    const QByteArray bytes = data[2] < 0x80 ? QByteArray(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3))
                                            : edited(own.reply, data + 3, size - 3);
    const QString reply = QString::fromLatin1(bytes);
    const bool unitsOwn = bytes == own.reply;
    // Cells of the windows, from the settings: channels spread over the whole range.
    const int step = 1 + settings / 8;
    switch (decoder) {
    case Temperature: {
        std::array<tempstatus::RowInput, tempstatus::kRows> rows{};
        for (int i = 0; i < tempstatus::kRows; ++i) {
            rows[size_t(i)].channel = (i * step) % 201;
            rows[size_t(i)].type = (settings >> 3) % 6;
            rows[size_t(i)].assoc = {(i * 7) % 216, (i * 13) % 216, tempstatus::kNoChannel};
        }
        // The unit's own reply is read whole.
        if (!tempstatus::decode(reply, rows, version).complete() && unitsOwn) std::abort();
        break;
    }
    case Rooms: {
        std::vector<tempstatus::PaneInput> panes;
        for (int i = 0; i < 20; ++i) {
            tempstatus::PaneInput p;
            p.panel = i;
            p.channel = 1 + (i * step) % 200;
            p.assoc = {std::optional<int>((i * 5) % 216), std::nullopt, std::optional<int>(tempstatus::kNoChannel)};
            panes.push_back(p);
        }
        // A cell that could not be read ends the reading, whatever the reply.
        if (tempstatus::decodeRooms(reply, panes).complete()) std::abort();
        break;
    }
    case Probes: {
        std::vector<int> channels;
        for (int i = 0; i < 40; ++i) channels.push_back(1 + (i * step) % 200);
        tempstatus::decodeProbes(reply, channels);
        break;
    }
    case Plant: {
        std::array<bool, plantstatus::kCondensers> variable{};
        for (int c = 0; c < plantstatus::kCondensers; ++c) variable[size_t(c)] = (settings >> (c % 8)) & 1;
        if (!plantstatus::decode(reply, variable).complete() && unitsOwn) std::abort();
        break;
    }
    case PlantPanes: {
        std::vector<plantstatus::PaneInput> panes;
        for (int i = 0; i < 30; ++i) {
            plantstatus::PaneInput p;
            p.kind = 1 + i % 3;
            p.number = p.kind == 3 ? 100 : p.kind == 1 ? 1 + (i * step) % 27 : 1 + (i * step) % 12;
            p.panel = i;
            p.bank = 1 + i % 6;
            p.options = {bool(i & 1), bool(i & 2), bool(i & 4)};
            p.type = (i + settings) % 5;
            p.equalizer = i % 3;
            panes.push_back(p);
        }
        if (!plantstatus::decodePanes(reply, panes).complete() && unitsOwn) std::abort();
        break;
    }
    case AddonBlock: plantstatus::decodeAddon(reply, settings % 27); break;
    case AddonAlarms: plantstatus::decodeAddonAlarms(reply, settings % 27); break;
    case BankTemps: plantstatus::decodeBankTemperatures(reply); break;
    case Evaporator:
        if (!evapstatus::decode(reply, evapstatus::Kind(settings % 5), settings & 0x80).complete() && unitsOwn) std::abort();
        break;
    case Screen:
        frontscreen::decode(reply, version);
        // The unit's own screen is as long as the reader expects.
        if (unitsOwn && reply.size() != frontscreen::length(version)) std::abort();
        break;
    case Alarm: alarmrecords::decode(reply); break;
    case DataLog: logrecords::dataLog(reply, settings & 1); break;
    case PowerLog: logrecords::powerLog(reply, settings & 1); break;
    case ChannelUpload: {
        // The reader's length of the record and the fields the window stores: within the record.
        const chanrec::UploadRecord r = chanrec::readUpload(reply, version);
        if (!r.index) break;
        const int length = chanrec::uploadLength(*r.index, version);
        if (length < chanrec::kIndexWidth || r.fillerAt > int(r.fields.size())) std::abort();
        for (const chanrec::UploadField& f : r.fields) {
            if (f.chars.size() > chanrec::uploadWidth(*f.field, version)) std::abort();
            // The window's checks of a field it stores: its layout, range and time group.
            const int n = f.field->number;
            if (&chanrec::field(n) != f.field) std::abort();
            if (f.field->read == chanrec::Read::Fixed) {
                const chanrec::FixedRange& range = chanrec::fixedRange(n);
                if (range.min > range.max || range.fallback < range.min || range.fallback > range.max) std::abort();
            }
            if (const chanrec::TimeGroup* g = chanrec::timeGroupOfField(n); g && (n < g->firstField || n > g->lastField))
                std::abort();
            if (const chanrec::TimeGroup* g = chanrec::laterTimeGroupOfDescriptor(f.field->descriptor);
                g && (n <= g->firstField || n > g->lastField))
                std::abort();
        }
        if (unitsOwn && (length != reply.size() || *r.index != 0)) std::abort();
        break;
    }
    case SetpointEcho:
    case ListEcho:
    case LoadShedEcho:
        // The unit's echo is taken; anything else only when it is the same text.
        if (echoAcceptedByBoxes(reply, own.expected) != (reply == own.expected)) std::abort();
        if (unitsOwn && reply != own.expected) std::abort();
        break;
    case DownloadEcho:
        if (paramwrite::echoMatches(own.expected, reply) != (reply == own.expected)) std::abort();
        if (unitsOwn && reply != own.expected) std::abort();
        break;
    case Identity: {
        const identity::Check c = identity::check(reply, own.expected);
        if ((c.verdict == identity::Verdict::InvalidVersion) != c.version.isEmpty()) std::abort();
        if (unitsOwn) {
            const bool same = own.expected == QString::number(1 + settings * 389 % 99999);
            if (c.verdict != (same ? identity::Verdict::Taken : identity::Verdict::WrongId)) std::abort();
            if (c.version != QString::number(version).left(3)) std::abort();
        }
        break;
    }
    case Description: {
        // Allowed is safe and one to six characters; a safe one, cut to six, goes down in its
        // channel's record and the unit reads it back as it was sent.
        const bool safe = !paramwrite::descriptionUnsafe(reply);
        if (paramwrite::descriptionAllowed(reply) != (safe && !reply.isEmpty() && reply.size() <= 6)) std::abort();
        if (unitsOwn && !paramwrite::descriptionAllowed(reply)) std::abort();
        if (!safe) break;
        const int index = indexOf(settings);
        const QString description = reply.left(6).leftJustified(6);
        const QString record = transfer::downloadRecord(index, version, [&](int column) {
            return column == chanrec::col::channel_description ? QVariant(description) : downloadCell(settings, index, column);
        });
        const unitsim::ChannelStore::Download d = unitsim::ChannelStore::readDownload(record.toLatin1(), version);
        if (!d.error.isEmpty() || d.index != index) std::abort();
        const int field = unitsim::ChannelStore::fieldOf(chanrec::col::channel_description);
        for (const auto& [f, value] : d.fields)
            if (f == field && value != description) std::abort();
        if (!paramwrite::echoMatches(transfer::downloadEcho(record),
                                     QString::fromLatin1(unitsim::R48Unit::downloadEcho(record.toLatin1()))))
            std::abort();
        break;
    }
    case StoredReading: {
        const int channel = 1 + indexOf(settings);
        const auto v = reply::number(reply, 1, 6, true);
        if (!v) break;
        const double stored = logrecords::storedReading(channel, *v);
        // None stays none; a pressure or level keeps its value; a room's to the nearest tenth.
        if (*v <= -1000 && *v >= -1004 && *v == std::floor(*v)) {
            if (stored != -1000) std::abort();
        } else if (channel > 200) {
            if (stored != *v) std::abort();
        } else if (std::fabs(stored * 10 - *v) > 0.5 + 1e-9 * std::max(1.0, std::fabs(*v))) {
            std::abort();
        }
        break;
    }
    }
    return 0;
}
