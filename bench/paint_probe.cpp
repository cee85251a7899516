// Times the running program from each mouse press to its last repaint, loaded beside it with
// LD_PRELOAD; the program itself is unchanged. A click runs from the press reaching the program
// to the end of the last pass of the event loop that painted, until other input arrives or
// nothing is painted for 100 ms (the release belongs to the click); a pass that only blinks a
// text box's caret is not counted. Figures go at exit to the file named by R48_PROBE_OUT
// (nothing is done without it):
//   R48_PROBE_WITHIN  object name of an ancestor a pressed widget must have to be counted
//                     (e.g. "channels"); every press when unset
//   R48_PROBE_PLAN    the counted clicks split into groups in order, "name=count;name=count";
//                     a group whose name starts with '-' (clicks that set the stage) is left out
// SIGTERM quits the event loop, so the program ends the way it always does and the figures are
// written. The time from the X server's press to the program's receipt is given on its own
// (the server stamps events with the same monotonic clock, in whole milliseconds).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60;

double clockMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Click {
    double ms = -1;      // press to the end of the last painting pass; -1: nothing painted
    double cpuMs = 0;    // the program thread's processor time over the same span
    double queueMs = -1; // the X server's press to its receipt here
    int paints = 0;
    QByteArray pressed;  // class of the widget pressed
    std::map<QByteArray, int> painted;  // paint events by the class of the widget painted
};

struct Group {
    QByteArray name;
    int count;
};

