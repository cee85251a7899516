// The value boxes Text1 of the channel window: focus by mouse-over, the ENTER commit, the
// refused keys of the description and the leave that checks, stores and sends a field.
#include "channels/display/FieldMap.h"
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "common/SetpointColumns.h"
#include "common/FrameFace.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <iterator>

using platform::DbError;

namespace {

// The width of 6 serves twice: it caps typing in box 81 and is the length a shorter description is
// padded to before it is stored. The two uses must stay equal.
constexpr int kDescriptionBox = 81, kDescriptionFunction = 49, kDescriptionWidth = 6;
constexpr int kCompressorOrderColumn = setpointcol::compressor_order;
constexpr int kCondenserOrderColumn = setpointcol::condenser_order;
// Each count is both the highest channel whose value can be changed and the number of records an
// order reset renumbers.
constexpr int kCompressors = 27, kCondensers = 12;

// Plant has no row in kGroups: the leave picks it when fieldmap::plantWide accepts the function,
// and it wins over a row that lists the same function.
enum class Group { PerChannel, Plant, Description, Compressor, Condenser, Pressure, Other };

struct GroupRow {
    Group group;
    std::initializer_list<int> functions;
    int channelLimit;  // highest channel the value exists for; 0: every channel
    const char* refusal;
};
// A function that is neither in this table nor plant wide is dropped by the leave before anything
// is checked or stored. A row with a channel limit needs a refusal text, because the leave shows
// it without testing for null.
const GroupRow kGroups[] = {
    {Group::PerChannel, {11, 12, 18, 23, 47}, 0, nullptr},
    {Group::Description, {kDescriptionFunction}, 0, nullptr},
    {Group::Compressor, {56, 70}, kCompressors, "Must only use channel (compressor) numbers 1 to 27 inclusive,"},
    {Group::Condenser, {91}, kCondensers, "Must only use channel (condenser) numbers 1 to 12 inclusive,"},
    {Group::Pressure, {13, 14, 15, 16}, 15, "Must only use channel (pressure channels) numbers 1 to 15 inclusive,"},
};

// Returns a pointer into the static table, or null when no row lists the function; callers must
// test it, as plant-wide functions may have no row.
const GroupRow* groupOf(int function) {
    for (const GroupRow& g : kGroups)
        if (std::find(g.functions.begin(), g.functions.end(), function) != g.functions.end()) return &g;
    return nullptr;
}

// These two properties tie a widget to its kind and its index in the box array. markEntry writes
// them and entryEvent reads them back, so a single event filter can serve every marked control.
const char* const kKindProperty = "entryKind";
const char* const kIndexProperty = "entryIndex";

}  // namespace

// ---------------------------------------------------------------- wiring

void channels::markEntry(QWidget* c, FieldKind kind, int index) {
    c->setProperty(kKindProperty, int(kind));
    c->setProperty(kIndexProperty, index);
    // Without tracking, Qt reports mouse moves only while a button is held, and focus by
    // mouse-over would not work.
    c->setMouseTracking(true);
    c->installEventFilter(this);
}

void channels::wireEntry() {
    // A hidden box that holds the stored text of the field in focus. The leave compares with it to
    // see a change and takes the old value from it on a refusal.
    oldvalue = new QLineEdit(this);
    oldvalue->hide();
    for (auto& [i, box] : Text1) {
        const int index = i;
        markEntry(box, FieldKind::Value, index);
        // textChanged also fires when code sets the text, so spins, display boxes and put-back
        // values pass through Text1_Change just as typing does.
        connect(box, &QLineEdit::textChanged, this, [this, index] { Text1_Change(index); });
    }
    wireToggles();
    wireDisplayBoxes();
    wireSpins();
    Text1[kDescriptionBox]->setMaxLength(kDescriptionWidth);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Timer2->onTimer = [this] { Timer2_Timer(); };
    Timer4->onTimer = [this] { Timer4_Timer(); };
    TmrManDefrost->onTimer = [this] { TmrManDefrost_Timer(); };
    TmrDefCancel->onTimer = [this] { TmrDefCancel_Timer(); };
    Timer3->onTimer = [this] { Timer3_Timer(); };
}

