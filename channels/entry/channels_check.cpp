// The toggles Check1 of the channel window: focus by mouse-over, the click (or key) that stores
// a toggle at once and renews its caption, and the leave that sends it while connected.
#include "channels/display/ToggleMap.h"
#include "link/UnitLine.h"
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "common/SetpointColumns.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

using platform::DbError;

namespace {

using togglemap::kNoCount;
using togglemap::kNothingStored;

constexpr int kConnectedBox = 0, kHeatCoolBox = 2, kManualDefrostBox = 5, kCancelDefrostBox = 10;
constexpr int kFirstDayBox = 11, kLastDayBox = 38, kFirstDayMask = 32;
constexpr int kManualDefrostColumn = setpointcol::manual_defrost;

// Each day mask covers four boxes in a row: boxes 11 to 14 give mask field 32, 15 to 18 give 33,
// and 35 to 38 give 38. The integer division does the grouping.
bool isDayBox(int box) { return box >= kFirstDayBox && box <= kLastDayBox; }
int dayMaskOf(int box) { return kFirstDayMask + (box - kFirstDayBox) / 4; }

// A grey (partially checked) box counts as 2, so it differs from both 0 and 1 when a change is
// looked for.
int valueOf(const QCheckBox* c) {
    switch (c->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    default: return 2;
    }
}

// Signals are blocked so that a state set by the program does not run the box's connected
// handlers.
void setValue(QCheckBox* c, Qt::CheckState s) {
    const QSignalBlocker quiet(c);
    c->setCheckState(s);
}

}  // namespace

// ---------------------------------------------------------------- wiring

void channels::wireToggles() {
    for (auto& [i, b] : Check1) {
        const int index = i;
        auto* box = b;  // a structured binding cannot be captured
        markEntry(box, FieldKind::Toggle, index);
        // Qt has already changed the state by the time `clicked` arrives, so the state before the
        // click is kept here, for the next state and for a Cancel.
        connect(box, &QAbstractButton::pressed, this, [this, box] { click_from_ = box->checkState(); });
        connect(box, &QAbstractButton::clicked, this, [this, box, index] {
            // A click sets a grey or clear toggle and clears a set one.
            setValue(box, click_from_ == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            Check1_MouseUp(index);
        });
    }
}

bool channels::toggleEvent(QWidget* control, int index, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseMove: Check1_MouseMove(index); break;
    case QEvent::FocusIn:
        if (focusVisit(control, e) > 0) Check1_GotFocus(index);
        break;
    case QEvent::FocusOut:
        if (focusVisit(control, e) < 0) Check1_LostFocus(index);
        break;
    default: break;
    }
    // False leaves the event to the box as well, which still needs it for its own focus and mouse
    // handling.
    return false;
}

// ---------------------------------------------------------------- handlers

void channels::Check1_MouseMove(int Index) {
    // Taking the focus makes the control that had it leave, so merely moving the mouse here can
    // send that control's change.
    if (link().help_showing || !Check1.has(Index)) return;
    Check1[Index]->setFocus(Qt::OtherFocusReason);
}

void channels::Check1_GotFocus(int Index) {
    if (!Check1.has(Index)) return;
    if (isDayBox(Index)) {
        // The click and the leave of a day box both work on this field, so the focus has to come
        // first. The old value is the text of the whole mask, not the state of one box.
        day_mask_field = dayMaskOf(Index);
        read_tag(day_mask_field);
        oldvalue->setText(Text1[day_mask_field]->text());
        return;
    }
    // The defrost buttons are at rest while they hold the focus, until clicked.
    if (Index == kManualDefrostBox) {
        setValue(Check1[Index], Qt::Unchecked);
        try {
            store_field(kManualDefrostColumn, QStringLiteral("0"), false);
        } catch (const DbError&) {
        }
    }
    if (Index == kCancelDefrostBox) setValue(Check1[Index], Qt::Unchecked);
    oldvalue->setText(QString::number(valueOf(Check1[Index])));
}

