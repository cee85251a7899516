// The load shedding window's writes: the four value boxes (focus, range check while typed,
// ENTER, leave that stores and sends), the send button's order write, the echo and the
// reply time-outs.
#include "channels/entry/ParamWrite.h"
#include "channels/entry/frmloadshed.h"
#include "platform/Clock.h"
#include "platform/Colors.h"
#include "platform/Ui.h"
#include "status/tables/StatusGuard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>

using platform::DbError;

namespace {

constexpr int kReplyBaseMs = 500;
constexpr int kSlotColumn = 95, kListRows = 101, kListFunction = 100;

enum Code { ValueWrite = 101, OrderWrite = 103 };

// The accepted range of each value's function.
struct Range {
    int function;
    int low, high;
};
const Range kRanges[] = {{101, 1, 300}, {102, 0, 32000}, {103, 0, 32000}, {110, 0, 32000}};

const char* const kBoxProperty = "loadshedBox";
const char* const kButtonProperty = "loadshedButton";

// The values are whole numbers on the unit: an optional sign and digits, nothing else.
bool wholeNumber(const QString& text, qint64* value = nullptr) {
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    if (!whole.match(text).hasMatch()) return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (value) *value = v;
    return ok;
}

// Tag digits from..from+n-1 (1-based) as a number.
int tagPart(const QString& tag, int from, int n) { return tag.mid(from - 1, n).toInt(); }

}  // namespace

void frmloadshed::wireWrites() {
    for (auto& [i, box] : Text1) {
        const int index = i;
        box->setProperty(kBoxProperty, index);
        box->setMouseTracking(true);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, index] { Text1_Change(index); });
        UpDwn1[index]->onMouseMove = [this, index] { UpDwn1_MouseMove(index); };
    }
    for (auto& [n, b] : Command1) b->setProperty(kButtonProperty, n);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Timer4->onTimer = [this] { Timer4_Timer(); };
}

bool frmloadshed::eventFilter(QObject* watched, QEvent* e) {
    const QVariant button = watched->property(kButtonProperty);
    if (button.isValid()) {
        if (e->type() == QEvent::MouseMove) Command1_MouseMove(button.toInt());
        return false;
    }
    const QVariant box = watched->property(kBoxProperty);
    if (!box.isValid()) return Form::eventFilter(watched, e);
    auto* control = qobject_cast<QWidget*>(watched);
    const int index = box.toInt();
    switch (e->type()) {
    case QEvent::MouseMove: Text1_MouseMove(index); break;
    case QEvent::FocusIn:
        // Coming back from a message box is no new visit of the box.
        if (control == focused_box_) break;
        focused_box_ = control;
        Text1_GotFocus(index);
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        if (control != focused_box_) break;
        focused_box_ = nullptr;
        Text1_LostFocus(index);
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const int ascii = enter ? 13 : k->text().isEmpty() ? 0 : k->text().at(0).unicode();
        if (ascii) Text1_KeyPress(index, ascii);
        break;
    }
    default: break;
    }
    return false;
}

// ---------------------------------------------------------------- value boxes

void frmloadshed::Text1_MouseMove(int Index) {
    if (link().help_showing || !Text1.has(Index)) return;
    Text1[Index]->setFocus(Qt::OtherFocusReason);
}

void frmloadshed::UpDwn1_MouseMove(int Index) {
    if (link().help_showing) return;
    if (write_pending) {
        write_pending = false;
        return;
    }
    if (Text1.has(Index)) Text1[Index]->setFocus(Qt::OtherFocusReason);
}

void frmloadshed::Text1_GotFocus(int Index) {
    window_loading = false;
    const QString tag = Text1[Index]->property("Tag").toString();
    tag_function = tagPart(tag, 1, 3);
    tag_element = tagPart(tag, 4, 1);
    tag_flag = tagPart(tag, 5, 1);
    tag_column = tagPart(tag, 6, 3);
    tag_count = tagPart(tag, 9, 1);
    oldvalue->setText(Text1[Index]->text());
}

