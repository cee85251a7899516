/*
 * Reads fixed positions, counted from 1, out of the plant replies and turns them into values and
 * texts. decode takes the whole status reply for the table, while decodePanes reads from it only
 * the fields the given panes need, in three passes. Both note the position of the first field that
 * does not read and return what they had by then. decodeAddon works on the mvData text that decode
 * cuts out, so decode has to run first; the last two functions read the separate alarm reply.
 */
#include "status/tables/PlantStatus.h"

#include "common/ReplyFields.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace plantstatus {

namespace {

// The characters of a field that the reply holds: a field cut short by the end is read from
// what is there; one wholly beyond the end is empty.
QStringView cut(QStringView text, int position, int width) {
    // The subtraction below relies on this test: it keeps the start inside the text. With 112
    // characters, the six-character field at 110 yields the three that are there.
    if (position < 1 || position - 1 >= text.size()) return {};
    return text.mid(position - 1, std::min<qsizetype>(width, text.size() - (position - 1)));
}

std::optional<double> number(QStringView text, int position, int width, bool point) {
    const QStringView f = cut(text, position, width);
    if (f.isEmpty()) return std::nullopt;
    return reply::number(f, 1, int(f.size()), point);
}

// A whole number that fits a 16-bit signed integer.
std::optional<int> small(QStringView text, int position, int width) {
    const QStringView f = cut(text, position, width);
    if (f.isEmpty()) return std::nullopt;
    const auto v = reply::whole(f, 1, int(f.size()));
    // A number beyond 16 bits counts as unreadable and ends the reading like a letter would: 32767
    // passes, 32768 does not.
    if (!v || *v < -32768 || *v > 32767) return std::nullopt;
    return int(*v);
}

std::optional<int> digit(QStringView text, int position) { return reply::digit(text, position); }

std::optional<QChar> character(QStringView text, int position) {
    if (position < 1 || position > text.size()) return std::nullopt;
    return text[position - 1];
}

// Slots count from 1: slot 1 is at 1223, slot 16 at 1223 + 90 = 1313. A compressor uses its number
// as the slot, condenser c uses 16 + c.
int slotAt(int slot) { return 1223 + 6 * (slot - 1); }

}  // namespace

QString pressureText(double v) {
    if (v == -1000) return QStringLiteral("N-C");
    if (v == -1001) return QStringLiteral("O-R");
    return platform::NumText(v);
}

QString percentText(int count) {
    // 1.5625 is 100 / 64, so 64 steps give "100 %". It is exact in binary, which keeps halves
    // exact too: 8 steps are 12.5 and show "13 %".
    return QString::number(qint64(std::floor(count * 1.5625 + 0.5))) + QStringLiteral(" %");
}

