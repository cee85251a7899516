#pragma once
// The one owner of the serial line to the unit: the port, the receive buffer, and the rule for
// who may use the line.
//
// - Every window's request goes out through send(), naming who asks. While long work (a channel
//   transfer, the verification, a data, power or alarm upload) holds the line, only that work
//   sends; any other request is not written (LineBusy) and its caller does nothing more: a poll
//   skips its turn, a button press is let go, and no box blames a unit that is answering.
// - Long work holds the line exactly while it holds the frame (common/FrameHold), and starts
//   only on a free line (startWork): a press while another window's reply is on the line holds
//   the frame at once and starts the work once that reply has been read or has timed out.
// - Every close of the line ends long work first, before any word of a hang-up and before any
//   box: a restart, "nocomp", a dropped call, a port error, a disconnect or hang-up, the closing
//   of every window (endLongWork, lineClosing, closePort).
// - A new-alarm notice is acted on only while the line is free: no long work, no box or dialog
//   of the program open (platform::Ui counts them, whoever shows them), no reply awaited or still
//   on the line (polls included); otherwise it is held and acted on once, when the line is free
//   again.
// The selection window (ccForm1) is the line's receive path: its port events fill the buffer and
// its reply reader reads it.
#include "common/Forms.h"

#include "common/FrameHold.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace platform {
class SerialPort;
class Timer;
}  // namespace platform

class UnitLine : public QObject {
    Q_OBJECT
public:
    explicit UnitLine(Forms& forms);
    ~UnitLine() override;
    // The run's line, made on first use.
    static UnitLine& of(Forms& forms);

    Forms& forms;
    platform::SerialPort& port() const { return *port_; }

    // What has come in and is not read yet. While a reply's handler runs, it holds that reply
    // alone (reply()).
    QString buffer;
    const QString& reply() const { return buffer; }
    // A handler is done with its reply; a timer's clear keeps what is not read yet.
    void clearReply();

    enum class Sent { Yes, PortClosed, LineBusy };
    // A request of `asker` (its window, or the long work's owner). `answerMs` > 0: its reply may
    // be on the line for that long (virtual ms) unless a reply ends before: notices wait for it.
    Sent send(const QObject* asker, const QByteArray& bytes, int answerMs = 0);
    // `asker` may use the line now: no long work holds it, or `asker` is that work.
    bool mayUse(const QObject* asker) const;
    bool workHolds() const;

    // A request's reply may still be on the line (a poll's included).
    bool replyOnTheLine() const;
    // A reply is awaited: one on the line, or a reply kind the reader waits on by its layout.
    bool replyAwaited() const;
    // A reply is coming in: a request's reply whose text has begun, or a reply kind the reader
    // waits on. One asked for that has not begun to come is no reason for a poll to wait.
    bool replyComing() const;
    // A reply has ended: the line is quiet again. The reader says so of every reply it reads,
    // whether or not a window takes it.
    void replyEnded();
    // A status poll went out: another poll waits 8 s for its reply (the poll cycle's rule).
    void pollPending();
    platform::Timer* WaitUd;  // clears poll_pending

    // Long work of `owner` (its window) starts on a free line: `start` runs now when no reply is
    // awaited, else once the reply on the line has been read or has timed out and no box is open.
    // Meanwhile the frame is held and the owner's window greyed: nothing else is asked, the press
    // is not made twice, and a notice waits. Dropped if the line closes or the window goes first.
    void startWork(QObject* owner, std::function<void()> start);
    bool workWaiting() const { return bool(waiting_.start); }

    // The line is gone (a restart, "nocomp", a dropped call, a port error): long work in progress
    // ends now, before its box: its timers would otherwise ask again on the closed port and stack
    // a box of their own. A held notice has no line left to ask on.
    void endLongWork();
    // The line closes (a disconnect, a hang-up, the closing of every window): long work ends
    // first, before any word of the hang-up; nothing more is the line's.
    void lineClosing();
    // Every close of the port goes here: the line closes, then the port.
    void closePort();
    // Long work ended on its own (before its closing box, if it has one): a held notice may be
    // acted on once that box has been answered.
    void workEnded();

    // "alm-new" from the unit.
    void newAlarm();
    bool new_alarm_held = false;
    // Nothing holds the line: a notice may act.
    bool lineFree() const;

private:
    void lookForWork();
    void dropWaitingWork();
    void lookAgain();
    void waitForLine();
    void lookSoon();
    // Runs `look` once the code that asked has returned, however often it is asked meanwhile.
    void queueOnce(bool& queued, void (UnitLine::*look)());
    void actOnNotice();
    platform::SerialPort* port_;
    platform::Timer* notice_wait_;
    platform::Timer* work_wait_;
    // The press of long work waiting for the line, its window greyed meanwhile.
    struct WaitingWork {
        QPointer<QObject> owner;
        std::function<void()> start;
        bool ownerWasEnabled = true;
    } waiting_;
    FrameHold waitHold_;
    bool workLookQueued_ = false;
    bool lookQueued_ = false;
    bool closing_ = false;  // work has ended; the box that says how is still to be answered
    bool boxWait_ = false;  // a look is due once the last box or dialog has closed
};
