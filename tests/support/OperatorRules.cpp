// The random operator's rules: what must hold after each action, at each box as it opens, at
// each act on a notice and at each request the unit reads. Each rule is a function of its own
// name; check() and the hooks that call the others run them in a fixed order.
#include "tests/support/RandomOperator.h"
#include "tests/support/LineProbe.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

namespace testing_support {

bool RandomOperator::fail(const std::string& what) {
    failure_ = "seed " + std::to_string(seed_) + ", step " + std::to_string(steps_) + ": " + what +
               "\nreplay with R48_OPERATOR_SEED=" + std::to_string(seed_) +
               (line_ == Line::Modem ? " R48_OPERATOR_LINE=modem" : "") + " R48_OPERATOR_STEPS=" +
               std::to_string(steps_ + 1) + " (R48_OPERATOR_TRACE=1 prints every action)\nlast actions:\n";
    for (const std::string& s : last_) failure_ += "  " + s + "\n";
    return false;
}

// A rule broken under a box: reported at the next check, the first one only.
void RandomOperator::laterFail(const std::string& what) {
    remark("  broken: " + what);
    if (later_.empty()) later_ = what;
}

// ---------------------------------------------------------------- after each action

bool RandomOperator::check() {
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
    if (!noClosedWindowTimer() || !frontUpdatesRunUntilStopped() || !frameFollowsWork() || !checkRuns() ||
        !callFollowsModem() || !oneBoxWhenCallDrops())
        return false;
    const bool work = workRunning();
    const bool held = f.frameHeld();
    worksAtLastCheck_.clear();
    for (Work k : kWorks) {
        if (running(k))
            worksAtLastCheck_.insert(k);
        else
            cutBy_.erase(k);
    }
    workAtLastCheck_ = work;
    afterWork(work, held);
    if (const std::string changed = gaveUpLogChanged(); !changed.empty()) return fail(changed);
    if (!noticeNeverLost()) return false;
    // Mid-upload a reload writes over the rows from the first one and drops the rest at its
    // end: the tables are whole only between uploads.
    if (held || work) return true;
    // The tables as they were at the last look: nothing to read again.
    const std::string stamp = fileStamp(unitFile());
    if (stamp == checkedStamp_) return true;
    checkedStamp_ = stamp;
    for (const QString& table : {QStringLiteral("History"), QStringLiteral("Power")})
        if (!logRowsAsLoggedOnce(unitFile(), table)) return false;
    return alarmRowsAsLoggedOnce();
}

// A window closed (unloaded) whose timer still runs: freed only once no box is open, so
// looked for under boxes too.
std::string RandomOperator::closedWindowTimer() {
    for (const QPointer<Form>& w : seen_) {
        if (!w || forms().isLoaded(w)) continue;
        for (platform::Timer* t : w->findChildren<platform::Timer*>())
            if (t->Enabled()) return w->objectName().toStdString();
    }
    return {};
}
bool RandomOperator::noClosedWindowTimer() {
    if (const std::string w = closedWindowTimer(); !w.empty()) return fail("a timer of the closed window " + w + " is running");
    return true;
}

// Automatic updates, once started, run until Stop is pressed or the window closes.
bool RandomOperator::frontUpdatesRunUntilStopped() {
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

QList<QAction*> RandomOperator::closingControls() const {
    QList<QAction*> out;
    MDIForm1* m = frame();
    if (!m) return out;
    for (QAction* a : m->Toolbar1->actions())
        if (!a->isSeparator()) out << a;
    out << m->view->actions() << m->close->actions() << m->mnuexit;
    return out;
}

// The frame is held exactly while long work runs, its closing controls disabled.
bool RandomOperator::frameFollowsWork() {
    Forms& f = forms();
    // A data or power log's clear is long work too, until its answer or its time-out.
    bool clearing = false;
    for (Form* w : f.loaded())
        if (auto* l = qobject_cast<LogWindow*>(w); l && l->log_reset_running) clearing = true;
    const bool work = workRunning() || clearing;
    const bool held = f.frameHeld();
    if (work && !held) return fail("long work runs (" + worksRunning() + ") and the frame is not held");
    // A press of long work while another reply is on the line holds the frame until it starts.
    if (held && !work && !LineProbe(f).workWaiting()) return fail("the frame is held and no long work runs");
    if (held)
        for (QAction* a : closingControls())
            if (a->isEnabled()) return fail("the frame's " + name(a) + " is enabled while long work runs");
    return true;
}

// Once the modem has said "NO CARRIER" and the line has had time to carry it, the program no
// longer takes the call as up.
bool RandomOperator::callFollowsModem() {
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

// Long work running when the lost carrier is told shows no box of its own after it (judgeBox
// counts the boxes).
bool RandomOperator::oneBoxWhenCallDrops() {
    if (boxesSinceDrop_ < 0) return true;
    if (boxesSinceDrop_ > 0)
        return fail("long work cut by the dropped call showed boxes after the lost carrier's: " + dropBoxes_);
    if (!forms().frameHeld()) {
        boxesSinceDrop_ = -1;
        dropBoxes_.clear();
    }
    return true;
}

// The line as the operator sees it free: the unit heard, no long work, press waiting or reply
// awaited, no box or dialog open.
bool RandomOperator::lineLooksFree() const {
    if (!programHears() || workRunning() || forms().frameHeld() || u_->program->ui.openBoxes() > 0 || !openMarks_.empty())
        return false;
    return !UnitLine::of(forms()).exchangeHolds() && !LineProbe(forms()).workWaiting();
}

// Before every timer fires and after every action: since when the line has been free.
void RandomOperator::sampleLine() {
    if (!lineLooksFree())
        freeSince_ = -1;
    else if (freeSince_ < 0)
        freeSince_ = now();
}

// Every notice the program heard is acted on by the program itself as the line comes free (the
// operator's own press for new alarms acts on none); none is acted on twice (noticeActedOnOnce).
bool RandomOperator::noticeNeverLost() {
    sampleLine();
    if (freeSince_ < 0) return true;
    const qint64 t = now();
    // The first notice not acted on yet that the line's going did not excuse.
    for (const Notice& n : notices_) {
        if (n.droppable) continue;
        const qint64 waited = t - std::max(n.at, freeSince_);
        if (waited > kNoticeBoundMs)
            return fail("a notice (\"alm-new\") came " + std::to_string(t - n.at) +
                        " ms ago and was never acted on; the line has been free for " + std::to_string(waited) + " ms");
        break;
    }
    return true;
}

// ---------------------------------------------------------------- at a box

// What a box means for the rules, as it opens.
void RandomOperator::judgeBox(const platform::RecordingUi::Box& b) {
    const std::string title = b.title.toStdString();
    // Its table as the upload left it: what the unit sends after this is not stored.
    if (logGaveUp(b))
        for (Work k : {Work::History, Work::Power})
            if (const auto it = runs_.find(k); it != runs_.end() && !running(k))
                gaveUp_[k] = {it->second.file, datedRows(it->second.file, logTable(k)), fileStamp(it->second.file), title};
    // The operator empties a log's table: what it held at a give-up is gone.
    if (b.title == QLatin1String("Clear Data Base")) gaveUp_.clear();
    // A record the unit still owes: the line is the late record's for the record's wait again.
    if (logGaveUp(b) && u_->unit->stalled() && u_->unit->heldRequests() > 0 && logAskedAt_ >= 0) {
        lateWait_ = now() - logAskedAt_;
        lateUntil_ = now() + lateWait_;
    }
    if (lineEventBox(b)) lateUntil_ = -1;
    // Long work this box may have cut or ended is not held to have stored everything.
    const std::vector<Work> own = workBoxKinds(b);
    for (auto& [k, r] : runs_)
        if (lineEventBox(b) || generalFailureTitles().contains(b.title) || std::find(own.begin(), own.end(), k) != own.end())
            r.explained = true;
    if (lineEventBox(b)) {
        if (b.title == QLatin1String("Frostrel Invaild") && (workRunning() || !worksAtLastCheck_.empty()))
            ++done_["long work met by the unit's \"nocomp\""];
        lineEndsWorkBeforeItsBox(b);
        for (Work k : kWorks)
            if (running(k) || worksAtLastCheck_.count(k)) cutBy_[k] = title;
    } else {
        oneBoxPerEnding(b);
    }
    noFailureWhileAnswering(b);
    unitClearLeavesTable(b);
    // A notice acted on by its box.
    if (b.title == QLatin1String("Alarm Active")) newAlarmsActedOn("the \"Alarm Active\" box", u_->programReadAt(), boxes_);
    if (b.title == QLatin1String("Current Status Active") && !notices_.empty() && operatorAsks_ == 0)
        newAlarmsActedOn("the \"Current Status Active\" box", u_->programReadAt(), boxes_);
    // The lost carrier told while long work still holds the frame: that work must end
    // without a box of its own (oneBoxWhenCallDrops).
    if (boxesSinceDrop_ >= 0) {
        dropBoxes_ += ", \"" + title + "\"";
        ++boxesSinceDrop_;
    }
    if (boxesSinceDrop_ < 0 && b.lines.value(0) == QLatin1String("No carrier signal.") && forms().frameHeld()) {
        boxesSinceDrop_ = 0;
        dropBoxes_ = "\"" + title + "\"";
    }
}

// A restart, "nocomp" or a lost call ends the long work running before the one box that says so.
bool RandomOperator::lineEndsWorkBeforeItsBox(const platform::RecordingUi::Box& b) {
    if (!workRunning()) return true;
    laterFail(worksRunning() + " still ran when \"" + b.title.toStdString() + "\" opened (" + b.lines.value(0).toStdString() +
              "): the line's end ends long work before its box");
    return false;
}

// Long work ended by a restart, "nocomp" or a lost call shows no box of its own after the one
// that said so.
bool RandomOperator::oneBoxPerEnding(const platform::RecordingUi::Box& b) {
    bool holds = true;
    for (Work k : workBoxKinds(b))
        if (cutBy_.count(k)) {
            laterFail(std::string(workName(k)) + " was ended by the box \"" + cutBy_[k] + "\" and showed \"" +
                      b.title.toStdString() + "\" after it");
            holds = false;
        }
    return holds;
}

// No box blames the unit while it answers, and "Frostrel Invaild" comes only after "nocomp".
bool RandomOperator::noFailureWhileAnswering(const platform::RecordingUi::Box& b) {
    if (!failureTitles().contains(b.title)) return true;
    refreshTrouble();
    const qint64 quiet = now() - troubleAt_;
    if (b.title == QLatin1String("Frostrel Invaild") && now() - nocompAt_ > kTroubleMs) {
        laterFail("\"Frostrel Invaild\" with no \"nocomp\" from the unit");
        return false;
    }
    if (!silent_ && quiet > kTroubleMs) {
        laterFail("\"" + b.title.toStdString() + "\" (" + b.lines.join(QLatin1Char(' ')).toStdString() +
                  ") while the unit answered: no silence, restart, \"nocomp\", lost call or line action for " +
                  std::to_string(quiet) + " ms");
        return false;
    }
    return true;
}

// A unit event or a line action: boxes that blame the unit may follow for a while.
void RandomOperator::trouble() {
    troubleAt_ = now();
}

// A line action of the operator: long work running may be cut, a notice waiting dropped.
void RandomOperator::lineAction(const std::string& what) {
    (void)what;
    trouble();
    lateUntil_ = -1;
    for (auto& [k, r] : runs_) r.explained = true;
    forgiveNotices();
}

void RandomOperator::refreshTrouble() {
    if (silent_ || u_->unit->stalled() || !programHears() || u_->unit->front.silentKeys > 0) troubleAt_ = now();
}

// The line goes: a notice waiting may go with it (or still be acted on, when the program
// learns of the loss only after it).
void RandomOperator::forgiveNotices() {
    for (Notice& n : notices_) n.droppable = true;
}

// ---------------------------------------------------------------- at an act on a notice

// An act on a notice answers every notice the program had read when it acted (it holds one
// flag for them; `readAt` is how far into the unit's output it had read, `openThen` the
// boxes open as it acted): one still on its way then is acted on again later. A notice the
// line's going may have taken counts as read.
void RandomOperator::newAlarmsActedOn(const std::string& how, qint64 readAt, const std::vector<OpenBox>& openThen) {
    const auto unread = std::find_if(notices_.begin(), notices_.end(),
                                     [&](const Notice& n) { return !n.droppable && n.end > readAt; });
    if (!noticeActedOnOnce(how, unread != notices_.begin())) return;
    const Notice n = notices_.front();
    notices_.erase(notices_.begin(), unread);
    noticeNotUnderBoxes(how, n, openThen);
    ++tally_["notices acted on"];
}

// An act with no notice read since the last is a notice acted on twice.
bool RandomOperator::noticeActedOnOnce(const std::string& how, bool oneRead) {
    if (oneRead) return true;
    laterFail(how + " with no notice " + (notices_.empty() ? "waiting" : "read yet") + ": a notice acted on twice");
    return false;
}

// No notice is acted on under a box or dialog; one held for long work waits until the box that
// ended the work is answered.
bool RandomOperator::noticeNotUnderBoxes(const std::string& how, const Notice& n, const std::vector<OpenBox>& openThen) {
    for (const OpenBox& b : openThen) {
        if (n.seq < b.seq && b.endsWork)
            laterFail("a notice held for long work was acted on (" + how + ") under the box \"" + b.title +
                      "\" that ended it");
        else
            laterFail("a notice was acted on (" + how + ") under the box \"" + b.title + "\"");
    }
    return openThen.empty();
}

// The program's own act on a notice (the alarm log opened to load new alarms) comes with no box
// open: judged as it acts, whether or not a request follows.
bool RandomOperator::noticeActNotUnderABox() {
    if (boxes_.empty()) return true;
    laterFail("the program acted on a notice (the alarm log opened for new alarms) under the box \"" + boxes_.back().title + "\"");
    return false;
}

// ---------------------------------------------------------------- at each request the unit reads

// While a channel transfer runs the unit hears nothing but the transfer's requests: no poll,
// "Now", write or notice of another window. A request written just before the transfer began
// may be read after it began, but never after the transfer's own first request.
bool RandomOperator::transfersAloneOnTheLine(const unitsim::Frame& f, bool transfer) {
    if (transfer || !transferRunning() || !transferHeard_) return true;
    laterFail("the unit was sent " + std::to_string(f.preamble) + " \"" + f.body.toStdString() + "\"" +
              (f.eot ? " (EOT)" : "") + " while a channel transfer held the line");
    return false;
}

// So too while a log upload runs, once the unit has read one of its requests: a poll, "Now", write
// or key beside it goes nowhere, only the line's own end does.
bool RandomOperator::logsAloneOnTheLine(const unitsim::Frame& f, const std::string& request, unsigned kinds) {
    const unsigned logs = runningWorks() & (bit(Work::History) | bit(Work::Power) | bit(Work::Alarms));
    if (!logs) logHeard_ = false;
    if (kinds & logs) logHeard_ = true;
    if (!logHeard_ || kinds != 0 || LinkedUnit::endsTheLine(f)) return true;
    laterFail("the unit was sent " + request + " while " + worksRunning() + " held the line");
    return false;
}

// Each request of long work the unit reads, it reads with the frame held.
bool RandomOperator::frameHeldAtEachRequest(const std::string& request, unsigned kinds) {
    if (!(kinds & runningWorks()) || forms().frameHeld()) return true;
    laterFail("the unit read the request " + request + " of " + worksRunning() + " while the frame was not held");
    return false;
}

// Under a box or dialog the unit reads only the requests of long work that ran when the first
// of them opened, and runs still; the line's own end (a restart's hang-up) is no request, nor
// the "X" that takes a set point's right echo (its write went out before the box, or this rule
// has failed on the write itself).
bool RandomOperator::quietUnderBoxes(const unitsim::Frame& f, const std::string& request, unsigned kinds) {
    const bool echoTaken = f.preamble == 0 && !f.eot && f.body == "X";
    if (openMarks_.empty() || u_->unit->bytesRead() <= openMarks_.front().written ||
        (kinds & runningWorks() & openMarks_.front().works) || LinkedUnit::endsTheLine(f) || echoTaken)
        return true;
    laterFail("the unit was sent " + request + " while " + openMarks_.front().what + " was open (" +
              std::to_string(u_->unit->bytesRead() - openMarks_.front().written) + " bytes after it opened)");
    return false;
}

// A set point write's echo or a download's echo that differs from what was sent is never
// taken: no "X" after a wrong set point echo, no "e" (store) after a wrong download echo.
bool RandomOperator::noAcceptAfterWrongEcho(const unitsim::Frame& f) {
    const auto& writes = u_->unit->setpointWrites.writes;
    if (f.preamble == 0 && !f.eot && f.body == "X" && !writes.empty() && writes.back().echoWrong) {
        laterFail("\"X\" after the wrong echo of the set point write \"" + writes.back().body.toStdString() + "\"");
        return false;
    }
    if (f.preamble == 0 && !f.eot && f.body == "e" && echoWrong_) {
        echoWrong_ = false;
        laterFail("\"e\" (store) after the wrong echo of a download record");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- at a confirmed clear or reset

// A clear the operator confirmed: "Clear Data Base" empties its window's table to one blank
// row, looked at as soon as the clear has run (before anything queued after it); a clear of the
// unit's log leaves the table as it is (unitClearLeavesTable, at its answer).
void RandomOperator::clearConfirmed(const platform::RecordingUi::Box& b) {
    Form* w = touched_;
    QString table;
    if (auto* l = qobject_cast<LogWindow*>(w)) table = isPower(l) ? QStringLiteral("Power") : QStringLiteral("History");
    if (qobject_cast<frmalarm*>(w)) table = QStringLiteral("Alarm Log");
    if (table.isEmpty()) return;
    if (b.title == QLatin1String("Clear Data Base")) {
        unitClears_.erase(table);
        unitCleared_.remove(table);
        ++tally_["Clear Data Base confirmed"];
        const QPointer<Form> held(w);
        QMetaObject::invokeMethod(
            &UnitLine::of(forms()), [this, table, held] { clearLeavesOneBlankRow(table, held); }, Qt::QueuedConnection);
        return;
    }
    unitClears_[table] = datedRows(unitFile(), table);
}

bool RandomOperator::clearLeavesOneBlankRow(const QString& table, const QPointer<Form>& w) {
    if (!w || !u_ || !u_->program || !forms().isLoaded(w)) return true;
    gaveUp_.clear();
    const QList<QVariantList> rows = select(unitFile(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    bool blank = rows.size() == 1;
    for (const QVariant& v : rows.value(0)) blank = blank && (v.isNull() || v.toString().isEmpty());
    if (blank) {
        ++done_[table == QLatin1String("History") ? "data log table cleared"
                : table == QLatin1String("Power") ? "power log table cleared"
                                                  : "alarm log table cleared"];
        return true;
    }
    laterFail("\"Clear Data Base\" confirmed left " + table.toStdString() + " with " + std::to_string(rows.size()) +
              " rows, the first " + (rows.isEmpty() ? std::string("none") : rows[0].value(0).toString().toStdString()) +
              ": one blank row is what it leaves");
    return false;
}

// The answer to a clear of the unit's log leaves the program's table as it was.
bool RandomOperator::unitClearLeavesTable(const platform::RecordingUi::Box& b) {
    QString table;
    if (b.title == QLatin1String("Data Log Reset"))
        table = b.lines.value(0).contains(QLatin1String("Power")) ? QStringLiteral("Power") : QStringLiteral("History");
    if (b.title == QLatin1String("Alarm Log Reset") || b.title == QLatin1String("No Alarms")) table = QStringLiteral("Alarm Log");
    const auto it = unitClears_.find(table);
    if (table.isEmpty() || it == unitClears_.end()) return true;
    const QList<QVariantList> before = it->second;
    unitClears_.erase(it);
    ++tally_["unit log clears answered"];
    // A sort in between re-times the rows (their second column) and drops the blank ones.
    QList<QVariantList> rows = datedRows(unitFile(), table);
    const auto retimed = [&](QList<QVariantList> in) {
        if (table != QLatin1String("Alarm Log"))
            for (QVariantList& r : in)
                if (r.size() > 1) r[1] = QVariant();
        return in;
    };
    if (retimed(rows) == retimed(before)) {
        if (before.size() > 1 && table != QLatin1String("Alarm Log")) unitCleared_.insert(table);
        return true;
    }
    laterFail("the clear of the unit's log changed " + table.toStdString() + ": " + std::to_string(before.size()) +
              " rows became " + std::to_string(rows.size()) + " by \"" + b.title.toStdString() + "\"");
    return false;
}

// A data or power record given up on while the unit still holds its request: no other request
// reaches the unit before the record's wait has passed again (its late window) or the late
// record has come; else the record could be read as the answer to the next.
bool RandomOperator::lateWindowKept(const std::string& request) {
    if (lateUntil_ < 0 || !u_->unit->stalled()) return true;
    if (!UnitLine::of(forms()).portOpen()) {
        lateUntil_ = -1;
        return true;
    }
    if (now() >= lateUntil_ - 5) {
        lateUntil_ = -1;
        return true;
    }
    laterFail("the unit read " + request + " " + std::to_string(lateWait_ - (lateUntil_ - now())) +
              " ms after a log upload gave up on a record it still owes: the record's wait (" + std::to_string(lateWait_) +
              " ms) again is the late record's");
    lateUntil_ = -1;
    return false;
}

}  // namespace testing_support
