#include "status/tables/PollCycle.h"

#include "link/UnitLine.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "status/tables/ColourBox.h"

#include <climits>
#include <cmath>
#include <utility>

using platform::Timer;

namespace {
// How often the delayed first poll looks again at a line held.
constexpr int kLineLookMs = 100;
}  // namespace

PollCycle::PollCycle(Form& window, PollProfile profile, Controls controls)
    : QObject(&window), w_(window), profile_(std::move(profile)), c_(std::move(controls)) {
    auto make = [this](void (PollCycle::*tick)(), int interval) {
        auto* t = new Timer(w_.clock(), this, interval, false);
        t->onTimer = [this, tick] { (this->*tick)(); };
        return t;
    };
    period = make(&PollCycle::tickPeriod, 0);
    timeout = make(&PollCycle::tickTimeout, 0);
    watchdog = make(&PollCycle::tickWatchdog, kWatchdogMs);
    highlight = make(&PollCycle::tickHighlight, kHighlightMs);
    resend = make(&PollCycle::tickResend, 0);
    firstPoll = make(&PollCycle::tickFirstPoll, kFirstPollDelayMs);
}

// ---------------------------------------------------------------- load

int PollCycle::loadSeconds(platform::Recordset& info) {
    info.setAbsolutePosition(profile_.secondsRow);
    bool numeric = false;
    const double stored = platform::ToNumber(info.Fields(kSecondsColumn), &numeric);
    // An empty or unreadable cell is as much out of range as 5 or 121.
    if (!numeric || stored < kMinSeconds || stored > kMaxSeconds) {
        c_.seconds->setText(QString::number(kMinSeconds));
        info.Edit();
        info.setField(kSecondsColumn, kMinSeconds);
        info.Update();
    }
    const QVariant cell = info.Fields(kSecondsColumn);
    c_.seconds->setText(cell.toString());
    const double seconds = platform::ToNumber(cell);
    lastPeriodMs_ = int(std::min<qint64>(platform::RoundHalfEven(seconds * 1000), profile_.startPeriodCapMs));
    return int(platform::RoundHalfEven(seconds));
}

void PollCycle::setConnected(bool connected) {
    c_.now->setEnabled(connected);
    c_.start->setEnabled(connected);
    c_.stop->setEnabled(false);
}

void PollCycle::startFirstPoll() {
    if (!UnitLine::of(w_.forms).portOpen()) return;
    // Another window's poll a moment ago delays it only while that poll's exchange holds the line.
    if (lineBusy() || lineHeld()) {
        firstPoll->restart(kLineLookMs);
        return;
    }
    tickFirstPoll();
}

// ---------------------------------------------------------------- operations

bool PollCycle::lineBusy() const { return !UnitLine::of(w_.forms).mayUse(&w_); }

bool PollCycle::replyComing() const { return UnitLine::of(w_.forms).replyComing(); }

bool PollCycle::lineHeld() const { return replyComing() || UnitLine::of(w_.forms).lineHeld(); }

void PollCycle::waitFor(Waits what) {
    waits_ = what;
    UnitLine& line = UnitLine::of(w_.forms);
    if (what == Waits::Nothing) {
        line.withdraw(&w_);
        return;
    }
    // The press is not lost, and the operator sees that it waits for the line.
    const int gen = ++waitGen_;
    const QPointer<PollCycle> self(this);
    line.whenFree(
        &w_,
        [self] {
            if (self) self->lineFree();
        },
        [self, gen](bool) {
            if (self && self->waitGen_ == gen) self->letGo();
        });
}

void PollCycle::send_status_poll() {
    // While long work holds the line or a box is open the poll skips its turn: nothing is asked.
    if (lineBusy()) return;
    // A poll the closed port cannot send still counts as asked: the watchdog ends the cycle.
    if (firstAskedAt_ < 0) firstAskedAt_ = w_.clock().msecs();
    if (watchdogWaits_) {
        watchdogWaits_ = false;
        watchdog->restart(answerMs());
    }
    UnitLine& line = UnitLine::of(w_.forms);
    if (!line.portOpen()) return;
    if (line.send(&w_, profile_.poll, {{profile_.answer}, answerMs(), answerMs()}) != UnitLine::Sent::Yes) return;
    markReply();
}

void PollCycle::quiet() {
    firstPoll->setEnabled(false);
    waitFor(Waits::Nothing);
    timeout->setEnabled(false);
    watchdog->setEnabled(false);
    watchdogWaits_ = false;
    single_poll_pending = false;
}

void PollCycle::nowstatus_Click() {
    if (profile_.nowHidesBanners) c_.showCeased(false);
    QPointer<PollCycle> self(this);
    if (!stop_status_polling(w_.forms, profile_.guard)) return;
    if (!self) return;
    // A press while long work holds the line does nothing: no poll, no time-out to report.
    if (lineBusy()) return;
    // A poll sent now would be answered after what is on the line: it waits until that is in.
    const bool busy = lineHeld();
    c_.now->setEnabled(false);
    single_poll_pending = true;
    if (busy) {
        // An earlier poll's time-out stays its own (its exchange gets its box); the press's is
        // armed when its poll goes.
        waitFor(Waits::Now);
        return;
    }
    pollNow();
}

