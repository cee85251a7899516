// Long work and the frame around it: while an upload or a transfer runs, no toolbar button,
// View or Close item, close box or Exit closes its window; the controls come back as they were
// when it ends, and what it stored is whole. Unit events under long work, and the timers of a
// window that is gone. Beside the work another window asks the unit on its own (judged on the
// unit's side: none of its requests may reach the unit while the work holds the line).
#include "channels/display/channels.h"
#include "common/FrameHold.h"
#include "frontpanel/frmfront.h"
#include "link/UnitLine.h"
#include "link/upload.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "mainwindow/frmsmarthlp.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using platform::Database;
using testing_support::LinkedUnit;
using testing_support::pumpUntil;
using namespace testing_support::unitchannels;

namespace {

enum class Work { DataLog, PowerLog, Alarms, UploadAll, DownloadAll };

struct WorkCase {
    const char* name;
    Work work;
};
void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

// Every frame control that would close or replace a function window.
QList<QAction*> closingControls(const MDIForm1& f) {
    QList<QAction*> out;
    for (QAction* a : f.Toolbar1->actions())
        if (!a->isSeparator()) out << a;
    out << f.view->actions() << f.close->actions() << f.mnuexit;
    return out;
}

std::vector<bool> enabledStates(const QList<QAction*>& actions) {
    std::vector<bool> out;
    for (QAction* a : actions) out.push_back(a->isEnabled());
    return out;
}

class LongWork : public LinkedUnit {
protected:
    Work work = Work::DataLog;
    QPointer<Form> w;
    int oldRows = 0;

    QString unitFile() const { return folder->file(QStringLiteral("t-1.mdb")); }
    QString logTable() const { return work == Work::PowerLog ? QStringLiteral("Power") : QStringLiteral("History"); }
    QList<QVariantList> rows(const QString& table) const {
        auto db = Database::Open(unitFile());
        return db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }

    bool transfer() const { return work == Work::UploadAll || work == Work::DownloadAll; }
    UnitLine& line() { return UnitLine::of(*program->forms); }
    bool lineAtRest() { return !lineAwaitsReply() && !unit->inFlight(); }

