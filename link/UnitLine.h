#pragma once
// The one owner of the serial line to the unit: the port, the receive buffer and its reader, and
// the rules for who may use the line. Each rule is here because only the line knows every
// request, every reply read and every close; a window that kept its own copy would guess.
//
// - One exchange at a time. A request that expects a reply (a poll, a key, a log or alarm record,
//   a clear, the add-on, a set point write, a channel transfer's request) opens the line's
//   exchange: the reply kinds that answer it, its deadline and its late window (send with an
//   Expect). It closes when a reply of its own kind has been read whole (the reader says so,
//   before that reply's handler runs and opens the next; a set point write when its window's
//   "X" answers the echo), or once its late window has passed in silence: until then its late
//   reply may still come, and it is read off by its own kind. A reply of its kind whose own text
//   shows it answers another request (a channel record of another channel), or the identity's word
//   where no identity was asked (a late screen's line), closes nothing; nor does a reply taken
//   shorter than its layout at the line's silence (its rest may still come), nor one the unit
//   still owed an earlier request of its kind (answerOwed: the next one is its own). Meanwhile
//   another window's request is not written (LineBusy: a poll skips its turn, a key beeps, a
//   press waits). The protocol has no sequence numbers: order is all that tells a reply's request, so
//   nothing may cross it.
// - Text come and not read yet holds the line as an exchange does (lineHeld): a reply's rest may
//   lie behind a late reply of its kind that closed its exchange first, and a request sent then
//   would take that rest as its reply. Only the reader knows what is unread, so the rule is here.
// - Every window's request goes out through send(), naming who asks. While long work (a channel
//   transfer, the verification, a log or alarm upload or clear) holds the line, only that work
//   sends. While a box or dialog of the program is open the same holds for every request but
//   those of long work and the answer that closes a set point's exchange.
// - Long work holds the line exactly while it holds the frame (common/FrameHold), and starts
//   only on a free line (startWork): a press while an exchange holds the line holds the frame at
//   once, greys its window with the busy cursor, and starts the work once the exchange has closed
//   (at most its late window later) and no box is open.
// - Every close of the line ends long work first and closes the exchange, before any word of a
//   hang-up and before any box: a restart, "nocomp", a dropped call, a port error, a disconnect or
//   hang-up, the closing of every window (endLongWork, lineClosing, closePort). Nothing asked
//   before a reconnect is anyone's after it. The windows learn it, and why, from lineGone().
// - A new-alarm notice is acted on only while the line is free: no long work, no box or dialog
//   of the program open (platform::Ui counts them, whoever shows them), no exchange open; else it
//   is held and acted on once, when the line is free again. The windows learn it from
//   alarmLogWanted() and newAlarmsWanted().
// - The port is the line's alone: the selection window sets it up, connects, dials, hangs up and
//   talks to the modem through the operations below, so no window writes beside an exchange,
//   every close of the port closes the line first, and "is the line open" has one answer
//   (portOpen). The reader ends each reply when its handler returns; nothing else reads the
//   buffer, and what is dropped unread is dropped here (giveUp, a dial, the terminal's end).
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
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class SerialPort;
class Timer;
enum class CommEvent;
}  // namespace platform
class UnitLine;
namespace replies {
struct ReplyKindRow;
enum class Outcome;
// A reply's action in the keyword table: what the reader runs on a reply of its kind.
using Act = Outcome (*)(UnitLine&, const QString&);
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
    enum class Sent { Yes, PortClosed, LineBusy };

    // ---- the port (UnitLine_port.cpp). Only the line writes to it or reads it: the selection
    // window sets it up, connects, dials and hangs up through these, so that every close of
    // the port closes the line first and nothing of a call outlives it.
    // The line is open: the port opened for a connection, a dial or the modem terminal, and the
    // line not closed since. The one answer every window asks; the port boxes only show it.
    bool portOpen() const { return open_; }
    // Opens the port (if it is not open yet) and the line with it; the port's refusal in `error`.
    bool openPort(QString* error = nullptr);
    // The port's number (refused while it is open) and its settings, "9600,n,8,1".
    int commPort() const;
    bool setCommPort(int n, QString* error = nullptr);
    QString settings() const;
    bool setSettings(const QString& text, QString* error = nullptr);
    int handshaking() const;
    // The direct connection's request: the port opens and "CONNECTK" opens the identity's
    // exchange, answered by the identity within `answerMs`. `error`: the port's refusal.
    Sent connectUnit(const QObject* asker, int answerMs, QString* error);
    // The direct connection ends: long work first, then the unit hears the disconnect (unless
    // `tellUnit` is false: it said it takes no computer communications), then the port closes.
    void disconnectUnit(bool tellUnit);
    // A dial: what came before the call is nobody's; `command` goes to the modem.
    bool dial(const QByteArray& command);
    // The modem side hangs up: long work first, then the modem hears it (a call in progress is
    // escaped with "+++" after the modem's guard time), DTR drops and comes back, the port closes.
    enum class Call { None, Dialled, Connected };
    void hangUp(Call call);
    // The modem terminal writes its command to the modem; what comes is appended unread, for the
    // terminal's window only.
    bool modemCommand(const QByteArray& command);
    // The terminal's window closes: what it read is nobody's, and the port closes.
    void endTerminal();

