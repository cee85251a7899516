// The random operator's walk: set-up and starting again, the choice of each action and its
// weights, quiet and eventful stretches, the closing stretch, and long work started.
#include "tests/support/RandomOperator.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QTest>

#include <algorithm>
#include <iostream>
#include <utility>

namespace testing_support {

RandomOperator::RandomOperator(std::uint32_t seed, Line line) : seed_(seed), rng_(seed), line_(line) {
    trace_ = std::getenv("R48_OPERATOR_TRACE") != nullptr;
}

bool RandomOperator::run(int steps, double capSeconds) {
    until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(capSeconds * 1000));
    if (!begin()) return false;
    for (steps_ = 0; steps_ < steps && !cappedOut_; ++steps_)
        if (!step()) return false;
    return check();
}

bool RandomOperator::completeEvery(const std::vector<std::string>& kinds, int steps) {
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

bool RandomOperator::drainNotices() {
    if (cappedOut_ || !u_ || !u_->program) return true;
    closing_ = true;
    quiet_ = true;
    lateLog_.reset();
    armed_.reset();
    cutAlarms_ = 0;
    cutLog_ = 0;
    remark("(the walk's end: the unit answers, the line is left free until every notice heard is acted on)");
    if (late_ != Late::None) {
        late_ = Late::None;
        answerHeld();
    }
    if (u_->unit->stalled()) answerHeld();
    if (silent_) answerAgain(false);
    // The panel's screens too: unanswered keys of automatic updates would keep the line.
    u_->unit->front.silentKeys = 0;
    u_->unit->front.delayMs = 0;
    for (int i = 0; i < 60; ++i) {
        if (!check()) return false;
        const bool waiting = std::any_of(notices_.begin(), notices_.end(), [](const Notice& n) { return !n.droppable; });
        if (!waiting) return true;
        note("time 1000 ms (the walk's end, a notice waiting)");
        advance(1000);
        if (u_->program->ui.ended()) return check() && startAgain("the program ended");
    }
    const auto n = std::find_if(notices_.begin(), notices_.end(), [](const Notice& n) { return !n.droppable; });
    return fail("a notice (\"alm-new\") heard " + std::to_string(now() - n->at) + " ms ago was never acted on by the walk's end");
}

std::string RandomOperator::tally() const {
    std::string out;
    for (const auto& [what, n] : tally_) out += "  " + what + ": " + std::to_string(n) + "\n";
    return out;
}

// One action and the rules after it; false at a broken rule. Past the time cap it only marks
// the walk capped.
bool RandomOperator::step() {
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

// What one program run knows: forgotten when the program starts again.
void RandomOperator::forgetProgram() {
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
    clearFirst_.reset();
    heldTwice_ = 0;
    freeSince_ = -1;
    unitClears_.clear();
    echoWrong_ = false;
    cutAlarms_ = 0;
    alarmOwed_ = false;
    primed_ = false;
    cutAt_ = 0;
    reconnects_ = 0;
    secondCut_ = false;
    late_ = Late::None;
    noticeWatch_ = 0;
    logAskedAt_ = lateUntil_ = -1;
}

bool RandomOperator::begin() {
    forgetProgram();
    runs_.clear();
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
    // Replies still come in pieces cut at any byte, each after a real-time gap; pieces of up to
    // 256 bytes (not 64) spare the walk's long transfers most of those gaps.
    if (splitting()) u_->unit->setSplit({splitSeed(), 1, 256, 2});
    logMinute_ = 0;
    everData_.clear();
    everPower_.clear();
    dataGeneration_.clear();
    powerGeneration_.clear();
    dataClears_ = powerClears_ = 0;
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
void RandomOperator::hook() {
    u_->program->clock.pump = [this] {
        if (!u_ || !u_->program) return;
        u_->restIfMoved();
        sampleLine();
    };
    u_->program->ui.whileOpen = [this](const platform::RecordingUi::Box& b) { underBox(b); };
    u_->program->ui.whileDialog = [this](const QString& kind) { underDialog(kind); };
    UnitLine& line = UnitLine::of(forms());
    QObject::connect(&line, &UnitLine::newAlarmsWanted, &line, [this] {
        lastAct_ = {u_->programReadAt(), boxes_};
    });
    QObject::connect(&line, &UnitLine::alarmLogWanted, &line, [this] { noticeActNotUnderABox(); });
    if (trace_)
        UnitLine::of(forms()).traceDispatch = [this](const QString& name) {
            std::cout << "[ LINE ] " << steps_ << " at " << now() << " ms: read by " << name.toStdString() << "\n" << std::flush;
        };
}

// The program started again on the same folder and unit, the unit as it was (a busy unit
// answers what it holds into the closed line). Work the old program ran counts as cut.
bool RandomOperator::startAgain(const std::string& why) {
    remark("(" + why + ": started again on the same folder and unit)");
    ++tally_["program started again on the same folder"];
    if (forms().frameHeld()) ++tally_["program started again in the middle of work"];
    for (auto& [k, r] : runs_) r.explained = true;
    if (newAlarmsDue_) pressNewAlarms_ = true;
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
    hook();
    return true;
}

// The line at rest after every action and before every timer fires (the clock's pump).
void RandomOperator::settle() {
    if (u_ && u_->program) u_->rest();
}

// Virtual time; every timer fires with the line at rest before it (the clock's pump).
void RandomOperator::advance(qint64 ms) {
    u_->program->clock.advance(ms);
    settle();
}

// An action of the operator, for the record of the last actions.
void RandomOperator::note(const std::string& s) {
    acted_ = true;
    remark(s);
}

// What came of it (a box, a rule broken): recorded, no action of its own.
void RandomOperator::remark(const std::string& s) {
    const std::string line = std::to_string(steps_) + ": " + s;
    if (trace_) std::cout << "[ WALK ] seed " << seed_ << " " << line << "\n" << std::flush;
    last_.push_back(line);
    if (last_.size() > 40) last_.pop_front();
}

void RandomOperator::act() {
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
    if (putOff || !LineProbe(forms()).workWaiting()) operatorAsks_ = 0;
    // A stretch does not end while the busy unit holds out a log upload.
    if (closing_ ? !quiet_ : --phaseLeft_ <= 0) {
        if (!outlasting()) nextPhase();
    }
    // Late records held past their give-up box: a press or a notice first, then the records.
    if (late_ != Late::None && u_->program->ui.openBoxes() == 0) return pressBeforeLateRecords();
    if (afterFirstLate_ > 0 && !workRunning() && !forms().frameHeld() && u_->program->ui.openBoxes() == 0 && programHears())
        return followFirstLate();
    // A notice heard in long work: nothing but time and windows beside the work until it is acted
    // on, so that no event of the walk excuses it.
    if (noticeWatch_ > 0) {
        const bool waiting = std::any_of(notices_.begin(), notices_.end(), [](const Notice& n) { return !n.droppable; });
        if (waiting && --noticeWatch_ > 0) return towardsGiveUp();
        noticeWatch_ = 0;
    }
    // Off the line most of the time after a restart or a hang-up: the operator connects again.
    if (!UnitLine::of(forms()).portOpen() && (quiet_ || chance(40))) return connect();
    // In a quiet stretch a call the far end dropped is dialled again.
    if (quiet_ && u_->modem && !forms().frameHeld() &&
        (!forms().link.modem_connected || u_->modem->state() != unitsim::ModemUnit::State::Online))
        return connect();
    // A spell of watching the front panel update: the operator does only what leaves it open.
    const bool updating = updatingFront_ && forms().isLoaded(updatingFront_);
    // The front panel's walk turns to the logs now and then: what it starts runs as in any walk.
    const bool logTurn = watchingFrontPanel && (cutAlarms_ > 0 || cutLog_ > 0 || chance(updating ? 8 : 30));
    if (updating && (frontWatch_ > 0 || (watchingFrontPanel && !logTurn))) {
        --frontWatch_;
        return watchFront();
    }
    frontWatch_ = 0;
    if (watchingFrontPanel && !forms().frameHeld() && !logTurn) {
        acted_ = false;
        frontPanel();
        if (!acted_) passTime();
        return;
    }
    const bool working = workRunning();
    if (cutAlarms_ == 1 && !working && !forms().frameHeld() && programHears()) return cutAlarmReload();
    if (cutAlarms_ == 2 && !alarmUploadRunning() && !forms().frameHeld() && u_->program->ui.openBoxes() == 0)
        return afterCutAlarmReload();
    if (cutLog_ == 1 && !working && !forms().frameHeld() && programHears()) return cutLogReload();
    if (cutLog_ == 2 && !running(cutLogWork_) && !forms().frameHeld() && u_->program->ui.openBoxes() == 0)
        return afterCutLogReload();
    if (cutLog_ == 3 && !working && !forms().frameHeld() && u_->program->ui.openBoxes() == 0) return newRecordsAfterCut();
    if (pressNewAlarms_ && !working && !forms().frameHeld() && u_->program->ui.openBoxes() == 0) return askNewAlarms();
    if (watchingFrontPanel && quiet_ && !working) {
        acted_ = false;
        longWork();
        if (acted_) return;
    }
    if (std::exchange(nocompDue_, false) && working && unitHeard()) return nocompNow();
    if (quiet_) return quietAct(working);
    if (noticeThenCut_) {
        noticeThenCut_ = false;
        if (working && unitHeard()) return noticeThenCut();
    }
    // The walk's own cut of an alarm reload too runs to its silence: a restart or a lost call
    // meanwhile would end it before the alarms never heard.
    if ((armed_ && running(armed_->work)) || (outlast_ && running(*outlast_)) || (cutAlarms_ == 2 && alarmUploadRunning()) ||
        (cutLog_ == 2 && running(cutLogWork_)))
        return towardsGiveUp();
    // The clear of the unit's log has been answered (or has failed): its first record next.
    if (clearFirst_ && !working && !forms().frameHeld() && u_->program->ui.openBoxes() == 0) {
        const Work k = *std::exchange(clearFirst_, std::nullopt);
        if (programHears()) return outlastedUpload(k, true);
    }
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
    // Long work that has not met each of the line's ends yet meets one now and then.
    if (working && !noticeThenCut_ && notices_.empty() && chance(35) && !unmetEnds().empty()) {
        unitEventOf(true);
        return;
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
        {15, 5, 5, &RandomOperator::frontPanel},      {22, 2, 0, &RandomOperator::clearLog},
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

void RandomOperator::passTime() {
    // Shorter stretches while long work runs: the operator does things in the middle of it.
    const int ms = 10 + pick(workRunning() ? 1500 : 4000);
    note("time " + std::to_string(ms) + " ms");
    advance(ms);
}

// Quiet stretches, where the unit answers and the operator lets work complete, take turns
// with eventful ones, where the unit's events and the operator's line actions cut it.
void RandomOperator::nextPhase() {
    quiet_ = !quiet_;
    phaseLeft_ = quiet_ ? 16 + pick(8) : 10 + pick(12);
    remark(quiet_ ? "(a quiet stretch)" : "(an eventful stretch)");
    // Work a quiet stretch left running meets a notice and then its cut: the notice must wait
    // under the box that ends it.
    if (!quiet_) noticeThenCut_ = workRunning() && unitHeard();
    // Every walk holds one out early on, from a stretch that begins with no work running.
    const bool heldOut = tally_.count("unit busy until a log upload gives up") > 0;
    // And one cut reload of the alarm log, the first eventful stretch after; then the held-out
    // uploads every walk has (held twice, the unit's log cleared first) before any other.
    const bool alarmsCut = tally_.count("alarm reloads cut") > 0;
    const bool holdOutsOwed = !heldTwice() || !clearedFirst_;
    if (!quiet_ && !noticeThenCut_ && heldOut && cutAlarms_ == 0 && (!alarmsCut || (!holdOutsOwed && chance(55))))
        cutAlarms_ = 1;
    else if (!quiet_ && !noticeThenCut_ && heldOut && alarmsCut && cutLog_ == 0 &&
             (tally_.count("data or power reloads cut") == 0 || chance(30))) {
        cutLog_ = 1;
        cutLogWork_ = chance(50) ? Work::Power : Work::History;
    } else if (!quiet_ && !noticeThenCut_ && (!heldOut || holdOutsOwed || chance(50)))
        lateLog_ = chance(50) ? Work::Power : Work::History;
    // A stretch that begins with a notice and its cut goes on to such a cut reload now and then.
    if (!quiet_ && noticeThenCut_ && heldOut && cutLog_ == 0 && (tally_.count("data or power reloads cut") == 0 || chance(30))) {
        cutLog_ = 1;
        cutLogWork_ = chance(50) ? Work::Power : Work::History;
    } else if (!quiet_ && noticeThenCut_ && heldOut && alarmsCut && cutAlarms_ == 0 && chance(50)) {
        cutAlarms_ = 1;
    }
    if (!quiet_) return;
    lateLog_.reset();
    clearFirst_.reset();
    armed_.reset();
    if (late_ != Late::None) return;
    if (u_->unit->stalled()) answerHeld();
    if (silent_ && cutAlarms_ != 2) answerAgain(false);
}

void RandomOperator::quietAct(bool working) {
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
    } else if (roll < 86) {
        unitChanges();
    } else if (roll < 90) {
        clearLog();
    } else {
        static void (RandomOperator::*const kLight[])() = {&RandomOperator::windowMenu, &RandomOperator::tabPage,
                                                           &RandomOperator::viewItem, &RandomOperator::clickCell};
        (this->*kLight[pick(int(std::size(kLight)))])();
    }
    if (!acted_) passTime();
}

// An eventful stretch may begin with a log upload that the busy unit holds out until it
// gives up: the unit holds one of the upload's requests (its first, or one for a next
// record) and what follows, and answers them under the box of the give-up.
void RandomOperator::outlastedUpload(Work k, bool cleared) {
    const bool power = k == Work::Power;
    LogWindow* l = nullptr;
    for (Form* f : forms().loaded())
        if (auto* w = qobject_cast<LogWindow*>(f); w && isPower(w) == power) l = w;
    if (!l || !l->isVisible()) {
        (cleared ? clearFirst_ : lateLog_) = k;  // its button at the next action
        return trigger("view", {power ? frame()->mnupoweron : frame()->mnuhistoryon});
    }
    unitsim::LogReply& log = power ? u_->unit->powerLog : u_->unit->dataLog;
    const int before = tally_["log uploads held out"];
    // Once the unit has held out an upload twice (pressBeforeLateRecords), the next such upload,
    // and now and then a later one, begins with the unit's log cleared: its very first record is
    // then the one that comes late.
    if (!cleared && before > 0 && heldTwice() && (!clearedFirst_ || chance(20))) return clearThenOneRecord(k);
    ++tally_["log uploads held out"];
    const bool first = log.records.empty();
    if (first) {
        log.records.push_back(logEntry(logMinute_++, power));
        note("unit: one record logged in its cleared log");
    } else if (log.records.size() < std::min(log.newMark, log.records.size()) + 2) {
        logNewRecords();
    }
    // Mostly new records: a cut upload of new records leaves rows past the unit's mark, which
    // only the kept place tells from the rows before it. The walk's first is such a cut, after a
    // record at least, so that the next upload of new records takes it up.
    const bool fresh = first || before == 0 || !heldTwice() || chance(85);
    const size_t records = fresh ? log.records.size() - std::min(log.newMark, log.records.size()) : log.records.size();
    const int most = int(std::min<size_t>(records - 1, 4));
    armed_ = Armed{k, first ? 0 : before == 0 || !heldTwice() ? 1 + pick(most) : pick(most + 1), -1};
    QAbstractButton* b = fresh ? l->uploadnew : l->upload;
    note("long work " + name(l) + "." + name(b) + " \"" + b->text().toStdString() +
         "\" (the unit busy from its request " + std::to_string(armed_->at) + " until the upload gives up)");
    press(b, l);
}

// The unit's log cleared through its window, confirmed; once the clear has been answered the
// unit logs one record and the upload is held out from its first request.
void RandomOperator::clearThenOneRecord(Work k) {
    clearedFirst_ = true;
    clearFirst_ = k;
    LogWindow* l = nullptr;
    for (Form* f : forms().loaded())
        if (auto* w = qobject_cast<LogWindow*>(f); w && isPower(w) == (k == Work::Power)) l = w;
    if (!l || !usable(l->Command3, l)) return passTime();
    note("clear " + name(l) + "." + name(l->Command3) + " \"" + l->Command3->text().toStdString() +
         "\" (to confirm; its first record then held out)");
    touched_ = l;
    clearMeant_ = true;
    QTest::mouseClick(l->Command3, Qt::LeftButton, {}, l->Command3->rect().center());
    clearMeant_ = false;
    settle();
}

// While the busy unit holds out a log upload, time passes to its give-up, with windows
// beside it worked now and then.
void RandomOperator::towardsGiveUp() {
    if (chance(70)) {
        const int ms = 500 + pick(3000);
        note("time " + std::to_string(ms) + " ms (the unit busy)");
        return advance(ms);
    }
    besideWork();
}

void RandomOperator::besideWork() {
    static void (RandomOperator::*const kBeside[])() = {&RandomOperator::windowMenu, &RandomOperator::tabPage,
                                                        &RandomOperator::clickCell, &RandomOperator::statusNowBeside};
    acted_ = false;
    (this->*kBeside[pick(int(std::size(kBeside)))])();
    if (!acted_) advance(500);
}

// The program ends (File > Exit where it may, else the machine switched off) and starts
// again on the same folder and unit.
void RandomOperator::restartNow() {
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
void RandomOperator::switchedOff() {
    note("the machine is switched off" + std::string(workRunning() ? " in the middle of " + worksRunning() : ""));
    lineAction("switched off");
    if (!startAgain("switched off")) later_ = failure_;
}

// While the unit is busy the operator starts other work, or asks a window for its values.
void RandomOperator::busyUnitWork() {
    if (chance(60)) return longWork();
    statusNowBeside();
    if (!acted_) clickButton();
}

// Long work: a log, alarm or channel window's button; with none open, the window first.
void RandomOperator::longWork() {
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

bool RandomOperator::outlasting() const {
    return armed_ || (outlast_ && running(*outlast_)) || late_ != Late::None || cutAlarms_ == 2 || cutLog_ == 2 || clearFirst_;
}

bool RandomOperator::logUploadRunning() const {
    for (Form* f : forms().loaded())
        if (auto* l = qobject_cast<LogWindow*>(f); l && l->log_upload_running) return true;
    return false;
}

bool RandomOperator::alarmUploadRunning() const {
    const frmalarm* a = forms().find<frmalarm>();
    return a && a->alarm_upload_running;
}

bool RandomOperator::running(Work k) const {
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

bool RandomOperator::isPower(const LogWindow* l) {
    return qobject_cast<const frmpower*>(l) != nullptr;
}

const char* RandomOperator::workName(Work k) {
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

unsigned RandomOperator::runningWorks() const {
    unsigned out = 0;
    for (Work k : kWorks)
        if (running(k)) out |= bit(k);
    return out;
}

bool RandomOperator::transferRunning() const {
    return running(Work::UploadAll) || running(Work::DownloadAll) || running(Work::OneChannel);
}

bool RandomOperator::workRunning() const {
    for (Work k : kWorks)
        if (running(k)) return true;
    return false;
}

std::string RandomOperator::worksRunning() const {
    std::string out;
    for (Work k : kWorks)
        if (running(k)) out += std::string(out.empty() ? "" : ", ") + workName(k);
    return out;
}

}  // namespace testing_support