    // The unit's records and the window, opened from its View item, with a window beside it that
    // asks the unit on its own while the work runs. Beside the channel window the plant pressure
    // table stays open, polling every second. A log window closes every other window: on the
    // direct line the selection window asks, the unit having left its connect request unanswered.
    void open(Work wk) {
        work = wk;
        beforeLoad = [](testing_support::ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
        late = connectsLate && !transfer() && !modemLine;
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), !late));
        if (late) connectLate();
        if (transfer()) {
            ASSERT_NO_FATAL_FAILURE(pollThePlant());
        }
        switch (work) {
        case Work::DataLog:
        case Work::PowerLog: {
            auto db = Database::Open(unitFile());
            for (int i = 0; i < 3; ++i) {
                const QString date = QStringLiteral("01/01/2026 09:%1:00").arg(i, 2, 10, QLatin1Char('0'));
                if (work == Work::PowerLog)
                    db->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Period\", \"Watts\") VALUES(?, 900, 1)"), {date});
                else
                    db->exec(QStringLiteral("INSERT INTO History(\"Date\") VALUES(?)"), {date});
            }
            unitsim::LogReply& log = work == Work::DataLog ? unit->dataLog : unit->powerLog;
            for (int i = 0; i < 6; ++i) {
                unitsim::LogEntry e;
                e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
                e.values = {{1, "55"}};
                e.watts = QByteArray::number(100 + i);
                log.records.push_back(e);
            }
            log.delayMs = 10;
            oldRows = int(rows(logTable()).size());
            (work == Work::DataLog ? frame->mnuhistoryon : frame->mnupoweron)->trigger();
            w = work == Work::DataLog ? static_cast<Form*>(program->forms->find<frmhistory>())
                                      : static_cast<Form*>(program->forms->find<frmpower>());
            break;
        }
        case Work::Alarms:
            logRoomAlarms(6);
            frame->mnualarmon->trigger();
            w = program->forms->find<frmalarm>();
            break;
        case Work::UploadAll:
        case Work::DownloadAll:
            fillUnit(*unit, descriptorBounds(unitFile()));
            // Each reply waits for virtual time, as each log record does: the run moves on with
            // the clock, never faster than the steps that drive it.
            unit->transferDelayMs = 10;
            frame->mnuchannelson->trigger();
            w = program->forms->find<channels>();
            break;
        }
        ASSERT_TRUE(w);
        if (transfer()) {
            ASSERT_TRUE(program->forms->isLoaded(plant)) << "the plant table stays open beside the channel window";
        }
        program->ui.boxes.clear();
    }
    // The plant pressure table polls every second, its first poll answered.
    void pollThePlant() {
        frame->mnustatuspon->trigger();
        plant = program->forms->find<frmstatusp>();
        ASSERT_TRUE(plant);
        ASSERT_TRUE(runUntil([&] { return unit->plant.monitorPolls > 0 && lineAtRest(); }, 30000, 50));
        QLineEdit* seconds = plant->Text10[1];
        seconds->setFocus();
        seconds->selectAll();
        QTest::keyClicks(seconds, QStringLiteral("1"));
        QObject::connect(unit.get(), &unitsim::SimUnit::frameReceived, scheduled.get(), [this](const unitsim::Frame& f) {
            if (f.preamble == 0 && f.body == "T" && f.eot) lastPollAt = f.at;
        });
        const int polls = unit->plant.polls;
        QTest::mouseClick(plant->startstatus, Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return unit->plant.polls > polls && lineAtRest(); }, 30000, 10));
    }
    QPointer<frmstatusp> plant;
    qint64 lastPollAt = -1;  // when the unit read the plant table's last poll
    // A restart notice means nothing while the direct line is still connecting: a test of one
    // under a log's work connects first.
    bool connectsLate = true;
    bool late = false;
    // The window beside asks again once the work is over: it was there all through it.
    bool otherAsksAgain() {
        if (transfer()) {
            const int polls = unit->plant.polls;
            return runUntil([&] { return unit->plant.polls > polls; }, 5000, 50);
        }
        return !late || runUntil([&] { return connectedToUnit(); }, 2 * kConnectRetryMs, 50);
    }

    // The work pressed, on a line at rest, the other window's request due a moment after it.
    void begin() {
        if (transfer()) {
            // The period runs from the last poll: the press just before the next.
            bool aligned = false;
            for (int i = 0; i < 5 && !aligned; ++i) {
                ASSERT_TRUE(runUntil([&] { return lineAtRest(); }, 5000, 10));
                const qint64 last = lastPollAt;
                qint64 due = last + 1000;
                while (due - 10 < program->clock.msecs()) due += 1000;
                run(due - 10 - program->clock.msecs(), 10);
                aligned = lastPollAt == last && lineAtRest();
            }
            ASSERT_TRUE(aligned);
        } else if (late) {
            ASSERT_TRUE(untilConnectRetryIn(10)) << "the log window took too long to open";
        }
        press();
        // Pressed while a connect attempt awaits its answer, the work waits for that exchange.
        if (late) {
            ASSERT_TRUE(runUntil([&] { return running(); }, kConnectRetryMs, 10));
        }
    }
    void press() {
        switch (work) {
        case Work::DataLog:
        case Work::PowerLog: QTest::mouseClick(static_cast<LogWindow*>(w.data())->uploadnew, Qt::LeftButton); break;
        case Work::Alarms: QTest::mouseClick(static_cast<frmalarm*>(w.data())->uploadnew, Qt::LeftButton); break;
        case Work::UploadAll: static_cast<channels*>(w.data())->uploadall->click(); break;
        case Work::DownloadAll: static_cast<channels*>(w.data())->downloadall->click(); break;
        }
    }
    bool running() const {
        if (!w || !program->forms->isLoaded(w)) return false;
        switch (work) {
        case Work::DataLog:
        case Work::PowerLog: return static_cast<const LogWindow*>(w.data())->log_upload_running;
        case Work::Alarms: return static_cast<const frmalarm*>(w.data())->alarm_upload_running;
        default: return static_cast<const channels*>(w.data())->transfer_state != channels::Transfer::Idle;
        }
    }
    // Records (or channels) done so far.
    int progress() const {
        switch (work) {
        case Work::DataLog:
        case Work::PowerLog: return w ? static_cast<const LogWindow*>(w.data())->records_done : 0;
        case Work::Alarms: return unit->alarmLog.nextRecords;
        case Work::UploadAll:
        case Work::DownloadAll: {
            int n = 0;
            for (const auto& f : unit->frames()) n += f.preamble == 61;
            return n;
        }
        }
        return 0;
    }
    // Virtual time moves on in steps of 10 ms (about one reply each), the line let come to rest
    // after each, until `until` holds or the work ends. Every reply waits for virtual time, so
    // how far the work has got after a step does not depend on how fast the machine is.
    void runWhile(const std::function<bool()>& until, int steps = 4000, int stepMs = 10) {
        for (int i = 0; i < steps && running() && !until(); ++i) {
            run(stepMs, stepMs);
            rest();
        }
    }
    // The work runs to its end, in longer steps.
    void runToEnd() { runWhile([] { return false; }, 1000, 100); }
    void checkWhole() {
        switch (work) {
        case Work::DataLog:
        case Work::PowerLog: {
            const auto stored = rows(logTable());
            EXPECT_EQ(int(stored.size()), oldRows + 6);
            break;
        }
        case Work::Alarms: {
            QStringList channels;
            for (const QVariantList& r : rows(QStringLiteral("Alarm Log"))) channels << r.value(1).toString();
            QStringList expected;
            for (int i = 0; i < 6; ++i) expected << QStringLiteral("Ch %1").arg(200 + i);
            EXPECT_EQ(channels.mid(0, 6), expected);
            break;
        }
        case Work::UploadAll:
        case Work::DownloadAll: {
            const auto stored = rows(QStringLiteral("setpoints"));
            ASSERT_GE(stored.size(), kChannels);
            int differing = 0;
            for (int i = 0; i < kChannels; ++i) differing += !differences(stored[i], *unit, i, 14).isEmpty();
            EXPECT_EQ(differing, 0) << differences(stored[0], *unit, 0, 14).join("\n").toStdString();
            break;
        }
        }
    }
};

