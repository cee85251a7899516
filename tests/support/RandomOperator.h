#pragma once
// A random operator: from one seed, against the simulated unit over the pty with split replies,
// it works the program as an operator does: the View, Close, Window and Help menus, the toolbar,
// the frame's close box and Exit, enabled buttons of every window on screen (the selection
// window's registry buttons too), keys (Ctrl+F4, Escape, Enter, Tab), tab pages, choice lists,
// grid cells and typing into boxes; it answers boxes (letting time and the line run under some
// of them), starts long work and has the unit send its notices, log new records, fall silent or
// answer again at random moments. After every action it checks what must always hold.
//
// A run is a fixed number of actions, so every machine walks the same way: the line is let come
// to rest after each action and before each timer fires (the clock's pump), so what the program
// sees depends on the seed and the virtual clock, not on how fast the machine is. A time cap is
// only a safety net. A broken rule is reported with the seed, the step and the last actions, so
// the run can be replayed (R48_OPERATOR_SEED, R48_OPERATOR_STEPS).
// On the modem line the operator connects by dialling, hangs up, cancels a redial, and the far
// end may drop the call (carrier lost); the unit's notices come only while a call is up.
#include "channels/display/channels.h"
#include "frontpanel/frmfront.h"
#include "link/UnitLine.h"
#include "logs/LogWindow.h"
#include "logs/frmalarm.h"
#include "logs/frmpower.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include <sys/stat.h>

namespace testing_support {

class RandomOperator {
public:
    // Which rules are checked (a rule whose fault is known and not mended yet can be left out).
    struct Rules {
        bool closedWindowTimers = true;
        bool downloadMatchesUnit = true;  // a Download all that ended with no box left the unit holding the database
        bool oneChannelMatchesUnit = true;  // so did one channel's transfer, either way, for its channel
        // Every row of the data, power and alarm logs is a record the unit logged, every field
        // as the unit sent it.
        bool logFieldsAsSent = true;
        // The frame is held at each request of long work the unit reads.
        bool frameHeldAtEachRequest = true;
        // No request reaches the unit while a box or dialog is open, but those of long work
        // already running.
        bool quietUnderBoxes = true;
        bool uploadMatchesUnit = true;    // an Upload all that ended with no box left the database holding the unit's
        bool logRowsOnce = true;          // the data and power logs hold each record once, in time order
        bool alarmRowsOnce = true;
        bool completedLogsWhole = true;   // a log or alarm upload that ended with no box stored what the unit sent, once each
        bool frameFollowsWork = true;     // the frame is held exactly while long work runs
        bool oneBoxPerEnding = true;      // long work ends with one box for the event that ended it, no more
        bool noticeActedOnOnce = true;    // every "alm-new" is acted on, never twice, never lost
        bool noticeAfterWorkBoxes = true; // a notice held for long work waits until the box that ended it is answered
        // A notice that comes while a box of long work is open waits for it too.
        bool noticeWaitsUnderWorkBoxes = true;
        bool noFailureWhileAnswering = true;  // no box says the unit failed while it was answering
        // "nocomp" ends a channel transfer, which then asks nothing more on the closed port.
        bool nocompEndsTransfers = true;
        // A restart, "nocomp" or a lost call ends long work before the box that says so.
        bool lineEndsWorkBeforeItsBox = true;
        // A notice held for long work goes with the line (a restart, "nocomp", a lost call): no
        // upload of it starts on the closed port.
        bool heldNoticeGoesWithTheLine = true;
        // While a channel transfer runs the unit hears nothing but the transfer's requests: no
        // poll, "Now", write or notice of another window.
        bool transfersAloneOnTheLine = true;
        // A reload of all records (or alarms) cut half-way has stored the unit's first records
        // over the first rows and left the rows behind as they were, and the unit still counts
        // those records as new: they may be there twice, and an upload of new records (an
        // "alm-new" starts one) stores them once more. So the reload works (its box asks for it
        // to be done again); true holds the tables to once each all the same.
        bool cutReloadThenNewStoredOnce = true;
        bool callFollowsModem = true;  // modem line: a call the far end dropped is not taken as up
        bool oneBoxWhenCallDrops = true;  // modem line: long work cut by a dropped call adds no box
    };

    enum class Line { Direct, Modem };

    RandomOperator(std::uint32_t seed, Rules rules, Line line = Line::Direct)
        : seed_(seed), rng_(seed), rules_(rules), line_(line) {
        trace_ = std::getenv("R48_OPERATOR_TRACE") != nullptr;
    }

    // Takes `steps` actions; false at the first broken rule (`failure()` says which, with the last
    // actions). `capSeconds` of real time ends the walk early (cappedOut()): a safety net only.
    // A walk that keeps the front panel open with its updates running, and does around it only
    // what leaves the window open (the unit's events and what they open included).
    bool watchingFrontPanel = false;

    bool run(int steps, double capSeconds) {
        until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(capSeconds * 1000));
        if (!begin()) return false;
        for (steps_ = 0; steps_ < steps && !cappedOut_; ++steps_)
            if (!step()) return false;
        return check();
    }

    // After the walk, whatever it left behind: one quiet stretch, up to `steps` more actions, until
    // every kind of work in `kinds` has completed with no box at least once. Whether a walk's own
    // quiet stretches got that far depends on the machine's pace; this does not.
    bool completeEvery(const std::vector<std::string>& kinds, int steps) {
        const auto allDone = [&] {
            for (const std::string& k : kinds)
                if (done_[k] == 0) return false;
            return true;
        };
        if (cappedOut_ || allDone()) return true;
        closing_ = true;
        remark("(a closing quiet stretch)");
        for (const int end = steps_ + steps; steps_ < end && !allDone() && !cappedOut_; ++steps_)
            if (!step()) return false;
        return check();
    }

    const std::string& failure() const { return failure_; }
    // What the run went through: windows opened, boxes shown, long work completed.
    std::string tally() const {
        std::string out;
        for (const auto& [what, n] : tally_) out += "  " + what + ": " + std::to_string(n) + "\n";
        return out;
    }
    int steps() const { return steps_; }
    // Work completed with no box, by kind: Upload all, Download all, one channel either way,
    // and the uploads of each log.
    const std::map<std::string, int>& completed() const { return done_; }
    int actions() const { return actions_; }
    bool cappedOut() const { return cappedOut_; }

private:
    // One action and the rules after it; false at a broken rule. Past the time cap it only marks
    // the walk capped.
    bool step() {
        if (std::chrono::steady_clock::now() >= until_) {
            cappedOut_ = true;
            return true;
        }
        QElapsedTimer t;
        t.start();
        act();
        if (trace_) std::cout << "[ WALK ] seed " << seed_ << " " << steps_ << " took " << t.elapsed() << " ms\n";
        if (u_->program->ui.ended()) {
            remark("(the program ended: started again)");
            return check() && startAgain("the program ended");
        }
        return check();
    }

    // Long work whose end the rules look at.
    enum class Work { History, Power, Alarms, UploadAll, DownloadAll, OneChannel };
    struct RunState {
        bool explained = false;  // a box or a line action may have cut it
        bool fresh = false;      // an upload of the new records only
        QString file;            // the database it writes into
        int asked = 0;           // the unit's count of requests for a next record when it began
        // One channel's transfer: which way, and the unit's records sent and downloads stored
        // when it began.
        bool download = false;
        size_t sentFrom = 0, storedFrom = 0;
        QList<QVariantList> rowsBefore;  // the channel table when it began
    };
    struct OpenBox {
        std::string title;
        quint64 seq;
        bool endsWork;  // the box that ended long work (or one shown while it runs)
        bool ofWork;    // that, or a box of the line's going or of long work's confirmation
    };

    // Virtual time after a unit failure or a line action in which a box may still blame the unit.
    static constexpr qint64 kTroubleMs = 30000;
    // Virtual time a notice may wait, the line free, before it counts as lost.
    static constexpr qint64 kNoticeGraceMs = 20000;

    // ---------------------------------------------------------------- set-up

    // What one program run knows: forgotten when the program starts again.
    void forgetProgram() {
        seen_.clear();
        lastWork_ = nullptr;
        redo_ = false;
        checkedStamp_.clear();
        boxes_.clear();
        adriftSince_ = -1;
        boxesSinceDrop_ = -1;
        dropBoxes_.clear();
        cutBy_.clear();
        worksAtLastCheck_.clear();
        notices_.clear();
        lastAct_ = {};
        operatorAsks_ = 0;
        deferredAsk_ = false;
        workAtLastCheck_ = false;
        openMarks_.clear();
        stallTimer_.reset();
        outlast_.reset();
        armed_.reset();
        lateLog_.reset();
    }

    bool begin() {
        forgetProgram();
        runs_.clear();
        tainted_.clear();
        cutFresh_.clear();
        gaveUp_.clear();
        transferCountdown_ = 0;
        silent_ = false;
        if (u_ && u_->program) u_->program->clock.pump = nullptr;
        u_ = std::make_unique<LinkedUnit>();
        u_->modemLine = line_ == Line::Modem;
        u_->beforeLoad = [](ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
        u_->start();
        if (::testing::Test::HasFatalFailure() || !u_->program) return fail("the program did not start");
        troubleAt_ = now();
        nocompAt_ = -kTroubleMs - 1;
        using namespace unitchannels;
        fillUnit(*u_->unit, descriptorBounds(u_->folder->file(QStringLiteral("t-1.mdb"))));
        // Each reply takes a little virtual time, so long work spans several actions.
        u_->unit->transferDelayMs = 30;
        logMinute_ = 0;
        everData_.clear();
        everPower_.clear();
        everAlarms_.clear();
        for (unitsim::LogReply* log : {&u_->unit->dataLog, &u_->unit->powerLog}) {
            for (int i = 0; i < 8; ++i) log->records.push_back(logEntry(i, log == &u_->unit->powerLog));
            log->delayMs = 300;
        }
        logMinute_ = 8;
        alarmNumber_ = 0;
        for (int i = 0; i < 5; ++i) u_->unit->alarmLog.records.push_back(nextAlarm());
        u_->unit->alarmLog.delayMs = 300;
        if (u_->modem) u_->modem->answerAfterMs = 2000;
        unitsim::R48Unit* unit = u_->unit.get();
        QObject::connect(unit, &unitsim::SimUnit::frameReceived, unit, [this](const unitsim::Frame& f) { onUnitFrame(f); });
        bounds_ = unitchannels::descriptorBounds(unitFile());
        hook();
        return true;
    }

    // The operator's hands on a program: the clock's pump, its boxes and dialogs.
    void hook() {
        u_->program->clock.pump = [this] {
            if (u_ && u_->program) u_->restIfMoved();
        };
        u_->program->ui.whileOpen = [this](const platform::RecordingUi::Box& b) { underBox(b); };
        u_->program->ui.whileDialog = [this](const QString& kind) { underDialog(kind); };
        UnitLine& line = UnitLine::of(forms());
        QObject::connect(&line, &UnitLine::newAlarmsWanted, &line, [this] {
            lastAct_ = {u_->programReadAt(), boxes_};
        });
        if (trace_)
            UnitLine::of(forms()).traceDispatch = [this](const QString& name) {
                std::cout << "[ LINE ] " << steps_ << ": read by " << name.toStdString() << "\n" << std::flush;
            };
    }

    // The program started again on the same folder and unit, the unit as it was (a busy unit
    // answers what it holds into the closed line). Work the old program ran counts as cut.
    bool startAgain(const std::string& why) {
        remark("(" + why + ": started again on the same folder and unit)");
        ++tally_["program started again on the same folder"];
        if (forms().frameHeld()) ++tally_["program started again in the middle of work"];
        for (auto& [k, r] : runs_) r.explained = true;
        if (u_->unit->stalled()) u_->unit->answerHeld();
        // The modem drops a call when the program's port goes (no DTR).
        if (u_->modem && u_->modem->state() != unitsim::ModemUnit::State::Command) u_->modem->carrierLost();
        // What the old program wrote may still reach the unit: its acts went with its notices.
        oldProgramWrote_ = programWrote();
        u_->program->clock.pump = nullptr;
        forgetProgram();
        u_->startAgain(false);
        if (::testing::Test::HasFatalFailure() || !u_->program) return fail("the program did not start again");
        // The new program's clock starts again at 0.
        trouble();
        nocompAt_ = -kTroubleMs - 1;
        lineBusyAt_ = 0;
        hook();
        return true;
    }

    // Records the plant logs: one a minute, on one day (the power log on the next), so every
    // record has its own time; values differ by record and channel, a reading code among them.
    unitsim::LogEntry logEntry(int minute, bool power) {
        unitsim::LogEntry e;
        e.dayMonth = power ? "13/01/" : "12/01/";
        e.time = QStringLiteral("%1:%2").arg(10 + minute / 60).arg(minute % 60, 2, 10, QLatin1Char('0')).toLatin1();
        e.values = {{1, QByteArray::number(55 + minute % 40)},
                    {2, QByteArray::number(-(12 + minute % 50))},
                    {7, minute % 3 == 0 ? QByteArray("-1002") : QByteArray::number(101 + minute)},
                    {33 + minute % 60, QByteArray::number(-250 + minute)},
                    {203, QByteArray::number(300 + minute)},
                    {216, QByteArray::number(minute % 90)}};
        e.period = QByteArray::number(600 + minute);
        e.watts = QByteArray::number(100 + 7 * minute);
        (power ? everPower_ : everData_)[keyOf(dateOf(e))] = e;
        return e;
    }
    // Each alarm on a channel of its own, so the log can be told apart by channel; the channels
    // take turns over every type, and days, months and values differ by alarm.
    unitsim::AlarmEntry nextAlarm() {
        static const std::vector<int> kOrder = [] {
            std::vector<int> out;
            for (int i = 0; i < 190; ++i) {
                out.push_back(10 + i);
                if (i < 15) out.push_back(201 + i);
                if (i < 48) out.push_back(217 + i);
                if (i == 3) out.push_back(216);
                if (i == 5) out.push_back(300);
            }
            return out;
        }();
        unitsim::AlarmEntry e;
        const int n = alarmNumber_++;
        e.channel = kOrder[size_t(n) % kOrder.size()];
        e.description = "Room" + QByteArray::number(e.channel);
        e.value = n % 7 == 4 ? -1000 : n % 7 == 6 ? -1001 : 250 + 13 * n;
        e.day = 1 + n % 28;
        e.month = 1 + n % 12;
        e.hour = 10 + (n / 60) % 12;
        e.minute = n % 60;
        everAlarms_[QStringLiteral("Ch %1").arg(e.channel)] = e;
        return e;
    }

    // ---------------------------------------------------------------- the line at rest

    qint64 now() const { return u_->program->clock.msecs(); }
    Forms& forms() const { return *u_->program->forms; }

    // The line at rest after every action and before every timer fires (the clock's pump).
    void settle() {
        if (u_ && u_->program) u_->rest();
    }

    // Virtual time; every timer fires with the line at rest before it (the clock's pump).
    void advance(qint64 ms) {
        u_->program->clock.advance(ms);
        settle();
    }

    // ---------------------------------------------------------------- actions

    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }

    // An action of the operator, for the record of the last actions.
    void note(const std::string& s) {
        acted_ = true;
        remark(s);
    }
    // What came of it (a box, a rule broken): recorded, no action of its own.
    void remark(const std::string& s) {
        const std::string line = std::to_string(steps_) + ": " + s;
        if (trace_) std::cout << "[ WALK ] seed " << seed_ << " " << line << "\n" << std::flush;
        last_.push_back(line);
        if (last_.size() > 40) last_.pop_front();
    }

    void act() {
        ++actions_;
        MDIForm1* frame = forms().find<MDIForm1>();
        if (!frame) return note("no frame");
        // The operator's press for new alarms that the alarm log put off (a reset or an upload
        // still out): it asks later, as a notice does.
        const frmalarm* a = forms().find<frmalarm>();
        const bool putOff = operatorAsks_ > 0 && a && a->new_alarm_waiting;
        if (putOff) deferredAsk_ = true;
        // A press the line holds until it is free (a reply still on it, a box open) asks when it
        // starts, steps later.
        if (putOff || !UnitLine::of(forms()).workWaiting()) operatorAsks_ = 0;
        // A stretch does not end while the busy unit holds out a log upload.
        if (closing_ ? !quiet_ : --phaseLeft_ <= 0) {
            if (!outlasting()) nextPhase();
        }
        // Off the line most of the time after a restart or a hang-up: the operator connects again.
        if (!UnitLine::of(forms()).portOpen() && (quiet_ || chance(40))) return connect();
        // In a quiet stretch a call the far end dropped is dialled again.
        if (quiet_ && u_->modem && !forms().frameHeld() &&
            (!forms().link.modem_connected || u_->modem->state() != unitsim::ModemUnit::State::Online))
            return connect();
        // A spell of watching the front panel update: the operator does only what leaves it open.
        const bool updating = updatingFront_ && forms().isLoaded(updatingFront_);
        if (updating && (frontWatch_ > 0 || watchingFrontPanel)) {
            --frontWatch_;
            return watchFront();
        }
        frontWatch_ = 0;
        if (watchingFrontPanel && !forms().frameHeld()) {
            acted_ = false;
            frontPanel();
            if (!acted_) passTime();
            return;
        }
        const bool working = workRunning();
        if (quiet_) return quietAct(working);
        if (noticeThenCut_) {
            noticeThenCut_ = false;
            if (working && unitHeard()) return noticeThenCut();
        }
        if ((armed_ && running(armed_->work)) || (outlast_ && running(*outlast_))) return towardsGiveUp();
        if (const std::optional<Work> k = lateLog_) {
            lateLog_.reset();
            if (!working && !forms().frameHeld() && programHears()) return outlastedUpload(*k);
        }
        // Between a cut upload and the next, now and then the program ends and starts again.
        if (restartSoon_ && !working && !forms().frameHeld()) {
            restartSoon_ = false;
            if (chance(50)) return restartNow();
        }
        if (redo_ && !working && chance(60)) {
            acted_ = false;
            redoLongWork();
            if (acted_) return;
        }
        // While a channel transfer runs, a column of its own: what a transfer must stand (the
        // unit's events, a status window's Now beside it) comes up more, as it lasts few actions.
        struct Choice {
            int weight, whileWorking, whileTransfer;
            void (RandomOperator::*fn)();
        };
        static const Choice kChoices[] = {
            {130, 10, 10, &RandomOperator::longWork},      {15, 10, 10, &RandomOperator::viewItem},
            {20, 10, 10, &RandomOperator::toolbarButton},  {15, 10, 10, &RandomOperator::closeItem},
            {35, 30, 30, &RandomOperator::windowMenu},     {8, 5, 5, &RandomOperator::helpMenu},
            {2, 10, 10, &RandomOperator::frameCloseBox},   {1, 5, 5, &RandomOperator::exitItem},
            {50, 40, 40, &RandomOperator::pressKey},       {150, 120, 120, &RandomOperator::clickButton},
            {30, 20, 20, &RandomOperator::tabPage},        {30, 20, 20, &RandomOperator::chooseInList},
            {25, 20, 20, &RandomOperator::clickCell},      {60, 40, 40, &RandomOperator::typeInBox},
            {40, 160, 200, &RandomOperator::unitEvent},    {20, 25, 25, &RandomOperator::closeWindow},
            {10, 5, 5, &RandomOperator::connect},          {120, 200, 200, &RandomOperator::passTime},
            {0, 15, 60, &RandomOperator::statusNowBeside},  {0, 4, 4, &RandomOperator::switchedOff},
            {15, 5, 5, &RandomOperator::frontPanel},
            // A busy unit holding requests: the operator goes on starting other work.
            {0, 0, 0, &RandomOperator::busyUnitWork},
        };
        const bool transfer = transferRunning();
        const bool busyUnit = u_->unit->stalled();
        const auto weightOf = [&](const Choice& c) {
            if (c.fn == &RandomOperator::busyUnitWork) return busyUnit ? 150 : 0;
            return transfer ? c.whileTransfer : working ? c.whileWorking : c.weight;
        };
        actOneOf(kChoices, weightOf);
    }

    // One of `choices`, by the weight `weightOf` gives each. An action that finds nothing to act
    // on (no list in the window picked, say) makes way for another: every step does something.
    template <class Choice, size_t N, class Weight>
    void actOneOf(const Choice (&choices)[N], const Weight& weightOf) {
        int total = 0;
        for (const Choice& c : choices) total += weightOf(c);
        for (int attempt = 0; attempt < 8; ++attempt) {
            int roll = pick(total);
            for (const Choice& c : choices) {
                roll -= weightOf(c);
                if (roll >= 0) continue;
                acted_ = false;
                (this->*c.fn)();
                break;
            }
            if (acted_ || !u_->program || u_->program->ui.ended()) return;
        }
    }

    void passTime() {
        // Shorter stretches while long work runs: the operator does things in the middle of it.
        const int ms = 10 + pick(workRunning() ? 1500 : 4000);
        note("time " + std::to_string(ms) + " ms");
        advance(ms);
    }

    // Quiet stretches, where the unit answers and the operator lets work complete, take turns
    // with eventful ones, where the unit's events and the operator's line actions cut it.
    void nextPhase() {
        quiet_ = !quiet_;
        phaseLeft_ = quiet_ ? 16 + pick(8) : 10 + pick(12);
        remark(quiet_ ? "(a quiet stretch)" : "(an eventful stretch)");
        // Work a quiet stretch left running meets a notice and then its cut: the notice must wait
        // under the box that ends it.
        if (!quiet_) noticeThenCut_ = workRunning() && unitHeard();
        // Every walk holds one out early on, from a stretch that begins with no work running.
        const bool heldOut = tally_.count("unit busy until a log upload gives up") > 0;
        if (!quiet_ && !noticeThenCut_ && (!heldOut || chance(50))) lateLog_ = chance(50) ? Work::Power : Work::History;
        if (!quiet_) return;
        lateLog_.reset();
        armed_.reset();
        if (u_->unit->stalled()) answerHeld();
        if (silent_) answerAgain(false);
    }

    void quietAct(bool working) {
        if (working || forms().frameHeld()) {
            if (chance(75)) {
                const int ms = 500 + pick(5000);
                note("time " + std::to_string(ms) + " ms (quiet)");
                return advance(ms);
            }
            return besideWork();
        }
        const int roll = pick(100);
        acted_ = false;
        if (roll < 65) {
            targetWork();
        } else if (roll < 72) {
            frontPanel();
        } else if (roll < 80) {
            passTime();
        } else if (roll < 90) {
            unitChanges();
        } else {
            static void (RandomOperator::*const kLight[])() = {&RandomOperator::windowMenu, &RandomOperator::tabPage,
                                                               &RandomOperator::viewItem, &RandomOperator::clickCell};
            (this->*kLight[pick(int(std::size(kLight)))])();
        }
        if (!acted_) passTime();
    }

    // In a quiet stretch, the work completed least often so far: its window opened first.
    void targetWork() {
        static const char* kKinds[] = {"Upload all", "Download all", "one channel uploaded", "one channel downloaded",
                                       "data log upload", "power log upload", "alarm log upload"};
        // Once each kind is done, the whole-unit transfers (the longest work) come up less.
        const auto count = [&](int i) { return done_[kKinds[i]] + (i <= 1 && done_[kKinds[i]] > 0 ? 1 : 0); };
        // Kept until its button is pressed: opening another window may close this one.
        if (target_ < 0) {
            target_ = 0;
            for (int i = 1; i < int(std::size(kKinds)); ++i)
                if (count(i) < count(target_) || (count(i) == count(target_) && chance(30))) target_ = i;
        }
        const int least = target_;
        MDIForm1* m = frame();
        QAbstractButton* b = nullptr;
        QWidget* owner = nullptr;
        if (least <= 3) {
            auto* c = forms().find<channels>();
            // Often with the plant table open beside it, whose Now may be pressed meanwhile.
            if ((!c || !c->isVisible()) && !m->statusp_open && chance(40)) return trigger("view", {m->mnustatuspon});
            if (!c || !c->isVisible()) return trigger("view", {m->mnuchannelson});
            b = least == 0 ? c->uploadall : least == 1 ? c->downloadall : least == 2 ? c->uploadchan : c->downloadchan;
            owner = c;
        } else if (least <= 5) {
            LogWindow* l = nullptr;
            for (Form* f : forms().loaded())
                if (auto* w = qobject_cast<LogWindow*>(f); w && isPower(w) == (least == 5)) l = w;
            if (!l || !l->isVisible()) return trigger("view", {least == 5 ? m->mnupoweron : m->mnuhistoryon});
            b = chance(60) ? l->uploadnew : l->upload;
            owner = l;
        } else {
            auto* a = forms().find<frmalarm>();
            if (!a || !a->isVisible()) return trigger("view", {m->mnualarmon});
            b = chance(60) ? a->uploadnew : a->upload;
            owner = a;
        }
        if (b->isEnabled()) target_ = -1;
        note(std::string("long work (quiet) ") + name(owner) + "." + name(b) + " \"" + b->text().toStdString() + "\"" +
             (b->isEnabled() ? "" : " (disabled)"));
        press(b, owner);
    }

    // The unit between transfers: new log records, or its set points changed at its keypad
    // (one field of every channel, each its own valid value), so a transfer has something to
    // carry either way.
    void unitChanges() {
        if (chance(50) || transferRunning()) {
            if (logUploadRunning()) return;
            return logNewRecords();
        }
        int f = 0;
        do f = 1 + pick(unitsim::ChannelStore::Fields);
        while (f == 7 || unitchannels::isTimeField(f) || (f >= 73 && f <= 77) || f == 79);
        unitchannels::Bounds b = bounds_.at(unitsim::ChannelStore::columnOf(f));
        // What the field's place in the record holds.
        const int width = unitsim::ChannelStore::uploadWidth(f, u_->unit->versionNumber());
        if (width <= 0) return;
        if (width < 6) b.hi = std::min<qint64>(b.hi, qint64(std::pow(10, width)) - 1);
        if (b.lo < 0 && width < 6) b.lo = std::max<qint64>(b.lo, -(qint64(std::pow(10, width - 1)) - 1));
        if (b.hi < b.lo) return;
        const int shift = 1 + pick(50);
        for (int i = 0; i < unitchannels::kChannels; ++i)
            u_->unit->channels.setField(i, f, QString::number(b.lo + (i * 37 + f * 11 + shift) % (b.hi - b.lo + 1)));
        note("unit: field " + std::to_string(f) + " of every channel set at the keypad");
    }

    // The plant logs a few records, in both logs.
    void logNewRecords() {
        const int n = 2 + pick(5);
        for (int i = 0; i < n; ++i) {
            u_->unit->dataLog.records.push_back(logEntry(logMinute_, false));
            u_->unit->powerLog.records.push_back(logEntry(logMinute_, true));
            ++logMinute_;
        }
        note("unit: " + std::to_string(n) + " new log records");
    }

    // An eventful stretch may begin with a log upload that the busy unit holds out until it
    // gives up: the unit holds one of the upload's requests (its first, or one for a next
    // record) and what follows, and answers them under the box of the give-up.
    void outlastedUpload(Work k) {
        const bool power = k == Work::Power;
        LogWindow* l = nullptr;
        for (Form* f : forms().loaded())
            if (auto* w = qobject_cast<LogWindow*>(f); w && isPower(w) == power) l = w;
        if (!l || !l->isVisible()) {
            lateLog_ = k;  // its button at the next action
            return trigger("view", {power ? frame()->mnupoweron : frame()->mnuhistoryon});
        }
        unitsim::LogReply& log = power ? u_->unit->powerLog : u_->unit->dataLog;
        if (log.records.size() < std::min(log.newMark, log.records.size()) + 2) logNewRecords();
        const bool fresh = chance(75);
        const size_t records = fresh ? log.records.size() - std::min(log.newMark, log.records.size()) : log.records.size();
        armed_ = Armed{k, pick(int(std::min<size_t>(records - 1, 4)) + 1), -1};
        QAbstractButton* b = fresh ? l->uploadnew : l->upload;
        note("long work " + name(l) + "." + name(b) + " \"" + b->text().toStdString() +
             "\" (the unit busy from its request " + std::to_string(armed_->at) + " until the upload gives up)");
        press(b, l);
    }
    // While the busy unit holds out a log upload, time passes to its give-up, with windows
    // beside it worked now and then.
    void towardsGiveUp() {
        if (chance(70)) {
            const int ms = 500 + pick(3000);
            note("time " + std::to_string(ms) + " ms (the unit busy)");
            return advance(ms);
        }
        besideWork();
    }
    void besideWork() {
        static void (RandomOperator::*const kBeside[])() = {&RandomOperator::windowMenu, &RandomOperator::tabPage,
                                                            &RandomOperator::clickCell, &RandomOperator::statusNowBeside};
        acted_ = false;
        (this->*kBeside[pick(int(std::size(kBeside)))])();
        if (!acted_) advance(500);
    }

    // The program ends (File > Exit where it may, else the machine switched off) and starts
    // again on the same folder and unit.
    void restartNow() {
        MDIForm1* m = frame();
        if (m && m->mnuexit->isEnabled() && chance(70)) {
            lineAction("exit");
            trigger("file", {m->mnuexit});
            if (u_->program->ui.ended()) return;  // run() starts it again
        }
        switchedOff();
    }
    // The machine switched off in the middle of whatever runs: a new program on the same
    // folder and unit.
    void switchedOff() {
        note("the machine is switched off" + std::string(workRunning() ? " in the middle of " + worksRunning() : ""));
        lineAction("switched off");
        if (!startAgain("switched off")) later_ = failure_;
    }