    // `asker` gives up on its exchange at its own deadline (a timer of long work): what came of
    // its reply is dropped, a notice's start kept. Nothing if another's exchange holds the line.
    void giveUp(const QObject* asker);
    // The selection window goes: nothing unread is anyone's any more.
    void forget();

    // What a request waits for: the reply kinds that answer it, its deadline and its late window.
    // A request that expects nothing (an "X" or "V", a key that the unit does not answer) opens
    // no exchange.
    struct Expect {
        Expect() = default;
        Expect(std::vector<ReplyKind> kinds, int answer, int late)
            : answers(std::move(kinds)), answerMs(answer), lateMs(late) {}
        std::vector<ReplyKind> answers;
        int answerMs = 0;  // the deadline, from sending (virtual ms)
        // After the deadline its reply may still come this long: the line stays the exchange's
        // until that late reply has been read whole (by its own kind) or the window has passed.
        int lateMs = 0;
        // A reply that comes first and moves the deadline to `partMs` from it (the add-on's
        // "dxstart" before its data); with `partMs` below 0 the deadline stands (a channel
        // record's echo before "donedown").
        std::optional<ReplyKind> firstPart;
        int partMs = 0;
        // The rest comes only once the asker has answered the first part (a channel record's
        // echo, stored by "e"): a request left unanswered owes its first part alone.
        bool restAfterAnswer = false;
        // The asker's answer to the reply closes it, not the reading (a set point write: its echo
        // is compared by the window, and "X" closes it; a wrong echo renews the wait).
        bool closedByAnswer = false;
        // The reply's own text says whether it answers this request (a channel record's index):
        // one that shows it is another's is read off and dropped, and the exchange waits on.
        std::function<bool(const QString&)> owns;
        // It takes the place of the asker's own open exchange, which it asks again (a transfer's
        // re-request or resend, a later set point write): a reply that still comes to the earlier
        // request is told by its own text (the channel's index, the echo compared). Nothing else
        // goes out while an exchange holds the line.
        bool replacesOwn = false;
    };
    // A request of `asker` (its window, or the long work's owner). One that expects a reply opens
    // the line's one exchange; while an exchange holds the line, the asker's own included (unless
    // `replacesOwn`), it is not written (LineBusy): its reply would be read as that exchange's, or
    // that one's as its own. The rule is here alone so that no window's tick can go around it.
    Sent send(const QObject* asker, const QByteArray& bytes, const Expect& expect);
    Sent send(const QObject* asker, const QByteArray& bytes);
    // `asker` may use the line now: no long work holds it and no box or dialog of the program
    // is open (nothing else is asked while the operator reads one), or `asker` is that work. A
    // window whose work waits for the line (startWork) still makes the press it made before
    // (a write its box's leave sent): the work goes after it.
    bool mayUse(const QObject* asker) const;
    // The answer to a reply already on the line (a set point echo's "X" or "V") goes under a box
    // as well, or the unit would time the exchange out; long work still keeps the line, but not
    // from the exchange its start waits for (startWork): that one is answered. "X"
    // closes `asker`'s exchange (Closes); "V" ends its wait (GivesUp): its late window follows,
    // in which the echo may still come and is read off by its kind.
    enum class Answer { Closes, GivesUp };
    Sent answer(const QObject* asker, const QByteArray& bytes, Answer how);
    // The exchange of `asker` waits `ms` more for its own reply: what came was of its kind but
    // its text showed it to be another's (a set point echo of another write).
    void renew(const QObject* asker, int ms);
    // Long work holds the line: the one answer (it holds exactly while it holds the frame), asked
    // by the notice and by a dropped call alike.
    bool workHolds() const;