class FrameDuringLongWork : public ::testing::TestWithParam<WorkCase>, protected LongWork {};

// Mid-run every toolbar button, View and Close item and Exit is disabled and does nothing
// when triggered, the window's close box and the frame's are refused; the work completes with
// its data whole and every control comes back as it was.
TEST_P(FrameDuringLongWork, NothingClosesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(open(GetParam().work));
    const QList<QAction*> controls = closingControls(*frame);
    const std::vector<bool> before = enabledStates(controls);
    begin();
    ASSERT_TRUE(running());
    runWhile([&] { return progress() >= 3; });
    ASSERT_TRUE(running()) << "the work ended before the frame was tried";
    for (QAction* a : controls) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString() << " " << a->text().toStdString();
        a->trigger();
        if (QWidget* button = frame->Toolbar1->widgetForAction(a)) QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(w && program->forms->isLoaded(w)) << "closed by " << a->objectName().toStdString();
    }
    ASSERT_TRUE(w->subWindow());
    w->subWindow()->close();
    ASSERT_TRUE(w && program->forms->isLoaded(w)) << "closed by its close box";
    static_cast<QWidget*>(frame)->close();
    ASSERT_TRUE(program->forms->find<MDIForm1>()) << "the frame closed";
    EXPECT_FALSE(program->ui.ended());
    EXPECT_TRUE(running());
    runToEnd();
    ASSERT_FALSE(running());
    ASSERT_TRUE(w && program->forms->isLoaded(w));
    EXPECT_TRUE(program->ui.titles().isEmpty()) << program->ui.titles().join(", ").toStdString();
    checkWhole();
    EXPECT_EQ(enabledStates(controls), before);
    EXPECT_FALSE(program->forms->frameHeld());
    EXPECT_TRUE(otherAsksAgain());
}

INSTANTIATE_TEST_SUITE_P(Work, FrameDuringLongWork,
                         ::testing::Values(WorkCase{"data_log", Work::DataLog}, WorkCase{"power_log", Work::PowerLog},
                                           WorkCase{"alarms", Work::Alarms}, WorkCase{"upload_all", Work::UploadAll},
                                           WorkCase{"download_all", Work::DownloadAll}),
                         [](const auto& i) { return std::string(i.param.name); });

// A restart notice from the unit during a transfer of all channels, with time going on under
// its box: one box, every transfer timer stopped before it shows, nothing asked again.
class RestartDuringTransfer : public ::testing::TestWithParam<WorkCase>, protected LongWork {
protected:
    // The unit falls silent, then restarts: the notice comes alone on the line. Back once a box
    // shows.
    void restartAlone() {
        unit->silentTransfers = unit->transferRequests() + 1000;
        const int asked = unit->transferRequests();
        runWhile([&] { return unit->transferRequests() > asked; });
        rest();
        unit->restartNotice();
        pumpUntil([&] { return !program->ui.boxes.empty(); }, 3000);
    }
};

