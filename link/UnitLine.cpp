#include "link/UnitLine.h"

#include "link/ReplyActions.h"
#include "link/upload.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr int kNoticeLookMs = 250;
// How often long work waiting for the line looks again (a reply's time-out, a box answered).
constexpr int kWorkLookMs = 50;
// The longest gap between two replies the unit sends back to back: the unit's turn-around, with a
// wide margin, at any line speed (a slow line stretches a reply, not the pause between two; and
// the alarm window's watchdog after a record is a fixed 2 s, which the wait must leave room in).
constexpr int kOwedGapMs = 1000;

bool asked(const Forms& forms, ReplyQuestion q) { return forms.replies.ask(q) > 0; }

void showWaiting(QObject* asker, bool on) {
    auto* f = qobject_cast<Form*>(asker);
    if (!f) return;
    if (on)
        f->setCursor(Qt::BusyCursor);
    else
        f->unsetCursor();
}

}  // namespace

UnitLine::UnitLine(Forms& f) : forms(f) {
    port_ = new platform::SerialPort(forms.programFolder, this);
    // A modem in its usual setting hangs up, or ignores commands, while DTR is off.
    port_->setDTREnable(true);
    port_->watchLines(forms.clock);
    notice_wait_ = new platform::Timer(forms.clock, this, kNoticeLookMs, false);
    notice_wait_->onTimer = [this] { lookAgain(); };
    work_wait_ = new platform::Timer(forms.clock, this, kWorkLookMs, false);
    work_wait_->onTimer = [this] { lookForWork(); };
    press_wait_ = new platform::Timer(forms.clock, this, kWorkLookMs, false);
    press_wait_->onTimer = [this] { lookForPresses(); };
    owed_wait_ = new platform::Timer(forms.clock, this, kOwedGapMs, false);
    owed_wait_->onTimer = [this] { owedGapPassed(); };
    startReading();
}

UnitLine::~UnitLine() = default;

UnitLine& UnitLine::of(Forms& forms) {
    if (!forms.lineOwner()) forms.setLineOwner(std::make_unique<UnitLine>(forms));
    return *static_cast<UnitLine*>(forms.lineOwner());
}

// ---------------------------------------------------------------- who may use the line

bool UnitLine::workHolds() const { return forms.frameHeld(); }

bool UnitLine::mayUse(const QObject* asker) const {
    if (forms.holdsFrame(asker)) return true;
    if (forms.ui.openBoxes() > 0) return false;
    return !workHolds() || (ownerOfWaitingWork(asker) && forms.holdsFrameAlone(this));
}

bool UnitLine::ownerOfWaitingWork(const QObject* asker) const {
    return workWaiting() && asker && waiting_.owner == asker;
}