Record decode(QStringView reply, const std::array<bool, kCondensers>& variable) {
    Record r;
    r.date = reply.left(19).toString();
    // The 19 characters of the date put the first monitor block at position 20 of mvData, where
    // decodeAddon expects it. Set before any field is read, it is filled even when the reading
    // ends early.
    r.mvData = r.date + (reply.size() >= kMonitorStart ? reply.mid(kMonitorStart - 1).toString() : QString());

    auto fail = [&r](int position) {
        r.unreadableAt = position;
        return r;
    };
    for (int b = 0; b < kBanks; ++b) {
        // Each bank takes 18 positions, three fields of six: the second bank's discharge is at 38
        // + 6 = 44. The fifth bank ends at 109, just before the level.
        const int at = 20 + 18 * b;
        std::array<std::optional<QString>, kBanks>* boxes[] = {&r.suction, &r.discharge, &r.liquid};
        for (int k = 0; k < 3; ++k) {
            const auto v = number(reply, at + 6 * k, 6, true);
            if (!v) return fail(at + 6 * k);
            (*boxes[k])[size_t(b)] = pressureText(*v);
        }
    }
    {
        const auto v = number(reply, 110, 6, true);
        if (!v) return fail(110);
        r.level = pressureText(*v);
        // The codes for no reading keep their bare text; only a real level gets the sign.
        if (*v != -1000 && *v != -1001) *r.level += QLatin1Char('%');
    }
    for (int n = 0; n < kCompressors; ++n) {
        const auto c = character(reply, 116 + n);
        if (!c) return fail(116 + n);
        r.equal[size_t(n)] = *c == QLatin1Char('1');
    }
    for (int k = 0; k < kCompressors; ++k) {
        const int at = 143 + 27 * k;
        const auto number = small(reply, at, 6);
        if (!number || *number < 0 || *number > kCompressors) return fail(at);
        // 0 marks a record that names no compressor. It is skipped, while a number outside 0 to 27
        // ends the reading.
        if (*number == 0) continue;
        Compressor c;
        c.column = *number - 1;
        // The order of these reads is not the order of positions, and it decides which position is
        // reported when several fields are bad.
        const auto running = digit(reply, at + 25);
        if (!running) return fail(at + 25);
        c.running = *running != 0;
        const auto kind = small(reply, at + 19, 6);
        if (!kind) return fail(at + 19);
        c.kind = *kind;
        const auto fully = character(reply, at + 26);
        if (!fully) return fail(at + 26);
        c.fully = *fully == QLatin1Char('1');
        const auto slot = small(reply, slotAt(*number), 6);
        if (!slot) return fail(slotAt(*number));
        c.steps = *slot + 1;
        // The load step is left unread otherwise, so a bad one in a stopped compressor's record
        // does not end the reading.
        if (c.running && c.kind < 2) {
            const auto step = small(reply, at + 12, 6);
            if (!step) return fail(at + 12);
            c.loadStep = *step;
        }
        // Added only once all its fields have read: a record that fails half way leaves no entry,
        // unlike a condenser, which is put in place before its flags are read.
        r.compressors.push_back(c);
    }
    for (int c = 0; c < kCondensers; ++c) {
        const auto slot = small(reply, slotAt(16 + c), 6);
        if (!slot) return fail(slotAt(16 + c));
        Condenser& cond = r.condensers[size_t(c)].emplace();
        cond.g = *slot + 1;
        if (variable[size_t(c)]) continue;
        for (int j = 0; j < 4; ++j) {
            const auto f = digit(reply, 872 + 4 * c + j);
            if (!f) return fail(872 + 4 * c + j);
            cond.flags[size_t(j)] = *f != 0;
        }
    }
    for (int p = 0; p < kPumps; ++p) {
        const auto f = digit(reply, 920 + p);
        if (!f) return fail(920 + p);
        r.pumps[size_t(p)] = *f != 0;
    }
    // The raw characters are stored before the number is tried, so a field that fails still leaves
    // them. Fields stand six apart but are five wide; the last condenser's ends at 1222, right
    // before slot 1.
    auto hours = [&](int at, std::optional<QString>& raw, std::optional<QString>& shown) {
        const QStringView f = cut(reply, at, 5);
        if (!f.isEmpty()) raw = f.toString();
        const auto v = f.isEmpty() ? std::nullopt : reply::whole(f, 1, int(f.size()));
        if (!v) return false;
        shown = QString::number(*v) + QStringLiteral(" H");
        return true;
    };
    for (int n = 0; n < kCompressors; ++n)
        if (!hours(990 + 6 * n, r.hoursRaw[size_t(n)], r.hours[size_t(n)])) return fail(990 + 6 * n);
    for (int c = 0; c < kCondensers; ++c)
        if (!hours(1152 + 6 * c, r.hoursRawC[size_t(c)], r.hoursC[size_t(c)])) return fail(1152 + 6 * c);
    return r;
}

// ---------------------------------------------------------------- plant-room indicators