TEST_P(RestartDuringTransfer, OneBoxAndEveryTimerStopped) {
    ASSERT_NO_FATAL_FAILURE(open(GetParam().work));
    auto* c = static_cast<channels*>(w.data());
    const QList<QAction*> controls = closingControls(*frame);
    const std::vector<bool> before = enabledStates(controls);
    begin();
    runWhile([&] { return progress() >= 5; });
    ASSERT_TRUE(running());
    bool timersUnderBox = true;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("No Response")) return;
        if (w) timersUnderBox = !c->Timer5->Enabled() && !c->Timer6->Enabled();
        run(12000, 100);
    };
    restartAlone();
    program->ui.whileOpen = nullptr;
    run(12000, 100);
    EXPECT_EQ(program->ui.titles(), QStringList{QStringLiteral("No Response")});
    EXPECT_TRUE(timersUnderBox);
    ASSERT_TRUE(w);
    EXPECT_FALSE(c->Timer5->Enabled() || c->Timer6->Enabled());
    EXPECT_FALSE(running());
    EXPECT_FALSE(program->forms->frameHeld());
    EXPECT_EQ(enabledStates(controls), before);
}

// On the modem line the restart hangs up: the work has ended before the hang-up's first word.
TEST_P(RestartDuringTransfer, OnTheModemLineTheWorkEndsBeforeTheHangUp) {
    modemLine = true;
    ASSERT_NO_FATAL_FAILURE(open(GetParam().work));
    begin();
    runWhile([&] { return progress() >= 3; });
    ASSERT_TRUE(running());
    std::vector<bool> heldAtPauses;
    const auto look = program->clock.sleepHook;
    program->clock.sleepHook = [&](int ms) {
        heldAtPauses.push_back(program->forms->frameHeld());
        if (look) look(ms);
    };
    restartAlone();
    program->clock.sleepHook = look;
    EXPECT_EQ(program->ui.titles(), QStringList{QStringLiteral("No Response")});
    ASSERT_FALSE(heldAtPauses.empty());  // "+++" and "ATH0" went out with their pauses
    EXPECT_EQ(std::count(heldAtPauses.begin(), heldAtPauses.end(), true), 0);
    EXPECT_FALSE(running());
}

INSTANTIATE_TEST_SUITE_P(Transfers, RestartDuringTransfer,
                         ::testing::Values(WorkCase{"upload_all", Work::UploadAll},
                                           WorkCase{"download_all", Work::DownloadAll}),
                         [](const auto& i) { return std::string(i.param.name); });

// The far end drops the call during long work, with time going on under its box: the work ends
// before the one "Busy" box, nothing of it reports on top, and the frame comes back as it was.
class CallDropsDuringLongWork : public ::testing::TestWithParam<WorkCase>, protected LongWork {};

TEST_P(CallDropsDuringLongWork, OneBoxAndTheWorkEnded) {
    modemLine = true;
    ASSERT_NO_FATAL_FAILURE(open(GetParam().work));
    const QList<QAction*> controls = closingControls(*frame);
    const std::vector<bool> before = enabledStates(controls);
    begin();
    runWhile([&] { return progress() >= 2; });
    ASSERT_TRUE(running());
    bool endedUnderBox = true;
    QObject whys;
    std::vector<LineGone> gone;
    QObject::connect(&UnitLine::of(*program->forms), &UnitLine::lineGone, &whys, [&](LineGone why) { gone.push_back(why); });
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("Busy")) return;
        endedUnderBox = !running();
        run(12000, 100);
    };
    modem->carrierLost();
    runUntil([&] { return !program->ui.boxes.empty(); }, 5000, 10);
    program->ui.whileOpen = nullptr;
    run(12000, 100);
    EXPECT_EQ(program->ui.titles(), QStringList{QStringLiteral("Busy")});
    EXPECT_TRUE(endedUnderBox);
    ASSERT_FALSE(gone.empty());
    EXPECT_EQ(gone.front(), LineGone::CallDropped);
    EXPECT_FALSE(running());
    EXPECT_FALSE(program->forms->frameHeld());
    EXPECT_EQ(enabledStates(controls), before);
}

INSTANTIATE_TEST_SUITE_P(Work, CallDropsDuringLongWork,
                         ::testing::Values(WorkCase{"data_log", Work::DataLog}, WorkCase{"power_log", Work::PowerLog},
                                           WorkCase{"alarms", Work::Alarms}, WorkCase{"upload_all", Work::UploadAll},
                                           WorkCase{"download_all", Work::DownloadAll}),
                         [](const auto& i) { return std::string(i.param.name); });

