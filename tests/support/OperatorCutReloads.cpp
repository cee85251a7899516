// The random operator's cut reloads: a reload of a log the unit cuts among records it logged
// since the last upload (by its silence, or busy past the give-up with the record asked for
// still owed), a second reload cut earlier, then the unit's new records and the upload of new
// records that must begin where the unit's mark stands among the rows.
#include "tests/support/RandomOperator.h"

#include <algorithm>
#include <utility>

namespace testing_support {

// An eventful stretch may begin with a reload of the alarm log the unit cuts by its silence
// after a few alarms; once it has ended the unit logs new alarms and sends its notice (or cuts
// a second reload earlier first), and the program's upload of the new alarms takes them.
// Before the first cut the unit has logged alarms whose notice the program never heard (lost on
// the line), and the cut falls among them (the walk's first always, later ones mostly): the
// rows then run past the unit's mark, and only the place the program kept says where its new
// alarms begin.
void RandomOperator::cutAlarmReload() {
    auto* a = forms().find<frmalarm>();
    if (!a || !a->isVisible()) return trigger("view", {frame()->mnualarmon});
    unitsim::AlarmReply& log = u_->unit->alarmLog;
    while (log.records.size() < 4) log.records.push_back(nextAlarm());
    // The unit's mark stands behind a few alarms first (a reload that completes), so that a
    // second cut can fall before it.
    if (cutAt_ == 0 && !primed_ && std::min(log.newMark, log.records.size()) < 2) {
        primed_ = true;
        note("long work frmalarm.upload \"" + a->upload->text().toStdString() + "\" (the alarms so far, before the cut reload)");
        confirmWork_ = true;
        press(a->upload, a);
        confirmWork_ = false;
        return;
    }
    if (cutAt_ == 0) {
        // At least two, so that a cut can fall among them with one unheard alarm stored before it.
        const int unheard = 2 + pick(3);
        for (int i = 0; i < unheard; ++i) log.records.push_back(nextAlarm());
        note("unit: " + std::to_string(unheard) + " alarms logged, their notice lost");
    }
    const int size = int(log.records.size()), mark = int(std::min(log.newMark, log.records.size()));
    const int before = cutAt_ > 0 ? cutAt_ : size - 1;
    const bool first = tally_.count("alarm reloads cut") == 0;
    const bool pastMark = cutAt_ == 0 && mark + 1 < size && (first || chance(80));
    if (pastMark)
        cutAt_ = mark + 1 + pick(size - mark - 1);
    else if (cutAt_ > 0 && mark >= 2 && mark < cutAt_ && chance(60))
        cutAt_ = 1 + pick(mark - 1);  // a second cut before the unit's mark, the first's alarms behind it
    else
        cutAt_ = pick(std::max(1, before - 1)) + (cutAt_ > 0 ? 0 : 1);
    // Now and then the unit is busy from there on, holding the alarm asked for past the give-up,
    // and the operator's next reload reads it first.
    const bool owedKind = tally_.count("alarm reloads cut while the unit holds the next alarm") > 0;
    alarmOwed_ = pastMark && !first && (!owedKind || chance(40));
    if (alarmOwed_) {
        log.silentAfter = -1;
        u_->unit->stallAfterRecords = cutAt_;
        ++tally_["alarm reloads cut while the unit holds the next alarm"];
    } else {
        log.silentAfter = cutAt_;
        silent_ = true;
    }
    trouble();
    cutAlarms_ = 2;
    ++tally_["alarm reloads cut"];
    note("long work frmalarm.upload \"" + a->upload->text().toStdString() + "\" (the unit " +
         (alarmOwed_ ? "busy, holding what it is asked," : "silent") + " after " + std::to_string(cutAt_) + " alarms)");
    press(a->upload, a);
}

void RandomOperator::afterCutAlarmReload() {
    // The notice that follows is heard: a line gone since the cut (a dropped call, a port closed)
    // is connected again first, a few tries at most.
    if (!programHears() && ++reconnects_ <= 4) {
        acted_ = false;
        connect();
        if (!acted_) passTime();
        return;
    }
    reconnects_ = 0;
    if (std::exchange(alarmOwed_, false)) {
        if (secondReloadAfterOwedAlarm()) return;
        if (u_->unit->stalled()) answerHeld();
    }
    cutAlarms_ = 0;
    if (silent_) answerAgain(false);
    u_->unit->alarmLog.silentAfter = -1;
    if (cutAt_ > 1 && chance(70) && !secondCut_) {
        secondCut_ = true;
        cutAlarms_ = 1;
        return cutAlarmReload();
    }
    cutAlarms_ = 0;
    cutAt_ = 0;
    secondCut_ = false;
    primed_ = false;
    unitsim::R48Unit& unit = *u_->unit;
    const int n = 1 + pick(2);
    for (int i = 0; i < n; ++i) unit.alarmLog.records.push_back(nextAlarm());
    // Now and then their notice is lost on the line, and the operator asks for them.
    const bool lost = chance(40);
    const bool heard = programHears() && !lost;
    note("unit: " + std::to_string(n) + " alarms logged after the cut reload, alm-new" + (lost ? " lost" : heard ? "" : " (not heard)"));
    ++tally_[lost ? "new alarms after a cut alarm reload, their notice lost" : "notices after a cut alarm reload"];
    newAlarmsDue_ = true;
    if (!lost) unit.newAlarmNotice();
    if (heard) notices_.push_back({++seq_, now(), false, unit.bytesQueuedEnd()});
    // The upload of the new alarms is what takes up the kept place: nothing but time and windows
    // beside until the program makes it, so that no reload of the walk's does it first. A notice
    // the program did not hear the operator makes up for.
    if (heard) noticeWatch_ = 25;
    else pressNewAlarms_ = true;
    settle();
}

// The program was started again before it asked for the new alarms that followed a cut reload:
// the operator asks for them (the line connected first, a few tries at most).
void RandomOperator::askNewAlarms() {
    if (++reconnects_ > 6) {
        reconnects_ = 0;
        pressNewAlarms_ = false;
        return passTime();
    }
    if (!programHears()) {
        acted_ = false;
        connect();
        if (!acted_) passTime();
        return;
    }
    auto* a = forms().find<frmalarm>();
    if (!a || !a->isVisible()) return trigger("view", {frame()->mnualarmon});
    reconnects_ = 0;
    pressNewAlarms_ = false;
    note("long work frmalarm.uploadnew \"" + a->uploadnew->text().toStdString() + "\" (the new alarms after the cut reload)");
    press(a->uploadnew, a);
}

// The first reload was cut with the unit busy, holding the alarm asked for: the operator reloads
// again, and once that request has reached the unit it answers everything it holds in order, the
// alarm owed to the first reload first; the second reload is cut earlier, by the unit's silence.
// False when the line is not there for it (the held answers then go as they may).
bool RandomOperator::secondReloadAfterOwedAlarm() {
    auto* a = forms().find<frmalarm>();
    if (!a || !a->isVisible() || !programHears() || !u_->unit->stalled() || forms().frameHeld()) return false;
    const size_t held = u_->unit->heldRequests();
    // Mostly before the unit's mark: the rows behind the cut then hold the first reload's alarms,
    // the mark among them.
    const unitsim::AlarmReply& log = u_->unit->alarmLog;
    const int mark = int(std::min(log.newMark, log.records.size()));
    cutAt_ = mark >= 2 && chance(70) ? 1 + pick(mark - 1) : 1 + pick(std::max(1, cutAt_ - 1));
    secondCut_ = true;
    note("long work frmalarm.upload \"" + a->upload->text().toStdString() + "\" (again, the unit still busy; it answers the alarm owed first, then is silent after " +
         std::to_string(cutAt_) + " alarms)");
    confirmWork_ = true;
    press(a->upload, a);
    confirmWork_ = false;
    // The press waits out the first reload's late window before its request goes.
    for (int i = 0; i < 40 && u_->unit->heldRequests() <= held && programHears(); ++i) advance(500);
    if (u_->unit->heldRequests() > held) ++tally_["alarm reloads reading an alarm owed to the one before"];
    answerHeld();
    u_->unit->alarmLog.silentAfter = cutAt_;
    silent_ = true;
    trouble();
    settle();
    return true;
}

LogWindow* RandomOperator::logWindow(bool power) const {
    for (Form* f : forms().loaded())
        if (auto* w = qobject_cast<LogWindow*>(f); w && isPower(w) == power) return w;
    return nullptr;
}

// An eventful stretch may begin with a reload of the data or power log that the unit cuts by its
// silence, mostly among records it logged since the last upload; once it has ended the unit logs
// more and the operator uploads the new records (the program ended and started again between,
// now and then): the rows behind the cut still hold the records before, the unit's mark among
// them, and only the place the program kept says where the new records begin.
void RandomOperator::cutLogReload() {
    const bool power = cutLogWork_ == Work::Power;
    LogWindow* l = logWindow(power);
    if (!l || !l->isVisible()) return trigger("view", {power ? frame()->mnupoweron : frame()->mnuhistoryon});
    unitsim::LogReply& log = power ? u_->unit->powerLog : u_->unit->dataLog;
    while (log.records.size() < 3) log.records.push_back(logEntry(logMinute_++, power));
    const int fresh = 2 + pick(3);
    for (int i = 0; i < fresh; ++i) log.records.push_back(logEntry(logMinute_++, power));
    const int size = int(log.records.size()), mark = int(std::min(log.newMark, log.records.size()));
    const int cut = mark + 1 < size && chance(85) ? mark + 1 + pick(size - mark - 1) : 1 + pick(size - 1);
    log.silentAfter = cut;
    silent_ = true;
    trouble();
    cutLog_ = 2;
    ++tally_["data or power reloads cut"];
    note("unit: " + std::to_string(fresh) + " new records; long work " + name(l) + ".upload \"" + l->upload->text().toStdString() +
         "\" (the unit silent after " + std::to_string(cut) + " of " + std::to_string(size) + " records, its mark at " +
         std::to_string(mark) + ")");
    confirmWork_ = true;
    press(l->upload, l);
    confirmWork_ = false;
}

void RandomOperator::afterCutLogReload() {
    if (!programHears() && ++reconnects_ <= 4) {
        acted_ = false;
        connect();
        if (!acted_) passTime();
        return;
    }
    reconnects_ = 0;
    if (silent_) answerAgain(false);
    const bool power = cutLogWork_ == Work::Power;
    const int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) (power ? u_->unit->powerLog : u_->unit->dataLog).records.push_back(logEntry(logMinute_++, power));
    note("unit: " + std::to_string(n) + " records logged after the cut reload");
    cutLog_ = 3;
    if (chance(30)) restartNow();
}

// The operator uploads the new records after the cut reload (the line connected first, a few
// tries at most).
void RandomOperator::newRecordsAfterCut() {
    if (!programHears() && ++reconnects_ <= 6) {
        acted_ = false;
        connect();
        if (!acted_) passTime();
        return;
    }
    reconnects_ = 0;
    const bool power = cutLogWork_ == Work::Power;
    LogWindow* l = logWindow(power);
    if (!l || !l->isVisible()) return trigger("view", {power ? frame()->mnupoweron : frame()->mnuhistoryon});
    cutLog_ = 0;
    note("long work " + name(l) + ".uploadnew \"" + l->uploadnew->text().toStdString() + "\" (the new records after the cut reload)");
    press(l->uploadnew, l);
}

}  // namespace testing_support