UnitLine::Sent UnitLine::send(const QObject* asker, const QByteArray& bytes, const Expect& expect) {
    if (!mayUse(asker)) return Sent::LineBusy;
    const bool opens = !expect.answers.empty();
    // The owed reply's handler asks on (a log's next record) while the exchange's own reply may
    // still come: written after it, or it would be read as this one's. The window counts it asked:
    // the reply to come answers it. Asked at any other time it waits for the line as always.
    // So is whatever the handler of an owed first part sends: its answer is due to the own one.
    const bool stepHeld = ex_.owedFirstRead && owedActing_ && ex_.open && ex_.asker == asker;
    if (stepHeld || (opens && owedActing_ && ex_.open && ex_.owedRead && ex_.asker == asker && !expect.replacesOwn)) {
        heldRequest_ = HeldRequest{const_cast<QObject*>(asker), bytes, expect, forms.clock.msecs()};
        showWaiting(const_cast<QObject*>(asker), true);
        return Sent::Yes;
    }
    // The asker's own exchange too: the reply to its last request may still come, and would be
    // read as this one's. The asker waits for the line (whenFree, or its own look again).
    if (opens && !(expect.replacesOwn && exchangeOf(asker)) && lineHeld()) return Sent::LineBusy;
    if (!port_->Output(bytes)) return Sent::PortClosed;
    if (!opens) return Sent::Yes;
    // An exchange left open past its late window, nothing of its reply come, was never answered:
    // the unit still owes it.
    // One whose rest follows only its asker's answer owes that first part alone.
    if (ex_.open && !exchangeHolds() && !ex_.begun)
        unanswered_.push_back(ex_.restAfterAnswer && !ex_.firstRead ? std::vector<replies::Act>{ex_.firstPart} : ex_.answers);
    owed_wait_->setEnabled(false);
    ex_ = {};
    ex_.asker = const_cast<QObject*>(asker);
    ex_.open = true;
    for (ReplyKind k : expect.answers)
        for (replies::Act act : replies::actsOf(k)) ex_.answers.push_back(act);
    if (expect.firstPart) {
        const std::vector<replies::Act> first = replies::actsOf(*expect.firstPart);
        ex_.firstPart = first.empty() ? nullptr : first.front();
        ex_.partMs = expect.partMs;
        ex_.restAfterAnswer = expect.restAfterAnswer;
    }
    ex_.lateMs = std::max(0, expect.lateMs);
    ex_.deadline = forms.clock.msecs() + std::max(0, expect.answerMs);
    ex_.lateUntil = ex_.deadline + ex_.lateMs;
    ex_.closedByAnswer = expect.closedByAnswer;
    ex_.owns = expect.owns;
    // What the unit owes earlier requests of its kind comes first. Not where the reply's own text
    // tells (an index, an echo compared) nor where any late answer serves (no late window).
    if (!ex_.owns && !ex_.closedByAnswer && ex_.lateMs > 0)
        for (const std::vector<replies::Act>& acts : unanswered_) {
            ex_.owed += std::any_of(acts.begin(), acts.end(), [this](replies::Act a) {
                return std::find(ex_.answers.begin(), ex_.answers.end(), a) != ex_.answers.end();
            });
            ex_.owedFirst += ex_.restAfterAnswer && std::find(acts.begin(), acts.end(), ex_.firstPart) != acts.end();
        }
    return Sent::Yes;
}

UnitLine::Sent UnitLine::send(const QObject* asker, const QByteArray& bytes) { return send(asker, bytes, Expect{}); }

bool UnitLine::exchangeHolds() const { return ex_.open && (ex_.owedRead || ex_.lateUntil > forms.clock.msecs()); }

bool UnitLine::lineHeld() const { return exchangeHolds() || textUnread(); }

bool UnitLine::exchangeAwaits(ReplyKind kind) const {
    if (!exchangeHolds()) return false;
    for (replies::Act act : replies::actsOf(kind))
        if (std::find(ex_.answers.begin(), ex_.answers.end(), act) != ex_.answers.end()) return true;
    return false;
}

bool UnitLine::exchangeOf(const QObject* asker) const { return exchangeHolds() && ex_.asker == asker; }

bool UnitLine::answerOwed(ReplyKind kind) const {
    for (replies::Act act : replies::actsOf(kind))
        for (const std::vector<replies::Act>& acts : unanswered_)
            if (std::find(acts.begin(), acts.end(), act) != acts.end()) return true;
    return false;
}

bool UnitLine::owes(replies::Act act) const {
    const auto in = [act](const std::vector<replies::Act>& acts) {
        return std::find(acts.begin(), acts.end(), act) != acts.end();
    };
    if (std::any_of(unanswered_.begin(), unanswered_.end(), in)) return true;
    // The exchange given up on, nothing of its reply come: its late reply may still come, after
    // its late window too, until the unit next speaks.
    if (!ex_.open || ex_.begun || ex_.deadline > forms.clock.msecs()) return false;
    return ex_.restAfterAnswer && !ex_.firstRead ? act == ex_.firstPart : in(ex_.answers);
}