void PollCycle::pollNow() {
    send_status_poll();
    c_.now->setEnabled(false);
    w_.link().armReplyTimer(timeout, profile_.replyTimeoutMs);
    single_poll_pending = true;
}

void PollCycle::pollPeriodic() {
    period->restart(secondsMs(true).value_or(lastPeriodMs_));
    send_status_poll();
    c_.now->setEnabled(false);
    if (profile_.resend) resend->restart(w_.link().resend_interval);
}

void PollCycle::letGo() {
    // As it would have been let go had it come then.
    const Waits what = std::exchange(waits_, Waits::Nothing);
    if (what == Waits::Now) {
        single_poll_pending = false;
        if (!polling()) c_.now->setEnabled(true);
    }
}

void PollCycle::lineFree() {
    const Waits what = std::exchange(waits_, Waits::Nothing);
    if (what == Waits::Now)
        pollNow();
    else if (what == Waits::Followup && onHighlightEnd)
        onHighlightEnd();
    else if (what == Waits::Periodic && polling())
        pollPeriodic();
}

void PollCycle::startstatus_Click() {
    QPointer<PollCycle> self(this);
    if (!stop_status_polling(w_.forms, profile_.guard)) return;
    if (!self) return;
    period->setEnabled(false);
    // A poll now still waiting for its reply keeps its time-out: periodic polling starts
    // beside it, and its reply or time-out leaves the buttons as polling.
    const int ms = periodFromSeconds();
    lastPeriodMs_ = ms;
    period->restart(ms);
    if (profile_.startWritesSeconds) c_.seconds->setText(platform::NumText(ms / 1000.0));
    watchdog->restart(kWatchdogMs);
    firstAskedAt_ = -1;
    watchdogWaits_ = false;
    c_.showCeased(false);
    c_.stop->setEnabled(true);
    c_.start->setEnabled(false);
    c_.now->setEnabled(false);
}

bool PollCycle::stopstatus_Click() {
    QPointer<PollCycle> self(this);
    if (!stop_status_polling(w_.forms, profile_.guard)) return false;
    if (!self) return false;
    if (profile_.stopEndsWatchdog) {
        c_.showCeased(false);
        watchdog->setEnabled(false);
    } else if (watchdogWaits_) {
        // Without polling the watchdog counts from here as it counts from a reply.
        watchdog->restart(kWatchdogMs);
    }
    watchdogWaits_ = false;
    period->setEnabled(false);
    resend->setEnabled(false);
    if (waits_ == Waits::Periodic || waits_ == Waits::Followup) waitFor(Waits::Nothing);
    // The last reply's highlight ends now, without the request that follows it: a stopped table
    // asks nothing more (under the guard's box, nothing at all may go out).
    if (highlight->Enabled()) {
        highlight->setEnabled(false);
        c_.paintLastUpdate(colours::kPaleYellow);
    }
    c_.stop->setEnabled(false);
    c_.start->setEnabled(true);
    c_.now->setEnabled(true);
    return true;
}

void PollCycle::storeSeconds(platform::Recordset& info, bool loading) {
    if (loading) return;
    info.setAbsolutePosition(profile_.secondsRow);
    info.Edit();
    info.setField(kSecondsColumn, c_.seconds->text());
    info.Update();
    info.MoveFirst();
}

// ---------------------------------------------------------------- periods

std::optional<int> PollCycle::secondsMs(bool cap) const {
    const QString text = c_.seconds->text();
    if (!platform::IsNumeric(text)) return std::nullopt;
    const double ms = platform::ToNumber(text) * 1000;
    if (!std::isfinite(ms) || ms < 1000) return std::nullopt;
    const int limit = cap ? profile_.startPeriodCapMs : INT_MAX;
    if (ms >= double(INT_MAX)) return limit;
    return std::min(int(platform::RoundHalfEven(ms)), limit);
}

int PollCycle::periodFromSeconds() const { return secondsMs(true).value_or(lastPeriodMs_); }

// ---------------------------------------------------------------- replies still arriving

void PollCycle::markReply() {
    for (Timer* t : {period, resend, timeout}) dueSince_[t] = {};
}

int PollCycle::answerMs() const {
    return std::max(w_.link().replyMs(profile_.replyTimeoutMs), replyLineMs() + kArrivingStepMs);
}

int PollCycle::replyLineMs() const {
    // Ten bits a character at 9600 baud divided by the line-speed factor.
    return int(qint64(profile_.replyChars) * 10 * 1000 * std::max(1, w_.link().baud_factor) / 9600);
}