bool channels::entryEvent(QObject* watched, QEvent* e) {
    const QVariant kind = watched->property(kKindProperty);
    // A widget that markEntry has not marked has no kind, and its event is left alone.
    if (!kind.isValid()) return false;
    // The window is closing (its timers already stopped): the focus leaving a field as it
    // hides is no leave, and a change not yet left is not written.
    if (!forms.isLoaded(this) && e->type() != QEvent::MouseMove) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    const int index = watched->property(kIndexProperty).toInt();
    if (FieldKind(kind.toInt()) == FieldKind::Toggle) return toggleEvent(control, index, e);
    if (FieldKind(kind.toInt()) == FieldKind::Display) return displayEvent(control, index, e);
    if (FieldKind(kind.toInt()) != FieldKind::Value) return false;
    static const BoxEvents<channels> kValueBox{&channels::Text1_MouseMove, &channels::Text1_GotFocus,
                                               &channels::Text1_LostFocus, &channels::Text1_KeyPress};
    route(*this, kValueBox, control, index, e);
    switch (e->type()) {
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Comma becomes 188 and both ENTER keys become 13, the codes Text1_KeyUp tests; other keys
        // keep their Qt code.
        const int code = k->key() == Qt::Key_Comma   ? 188
                         : k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? 13
                                                                                  : k->key();
        // Shift counts only when it is the sole modifier held: Ctrl with Shift gives 0.
        Text1_KeyUp(index, code, k->modifiers() == Qt::ShiftModifier ? 1 : 0);
        break;
    }
    default: break;
    }
    return false;
}

// ---------------------------------------------------------------- focus and keys

void channels::Text1_MouseMove(int Index) {
    if (link().help_showing || !Text1.has(Index)) return;
    Text1[Index]->setFocus(Qt::OtherFocusReason);
}

void channels::Text1_GotFocus(int Index) {
    if (!read_tag(Index)) return;
    // The baseline for the coming leave: text equal to this counts as no change.
    oldvalue->setText(Text1[Index]->text());
}

void channels::Text1_KeyPress(int Index, int KeyAscii) {
    if (loading_channel || Index == kDescriptionBox) return;
    const QPointer<channels> self(this);
    // Both steps can open a message during which the window may be destroyed, so each reports
    // whether it still exists before the commit goes on.
    enter_commit(KeyAscii, Text1[Index], [&] { Text1_Change(Index); return !self.isNull(); },
                 [&] { Text1_LostFocus(Index); return !self.isNull(); });
}

