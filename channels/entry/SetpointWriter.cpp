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
    for (const platform::Timer* t : reply_timers())
        if (t && t->Enabled()) return true;
    return false;
}

void SetpointWriter::stop_reply_timers() {
    for (platform::Timer* t : reply_timers())
        if (t) t->setEnabled(false);
}

bool SetpointWriter::send_write(const paramwrite::Write& w) {
    if (!UnitLine::of(form_.forms).portOpen()) return false;
    stop_reply_timers();
    order_echo_until_ = -1;
    if (!paramwrite::sendWrite(form_.forms, &form_, Preamble, w, sent_to_frostrel)) return false;
    write_pending = true;
    return true;
}

bool SetpointWriter::send_order(int function, const QStringList& values) {
    if (!UnitLine::of(form_.forms).portOpen()) return false;
    // An order write waits for no reply: a value write still awaiting its echo keeps its
    // time-out, or the unit falling silent would leave that box pending for good.
    if (!write_pending) stop_reply_timers();
    if (!paramwrite::sendOrder(form_.forms, &form_, Preamble, function, values, sent_to_frostrel)) return false;
    // The reader takes the echo by its length, so it must know this one's while it comes: a
    // list's echo is long, and read back by an earlier write's length it never matches. It is
    // awaited for the window's reply time and the time its characters take on the line
    // (about 1.1 ms each at 9600 baud).
    const qint64 chars = sent_to_frostrel->text().size();
    order_echo_until_ = form_.forms.clock.msecs() + form_.forms.link.replyMs(base_ms_ + chars * 11 / 10);
    return true;
}

int SetpointWriter::echo_awaited_chars() const {
    const bool order = order_echo_until_ > form_.forms.clock.msecs();
    return write_pending || order ? int(sent_to_frostrel->text().size()) : -1;
}

void SetpointWriter::arm_reply(platform::Timer* t) { form_.forms.link.armReplyTimer(t, base_ms_); }

bool SetpointWriter::entry_guard() {
    QString stopped;
    if (stop_status_polling(form_.forms, caller_, &stopped)) return true;
    if (stopped == QLatin1String("frmstatus")) guard_stopped = true;
    return false;
}

void SetpointWriter::ret_handel(const QString& reply) {
    order_echo_until_ = -1;
    if (paramwrite::echoAccepted(reply, return_string, sent_to_frostrel)) {
        paramwrite::accept(form_.forms, &form_);
        // The wait is over before anything is shown: no time-out may report on an accepted write.
        stop_reply_timers();
        write_pending = false;
        echo_accepted();
        return;
    }
    // A wrong reply: the wait goes on under Timer1, whichever timer the write started.
    stop_reply_timers();
    arm_reply(Timer1);
    write_pending = false;
}

void SetpointWriter::reply_timeout(platform::Timer* t) {
    t->setEnabled(false);
    paramwrite::abandon(form_.forms, &form_);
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
