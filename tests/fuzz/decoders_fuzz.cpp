// Every reply decoder on arbitrary text and on whole replies of the simulated unit cut, padded and
// written over: nothing may crash, hang or read outside the reply. The channel upload record's
// fields stay within their widths and the unit's own record is as long as the reader expects.
//
// Input: byte 0 picks the decoder and byte 1 its settings (version, columns, windows' cells).
// Byte 2 below 0x80: the rest is the reply as it came. Otherwise the reply starts as the unit's
// own and the rest are edits of three bytes each: kind, position, character (kind 0 cuts the
// reply at the position, 1 writes the character over it, 2 puts it in before it, 3 adds it at
// the end; positions are scaled to the reply's length).
#include "link/layouts/AlarmRecords.h"
#include "link/layouts/ChannelRecord.h"
#include "link/layouts/FrontScreen.h"
#include "logs/LogRecords.h"
#include "sim/AlarmReply.h"
#include "sim/ChannelStore.h"
#include "sim/EvaporatorReply.h"
#include "sim/FrontPanel.h"
#include "sim/LogReply.h"
#include "sim/PlantReply.h"
#include "sim/StatusReply.h"
#include "status/tables/EvaporatorStatus.h"
#include "status/tables/PlantStatus.h"
#include "status/tables/TemperatureStatus.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr double kVersions[] = {6.5, 7, 7.9, 8, 8.8, 9.1, 14};

enum Decoder {
    Temperature, Rooms, Probes, Plant, PlantPanes, AddonBlock, AddonAlarms, BankTemps, Evaporator, Screen, Alarm,
    DataLog, PowerLog, ChannelUpload, kDecoders
};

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

const QByteArray& validReply(int decoder, double version) {
    static std::map<std::pair<int, double>, QByteArray> made;
    auto it = made.find({decoder, version});
    if (it == made.end()) it = made.emplace(std::make_pair(decoder, version), makeReply(decoder, version)).first;
    return it->second;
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
    const double version = kVersions[settings % std::size(kVersions)];
    const QByteArray bytes = data[2] < 0x80 ? QByteArray(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3))
                                            : edited(validReply(decoder, version), data + 3, size - 3);
    const QString reply = QString::fromLatin1(bytes);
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
        tempstatus::decode(reply, rows, version);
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
        tempstatus::decodeRooms(reply, panes);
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
        plantstatus::decode(reply, variable);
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
        plantstatus::decodePanes(reply, panes);
        break;
    }
    case AddonBlock: plantstatus::decodeAddon(reply, settings % 27); break;
    case AddonAlarms: plantstatus::decodeAddonAlarms(reply, settings % 27); break;
    case BankTemps: plantstatus::decodeBankTemperatures(reply); break;
    case Evaporator:
        evapstatus::decode(reply, evapstatus::Kind(settings % 5), settings & 0x80);
        break;
    case Screen: frontscreen::decode(reply, version); break;
    case Alarm: alarmrecords::decode(reply); break;
    case DataLog: logrecords::dataLog(reply, settings & 1); break;
    case PowerLog: logrecords::powerLog(reply, settings & 1); break;
    case ChannelUpload: {
        // The reader's length of the record and the fields the window stores: within the record.
        const chanrec::UploadRecord r = chanrec::readUpload(reply, version);
        if (!r.index) break;
        const int length = chanrec::uploadLength(*r.index, version);
        if (length < chanrec::kIndexWidth || r.fillerAt > int(r.fields.size())) std::abort();
        for (const chanrec::UploadField& f : r.fields)
            if (f.chars.size() > chanrec::uploadWidth(*f.field, version)) std::abort();
        if (bytes == validReply(ChannelUpload, version) && (length != reply.size() || *r.index != 0)) std::abort();
        break;
    }
    }
    return 0;
}
