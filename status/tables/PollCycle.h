#pragma once
// The polling cycle every status window runs: one poll now with its reply time-out, periodic
// polling with the resend of an unanswered poll, the 60-second watchdog, the first poll and a poll
// now that wait while another reply is on the line, the last-update highlight and the refresh
// seconds.
// A window owns one, hands it its buttons and boxes, and tells it when a reply begins and ends.
#include "common/Forms.h"
#include "common/InfoCells.h"
#include "common/PollingGuard.h"
#include "platform/Clock.h"
#include "status/tables/TemperatureStatus.h"

#include <QByteArray>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

namespace platform {
class Recordset;
}

// How one window's cycle differs from the others'.
struct PollProfile {
    GuardCaller guard;                 // the guard its three buttons run
    QByteArray poll;                   // the request
    // Its reply (the kinds of one reply share its action: a table's kind stands for a graphic's).
    ReplyKind answer = ReplyKind::TemperatureTable;
    int replyTimeoutMs = 4000;         // of a poll now, times the line-speed factor
    bool resend = true;                // an unanswered periodic poll goes again every resend_interval
    bool stopEndsWatchdog = true;      // stop also ends the watchdog and hides the banner
    bool nowHidesBanners = true;       // a poll now hides the banner
    bool startWritesSeconds = true;    // start shows the period it uses in the seconds box
    int startPeriodCapMs = 65000;      // longest period a start arms
    bool timeoutBox = true;            // an unanswered poll now says "No Response"; else it just ends
    int secondsRow = infocell::status_refresh_seconds.row;  // info row of the refresh seconds
    int replyChars = tempstatus::kReplyChars;  // the longest reply of the window's kind
};

class PollCycle : public QObject {
    Q_OBJECT
public:
    static constexpr int kSecondsColumn = infocell::status_refresh_seconds.column;
    static constexpr int kMinSeconds = 10, kMaxSeconds = 120;  // refresh seconds accepted at load
    static constexpr int kWatchdogMs = 60000;
    static constexpr int kHighlightMs = 500;
    static constexpr int kFirstPollDelayMs = 8000;
    static constexpr int kMaxStartPeriodMs = 65000;
    static constexpr int kArrivingStepMs = 1000;

    struct Controls {
        QPushButton* now;
        QPushButton* start;
        QPushButton* stop;
        QLineEdit* seconds;     // seconds between periodic polls
        QLineEdit* lastUpdate;  // highlighted after each good reply
        std::function<void(bool)> showCeased;  // the "COMMUNICATIONS HAVE CEASED" banner(s)
        std::function<void(const QColor&)> paintLastUpdate;
    };

    PollCycle(Form& window, PollProfile profile, Controls controls);

    // The timers, owned by the window: period, reply time-out, watchdog, highlight, resend,
    // delayed first poll.
    platform::Timer *period, *timeout, *watchdog, *highlight, *resend, *firstPoll;
    // The window's names for them: Timer1 period, Timer3 reply time-out, Timer4 watchdog,
    // Timer5 highlight, Timer6 resend, Timer20 delayed first poll.
    template <class W>
    void nameTimers(W& w) const {
        w.Timer1 = period;
        w.Timer3 = timeout;
        w.Timer4 = watchdog;
        w.Timer5 = highlight;
        w.Timer6 = resend;
        w.Timer20 = firstPoll;
    }
    bool single_poll_pending = false;

    // ---- the window's load ----
    // Settles the refresh seconds of every status window, tables and graphics alike (outside
    // 10-120, empty or unreadable: 10, stored) and shows the cell as it then stands; returns the
    // seconds shown.
    int loadSeconds(platform::Recordset& info);
    // Buttons by the connection (step of the load); Stop stays off.
    void setConnected(bool connected);
    // The first poll: at once, or once another reply on the line has come.
    void startFirstPoll();

    // ---- operations ----
    // Set-up polls nothing: a delayed first poll, a pending poll now and the watchdog end here.
    void quiet();
    void nowstatus_Click();
    void startstatus_Click();
    // False when the guard stopped another window instead.
    bool stopstatus_Click();
    void send_status_poll();
    // The spin was released: store the seconds text (not while loading).
    void storeSeconds(platform::Recordset& info, bool loading);

    // ---- a reply ----
    void replyBegins();
    // A reply read to its end is highlighted; every reply re-arms the watchdog and ends the resend.
    void replyEnds(bool complete);

    // Period a start would use now (ms), without changing anything.
    int periodFromSeconds() const;

    std::function<void()> onHighlightEnd;  // after the highlight returns to pale yellow

    // How long a poll is given for its answer: its time-out, or a whole reply at the line speed.
    int answerMs() const;

private:
    void tickPeriod();
    void tickTimeout();
    void tickWatchdog();
    void tickResend();
    void tickFirstPoll();
    void tickHighlight();
    // Another reply is coming in (UnitLine::replyComing): a poll sent now would queue behind it.
    bool replyComing() const;
    // A poll now would not be the next thing answered, and the line would not write it: a reply
    // coming in, or an exchange open, this window's own too (its reply may still come in its
    // late window).
    bool lineHeld() const;
    // What waits for the line: a poll now, a periodic poll (a period or resend tick), or the
    // request that follows a reply (onHighlightEnd: the plant table's add-on). It waits as every
    // press does, in the line's queue (UnitLine::whenFree), the window's cursor busy meanwhile;
    // Nothing takes it back.
    enum class Waits { Nothing, Now, Periodic, Followup };
    void waitFor(Waits what);
    // A poll now goes out: the request, its time-out, Now off.
    void pollNow();
    // A periodic poll goes out: the period and the resend count from it.
    void pollPeriodic();
    // The line is free for what waits: it goes.
    void lineFree();
    // The line let it go unrun (long work took the line, a box opened, the line went): a poll now
    // is given back, a periodic poll skips its turn.
    void letGo();
    Waits waits_ = Waits::Nothing;
    int waitGen_ = 0;  // of the last wait: one replaced by a later one is let go silently
    // Periodic polling is on (Stop alone does not say so: some windows load with it enabled).
    bool polling() const { return period->Enabled(); }
    // A tick that falls due while the reply to this window's poll is still arriving (its
    // exchange is open and its text has begun) waits a step and looks again. The wait ends at
    // the latest when a whole reply would have come in since the tick fell due. True when the
    // tick was put off.
    bool putOff(platform::Timer* t);
    int replyLineMs() const;
    void markReply();
    // Long work holds the line: a poll is not sent and does not count as asked.
    bool lineBusy() const;
    // The seconds box as a period; nullopt when it is not a number or under 1 s.
    std::optional<int> secondsMs(bool cap) const;

    Form& w_;
    PollProfile profile_;
    Controls c_;
    int lastPeriodMs_ = 10000;
    // When each put-off tick first fell due; -1 when not put off.
    struct Due {
        qint64 since = -1;
    };
    QHash<platform::Timer*, Due> dueSince_;
    // The watchdog counts silence while polls go out: when it runs out during periodic polling
    // it fires only once the first poll since the last reply (or Start) has had its time to be
    // answered; with nothing asked yet (a period longer than 60 s) it waits for the next poll.
    qint64 firstAskedAt_ = -1;
    bool watchdogWaits_ = false;
};
