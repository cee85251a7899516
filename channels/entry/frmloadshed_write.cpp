// The load shedding window's writes: the four value boxes (focus, range check while typed,
// ENTER, leave that stores and sends) and the send button's order write, on the set point
// write engine; what the window shows when a write's echo comes back.
#include "channels/display/FieldMap.h"
#include "channels/entry/ParamWrite.h"
#include "channels/entry/frmloadshed.h"
#include "platform/Clock.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

using platform::DbError;

namespace {

// Column 95 is also where the set-up stores each pick, so both files must name the same column.
constexpr int kSlotColumn = 95, kListRows = 101, kListFunction = 100;

// Kept in reply_code so that echo_accepted can tell which write came back. ValueWrite covers all
// four boxes and has nothing to do with function 101 in kRanges.
enum Code { ValueWrite = 101, OrderWrite = 103 };

// The accepted range of each value's function.
struct Range {
    // Matched against the function in the box's Tag, not against the box's index.
    int function;
    int low, high;
};
const Range kRanges[] = {{101, 1, 300}, {102, 0, 32000}, {103, 0, 32000}, {110, 0, 32000}};

// These properties carry the control's index, which lets one event filter tell value boxes from
// channel buttons.
const char* const kBoxProperty = "loadshedBox";
const char* const kButtonProperty = "loadshedButton";

}  // namespace

void frmloadshed::wireWrites() {
    for (auto& [i, box] : Text1) {
        // A plain copy, because lambdas could not capture a structured binding before C++20.
        const int index = i;
        box->setProperty(kBoxProperty, index);
        // Without tracking, Qt reports mouse moves only while a button is held down, and hovering
        // would not focus the box.
        box->setMouseTracking(true);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, index] { Text1_Change(index); });
        UpDwn1[index]->onMouseMove = [this, index] { UpDwn1_MouseMove(index); };
    }
    for (auto& [n, b] : Command1) b->setProperty(kButtonProperty, n);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Timer4->onTimer = [this] { Timer4_Timer(); };
}

// Returns false for its own controls, so they still handle every event themselves; anything
// without either property goes to the base class.
bool frmloadshed::eventFilter(QObject* watched, QEvent* e) {
    const QVariant button = watched->property(kButtonProperty);
    if (button.isValid()) {
        if (e->type() == QEvent::MouseMove) Command1_MouseMove(button.toInt());
        return false;
    }
    const QVariant box = watched->property(kBoxProperty);
    if (!box.isValid()) return Form::eventFilter(watched, e);
    static const BoxEvents<frmloadshed> kValueBox{&frmloadshed::Text1_MouseMove, &frmloadshed::Text1_GotFocus,
                                                  &frmloadshed::Text1_LostFocus, &frmloadshed::Text1_KeyPress};
    route(*this, kValueBox, qobject_cast<QWidget*>(watched), box.toInt(), e);
    return false;
}

// ---------------------------------------------------------------- value boxes

void frmloadshed::Text1_MouseMove(int Index) {
    if (link().help_showing || !Text1.has(Index)) return;
    // Taking the focus makes the box that had it run Text1_LostFocus, so merely hovering over
    // another box can store and send a value.
    Text1[Index]->setFocus(Qt::OtherFocusReason);
}

void frmloadshed::UpDwn1_MouseMove(int Index) {
    if (link().help_showing) return;
    // The mark is used up by one move: that move leaves the focus alone, and the next one focuses
    // the box.
    if (write_pending) {
        write_pending = false;
        return;
    }
    if (Text1.has(Index)) Text1[Index]->setFocus(Qt::OtherFocusReason);
}

void frmloadshed::Text1_GotFocus(int Index) {
    // Until a box is first entered, Text1_Change and Text1_KeyPress do nothing, so filling the
    // boxes at load raises no range messages.
    window_loading = false;
    take_tag(Text1[Index]);
    // Text1_LostFocus compares with this to see whether anything was changed.
    oldvalue->setText(Text1[Index]->text());
}