// A window's timer armed again after the window was unloaded (code going on after a box) does
// nothing: the window is gone for every timer, even before the widget is freed.
TEST(UnloadedWindow, ItsTimerNeverFires) {
    testing_support::ProgramFolder folder;
    folder.addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
    testing_support::Program program(folder.path());
    frmsmarthlp& help = program.forms->Load<frmsmarthlp>();
    QPointer<platform::Timer> timer = help.Timer1;
    int fired = 0;
    timer->onTimer = [&] { ++fired; };
    bool underBox = false;
    program.ui.whileOpen = [&](const platform::RecordingUi::Box&) {
        program.forms->Unload(&help);
        ASSERT_TRUE(timer);  // freed only after the box
        timer->setInterval(100);
        timer->setEnabled(true);
        program.clock.advance(1000);
        underBox = true;
    };
    program.ui.MsgBox(QStringLiteral("Box"), QStringLiteral("Open"));
    EXPECT_TRUE(underBox);
    EXPECT_EQ(fired, 0);
}

// The verification's boxes leave the frame's controls reachable: none acts until it has ended.
TEST(VerificationHold, TheFrameWaitsForTheWalk) {
    LinkedUnit u;
    ASSERT_NO_FATAL_FAILURE(u.start(QStringLiteral("14"), false));
    testing_support::setCell(u.folder->file(QStringLiteral("t-1.mdb")), "setpoints", 3, 14, 9999);
    const QList<QAction*> controls = closingControls(*u.frame);
    const std::vector<bool> before = enabledStates(controls);
    int boxes = 0, live = 0;
    u.program->ui.whileOpen = [&](const platform::RecordingUi::Box&) {
        ++boxes;
        for (QAction* a : controls) live += a->isEnabled();
    };
    QTest::mouseClick(u.sel->verify, Qt::LeftButton);
    EXPECT_GE(boxes, 1);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(enabledStates(controls), before);
}

// One hold of the frame ends with its release, its scope or its window, whichever is first; a
// hold kept past the window set reaches back to nothing.
TEST(FrameHoldEnds, WithItsReleaseItsScopeOrItsWindow) {
    const QObject outsider;  // not a window: no unload ends its hold
    auto late = std::make_unique<FrameHold>();
    {
        LinkedUnit u;
        ASSERT_NO_FATAL_FAILURE(u.start(QStringLiteral("14"), false));
        Forms& forms = *u.program->forms;
        const QList<QAction*> controls = closingControls(*u.frame);
        const std::vector<bool> before = enabledStates(controls);
        const auto anyLive = [&] {
            return std::any_of(controls.begin(), controls.end(), [](QAction* a) { return a->isEnabled(); });
        };
        frmalarm& alarms = forms.Load<frmalarm>();
        FrameHold kept(forms, &alarms);
        {
            const FrameHold scoped(forms, u.sel);
            kept.release();
            EXPECT_TRUE(forms.frameHeld());
            EXPECT_FALSE(anyLive());
        }
        EXPECT_FALSE(forms.frameHeld());
        EXPECT_EQ(enabledStates(controls), before);
        kept.take(forms, &alarms);
        kept.take(forms, &alarms);
        EXPECT_TRUE(forms.holdsFrame(&alarms));
        forms.Unload(&alarms);
        EXPECT_FALSE(kept.held());
        EXPECT_FALSE(forms.frameHeld());
        EXPECT_EQ(enabledStates(controls), before);
        late->take(forms, &outsider);
    }
    EXPECT_FALSE(late->held());
    late.reset();
}

// A new-alarm notice sent by the unit alone on the line mid-run: the run completes with its data
// whole and no box, then the notice is acted on once (the alarm log asks for its new alarms).
class NoticeDuringLongWork : public ::testing::TestWithParam<WorkCase>, protected LongWork {};