class Probe : public QObject {
public:
    Probe(QString out, QByteArray within, std::vector<Group> plan)
        : out_(std::move(out)), within_(std::move(within)), plan_(std::move(plan)) {
        idle_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, this, &Probe::finish);
        clock_.start();
    }

    void watchLoop() {
        connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::aboutToBlock, this, &Probe::passEnded);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (o->isWindowType()) {
                finish();
                open_ = true;
                counted_ = false;
                widgetSeen_ = false;
                blinkBox_ = nullptr;
                passPaints_ = passBoxPaints_ = 0;
                passPainted_.clear();
                now_ = Click{};
                start_ = clock_.nsecsElapsed();
                now_.cpuMs = clockMs(CLOCK_THREAD_CPUTIME_ID);
                const double stamp = double(static_cast<QInputEvent*>(e)->timestamp());
                const double queue = clockMs(CLOCK_MONOTONIC) - stamp;
                if (queue >= 0 && queue < 10000) now_.queueMs = queue;
                idle_.start(1000);
            } else if (open_ && !widgetSeen_ && o->isWidgetType()) {
                // The first widget to see the press is the one under the mouse.
                widgetSeen_ = true;
                now_.pressed = o->metaObject()->className();
                counted_ = within_.isEmpty();
                for (QObject* w = o; w && !counted_; w = w->parent()) counted_ = w->objectName().toUtf8() == within_;
            }
            break;
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (o->isWindowType()) finish();
            break;
        case QEvent::Timer:
            // The caret's timer is the text box's line control's; a blink repaints the box and
            // whatever lies under it, nothing else.
            if (open_ && o->inherits("QWidgetLineControl") && o->parent() && o->parent()->isWidgetType())
                blinkBox_ = static_cast<QWidget*>(o->parent());
            break;
        case QEvent::Paint:
            if (open_) {
                ++passPaints_;
                if (blinkBox_ && o->isWidgetType() && (o == blinkBox_ || static_cast<QWidget*>(o)->isAncestorOf(blinkBox_)))
                    ++passBoxPaints_;
                ++passPainted_[o->metaObject()->className()];
            }
            break;
        default:
            break;
        }
        return false;
    }

    void finish() {
        if (!open_) return;
        open_ = false;
        idle_.stop();
        if (!counted_) return;
        if (end_ >= start_ && now_.paints > 0) {
            now_.ms = double(end_ - start_) / 1e6;
            now_.cpuMs = cpuEnd_ - now_.cpuMs;
        } else {
            now_.cpuMs = 0;
        }
        clicks_.push_back(now_);
    }

    void write() {
        if (written_) return;
        written_ = true;
        finish();
        QFile f(out_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        std::vector<Group> groups = plan_;
        int planned = 0;
        for (const Group& g : groups) planned += g.count;
        if (int(clicks_.size()) > planned) groups.push_back({"other", int(clicks_.size()) - planned});
        std::vector<QByteArray> groupOf;  // each click's group
        for (const Group& g : groups) {
            const size_t from = groupOf.size(), to = std::min(clicks_.size(), from + size_t(std::max(0, g.count)));
            groupOf.resize(to, g.name);
            if (!g.name.startsWith('-')) f.write(summary(g.name, from, to));
        }
        f.write("# click, group, ms to the last repaint, processor ms, server to receipt ms, paint events, widget pressed\n");
        for (size_t i = 0; i < clicks_.size(); ++i) {
            const Click& c = clicks_[i];
            f.write(QByteArray::number(qulonglong(i + 1)) + ", " + groupOf[i] + ", " + QByteArray::number(c.ms, 'f', 2) + ", " +
                    QByteArray::number(c.cpuMs, 'f', 2) + ", " + QByteArray::number(c.queueMs, 'f', 0) + ", " +
                    QByteArray::number(c.paints) + ", " + c.pressed + "\n");
        }
    }

private:
    void passEnded() {
        if (!open_ || !passPaints_) return;
        const int paints = std::exchange(passPaints_, 0), boxPaints = std::exchange(passBoxPaints_, 0);
        // A text box's caret blinking on its own timer is no answer to the click.
        const std::map<QByteArray, int> painted = std::exchange(passPainted_, {});
        if (std::exchange(blinkBox_, nullptr) && paints == boxPaints) return;
        now_.paints += paints;
        for (const auto& [cls, k] : painted) now_.painted[cls] += k;
        end_ = clock_.nsecsElapsed();
        cpuEnd_ = clockMs(CLOCK_THREAD_CPUTIME_ID);
        idle_.start(100);
    }

    QByteArray summary(const QByteArray& name, size_t from, size_t to) const {
        std::vector<double> ms, cpu, queue, paints;
        int unpainted = 0;
        std::map<QByteArray, int> pressed, painted;
        for (size_t i = from; i < to; ++i) {
            const Click& c = clicks_[i];
            ++pressed[c.pressed];
            for (const auto& [cls, k] : c.painted) painted[cls] += k;
            if (c.ms < 0) {
                ++unpainted;
                continue;
            }
            ms.push_back(c.ms);
            cpu.push_back(c.cpuMs);
            paints.push_back(c.paints);
            if (c.queueMs >= 0) queue.push_back(c.queueMs);
        }
        QByteArray s = name + ": " + QByteArray::number(qulonglong(to - from)) + " clicks";
        if (!ms.empty()) {
            const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > kFrameMs; });
            s += ", median " + QByteArray::number(median(ms), 'f', 2) + " ms, p90 " + QByteArray::number(p90(ms), 'f', 2) +
                 " ms, longest " + QByteArray::number(*std::max_element(ms.begin(), ms.end()), 'f', 2) + " ms, " +
                 QByteArray::number(qlonglong(over)) + " over a frame (16.7 ms); processor median " +
                 QByteArray::number(median(cpu), 'f', 2) + " ms; paint events median " +
                 QByteArray::number(median(paints), 'f', 0);
            if (!queue.empty()) s += "; server to receipt median " + QByteArray::number(median(queue), 'f', 0) + " ms";
        }
        s += "; without a repaint " + QByteArray::number(unpainted) + "; pressed";
        for (const auto& [cls, n] : pressed) s += " " + (cls.isEmpty() ? QByteArray("?") : cls) + " x" + QByteArray::number(n);
        // The classes painted most, paint events a click.
        std::vector<std::pair<int, QByteArray>> most;
        for (const auto& [cls, k] : painted) most.push_back({k, cls});
        std::sort(most.rbegin(), most.rend());
        s += "\n    painted a click:";
        for (size_t i = 0; i < most.size() && i < 10 && to > from; ++i)
            s += " " + most[i].second + " " + QByteArray::number(double(most[i].first) / double(to - from), 'f', 1);
        return s + "\n";
    }

    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    static double p90(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() * 9 / 10];
    }

    QString out_;
    QByteArray within_;
    std::vector<Group> plan_;
    QElapsedTimer clock_;
    QTimer idle_;
    bool open_ = false, counted_ = false, widgetSeen_ = false, written_ = false;
    QPointer<QWidget> blinkBox_;  // a text box whose caret blinked since the last pass
    int passPaints_ = 0, passBoxPaints_ = 0;  // paint events of the pass under way, and of the blink
    std::map<QByteArray, int> passPainted_;
    Click now_;
    qint64 start_ = 0, end_ = -1;
    double cpuEnd_ = 0;
    std::vector<Click> clicks_;
};

Probe* probe = nullptr;
int quitPipe[2] = {-1, -1};

void onTerm(int) {
    const char c = 'q';
    [[maybe_unused]] const ssize_t n = ::write(quitPipe[1], &c, 1);
}

std::vector<Group> parsePlan(const QByteArray& text) {
    std::vector<Group> plan;
    for (const QByteArray& part : text.split(';')) {
        const qsizetype eq = part.indexOf('=');
        if (eq > 0) plan.push_back({part.left(eq).trimmed(), part.mid(eq + 1).trimmed().toInt()});
    }
    return plan;
}

void install() {
    const QString out = qEnvironmentVariable("R48_PROBE_OUT");
    if (out.isEmpty() || probe || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    probe = new Probe(out, qgetenv("R48_PROBE_WITHIN"), parsePlan(qgetenv("R48_PROBE_PLAN")));
    qApp->installEventFilter(probe);
    // The dispatcher is in place once the application is; connected when the loop first runs.
    QTimer::singleShot(0, probe, [] { probe->watchLoop(); });
    qAddPostRoutine([] { probe->write(); });
    std::atexit([] { if (probe) probe->write(); });
    if (::pipe(quitPipe) == 0) {
        auto* n = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, probe);
        QObject::connect(n, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
        std::signal(SIGTERM, onTerm);
    }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
