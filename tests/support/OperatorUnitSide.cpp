// The unit's side of the random operator's walk: the records it logs, its set points changed at
// its keypad, its notices, restarts, silences and busy spells, and each request as it reads it.
#include "tests/support/RandomOperator.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace testing_support {

namespace {
// The unit's events.
enum UnitEventKind { EvNotice, EvRestart, EvNoComp, EvSilent, EvCutSoon, EvAnswer, EvLogs, EvCarrier, EvBusy, EvKeypad, EvGarble, kEventCount };
}  // namespace

// Records the plant logs: one a minute, on one day (the power log on the next), so every
// record has its own time; values differ by record and channel, a reading code among them.
unitsim::LogEntry RandomOperator::logEntry(int minute, bool power) {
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
    (power ? powerGeneration_ : dataGeneration_)[keyOf(dateOf(e))] = power ? powerClears_ : dataClears_;
    return e;
}

// Each alarm on a channel of its own, so the log can be told apart by channel; the channels
// take turns over every type, and days, months and values differ by alarm.
unitsim::AlarmEntry RandomOperator::nextAlarm() {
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

// The unit between transfers: new log records, or its set points changed at its keypad
// (one field of every channel, each its own valid value), so a transfer has something to
// carry either way.
void RandomOperator::unitChanges() {
    if (chance(50) || transferRunning()) {
        if (logUploadRunning()) return;
        return logNewRecords();
    }
    keypadChange();
}

// One field of every channel set at the unit's keypad, each channel its own value.
void RandomOperator::keypadChange() {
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
void RandomOperator::logNewRecords() {
    const int n = 2 + pick(5);
    for (int i = 0; i < n; ++i) {
        u_->unit->dataLog.records.push_back(logEntry(logMinute_, false));
        u_->unit->powerLog.records.push_back(logEntry(logMinute_, true));
        ++logMinute_;
    }
    note("unit: " + std::to_string(n) + " new log records");
}

// The unit stops answering for a while (busy), holding what it is asked, then answers
// everything back to back.
void RandomOperator::stallUnit() {
    // In a log upload, often busy until the upload gives up: the record asked for before it
    // then comes late, and a late record must not be stored.
    for (Work k : {Work::History, Work::Power}) {
        if (!running(k) || !chance(60)) continue;
        note("unit: busy until the " + std::string(workName(k)) + " gives up, holding what it is asked");
        trouble();
        ++tally_["unit busy until a log upload gives up"];
        u_->unit->stall();
        outlast_ = k;
        heldAt_ = -1;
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

void RandomOperator::answerHeld() {
    if (u_->unit->heldRequests() > 0) ++tally_["unit answered held requests"];
    heldTwice_ = 0;
    outlast_.reset();
    lateUntil_ = -1;
    u_->unit->answerHeld();
    trouble();
}

// A call is up: the unit is heard through the modem.
bool RandomOperator::unitHeard() const {
    return !u_->modem || u_->modem->state() == unitsim::ModemUnit::State::Online;
}

// The program hears what the unit sends now.
bool RandomOperator::programHears() const {
    return unitHeard() && UnitLine::of(forms()).portOpen() && u_->unit->peerOpen();
}

// Each kind of long work meets each of the line's ends (a restart, "nocomp", silence at once or
// a few replies on, a lost call) and a download a garbled echo, once a walk at least: each must
// end or refuse the work as it says. What the work running has not met yet.
// Those no long work has met come first.
std::vector<int> RandomOperator::unmetEnds() const {
    std::vector<int> unmet, never;
    for (Work k : kWorks) {
        if (!running(k)) continue;
        for (int e : {EvRestart, EvNoComp, EvSilent, EvCutSoon, EvCarrier, EvGarble}) {
            if ((e == EvCarrier && !u_->modem) || (e == EvGarble && k != Work::DownloadAll && k != Work::OneChannel)) continue;
            if (metEnds_.count({int(k), e})) continue;
            unmet.push_back(e);
            if (std::none_of(metEnds_.begin(), metEnds_.end(), [e](const auto& m) { return m.second == e; })) never.push_back(e);
        }
    }
    return never.empty() ? unmet : never;
}

// The unit says it takes no computer: the line goes, and long work with it, before its box.
void RandomOperator::nocompNow() {
    note("unit: nocomp");
    if (transferRunning()) ++tally_["nocomp in a channel transfer"];
    trouble();
    forgiveNotices();
    nocompAt_ = now();
    u_->unit->send("nocomp");
}

void RandomOperator::unitEventOf(bool unmetEnd) {
    unitsim::R48Unit& unit = *u_->unit;
    // Notices and cuts mostly while long work runs; new records mostly while none does.
    static const int kIdle[kEventCount] = {2, 1, 1, 1, 1, 2, 5, 2, 2, 2, 6};
    static const int kWorking[kEventCount] = {6, 1, 1, 2, 5, 1, 0, 2, 3, 0, 0};
    // While a transfer runs, the line's end (a restart, "nocomp", a lost call) more often:
    // each must end the transfer with its one box.
    static const int kTransfer[kEventCount] = {4, 2, 5, 2, 4, 1, 0, 3, 2, 0, 2};
    // A notice heard while long work runs, then the work cut: the notice waits under its box.
    static const int kNoticeWaits[kEventCount] = {1, 1, 2, 3, 6, 1, 0, 2, 3, 0, 0};
    const bool noticeWaits = workRunning() && !notices_.empty();
    const int* weights = noticeWaits ? kNoticeWaits : transferRunning() ? kTransfer : workRunning() ? kWorking : kIdle;
    int total = 0;
    for (int e = 0; e < kEventCount; ++e) total += e == EvCarrier && !u_->modem ? 0 : weights[e];
    int roll = pick(total), event = 0;
    for (; event < kEventCount; ++event) {
        roll -= event == EvCarrier && !u_->modem ? 0 : weights[event];
        if (roll < 0) break;
    }
    if (unmetEnd) {
        const std::vector<int> unmet = unmetEnds();
        if (!unmet.empty()) event = unmet[size_t(pick(int(unmet.size())))];
    }
    for (Work k : kWorks)
        if (running(k)) metEnds_.insert({int(k), event});
    if (event <= EvNoComp && !unitHeard()) return note("unit: a notice, no call up");
    if (event == EvBusy && u_->unit->stalled()) event = EvAnswer;
    switch (event) {
    case EvBusy:
        stallUnit();
        break;
    case EvKeypad:
        unitChanges();
        break;
    case EvGarble:
        garbleEcho();
        break;
    case EvNotice: {
        // A new alarm logged, mostly; sometimes the notice alone.
        const bool logged = !alarmUploadRunning() && chance(70);
        if (logged) unit.alarmLog.records.push_back(nextAlarm());
        const bool heard = programHears();
        note(std::string("unit: alm-new") + (logged ? " (an alarm logged)" : "") + (heard ? "" : " (not heard)"));
        unit.newAlarmNotice();
        if (heard) notices_.push_back({++seq_, now(), false, unit.bytesQueuedEnd()});
        if (heard && workRunning() && chance(80)) noticeWatch_ = 25;
        break;
    }
    case EvRestart:
        note("unit: AT&FE0");
        trouble();
        forgiveNotices();
        unit.restartNotice();
        break;
    case EvNoComp:
        nocompNow();
        break;
    case EvCarrier:
        note("modem: carrier lost");
        trouble();
        forgiveNotices();
        if (u_->modem->state() == unitsim::ModemUnit::State::Online) {
            ++tally_["carrier lost in a call"];
            if (forms().frameHeld()) ++tally_["carrier lost in long work"];
        }
        u_->modem->carrierLost();
        break;
    case EvSilent:
        note("unit: silent");
        trouble();
        silent_ = true;
        unit.silentTransfers = unit.transferRequests() + 1000;
        unit.dataLog.silentAfter = 0;
        unit.powerLog.silentAfter = 0;
        // The walk's own cut of an alarm reload keeps its place.
        if (cutAlarms_ != 2) unit.alarmLog.silentAfter = 0;
        break;
    case EvCutSoon: {
        // Silent a few replies from now: long work cut half-way.
        const int n = 1 + pick(3);
        note("unit: silent after " + std::to_string(n) + " more");
        trouble();
        silent_ = true;
        transferCountdown_ = n;
        unit.dataLog.silentAfter = n;
        unit.powerLog.silentAfter = n;
        if (cutAlarms_ != 2) unit.alarmLog.silentAfter = n;
        break;
    }
    case EvAnswer:
        answerAgain(chance(50));
        break;
    case EvLogs: {
        // The plant logs new records (never while a log upload is out: the unit's count is set).
        if (logUploadRunning()) return note("unit: logs nothing (an upload is out)");
        logNewRecords();
        break;
    }
    }
    settle();
}

void RandomOperator::noticeThenCut() {
    unitsim::R48Unit& unit = *u_->unit;
    if (!alarmUploadRunning()) unit.alarmLog.records.push_back(nextAlarm());
    const bool heard = programHears();
    note(std::string("unit: alm-new (an alarm logged), then silent after 1 more") + (heard ? "" : " (not heard)"));
    unit.newAlarmNotice();
    if (heard) notices_.push_back({++seq_, now(), false, unit.bytesQueuedEnd()});
    if (heard) noticeWatch_ = 25;
    trouble();
    silent_ = true;
    transferCountdown_ = 1;
    unit.dataLog.silentAfter = unit.powerLog.silentAfter = unit.alarmLog.silentAfter = 1;
    settle();
}

// A notice while a box is open: the program holds it until the box is answered and the line is
// free (noticeNeverLost, noticeNotUnderBoxes).
void RandomOperator::noticeUnderBox() {
    // The walk's own cut of an alarm reload keeps the alarms it was planned on.
    if (!programHears() || cutAlarms_ == 2) return;
    unitsim::R48Unit& unit = *u_->unit;
    const bool logged = !alarmUploadRunning();
    if (logged) unit.alarmLog.records.push_back(nextAlarm());
    note(std::string("unit: alm-new under the box") + (logged ? " (an alarm logged)" : ""));
    ++tally_["notices under a box"];
    unit.newAlarmNotice();
    notices_.push_back({++seq_, now(), false, unit.bytesQueuedEnd()});
    // Once the box is answered the operator lets the program act on it first.
    noticeWatch_ = std::max(noticeWatch_, 12);
    settle();
}

// The unit answers again; `late`: the request it left unanswered is answered now too.
void RandomOperator::answerAgain(bool late) {
    unitsim::R48Unit& unit = *u_->unit;
    // The walk's own cut of an alarm reload stays a cut until it has ended: answered late, the
    // reload would go on and leave no cut rows behind; the alarm it holds is the next reload's.
    const bool alarmsCut = cutAlarms_ == 2;
    if (unit.stalled() && !(alarmsCut && alarmOwed_)) answerHeld();
    note(std::string("unit: answers again") + (late ? ", the request left unanswered too" : "") +
         (alarmsCut ? " (the cut alarm reload's excepted)" : ""));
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
        if (!alarmsCut) unit.alarmLog.answerLate(unit);
        unit.dataLog.delayMs = data;
        unit.powerLog.delayMs = power;
        unit.alarmLog.delayMs = alarms;
    }
    unit.dataLog.silentAfter = -1;
    unit.powerLog.silentAfter = -1;
    if (!alarmsCut) unit.alarmLog.silentAfter = -1;
    settle();
}

// The unit's panel gives no screen for a number of keys (each key times out with its box,
// and the screen turns stale after a minute), answers late, or answers at once again.
void RandomOperator::frontPanelTrouble() {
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

// After each check: a unit that fell silent in long work answers again once that work has ended
// (`work`, `held`: as the check found them), and one busy until a log upload gave up answers
// once that upload has ended some other way.
void RandomOperator::afterWork(bool work, bool held) {
    if (silent_ && !work && !held) answerAgain(false);
    if (armed_ && !running(armed_->work) && !held) armed_.reset();
    if (outlast_ && !running(*outlast_) && u_->program->ui.openBoxes() == 0 && late_ == Late::None) answerHeld();
}

// Each request as the unit reads it: a request for new alarms is the operator's or a
// notice's; a transfer cut half-way goes silent from its chosen request on.
void RandomOperator::onUnitFrame(const unitsim::Frame& f) {
    if (trace_)
        std::cout << "[ UNIT ] " << steps_ << " at " << now() << " ms: read " << f.preamble << " \"" << f.body.left(24).toStdString() << "\""
                  << (f.eot ? " (EOT)" : "") << "\n" << std::flush;
    if (f.preamble == 85 && f.eot && f.body == "b") {
        ++tally_["new alarms asked for"];
        if (trace_) remark("  (the unit is asked for new alarms)");
        if (u_->unit->bytesRead() <= oldProgramWrote_) {
            if (trace_) remark("  (by the program that was switched off)");
        } else if (operatorAsks_ > 0) {
            --operatorAsks_;
        } else if (deferredAsk_) {
            // The put-off press goes as the program's own act on its held flag: the notices it had
            // read by then go with it, those still on their way do not.
            deferredAsk_ = false;
            const bool read = !notices_.empty() && (notices_.front().droppable || notices_.front().end <= lastAct_.readAt);
            if (read) newAlarmsActedOn("a request for new alarms with a put-off press", lastAct_.readAt, lastAct_.boxes);
        } else
            newAlarmsActedOn("a request for new alarms", lastAct_.readAt, lastAct_.boxes);
    }
    // A reload of every alarm answers the notices the program had read when it asked: what they
    // announced is among the alarms it loads. Those a line's going may have taken too: read, they
    // are answered one way or the other.
    if (f.preamble == 85 && f.eot && f.body == "D") {
        const qint64 read = u_->programReadAt();
        while (!notices_.empty() && notices_.front().end <= read) {
            if (!notices_.front().droppable) ++tally_["notices answered by a reload of the alarms"];
            notices_.pop_front();
        }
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
            heldAt_ = armed_->at;
            armed_.reset();
        }
    }
    // The log asked again (or cleared): a record of it from now on may be stored.
    if (f.preamble == 0 && f.eot && f.body == "Q") ++dataClears_;
    if (f.preamble == 0 && f.eot && f.body == "q") ++powerClears_;
    if (logRequest || (f.preamble == 0 && f.eot && (f.body == "Q" || f.body == "q")))
        gaveUp_.erase(f.body == "s" || f.body == "u" || f.body == "q" ? Work::Power : Work::History);
    // An upload writes the table: a clear of the unit's log still unanswered is judged no more.
    if (logRequest) unitClears_.erase(f.body == "s" || f.body == "u" ? QStringLiteral("Power") : QStringLiteral("History"));
    if (f.preamble == 85 && f.eot && (f.body == "b" || f.body == "D")) unitClears_.erase(QStringLiteral("Alarm Log"));
    if (f.preamble == 85 && f.eot && (f.body == "b" || f.body == "D")) cutBy_.erase(Work::Alarms);
    if (f.preamble == 85 && f.eot && (f.body == "b" || f.body == "D")) newAlarmsDue_ = pressNewAlarms_ = false;
    const bool transfer = f.preamble == 61 || (f.preamble == 0 && !f.eot && f.body == "e");
    if (!transferRunning()) transferHeard_ = false;
    if (transfer && transferRunning()) transferHeard_ = true;
    transfersAloneOnTheLine(f, transfer);
    // One channel's request, read in this action maybe before its run is seen.
    if (f.preamble == 61 && oneAsked_.first != actions_) oneAsked_ = {actions_, u_->unit->recordsSent.size()};
    if (f.preamble == 61 && oneSent_.first != actions_) oneSent_ = {actions_, u_->unit->downloadsStored.size()};
    // The long work a request may belong to.
    unsigned kinds = 0;
    if (transfer) kinds = bit(Work::UploadAll) | bit(Work::DownloadAll) | bit(Work::OneChannel);
    if (f.preamble == 0 && !f.eot && (f.body == "S" || f.body == "U")) kinds = bit(Work::History);
    if (f.preamble == 0 && !f.eot && (f.body == "s" || f.body == "u")) kinds = bit(Work::Power);
    if (f.preamble == 0 && f.eot && f.body.isEmpty()) kinds = bit(Work::History) | bit(Work::Power) | bit(Work::Alarms);
    if ((f.preamble == 0 && !f.eot && f.body == "V") || (f.preamble == 85 && f.eot && (f.body == "D" || f.body == "b")))
        kinds = bit(Work::Alarms);
    const std::string request = std::to_string(f.preamble) + " \"" +
                                (f.body.size() > 24 ? f.body.left(24).toStdString() + "..." : f.body.toStdString()) + "\"" +
                                (f.eot ? " (EOT)" : "");
    logsAloneOnTheLine(f, request, kinds);
    frameHeldAtEachRequest(request, kinds);
    quietUnderBoxes(f, request, kinds);
    lateWindowKept(request);
    if (kinds == bit(Work::History) || kinds == bit(Work::Power) || (f.preamble == 0 && f.eot && f.body.isEmpty()))
        logAskedAt_ = now();
    if (f.preamble == 61 && f.eot && f.body.startsWith('d')) {
        echoWrong_ = u_->unit->corruptEchoes > 0 && !u_->unit->stalled();
        if (echoWrong_) {
            ++tally_["download echoes garbled"];
            ++done_["a download echo garbled"];
            trouble();
        }
    }
    if (unitsim::ParamEcho::isWrite(f) && !u_->unit->setpointWrites.next.empty() &&
        u_->unit->setpointWrites.next.front().changeValue >= 0) {
        ++tally_["set point echoes garbled"];
        ++done_["a set point echo garbled"];
        trouble();
    }
    if (!u_->unit->stalled() && u_->unit->heldRequests() == 0) noAcceptAfterWrongEcho(f);
    if (transfer && transferCountdown_ > 0 && --transferCountdown_ == 0)
        u_->unit->silentTransfers = u_->unit->transferRequests() + 1000;
}

// The unit garbles the value in its next echo: of a download record while a transfer runs,
// else of the next set point write, which the operator then makes in the channel window.
void RandomOperator::garbleEcho() {
    if (transferRunning()) {
        u_->unit->corruptEchoes = 1;
        return note("unit: the next download echo garbled");
    }
    unitsim::ParamEcho& echoes = u_->unit->setpointWrites;
    if (echoes.next.empty()) {
        unitsim::ParamEcho::Echo e = echoes.standing;
        e.changeValue = 4;
        echoes.next.push_back(e);
    }
    note("unit: the next set point echo's value garbled");
    auto* c = forms().find<channels>();
    if (forms().frameHeld()) return;
    if (!c || !c->isVisible()) trigger("view", {frame()->mnuchannelson});
    c = forms().find<channels>();
    if (!c || !c->isVisible()) return;
    QList<QLineEdit*> boxes;
    for (const auto* array : {&c->Text1, &c->Text2})
        for (const auto& [i, e] : *array)
            if (usable(e, c) && !e->isReadOnly()) boxes << e;
    if (boxes.isEmpty()) return;
    QLineEdit* box = boxes[pick(int(boxes.size()))];
    const QString text = QString::number(1 + pick(9));
    note("type into a value box of channels \"" + text.toStdString() + "\" and Enter");
    const QPointer<QLineEdit> held(box);
    box->setFocus(Qt::MouseFocusReason);
    if (held) held->selectAll();
    if (held) QTest::keyClicks(held, text);
    if (held) QTest::keyClick(held, Qt::Key_Return);
    settle();
}

// The give-up box has closed with the unit still holding the upload's requests: a press (the
// same log again, the other log) or a notice goes first, then the unit answers what it held,
// the late records first.
void RandomOperator::pressBeforeLateRecords() {
    // Now and then nothing goes first: the late records come to an idle line, inside the late
    // window; so always when the very first record of the unit's log is the late one.
    const bool firstEver = tally_.count("late log records after the give-up box and a press") == 0;
    if (late_ == Late::Press && !firstEver && heldTwice_ == 0 && (heldAt_ == 0 || chance(50))) {
        late_ = Late::None;
        const int ms = 200 + pick(2500);
        note("time " + std::to_string(ms) + " ms, then the unit answers what it held (nothing pressed)");
        ++tally_["late log records after the give-up box, the line idle"];
        if (heldAt_ == 0 && outlast_) {
            afterFirstLate_ = 1;
            firstLateLog_ = *outlast_;
        }
        advance(ms);
        answerHeld();
        advance(1000);
        return;
    }
    if (late_ == Late::Press) {
        late_ = Late::Released;
        lateWrote_ = programWrote();
        // The walk's first: the last command again, as the box asks, so that the upload it
        // starts reads the answer owed to the one given up before its own records.
        // So too after the second give-up of an upload held out twice.
        const bool first = tally_.count("late log records after the give-up box and a press") == 0 || heldTwice_ == 1;
        const int roll = first ? 0 : pick(100);
        LogWindow* l = nullptr;
        for (Form* f : forms().loaded())
            if (auto* w = qobject_cast<LogWindow*>(f); w && w->isVisible() && (roll < 75) == (outlast_ && isPower(w) == (*outlast_ == Work::Power))) l = w;
        if (roll >= 85 || !l) {
            unitsim::R48Unit& unit = *u_->unit;
            if (!alarmUploadRunning()) unit.alarmLog.records.push_back(nextAlarm());
            const bool heard = programHears();
            note(std::string("unit: alm-new before the late records") + (heard ? "" : " (not heard)"));
            unit.newAlarmNotice();
            if (heard) notices_.push_back({++seq_, now(), false, unit.bytesQueuedEnd()});
            settle();
            return;
        }
        // Mostly what the give-up box said: the last command again.
        const bool redo = lastWork_ && (lastWork_ == l->uploadnew || lastWork_ == l->upload) && (first || chance(70));
        QAbstractButton* b = redo ? lastWork_.data() : chance(80) ? l->uploadnew : l->upload;
        note("long work " + name(l) + "." + name(b) + " \"" + b->text().toStdString() + "\" before the late records");
        press(b, l);
        return;
    }
    // The press waits for the line at most the late window: the records come once it went.
    for (int i = 0; i < 30 && u_->unit->bytesRead() <= lateWrote_ && programHears(); ++i) advance(500);
    late_ = Late::None;
    // Once a walk at least, the unit stays busy through the upload pressed too, until it gives up
    // as well: two answers are owed when it answers, the second give-up's after the first's.
    // Not the walk's first, and once the upload held out has stored a record: the answers owed
    // then fall among the rows.
    const bool firstLate = tally_.count("late log records after the give-up box and a press") == 0;
    if (heldTwice_ == 0 && !firstLate && heldAt_ > 0 && outlast_ && running(*outlast_) && u_->unit->stalled() &&
        (!heldTwice() || chance(35))) {
        heldTwice_ = 1;
        ++tally_["uploads held out twice before the late records"];
        return note("unit: still busy, holding the upload pressed too until it gives up");
    }
    heldTwice_ = 0;
    remark("  unit: answers the " + std::to_string(u_->unit->heldRequests()) + " requests it held, after the give-up box");
    ++tally_["late log records after the give-up box and a press"];
    note("unit: answers what it held");
    answerHeld();
    advance(1000);
}

// After the unit's very first record came late: the plant logs one more, the operator uploads
// the new records, then reloads the log; each record once, every field, as the oracles say.
void RandomOperator::followFirstLate() {
    const bool power = firstLateLog_ == Work::Power;
    LogWindow* l = nullptr;
    for (Form* f : forms().loaded())
        if (auto* w = qobject_cast<LogWindow*>(f); w && isPower(w) == power) l = w;
    if (!l || !l->isVisible()) return trigger("view", {power ? frame()->mnupoweron : frame()->mnuhistoryon});
    if (afterFirstLate_ == 1) {
        afterFirstLate_ = 2;
        (power ? u_->unit->powerLog : u_->unit->dataLog).records.push_back(logEntry(logMinute_++, power));
        note("unit: a record logged after its first came late; long work " + name(l) + ".uploadnew");
        return press(l->uploadnew, l);
    }
    afterFirstLate_ = 0;
    note("long work " + name(l) + ".upload (a reload after the first record came late)");
    confirmWork_ = true;
    press(l->upload, l);
    confirmWork_ = false;
}

}  // namespace testing_support