namespace {

using graphics::plant::Label;

constexpr int kRecordsAt = 143, kRecordWidth = 27;

QString pressureCaption(const char* name, qint64 v) {
    const QString head = QString::fromLatin1(name) + QStringLiteral(" = ");
    if (v == -1000) return head + QStringLiteral("Not Con");
    if (v == -1001) return head + QStringLiteral("Over Rge");
    return head + QString::number(v) + QStringLiteral(" KPA");
}

// The first unreadable field ends every pass.
struct PaneReader {
    QStringView text;
    // Refers to the result's own field, so a failed read is recorded there without being passed
    // back.
    int& unreadableAt;
    std::optional<qint64> whole(int position) {
        auto v = reply::whole(text, position, 6);
        if (!v) unreadableAt = position;
        return v;
    }
    std::optional<int> digit(int position) {
        auto v = reply::digit(text, position);
        if (!v) unreadableAt = position;
        return v;
    }
};

bool bankPane(PaneReader& r, const PaneInput& in, PanelState& out) {
    const int b = in.bank;
    struct Field {
        Label label;
        const char* name;
        int at;
    };
    const Field fields[] = {{graphics::plant::SucP, "Suction", 20}, {graphics::plant::DisP, "Discharge", 26},
                            {graphics::plant::LiqP, "Liquid", 32}};
    for (int k = 0; k < 3; ++k) {
        if (!in.options[size_t(k)]) continue;
        // Banks count from 1 here: the liquid pressure of bank 3 is at 32 + 36 = 68, and its pump
        // digit below at 922.
        const auto v = r.whole(fields[k].at + 18 * (b - 1));
        if (!v) return false;
        out.labels.push_back({fields[k].label, pressureCaption(fields[k].name, *v), std::nullopt});
        if (k == 2) {
            const auto pump = r.digit(919 + b);
            if (!pump) return false;
            out.labels.push_back({graphics::plant::Liq,
                                  *pump == 0 ? QStringLiteral("Liquid Pump = OFF") : QStringLiteral("Liquid Pump = ON"),
                                  std::nullopt});
        }
    }
    return true;
}

// False when a field did not read; a pane without its record is left alone.
bool compressorPane(PaneReader& r, const PaneInput& in, PanelState& out) {
    const int c = in.number;
    // type and equalizer must be set; the filter of the compressor pass in decodePanes sees to it.
    const int t = *in.type;
    // The equalizer has a digit of its own: it is shown whether or not a record names the
    // compressor.
    if (*in.equalizer != 0) {
        const auto e = r.digit(115 + c);
        if (!e) return false;
        out.labels.push_back({graphics::plant::CompSe, std::nullopt, *e != 0});
    }
    int record = 0;
    // The first record naming the compressor is taken. Each number on the way must read, so a bad
    // one ahead of the match ends the reading.
    for (int k = 1; k <= 27 && record == 0; ++k) {
        const auto n = r.whole(kRecordsAt + kRecordWidth * (k - 1));
        if (!n) return false;
        if (*n == c) record = k;
    }
    if (record == 0) return true;
    const int p = kRecordsAt + kRecordWidth * (record - 1);
    const auto running = r.digit(p + 25);
    if (!running) return false;
    const auto mode = r.whole(p + 19);
    if (!mode) return false;
    const auto fully = r.digit(p + 26);
    if (!fully) return false;
    // The same field as slotAt(c): compressor 5 has 1217 + 30 = 1247.
    const auto value = r.whole(1217 + 6 * c);
    if (!value) return false;
    const qint64 v = *value + 1;
    auto show = [&out](Label l, const QString& caption) { out.labels.push_back({l, caption, true}); };
    auto stage = [&out](int k, bool on) { out.labels.push_back({graphics::plant::compStage(k), std::nullopt, on}); };
    // Modes 2 and 3 show captions instead of stages. In mode 3 a running compressor with 31 in its
    // slot has v = 32 and shows "50 %"; the clamp keeps the narrowing to int in range.
    if (*mode == 2 || *mode == 3) {
        show(graphics::plant::CompS2, *running == 0 ? QStringLiteral("OFF") : QStringLiteral("ON"));
        QString third;
        if (*mode == 2)
            third = *running != 0 && *fully == 1 ? QStringLiteral("Full ON") : QStringLiteral("Not Full");
        else
            third = *running == 0 ? QStringLiteral("0 %") : percentText(int(std::clamp<qint64>(v, -1000000, 1000000)));
        show(graphics::plant::CompS3, third);
        return true;
    }
    if (*running == 0) {
        for (int k = 0; k <= 6; ++k)
            if (t >= k) stage(k + 1, false);
        if (t >= 7) stage(8, false);
        return true;
    }
    const auto s = r.whole(p + 12);
    if (!s) return false;
    // A type t has stages 1 to t + 1, lit up to the step: type 3 at step 2 lights stages 1 to 3
    // and puts out stage 4.
    for (int k = 0; k <= 6; ++k)
        if (t >= k) stage(k + 1, *s >= k);
    if (t == 7) stage(8, *s == 7);
    return true;
}

bool condenserPane(PaneReader& r, const PaneInput& in, PanelState& out) {
    const int n = in.number;
    const int c = *in.type;
    for (int s = 1; s <= 4; ++s) {
        // Type 0 has stage 1, type 1 stages 1 and 2, type 2 stages 1 to 3; stage 4 is for type 3
        // alone. Type 4 reads three digits here and gets its captions below.
        if (s == 4 ? c != 3 : c < s - 1) continue;
        const auto d = r.digit(871 + 4 * (n - 1) + s);
        if (!d) return false;
        out.labels.push_back({graphics::plant::condStage(s), std::nullopt, *d != 0});
    }
    if (c != 4) return true;
    const auto value = r.whole(1313 + 6 * (n - 1));
    if (!value) return false;
    const qint64 x = *value + 1;
    QString captions[4];  // stage 4 first
    // x is the field plus one, so these are the fields 64 and 0. For others the count starts above
    // 64: field 95 gives x = 96, "Step 32" and "50 %".
    if (x == 65 || x == 1) {
        captions[0] = QStringLiteral("0%"), captions[2] = QStringLiteral("Step 0");
        captions[3] = x == 65 ? QStringLiteral("Var ON") : QStringLiteral("Var OFF");
    } else {
        captions[0] = percentText(int(std::clamp<qint64>(x - 64, -1000000, 1000000)));
        captions[2] = QStringLiteral("Step ") + QString::number(x - 64);
        captions[3] = QStringLiteral("Var ON");
    }
    captions[1] = QStringLiteral("Loaded");
    for (int k = 0; k < 4; ++k) out.labels.push_back({graphics::plant::condStage(4 - k), captions[k], true});
    return true;
}

}  // namespace

