#pragma once
// The one owner of the serial line to the unit: the port, the receive buffer and its reader, and
// the rule for who may use the line.
//
// - Every window's request goes out through send(), naming who asks. While long work (a channel
//   transfer, the verification, a data, power or alarm upload) holds the line, only that work
//   sends; any other request is not written (LineBusy) and its caller does nothing more: a poll
//   skips its turn, a button press is let go, and no box blames a unit that is answering. While
//   a box or dialog of the program is open the same holds for every request but those of long
//   work and the answer that closes a set point's exchange.
// - Long work holds the line exactly while it holds the frame (common/FrameHold), and starts
//   only on a free line (startWork): a press while another window's reply is on the line holds
//   the frame at once and starts the work once that reply has been read or has timed out.
// - Every close of the line ends long work first, before any word of a hang-up and before any
//   box: a restart, "nocomp", a dropped call, a port error, a disconnect or hang-up, the closing
//   of every window (endLongWork, lineClosing, closePort). The windows learn it, and why, from
//   lineGone().
// - A new-alarm notice is acted on only while the line is free: no long work, no box or dialog
//   of the program open (platform::Ui counts them, whoever shows them), no reply awaited or still
//   on the line (polls included); otherwise it is held and acted on once, when the line is free
//   again. The windows learn it from alarmLogWanted() and newAlarmsWanted().
// Every reply is read here and handed, as its text, to the window that takes its kind
// (common/ReplyRoutes); the selection window is one such user (connect, dial, the modem terminal).
#include "common/Forms.h"

#include "common/FrameHold.h"
#include "common/ReplyRoutes.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace platform {
class SerialPort;
class Timer;
enum class CommEvent;
}  // namespace platform
namespace replies {
struct ReplyKindRow;
}

// Why the line went (or may have): long work ends for each alike, before the event's one box.
enum class LineGone {
    Restart,          // the unit restarted ("AT&FE0")
    NoComputerComms,  // "nocomp"
    CallDropped,      // "NO CARRIER" during long work
    PortError,        // a port error or a device lost, before its box is answered
    Disconnected,     // the operator's disconnect or hang-up, a port change, the modem terminal
    WindowsClosing,   // every window closes (the frame's Exit, a database failure)
};

class UnitLine : public QObject {
    Q_OBJECT
public:
    explicit UnitLine(Forms& forms);
    ~UnitLine() override;
    // The run's line, made on first use.
    static UnitLine& of(Forms& forms);

    Forms& forms;
    platform::SerialPort& port() const { return *port_; }

    // The line is open: the port opened for a connection, a dial or the modem terminal, and not
    // closed since. The one answer every window asks.
    bool portOpen() const { return open_; }
    // Opens the port (if it is not open yet) and the line with it; the port's refusal in `error`.
    bool openPort(QString* error = nullptr);

    // Characters come in and not read yet (a reply still arriving).
    qsizetype unreadChars() const { return buffer_.size(); }
    // A handler is done with its reply: only that reply goes, what came after it is read on.
    // Called elsewhere (a timer giving up, a new exchange) it drops what is unread but a
    // notice, or the start of one, at its end; the port's unread input stays.
    void clearReply();
    // The selection window goes: nothing unread is anyone's any more.
    void forget();
    // Tests learn which reply handler the reader chose ("frmstatus.status_do", ...).
    std::function<void(const QString&)> traceDispatch;

    enum class Sent { Yes, PortClosed, LineBusy };
    // A request of `asker` (its window, or the long work's owner). `answerMs` > 0: its reply may
    // be on the line for that long (virtual ms) unless a reply ends before: notices wait for it.
    Sent send(const QObject* asker, const QByteArray& bytes, int answerMs = 0);
    // `asker` may use the line now: no long work holds it and no box or dialog of the program
    // is open (nothing else is asked while the operator reads one), or `asker` is that work.
    bool mayUse(const QObject* asker) const;
    // The answer that closes an exchange already on the line (a set point echo's "X" or "V")
    // goes under a box as well, or the unit would time the exchange out; long work still keeps
    // the line.
    Sent answer(const QObject* asker, const QByteArray& bytes);
    bool workHolds() const;
    // An upload's request, whose record (of `kind`) it waits for `waitMs`: the record may still
    // come after that wait has given up, as long again. Long work pressed meanwhile, and a notice,
    // wait for it (replyAwaited), or it would be read as the first record of a new upload. Over
    // once a record of its kind is read. Polls and keys do not wait: it is no answer of theirs.
    Sent sendForRecord(const QObject* asker, const QByteArray& bytes, ReplyKind kind, int waitMs);
    void recordRead(ReplyKind kind);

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
    // The evaporator add-on's data follows its "dxstart" by seconds and names no channel: while a
    // request's data may still come, no new add-on request goes (its window may have closed and
    // opened again meanwhile), or that record would be taken for the channel asked next. Due
    // from the request until its start's time-out, then from the start (its window's or not)
    // for the data's wait; over once the data is read or the line closes.
    void addonAsked(int startMs, int dataMs);
    void addonStarted();
    void addonDataRead();
    bool addonDataDue() const;
    // A status poll went out: another poll waits 8 s for its reply (the poll cycle's rule).
    void pollPending();
    bool pollWaiting() const { return poll_pending_; }
    platform::Timer* WaitUd;  // clears the poll's wait