bool UnitLine::replyRead(replies::Act act, const QString& reply) {
    owedActing_ = false;
    // The unit spoke: whatever it owed came before this, read or not.
    if (act != &replies::newAlarm) unanswered_.clear();
    const bool ofItsKind = ex_.open && std::find(ex_.answers.begin(), ex_.answers.end(), act) != ex_.answers.end();
    // Its own text says it answers another request: read off, and the exchange waits on.
    if (ofItsKind && ex_.owns && !ex_.owns(reply)) return false;
    // The identity answers only its own question (a connect, "K"): its word in another reply's
    // text (a late screen's line) is read off, or it would hang up on a unit that answered right.
    if (act == &replies::identity && !ofItsKind) return false;
    if (ofItsKind && ex_.owed > 0) {
        // An earlier request's answer, or its own if the unit dropped that request: the line
        // waits for what follows before anything else goes out.
        --ex_.owed;
        ex_.owedRead = true;
        owedActing_ = true;
        owed_wait_->setInterval(kOwedGapMs);
        owed_wait_->setEnabled(true);
        return true;
    }
    if (ofItsKind) {
        // Compared by its asker first, whose answer closes it; with its window gone, nobody
        // answers: the reading closes it.
        const auto* f = qobject_cast<const Form*>(ex_.asker.data());
        const bool answerer = ex_.asker && (!f || forms.isLoaded(f));
        if (!ex_.closedByAnswer || !answerer) closeExchange();
    } else if (ex_.open && act == ex_.firstPart && exchangeHolds() && ex_.owedFirst > 0) {
        // An earlier request's first part, or its own if the unit dropped that request.
        --ex_.owedFirst;
        ex_.owedFirstRead = true;
        owedActing_ = true;
        owed_wait_->setInterval(kOwedGapMs);
        owed_wait_->setEnabled(true);
        return true;
    } else if (ex_.open && act == ex_.firstPart && exchangeHolds()) {
        ex_.firstRead = true;
        if (ex_.owedFirstRead) {
            // The own one, behind the owed one: what that one's handler asked never goes.
            ex_.owedFirstRead = false;
            owed_wait_->setEnabled(false);
        }
        // The first part renews the wait for the rest, whoever still waits for it.
        if (ex_.partMs >= 0) {
            ex_.deadline = forms.clock.msecs() + ex_.partMs;
            ex_.lateUntil = ex_.deadline + ex_.lateMs;
        }
    }
    exchangeClosed();
    return true;
}

void UnitLine::exchangeClosed() {
    // A notice held while this reply came may act once its handling has returned; so may long
    // work that waits for the line, once the reader has gone through what came with it.
    if (new_alarm_held) lookSoon();
    if (waiting_.start) queueOnce(workLookQueued_, &UnitLine::lookForWork);
}

void UnitLine::closeExchange() {
    ex_ = {};
    owed_wait_->setEnabled(false);
}

void UnitLine::owedGapPassed() {
    owed_wait_->setEnabled(false);
    if (!ex_.open || !(ex_.owedRead || ex_.owedFirstRead)) return;
    // Characters came since and lie unread: a reply is on its way, read whole or dropped by the
    // reader. What came and was read (a notice) is no reply: the unit's own still has not begun.
    const qint64 quiet = forms.clock.msecs() - lastHeard_;
    const qint64 gap = kOwedGapMs;
    if (dispatching_ || (quiet < gap && (!buffer_.isEmpty() || !pendingChunks_.isEmpty()))) {
        owed_wait_->setInterval(int(std::max<qint64>(1, gap - quiet)));
        owed_wait_->setEnabled(true);
        return;
    }
    if (ex_.owedFirstRead) {
        // The first part was its own: the exchange waits on for its rest, after the held answer.
        ex_.owedFirstRead = false;
        ex_.firstRead = true;
        sendHeld();
        return;
    }
    closeExchange();
    // The line stayed silent: what lies unread is a reply cut for good, nobody's.
    if (!readerAwaits()) dropUnread();
    sendHeld();
    exchangeClosed();
}