    // The unit stops answering for a while (busy), holding what it is asked, then answers
    // everything back to back.
    void stallUnit() {
        // In a log upload, often busy until the upload gives up: the record asked for before it
        // then comes late, and a late record must not be stored.
        for (Work k : {Work::History, Work::Power}) {
            if (!running(k) || !chance(60)) continue;
            note("unit: busy until the " + std::string(workName(k)) + " gives up, holding what it is asked");
            trouble();
            ++tally_["unit busy until a log upload gives up"];
            u_->unit->stall();
            outlast_ = k;
            return;
        }
        const int ms = 1000 + pick(6000);
        note("unit: busy for " + std::to_string(ms) + " ms, holding what it is asked");
        trouble();
        ++tally_["unit busy"];
        u_->unit->stall();
        stallTimer_ = std::make_unique<QObject>();
        auto* t = new platform::Timer(u_->program->clock, stallTimer_.get(), ms, false);
        t->onTimer = [this, t] {
            t->setEnabled(false);
            remark("  unit: answers the " + std::to_string(u_->unit->heldRequests()) + " requests it held, back to back");
            answerHeld();
        };
        t->setEnabled(true);
    }
    void answerHeld() {
        if (u_->unit->heldRequests() > 0) ++tally_["unit answered held requests"];
        outlast_.reset();
        u_->unit->answerHeld();
        trouble();
    }
    // While the unit is busy the operator starts other work, or asks a window for its values.
    void busyUnitWork() {
        if (chance(60)) return longWork();
        statusNowBeside();
        if (!acted_) clickButton();
    }

    void trigger(const char* what, const QList<QAction*>& actions) {
        if (actions.isEmpty()) return;
        QAction* a = actions[pick(int(actions.size()))];
        note(std::string(what) + " " + a->objectName().toStdString() + (a->isEnabled() ? "" : " (disabled)"));
        a->trigger();
        settle();
    }

    MDIForm1* frame() const { return forms().find<MDIForm1>(); }

    void viewItem() { trigger("view", frame()->view->actions()); }
    void closeItem() { trigger("close", frame()->close->actions()); }
    void exitItem() {
        if (frame()->mnuexit->isEnabled()) lineAction("exit");
        trigger("file", {frame()->mnuexit});
    }
    void toolbarButton() {
        QList<QAction*> buttons;
        for (QAction* a : frame()->Toolbar1->actions())
            if (!a->isSeparator() && a->objectName() != QLatin1String("tlbwth")) buttons << a;
        trigger("toolbar", buttons);
    }
    void helpMenu() { trigger("help", {frame()->mnuhelp, frame()->mnuabout}); }

    // Cascade, tile, or another window brought forward (a click on it, or Ctrl+Tab).
    void windowMenu() {
        MDIForm1* f = frame();
        const int roll = pick(5);
        if (roll < 3) return trigger("window", {f->WindowCascade, f->WindowTileHor, f->WindowTileVer});
        const QList<QMdiSubWindow*> subs = f->mdiArea->subWindowList();
        if (subs.isEmpty()) return;
        if (roll == 3) {
            QMdiSubWindow* s = subs[pick(int(subs.size()))];
            note("window forward " + (s->widget() ? s->widget()->objectName().toStdString() : std::string("?")));
            f->mdiArea->setActiveSubWindow(s);
        } else {
            note("key Ctrl+Tab");
            QTest::keyClick(f->mdiArea, Qt::Key_Tab, Qt::ControlModifier);
        }
        settle();
    }

    // The frame's own close box: refused while long work runs, the program's end otherwise.
    void frameCloseBox() {
        note("frame close box");
        if (!forms().frameHeld()) lineAction("frame close box");
        static_cast<QWidget*>(frame())->close();
        settle();
    }

    // The function windows, the selection window and the help and about windows as the
    // operator sees them.
    QList<Form*> visibleWindows() const {
        QList<Form*> out;
        for (Form* f : forms().loaded())
            if (!qobject_cast<MDIForm1*>(f) && f->isVisible()) out << f;
        return out;
    }
    Form* someWindow() {
        const QList<Form*> windows = visibleWindows();
        if (windows.isEmpty()) return nullptr;
        // While long work runs, often a window beside it: what it asks must not cross the work.
        if (forms().frameHeld() && chance(50)) {
            QList<Form*> others;
            for (Form* f : windows)
                if (!forms().holdsFrame(f)) others << f;
            if (!others.isEmpty()) return others[pick(int(others.size()))];
        }
        // The active window more often than the others.
        if (QMdiSubWindow* s = frame()->mdiArea->activeSubWindow(); s && chance(40))
            if (auto* f = qobject_cast<Form*>(s->widget()); f && windows.contains(f)) return f;
        return windows[pick(int(windows.size()))];
    }
    static std::string name(const QObject* o) { return o ? o->objectName().toStdString() : std::string("?"); }
    // Usable by the operator: shown and enabled within its window, and the window itself enabled.
    static bool usable(const QWidget* c, const Form* w) { return c->isVisibleTo(w) && c->isEnabled(); }

    void clickButton() {
        Form* w = someWindow();
        if (!w) return;
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (usable(b, w) && allowed(w, b)) buttons << b;
        if (buttons.isEmpty()) return;
        QAbstractButton* b = buttons[pick(int(buttons.size()))];
        note("click " + name(w) + "." + name(b) + " \"" + b->text().toStdString() + "\"");
        pressed(w, b);
        const QPointer<QAbstractButton> held(b);
        if (chance(70))
            QTest::mouseClick(held, Qt::LeftButton, {}, held->rect().center());
        else
            held->click();
        settle();
    }

    // What a press means for the rules: a line action, the operator's own request for new alarms.
    void pressed(Form* w, QAbstractButton* b) {
        if (qobject_cast<ccForm1*>(w)) lineAction("selection window button");
        if (auto* a = qobject_cast<frmalarm*>(w); a && b == a->uploadnew) ++operatorAsks_;
    }

    // The selection window's line buttons of the other line would open a port the unit is not
    // on; its connection type, sort and flow options stay as set up. Its registry buttons are
    // the operator's (the unit under test is never deleted: its box is answered No).
    bool allowed(Form* w, QAbstractButton* b) const {
        if (b->objectName().isEmpty()) return false;
        if (w->objectName() != QLatin1String("ccForm1")) return true;
        if (!qobject_cast<QPushButton*>(b)) return false;
        static const QStringList direct = {QStringLiteral("Command3"), QStringLiteral("Command6")};
        static const QStringList modem = {QStringLiteral("dial_num"),  QStringLiteral("cancel_dial"),
                                          QStringLiteral("cancel_redial"), QStringLiteral("ModemGet"),
                                          QStringLiteral("ModemSave"), QStringLiteral("ModemTest")};
        return !(line_ == Line::Modem ? direct : modem).contains(b->objectName());
    }

    void typeInBox() {
        Form* w = someWindow();
        if (!w) return;
        QList<QLineEdit*> boxes;
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            // The selection window's unit list is left alone (it would take the unit under test
            // away), its typed entry included.
            if (usable(e, w) && !e->isReadOnly() && !(qobject_cast<ccForm1*>(w) && qobject_cast<QComboBox*>(e->parent())))
                boxes << e;
        if (boxes.isEmpty()) return;
        QLineEdit* box = boxes[pick(int(boxes.size()))];
        static const char* kTexts[] = {"0", "1", "5", "12", "45", "99", "250", "-3", "x", "1.5", "", "9999"};
        const QString text = QString::fromLatin1(kTexts[pick(int(std::size(kTexts)))]);
        note("type " + name(w) + "." + name(box) + " \"" + text.toStdString() + "\"");
        if (qobject_cast<ccForm1*>(w)) lineAction("selection window box");
        // The alarm log's record boxes: the operator edits a stored alarm by hand.
        if (auto* a = qobject_cast<frmalarm*>(w))
            for (const auto& [i, record] : a->Text1)
                if (record == box) handEdited_ = true;
        const QPointer<QLineEdit> held(box);
        box->setFocus(Qt::MouseFocusReason);
        if (!held) return;
        held->selectAll();
        if (text.isEmpty())
            QTest::keyClick(held, Qt::Key_Backspace);
        else
            QTest::keyClicks(held, text);
        if (held && chance(50)) QTest::keyClick(held, Qt::Key_Return);
        // On to another control: the leave.
        if (held) {
            QWidget* next = held->nextInFocusChain();
            if (next && next != held) next->setFocus(Qt::TabFocusReason);
        }
        settle();
    }

    // Ctrl+F4, Escape, Enter or (Shift+)Tab at the control with the focus in a window.
    void pressKey() {
        Form* w = someWindow();
        if (!w) return;
        QWidget* target = w->focusWidget();
        if (!target || !target->isVisible() || !w->isAncestorOf(target)) target = w;
        struct Key {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        };
        static const Key kKeys[] = {{"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier},
                                    {"Escape", Qt::Key_Escape, Qt::NoModifier},
                                    {"Enter", Qt::Key_Return, Qt::NoModifier},
                                    {"Tab", Qt::Key_Tab, Qt::NoModifier},
                                    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}};
        const Key& k = kKeys[pick(int(std::size(kKeys)))];
        note(std::string("key ") + k.name + " at " + name(w) + "." + name(target));
        if (qobject_cast<ccForm1*>(w)) lineAction("selection window key");
        QTest::keyClick(target, k.key, k.mods);
        settle();
    }

