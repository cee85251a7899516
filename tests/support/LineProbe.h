#pragma once
// What tests reach inside the line: its receive buffer, its receive path fed directly, and the
// line's state set without a unit behind it.
#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "platform/SerialPort.h"

#include <optional>
#include <utility>

struct LineProbe {
    UnitLine& line;
    explicit LineProbe(Forms& f) : line(UnitLine::of(f)) {}
    explicit LineProbe(const ccForm1* s) : LineProbe(s->forms) {}
    explicit LineProbe(const ccForm1& s) : LineProbe(s.forms) {}

    // What has come in and is not read yet.
    QString& buffer() const { return line.buffer_; }
    // `chunk` appended to `box` as the receive path appends to the buffer.
    void append(QString& box, const QString& chunk) const {
        std::swap(box, line.buffer_);
        line.append(chunk);
        std::swap(box, line.buffer_);
    }
    void append(const QString& chunk) const { line.append(chunk); }
    void dispatch() const { line.dispatch(); }
    void onComm(platform::CommEvent e) const { line.onComm(e); }
    void setOpen(bool open) const { line.open_ = open; }
    // An exchange of nobody's holds the line for `ms` (its reply awaited, no late window).
    void openExchange(qint64 ms) const {
        line.ex_ = {};
        line.ex_.open = true;
        line.ex_.deadline = line.ex_.lateUntil = line.forms.clock.msecs() + ms;
    }
    void closeExchange() const { line.closeExchange(); }
    bool exchangeOpen() const { return line.exchangeHolds(); }
    // The exchange last opened, as its window stated it: who asked, its deadline and its late
    // window (virtual ms); none once it has closed.
    struct Stated {
        const QObject* asker = nullptr;
        qint64 deadline = -1;
        int lateMs = 0;
    };
    std::optional<Stated> stated() const {
        if (!line.ex_.open) return std::nullopt;
        return Stated{line.ex_.asker.data(), line.ex_.deadline, line.ex_.lateMs};
    }
};