// Runs on every change of the text, typed or set by code. With function 101, "300" passes, while
// "301" brings up the message and empties the box. A function without a row in kRanges is not
// checked.
void frmloadshed::Text1_Change(int Index) {
    if (window_loading || !Text1.has(Index)) return;
    QLineEdit* box = Text1[Index];
    const QString text = box->text();
    if (text.isEmpty()) return;
    // The range of the changed box's own function.
    fieldmap::Tag tag;
    if (!fieldmap::readTag(box->property("Tag").toString(), tag)) return;
    for (const Range& r : kRanges) {
        if (r.function != tag.function) continue;
        const auto v = platform::WholeNumber(text, true);
        if (v && *v >= r.low && *v <= r.high) return;
        // The window can be closed while the message is open; self then tests false and the box
        // must not be touched.
        const Held<frmloadshed> self(*this);
        ui().MsgBox(QStringLiteral("Invalid Value"),
                    {QStringLiteral("Value Out of Range,"), QStringLiteral("Enter a Value Between %1 and %2").arg(r.low).arg(r.high)},
                    platform::Icon::Exclamation);
        if (!self) return;
        // This fires textChanged again; the empty-text return above ends that inner call.
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void frmloadshed::Text1_KeyPress(int Index, int KeyAscii) {
    if (window_loading) return;
    const Held<frmloadshed> self(*this);
    // Both steps report whether the window still exists, since either can open a message.
    enter_commit(KeyAscii, Text1[Index], [&] { Text1_Change(Index); return bool(self); },
                 [&] { Text1_LostFocus(Index); return bool(self); });
}

// Stores the value first and sends it second, so the unit is never sent a value the database
// refused.
void frmloadshed::Text1_LostFocus(int Index) {
    if (!Text1.has(Index)) return;
    QLineEdit* box = Text1[Index];
    // A change that is not taken is put back: the box shows only what is stored.
    if (take_mark({&guard_stopped, &write_pending, &enter_committed})) {
        put_back(box);
        return;
    }
    const Held<frmloadshed> self(*this);
    if (!entry_guard()) {
        if (self) put_back(box);
        return;
    }
    if (!self) return;
    if (refuse_non_number(box)) return;
    if (box->text() == oldvalue->text()) return;
    // Every value of this window lives in row 0.
    try {
        // The recordset is left on row 0 afterwards; the previous row is not restored.
        setpoints->setAbsolutePosition(0);
        setpoints->Edit();
        setpoints->setField(tag_column, box->text());
        setpoints->Update();
    } catch (const DbError& e) {
        // Not stored, so not sent either.
        if (setpoints->editing()) setpoints->CancelUpdate();
        // Done before the message, so the box already shows the old value while the message is
        // open and is not touched after it.
        put_back(box);
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
        return;
    }
    // Stays until echo_accepted sees the unit's answer.
    platform::setBackColour(box, pending_colour);
    paramwrite::Write w;
    w.function = tag_function;
    w.channel = QStringLiteral("0");
    w.element = tag_element;
    w.flag = tag_flag;
    w.value = box->text();
    w.count = tag_count;
    // The time-out runs only if the write went out; the stored value stays either way.
    if (send_write(w)) arm_reply(Timer4);
    reply_field = Index;
    reply_code = ValueWrite;
}

// ---------------------------------------------------------------- the order write

void frmloadshed::Command3_Click() {
    if (take_mark({&guard_stopped})) return;
    const Held<frmloadshed> self(*this);
    if (!entry_guard() || !self) return;
    // During a set-up the stored order is only partly filled, with the remaining slots cleared to
    // 0, and must not reach the unit.
    if (doing_priority) {
        ui().MsgBox(QStringLiteral("Doing Priority"),
                    {QStringLiteral("Cannot Change,"), QStringLiteral("Must Finish Doing Priorities,"),
                     QStringLiteral("by Clicking the Finish Button.")},
                    platform::Icon::Information);
        return;
    }
    // The list is read without moving off the row the window stands on.
    send_order(kListFunction, paramwrite::orderValues(*setpoints, kSlotColumn, kListRows));
    reply_code = OrderWrite;
}

// ---------------------------------------------------------------- the echo and the time-outs

void frmloadshed::echo_accepted() {
    if (reply_code == ValueWrite && Text1.has(reply_field)) platform::setBackColour(Text1[reply_field], normal_colour);
    // Undoes the pending colour finishSetup gave the button.
    if (reply_code == OrderWrite) platform::setBackColour(Command3, platform::kButtonFace);
}

// Null when reply_field names no value box.
QWidget* frmloadshed::timeout_focus() { return Text1.has(reply_field) ? Text1[reply_field] : nullptr; }

void frmloadshed::Timer1_Timer() { reply_timeout(Timer1); }
// Timer4 is the one armed by a value write.
void frmloadshed::Timer4_Timer() { reply_timeout(Timer4); }
