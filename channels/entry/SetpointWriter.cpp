#include "channels/entry/SetpointWriter.h"
#include "link/UnitLine.h"

#include "channels/display/FieldMap.h"
#include "common/Forms.h"
#include "common/PollingGuard.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <utility>

SetpointWriter::SetpointWriter(Form& form, GuardCaller caller, int replyBaseMs)
    : form_(form), caller_(caller), base_ms_(replyBaseMs) {}

bool SetpointWriter::take_tag(const QWidget* control) {
    fieldmap::Tag t;
    if (!control || !fieldmap::readTag(control->property("Tag").toString(), t)) return false;
    take_tag(t);
    return true;
}

void SetpointWriter::take_tag(const fieldmap::Tag& t) {
    tag_function = t.function;
    tag_element = t.element;
    tag_flag = t.flag;
    tag_column = t.column;
    tag_count = t.count;
}

bool SetpointWriter::awaiting_echo() const {
    if (write_waits_) return true;
    for (const platform::Timer* t : reply_timers())
        if (t && t->Enabled()) return true;
    return false;
}

void SetpointWriter::stop_reply_timers() {
    for (platform::Timer* t : reply_timers())
        if (t) t->setEnabled(false);
}

namespace {
ReplyKind echoKind(GuardCaller caller) {
    return caller == GuardCaller::LoadShed ? ReplyKind::LoadShedEcho : ReplyKind::SetPointEcho;
}
// The reply ends with the echo of an earlier write (text before it is what the line left
// unread), not with `own`'s.
bool echoOfAnother(const QString& reply, const QString& own, const QStringList& sent) {
    if (reply.endsWith(own)) return false;
    return std::any_of(sent.begin(), sent.end(), [&](const QString& e) { return e != own && reply.endsWith(e); });
}

}  // namespace

bool SetpointWriter::send_write(const paramwrite::Write& w) {
    if (!UnitLine::of(form_.forms).portOpen()) return false;
    return go_out(paramwrite::command(Preamble, w), paramwrite::echo(w), base_ms_, true);
}

bool SetpointWriter::send_order(int function, const QStringList& values) {
    if (!UnitLine::of(form_.forms).portOpen()) return false;
    const QString echo = paramwrite::orderEcho(function, values);
    // Its echo is long: awaited for the window's reply time and the time its characters take on
    // the line (about 1.1 ms each at 9600 baud).
    return go_out(paramwrite::orderCommand(Preamble, function, values), echo, base_ms_ + int(echo.size()) * 11 / 10,
                  false);
}

bool SetpointWriter::go_out(const QByteArray& bytes, const QString& echo, int waitMs, bool value) {
    UnitLine& line = UnitLine::of(form_.forms);
    // One write waits at a time: another is stored only, as if offline.
    if (write_waits_) return false;
    write_waits_ = true;
    refused_ = false;
    arm_after_ = nullptr;
    if (value) write_pending = true;
    const auto press = [this, bytes, echo, waitMs, value] {
        write_waits_ = false;
        platform::Timer* arm = std::exchange(arm_after_, nullptr);
        const LinkState& link = form_.forms.link;
        UnitLine::Expect e{{echoKind(caller_)}, link.replyMs(waitMs), link.replyMs(base_ms_)};
        e.closedByAnswer = true;
        // The window's own earlier write gives way to it: a reply it may still get is told by
        // its text. One that is an earlier write's echo is that write's, read off: it neither
        // ends nor lengthens this one's wait.
        e.replacesOwn = true;
        e.owns = [echo, earlier = sent_echoes_](const QString& reply) { return !echoOfAnother(reply, echo, earlier); };
        if (UnitLine::of(form_.forms).send(&form_, bytes, e) != UnitLine::Sent::Yes) {
            refused_ = true;
            if (value) write_pending = false;
            // Refused after waiting for the line (its port closed meanwhile): the operator
            // learns it; refused at the press, it is stored only, as offline.
            if (!pressing_) give_up(false);
            return;
        }
        // Its time-out starts now, as it goes: an earlier write's ran on while this one waited
        // for the line. An order write waits for no reply: a value write still awaiting its echo
        // keeps its time-out, or the unit falling silent would leave that box pending for good.
        if (value || !write_pending) stop_reply_timers();
        if (value) write_pending = true;
        sent_to_frostrel->setText(echo);
        sent_echoes_.removeAll(echo);
        sent_echoes_.append(echo);
        if (sent_echoes_.size() > kEchoesKept) sent_echoes_.removeFirst();
        if (arm) arm_reply(arm);
    };
    const auto dropped = [this, value](bool lineGone) {
        write_waits_ = false;
        arm_after_ = nullptr;
        if (value) write_pending = false;
        // Never sent: nothing to tell the unit; the operator learns it as of any write not taken.
        if (!lineGone) give_up(false);
    };
    // The window's own earlier write gives way to it, as its timers do: its echo, if it still
    // comes, is compared with this one's and is no match. Its transfer's exchange does not: a
    // late record is no echo to compare; nor does text unread (a cut echo), which would be read
    // glued to this one's echo.
    pressing_ = true;
    if (line.exchangeOf(&form_) && line.exchangeAwaits(echoKind(caller_)) && !line.textUnread())
        press();
    else
        line.whenFree(&form_, press, dropped);
    pressing_ = false;
    return !refused_;
}