void channels::Text1_KeyUp(int Index, int KeyCode, int Shift) {
    // tag_function belongs to the field whose tag was read last, not to Index. Shift is let
    // through because Shift with the comma key types another character on common layouts.
    if (tag_function != kDescriptionFunction || Shift == 1) return;
    if (KeyCode != 188 && KeyCode != 13) return;
    const QPointer<channels> self(this);
    ui().MsgBox(QStringLiteral("Invalid Character"),
                {QStringLiteral("Not a valid entry,"), QStringLiteral("You cannot use the \",\" character or the ENTER key")},
                platform::Icon::Exclamation);
    if (!self) return;
    // On key release the character is already in the box, so the whole text from the time of focus
    // is put back, not just the one character.
    Text1[Index]->setText(oldvalue->text());
    Text1[Index]->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- leave

void channels::Text1_LostFocus(int Index) {
    if (list_has_focus || !Text1.has(Index)) return;
    QLineEdit* box = Text1[Index];
    // A change that is not taken is put back: the screen shows only what is stored.
    if (take_mark({&enter_committed, &skip_field_commit, &guard_stopped, &write_pending})) {
        revert_field(FieldKind::Value, Index);
        return;
    }
    const QPointer<channels> self(this);
    // The guard can outlive the window, so even the put-back after a refusal needs the pointer
    // test.
    if (!entry_guard()) {
        if (self) revert_field(FieldKind::Value, Index);
        return;
    }
    if (!self) return;
    // Set when a channel was refused below. The next leave uses it up and puts the field back
    // without showing the same message again.
    if (channel_refused) {
        channel_refused = false;
        revert_field(FieldKind::Value, Index);
        return;
    }
    // The tag values are shared by all fields, so they are loaded again for this box before the
    // lines below rely on them.
    if (!read_tag(Index)) return;
    const bool plant = fieldmap::plantWide(tag_function);
    const GroupRow* group = groupOf(tag_function);
    if (!plant && !group) return;
    const Group kind = plant ? Group::Plant : group->group;

    if (kind == Group::Description) {
        // An emptied description falls back to the text of Text19 instead of being stored blank.
        if (box->text().isEmpty()) box->setText(Text19->text());
    } else {
        if (refuse_non_number(box)) return;
        // With function 56 the limit is 27: channel 27 goes on, channel 28 is refused and gets its
        // old value back. A limit of 0, as for function 11, skips the test.
        if (group && group->channelLimit && selected_channel > group->channelLimit) {
            // Passing through a box on a channel beyond the limit is no error while its text is
            // unchanged.
            if (box->text() == oldvalue->text()) return;
            channel_refused = true;
            ui().MsgBox(QStringLiteral("Invalid Channel No."),
                        {QLatin1String(group->refusal), QStringLiteral("No change was made to set points")},
                        platform::Icon::Exclamation);
            if (!self) return;
            QString old = oldvalue->text();
            bool ok = false;
            if (kind == Group::Pressure) {
                const double n = platform::ToNumber(old, &ok);
                if (ok) old = platform::NumText(n);
            }
            box->setText(old);
            return;
        }
    }
    if (box->text() == oldvalue->text()) return;
    // The unit echoes the description back: it must not cut the echo's fields or read as a reply.
    if (kind == Group::Description && !paramwrite::descriptionAllowed(box->text())) {
        // The old text goes back before the message opens, so a leave caused by the message finds
        // nothing changed and does not warn again.
        box->setText(oldvalue->text());
        box->setFocus(Qt::OtherFocusReason);
        ui().MsgBox(QStringLiteral("Invalid Character"),
                    {QStringLiteral("Not a valid entry,"), QStringLiteral("You cannot use the \",\" character or the ENTER key")},
                    platform::Icon::Exclamation);
        return;
    }
    // "AB" becomes "AB" and four blanks, so what is stored and sent has the full width.
    if (kind == Group::Description && box->text().size() < kDescriptionWidth)
        box->setText(box->text().leftJustified(kDescriptionWidth, QLatin1Char(' ')));

    // Store, then send while connected.
    const QString text = box->text();
    try {
        // The store comes first: if it fails, the field is put back and nothing is sent, so the
        // unit does not get a value the database lacks.
        store_field(tag_column, text, plant);
    } catch (const DbError& e) {
        revert_field(FieldKind::Value, Index);
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
        return;
    }
    platform::setBackColour(box, pending_colour);
    // The copy ties the reply code and the follow-ups to this field's function, whatever later
    // calls do to the shared tag values.
    const int function = tag_function;
    const bool sent = param_write(tag_function, tag_element, tag_flag, text, tag_count, plant);
    reply_field = Index;
    // Function 22 waits for reply 104, function 25 for 107 and the rest for 101. The wait on
    // Timer4 starts only if the write went out.
    reply_code = function == 22 ? 104 : function == 25 ? 107 : 101;
    if (sent) arm_reply(Timer4);

    // Follow-ups, connected or not.
    switch (function) {
    case 22:
    case 25:
        function == 22 ? reset_compressor_order() : reset_condenser_order();
        // Unsent, no echo will bring the box: the operator learns of the new orders now.
        if (!sent) order_reset_box(reply_code);
        break;
    case 1:
        if (windowOpen(forms, ReplyQuestion::StatusOpen)) forms.frame().banksChanged();
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- order resets

namespace {

// Writes 1, 2, 3 and so on into the column, in record order: 12 rows give records 0 to 11 the
// numbers 1 to 12. With fewer records it stops at the last one. A database error ends the loop,
// and the rows already written keep their new numbers.
void renumber(channels& w, int column, int rows) {
    if (!w.setpoints) return;
    // The record set is shared with the rest of the window, so its current record is remembered
    // here and restored after success and failure alike.
    w.saved_position = w.setpoints->AbsolutePosition();
    try {
        for (int r = 0; r < rows && r < w.setpoints->RecordCount(); ++r) {
            w.setpoints->setAbsolutePosition(r);
            w.setpoints->Edit();
            w.setpoints->setField(column, r + 1);
            w.setpoints->Update();
        }
    } catch (const DbError&) {
        // An edit left open by the failure is dropped before the position moves back.
        if (w.setpoints->editing()) w.setpoints->CancelUpdate();
    }
    w.setpoints->setAbsolutePosition(w.saved_position);
}

}  // namespace

void channels::reset_compressor_order() {
    renumber(*this, kCompressorOrderColumn, kCompressors);
    comp_order_list();
}

void channels::reset_condenser_order() {
    renumber(*this, kCondenserOrderColumn, kCondensers);
    cond_order_list();
}