    // A tab of a window's tab row.
    void tabPage() {
        Form* w = someWindow();
        if (!w) return;
        QList<QTabBar*> bars;
        for (QTabBar* b : w->findChildren<QTabBar*>())
            if (usable(b, w) && b->count() > 1) bars << b;
        if (bars.isEmpty()) return;
        QTabBar* bar = bars[pick(int(bars.size()))];
        QList<int> tabs;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabEnabled(i) && bar->isTabVisible(i) && i != bar->currentIndex()) tabs << i;
        if (tabs.isEmpty()) return;
        const int i = tabs[pick(int(tabs.size()))];
        note("tab " + name(w) + "." + name(bar) + " \"" + bar->tabText(i).toStdString() + "\"");
        const QRect r = bar->tabRect(i);
        if (r.isValid())
            QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
        else
            bar->setCurrentIndex(i);
        settle();
    }

    // A choice list: the keys move its choice, or it is dropped down and an item picked.
    void chooseInList() {
        Form* w = someWindow();
        if (!w) return;
        QList<QComboBox*> lists;
        for (QComboBox* c : w->findChildren<QComboBox*>())
            if (usable(c, w) && c->count() > 0 && listAllowed(w, c)) lists << c;
        if (lists.isEmpty()) return;
        QComboBox* c = lists[pick(int(lists.size()))];
        const QPointer<QComboBox> held(c);
        static const Qt::Key kMoves[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown};
        if (chance(30)) {
            const int i = pick(c->count());
            note("list " + name(w) + "." + name(c) + " dropped, item " + std::to_string(i));
            c->setFocus(Qt::MouseFocusReason);
            c->showPopup();
            if (held && held->view()) {
                held->view()->setCurrentIndex(held->model()->index(i, held->modelColumn(), held->rootModelIndex()));
                QTest::keyClick(held->view(), Qt::Key_Return);
            }
            if (held) held->hidePopup();
        } else {
            const Qt::Key k = kMoves[pick(int(std::size(kMoves)))];
            note("list " + name(w) + "." + name(c) + " key " + std::to_string(int(k) - Qt::Key_Home));
            c->setFocus(Qt::MouseFocusReason);
            if (held) QTest::keyClick(held, k);
        }
        if (held) {
            QWidget* next = held->nextInFocusChain();
            if (next && next != held && held->hasFocus()) next->setFocus(Qt::TabFocusReason);
        }
        settle();
    }

    // The selection window's lists set the port, its format and the unit: they would take the
    // line or the unit under test away.
    static bool listAllowed(Form* w, QComboBox*) { return w->objectName() != QLatin1String("ccForm1"); }

    // A cell of a grid: a click, or a double click.
    void clickCell() {
        Form* w = someWindow();
        if (!w) return;
        QList<QAbstractItemView*> grids;
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (usable(v, w) && v->model() && v->model()->rowCount(v->rootIndex()) > 0 && !qobject_cast<QComboBox*>(v->parent()) &&
                v->window() == w->window())
                grids << v;
        if (grids.isEmpty()) return;
        QAbstractItemView* v = grids[pick(int(grids.size()))];
        QAbstractItemModel* m = v->model();
        const int rows = m->rowCount(v->rootIndex()), columns = std::max(1, m->columnCount(v->rootIndex()));
        const QModelIndex i = m->index(pick(rows), pick(columns), v->rootIndex());
        const bool twice = chance(25);
        note("cell " + name(w) + "." + name(v) + " " + std::to_string(i.row()) + "," + std::to_string(i.column()) +
             (twice ? " double click" : ""));
        v->scrollTo(i);
        const QRect r = v->visualRect(i);
        if (!r.isValid()) return;
        const QPointer<QWidget> port(v->viewport());
        QTest::mouseClick(port, Qt::LeftButton, {}, r.center());
        if (twice && port) QTest::mouseDClick(port, Qt::LeftButton, {}, r.center());
        settle();
    }

    void closeWindow() {
        Form* w = someWindow();
        if (!w) return;
        note("close box " + name(w));
        if (QMdiSubWindow* s = w->subWindow())
            s->close();
        else
            w->close();
        settle();
    }

    // While long work runs, a status table beside it asked for its values now: stopped first if
    // it polls, as an operator who wants one reading does.
    void statusNowBeside() {
        if (!forms().frameHeld()) return;
        for (Form* w : visibleWindows()) {
            if (forms().holdsFrame(w)) continue;
            auto* now = w->findChild<QAbstractButton*>(QStringLiteral("nowstatus"));
            if (!now) continue;
            if (auto* stop = w->findChild<QAbstractButton*>(QStringLiteral("stopstatus")); stop && usable(stop, w)) {
                note("beside the work: " + name(w) + ".stopstatus");
                QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
                settle();
            }
            if (forms().isLoaded(w) && usable(now, w)) {
                note("beside the work: " + name(w) + ".nowstatus");
                QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
                settle();
            }
            return;
        }
    }

    // Long work: a log, alarm or channel window's button; with none open, the window first.
    void longWork() {
        Forms& f = forms();
        QList<QAbstractButton*> buttons;
        for (Form* w : f.loaded()) {
            // Uploads of new records more often than reloads: a cut one is taken up by the next.
            if (auto* l = qobject_cast<LogWindow*>(w)) buttons << l->upload << l->uploadnew << l->uploadnew;
            if (auto* a = qobject_cast<frmalarm*>(w)) buttons << a->upload << a->uploadnew << a->uploadnew;
            // The channel window's transfers as often as the uploads of the three logs together:
            // what ends or crosses a transfer is caught only while one runs.
            if (auto* c = qobject_cast<channels*>(w))
                buttons << c->uploadall << c->downloadall << c->uploadchan << c->downloadchan << c->uploadchan
                        << c->downloadchan;
        }
        if (buttons.isEmpty() || chance(25)) {
            MDIForm1* m = frame();
            // The plant table is the one window that stays open beside the channel window: often
            // opened first, so that its polls and its Now meet a transfer.
            if (!m->channels_open && !m->statusp_open && chance(40)) trigger("view", {m->mnustatuspon});
            return trigger("view", {m->mnuchannelson, m->mnuchannelson, m->mnuhistoryon, m->mnupoweron, m->mnualarmon});
        }
        QAbstractButton* b = buttons[pick(int(buttons.size()))];
        QWidget* owner = b;
        while (owner && !qobject_cast<Form*>(owner)) owner = owner->parentWidget();
        note("long work " + name(owner) + "." + name(b) + " \"" + b->text().toStdString() + "\"" +
             (b->isEnabled() ? "" : " (disabled)"));
        press(b, owner);
    }
    void press(QAbstractButton* b, QWidget* owner) {
        if (b->isEnabled() && b->isVisible()) {
            if (auto* a = qobject_cast<frmalarm*>(owner); a && b == a->uploadnew) ++operatorAsks_;
            lastWork_ = b;
            redo_ = false;
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        }
        settle();
    }
    // "Re do the last command": after a box that says so, the operator often presses the same
    // button again.
    void redoLongWork() {
        QAbstractButton* b = lastWork_;
        redo_ = false;
        if (!b || !b->isEnabled() || !b->isVisible()) return;
        QWidget* owner = b;
        while (owner && !qobject_cast<Form*>(owner)) owner = owner->parentWidget();
        if (!owner || !forms().isLoaded(static_cast<Form*>(owner))) return;
        note("long work again " + name(owner) + "." + name(b) + " \"" + b->text().toStdString() + "\"");
        press(b, owner);
    }

    void connect() {
        ccForm1* sel = forms().find<ccForm1>();
        MDIForm1* f = frame();
        if (!sel || !f) return;
        if (line_ == Line::Modem) return dial(sel, f);
        if (!sel->Command3->isEnabled() || !sel->isEnabled()) {
            // Back to the selection window first, as the toolbar's first button does.
            QAction* back = f->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on"));
            if (back && back->isEnabled()) trigger("toolbar", {back});
        }
        const QPointer<ccForm1> held(sel);
        if (!held || !held->Command3->isEnabled()) return;
        note("connect");
        lineAction("connect");
        held->Command3->click();
        settle();
        for (int i = 0; i < 50 && held && held->Label1[2]->text() != QLatin1String("Connected To") &&
                        !u_->program->ui.ended() && UnitLine::of(forms()).portOpen();
             ++i)
            advance(100);
    }

    // The selection window's dial, and the virtual time the modem and the unit take to answer.
    void dial(ccForm1* sel, MDIForm1* f) {
        if (!sel->dial_num->isEnabled() || !sel->isEnabled()) {
            QAction* back = f->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on"));
            if (back && back->isEnabled()) trigger("toolbar", {back});
        }
        const QPointer<ccForm1> held(sel);
        if (!held || !held->dial_num->isEnabled() || !held->dial_num->isVisible()) return;
        // Keys at the selection window may have moved its connection type: set back to modem.
        if (quiet_ && !held->Option2[0]->isChecked() && usable(held->Option2[0], held)) {
            note("click ccForm1.Option2_0 (modem)");
            QTest::mouseClick(held->Option2[0], Qt::LeftButton, {}, held->Option2[0]->rect().center());
            settle();
            if (!held) return;
        }
        note("dial");
        lineAction("dial");
        held->dial_num->click();
        settle();
        const qint64 bound = u_->modem->answerAfterMs + 3000;
        const auto identified = [&] { return held && held->Text3[4]->text() == QLatin1String("ID No. 1"); };
        for (qint64 done = 0; done < bound; done += 100) {
            if (!held || u_->program->ui.ended() || identified() || !UnitLine::of(forms()).portOpen()) break;
            advance(100);
        }
        const bool up = !u_->program->ui.ended() && identified();
        remark(up ? "  connected"
                  : "  no call (modem " + std::to_string(int(u_->modem->state())) + ", program " +
                        (forms().link.modem_connected ? "connected" : "not connected") + (UnitLine::of(forms()).portOpen() ? ", port open" : ", port closed") + ", dials " + std::to_string(u_->modem->dialStrings.size()) + ")");
        if (up) ++tally_["calls connected"];
        failedDials_ = up ? 0 : failedDials_ + 1;
        // In a quiet stretch, a program that will not dial any more is started again.
        if (!up && quiet_ && failedDials_ >= 3 && !u_->program->ui.ended()) {
            failedDials_ = 0;
            return switchedOff();
        }
        // In a quiet stretch the operator hangs up what is left of the call before dialling again.
        if (!up && quiet_ && held && !u_->program->ui.ended() && usable(held->cancel_dial, held)) {
            note("click ccForm1.cancel_dial (no call)");
            QTest::mouseClick(held->cancel_dial, Qt::LeftButton, {}, held->cancel_dial->rect().center());
            settle();
            advance(1500);
        }
    }

    // A call is up: the unit is heard through the modem.
    bool unitHeard() const {
        return !u_->modem || u_->modem->state() == unitsim::ModemUnit::State::Online;
    }
    // The program hears what the unit sends now.
    bool programHears() const { return unitHeard() && UnitLine::of(forms()).portOpen() && u_->unit->peerOpen(); }

    void unitEvent() {
        unitsim::R48Unit& unit = *u_->unit;
        enum { Notice, Restart, NoComp, Silent, CutSoon, Answer, Logs, Carrier, Busy, Keypad, kEvents };
        // Notices and cuts mostly while long work runs; new records mostly while none does.
        static const int kIdle[kEvents] = {2, 1, 1, 1, 1, 2, 5, 2, 2, 2};
        static const int kWorking[kEvents] = {6, 1, 1, 2, 5, 1, 0, 2, 3, 0};
        // While a transfer runs, the line's end (a restart, "nocomp", a lost call) more often:
        // each must end the transfer with its one box.
        static const int kTransfer[kEvents] = {4, 2, 5, 2, 4, 1, 0, 3, 2, 0};
        // A notice heard while long work runs, then the work cut: the notice waits under its box.
        static const int kNoticeWaits[kEvents] = {1, 1, 2, 3, 6, 1, 0, 2, 3, 0};
        const bool noticeWaits = workRunning() && !notices_.empty();
        const int* weights = noticeWaits ? kNoticeWaits : transferRunning() ? kTransfer : workRunning() ? kWorking : kIdle;
        int total = 0;
        for (int e = 0; e < kEvents; ++e) total += e == Carrier && !u_->modem ? 0 : weights[e];
        int roll = pick(total), event = 0;
        for (; event < kEvents; ++event) {
            roll -= event == Carrier && !u_->modem ? 0 : weights[event];
            if (roll < 0) break;
        }
        if (event <= NoComp && !unitHeard()) return note("unit: a notice, no call up");
        if (event == Busy && u_->unit->stalled()) event = Answer;
        switch (event) {
        case Busy:
            stallUnit();
            break;
        case Keypad:
            unitChanges();
            break;
        case Notice: {
            // A new alarm logged, mostly; sometimes the notice alone.
            const bool logged = !alarmUploadRunning() && chance(70);
            if (logged) unit.alarmLog.records.push_back(nextAlarm());
            const bool heard = programHears();
            note(std::string("unit: alm-new") + (logged ? " (an alarm logged)" : "") + (heard ? "" : " (not heard)"));
            unit.newAlarmNotice();
            if (heard) notices_.push_back({++seq_, now(), false, unit.bytesQueuedEnd()});
            break;
        }
        case Restart:
            note("unit: AT&FE0");
            trouble();
            forgiveNotices();
            unit.restartNotice();
            break;
        case NoComp:
            note("unit: nocomp");
            if (transferRunning()) ++tally_["nocomp in a channel transfer"];
            trouble();
            forgiveNotices();
            nocompAt_ = now();
            unit.send("nocomp");
            break;
        case Carrier:
            note("modem: carrier lost");
            trouble();
            forgiveNotices();
            if (u_->modem->state() == unitsim::ModemUnit::State::Online) {
                ++tally_["carrier lost in a call"];
                if (forms().frameHeld()) ++tally_["carrier lost in long work"];
            }
            u_->modem->carrierLost();
            break;
        case Silent:
            note("unit: silent");
            trouble();
            silent_ = true;
            unit.silentTransfers = unit.transferRequests() + 1000;
            unit.dataLog.silentAfter = 0;
            unit.powerLog.silentAfter = 0;
            unit.alarmLog.silentAfter = 0;
            break;
        case CutSoon: {
            // Silent a few replies from now: long work cut half-way.
            const int n = 1 + pick(3);
            note("unit: silent after " + std::to_string(n) + " more");
            trouble();
            silent_ = true;
            transferCountdown_ = n;
            unit.dataLog.silentAfter = n;
            unit.powerLog.silentAfter = n;
            unit.alarmLog.silentAfter = n;
            break;
        }
        case Answer:
            answerAgain(chance(50));
            break;
        case Logs: {
            // The plant logs new records (never while a log upload is out: the unit's count is set).
            if (logUploadRunning()) return note("unit: logs nothing (an upload is out)");
            logNewRecords();
            break;
        }
        }
        settle();
    }

    void noticeThenCut() {
        unitsim::R48Unit& unit = *u_->unit;
        if (!alarmUploadRunning()) unit.alarmLog.records.push_back(nextAlarm());
        const bool heard = programHears();
        note(std::string("unit: alm-new (an alarm logged), then silent after 1 more") + (heard ? "" : " (not heard)"));
        unit.newAlarmNotice();
        if (heard) notices_.push_back({++seq_, now(), false, unit.bytesQueuedEnd()});
        trouble();
        silent_ = true;
        transferCountdown_ = 1;
        unit.dataLog.silentAfter = unit.powerLog.silentAfter = unit.alarmLog.silentAfter = 1;
        settle();
    }

    // The unit answers again; `late`: the request it left unanswered is answered now too.
    void answerAgain(bool late) {
        unitsim::R48Unit& unit = *u_->unit;
        if (unit.stalled()) answerHeld();
        note(std::string("unit: answers again") + (late ? ", the request left unanswered too" : ""));
        trouble();
        silent_ = false;
        transferCountdown_ = 0;
        unit.silentTransfers = 0;
        if (late) {
            // At once: a late record still on its way when the program gives the upload up would
            // cross its next request, which no reading of the line can tell apart.
            const qint64 data = unit.dataLog.delayMs, power = unit.powerLog.delayMs, alarms = unit.alarmLog.delayMs;
            unit.dataLog.delayMs = unit.powerLog.delayMs = unit.alarmLog.delayMs = 0;
            unit.dataLog.answerLate(unit);
            unit.powerLog.answerLate(unit);
            unit.alarmLog.answerLate(unit);
            unit.dataLog.delayMs = data;
            unit.powerLog.delayMs = power;
            unit.alarmLog.delayMs = alarms;
        }
        unit.dataLog.silentAfter = -1;
        unit.powerLog.silentAfter = -1;
        unit.alarmLog.silentAfter = -1;
        settle();
    }

    bool outlasting() const { return armed_ || (outlast_ && running(*outlast_)); }
    bool logUploadRunning() const {
        for (Form* f : forms().loaded())
            if (auto* l = qobject_cast<LogWindow*>(f); l && l->log_upload_running) return true;
        return false;
    }
    bool alarmUploadRunning() const {
        const frmalarm* a = forms().find<frmalarm>();
        return a && a->alarm_upload_running;
    }

    // A box on screen: the operator answers it, sometimes after a while in which the line and
    // the clock go on (and the unit may send something).
    void underBox(const platform::RecordingUi::Box& b) {
        ++boxesSeen_;
        const std::string title = b.title.toStdString();
        remark("  box \"" + title + "\"");
        ++tally_["box " + title];
        const bool work = workRunning() || forms().frameHeld();
        const bool ending = endingTitles().contains(b.title);
        bool endsWork = work;
        for (Work k : workBoxKinds(b)) endsWork = endsWork || worksAtLastCheck_.count(k);
        const bool ofWork = endsWork || (ending && workAtLastCheck_) || lineEventBox(b) || confirmTitles().contains(b.title);
        judgeBox(b);
        boxes_.push_back({title, ++seq_, endsWork, ofWork});
        openMarks_.push_back({"the box \"" + title + "\"", programWrote(), runningWorks()});
        // The log upload the busy unit outlasted has given up: the unit answers what it held now,
        // under the box, so its record for that upload comes late.
        if (outlast_ && logGaveUp(b) && gaveUp_.count(*outlast_) && !running(*outlast_) && depth_ < 2) {
            ++depth_;
            remark("  unit: answers the " + std::to_string(u_->unit->heldRequests()) +
                   " requests it held, the upload given up");
            ++tally_["late log record under the box of its give-up"];
            answerHeld();
            advance(1000);
            --depth_;
            if (const std::string changed = gaveUpChanged(); !changed.empty()) laterFail(changed);
        }
        using platform::Answer;
        using platform::Buttons;
        if (b.lines.join(QLatin1Char(' ')).contains(QLatin1String("Re do the last command"), Qt::CaseInsensitive) ||
            b.lines.join(QLatin1Char(' ')).contains(QLatin1String("Redo the last command"), Qt::CaseInsensitive))
            redo_ = true;
        // Mostly a while under a box of long work with a notice held: the notice must wait it out.
        const bool noticeHeld = UnitLine::of(forms()).new_alarm_held || !notices_.empty();
        if (depth_ < 2 && chance(endsWork ? (noticeHeld ? 90 : 60) : 40)) {
            if (endsWork && !notices_.empty() && notices_.back().seq < boxes_.back().seq)
                ++tally_["time under a box of long work, a notice waiting"];
            if (endsWork && UnitLine::of(forms()).new_alarm_held)
                ++tally_["time under a box of long work, a notice held by the line"];
            ++depth_;
            if (!quiet_ && !armed_ && chance(20)) unitEvent();
            advance(50 + pick(2500));
            --depth_;
        }
        if (const std::string w = closedWindowTimer(); !w.empty())
            laterFail("a timer of the closed window " + w + " is running under the box \"" + title + "\"");
        boxes_.pop_back();
        openMarks_.pop_back();
        std::vector<Answer> choices;
        switch (b.buttons) {
        case Buttons::OK: choices = {Answer::OK}; break;
        case Buttons::OKCancel: choices = {Answer::OK, Answer::Cancel}; break;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo: choices = {Answer::Yes, Answer::No}; break;
        case Buttons::YesNoCancel: choices = {Answer::Yes, Answer::No, Answer::Cancel}; break;
        case Buttons::RetryCancel: choices = {Answer::Retry, Answer::Cancel}; break;
        case Buttons::AbortRetryIgnore: choices = {Answer::Abort, Answer::Retry, Answer::Ignore}; break;
        }
        Answer a = choices[pick(int(choices.size()))];
        // In a quiet stretch the operator confirms the work asked for, and so when starting a log
        // upload for the busy unit to hold out.
        if ((quiet_ || armed_) && confirmTitles().contains(b.title)) a = choices.front();
        // The unit under test is never deleted.
        if (b.title == QLatin1String("Delete Frostrel")) {
            ccForm1* sel = forms().find<ccForm1>();
            if (!sel || sel->Text1[0]->text() == QLatin1String("1")) a = Answer::No;
        }
        u_->program->ui.answers.clear();
        u_->program->ui.answers.push_back(a);
    }

    // How far the program's writes reach, counted as the unit reads them: a request the unit
    // reads beyond this was written after now. What is on the line is read first.
    qint64 programWrote() const {
        u_->unit->readNow();
        const qint64 queued = u_->port_ && u_->port_->isOpen() ? u_->port_->bytesToWrite() : 0;
        return u_->unit->bytesRead() + queued;
    }

    // A file or colour dialog on screen: held open a while (the line and the clock going on, the
    // unit sending something), then cancelled.
    void underDialog(const QString& kind) {
        remark("  dialog " + kind.toStdString());
        ++tally_["dialog " + kind.toStdString()];
        openMarks_.push_back({"the " + kind.toStdString() + " dialog", programWrote(), runningWorks()});
        if (depth_ < 2 && chance(60)) {
            ++depth_;
            if (!quiet_ && chance(30)) unitEvent();
            advance(50 + pick(3000));
            --depth_;
        }
        openMarks_.pop_back();
        remark("  dialog " + kind.toStdString() + " cancelled");
    }

    // The boxes that end long work, or say why it could not go on.
    static const QStringList& endingTitles() {
        static const QStringList t = {"Communications Fail", "Comunications Failed", "Data Logged Upload Fail",
                                      "No Data Logged",      "No Alarms Logged",     "No Response",
                                      "Frostrel Invaild",    "Busy",                 "No Comm's",
                                      "Corrupt Data",        "Update Not Completed", "Data Base Invalid",
                                      "Data Base Corrupt",   "No Frostrel",          "Alarm Log Reset",
                                      "No Alarms",           "Data Log Reset"};
        return t;
    }
    // Boxes that end whatever runs: no line, no database.
    static const QStringList& generalFailureTitles() {
        static const QStringList t = {"No Comm's", "Data Base Corrupt", "Data Base Invalid", "No Frostrel", "No Response"};
        return t;
    }
    // The boxes that say the unit failed to answer.
    static const QStringList& failureTitles() {
        static const QStringList t = {"Communications Fail", "Comunications Failed", "No Response",
                                      "Frostrel Invaild",    "No Frostrel"};
        return t;
    }
    // The box of a restart, "nocomp" or a lost call.
    static bool lineEventBox(const platform::RecordingUi::Box& b) {
        const QString first = b.lines.value(0);
        return (b.title == QLatin1String("No Response") && first == QLatin1String("The Frostrel did not respond or was reset.")) ||
               b.title == QLatin1String("Frostrel Invaild") ||
               (b.title == QLatin1String("Busy") && first == QLatin1String("No carrier signal."));
    }
    // The long work whose own ending a box is.
    static std::vector<Work> workBoxKinds(const platform::RecordingUi::Box& b) {
        const QString first = b.lines.value(0);
        const std::vector<Work> transfers = {Work::UploadAll, Work::DownloadAll, Work::OneChannel};
        const std::vector<Work> logs = {Work::History, Work::Power};
        if (b.title == QLatin1String("Comunications Failed") || b.title == QLatin1String("Update Not Completed") ||
            b.title == QLatin1String("Data Base Invalid"))
            return transfers;
        if (b.title == QLatin1String("Communications Fail") && first == QLatin1String("Communications from the Frostrel failed,"))
            return logs;
        if (b.title == QLatin1String("Communications Fail") && first == QLatin1String("The last command was not completed,"))
            return {Work::Alarms};
        if (b.title == QLatin1String("Data Logged Upload Fail") || b.title == QLatin1String("No Data Logged") ||
            b.title == QLatin1String("Corrupt Data"))
            return logs;
        if (b.title == QLatin1String("No Alarms Logged")) return {Work::Alarms};
        return {};
    }
    // The box of a data or power log upload that gave up: the unit stopped answering, or sent a
    // record the program could not read.
    static bool logGaveUp(const platform::RecordingUi::Box& b) {
        return (b.title == QLatin1String("Communications Fail") &&
                b.lines.value(0) == QLatin1String("Communications from the Frostrel failed,")) ||
               b.title == QLatin1String("Data Logged Upload Fail");
    }
    static const QStringList& confirmTitles() {
        static const QStringList t = {"Load all Alarms", "Load all Data Logged", "Load all Power Used Data Logged",
                                      "Reset Alarms", "Reset Data Logged logged"};
        return t;
    }

    // What a box means for the rules, as it opens.
    void judgeBox(const platform::RecordingUi::Box& b) {
        const std::string title = b.title.toStdString();
        // Its table as the upload left it: what the unit sends after this is not stored.
        if (logGaveUp(b))
            for (Work k : {Work::History, Work::Power})
                if (const auto it = runs_.find(k); it != runs_.end() && !running(k))
                    gaveUp_[k] = {it->second.file, datedRows(it->second.file, logTable(k)), fileStamp(it->second.file), title};
        // The operator empties a log's table: what it held at a give-up is gone.
        if (b.title == QLatin1String("Clear Data Base")) gaveUp_.clear();
        // Long work this box may have cut or ended is not held to have stored everything.
        const std::vector<Work> own = workBoxKinds(b);
        for (auto& [k, r] : runs_)
            if (lineEventBox(b) || generalFailureTitles().contains(b.title) || std::find(own.begin(), own.end(), k) != own.end())
                r.explained = true;
        // A restart, "nocomp" or a lost call ends the long work running with the one box that
        // says so: the work shows no box of its own after it.
        if (lineEventBox(b)) {
            if (rules_.lineEndsWorkBeforeItsBox && workRunning())
                laterFail(worksRunning() + " still ran when \"" + title + "\" opened (" + b.lines.value(0).toStdString() +
                          "): the line's end ends long work before its box");
            for (Work k : kWorks)
                if (running(k) || worksAtLastCheck_.count(k)) cutBy_[k] = title;
        } else {
            for (Work k : workBoxKinds(b))
                if (cutBy_.count(k) && rules_.oneBoxPerEnding && !excusedEnding(k, cutBy_[k]))
                    laterFail(std::string(workName(k)) + " was ended by the box \"" + cutBy_[k] + "\" and showed \"" + title +
                              "\" after it");
        }
        // No box blames the unit while it answers.
        if (failureTitles().contains(b.title) && rules_.noFailureWhileAnswering) {
            refreshTrouble();
            const qint64 quiet = now() - troubleAt_;
            if (b.title == QLatin1String("Frostrel Invaild") && now() - nocompAt_ > kTroubleMs)
                laterFail("\"Frostrel Invaild\" with no \"nocomp\" from the unit");
            else if (!silent_ && quiet > kTroubleMs)
                laterFail("\"" + title + "\" (" + b.lines.join(QLatin1Char(' ')).toStdString() +
                          ") while the unit answered: no silence, restart, \"nocomp\", lost call or line action for " +
                          std::to_string(quiet) + " ms");
        }
        if (b.title == QLatin1String("Update Not Completed") && (workRunning() || workAtLastCheck_)) garbled_ = true;
        // A notice acted on by its box.
        if (b.title == QLatin1String("Alarm Active")) newAlarmsActedOn("the \"Alarm Active\" box", u_->programReadAt(), boxes_);
        if (b.title == QLatin1String("Current Status Active") && !notices_.empty() && operatorAsks_ == 0)
            newAlarmsActedOn("the \"Current Status Active\" box", u_->programReadAt(), boxes_);
        // The lost carrier told while long work still holds the frame: that work must end
        // without a box of its own.
        if (boxesSinceDrop_ >= 0) {
            dropBoxes_ += ", \"" + title + "\"";
            ++boxesSinceDrop_;
        }
        if (boxesSinceDrop_ < 0 && b.lines.value(0) == QLatin1String("No carrier signal.") && forms().frameHeld()) {
            boxesSinceDrop_ = 0;
            dropBoxes_ = "\"" + title + "\"";
        }
    }

    bool excusedEnding(Work k, const std::string& cutBy) const {
        const bool transfer = k == Work::UploadAll || k == Work::DownloadAll || k == Work::OneChannel;
        if (transfer && cutBy == "Frostrel Invaild" && !rules_.nocompEndsTransfers) return true;
        return k == Work::Alarms && !UnitLine::of(forms()).portOpen() && !rules_.heldNoticeGoesWithTheLine;
    }

    // A unit event or a line action: boxes that blame the unit may follow for a while.
    void trouble() { troubleAt_ = now(); }
    // A line action of the operator: long work running may be cut, a notice waiting dropped.
    void lineAction(const std::string& what) {
        (void)what;
        trouble();
        for (auto& [k, r] : runs_) r.explained = true;
        forgiveNotices();
    }
    void refreshTrouble() {
        if (silent_ || u_->unit->stalled() || !programHears() || u_->unit->front.silentKeys > 0) troubleAt_ = now();
    }
    // The line goes: a notice waiting may go with it (or still be acted on, when the program
    // learns of the loss only after it).
    void forgiveNotices() {
        for (Notice& n : notices_) n.droppable = true;
    }

    // ---------------------------------------------------------------- the front panel

    // The front panel: opened, its keys pressed, its screen asked for now or every second, the
    // updates stopped; now and then the plant's panel shows something else. A screen that came
    // back with nothing in between (no unit event, box or line action) is shown as the unit sent
    // it, field by field.
    void frontPanel() {
        auto* fp = forms().find<frmfront>();
        if (!fp || !fp->isVisible()) {
            trigger("view", {frame()->mnufronton});
            fp = forms().find<frmfront>();
            if (!fp || !fp->isVisible()) return;
        }
        wireFront(fp);
        // Often the updates started first, and watched for a spell of steps.
        if (!updatingFront_ && usable(fp->CmdAutoStart, fp) && chance(50)) {
            const QPointer<frmfront> held(fp);
            frontPanelPress(fp, fp->CmdAutoStart);
            if (!held || frontWatch_ > 0) return;
        }
        // A few presses in a row: another window opened closes this one.
        for (int n = 1 + pick(3); n > 0 && forms().isLoaded(fp) && fp->isVisible(); --n) {
            const QPointer<frmfront> held(fp);
            frontPanelPress(fp);
            if (!held || frontWatch_ > 0) return;
        }
    }
    QAbstractButton* pickFrontButton(frmfront* fp) {
        const int roll = pick(100);
        if (roll >= 55) return roll < 70 ? fp->Command1 : roll < 88 ? fp->CmdAutoStart : fp->CmdAutoStop;
        QList<QAbstractButton*> keys;
        for (int i = 0; i < 16; ++i)
            for (QAbstractButton* k : {static_cast<QAbstractButton*>(fp->LeftKey[i]), static_cast<QAbstractButton*>(fp->RightKey[i])})
                if (usable(k, fp)) keys << k;
        return keys.isEmpty() ? nullptr : keys[pick(int(keys.size()))];
    }
    void frontPanelPress(frmfront* fp, QAbstractButton* press = nullptr) {
        unitsim::FrontPanel& panel = u_->unit->front;
        if (chance(30)) {
            static const char* const kWords[] = {"DEFROST", "COOLING", "ALARM HI", "SET POINT", "FAN ON", "DOOR OPEN"};
            for (int i = 0; i < 3; ++i)
                panel.lines[size_t(i)] = QString::fromLatin1(kWords[pick(int(std::size(kWords)))]) + QLatin1Char(' ') + QString::number(pick(300));
            panel.ledValue = QString::number(-30 + pick(60)) + QLatin1Char('.') + QString::number(pick(10));
            panel.channel = QString::number(1 + pick(216));
            for (char& f : panel.flags) f = char('0' + pick(3));
            note("unit: the front panel shows \"" + panel.lines[0].toStdString() + "\"");
        }
        QAbstractButton* b = press ? press : pickFrontButton(fp);
        if (!b || !usable(b, fp)) return;
        const size_t keysBefore = panel.keys.size();
        const qint64 troubleBefore = troubleAt_;
        const quint64 boxesBefore = boxesSeen_;
        note("front panel " + name(b) + " \"" + b->text().toStdString() + "\"");
        const QPointer<frmfront> held(fp);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        settle();
        if (!held) return;
        advance(300 + pick(1500));
        refreshTrouble();
        if (!held || !forms().isLoaded(held) || held->key_pending || panel.keys.size() == keysBefore ||
            troubleAt_ != troubleBefore || boxesSeen_ != boxesBefore || silent_ || u_->unit->stalled())
            return;
        ++tally_["front panel screens compared"];
        const int width = u_->unit->versionNumber() >= 7 ? 20 : 16;
        const auto fit = [](const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' '), true); };
        std::string wrong;
        for (int i = 0; i < 4; ++i)
            if (held->TxtLcd[i]->text() != fit(panel.lines[size_t(i)], width))
                wrong += " line " + std::to_string(i + 1) + " \"" + held->TxtLcd[i]->text().toStdString() + "\" (the unit's \"" +
                         fit(panel.lines[size_t(i)], width).toStdString() + "\")";
        if (held->LedValue->text() != fit(panel.ledValue, 7))
            wrong += " LED \"" + held->LedValue->text().toStdString() + "\" (\"" + panel.ledValue.toStdString() + "\")";
        if (held->ChanNum->text() != fit(panel.channel, 5))
            wrong += " channel \"" + held->ChanNum->text().toStdString() + "\" (\"" + panel.channel.toStdString() + "\")";
        for (int k = 0; k < 8; ++k)
            if ((held->panelColor(k) == held->white) != (panel.flags[size_t(k)] == '0'))
                wrong += " lamp " + std::to_string(k + 1) + (panel.flags[size_t(k)] == '0' ? " lit" : " dark");
        if (!wrong.empty()) laterFail("the front panel shows what the unit did not send:" + wrong);
    }

    // While the updates run: time, the panel's keys, keys and clicks anywhere, the Window and
    // Help menus and, in an eventful stretch, the unit's events. Each may end the spell (Stop,
    // Ctrl+F4, a notice opening the alarm log); none of them may stop the updates unasked.
    void watchFront() {
        struct Choice {
            int weight;
            void (RandomOperator::*fn)();
        };
        static const Choice kChoices[] = {
            {25, &RandomOperator::watchFrontTime}, {20, &RandomOperator::frontPanel}, {8, &RandomOperator::pressKey},
            {10, &RandomOperator::clickButton},     {8, &RandomOperator::windowMenu}, {4, &RandomOperator::helpMenu},
            {15, &RandomOperator::unitEvent},      {10, &RandomOperator::frontPanelTrouble},
        };
        actOneOf(kChoices, [this](const Choice& c) { return quiet_ && c.fn == &RandomOperator::unitEvent ? 0 : c.weight; });
    }
    // The unit's panel gives no screen for a number of keys (each key times out with its box,
    // and the screen turns stale after a minute), answers late, or answers at once again.
    void frontPanelTrouble() {
        unitsim::FrontPanel& panel = u_->unit->front;
        const int roll = pick(3);
        if (roll == 0) {
            panel.silentKeys = 1 + pick(80);
            note("unit: no screen for the next " + std::to_string(panel.silentKeys) + " keys");
        } else if (roll == 1) {
            panel.delayMs = 200 + pick(2500);
            note("unit: screens " + std::to_string(panel.delayMs) + " ms late");
        } else {
            panel.silentKeys = 0;
            panel.delayMs = 0;
            note("unit: screens at once");
        }
        trouble();
    }
    // Now and then over a minute at a time: the screen turns stale after a minute without one.
    void watchFrontTime() {
        const int ms = 500 + pick(chance(15) ? 65000 : 6000);
        note("time " + std::to_string(ms) + " ms (the front panel updating)");
        advance(ms);
    }

    // The panel's Start and Stop are watched from its opening: any press counts, the operator's
    // own or a random click.
    void wireFront(frmfront* fp) {
        if (!fp || fp == wiredFront_) return;
        wiredFront_ = fp;
        QObject::connect(fp->CmdAutoStart, &QAbstractButton::clicked, fp, [this, fp] {
            if (!fp->CmdAutoStop->isEnabled()) return;
            updatingFront_ = fp;
            frontWatch_ = 6 + pick(15);
            ++tally_["front panel updates watched"];
        });
        QObject::connect(fp->CmdAutoStop, &QAbstractButton::clicked, fp, [this] { updatingFront_ = nullptr; });
    }

    // Automatic updates, once started, run until Stop is pressed or the window closes.
    bool checkFrontUpdates() {
        wireFront(forms().find<frmfront>());
        if (!updatingFront_) return true;
        if (!forms().isLoaded(updatingFront_)) {
            updatingFront_ = nullptr;
            return true;
        }
        if (!updatingFront_->Timer3->Enabled() || !updatingFront_->CmdAutoStop->isEnabled())
            return fail("the front panel's automatic updates stopped with no Stop pressed (timer " +
                        std::string(updatingFront_->Timer3->Enabled() ? "running" : "stopped") + ", Stop " +
                        (updatingFront_->CmdAutoStop->isEnabled() ? "enabled" : "disabled") + ")");
        ++tally_["steps with the front panel updating"];
        return true;
    }

    // ---------------------------------------------------------------- notices

    // Each request as the unit reads it: a request for new alarms is the operator's or a
    // notice's; a transfer cut half-way goes silent from its chosen request on.
    void onUnitFrame(const unitsim::Frame& f) {
        if (trace_)
            std::cout << "[ UNIT ] " << steps_ << ": read " << f.preamble << " \"" << f.body.left(24).toStdString() << "\""
                      << (f.eot ? " (EOT)" : "") << "\n" << std::flush;
        if (f.preamble == 85 && f.eot && f.body == "b") {
            ++tally_["new alarms asked for"];
            if (trace_) remark("  (the unit is asked for new alarms)");
            if (u_->unit->bytesRead() <= oldProgramWrote_) {
                if (trace_) remark("  (by the program that was switched off)");
            } else if (operatorAsks_ > 0) {
                --operatorAsks_;
            } else if (deferredAsk_) {
                // The put-off press and any notice heard meanwhile are one flag: one request.
                deferredAsk_ = false;
                notices_.clear();
            } else
                newAlarmsActedOn("a request for new alarms", lastAct_.readAt, lastAct_.boxes);
        }
        // A new upload is a new run: it may end with a box of its own.
        const bool logRequest = f.preamble == 0 && !f.eot && (f.body == "S" || f.body == "U" || f.body == "s" || f.body == "u");
        if (logRequest) cutBy_.erase(f.body == "s" || f.body == "u" ? Work::Power : Work::History);
        if (armed_) {
            const bool start = logRequest && (f.body == "s" || f.body == "u") == (armed_->work == Work::Power);
            const bool next = f.preamble == 0 && f.eot && f.body.isEmpty() && running(armed_->work) && armed_->seen >= 0;
            if (start) armed_->seen = 0;
            else if (next) ++armed_->seen;
            if ((start || next) && armed_->seen == armed_->at) {
                remark("  unit: busy from this request until the upload gives up, holding what it is asked");
                ++tally_["unit busy until a log upload gives up"];
                trouble();
                u_->unit->stall();
                outlast_ = armed_->work;
                armed_.reset();
            }
        }
        // The log asked again (or cleared): a record of it from now on may be stored.
        if (logRequest || (f.preamble == 0 && f.eot && (f.body == "Q" || f.body == "q")))
            gaveUp_.erase(f.body == "s" || f.body == "u" || f.body == "q" ? Work::Power : Work::History);
        if (f.preamble == 85 && f.eot && (f.body == "b" || f.body == "D")) cutBy_.erase(Work::Alarms);
        const bool transfer = f.preamble == 61 || (f.preamble == 0 && !f.eot && f.body == "e");
        if (!transferRunning()) transferHeard_ = false;
        if (transfer && transferRunning()) transferHeard_ = true;
        // A request written just before the transfer began may be read by the unit after it began,
        // but never after the transfer's own first request: only such a one crossed it.
        if (rules_.transfersAloneOnTheLine && !transfer && transferRunning() && transferHeard_)
            laterFail("the unit was sent " + std::to_string(f.preamble) + " \"" + f.body.toStdString() + "\"" +
                      (f.eot ? " (EOT)" : "") + " while a channel transfer held the line");
        // One channel's request, read in this action maybe before its run is seen.
        if (f.preamble == 61 && oneAsked_.first != actions_) oneAsked_ = {actions_, u_->unit->recordsSent.size()};
        if (f.preamble == 61 && oneSent_.first != actions_) oneSent_ = {actions_, u_->unit->downloadsStored.size()};
        // Long work's requests: each read with the frame held; and under a box or dialog nothing
        // but those is written.
        // The long work a request may belong to.
        unsigned kinds = 0;
        if (transfer) kinds = bit(Work::UploadAll) | bit(Work::DownloadAll) | bit(Work::OneChannel);
        if (f.preamble == 0 && !f.eot && (f.body == "S" || f.body == "U")) kinds = bit(Work::History);
        if (f.preamble == 0 && !f.eot && (f.body == "s" || f.body == "u")) kinds = bit(Work::Power);
        if (f.preamble == 0 && f.eot && f.body.isEmpty()) kinds = bit(Work::History) | bit(Work::Power) | bit(Work::Alarms);
        if ((f.preamble == 0 && !f.eot && f.body == "V") || (f.preamble == 85 && f.eot && (f.body == "D" || f.body == "b")))
            kinds = bit(Work::Alarms);
        const bool ofRunningWork = (kinds & runningWorks()) != 0;
        const std::string request = std::to_string(f.preamble) + " \"" +
                                    (f.body.size() > 24 ? f.body.left(24).toStdString() + "..." : f.body.toStdString()) + "\"" +
                                    (f.eot ? " (EOT)" : "");
        if (rules_.frameHeldAtEachRequest && ofRunningWork && !forms().frameHeld())
            laterFail("the unit read the request " + request + " of " + worksRunning() + " while the frame was not held");
        // Under a box or dialog: only the requests of long work that ran when the first of them
        // opened, and runs still; the line's own end (a restart's hang-up) is no request, nor the
        // "X" that takes a set point's right echo (its write went out before the box, or this
        // rule has failed on the write itself).
        const bool echoTaken = f.preamble == 0 && !f.eot && f.body == "X";
        if (rules_.quietUnderBoxes && !openMarks_.empty() && u_->unit->bytesRead() > openMarks_.front().written &&
            !(kinds & runningWorks() & openMarks_.front().works) && !LinkedUnit::endsTheLine(f) && !echoTaken)
            laterFail("the unit was sent " + request + " while " + openMarks_.front().what + " was open (" +
                      std::to_string(u_->unit->bytesRead() - openMarks_.front().written) + " bytes after it opened)");
        if (transfer && transferCountdown_ > 0 && --transferCountdown_ == 0)
            u_->unit->silentTransfers = u_->unit->transferRequests() + 1000;
    }

    // An act on a notice answers every notice the program had read when it acted (it holds one
    // flag for them; `readAt` is how far into the unit's output it had read, `openThen` the
    // boxes open as it acted): one still on its way then is acted on again later. An act with no notice read since the last is a notice
    // acted on twice. A notice the line's going may have taken counts as read.
    void newAlarmsActedOn(const std::string& how, qint64 readAt, const std::vector<OpenBox>& openThen) {
        const auto unread = std::find_if(notices_.begin(), notices_.end(),
                                         [&](const Notice& n) { return !n.droppable && n.end > readAt; });
        if (unread == notices_.begin()) {
            if (rules_.noticeActedOnOnce)
                laterFail(how + " with no notice " + (notices_.empty() ? "waiting" : "read yet") +
                          ": a notice acted on twice");
            return;
        }
        const Notice n = notices_.front();
        notices_.erase(notices_.begin(), unread);
        for (const OpenBox& b : openThen) {
            if (n.seq < b.seq && b.endsWork && rules_.noticeAfterWorkBoxes)
                laterFail("a notice held for long work was acted on (" + how + ") under the box \"" + b.title +
                          "\" that ended it");
            else if (rules_.noticeWaitsUnderWorkBoxes)
                laterFail("a notice was acted on (" + how + ") under the box \"" + b.title + "\"");
        }
        ++tally_["notices acted on"];
    }

    // ---------------------------------------------------------------- rules

    bool fail(const std::string& what) {
        failure_ = "seed " + std::to_string(seed_) + ", step " + std::to_string(steps_) + ": " + what +
                   "\nreplay with R48_OPERATOR_SEED=" + std::to_string(seed_) +
                   (line_ == Line::Modem ? " R48_OPERATOR_LINE=modem" : "") + " R48_OPERATOR_STEPS=" +
                   std::to_string(steps_ + 1) + " (R48_OPERATOR_TRACE=1 prints every action)\nlast actions:\n";
        for (const std::string& s : last_) failure_ += "  " + s + "\n";
        return false;
    }
    // A rule broken under a box: reported at the next check, the first one only.
    void laterFail(const std::string& what) {
        remark("  broken: " + what);
        if (later_.empty()) later_ = what;
    }

    bool running(Work k) const {
        for (Form* f : forms().loaded()) {
            if (auto* l = qobject_cast<LogWindow*>(f)) {
                if (k == (isPower(l) ? Work::Power : Work::History) && l->log_upload_running) return true;
            } else if (auto* a = qobject_cast<frmalarm*>(f)) {
                if (k == Work::Alarms && a->alarm_upload_running) return true;
            } else if (auto* c = qobject_cast<channels*>(f)) {
                using T = channels::Transfer;
                const T t = c->transfer_state;
                if ((k == Work::UploadAll && t == T::UploadAll) || (k == Work::DownloadAll && t == T::DownloadAll) ||
                    (k == Work::OneChannel && (t == T::UploadOne || t == T::DownloadOne)))
                    return true;
            }
        }
        return false;
    }
    static bool isPower(const LogWindow* l) { return qobject_cast<const frmpower*>(l) != nullptr; }
    static constexpr Work kWorks[] = {Work::History, Work::Power, Work::Alarms, Work::UploadAll, Work::DownloadAll, Work::OneChannel};
    static const char* workName(Work k) {
        switch (k) {
        case Work::History: return "data log upload";
        case Work::Power: return "power log upload";
        case Work::Alarms: return "alarm log upload";
        case Work::UploadAll: return "Upload all";
        case Work::DownloadAll: return "Download all";
        case Work::OneChannel: return "one channel's transfer";
        }
        return "?";
    }
    static unsigned bit(Work k) { return 1u << unsigned(k); }
    unsigned runningWorks() const {
        unsigned out = 0;
        for (Work k : kWorks)
            if (running(k)) out |= bit(k);
        return out;
    }
    bool transferRunning() const { return running(Work::UploadAll) || running(Work::DownloadAll) || running(Work::OneChannel); }
    bool workRunning() const {
        for (Work k : kWorks)
            if (running(k)) return true;
        return false;
    }
    std::string worksRunning() const {
        std::string out;
        for (Work k : kWorks)
            if (running(k)) out += std::string(out.empty() ? "" : ", ") + workName(k);
        return out;
    }

    bool check() {
        Forms& f = forms();
        if (!transferRunning()) transferHeard_ = false;
        if (!later_.empty()) {
            const std::string what = later_;
            later_.clear();
            return fail(what);
        }
        for (Form* w : f.loaded()) {
            bool known = false;
            for (const auto& p : seen_) known = known || p == w;
            if (!known) {
                seen_.push_back(w);
                ++tally_["window " + w->objectName().toStdString()];
            }
        }
        if (const std::string w = closedWindowTimer(); !w.empty())
            return fail("a timer of the closed window " + w + " is running");
        if (!checkFrontUpdates()) return false;
        const bool work = workRunning();
        const bool held = f.frameHeld();
        if (rules_.frameFollowsWork) {
            const bool excused = garbled_ && !rules_.transfersAloneOnTheLine && !running(Work::History) &&
                                 !running(Work::Power) && !running(Work::Alarms);
            if (work && !held && !excused) return fail("long work runs (" + worksRunning() + ") and the frame is not held");
            // A press of long work while another reply is on the line holds the frame until it starts.
            if (held && !work && !UnitLine::of(f).workWaiting()) return fail("the frame is held and no long work runs");
            if (held)
                for (QAction* a : closingControls())
                    if (a->isEnabled()) return fail("the frame's " + name(a) + " is enabled while long work runs");
        }
        if (!checkRuns()) return false;
        if (rules_.callFollowsModem && !checkCall()) return false;
        if (boxesSinceDrop_ >= 0) {
            if (rules_.oneBoxWhenCallDrops && boxesSinceDrop_ > 0)
                return fail("long work cut by the dropped call showed boxes after the lost carrier's: " + dropBoxes_);
            if (!held) {
                boxesSinceDrop_ = -1;
                dropBoxes_.clear();
            }
        }
        worksAtLastCheck_.clear();
        for (Work k : kWorks) {
            if (running(k))
                worksAtLastCheck_.insert(k);
            else
                cutBy_.erase(k);
        }
        workAtLastCheck_ = work;
        if (!running(Work::UploadAll) && !running(Work::DownloadAll) && !running(Work::OneChannel)) garbled_ = false;
        // A unit that fell silent in long work answers again once that work has ended.
        if (silent_ && !work && !held) answerAgain(false);
        if (armed_ && !running(armed_->work) && !held) armed_.reset();
        // A unit busy until a log upload gave up answers once that upload has ended some other way.
        if (outlast_ && !running(*outlast_) && u_->program->ui.openBoxes() == 0) answerHeld();
        if (const std::string changed = gaveUpChanged(); !changed.empty()) return fail(changed);
        if (!checkNotices(work || held)) return false;
        // Mid-upload a reload writes over the rows from the first one and drops the rest at its
        // end: the tables are whole only between uploads.
        if (held || work) return true;
        // The tables as they were at the last look: nothing to read again.
        const std::string stamp = fileStamp(unitFile());
        if (stamp == checkedStamp_) return true;
        checkedStamp_ = stamp;
        for (const QString& table : {QStringLiteral("History"), QStringLiteral("Power")})
            if (rules_.logRowsOnce && !checkLog(unitFile(), table)) return false;
        if (rules_.alarmRowsOnce && !checkAlarms()) return false;
        return true;
    }

    // A window closed (unloaded) whose timer still runs: freed only once no box is open, so
    // looked for under boxes too.
    std::string closedWindowTimer() {
        if (!rules_.closedWindowTimers) return {};
        for (const QPointer<Form>& w : seen_) {
            if (!w || forms().isLoaded(w)) continue;
            for (platform::Timer* t : w->findChildren<platform::Timer*>())
                if (t->Enabled()) return w->objectName().toStdString();
        }
        return {};
    }

    QList<QAction*> closingControls() const {
        QList<QAction*> out;
        MDIForm1* m = frame();
        if (!m) return out;
        for (QAction* a : m->Toolbar1->actions())
            if (!a->isSeparator()) out << a;
        out << m->view->actions() << m->close->actions() << m->mnuexit;
        return out;
    }

    QString unitFile() const { return u_->folder->file(QStringLiteral("t-1.mdb")); }
    // When and how a database file (and its journal) was last written.
    static std::string fileStamp(const QString& file) {
        std::string out;
        for (const QString& f : {file, file + QStringLiteral("-journal"), file + QStringLiteral("-wal")}) {
            struct stat st {};
            if (::stat(QFile::encodeName(f).constData(), &st) != 0) {
                out += "-;";
                continue;
            }
            out += std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ";";
        }
        return out;
    }

    static QString logTable(Work k) {
        return k == Work::History ? QStringLiteral("History")
               : k == Work::Power ? QStringLiteral("Power")
               : k == Work::Alarms ? QStringLiteral("Alarm Log") : QString();
    }
    // A log table's rows that hold a record, every column, in their order.
    static QList<QVariantList> datedRows(const QString& file, const QString& table) {
        QList<QVariantList> out;
        for (const QVariantList& r : select(file, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
            if (!r.value(0).toString().isEmpty()) out << r;
        return out;
    }
    // A log whose upload gave up, changed since: what the first row that differs holds.
    std::string gaveUpChanged() {
        for (auto& [k, g] : gaveUp_) {
            const std::string stamp = fileStamp(g.file);
            if (stamp == g.stamp) continue;
            g.stamp = stamp;
            const QList<QVariantList> rows = datedRows(g.file, logTable(k));
            if (rows == g.rows) continue;
            // A data or power row's second column is its offset on the chart's time base, which
            // Sort Data works out again for every row: no record changes with it.
            const auto same = [k = k](const QVariantList& a, const QVariantList& b) {
                if (k == Work::Alarms || a.size() != b.size()) return a == b;
                for (qsizetype c = 0; c < a.size(); ++c)
                    if (c != 1 && a[c] != b[c]) return false;
                return true;
            };
            qsizetype i = 0;
            while (i < rows.size() && i < g.rows.size() && same(rows[i], g.rows[i])) ++i;
            if (i == rows.size() && i == g.rows.size()) {
                g.rows = rows;
                continue;
            }
            const auto date = [](const QList<QVariantList>& in, qsizetype at) {
                return at < in.size() ? in[at].value(0).toString().toStdString() : std::string("no row");
            };
            const std::string what = std::string("after the ") + workName(k) + " gave up (\"" + g.box + "\"), " +
                                     logTable(k).toStdString() + " changed before the log was asked again: " +
                                     std::to_string(g.rows.size()) + " records became " + std::to_string(rows.size()) +
                                     ", the record row " + std::to_string(i + 1) + " holds " + date(rows, i) + ", it held " +
                                     date(g.rows, i);
            gaveUp_.erase(k);
            return what;
        }
        return {};
    }

    // Long work that ended with no box that could explain a cut stored everything it was sent.
    bool checkRuns() {
        for (Work k : kWorks) {
            const bool now = running(k);
            const auto it = runs_.find(k);
            if (now && it == runs_.end()) {
                RunState r;
                r.file = unitFile();
                for (Form* f : forms().loaded()) {
                    if (auto* l = qobject_cast<LogWindow*>(f); l && l->log_upload_running) {
                        if ((k == Work::Power) == (isPower(l))) {
                            r.fresh = l->upload_new;
                            if (!l->shown_database.isEmpty()) r.file = l->shown_database;
                        }
                    }
                    if (auto* a = qobject_cast<frmalarm*>(f); a && k == Work::Alarms) r.fresh = a->upload_new;
                }
                r.asked = k == Work::Alarms ? u_->unit->alarmLog.nextRecords
                        : k == Work::Power  ? u_->unit->powerLog.nextRecords
                                            : u_->unit->dataLog.nextRecords;
                if (k == Work::OneChannel)
                    if (const channels* c = forms().find<channels>())
                        r.download = c->transfer_state == channels::Transfer::DownloadOne;
                if (k == Work::OneChannel) r.rowsBefore = unitchannels::tableRows(unitFile(), QStringLiteral("setpoints"));
                r.sentFrom = oneAsked_.first == actions_ ? oneAsked_.second : u_->unit->recordsSent.size();
                r.storedFrom = oneSent_.first == actions_ ? oneSent_.second : u_->unit->downloadsStored.size();
                runs_[k] = r;
            }
            if (now || it == runs_.end()) continue;
            const RunState r = it->second;
            runs_.erase(it);
            const QString table = logTable(k);
            if (r.explained) {
                if (!table.isEmpty()) restartSoon_ = true;
                if (r.fresh && !table.isEmpty()) cutFresh_.insert(table);
                if (!table.isEmpty() && !r.fresh && !rules_.cutReloadThenNewStoredOnce) taintAfterCutReload(k, table, r);
                continue;
            }
            if (r.fresh && cutFresh_.contains(table)) ++tally_["cut upload of new records taken up again"];
            cutFresh_.remove(table);
            if (!checkCompleted(k, r)) return false;
            if (!table.isEmpty() && !r.fresh) tainted_.erase(table);
        }
        return true;
    }

    bool checkCompleted(Work k, const RunState& r) {
        ++tally_[std::string(workName(k)) + " ended with no box"];
        ++done_[k == Work::OneChannel ? (r.download ? "one channel downloaded" : "one channel uploaded") : workName(k)];
        switch (k) {
        case Work::History:
        case Work::Power:
            if (!rules_.completedLogsWhole) return true;
            return checkLogWhole(k == Work::Power ? u_->unit->powerLog : u_->unit->dataLog,
                                 k == Work::Power ? QStringLiteral("Power") : QStringLiteral("History"), r);
        case Work::Alarms:
            // A reload of all rewrites every row: none is the operator's any more.
            if (!r.fresh) handEdited_ = false;
            return !rules_.completedLogsWhole || checkAlarmsWhole(r);
        case Work::UploadAll:
        case Work::DownloadAll: {
            if (!(k == Work::UploadAll ? rules_.uploadMatchesUnit : rules_.downloadMatchesUnit)) return true;
            const auto rows = unitchannels::tableRows(unitFile(), QStringLiteral("setpoints"));
            // An Upload all stores the channels the unit sent in it: from channel 1 on, unless the
            // unit took up a run of next-channel requests that a cut upload left half-way (the
            // run then ends at the last channel all the same).
            std::set<int> sent(u_->unit->recordsSent.begin() + std::min(r.sentFrom, u_->unit->recordsSent.size()),
                               u_->unit->recordsSent.end());
            if (k == Work::UploadAll && !sent.count(unitchannels::kChannels - 1))
                return fail("Upload all ended with no box and the unit never sent the last channel");
            if (k == Work::UploadAll && !sent.count(0)) ++tally_["Upload all that took up a cut run half-way"];
            for (int i = 0; i < unitchannels::kChannels; ++i) {
                if (k == Work::UploadAll && !sent.count(i)) continue;
                const QStringList d = i < rows.size() ? unitchannels::differences(rows[i], *u_->unit, i, u_->unit->versionNumber())
                                                      : QStringList{QStringLiteral("no row")};
                if (!d.isEmpty())
                    return fail(std::string("after ") + workName(k) + " ended with no box, the database and the unit differ: " +
                                d.first().toStdString() + " (" + std::to_string(d.size()) + " fields differ; the unit's record: \"" +
                                u_->unit->channels.uploadRecord(i, u_->unit->versionNumber()).toStdString() + "\")");
            }
            return true;
        }
        case Work::OneChannel: {
            if (!rules_.oneChannelMatchesUnit) return true;
            // The channel it took: the record the unit sent, or the download it stored.
            const std::vector<int>& took = r.download ? u_->unit->downloadsStored : u_->unit->recordsSent;
            const size_t from = r.download ? r.storedFrom : r.sentFrom;
            if (took.size() <= from)
                return fail(std::string("one channel's ") + (r.download ? "download" : "upload") +
                            " ended with no box and the unit " + (r.download ? "stored" : "sent") + " no channel");
            const auto rows = unitchannels::tableRows(unitFile(), QStringLiteral("setpoints"));
            for (size_t i = from; i < took.size(); ++i) {
                const int index = took[i];
                const QStringList d = index < rows.size() ? unitchannels::differences(rows[index], *u_->unit, index, u_->unit->versionNumber())
                                                          : QStringList{QStringLiteral("no row")};
                if (!d.isEmpty())
                    return fail(std::string("after one channel's ") + (r.download ? "download" : "upload") +
                                " ended with no box, the database and the unit differ: " + d.first().toStdString());
            }
            // Every other channel's row is as it was: the record went into its own row only.
            const std::set<int> own(took.begin() + from, took.end());
            for (int i = 0; i < std::max(rows.size(), r.rowsBefore.size()); ++i) {
                if (own.count(i)) continue;
                const QVariantList before = r.rowsBefore.value(i), after = rows.value(i);
                for (int c = 0; c < std::max(before.size(), after.size()); ++c) {
                    if (before.value(c) == after.value(c)) continue;
                    return fail(std::string("after one channel's ") + (r.download ? "download" : "upload") + " of channel " +
                                std::to_string(*own.begin() + 1) + " ended with no box, channel " + std::to_string(i + 1) +
                                "'s row changed: column " + std::to_string(c) + ": " + before.value(c).toString().toStdString() +
                                " became " + after.value(c).toString().toStdString());
                }
            }
            return true;
        }
        }
        return true;
    }

    static QString keyOf(const QDateTime& t) { return t.toString(Qt::ISODate); }

    // A reload cut half-way stored the unit's first records over the first rows and left the
    // rows behind them as they were: those records may now be there twice (the old rows held
    // them elsewhere), and the unit, which still counts them as new, may send them again in an
    // upload of new records.
    void taintAfterCutReload(Work k, const QString& table, const RunState& r) {
        std::vector<QString> rows, unitKeys;
        int asked = 0;
        if (k == Work::Alarms) {
            for (const QVariantList& row : select(r.file, QStringLiteral("SELECT channelnumber FROM \"Alarm Log\" ORDER BY rowid")))
                rows.push_back(row.value(0).toString());
            for (const unitsim::AlarmEntry& e : u_->unit->alarmLog.records) unitKeys.push_back(QStringLiteral("Ch %1").arg(e.channel));
            asked = u_->unit->alarmLog.nextRecords;
        } else {
            const unitsim::LogReply& log = k == Work::Power ? u_->unit->powerLog : u_->unit->dataLog;
            for (const QVariantList& row : select(r.file, QStringLiteral("SELECT \"Date\" FROM \"%1\" ORDER BY rowid").arg(table)))
                rows.push_back(keyOf(dateOf(row.value(0).toString())));
            for (const unitsim::LogEntry& e : log.records) unitKeys.push_back(keyOf(dateOf(e)));
            asked = log.nextRecords;
        }
        // At most the first record and one for each request of the next that the run made.
        const size_t sent = size_t(1 + std::max(0, asked - r.asked));
        size_t stored = 0;
        while (stored < sent && stored < rows.size() && stored < unitKeys.size() && rows[stored] == unitKeys[stored]) ++stored;
        for (size_t i = 0; i < stored; ++i) {
            if (tainted_[table].insert(unitKeys[i]).second)
                remark("  (a cut reload left " + unitKeys[i].toStdString() + " in " + table.toStdString() +
                       ", still new to the unit: it may be stored twice)");
        }
    }

    static QDateTime dateOf(const QString& text) {
        QDateTime t = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!t.isValid()) t = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy hh:mm"));
        return t;
    }
    static QDateTime dateOf(const unitsim::LogEntry& e) {
        return dateOf(QString::fromLatin1(e.dayMonth + e.year.trimmed() + ' ' + e.time));
    }

    // What the unit sent in the run (all its records, or those from its new mark) is in the
    // table once each; after a reload of all, nothing else is.
    bool checkLogWhole(const unitsim::LogReply& log, const QString& table, const RunState& r) {
        std::map<QDateTime, int> stored;
        int rows = 0;
        for (const QVariantList& row : select(r.file, QStringLiteral("SELECT \"Date\" FROM \"%1\" ORDER BY rowid").arg(table))) {
            if (row.value(0).toString().isEmpty()) continue;
            ++rows;
            ++stored[dateOf(row.value(0).toString())];
        }
        const size_t from = r.fresh ? log.uploadFrom() : 0;
        for (size_t i = from; i < log.records.size(); ++i) {
            const QDateTime d = dateOf(log.records[i]);
            const int n = stored.count(d) ? stored[d] : 0;
            if (n != 1 && !(n == 2 && tainted_[table].count(keyOf(d))))
                return fail("after an upload of " + std::string(r.fresh ? "the new" : "all") + " " + table.toStdString() +
                            " records that ended with no box, the unit's record of " + d.toString().toStdString() +
                            " is stored " + std::to_string(n) + " times");
        }
        if (!r.fresh && rows != int(log.records.size()))
            return fail("after a reload of all " + table.toStdString() + " records that ended with no box, the table holds " +
                        std::to_string(rows) + " records, the unit " + std::to_string(log.records.size()));
        ++tally_["log uploads whole"];
        return true;
    }

    bool checkAlarmsWhole(const RunState& r) {
        const frmalarm* a = forms().find<frmalarm>();
        const QString file = a ? a->Data1->DatabaseName() : r.file;
        std::map<QString, int> stored;
        int rows = 0;
        for (const QVariantList& row : select(file, QStringLiteral("SELECT channelnumber FROM \"Alarm Log\" ORDER BY rowid"))) {
            if (row.value(0).toString().isEmpty()) continue;
            ++rows;
            ++stored[row.value(0).toString()];
        }
        const auto& records = u_->unit->alarmLog.records;
        const size_t from = r.fresh ? u_->unit->alarmLog.uploadFrom() : 0;
        for (size_t i = from; i < records.size(); ++i) {
            const QString ch = QStringLiteral("Ch %1").arg(records[i].channel);
            const int n = stored.count(ch) ? stored[ch] : 0;
            if (n != 1 && !(n == 2 && tainted_[QStringLiteral("Alarm Log")].count(ch)))
                return fail("after an upload of " + std::string(r.fresh ? "the new" : "all") +
                            " alarms that ended with no box, the unit's alarm on " + ch.toStdString() + " is stored " +
                            std::to_string(n) + " times");
        }
        if (!r.fresh && rows != int(records.size()))
            return fail("after a reload of all alarms that ended with no box, the table holds " + std::to_string(rows) +
                        " alarms, the unit " + std::to_string(records.size()));
        ++tally_["alarm uploads whole"];
        return true;
    }

    // Every notice the program heard is acted on once the line is free; none is acted on twice
    // (onUnitFrame, judgeBox).
    bool checkNotices(bool busy) {
        const qint64 t = now();
        if (busy || !programHears() || u_->program->ui.openBoxes() > 0) lineBusyAt_ = t;
        if (!rules_.noticeActedOnOnce) return true;
        // The first notice not acted on yet that the line's going did not excuse.
        for (const Notice& n : notices_) {
            if (n.droppable) continue;
            const qint64 waited = t - std::max(n.at, lineBusyAt_);
            if (waited > kNoticeGraceMs)
                return fail("a notice (\"alm-new\") came " + std::to_string(t - n.at) +
                            " ms ago and was never acted on; the line has been free for " + std::to_string(waited) + " ms");
            break;
        }
        return true;
    }

    // Once the modem has said "NO CARRIER" and the line has had time to carry it, the program no
    // longer takes the call as up.
    bool checkCall() {
        const bool adrift = u_->modem && forms().link.modem_connected &&
                            u_->modem->state() == unitsim::ModemUnit::State::Command;
        const qint64 t = now();
        if (!adrift) {
            adriftSince_ = -1;
            return true;
        }
        if (adriftSince_ < 0) adriftSince_ = t;
        if (t - adriftSince_ < 10000) return true;
        return fail("the modem lost the call " + std::to_string(t - adriftSince_) +
                    " ms ago and the program still takes it as up");
    }

    static QList<QVariantList> select(const QString& file, const QString& sql) {
        auto db = platform::Database::Open(file);
        return db->select(sql);
    }

    // Every record of a log once, in time order, each a record the unit logged with every field
    // as it sent it.
    bool checkLog(const QString& file, const QString& table) {
        const bool power = table == QLatin1String("Power");
        QSet<QString> once;
        QDateTime previous;
        for (const QVariantList& r : select(file, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
            const QString d = r.value(0).toString();
            if (d.isEmpty()) continue;
            const QDateTime t = dateOf(d);
            if (rules_.logFieldsAsSent) {
                const auto& ever = power ? everPower_ : everData_;
                const auto it = ever.find(keyOf(t));
                if (it == ever.end()) return fail(table.toStdString() + " holds " + d.toStdString() + ", which the unit never logged in it");
                const std::string diff = logRowDiff(r, it->second, power);
                if (!diff.empty()) return fail(table.toStdString() + " holds the record of " + d.toStdString() + " with " + diff);
            }
            // A record a cut reload stored that the unit sent again as new: there twice, the
            // second time behind later ones.
            const bool mayRepeat = tainted_[table].count(keyOf(t)) > 0;
            if (mayRepeat) continue;
            if (once.contains(d)) return fail(table.toStdString() + " holds " + d.toStdString() + " twice");
            once.insert(d);
            if (t.isValid() && previous.isValid() && t < previous)
                return fail(table.toStdString() + " holds " + d.toStdString() + " after a later record");
            if (t.isValid()) previous = t;
        }
        return true;
    }

    // Where a stored data or power log row differs from the unit's record, as the record's
    // layout says it is stored: empty when every field is the same.
    static std::string logRowDiff(const QVariantList& row, const unitsim::LogEntry& e, bool power) {
        const QString date = QString::fromLatin1(e.dayMonth) + QString::number(e.year.trimmed().toInt()) + QLatin1Char(' ') +
                             QString::fromLatin1(e.time) + QStringLiteral(":00");
        if (row.value(0).toString() != date) return "the date " + row.value(0).toString().toStdString() + ", not " + date.toStdString();
        const auto differs = [&](int column, double want) {
            return column >= row.size() || !platform::IsNumeric(row[column]) ||
                   std::abs(unitchannels::number(row[column]) - want) > 1e-6;
        };
        const auto shown = [&](int column) { return column < row.size() ? row[column].toString().toStdString() : std::string("none"); };
        if (power) {
            if (differs(2, e.period.toDouble())) return "the period " + shown(2) + ", not " + e.period.toStdString();
            if (differs(3, e.watts.toDouble())) return "the watts " + shown(3) + ", not " + e.watts.toStdString();
            return {};
        }
        for (int c = 1; c <= 216; ++c) {
            double want = -1000;
            if (const auto it = e.values.find(c); it != e.values.end()) {
                const double v = it->second.trimmed().toDouble();
                want = v >= -1004 && v <= -1000 ? -1000 : c <= 200 ? v / 10 : v;
            }
            if (differs(c + 1, want))
                return "channel " + std::to_string(c) + " (column " + std::to_string(c + 1) + ") " + shown(c + 1) + ", not " +
                       QString::number(want).toStdString();
        }
        return {};
    }

    // The five texts of an alarm as the alarm log stores the unit's record.
    static QStringList alarmRow(const unitsim::AlarmEntry& e) {
        static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
        const QString time = e.month >= 1 && e.month <= 12 ? QStringLiteral("%1 %2   %3:%4")
                                                                 .arg(QString::fromLatin1(kMonths[e.month - 1]))
                                                                 .arg(e.day)
                                                                 .arg(e.hour)
                                                                 .arg(e.minute)
                                                           : QStringLiteral("Month not valid");
        const int c = e.channel;
        const QString type = c >= 1 && c <= 200    ? QStringLiteral("Temperature")
                             : c >= 201 && c <= 215 ? QStringLiteral("Pressure")
                             : c == 216             ? QStringLiteral("Liquid Level")
                             : c >= 217 && c <= 264 ? QStringLiteral("Digital")
                                                    : QStringLiteral("Not Valid");
        const QString value = e.value == -1000   ? QStringLiteral("Not Connected")
                              : e.value == -1001 ? QStringLiteral("Over Range")
                              : type == QLatin1String("Temperature") ? QString::number(e.value / 10.0, 'f', 1)
                                                                     : QString::number(e.value);
        return {time, QStringLiteral("Ch %1").arg(c), QString::fromLatin1(e.description.leftJustified(6, ' ', true)), type, value};
    }

    bool checkAlarms() {
        QSet<QString> once;
        const QString sql =
            QStringLiteral("SELECT time, channelnumber, channeldiscription, type, value FROM \"Alarm Log\" ORDER BY rowid");
        for (const QVariantList& r : select(unitFile(), sql)) {
            const QString ch = r.value(1).toString();
            if (ch.isEmpty()) continue;
            if (rules_.logFieldsAsSent && !handEdited_) {
                const auto it = everAlarms_.find(ch);
                QStringList got;
                for (const QVariant& v : r) got << v.toString();
                if (it == everAlarms_.end())
                    return fail("the alarm log holds " + got.join(QStringLiteral(" | ")).toStdString() + ", an alarm the unit never logged");
                const QStringList want = alarmRow(it->second);
                if (got != want)
                    return fail("the alarm log holds " + got.join(QStringLiteral(" | ")).toStdString() + " for the unit's alarm " +
                                want.join(QStringLiteral(" | ")).toStdString());
            }
            if (tainted_[QStringLiteral("Alarm Log")].count(ch)) continue;
            if (once.contains(ch)) {
                std::string all;
                for (const QVariantList& row : select(unitFile(), sql))
                    all += "    " + row.value(0).toString().toStdString() + " | " + row.value(1).toString().toStdString() + " | " +
                           row.value(4).toString().toStdString() + "\n";
                return fail("the alarm log holds " + ch.toStdString() + " twice:\n" + all);
            }
            once.insert(ch);
        }
        return true;
    }

    std::uint32_t seed_;
    std::mt19937 rng_;
    Rules rules_;
    Line line_;
    bool trace_ = false;
    std::unique_ptr<LinkedUnit> u_;
    std::vector<QPointer<Form>> seen_;
    std::deque<std::string> last_;
    std::map<std::string, int> tally_;
    std::string failure_, later_;
    int steps_ = 0, actions_ = 0, depth_ = 0;
    bool cappedOut_ = false;
    std::chrono::steady_clock::time_point until_;
    bool closing_ = false;  // the closing quiet stretch: it lasts until the walk ends
    bool acted_ = false;
    QPointer<QAbstractButton> lastWork_;  // the last long work button pressed
    bool redo_ = false;                   // a box asked to do it again
    bool garbled_ = false;                // a transfer's record was garbled (transfersAloneOnTheLine)
    std::string checkedStamp_;
    std::map<Work, RunState> runs_;
    // By table: the records that a cut reload stored and the unit still counts as new, which an
    // upload of new records stores a second time (cutReloadThenNewStoredOnce).
    std::map<QString, std::set<QString>> tainted_;
    QSet<QString> cutFresh_;  // tables whose last upload of new records was cut
    bool workAtLastCheck_ = false;
    std::vector<OpenBox> boxes_;
    quint64 seq_ = 0;
    quint64 boxesSeen_ = 0;
    QPointer<frmfront> wiredFront_, updatingFront_;
    int frontWatch_ = 0;  // steps left of watching the updates
    // The unit's trouble: the last unit event or line action, silence, the last "nocomp".
    qint64 troubleAt_ = 0, nocompAt_ = 0;
    bool silent_ = false;
    // Long work ended by a restart, "nocomp" or a lost call, by the box that said so.
    std::map<Work, std::string> cutBy_;
    std::set<Work> worksAtLastCheck_;
    // Notices heard and not acted on yet.
    struct Notice {
        quint64 seq;
        qint64 at;
        bool droppable;  // the line went since: it may be gone with it
        qint64 end;      // where it ends in the unit's output
    };
    std::deque<Notice> notices_;  // heard, not acted on
    // The program's last act on a notice: how far into the unit's output it had read, and the
    // boxes open then.
    struct LastAct {
        qint64 readAt = 0;
        std::vector<OpenBox> boxes;
    } lastAct_;
    qint64 oldProgramWrote_ = -1;  // where what the last program wrote ends, as the unit reads
    qint64 lineBusyAt_ = 0;
    int operatorAsks_ = 0;
    bool deferredAsk_ = false;  // the operator's press for new alarms, put off by the alarm log
    int transferCountdown_ = 0;  // transfer requests still answered before the unit falls silent
    bool transferHeard_ = false; // the unit has read a request of the transfer running
    int logMinute_ = 0, alarmNumber_ = 0;
    qint64 adriftSince_ = -1;
    int boxesSinceDrop_ = -1;  // boxes after the lost carrier's box, while long work holds the frame
    std::string dropBoxes_;
    // Quiet and eventful stretches.
    bool quiet_ = true;
    int phaseLeft_ = 0;
    bool restartSoon_ = false;    // a log upload was cut: the program may end before the next
    int target_ = -1;             // the kind of work a quiet stretch is after
    int failedDials_ = 0;         // dials in a row that brought no call
    bool noticeThenCut_ = false;  // the eventful stretch begins with a notice and a cut
    // The operator has typed into the alarm log's record boxes since its last reload: its rows
    // need not be as the unit sent them.
    bool handEdited_ = false;
    // Work completed with no box, by kind, over the whole walk.
    std::map<std::string, int> done_;
    // Every record the unit ever logged, by its key (date, or channel for an alarm).
    std::map<QString, unitsim::LogEntry> everData_, everPower_;
    std::map<QString, unitsim::AlarmEntry> everAlarms_;
    std::map<int, unitchannels::Bounds> bounds_;
    // The boxes and dialogs open, outermost first: what each is, and how far the program's
    // writes reached as it opened.
    struct OpenMark {
        std::string what;
        qint64 written;  // the program's writes as it opened
        unsigned works;  // the long work running as it opened
    };
    std::vector<OpenMark> openMarks_;
    std::unique_ptr<QObject> stallTimer_;  // owns the timer that ends the unit's busy spell
    std::optional<Work> outlast_;  // the log upload the busy unit holds out until it gives up
    std::optional<Work> lateLog_;  // the eventful stretch begins with such an upload
    // The upload pressed for it: the request the unit holds from (0 its first, n its n-th for a
    // next record), and the last one it read (-1 before the first).
    struct Armed {
        Work work;
        int at, seen;
    };
    std::optional<Armed> armed_;
    // A data or power log upload that gave up: its table's file, its rows that hold a record
    // (every column) as it gave up, the file's stamp when last compared, and the box.
    struct GaveUp {
        QString file;
        QList<QVariantList> rows;
        std::string stamp, box;
    };
    std::map<Work, GaveUp> gaveUp_;
    // The action in which the unit last read one channel's upload request (download record),
    // and its count of records sent (downloads stored) before it.
    std::pair<int, size_t> oneAsked_{-1, 0}, oneSent_{-1, 0};
};

}  // namespace testing_support