TEST_P(NoticeDuringLongWork, HeldUntilTheRunEndsThenActedOnOnce) {
    ASSERT_NO_FATAL_FAILURE(open(GetParam().work));
    const int alarmRequests = unit->alarmLog.requests;
    begin();
    runWhile([&] { return progress() >= 3; });
    ASSERT_TRUE(running()) << program->ui.titles().join(", ").toStdString();
    // Alone on the line: the unit pauses before a record (a notice that shares a read with a
    // record is the reader's matter) and answers once the notice has been taken.
    const bool log = work == Work::DataLog || work == Work::PowerLog;
    unitsim::LogReply& unitLog = work == Work::PowerLog ? unit->powerLog : unit->dataLog;
    const bool transfer = work == Work::UploadAll || work == Work::DownloadAll;
    if (log) {
        const int done = progress();
        unitLog.silentAfter = done + 2;
        runWhile([&] { return progress() >= done + 2; });
    }
    if (work == Work::Alarms) {
        const int done = unit->alarmLog.nextRecords;
        unit->alarmLog.silentAfter = done + 2;
        runWhile([&] { return unit->alarmLog.nextRecords >= done + 2; });
        run(50, 10);
    }
    if (transfer) {
        // The next request goes unanswered; the transfer's own re-request brings the unit back.
        const int asked = unit->transferRequests();
        unit->silentTransfers = asked + 1;
        runWhile([&] { return unit->transferRequests() > asked; });
    }
    pumpUntil([&] { return !unit->inFlight(); }, 2000);
    settle();
    ASSERT_TRUE(running());
    unit->newAlarmNotice();
    rest();  // the notice taken in (under the awaited record of an alarm upload)
    if (log) unitLog.answerLate(*unit);
    if (work == Work::Alarms) unit->alarmLog.answerLate(*unit);
    if (transfer) unit->silentTransfers = 0;
    EXPECT_TRUE(w && program->forms->isLoaded(w)) << "the notice closed the window mid-run";
    EXPECT_TRUE(LineProbe(*program->forms).noticeHeld() || GetParam().work == Work::Alarms);
    runToEnd();
    EXPECT_FALSE(running());
    const QStringList boxesOfTheRun = program->ui.titles();
    checkWhole();
    // The notice, acted on as the run ended, may already have found no new alarms.
    EXPECT_TRUE(boxesOfTheRun.isEmpty() || boxesOfTheRun == QStringList{"No Alarms Logged"})
        << boxesOfTheRun.join(", ").toStdString();
    // Then the notice, once.
    for (int i = 0; i < 100 && unit->alarmLog.requests == alarmRequests; ++i) run(20, 20);
    run(2000, 20);
    EXPECT_TRUE(frame->alarm_open);
    EXPECT_EQ(unit->alarmLog.requests, alarmRequests + (GetParam().work == Work::Alarms ? 2 : 1));
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
}

INSTANTIATE_TEST_SUITE_P(Work, NoticeDuringLongWork,
                         ::testing::Values(WorkCase{"data_log", Work::DataLog}, WorkCase{"power_log", Work::PowerLog},
                                           WorkCase{"alarms", Work::Alarms}, WorkCase{"upload_all", Work::UploadAll},
                                           WorkCase{"download_all", Work::DownloadAll}),
                         [](const auto& i) { return std::string(i.param.name); });

// A new-alarm notice the unit writes in the same write as a log record, however the line cuts
// them: the record is stored, the notice held to the end of the upload and acted on once.
class NoticeSharingARecordsWrite : public ::testing::TestWithParam<WorkCase>, protected LongWork {};

TEST_P(NoticeSharingARecordsWrite, IsHeldThenActedOnOnce) {
    ASSERT_NO_FATAL_FAILURE(open(GetParam().work));
    const int alarmRequests = unit->alarmLog.requests;
    unitsim::LogReply& unitLog = work == Work::PowerLog ? unit->powerLog : unit->dataLog;
    begin();
    runWhile([&] { return progress() >= 3; });
    ASSERT_TRUE(running());
    unitLog.trailer = "alm-new";
    runWhile([&] { return unitLog.trailer.isEmpty() && LineProbe(*program->forms).noticeHeld(); });
    EXPECT_TRUE(LineProbe(*program->forms).noticeHeld()) << "the notice was lost";
    EXPECT_TRUE(w && program->forms->isLoaded(w));
    runToEnd();
    EXPECT_FALSE(running());
    checkWhole();
    for (int i = 0; i < 100 && unit->alarmLog.requests == alarmRequests; ++i) run(20, 20);
    run(2000, 20);
    EXPECT_TRUE(frame->alarm_open);
    EXPECT_EQ(unit->alarmLog.requests, alarmRequests + 1);
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
}

INSTANTIATE_TEST_SUITE_P(Work, NoticeSharingARecordsWrite,
                         ::testing::Values(WorkCase{"data_log", Work::DataLog}, WorkCase{"power_log", Work::PowerLog}),
                         [](const auto& i) { return std::string(i.param.name); });