void channels::Check1_MouseUp(int Index) {
    const togglemap::Toggle* row = togglemap::toggle(Index);
    const bool day = isDayBox(Index);
    if ((!row && !day) || !Check1.has(Index) || loading_channel) return;
    QCheckBox* box = Check1[Index];
    // The message box runs its own event loop, in which the window can be destroyed; members may
    // be touched afterwards only while this pointer is set.
    const QPointer<channels> self(this);
    if (Index == kHeatCoolBox) {
        const platform::Answer a =
            ui().MsgBox(QStringLiteral("Warning"),
                        {QStringLiteral("If you are using water defrost,"),
                         QStringLiteral("Make sure the water to the defrost valve is turned off,"),
                         QStringLiteral("If the unit turns on to heating the defrost solenoid will turn on with the fans.")},
                        platform::Icon::None, platform::Buttons::OKCancel);
        if (!self) return;
        // Cancel leaves the toggle as it was before the click: nothing to store or send.
        if (a == platform::Answer::Cancel) {
            setValue(box, click_from_);
            return;
        }
    }
    // The defrost boxes act as push buttons: a second click, which would have cleared the box,
    // leaves it set.
    if (Index == kManualDefrostBox || Index == kCancelDefrostBox) setValue(box, Qt::Checked);
    const int value = valueOf(box);
    try {
        if (day) {
            read_tag(day_mask_field);
            store_field(tag_column, Text1[day_mask_field]->text(), false);
        }
        else if (row->column != kNothingStored) store_field(row->column, QString::number(value), row->plant);
    } catch (const DbError& e) {
        revert_field(FieldKind::Toggle, Index);
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
        return;
    }
    if (Index == kConnectedBox && setpoints) {
        // Record positions count from 0 and the channel buttons from 1, so position 0 belongs to
        // button 1. The strike-out marks a channel that is not connected.
        const int n = setpoints->AbsolutePosition() + 1;
        if (n >= 1 && n <= setpointcol::kRows && Command1.has(n)) {
            QFont f = Command1[n]->font();
            f.setStrikeOut(value == 0);
            Command1[n]->setFont(f);
        }
    }
    if (day) {
        use_temp_captions();
        if (!self) return;
        schedule_show();
    } else if (row->caption) {
        (this->*row->caption)();
    }
}

void channels::Check1_LostFocus(int Index) {
    if (list_has_focus || !Check1.has(Index)) return;
    const togglemap::Toggle* row = togglemap::toggle(Index);
    const bool day = isDayBox(Index);
    if (!row && !day) return;
    QCheckBox* box = Check1[Index];
    // Compared with the value at focus time, so a toggle clicked on and off again sends nothing.
    // Day boxes compare mask texts; for the others an old value that is not a number counts as a
    // change.
    const auto changed = [&] {
        if (day) return Text1[day_mask_field]->text() != oldvalue->text();
        bool ok = false;
        const double old = platform::ToNumber(oldvalue->text(), &ok);
        return !ok || old != valueOf(box);
    };
    // Stored at its click but not sent: the colour says the unit may not have it. A defrost
    // request the unit never heard is no request: a later download must not carry it.
    const auto unsent = [&] {
        if (Index == kManualDefrostBox) {
            setValue(box, Qt::Unchecked);
            try {
                store_field(kManualDefrostColumn, QStringLiteral("0"), false);
            } catch (const DbError&) {
            }
            return;
        }
        if (UnitLine::of(forms).portOpen() && changed()) platform::setBackColour(box, pending_colour);
    };
    // One leave uses up one mark, the first one set in this order; another that is also set stays
    // for a later leave.
    if (take_mark({&skip_field_commit, &write_pending, &guard_stopped})) {
        unsent();
        return;
    }
    const QPointer<channels> self(this);
    if (!entry_guard()) {
        if (self) unsent();
        return;
    }
    if (!self) return;
    // With the port closed the stored change stays, uncoloured, but a manual defrost request is
    // taken back.
    if (!UnitLine::of(forms).portOpen()) {
        if (Index == kManualDefrostBox) unsent();
        return;
    }
    if (!changed()) return;

    paramwrite::Write w;
    if (day) {
        read_tag(day_mask_field);
        // The function is the first three digits of the mask field's Tag, kept as text so that
        // leading zeros survive.
        w.functionText = Text1[day_mask_field]->property("Tag").toString().left(3);
        w.element = tag_element;
        w.flag = tag_flag;
        w.value = Text1[day_mask_field]->text();
        w.count = tag_count;
    } else {
        w.functionText = QLatin1String(row->function);
        w.element = row->element;
        w.value = QString::number(valueOf(box));
        w.counted = row->count != kNoCount;
        w.count = w.counted ? row->count : 0;
    }
    // The reply timer, code and field are set only once the write is accepted, so a refused write
    // starts no time-out for this box.
    if (!param_write(w, !day && row->plant)) {
        unsent();
        return;
    }
    arm_reply(Timer1);
    reply_code = day ? 0 : row->code;
    // The row is remembered because another channel may be showing by the time the request is
    // cleared.
    if (Index == kManualDefrostBox && setpoints) manual_defrost_row = setpoints->AbsolutePosition();
    platform::setBackColour(box, pending_colour);
    reply_field = Index;
}

// Writes 0 into the row remembered at sending, then returns to the row that was current. A row of
// -1 means no request is outstanding.
void channels::manual_defrost_clear() {
    if (!setpoints || manual_defrost_row < 0) return;
    const int back = setpoints->AbsolutePosition();
    try {
        setpoints->setAbsolutePosition(manual_defrost_row);
        setpoints->Edit();
        setpoints->setField(kManualDefrostColumn, 0);
        setpoints->Update();
    } catch (const DbError&) {
        // A failed store leaves the edit open; it is dropped before the position moves back.
        if (setpoints->editing()) setpoints->CancelUpdate();
    }
    setpoints->setAbsolutePosition(back);
    // Reset after a failure too, so the clearing is tried once per request.
    manual_defrost_row = -1;
}
