#pragma once
// Time for every window: wall time, monotonic time, blocking pauses and timers.
// Production runs on the Qt event loop; tests use VirtualClock.
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <functional>
#include <vector>

class QTimer;

namespace platform {

class Timer;

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual qint64 msecs() const = 0;  // monotonic, for intervals
    virtual void Sleep(int ms) = 0;    // blocks: nothing fires meanwhile

    // Set by whoever owns the windows: true when a timer's owner is a window no longer loaded,
    // whose timers then do nothing (code that goes on after a box may have armed one again).
    std::function<bool(const QObject* owner)> ownerUnloaded;

protected:
    friend class Timer;
    // (Re)start counting a full interval for t; stop forgets it.
    virtual void start(Timer* t, int intervalMs) = 0;
    virtual void stop(Timer* t) = 0;
};

// The toolkit timer the windows know: repeating while Enabled; a handler that
// wants one shot disables it; setting Interval on an enabled timer restarts the
// count; enabling an enabled timer does not; Interval 0 never fires.
// A timer never re-enters its own handler (a box shown from it does not
// let it fire again until the handler returns).
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(Clock& clock, QObject* owner, int interval = 0, bool enabled = false);
    ~Timer() override;

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Counts a full `ms` afresh from now, running or not (a stopped count is dropped).
    void restart(int ms);

    std::function<void()> onTimer;

    void fire();  // called by the clock

private:
    Clock& clock_;
    int interval_ = 0;
    bool enabled_ = false;
    bool firing_ = false;
};

class QtClock : public Clock {
public:
    QtClock();
    ~QtClock() override;
    QDateTime now() const override;
    qint64 msecs() const override;
    void Sleep(int ms) override;

protected:
    void start(Timer* t, int intervalMs) override;
    void stop(Timer* t) override;

private:
    QElapsedTimer elapsed_;
    QHash<Timer*, QTimer*> timers_;
};

// Test clock: time moves only through advance() and Sleep().
class VirtualClock : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    QDateTime now() const override;
    qint64 msecs() const override { return now_; }
    // Advances without firing timers (a blocking pause); sleepHook may look at the line.
    void Sleep(int ms) override;

    // Fires due timers in time order (ties in arming order), pumping I/O before each.
    void advance(qint64 ms);
    bool isArmed(const Timer* t) const;
    qint64 dueIn(const Timer* t) const;  // -1 when not armed

    std::function<void()> pump;             // default: process pending events
    std::function<void(int)> sleepHook;     // called as a Sleep starts, before time moves

protected:
    void start(Timer* t, int intervalMs) override;
    void stop(Timer* t) override;

private:
    struct Entry {
        Timer* timer;
        qint64 due;
        qint64 interval;
        quint64 seq;
    };
    void runPump();
    QDateTime start_;
    qint64 now_ = 0;
    quint64 seq_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace platform