void UnitLine::replyHandled() {
    owedActing_ = false;
    // The exchange's own reply came behind the owed one: to its window that reply answered the
    // held request (asked on by its handler, or the work ended there), so it never goes.
    if (heldRequest_ && !(ex_.open && (ex_.owedRead || ex_.owedFirstRead))) dropHeld();
}

void UnitLine::dropHeld() {
    if (heldRequest_ && heldRequest_->asker) showWaiting(heldRequest_->asker, false);
    heldRequest_.reset();
}

void UnitLine::sendHeld() {
    if (!heldRequest_) return;
    HeldRequest h = std::move(*heldRequest_);
    heldRequest_.reset();
    if (!h.asker) return;
    showWaiting(h.asker, false);
    // Held behind an owed first part: it goes inside the asker's own exchange while that still
    // awaits its reply (past its deadline the asker has given up: its time-out came first).
    if (ex_.open && ex_.asker.data() == h.asker.data() && ex_.firstRead) {
        if (ex_.deadline > forms.clock.msecs()) send(h.asker, h.bytes, h.expect);
        return;
    }
    // The asker asked again since (the reply's handler): its later request takes this one's place.
    if (exchangeHolds()) return;
    // Its deadline is its window's, from when it was asked.
    h.expect.answerMs = int(std::max<qint64>(0, h.expect.answerMs - (forms.clock.msecs() - h.at)));
    send(h.asker, h.bytes, h.expect);
}

UnitLine::Sent UnitLine::answer(const QObject* asker, const QByteArray& bytes, Answer how) {
    // Work waiting for the line holds the frame until this very exchange is over: its own answer
    // goes, or the work would wait on an exchange nobody may close and the unit on its answer.
    const bool awaitedByWork = forms.holdsFrame(this) && ex_.open && ex_.asker == asker;
    if (workHolds() && !forms.holdsFrame(asker) && !awaitedByWork) return Sent::LineBusy;
    const Sent sent = port_->Output(bytes) ? Sent::Yes : Sent::PortClosed;
    if (!ex_.open || ex_.asker != asker) return sent;
    if (how == Answer::Closes) {
        closeExchange();
        exchangeClosed();
    } else {
        // Given up on: the late window runs from now.
        const qint64 now = forms.clock.msecs();
        ex_.deadline = std::min(ex_.deadline, now);
        ex_.lateUntil = now + ex_.lateMs;
    }
    return sent;
}

void UnitLine::renew(const QObject* asker, int ms) {
    if (!ex_.open || ex_.asker != asker) return;
    ex_.deadline = forms.clock.msecs() + std::max(0, ms);
    ex_.lateUntil = ex_.deadline + ex_.lateMs;
}

bool UnitLine::replyAwaited() const { return lineHeld() || readerAwaits(); }

bool UnitLine::replyComing() const {
    return (ex_.open && ex_.deadline > forms.clock.msecs() && !buffer_.isEmpty()) || readerAwaits();
}

// ---------------------------------------------------------------- long work starts on a free line

void UnitLine::startWork(QObject* owner, std::function<void()> start) {
    // One press waits at a time; a second finds the line held and does nothing.
    if (waiting_.start) return;
    if (!replyAwaited()) {
        start();
        return;
    }
    // Sent now, the work's first request would reach the unit behind the reply's request and
    // its answer be read glued to that reply: the press waits, holding everything it would.
    waiting_.owner = owner;
    waiting_.start = std::move(start);
    waiting_.ownerWasEnabled = true;
    if (auto* f = qobject_cast<Form*>(owner)) {
        waiting_.ownerWasEnabled = f->formEnabled();
        f->setFormEnabled(false);
        // Greyed, the window says why with the busy cursor: it waits for the line, at most for
        // the open exchange's late window.
        f->setCursor(Qt::BusyCursor);
    }
    waitHold_.take(forms, this);
    work_wait_->setEnabled(true);
}