PaneRecord decodePanes(QStringView reply, const std::vector<PaneInput>& panes) {
    PaneRecord rec;
    rec.date = reply.left(19).toString();
    PaneReader r{reply, rec.unreadableAt};
    auto pass = [&](auto wanted, auto paint) {
        for (const PaneInput& in : panes) {
            if (!wanted(in)) continue;
            PanelState state;
            state.panel = in.panel;
            const bool ok = paint(in, state);
            // Kept even when the pane failed, so labels read before the bad field are still
            // painted. A pane without labels is left out.
            if (!state.labels.empty()) rec.panels.push_back(std::move(state));
            if (!ok) return false;
        }
        return true;
    };
    // The && chain fixes the order of the passes and skips the rest after a failure. The filters
    // also guarantee the optionals that the pane functions dereference.
    const bool done =
        pass([](const PaneInput& in) { return in.kind != 0 && in.number == 100 && in.bank >= 1 && in.bank <= 5; },
             [&r](const PaneInput& in, PanelState& s) { return bankPane(r, in, s); }) &&
        pass([](const PaneInput& in) { return in.kind == 1 && in.number != 0 && in.type && in.equalizer; },
             [&r](const PaneInput& in, PanelState& s) { return compressorPane(r, in, s); }) &&
        pass([](const PaneInput& in) { return in.kind == 2 && in.number != 0 && in.type; },
             [&r](const PaneInput& in, PanelState& s) { return condenserPane(r, in, s); });
    (void)done;
    return rec;
}

AddonBlock decodeAddon(QStringView mvData, int addon) {
    AddonBlock b;
    // addon counts from 0: add-on 2 starts at 20 + 192 = 212.
    const int base = 20 + 96 * addon;
    auto digits = [&](std::vector<int>& out, int at, int n) {
        for (int k = 0; k < n; ++k) {
            const auto v = reply::digit(mvData, at + k);
            if (!v) return false;
            out.push_back(int(*v));
        }
        return true;
    };
    // The digits are read before the sensors although they stand behind them, so one bad digit
    // leaves sensors and counts empty.
    if (!digits(b.outputs, base + 54, 16) || !digits(b.inputs, base + 82, 8)) return b;
    for (int k = 0; k < 9; ++k) {
        const auto v = reply::whole(mvData, base + 6 * k, 6);
        if (!v) return b;
        b.sensors.push_back(*v);
    }
    // The counts lie around the input digits: two at 70 and 76, the inputs at 82 to 89, the third
    // at 90.
    for (int offset : {70, 76, 90}) {
        const auto v = reply::whole(mvData, base + offset, 6);
        if (!v) return b;
        b.counts.push_back(*v);
    }
    return b;
}

std::vector<int> decodeAddonAlarms(QStringView reply, int addon) {
    std::vector<int> flags;
    for (int k = 0; k < kAddonAlarmFlags; ++k) {
        const auto v = reply::digit(reply, 20 + kAddonAlarmFlags * addon + k);
        if (!v) break;
        flags.push_back(int(*v));
    }
    return flags;
}

std::vector<qint64> decodeBankTemperatures(QStringView reply) {
    std::vector<qint64> temps;
    for (int b = 0; b < kBanks; ++b) {
        // The flags of 27 add-ons, 40 each from position 20, end at 1099; the temperatures follow.
        const auto v = reply::whole(reply, 1100 + 6 * b, 6);
        if (!v) break;
        temps.push_back(*v);
    }
    return temps;
}

}  // namespace plantstatus