bool PollCycle::putOff(Timer* t) {
    qint64& dueSince = dueSince_[t].since;
    // The line's exchange says whether the reply coming in is this window's poll's.
    const bool coming = UnitLine::of(w_.forms).replyBegun(&w_);
    const qint64 now = w_.clock().msecs();
    if (coming && dueSince < 0) dueSince = now;
    if (!coming || now - dueSince >= replyLineMs() + kArrivingStepMs) {
        dueSince = -1;
        return false;
    }
    t->restart(kArrivingStepMs);
    return true;
}

// ---------------------------------------------------------------- timers

void PollCycle::tickPeriod() {
    if (putOff(period)) return;
    period->restart(secondsMs(true).value_or(lastPeriodMs_));
    if (lineBusy()) return;
    // A poll already waits for the line: it is this period's. (A waiting follow-up gives way:
    // the poll's reply brings its own.)
    if (waits_ == Waits::Now || waits_ == Waits::Periodic) return;
    // While an exchange holds the line, this window's own last poll's included, the poll waits
    // for it: the reply on its way would be read as this poll's.
    if (lineHeld()) {
        waitFor(Waits::Periodic);
        return;
    }
    pollPeriodic();
}

void PollCycle::tickResend() {
    if (putOff(resend)) return;
    if (lineBusy()) {
        // Nothing was asked: the next period asks again.
        resend->setEnabled(false);
        return;
    }
    resend->restart(w_.link().resend_interval);
    if (waits_ == Waits::Now || waits_ == Waits::Periodic) return;
    if (lineHeld()) {
        waitFor(Waits::Periodic);
        return;
    }
    pollPeriodic();
}

void PollCycle::tickTimeout() {
    if (putOff(timeout)) return;
    timeout->setEnabled(false);
    if (profile_.timeoutBox) {
        QPointer<PollCycle> self(this);
        w_.ui().MsgBox(QStringLiteral("No Response"),
                       {QStringLiteral("The Frostrel failed to respond,"), QStringLiteral("Re do the last command.")});
        if (!self || !w_.forms.isLoaded(&w_)) return;
    }
    // A poll now waiting for the line is still to go, with a time-out of its own.
    if (waits_ == Waits::Now) return;
    if (!polling()) c_.now->setEnabled(true);
    single_poll_pending = false;
}

void PollCycle::tickWatchdog() {
    watchdog->setEnabled(false);
    // While polling, silence counts only when something was asked and had its time to be
    // answered: a period longer than 60 s has asked nothing yet, or has only just asked.
    if (polling()) {
        if (firstAskedAt_ < 0) {
            watchdogWaits_ = true;
            return;
        }
        const qint64 waited = w_.clock().msecs() - firstAskedAt_;
        if (waited < answerMs()) {
            watchdog->restart(int(answerMs() - waited));
            return;
        }
    }
    QPointer<PollCycle> self(this);
    stopstatus_Click();
    if (!self || !w_.forms.isLoaded(&w_)) return;
    c_.showCeased(true);
}

void PollCycle::tickHighlight() {
    highlight->setEnabled(false);
    c_.paintLastUpdate(colours::kPaleYellow);
    if (!onHighlightEnd) return;
    // The request that follows a reply waits for the line as a poll does (another exchange's
    // reply would be read as its own), unless a poll already waits: it brings the next reply.
    if (!lineBusy() && lineHeld()) {
        if (waits_ == Waits::Nothing) waitFor(Waits::Followup);
        return;
    }
    onHighlightEnd();
}

void PollCycle::tickFirstPoll() {
    firstPoll->setEnabled(false);
    // The first poll waits while long work holds the line or an exchange does.
    if (lineBusy() || lineHeld()) {
        firstPoll->restart(kLineLookMs);
        return;
    }
    QPointer<PollCycle> self(this);
    nowstatus_Click();
    if (!self || !w_.forms.isLoaded(&w_)) return;
    c_.now->setEnabled(true);
    single_poll_pending = false;
    watchdog->restart(kWatchdogMs);
    c_.showCeased(false);
}

// ---------------------------------------------------------------- replies

void PollCycle::replyBegins() {
    timeout->setEnabled(false);
    // A poll now waiting for the line is not answered by this reply: it still goes.
    if (waits_ == Waits::Now) return;
    if (single_poll_pending) {
        single_poll_pending = false;
        if (!polling()) c_.now->setEnabled(true);
    }
}

void PollCycle::replyEnds(bool complete) {
    if (complete) {
        c_.paintLastUpdate(colours::kGreen);
        highlight->restart(kHighlightMs);
    }
    watchdog->restart(kWatchdogMs);
    firstAskedAt_ = -1;
    watchdogWaits_ = false;
    resend->setEnabled(false);
    // A resend waiting for the line is answered by this reply.
    if (waits_ == Waits::Periodic) waitFor(Waits::Nothing);
}