    // Long work of `owner` (its window) starts on a free line: `start` runs now when no reply is
    // awaited, else once the reply on the line has been read or has timed out and no box is open.
    // Meanwhile the frame is held and the owner's window greyed: nothing else is asked, the press
    // is not made twice, and a notice waits. Dropped if the line closes or the window goes first.
    void startWork(QObject* owner, std::function<void()> start);
    bool workWaiting() const { return bool(waiting_.start); }

    // The line is gone (a restart, "nocomp", a dropped call, a port error): long work in progress
    // ends now, before its box: its timers would otherwise ask again on the closed port and stack
    // a box of their own. A held notice has no line left to ask on.
    void endLongWork(LineGone why);
    // The line closes (a disconnect, a hang-up, the closing of every window): long work ends
    // first, before any word of the hang-up; nothing more is the line's.
    void lineClosing(LineGone why);
    // Every close of the port goes here: the line closes, then the port.
    void closePort(LineGone why);
    // Long work ended on its own (before its closing box, if it has one): a held notice may be
    // acted on once that box has been answered.
    void workEnded();

    // "alm-new" from the unit.
    void newAlarm();
    bool new_alarm_held = false;
    // Nothing holds the line: a notice may act.
    bool lineFree() const;

signals:
    // A port event other than received text (a line change, an error): the selection window
    // shows it and answers its box.
    void portEvent(platform::CommEvent event);
    // Text as it came in (back-spaces applied), for the modem terminal's transcript.
    void received(const QString& text);
    // The line went, or may have: long work in progress ends now, before the one box that says
    // why. Each window with long work ends its own.
    void lineGone(LineGone why);
    // A new-alarm notice is acted on, the line free: first the alarm log comes up (the frame opens
    // it, an open log comes to the front), then it asks the unit for the new alarms.
    void alarmLogWanted();
    void newAlarmsWanted();

private:
    friend class ReplyReader;
    friend struct LineProbe;  // tests
    // ---- the receive path (UnitLine_receive.cpp, ReplyReader.cpp)
    void startReading();
    void onComm(platform::CommEvent event);
    void append(QString chunk);
    void dispatch();
    void replySilence();
    // Positions of the keywords in the buffer, searching only what is new since the last look.
    const std::vector<int>& keywordPositions();
    bool readerAwaits() const;
    QString buffer_;
    QStringList pendingChunks_;
    bool dispatching_ = false;
    bool waiting_over_ = false;  // the line fell silent: the buffer is read as it stands
    bool acting_ = false;        // a reply is acted on: the buffer holds it alone
    // Bumped when the buffer is nobody's any more: a reading under a box stops there.
    int epoch_ = 0;
    // Where each keyword first stands in the buffer, carried from chunk to chunk so that a chunk
    // costs its own length and the longest keyword, not the buffer's length.
    struct KeywordScan {
        std::vector<int> at;  // by keyword, -1: absent
        int searched = 0;     // the buffer's length when `at` was found
        int appendedTo = -1;  // the buffer's length after append() only added to it since; -1: not so
        bool current = false; // `at` holds for the buffer as it stands (nothing acted since)
    } scan_;
    // The buffer's first `chars` are the start of a reply of `row` that was awaited: no keyword in
    // them acts; once its wait has ended they are taken whole if the reply came whole by its
    // layout, else dropped whole.
    struct HeldReply {
        int chars = 0;
        const replies::ReplyKindRow* row = nullptr;
    } held_;
    // The buffer's first `kept_notice_` characters are a notice's start kept by a clear: they go
    // as noise if what follows does not finish the notice.
    int kept_notice_ = 0;
    // Characters of the last echo awaited, by row of the reply kinds' table (-1: none yet): a late
    // echo is read back from its keyword by it.
    mutable std::vector<int> echo_lengths_;
    // The line fell silent with a keyword held back for an unfinished reply with free text.
    platform::Timer* reply_wait_;

    // ---- the line's state
    bool open_ = false;
    bool poll_pending_ = false;  // a status poll went out less than 8 s ago
    // Until when (virtual clock, ms) a request's reply may still be on the line; -1 once read.
    qint64 reply_until_ = -1;
    // Until when each upload's record may still come (sendForRecord).
    std::map<ReplyKind, qint64> late_records_;
    bool lateRecordDue() const;
    // The add-on's data: until when it may still come (-1: none due), and its wait from the start.
    qint64 addon_until_ = -1;
    int addon_data_ms_ = 0;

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
