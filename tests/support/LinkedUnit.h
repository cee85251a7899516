#pragma once
// A program with unit 1 ("Demo Unit") selected and the simulated unit on a pseudo-terminal,
// time on the virtual clock. Window fixtures hold one and add their own opening and checks.
// With `modemLine` the unit is set to connect by modem and sits behind the simulated modem:
// the program dials it. With `demoPlant` the unit holds the plant `unitsim` shows when started by
// hand.
// A test never assumes how far work has got after a fixed real-time step: it waits for a state
// (a request the unit saw, a record stored), and where it needs work still running it gives the
// unit's replies virtual time and steps the clock, the line at rest after each step. Bounds on
// real I/O are room for one step of a run (a request read, a reply taken), never for the whole
// run, so they hold on two loaded cores.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "link/Selection.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "sim/DemoPlant.h"
#include "sim/ModemUnit.h"
#include "sim/R48Unit.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"
#include "tests/support/LineRest.h"
#include "tests/support/SplitReplies.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSerialPort>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/ioctl.h>
#include "tests/support/LineProbe.h"

namespace testing_support {

struct LinkedUnit : LineRest {
    ~LinkedUnit() { stop(); }

    // Freed in this order: the unit's pending replies, the program, the unit, the folder.
    void stop() {
        detachLine();
        scheduled.reset();
        program.reset();
        demo.reset();
        unit.reset();
        modem = nullptr;
        folder.reset();
        sel = nullptr;
        frame = nullptr;
    }

    // Connected (unless told otherwise) to a unit at `version`: directly, or by a dial on the
    // modem line; its log cleared.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void start(const QString& version = QStringLiteral("14"), bool connect = true) {
        stop();
        folder = std::make_unique<ProgramFolder>();
        folder->addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
        if (modemLine) {
            folder->setInfo(QStringLiteral("1"), 4, 41, 0);  // connection type: modem
            folder->setInfo(QStringLiteral("1"), 5, 41, 0);  // dial tone detection
        }
        if (beforeLoad) beforeLoad(*folder);
        ASSERT_NO_FATAL_FAILURE(startProgram());
        // Between the programs of restartProgram the unit reads 0, where the next clock starts.
        const auto now = [this] { return program ? program->clock.msecs() : 0; };
        if (modemLine) {
            auto m = std::make_unique<unitsim::ModemUnit>(now);
            modem = m.get();
            unit = std::move(m);
        } else {
            unit = makeUnit ? makeUnit(now) : std::make_unique<unitsim::R48Unit>(now);
        }
        QString error;
        ASSERT_TRUE(unit->open(&error)) << error.toStdString();
        ASSERT_TRUE(unit->linkAs(folder->path(), 1, &error)) << error.toStdString();
        unit->version = version;
        if (demoPlant) demo = std::make_unique<unitsim::DemoPlant>(*unit, program->clock.now());
        splitReplies(*unit);
        ASSERT_NO_FATAL_FAILURE(attachUnit(connect));
        unit->clearLog();
    }

