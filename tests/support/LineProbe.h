#pragma once
// What tests reach inside the line, where neither the port's far end nor the windows show it. A
// test that can wait on the unit's side (the requests it read) or on a window (its controls,
// cursor, boxes) does that instead; what stays here, and why:
// - the reader fed directly (buffer, append, dispatch): tables of texts with no unit behind them,
//   and what the reader still holds unread, which nothing shows;
// - the port's own events and state (onComm, dtr, portFails, portOpens, setOpen): a pty carries
//   no modem lines, overruns or a failing device, and the fixtures without a unit need an open line;
// - a held notice (noticeHeld): held, it is by rule invisible until the line is free;
// - the line's state the random walks judge each step by (stated, workWaiting: a step has no
//   window of its own to look at), and one of the line's public questions under the name the
//   line model uses (exchangeOpen; elsewhere LinkedUnit's own lineAwaitsReply).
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
    qsizetype unreadChars() const { return line.buffer_.size(); }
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
    // The port as only the program's side sees it.
    bool dtr() const { return line.port_->DTREnable(); }
    // A communications error closes the port under the line.
    void portFails() const {
        if (line.port_->PortOpen()) line.port_->setPortOpen(false);
    }
    // The port is open again under a line that stays as it is.
    bool portOpens() const { return line.port_->PortOpen() || line.port_->setPortOpen(true); }
    bool noticeHeld() const { return line.new_alarm_held; }
    bool workWaiting() const { return line.workWaiting(); }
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