    // An exchange holds the line: its reply is awaited, or its late window is open.
    bool exchangeHolds() const;
    // The line is not free: an exchange holds it, or text has come that is not read yet (a reply
    // mid-way, the rest of one whose exchange a reply of its kind closed first, a notice's start).
    // Whatever waits for the line (a press, long work, a notice, a window's own poll) waits for
    // this: a request sent now would be answered behind that text, and read glued to it. The text
    // is read, or dropped once the line falls silent with no reply awaited; every close ends it.
    bool lineHeld() const;
    // Text lies in the buffer unread, outside a reply's handler (which holds its own reply alone).
    bool textUnread() const;
    // ... one of `kind`'s (the add-on asks whether its data may still come).
    bool exchangeAwaits(ReplyKind kind) const;
    // The line's exchange belongs to `asker`.
    bool exchangeOf(const QObject* asker) const;
    // The exchange before the one just opened went unanswered (its late window passed in silence)
    // and the unit has said nothing since but notices: it answers that request first. Asked right
    // after a send, for the kinds that answered it.
    // An exchange opened so, whose reply's text cannot say which request it answers, expects the
    // owed reply first and then its own, sent back to back: the first is read and handed on (an
    // owed record is the unit's data) but closes nothing; the next request its handler makes is
    // held. The second closes it; a line silent after the first for the longest gap between two
    // replies sent back to back says the first was its own (the unit had dropped the older
    // request): it closes then, and the held request goes. Every other request waits for the
    // line meanwhile, as inside any exchange.
    // A first part owed so (a download's echo, whose rest follows only the asker's answer) is
    // handed on too, but what its handler sends (the store, a resend) is held: a first part
    // behind it is the exchange's own and the held request never goes; a line silent after it
    // says it was its own, and the held request goes while the exchange still awaits its reply.
    bool answerOwed(ReplyKind kind) const;
    // The first part read for `asker`'s exchange may be that owed one: its own may still follow.
    bool firstPartInDoubt(const QObject* asker) const { return ex_.open && ex_.owedFirstRead && ex_.asker == asker; }
    // A reply is coming in: an exchange's reply whose text has begun, or a reply kind the reader
    // waits on. One asked for that has not begun to come is no reason for a poll to wait.
    bool replyComing() const;
    // The exchange of `asker` holds the line and its reply has begun to come in.
    bool replyBegun(const QObject* asker) const { return exchangeOf(asker) && !buffer_.isEmpty(); }

    // Long work of `owner` (its window) starts on a free line: `start` runs now when no reply is
    // awaited, else once the reply on the line has been read or has timed out and no box is open.
    // Meanwhile the frame is held and the owner's window greyed: nothing else is asked, the press
    // is not made twice, and a notice waits. Dropped if the line closes or the window goes first.
    void startWork(QObject* owner, std::function<void()> start);
    // A press of `asker` that opens an exchange runs now if no exchange holds the line, else
    // once it has closed (at most its late window later), its window showing the busy cursor
    // meanwhile: the press is not lost, and not sent beside another's reply. A later press of the
    // same asker takes its place. Let go if long work takes the line, a box opens, the line
    // closes or the asker goes.
    // `dropped`, when given, runs if the press is let go unrun; `lineGone`: the line went (no box
    // may show now: the one that says why comes next).
    using Dropped = std::function<void(bool lineGone)>;
    void whenFree(QObject* asker, std::function<void()> press, Dropped dropped = {});
    // The press of `asker` waiting for the line is taken back unrun (a stopped poll), its busy
    // cursor with it.
    void withdraw(const QObject* asker);
    // Another asker's press or long work waits for the line: a request that repeats by itself
    // (the connect attempts) lets it go first.
    bool othersWait(const QObject* asker) const;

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
    // The alarm log has asked for its alarms: a notice held till now is answered by that request.
    void alarmsAsked();