    // The program ended the way the operator ends it (File > Exit) and started again on the
    // same folder, the unit left as it was; connected again unless told otherwise.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void restartProgram(bool connect = true) {
        frame->mnuexit->trigger();
        ASSERT_TRUE(program->ui.ended());
        ASSERT_TRUE(program->forms->loaded().empty());
        ASSERT_NO_FATAL_FAILURE(startAgain(connect));
    }
    // A new program on the same folder and unit after the last one ended, or was cut off in the
    // middle of its work (the machine switched off): the unit left as it was.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void startAgain(bool connect = true) {
        // The unit's pending replies ran on the old program's clock: they go with it, and nothing
        // the unit sends later waits behind them.
        scheduled.reset();
        if (unit) unit->dropPending();
        detachLine();
        program.reset();
        sel = nullptr;
        frame = nullptr;
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(attachUnit(connect));
    }

    // A program on the folder, its selection window and frame loaded.
    void startProgram() {
        program = std::make_unique<Program>(folder->path());
        program->forms->Load<frmSplash>();
        sel = program->forms->find<ccForm1>();
        frame = program->forms->find<MDIForm1>();
        ASSERT_TRUE(sel && frame);
    }

    // The unit's replies timed on the program's clock; the program connected to it unless told
    // otherwise.
    void attachUnit(bool connect) {
        scheduled = std::make_unique<QObject>();
        // The line's counts start with this program's port; the unit's own run on.
        attachLine(*program, *unit, scheduled.get());
        countHolds();
        auto scheduler = [this](qint64 delay, std::function<void()> fn) {
            // Owned here: a reply still pending when the test ends is freed with the fixture.
            auto* t = new platform::Timer(program->clock, scheduled.get(), int(std::max<qint64>(delay, 1)), false);
            t->onTimer = [this, t, fn] {
                t->setEnabled(false);
                ++lineEvents;
                fn();
                t->deleteLater();
            };
            t->setEnabled(true);
        };
        QObject::connect(unit.get(), &unitsim::SimUnit::frameReceived, scheduled.get(), [this](const unitsim::Frame& f) { judge(f); });
        if (modem) {
            modem->setClock(scheduler);
            // The clock stands still in a blocking pause (the hang-up's guard time): the modem
            // reads what was written before it, now.
            program->clock.sleepHook = [this](int) { lookAtLine(); };
        } else {
            unit->setScheduler(scheduler);
        }
        if (connect) {
            if (modem) {
                testing_support::click(sel->dial_num);
                ASSERT_TRUE(runUntil([&] { return dialled(); }, modem->answerAfterMs + 5000));
            } else {
                testing_support::click(sel->Command3);
                ASSERT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
            }
        }
    }

    // A window's database fails as its own code reports it: the selection window's timer then
    // closes every function window. False when the timer never ran.
    bool databaseFails() {
        selection::databaseFailed(*program->forms);
        return runUntil([&] { return sel && !sel->dbase_error->Enabled(); }, 2000);
    }
    // The dialled unit has answered the identity request.
    bool dialled() const { return sel && sel->Text3[4]->text() == QLatin1String("ID No. 1"); }
    // The line judged on the unit's side: each request the unit read, with the long work that
    // held the line then. Once the unit has read the work's own first request, any other request
    // it reads before the work lets go crossed the work and fails the test by itself (one written
    // just before the work began may still be read after its hold began, never after its own
    // first request). The line's own end (the disconnect, the modem's commands) is no request.
    enum class HeldBy { None, Other, Transfer, DataLog, PowerLog, Alarms };
    struct Heard {
        unitsim::Frame frame;
        HeldBy held = HeldBy::None;  // the work holding the line as the unit read it
        bool crossed = false;
    };
    std::vector<Heard> heard;
    bool judgeLine = true;  // a test that makes requests cross on purpose turns it off
    static HeldBy workOf(const QObject* w) {
        if (w->inherits("channels")) return HeldBy::Transfer;
        if (w->inherits("frmhistory")) return HeldBy::DataLog;
        if (w->inherits("frmpower")) return HeldBy::PowerLog;
        if (w->inherits("frmalarm")) return HeldBy::Alarms;
        return HeldBy::Other;
    }
    HeldBy holdingWork() const {
        if (!program || !program->forms->frameHeld()) return HeldBy::None;
        for (const Form* w : program->forms->loaded())
            if (program->forms->holdsFrame(w)) return workOf(w);
        return HeldBy::Other;
    }
    // A request that starts the work, and one that goes on with a log's upload (the next record,
    // the abandon of a failed one). A transfer asks for each channel on its own.
    static bool starts(HeldBy work, const unitsim::Frame& f) {
        switch (work) {
        case HeldBy::Transfer:
            return (f.preamble == 61 && f.eot && (f.body.startsWith('a') || f.body == "c" || f.body.startsWith('d'))) ||
                   (f.preamble == 0 && !f.eot && f.body == "e");
        case HeldBy::DataLog: return f.preamble == 0 && !f.eot && (f.body == "S" || f.body == "U");
        case HeldBy::PowerLog: return f.preamble == 0 && !f.eot && (f.body == "s" || f.body == "u");
        case HeldBy::Alarms: return f.preamble == 85 && f.eot && (f.body == "D" || f.body == "b");
        default: return false;
        }
    }
    static bool goesOn(HeldBy work, const unitsim::Frame& f) {
        if (work == HeldBy::Transfer) return starts(work, f);
        if (work == HeldBy::None || work == HeldBy::Other) return false;
        return (f.preamble == 0 && f.eot && f.body.isEmpty()) || (f.preamble == 0 && !f.eot && f.body == "V");
    }
    static bool endsTheLine(const unitsim::Frame& f) {
        return (f.preamble == 34 && f.body == "ATH") ||
               (f.preamble == 0 && (f.body.startsWith("AT") || f.body.startsWith("+++")));
    }
    void judge(const unitsim::Frame& f) {
        Heard h{f, holdingWork(), false};
        if (h.held == HeldBy::None) {
            workHeardIn_ = 0;
        } else if (workHeardIn_ != holds_) {
            if (starts(h.held, f)) workHeardIn_ = holds_;
        } else if (!goesOn(h.held, f) && !endsTheLine(f)) {
            // A log's upload asks once and then only steps on: a second request to start crossed it.
            h.crossed = true;
            if (judgeLine)
                ADD_FAILURE() << "the unit read " << f.preamble << " \"" << unitsim::printable(f.body).toStdString()
                              << "\"" << (f.eot ? " (EOT)" : "") << " while long work held the line";
        }
        heard.push_back(h);
    }
    // Counts the frame's holds: the work begun after a release is new work.
    void countHolds() {
        auto shown = program->forms->frameHeldChanged;
        program->forms->frameHeldChanged = [this, shown](bool held) {
            if (held) ++holds_;
            if (shown) shown(held);
        };
        ++holds_;
    }
    quint64 holds_ = 1, workHeardIn_ = 0;
    // A reply is awaited, as the line tells anyone: an exchange holds the line (its reply or its
    // late window to come), or a reply read by its layout is coming.
    bool lineAwaitsReply() const {
        const UnitLine& line = UnitLine::of(*program->forms);
        return line.exchangeHolds() || line.replyComing();
    }
    // Long work pressed waits for the line: its window greyed with the busy cursor.
    static bool workWaitsIn(const Form* w) { return w && !w->formEnabled() && w->cursor().shape() == Qt::BusyCursor; }
    // Real I/O until the reply is taken, virtual time standing still.
    bool settle() {
        return pumpUntil([&] { return LineProbe(*program->forms).unreadChars() == 0 && !portBytes(); }, 3000);
    }
    // The unit sends what `send` makes it send (a reply it held back, a notice, a text of the
    // test's), and the program takes it in: real I/O, virtual time standing still, until the
    // program's port has handed over every byte of it. For a unit that sends nothing else.
    bool unitSends(const std::function<void()>& send) {
        const qint64 from = unit->bytesQueuedEnd(), read = programRead_;
        send();
        const qint64 sent = unit->bytesQueuedEnd() - from;
        return pumpUntil([&] { return !unit->inFlight() && programRead_ - read >= sent; });
    }
    bool unitSends(const QByteArray& text) {
        return unitSends([&] { unit->send(text); });
    }
    // The unit's alarm log holds `n` alarms of rooms 200 on, a minute apart, each record answered
    // after 10 ms.
    void logRoomAlarms(int n) {
        for (int i = 0; i < n; ++i) {
            unitsim::AlarmEntry e;
            e.channel = 200 + i;
            e.description = "Room" + QByteArray::number(200 + i);
            e.value = 250;
            e.minute = i;
            unit->alarmLog.records.push_back(e);
        }
        unit->alarmLog.delayMs = 10;
    }
    // Connect pressed on the direct line, the unit leaving that first connect request
    // unanswered: the selection window asks again every 3 s until the unit answers, beside any
    // window opened meanwhile (the one window left that asks the unit beside a log window).
    static constexpr qint64 kConnectRetryMs = 3000;
    qint64 connectPressedAt = -1;
    void connectLate() {
        unit->ignoreFirst = unit->requestsSeen() + 1;
        testing_support::click(sel->Command3);
        connectPressedAt = program->clock.msecs();
    }
    // Virtual time runs on until the selection window's connect request falls due again in
    // `leadMs`. False when that was already past.
    bool untilConnectRetryIn(qint64 leadMs) {
        const qint64 at = connectPressedAt + kConnectRetryMs - leadMs;
        if (connectPressedAt < 0 || program->clock.msecs() > at) return false;
        run(at - program->clock.msecs(), 50);
        return program->clock.msecs() == at;
    }
    bool connectedToUnit() const { return sel && sel->Label1[2]->text() == QLatin1String("Connected To"); }

    // A setpoints cell of row `row` (0-based: channel - 1) in unit 1's database.
    void setpoint(int row, int column, const QVariant& v) { folder->setSetpoint(QStringLiteral("1"), row, column, v); }

    // Runs after the folder is made and before the program starts (registry, databases).
    std::function<void(ProgramFolder&)> beforeLoad;
    // Makes the unit on the direct line (a unit of the test's own, derived from R48Unit).
    std::function<std::unique_ptr<unitsim::R48Unit>(std::function<qint64()> now)> makeUnit;

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Program> program;
    std::unique_ptr<QObject> scheduled;  // the simulated unit's pending replies
    std::unique_ptr<unitsim::R48Unit> unit;
    unitsim::ModemUnit* modem = nullptr;  // the unit, on the modem line
    bool modemLine = false;               // set before start()
    bool demoPlant = false;               // set before start()
    std::unique_ptr<unitsim::DemoPlant> demo;
    ccForm1* sel = nullptr;
    MDIForm1* frame = nullptr;
};

}  // namespace testing_support