void UnitLine::lookForWork() {
    if (!waiting_.start) {
        work_wait_->setEnabled(false);
        return;
    }
    const auto* f = qobject_cast<const Form*>(waiting_.owner.data());
    if (!waiting_.owner || (f && !forms.isLoaded(f)) || !open_) {
        dropWaitingWork();
        return;
    }
    // A press its owner made before the work waits for the line goes first.
    const bool ownerPressWaits = std::any_of(presses_.begin(), presses_.end(),
                                             [this](const Press& p) { return ownerOfWaitingWork(p.asker); });
    if (replyAwaited() || forms.ui.openBoxes() > 0 || ownerPressWaits) {
        work_wait_->setEnabled(true);
        return;
    }
    const std::function<void()> start = std::move(waiting_.start);
    dropWaitingWork();
    start();
}

void UnitLine::dropWaitingWork() {
    work_wait_->setEnabled(false);
    if (auto* f = qobject_cast<Form*>(waiting_.owner.data()); f && forms.isLoaded(f)) {
        f->setFormEnabled(waiting_.ownerWasEnabled);
        f->unsetCursor();
    }
    waiting_ = {};
    waitHold_.release();
}

// ---------------------------------------------------------------- a press waits for the line

void UnitLine::whenFree(QObject* asker, std::function<void()> press, Dropped dropped) {
    Dropped replaced;
    for (auto it = presses_.begin(); it != presses_.end(); ++it)
        if (it->asker == asker) {
            replaced = std::move(it->dropped);
            presses_.erase(it);
            break;
        }
    if (replaced) replaced(false);
    if (!lineHeld()) {
        showWaiting(asker, false);
        press();
        return;
    }
    presses_.push_back({asker, std::move(press), std::move(dropped)});
    showWaiting(asker, true);
    press_wait_->setEnabled(true);
}

void UnitLine::withdraw(const QObject* asker) {
    const auto it =
        std::find_if(presses_.begin(), presses_.end(), [asker](const Press& p) { return p.asker && p.asker == asker; });
    if (it == presses_.end()) return;
    QObject* const who = it->asker;
    presses_.erase(it);
    showWaiting(who, false);
}

bool UnitLine::othersWait(const QObject* asker) const {
    if (workWaiting()) return true;
    return std::any_of(presses_.begin(), presses_.end(), [asker](const Press& p) { return p.asker && p.asker != asker; });
}

void UnitLine::lookForPresses() {
    if (presses_.empty()) {
        press_wait_->setEnabled(false);
        return;
    }
    if (lineHeld()) return;
    // One press at a time: the first opens an exchange, the rest wait for it.
    Press p = std::move(presses_.front());
    presses_.erase(presses_.begin());
    if (!p.asker) return;
    showWaiting(p.asker, false);
    if (const auto* f = qobject_cast<const Form*>(p.asker.data()); f && !forms.isLoaded(f)) return;
    if (!mayUse(p.asker)) {
        if (p.dropped) p.dropped(false);
        return;
    }
    p.press();
}

void UnitLine::dropPresses() {
    std::vector<Press> dropped = std::move(presses_);
    presses_.clear();
    press_wait_->setEnabled(false);
    for (Press& p : dropped) {
        if (!p.asker) continue;
        showWaiting(p.asker, false);
        if (p.dropped) p.dropped(true);
    }
}

// ---------------------------------------------------------------- how long work ends

void UnitLine::lineClosing(LineGone why) {
    endLongWork(why);
    open_ = false;
}

void UnitLine::closePort(LineGone why) {
    lineClosing(why);
    if (port_->PortOpen()) port_->setPortOpen(false);
}

