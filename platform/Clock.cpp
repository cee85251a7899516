/*
 * Runs repeating timers on an exchangeable clock. A Timer keeps its interval and enabled state and
 * tells its clock when to start or stop counting; the clock calls fire() when the interval is
 * over. QtClock gives each running timer a QTimer, while VirtualClock keeps a list of due times
 * and moves only when told to. A Timer's destructor calls its clock, so the clock must outlive its
 * timers.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace platform {

Timer::Timer(Clock& clock, QObject* owner, int interval, bool enabled)
    : QObject(owner), clock_(clock), interval_(interval) {
    setEnabled(enabled);
}

Timer::~Timer() { clock_.stop(this); }

// An interval of 0 stops the count but leaves the timer enabled, so a later positive interval sets
// it going again.
void Timer::setInterval(int ms) {
    interval_ = ms;
    if (!enabled_) return;
    if (ms > 0)
        clock_.start(this, ms);
    else
        clock_.stop(this);
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on && interval_ > 0)
        clock_.start(this, interval_);
    else
        clock_.stop(this);
}

void Timer::restart(int ms) {
    // Disabling first makes setInterval() merely store the value, so the count starts once, on
    // enabling.
    setEnabled(false);
    setInterval(ms);
    setEnabled(true);
}

void Timer::fire() {
    if (!enabled_ || firing_ || !onTimer) return;
    if (clock_.ownerUnloaded && clock_.ownerUnloaded(parent())) {
        setEnabled(false);
        return;
    }
    firing_ = true;
    // A box shown by the handler lets the owner, and this timer with it, be deleted.
    const QPointer<Timer> self(this);
    // The handler may replace onTimer while it runs; the copy keeps the running function alive.
    const std::function<void()> handler = onTimer;
    handler();
    if (self) firing_ = false;
}

QtClock::QtClock() { elapsed_.start(); }

QtClock::~QtClock() {
    for (QTimer* q : std::as_const(timers_)) delete q;
}

QDateTime QtClock::now() const { return QDateTime::currentDateTime(); }
qint64 QtClock::msecs() const { return elapsed_.elapsed(); }
void QtClock::Sleep(int ms) {
    if (ms > 0) QThread::msleep(ms);
}

void QtClock::start(Timer* t, int intervalMs) {
    QTimer*& q = timers_[t];
    if (!q) {
        q = new QTimer;
        q->setTimerType(Qt::PreciseTimer);
        // With t as the context, the connection ends when the Timer is destroyed.
        QObject::connect(q, &QTimer::timeout, t, [t] { t->fire(); });
    }
    q->start(intervalMs);
}

void QtClock::stop(Timer* t) {
    if (QTimer* q = timers_.take(t)) {
        q->stop();
        // The stop may come from within this QTimer's own timeout, so it cannot be deleted on the
        // spot.
        q->deleteLater();
    }
}

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {
    pump = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
}

QDateTime VirtualClock::now() const { return start_.addMSecs(now_); }

void VirtualClock::Sleep(int ms) {
    if (ms <= 0) return;
    // The line is looked at as the pause starts, so what was written before it is seen at
    // the time it was written.
    if (sleepHook) sleepHook(ms);
    now_ += ms;
}

void VirtualClock::runPump() {
    if (pump) pump();
}

void VirtualClock::advance(qint64 ms) {
    // A timer of 40 ms advanced by 100 fires at 40 and 80 and stays due at 120. Negative steps
    // count as 0.
    const qint64 target = now_ + std::max<qint64>(ms, 0);
    for (;;) {
        runPump();
        auto next = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->due > target) continue;
            if (next == entries_.end() || it->due < next->due ||
                (it->due == next->due && it->seq < next->seq))
                next = it;
        }
        if (next == entries_.end()) break;
        // A Sleep() in a handler may have passed this due time already; the clock must not go
        // back.
        now_ = std::max(now_, next->due);
        // Rescheduled before firing, because the handler may start or stop timers and so
        // invalidate the iterator.
        next->due += next->interval;
        Timer* t = next->timer;
        t->fire();
    }
    now_ = std::max(now_, target);
    runPump();
}

bool VirtualClock::isArmed(const Timer* t) const {
    return std::any_of(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.timer == t; });
}

qint64 VirtualClock::dueIn(const Timer* t) const {
    for (const Entry& e : entries_)
        if (e.timer == t) return e.due - now_;
    return -1;
}

void VirtualClock::start(Timer* t, int intervalMs) {
    // Dropping the old entry keeps one per timer, and the new sequence number puts it last among
    // equal due times.
    stop(t);
    entries_.push_back({t, now_ + intervalMs, intervalMs, ++seq_});
}

void VirtualClock::stop(Timer* t) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [t](const Entry& e) { return e.timer == t; }),
                   entries_.end());
}

}  // namespace platform
