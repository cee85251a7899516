/*
 * Cuts a fixed-column status reply into display texts and flags, keeping nothing between calls.
 * Field positions count from 1 and come from the small functions readingAt to fanType5At, one for
 * each block of the reply. decode and decodeRooms read through a Reader that notes where a field
 * failed; they check it before going on, so values already read survive and later ones stay unset.
 * decodeProbes needs only readings and calls reply::whole itself. Special codes turn into words
 * before the remaining numbers are formatted.
 */
#include "status/tables/TemperatureStatus.h"

#include "common/ReplyFields.h"
#include "platform/Numbers.h"

namespace tempstatus {

namespace {

constexpr int kFieldWidth = 6;
constexpr int kDateWidth = 19;
// Channels above 100 have a reading and an alarm but no output flags: outputAt(101, 0) would be
// 1820, which is already bankAt(0).
constexpr int kRoomChannels = 100;
// The last channels with a percentage of their own. One step further lands in the next block:
// pidType4At(67) and pidType5At(1) are both 2312, pidType5At(33) and fanType5At(1) both 2504.
constexpr int kType4Channels = 66;
constexpr int kType5Channels = 32;

enum Code : qint64 { NotConnected = -1000, OverRange = -1001, NoSensor = -1002, LoadShed = -1004 };

// Reads fields in order and remembers the first one that could not be read.
struct Reader {
    QStringView text;
    int& unreadableAt;
    // Positions start at 1, so 0 can stand for no failure. A later bad read would overwrite the
    // mark, so callers must stop at the first one for it to name the first failure.
    bool stopped() const { return unreadableAt != 0; }
    std::optional<qint64> whole(int position) {
        auto v = reply::whole(text, position, kFieldWidth);
        if (!v) unreadableAt = position;
        return v;
    }
    std::optional<QString> percent(int position) {
        auto v = reply::number(text, position, kFieldWidth, true);
        if (!v) {
            unreadableAt = position;
            return std::nullopt;
        }
        return platform::NumText(*v);
    }
    std::optional<bool> flag(int position) {
        auto v = reply::digit(text, position);
        if (!v) {
            unreadableAt = position;
            return std::nullopt;
        }
        return *v == 1;
    }
};

// PID and fan texts of a row from version 14. A percentage exists only inside its block;
// elsewhere the row shows the plain captions.
bool pidAndFans(Reader& r, const RowInput& in, RowResult& out) {
    const int c = in.channel;
    switch (in.type) {
    case 4:
        out.fans = QStringLiteral("Fan");
        if (c > kType4Channels) {
            out.pid = QStringLiteral("PID");
            return true;
        }
        if (auto p = r.percent(pidType4At(c))) out.pid = QStringLiteral("PID ") + *p + QStringLiteral(" %");
        return !r.stopped();
    case 5:
        if (c > kType5Channels) {
            out.pid = QStringLiteral("PID");
            out.fans = QStringLiteral("Fan");
            return true;
        }
        if (auto p = r.percent(pidType5At(c))) out.pid = QStringLiteral("PID ") + *p + QStringLiteral(" %");
        // Going on after a bad PID field would set the fan text past the failure, or replace the
        // recorded position with the fan field's.
        if (r.stopped()) return false;
        if (auto f = r.percent(fanType5At(c))) out.fans = QStringLiteral("Fan ") + *f + QStringLiteral(" %");
        return !r.stopped();
    case 7:
        out.pid = QStringLiteral("PID");
        out.fans = QStringLiteral("Fan");
        return true;
    default: return true;
    }
}

bool row(Reader& r, const RowInput& in, double version, RowResult& out) {
    const int c = in.channel;
    if (version >= 14 && !pidAndFans(r, in, out)) return false;
    const auto reading = r.whole(readingAt(c));
    if (!reading) return false;
    out.temp = readingText(*reading);
    out.alarm = r.flag(alarmAt(c));
    if (!out.alarm) return false;
    if (c > kRoomChannels) return true;
    for (int k = 0; k < 3; ++k) {
        const int a = in.assoc[size_t(k)];
        // 215 has to be tested before the range, since it is also above 199 and would otherwise
        // show as Press.
        if (a == kNoChannel || a < 0) {
            // A hidden Assoc is still a set value; an unset member would leave the previous text
            // on the window.
            out.assoc[size_t(k)] = Assoc{false, {}};
        } else if (a > 199) {
            out.assoc[size_t(k)] = Assoc{true, QStringLiteral("Press")};
        } else {
            // The cell is 0-based and the fields are 1-based: cell 0 means channel 1, whose
            // reading starts at 20.
            const auto v = r.whole(readingAt(a + 1));
            if (!v) return false;
            out.assoc[size_t(k)] = Assoc{true, readingText(*v)};
        }
    }
    for (int f = 0; f < 4; ++f) {
        out.outputs[size_t(f)] = r.flag(outputAt(c, f));
        if (!out.outputs[size_t(f)]) return false;
    }
    return true;
}

}  // namespace

// The blocks follow one another without a gap. Channel 1's reading takes 20-25, directly after the
// 19 date characters, and its alarm digit is 26. Channel 200's alarm is at 1419 and the output
// flags start at 1420.
int readingAt(int c) { return 7 * c + 13; }
int alarmAt(int c) { return 7 * c + 19; }
int outputAt(int c, int flag) { return 4 * c + 1416 + flag; }
int bankAt(int k) { return 6 * k + 1820; }
int pidType4At(int c) { return 6 * c + 1910; }
int pidType5At(int c) { return 6 * c + 2306; }
int fanType5At(int c) { return 6 * c + 2498; }

QString readingText(qint64 v) {
    switch (v) {
    case NotConnected: return QStringLiteral("Not Con");
    case OverRange: return QStringLiteral("Ovr Rge");
    case NoSensor: return QStringLiteral("No Sen");
    case LoadShed: return QStringLiteral("Ld Shd");
    default: return platform::Tenths(double(v));
    }
}

QString controlText(qint64 v) {
    switch (v) {
    case NotConnected: return QStringLiteral("NotCon");
    case OverRange: return QStringLiteral("OvrRge");
    default: return readingText(v);
    }
}

RoomRecord decodeRooms(QStringView reply, const std::vector<PaneInput>& panes) {
    RoomRecord rec;
    rec.date = reply.left(kDateWidth).toString();
    int unreadableAt = 0;
    Reader r{reply, unreadableAt};
    rec.panels.reserve(panes.size());
    for (const PaneInput& in : panes) {
        const int c = in.channel;
        // The panel is added before its fields are read, so one that fails midway is still
        // returned with what it got.
        PanelState& out = rec.panels.emplace_back();
        out.panel = in.panel;
        const auto reading = r.whole(readingAt(c));
        if (!reading) break;
        out.user = controlText(*reading);
        out.alarm = r.flag(alarmAt(c));
        if (!out.alarm) break;
        for (size_t k = 0; k < 3 && !r.stopped(); ++k) {
            // An unreadable cell fails the record although no reply field did, so `failed` is set
            // here and not taken from the reader.
            if (!in.assoc[k]) {
                rec.failed = true;
                return rec;
            }
            const int a = *in.assoc[k];
            if (a == kNoChannel || a < 0) {
                out.assoc[k] = Assoc{false, {}};
            } else if (a > 199) {
                out.assoc[k] = Assoc{true, QStringLiteral("Press")};
            } else if (const auto v = r.whole(readingAt(a + 1))) {
                out.assoc[k] = Assoc{true, readingText(*v)};
            }
        }
        for (size_t f = 0; f < 4 && !r.stopped(); ++f) out.marks[f] = r.flag(outputAt(c, int(f)));
        if (r.stopped()) break;
    }
    rec.failed = rec.failed || r.stopped();
    return rec;
}

Record decode(QStringView reply, const std::array<RowInput, kRows>& rows, double version) {
    Record rec;
    rec.date = reply.left(kDateWidth).toString();
    Reader r{reply, rec.unreadableAt};
    for (int i = 0; i < kRows; ++i) {
        const RowInput& in = rows[size_t(i)];
        // An empty row is passed over without counting as a failure; its result stays unset.
        if (in.channel < 1 || in.channel > 200) continue;
        if (!row(r, in, version, rec.rows[size_t(i)])) return rec;
    }
    for (int k = 0; k < kBankValues; ++k) {
        // Below version 8 the text is set without reading, so these positions cannot end the
        // decoding.
        if (version < 8) {
            rec.banks[size_t(k)] = QStringLiteral("N/A");
            continue;
        }
        const auto v = r.whole(bankAt(k));
        if (!v) return rec;
        rec.banks[size_t(k)] = *v == NotConnected ? QStringLiteral("N-C")
                               : *v == OverRange  ? QStringLiteral("O-R")
                                                  : QString::number(*v);
    }
    for (int j = 0; j < kBanks; ++j) {
        if (version < 8.8) {
            rec.bankTemps[size_t(j)] = QStringLiteral("N/A");
            continue;
        }
        // The bank temperatures are the ordinary readings of channels 196-200; for j = 0 the field
        // starts at 7 * 196 + 13 = 1385.
        const auto v = r.whole(readingAt(196 + j));
        if (!v) return rec;
        rec.bankTemps[size_t(j)] = *v == NotConnected ? QStringLiteral("N-C")
                                   : *v == OverRange  ? QStringLiteral("O-R")
                                                      : platform::Tenths(double(*v));
    }
    return rec;
}

// readings[i] belongs to channels[i]. After a failure the list is shorter than the request, so a
// caller must go by its size.
ProbeRecord decodeProbes(QStringView reply, const std::vector<int>& channels) {
    ProbeRecord rec;
    rec.date = reply.left(19).toString();
    for (int c : channels) {
        const auto v = reply::whole(reply, readingAt(c), 6);
        if (!v) {
            rec.complete = false;
            break;
        }
        rec.readings.push_back(readingText(*v));
    }
    return rec;
}

}  // namespace tempstatus
