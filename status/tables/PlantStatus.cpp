#include "status/tables/PlantStatus.h"

#include "common/ReplyFields.h"
#include "platform/Numbers.h"

#include <cmath>

namespace plantstatus {

namespace {

// The characters of a field that the reply holds: a field cut short by the end is read from
// what is there; one wholly beyond the end is empty.
QStringView cut(QStringView text, int position, int width) {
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
    if (!v || *v < -32768 || *v > 32767) return std::nullopt;
    return int(*v);
}

std::optional<int> digit(QStringView text, int position) { return reply::digit(text, position); }

std::optional<QChar> character(QStringView text, int position) {
    if (position < 1 || position > text.size()) return std::nullopt;
    return text[position - 1];
}

int slotAt(int slot) { return 1223 + 6 * (slot - 1); }

}  // namespace

QString pressureText(double v) {
    if (v == -1000) return QStringLiteral("N-C");
    if (v == -1001) return QStringLiteral("O-R");
    return platform::NumText(v);
}

QString percentText(int count) {
    return QString::number(qint64(std::floor(count * 1.5625 + 0.5))) + QStringLiteral(" %");
}

Record decode(QStringView reply, const std::array<bool, kCondensers>& variable) {
    Record r;
    r.date = reply.left(19).toString();
    r.mvData = r.date + (reply.size() >= kMonitorStart ? reply.mid(kMonitorStart - 1).toString() : QString());

    auto fail = [&r](int position) {
        r.unreadableAt = position;
        return r;
    };
    for (int b = 0; b < kBanks; ++b) {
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
        if (*number == 0) continue;
        Compressor c;
        c.column = *number - 1;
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
        if (c.running && c.kind < 2) {
            const auto step = small(reply, at + 12, 6);
            if (!step) return fail(at + 12);
            c.loadStep = *step;
        }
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

}  // namespace plantstatus