// The unit restarts ("AT&FE0") or says it is not set up for a computer ("nocomp") mid-upload,
// alone on the line: the line is dropped, the upload ends with it (its own box only, no
// watchdog's after it) and gives the frame back, each record stored is there once.
struct EventCase {
    const char* name;
    Work work;
    const char* event;
    const char* box;  // the event's own box
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
class EventDuringUpload : public ::testing::TestWithParam<EventCase>, protected LongWork {};

TEST_P(EventDuringUpload, TheUploadEndsAndNothingIsStoredTwice) {
    const EventCase& c = GetParam();
    connectsLate = QByteArray(c.event) != "AT&FE0";
    ASSERT_NO_FATAL_FAILURE(open(c.work));
    const QList<QAction*> controls = closingControls(*frame);
    const std::vector<bool> before = enabledStates(controls);
    begin();
    runWhile([&] { return progress() >= 2; });
    ASSERT_TRUE(running());
    const bool log = work == Work::DataLog || work == Work::PowerLog;
    const int done = log ? progress() : unit->alarmLog.nextRecords;
    if (log)
        (work == Work::PowerLog ? unit->powerLog : unit->dataLog).silentAfter = done + 2;
    else
        unit->alarmLog.silentAfter = done + 2;
    runWhile([&] { return (log ? progress() : unit->alarmLog.nextRecords) >= done + 2; });
    pumpUntil([&] { return !unit->inFlight(); }, 2000);
    settle();
    ASSERT_TRUE(running());
    unit->send(c.event);
    // Under an awaited alarm record the notice is read once the line has been quiet a while.
    for (int i = 0; i < 40 && program->ui.boxes.empty(); ++i) run(100, 20);
    runToEnd();
    run(12000, 100);
    EXPECT_FALSE(running());
    EXPECT_EQ(program->ui.titles(), QStringList{QString::fromLatin1(c.box)});
    EXPECT_FALSE(program->forms->frameHeld());
    EXPECT_EQ(enabledStates(controls), before);
    // Each stored record once.
    if (log) {
        QStringList dates;
        for (const QVariantList& r : rows(logTable()))
            if (!r.value(0).toString().isEmpty()) dates << r.value(0).toString();
        EXPECT_EQ(dates.removeDuplicates(), 0);
    } else {
        QStringList channels;
        for (const QVariantList& r : rows(QStringLiteral("Alarm Log")))
            if (!r.value(1).toString().isEmpty()) channels << r.value(1).toString();
        EXPECT_EQ(channels.removeDuplicates(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, EventDuringUpload,
    ::testing::Values(EventCase{"data_log_restart", Work::DataLog, "AT&FE0", "No Response"},
                      EventCase{"power_log_restart", Work::PowerLog, "AT&FE0", "No Response"},
                      EventCase{"alarms_restart", Work::Alarms, "AT&FE0", "No Response"},
                      EventCase{"data_log_nocomp", Work::DataLog, "nocomp", "Frostrel Invaild"},
                      EventCase{"power_log_nocomp", Work::PowerLog, "nocomp", "Frostrel Invaild"},
                      EventCase{"alarms_nocomp", Work::Alarms, "nocomp", "Frostrel Invaild"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// A unit event while a box of long work is open: the box that ends a cut upload or a failed
// transfer, and the confirmation before an upload of the whole log. The event has its own box and
// nothing else follows; the work is over and the frame given back, already under the event's box
// (the line's end, its hang-up included, finds it free).
enum class Event { Restart, NoComputer, CallDropped };
enum class WorkBox { Confirm, Cut, Invalid };
struct BoxCase {
    const char* name;
    Work work;
    WorkBox box;
    Event event;
    const char* workBox;
    const char* eventBox;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
class EventUnderABoxOfWork : public ::testing::TestWithParam<BoxCase>, protected LongWork {};

TEST_P(EventUnderABoxOfWork, TheEventsOwnBoxOnlyTheWorkOverTheFrameBack) {
    const BoxCase& c = GetParam();
    modemLine = c.event == Event::CallDropped;
    connectsLate = c.event != Event::Restart;
    ASSERT_NO_FATAL_FAILURE(open(c.work));
    // Each transfer reply waits for virtual time: the run is still going when the unit falls silent.
    unit->transferDelayMs = 10;
    const QList<QAction*> controls = closingControls(*frame);
    const std::vector<bool> before = enabledStates(controls);
    bool fired = false;
    std::optional<bool> heldUnderEventBox;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title == QLatin1String(c.eventBox)) heldUnderEventBox = program->forms->frameHeld();
        if (fired || b.title != QLatin1String(c.workBox)) return;
        fired = true;
        switch (c.event) {
        case Event::Restart: unit->send("AT&FE0"); break;
        case Event::NoComputer: unit->send("nocomp"); break;
        case Event::CallDropped: modem->carrierLost(); break;
        }
        run(12000, 100);
    };
    if (c.box == WorkBox::Confirm) {
        program->ui.answers = {platform::Answer::OK};
        QTest::mouseClick(work == Work::Alarms ? static_cast<frmalarm*>(w.data())->upload
                                               : static_cast<LogWindow*>(w.data())->upload,
                          Qt::LeftButton);
    } else {
        if (c.box == WorkBox::Invalid) unit->corruptions.push_back({2, 13, "  9999"});
        begin();
        runWhile([&] { return progress() >= 2 || fired; });
        switch (work) {
        case Work::DataLog: unit->dataLog.silentAfter = progress() + 1; break;
        case Work::PowerLog: unit->powerLog.silentAfter = progress() + 1; break;
        case Work::Alarms: unit->alarmLog.silentAfter = progress() + 1; break;
        case Work::DownloadAll: unit->silentTransfers = unit->transferRequests() + 1000; break;
        case Work::UploadAll: break;
        }
        runWhile([&] { return fired; });
    }
    run(12000, 100);
    program->ui.whileOpen = nullptr;
    EXPECT_TRUE(fired) << program->ui.titles().join(", ").toStdString();
    EXPECT_EQ(program->ui.titles(), (QStringList{QString::fromLatin1(c.workBox), QString::fromLatin1(c.eventBox)}));
    EXPECT_EQ(heldUnderEventBox, std::optional<bool>(false));
    EXPECT_FALSE(running());
    EXPECT_FALSE(program->forms->frameHeld());
    EXPECT_EQ(enabledStates(controls), before);
}

constexpr const char* kRestartBox = "No Response";
constexpr const char* kNoComputerBox = "Frostrel Invaild";
constexpr const char* kDroppedBox = "Busy";

INSTANTIATE_TEST_SUITE_P(
    Boxes, EventUnderABoxOfWork,
    ::testing::Values(
        BoxCase{"data_log_cut_restart", Work::DataLog, WorkBox::Cut, Event::Restart, "Communications Fail", kRestartBox},
        BoxCase{"data_log_cut_nocomp", Work::DataLog, WorkBox::Cut, Event::NoComputer, "Communications Fail", kNoComputerBox},
        BoxCase{"data_log_cut_dropped", Work::DataLog, WorkBox::Cut, Event::CallDropped, "Communications Fail", kDroppedBox},
        BoxCase{"power_log_cut_nocomp", Work::PowerLog, WorkBox::Cut, Event::NoComputer, "Communications Fail", kNoComputerBox},
        BoxCase{"alarms_cut_restart", Work::Alarms, WorkBox::Cut, Event::Restart, "Communications Fail", kRestartBox},
        BoxCase{"alarms_cut_dropped", Work::Alarms, WorkBox::Cut, Event::CallDropped, "Communications Fail", kDroppedBox},
        BoxCase{"data_log_confirm_nocomp", Work::DataLog, WorkBox::Confirm, Event::NoComputer, "Load all Data Logged", kNoComputerBox},
        BoxCase{"power_log_confirm_dropped", Work::PowerLog, WorkBox::Confirm, Event::CallDropped, "Load all Power Used Data Logged", kDroppedBox},
        BoxCase{"alarms_confirm_restart", Work::Alarms, WorkBox::Confirm, Event::Restart, "Load all Alarms", kRestartBox},
        BoxCase{"alarms_confirm_nocomp", Work::Alarms, WorkBox::Confirm, Event::NoComputer, "Load all Alarms", kNoComputerBox},
        BoxCase{"alarms_confirm_dropped", Work::Alarms, WorkBox::Confirm, Event::CallDropped, "Load all Alarms", kDroppedBox},
        BoxCase{"upload_all_invalid_restart", Work::UploadAll, WorkBox::Invalid, Event::Restart, "Update Not Completed", kRestartBox},
        BoxCase{"upload_all_invalid_nocomp", Work::UploadAll, WorkBox::Invalid, Event::NoComputer, "Update Not Completed", kNoComputerBox},
        BoxCase{"upload_all_invalid_dropped", Work::UploadAll, WorkBox::Invalid, Event::CallDropped, "Update Not Completed", kDroppedBox},
        BoxCase{"download_all_silence_restart", Work::DownloadAll, WorkBox::Cut, Event::Restart, "Comunications Failed", kRestartBox},
        BoxCase{"download_all_silence_nocomp", Work::DownloadAll, WorkBox::Cut, Event::NoComputer, "Comunications Failed", kNoComputerBox},
        BoxCase{"download_all_silence_dropped", Work::DownloadAll, WorkBox::Cut, Event::CallDropped, "Comunications Failed", kDroppedBox}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