void UnitLine::endLongWork(LineGone why) {
    dropWaitingWork();
    // Nothing asked before the line went is answered on the line that follows, nor read as such.
    closeExchange();
    dropUnread();
    unanswered_.clear();
    dropHeld();
    dropPresses();
    new_alarm_held = false;
    notice_wait_->setEnabled(false);
    emit lineGone(why);
    forms.Unload<upload>();
}

void UnitLine::workEnded() {
    // The box that ends the work, shown just after this, still belongs to it: a notice waits for
    // its answer. Looked at once the work's own code has returned.
    closing_ = true;
    const QPointer<UnitLine> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            if (self->forms.ui.openBoxes() == 0) {
                self->closing_ = false;
                self->lookAgain();
                return;
            }
            self->forms.ui.whenNoBox([self] {
                if (!self) return;
                self->closing_ = false;
                self->lookSoon();
            });
        },
        Qt::QueuedConnection);
}

void UnitLine::lookSoon() { queueOnce(lookQueued_, &UnitLine::lookAgain); }

void UnitLine::queueOnce(bool& queued, void (UnitLine::*look)()) {
    if (queued) return;
    queued = true;
    const QPointer<UnitLine> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, &queued, look] {
            if (!self) return;
            queued = false;
            (self.data()->*look)();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- the new-alarm notice

bool UnitLine::lineFree() const {
    // Under any box or dialog the alarm log that opens would close the window that asks, or the
    // request would run beside what the box confirms.
    if (forms.ui.openBoxes() > 0) return false;
    return !workHolds() && !closing_ && !replyAwaited();
}

void UnitLine::newAlarm() {
    // Read after the line went (left in the buffer behind "nocomp" or a restart): no line to ask on.
    if (!open_) return;
    // Opening the alarm log closes the channel or log window, and its request would cross a reply
    // on the line or run under a box of long work: the notice waits for the line to be free.
    if (!lineFree()) {
        new_alarm_held = true;
        waitForLine();
        return;
    }
    // Looked at once the reader has gone through what came with it: a restart or "nocomp" read
    // in the same pass takes the notice with the line, instead of a request going out to be cut.
    new_alarm_held = true;
    lookSoon();
}

void UnitLine::alarmsAsked() {
    new_alarm_held = false;
    notice_wait_->setEnabled(false);
}

void UnitLine::waitForLine() {
    notice_wait_->setEnabled(true);
    if (boxWait_ || forms.ui.openBoxes() == 0) return;
    // Looked at once the last box has closed and what it answered has started (or not): a
    // notice then waits for that work.
    boxWait_ = true;
    const QPointer<UnitLine> self(this);
    forms.ui.whenNoBox([self] {
        if (!self) return;
        self->boxWait_ = false;
        if (self->new_alarm_held) self->lookSoon();
    });
}

void UnitLine::lookAgain() {
    // A notice held while the line went (read under the box that says so) has no line left to
    // ask on either.
    if (!open_) new_alarm_held = false;
    if (!new_alarm_held) {
        notice_wait_->setEnabled(false);
        return;
    }
    if (!lineFree()) {
        waitForLine();
        return;
    }
    notice_wait_->setEnabled(false);
    new_alarm_held = false;
    actOnNotice();
}

void UnitLine::actOnNotice() {
    // The alarm log opens and loads the new alarms, or "Alarm Active" while the temperature table
    // polls.
    if (asked(forms, ReplyQuestion::StatusOpen) && asked(forms, ReplyQuestion::StatusTablePolling)) {
        forms.ui.MsgBox(QStringLiteral("Alarm Active"),
                        {QStringLiteral("An Alarm was received while the Current Status is operating."),
                         QStringLiteral("Stop the current status from running and load new alarms if required.")});
        return;
    }
    const QPointer<UnitLine> self(this);
    emit alarmLogWanted();
    if (!self) return;
    if (traceDispatch) traceDispatch(QStringLiteral("UnitLine.newAlarmsWanted"));
    emit newAlarmsWanted();
}