void frmloadshed::Text1_Change(int Index) {
    if (window_loading || !Text1.has(Index)) return;
    QLineEdit* box = Text1[Index];
    const QString text = box->text();
    if (text.isEmpty()) return;
    // The range of the changed box's own function.
    const int function = tagPart(box->property("Tag").toString(), 1, 3);
    for (const Range& r : kRanges) {
        if (r.function != function) continue;
        qint64 v = 0;
        if (wholeNumber(text, &v) && v >= r.low && v <= r.high) return;
        const Held<frmloadshed> self(*this);
        ui().MsgBox(QStringLiteral("Invalid Value"),
                    {QStringLiteral("Value Out of Range,"), QStringLiteral("Enter a Value Between %1 and %2").arg(r.low).arg(r.high)},
                    platform::Icon::Exclamation);
        if (!self) return;
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void frmloadshed::Text1_KeyPress(int Index, int KeyAscii) {
    if (window_loading) return;
    if (KeyAscii != 13) {
        enter_committed = false;
        return;
    }
    const Held<frmloadshed> self(*this);
    Text1_Change(Index);
    if (!self) return;
    Text1_LostFocus(Index);
    if (!self) return;
    oldvalue->setText(Text1[Index]->text());
    enter_committed = true;
}

bool frmloadshed::guard() {
    QString stopped;
    if (stop_status_polling(forms, GuardCaller::LoadShed, &stopped)) return true;
    if (stopped == QLatin1String("frmstatus")) guard_stopped = true;
    return false;
}

void frmloadshed::Text1_LostFocus(int Index) {
    // 1
    for (bool* mark : {&guard_stopped, &write_pending, &enter_committed})
        if (*mark) {
            *mark = false;
            return;
        }
    // 2
    const Held<frmloadshed> self(*this);
    if (!guard()) return;
    if (!self) return;
    QLineEdit* box = Text1[Index];
    // 3
    if (!wholeNumber(box->text())) {
        box->setText(oldvalue->text());
        box->setFocus(Qt::OtherFocusReason);
        ui().MsgBox(QStringLiteral("Invalid Value"),
                    {QStringLiteral("Not a valid number, Enter a valid number"), QStringLiteral("The old value will be used.")},
                    platform::Icon::Exclamation);
        return;
    }
    // 4
    if (box->text() == oldvalue->text()) return;
    // 5: every value of this window lives in row 0
    try {
        setpoints->setAbsolutePosition(0);
        setpoints->Edit();
        setpoints->setField(tag_column, box->text());
        setpoints->Update();
    } catch (const DbError&) {
        // Not stored, so not sent either.
        if (setpoints->editing()) setpoints->CancelUpdate();
        return;
    }
    // 6
    platform::setBackColour(box, pending_colour);
    // 7
    const paramwrite::Write w{tag_function, QStringLiteral("0"), tag_element, tag_flag, box->text(), tag_count};
    if (paramwrite::sendWrite(forms, Preamble, w, sent_to_frostrel)) {
        write_pending = true;
        paramwrite::arm(Timer4, link(), kReplyBaseMs);
    }
    // 8
    reply_field = Index;
    reply_code = ValueWrite;
}

// ---------------------------------------------------------------- the order write

void frmloadshed::Command3_Click() {
    // 1
    if (guard_stopped) {
        guard_stopped = false;
        return;
    }
    // 2
    const Held<frmloadshed> self(*this);
    if (!guard() || !self) return;
    // 3
    if (doing_priority) {
        ui().MsgBox(QStringLiteral("Doing Priority"),
                    {QStringLiteral("Cannot Change,"), QStringLiteral("Must Finish Doing Priorities,"),
                     QStringLiteral("by Clicking the Finish Button.")},
                    platform::Icon::Information);
        return;
    }
    // 4-6: the list is read without moving off the row the window stands on
    paramwrite::sendOrder(forms, Preamble, kListFunction, paramwrite::orderValues(*setpoints, kSlotColumn, kListRows),
                          sent_to_frostrel);
    reply_code = OrderWrite;
}

// ---------------------------------------------------------------- the echo and the time-outs

void frmloadshed::ret_handel() {
    if (paramwrite::echoAccepted(forms, return_string, sent_to_frostrel)) {
        paramwrite::accept(forms);
        if (reply_code == ValueWrite && Text1.has(reply_field))
            platform::setBackColour(Text1[reply_field], normal_colour);
        if (reply_code == OrderWrite) platform::setBackColour(Command3, platform::kButtonFace);
        Timer1->setEnabled(false);
        Timer4->setEnabled(false);
    } else {
        // The wait goes on under Timer1, whichever write started it.
        Timer4->setEnabled(false);
        paramwrite::arm(Timer1, link(), kReplyBaseMs);
    }
    write_pending = false;
}

void frmloadshed::reply_timeout(platform::Timer* t) {
    t->setEnabled(false);
    paramwrite::abandon(forms);
    const Held<frmloadshed> self(*this);
    ui().MsgBox(QStringLiteral("Update Not Completed"),
                {QStringLiteral("The value was not updated to the Frostrel,"), QStringLiteral("Re do the last set point")},
                platform::Icon::Exclamation);
    if (!self) return;
    if (Text1.has(reply_field)) Text1[reply_field]->setFocus(Qt::OtherFocusReason);
    write_pending = false;
}

void frmloadshed::Timer1_Timer() { reply_timeout(Timer1); }
void frmloadshed::Timer4_Timer() { reply_timeout(Timer4); }