int SetpointWriter::echo_awaited_chars() const {
    if (write_waits_) return -1;
    const UnitLine& line = UnitLine::of(form_.forms);
    const bool exchange = line.exchangeOf(&form_) && line.exchangeAwaits(echoKind(caller_));
    return exchange || write_pending ? int(sent_to_frostrel->text().size()) : -1;
}

void SetpointWriter::arm_reply(platform::Timer* t) {
    if (write_waits_) {
        arm_after_ = t;
        return;
    }
    form_.forms.link.armReplyTimer(t, base_ms_);
}

bool SetpointWriter::entry_guard() {
    QString stopped;
    if (stop_status_polling(form_.forms, caller_, &stopped)) return true;
    if (stopped == QLatin1String("frmstatus")) guard_stopped = true;
    return false;
}

void SetpointWriter::ret_handel(const QString& reply) {
    if (paramwrite::echoAccepted(reply, return_string, sent_to_frostrel)) {
        // "X" closes the write's exchange.
        paramwrite::accept(form_.forms, &form_);
        // The wait is over before anything is shown: no time-out may report on an accepted write.
        stop_reply_timers();
        write_pending = false;
        echo_accepted();
        return;
    }
    // A wrong echo while no write of this window awaits one (given up and its late window over,
    // or the window's exchange a transfer's) is an earlier write's: read off, no new wait.
    const UnitLine& line = UnitLine::of(form_.forms);
    if (!awaiting_echo() && !(line.exchangeOf(&form_) && line.exchangeAwaits(echoKind(caller_)))) return;
    // An earlier write's echo is that write's: read off, no new wait.
    if (echoOfAnother(reply, sent_to_frostrel->text(), sent_echoes_)) return;
    // A wrong reply: the wait goes on under Timer1, whichever timer the write started, and the
    // write's exchange waits as long.
    stop_reply_timers();
    arm_reply(Timer1);
    UnitLine::of(form_.forms).renew(&form_, form_.forms.link.replyMs(base_ms_));
    write_pending = false;
}

void SetpointWriter::reply_timeout(platform::Timer* t) {
    t->setEnabled(false);
    give_up(true);
}

void SetpointWriter::give_up(bool tellUnit) {
    if (tellUnit) paramwrite::abandon(form_.forms, &form_);
    write_abandoned();
    const QPointer<Form> self(&form_);
    form_.ui().MsgBox(QStringLiteral("Update Not Completed"),
                      {QStringLiteral("The value was not updated to the Frostrel,"),
                       QStringLiteral("Re do the last set point")},
                      platform::Icon::Exclamation);
    if (!self || !form_.forms.isLoaded(&form_)) return;
    QWidget* target = timeout_focus();
    if (target && target->isVisibleTo(&form_) && target->isEnabled()) target->setFocus(Qt::OtherFocusReason);
    if (!self) return;
    write_pending = false;
}

bool SetpointWriter::take_mark(std::initializer_list<bool*> marks) {
    for (bool* mark : marks)
        if (*mark) {
            *mark = false;
            return true;
        }
    return false;
}

void SetpointWriter::put_back(QLineEdit* box) const {
    if (box && box->text() != oldvalue->text()) box->setText(oldvalue->text());
}

bool SetpointWriter::refuse_non_number(QLineEdit* box) {
    if (platform::WholeNumber(box->text(), true)) return false;
    box->setText(oldvalue->text());
    box->setFocus(Qt::OtherFocusReason);
    form_.ui().MsgBox(QStringLiteral("Invalid Value"),
                      {QStringLiteral("Not a valid number, Enter a valid number"), QStringLiteral("The old value will be used.")},
                      platform::Icon::Exclamation);
    return true;
}

void SetpointWriter::enter_commit(int KeyAscii, QLineEdit* box, const std::function<bool()>& change,
                                  const std::function<bool()>& leave) {
    if (KeyAscii != 13) {
        enter_committed = false;
        return;
    }
    if (!change()) return;
    if (!leave()) return;
    oldvalue->setText(box->text());
    enter_committed = true;
}

int SetpointWriter::focusVisit(QWidget* control, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Coming back from a box or a popup is no new visit of the field.
        if (control == focused_field_) return 0;
        focused_field_ = control;
        return 1;
    }
    if (e->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // A message box or dialog taking the focus is no leave of the field.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return 0;
        if (control != focused_field_) return 0;
        focused_field_ = nullptr;
        return -1;
    }
    return 0;
}

int SetpointWriter::keyAscii(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return 0;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return 13;
    return k->text().isEmpty() ? 0 : k->text().at(0).unicode();
}