    // ---- hooks of a harness (tests, benchmarks): they watch the line and never steer it.
    // Which reply handler the reader chose ("frmstatus.status_do", ...).
    std::function<void(const QString&)> traceDispatch;
    // Runs around each of the port's events, given the bytes the port holds then; it calls
    // `handle` for the line to take the event (a harness counts or times what the line reads).
    using PortTap = std::function<void(platform::CommEvent, int waiting, const std::function<void()>& handle)>;
    void tapPort(PortTap tap);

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
    friend struct LineProbe;  // tests: what neither the port nor the windows show
    // A reply is awaited: an exchange holds the line, or a reply kind the reader waits on by its
    // layout is awaited.
    bool replyAwaited() const;
    // The unit may still send a reply read by `act` to a request given up on: the line's exchange
    // past its deadline, or one whose late window passed unanswered (until the unit next speaks).
    bool owes(replies::Act act) const;
    // What is unread goes but a notice, or the start of one, at its end; the port's unread input
    // stays. Inside a reply's handler only that reply goes. (A give-up, a dial, the terminal's end.)
    void clearReply();
    // What came is nobody's: the buffer and its reading state go (every close of the line).
    void dropUnread();
    bool workWaiting() const { return bool(waiting_.start); }
    bool ownerOfWaitingWork(const QObject* asker) const;
    // A notice came while the line was not free: it acts once it is.
    bool new_alarm_held = false;
    // Nothing holds the line: a notice may act.
    bool lineFree() const;
    PortTap tap_;
    // ---- the receive path (UnitLine_receive.cpp, ReplyReader.cpp)
    void startReading();
    void onComm(platform::CommEvent event);
    void append(QString chunk);
    // Reads the chunks that came while a reply's handler ran (a box lets events in). Whoever
    // dispatched reads them after: left, they would hold the line until the unit next spoke.
    void readPending();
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
    // A modem result was read: the rest of its line (a connect's rate) is its own, up to its end.
    bool resultLine_ = false;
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
    // The one exchange on the line: who asked, the reply actions that answer it, until when its
    // reply is awaited and until when it holds the line (its late window's end). Closed (empty)
    // once its reply has been read, or the line closes: nothing from before is anyone's.
    struct Exchange {
        QPointer<QObject> asker;
        bool open = false;
        std::vector<replies::Act> answers;
        replies::Act firstPart = nullptr;
        int partMs = 0, lateMs = 0;
        qint64 deadline = -1, lateUntil = -1;
        bool closedByAnswer = false;
        std::function<bool(const QString&)> owns;
        bool begun = false;  // given up on with part of its reply come: nothing more is owed it
        int owed = 0;        // replies of its kind owed to earlier requests, still to come first
        bool owedRead = false;  // one was read: the next of its kind is its own, or none follows
        bool restAfterAnswer = false;
        bool firstRead = false;      // its first part has been read
        int owedFirst = 0;           // first parts owed to earlier requests of its kind
        bool owedFirstRead = false;  // one was read: the next first part is its own, or none follows
    } ex_;
    // The answers of each exchange whose late window passed in silence, in order, until the unit
    // next speaks.
    std::vector<std::vector<replies::Act>> unanswered_;
    // The request the owed reply's handler made: written once the exchange has closed, unless the
    // asker asked again meanwhile (its later request stands).
    struct HeldRequest {
        QPointer<QObject> asker;
        QByteArray bytes;
        Expect expect;
        qint64 at = 0;  // its window's timers run from then
    };
    std::optional<HeldRequest> heldRequest_;
    bool owedActing_ = false;  // the handler of a reply read as owed runs
    platform::Timer* owed_wait_;
    qint64 lastHeard_ = -1;  // when the port last gave characters (virtual ms)
    // The line stayed silent after an owed reply was read: it was the exchange's own.
    void owedGapPassed();
    // A reply's handler has returned: a request held for the exchange goes once it has closed.
    void replyHandled();
    void sendHeld();
    void dropHeld();  // and the asker's busy cursor with it
    // The reader has read `reply`, of `act`: it closes the exchange it answers. False when the
    // reply is of the exchange's kind but its text shows it is another request's: it goes unread.
    bool replyRead(replies::Act act, const QString& reply);
    void closeExchange();
    // The exchange has closed: a held notice or waiting work may look again.
    void exchangeClosed();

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
    struct Press {
        QPointer<QObject> asker;
        std::function<void()> press;
        Dropped dropped;
    };
    std::vector<Press> presses_;
    platform::Timer* press_wait_;
    void lookForPresses();
    void dropPresses();
    bool workLookQueued_ = false;
    bool lookQueued_ = false;
    bool closing_ = false;  // work has ended; the box that says how is still to be answered
    bool boxWait_ = false;  // a look is due once the last box or dialog has closed
};
