// The display boxes Text2 of the channel window: the value in the unit the operator reads
// (tenths as degrees, minutes as a time of day, a bank's KPA or degrees), typed with a range
// test that writes the stored form into the value box beneath, and the leave that stores and
// sends it; the only sender of a schedule's whole group of times.
#include "channels/display/DisplayText.h"
#include "channels/display/FieldMap.h"
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>

using platform::DbError;

namespace {

// The spin file holds the same two numbers. They must agree, or a spin and typing would show
// function 113 in different units.
constexpr int kControlTypeList = 191, kDxControlEntry = 7;

enum class Bank { Any, Pressure, Temperature };
enum class PidType { Any, Dx, Other };
// Times10 stores tenths and AsTyped the number itself. None leaves the value box as it is while
// typing goes on, and the leave fills it.
enum class Write { Times10, AsTyped, None };
enum class Cleanup { Both, PidCycle };

// The range test of a display box as it is typed.
struct TypingRule {
    // A rule applies when its functions list the box's function and its bank and pid match the
    // current state, where Any matches both. The limits are inclusive and in the unit shown, not
    // the stored one. A text listed in incomplete is neither written nor refused, because the
    // operator is still typing.
    std::initializer_list<int> functions;
    Bank bank;
    PidType pid;
    std::initializer_list<const char*> incomplete;
    double min, max;
    Write write;
    const char* message;
    Cleanup cleanup;
};
// Functions 59 to 62 and 113 have two rows each, told apart by bank or control type, so just one
// fits at a time. Every row must list the empty text as incomplete: the cleanup after a refusal
// empties the box, which runs the test again and would otherwise raise a second message.
const TypingRule kTyping[] = {
    {{5, 9, 10}, Bank::Any, PidType::Any, {"-.", "-", ".", ""}, -50, 150, Write::Times10,
     "Enter a Value Between -50.0 and 150.0", Cleanup::Both},
    {{6, 35, 121}, Bank::Any, PidType::Any, {".", ""}, 0.2, 10, Write::Times10, "Enter a Value Between 0.2 and 10.0",
     Cleanup::Both},
    {{36, 79}, Bank::Any, PidType::Any, {".", ""}, 0, 10, Write::Times10, "Enter a Value Between 0.0 and 10.0",
     Cleanup::Both},
    {{83}, Bank::Any, PidType::Any, {".", ""}, -3, 3, Write::Times10, "Enter a Value Between -3.0 and 3.0", Cleanup::Both},
    {{59, 60, 61}, Bank::Pressure, PidType::Any, {""}, -500, 1000, Write::AsTyped, "Enter a Value Between -500 and 1000",
     Cleanup::Both},
    {{59, 60, 61}, Bank::Temperature, PidType::Any, {"", "-.", "-", "."}, -50, 100, Write::Times10,
     "Enter a Value Between -50.0 and 100.0", Cleanup::Both},
    {{62}, Bank::Pressure, PidType::Any, {""}, 10, 100, Write::AsTyped, "Enter a Value Between 10 and 100", Cleanup::Both},
    {{62}, Bank::Temperature, PidType::Any, {"", "-.", "-", "."}, 1, 10, Write::Times10,
     "Enter a Value Between 1.0 and 10.0", Cleanup::Both},
    {{113}, Bank::Any, PidType::Dx, {".", ""}, 1, 20, Write::Times10, "Enter a Value Between 1.0 and 20.0", Cleanup::Both},
    {{113}, Bank::Any, PidType::Other, {""}, 1, 600, Write::None, "Enter a Value Between 1 and 600", Cleanup::PidCycle},
};

// How a display box's leave turns its text into the stored form.
enum class Leave { Tenths, DifferentialType, Bank, PidCycle, Times, None };
struct LeaveRule {
    std::initializer_list<int> functions;
    Leave leave;
};
// The Tenths row must list the same functions as kTenths in the spin file, and the Times row the
// same as kTimeFunctions. A function missing here is not stored or sent when its display box is
// left.
const LeaveRule kLeaving[] = {
    {{5, 6, 9, 10, 35, 36, 79, 83, 121}, Leave::Tenths},
    {{7}, Leave::DifferentialType},
    {{59, 60, 61, 62}, Leave::Bank},
    {{113}, Leave::PidCycle},
    {{17, 19, 30, 53}, Leave::Times},
};

// The boxes of each schedule: a whole-group write carries every time of its group.
struct TimeGroup {
    int function, first, last;
};
// The last box of each group must match kLastTimes in the spin file, or a time would push the
// first one of the next schedule.
const TimeGroup kTimeGroups[] = {{17, 12, 15}, {19, 16, 23}, {53, 24, 27}, {30, 28, 31}};

template <class C>
bool contains(const C& c, int v) {
    return std::find(std::begin(c), std::end(c), v) != std::end(c);
}

const TimeGroup* timeGroupOf(int function) {
    for (const TimeGroup& g : kTimeGroups)
        if (g.function == function) return &g;
    return nullptr;
}

Leave leaveOf(int function) {
    for (const LeaveRule& r : kLeaving)
        if (contains(r.functions, function)) return r.leave;
    return Leave::None;
}

bool dxControl(const channels& w) { return w.Combo1[kControlTypeList]->currentIndex() == kDxControlEntry; }

// The state is read afresh on each call, so changing the control type changes the limits at once:
// function 113 takes 1 to 20 in tenths with the Dx entry selected, and 1 to 600 otherwise. Null
// means the box has no typing test.
const TypingRule* typingOf(const channels& w, int index, int function) {
    const Bank bank = w.field_bank_pressure(index) ? Bank::Pressure : Bank::Temperature;
    const PidType pid = dxControl(w) ? PidType::Dx : PidType::Other;
    for (const TypingRule& r : kTyping)
        if (contains(r.functions, function) && (r.bank == Bank::Any || r.bank == bank) &&
            (r.pid == PidType::Any || r.pid == pid))
            return &r;
    return nullptr;
}

// Reads the tag of the box itself and leaves the shared tag values untouched, so a box changed by
// code while another has the focus gets its own rule. An unreadable tag gives 0, which no rule
// lists.
int ownFunction(const QWidget* box) {
    fieldmap::Tag t;
    return fieldmap::readTag(box->property("Tag").toString(), t) ? t.function : 0;
}

const char* const kNotANumber = "Not a valid number, Enter a valid number";

}  // namespace

// ---------------------------------------------------------------- wiring

bool channels::field_bank_pressure(int Index) const {
    const int bank = fieldmap::field(Index).element;
    // The element serves as the bank number. One outside the list counts as no pressure bank, so
    // the field is treated as a temperature in tenths.
    return bank >= 0 && bank < int(bank_pressure_control.size()) && bank_pressure_control[size_t(bank)];
}

void channels::wireDisplayBoxes() {
    for (auto& [i, box] : Text2) {
        const int index = i;
        markEntry(box, FieldKind::Display, index);
        // Text set by a spin or by the leave is range tested too, not only what is typed.
        connect(box, &QLineEdit::textChanged, this, [this, index] { Text2_Change(index); });
        // Times and the differential type change only with their spins.
        const Leave kind = leaveOf(fieldmap::field(index).function);
        if (kind == Leave::Times || kind == Leave::DifferentialType) box->setReadOnly(true);
    }
    struct Tip {
        int first, last;
        const char* text;       // %1: the number within the group
        const char* firstText;  // the first of the group, where it differs
    };
    static const Tip kTips[] = {
        {0, 3, "Change temperature set point %1.", nullptr},
        {4, 7, "Set high temperature alarm %1.", nullptr},
        {8, 11, "Set low temperature alarm %1.", nullptr},
        {12, 15, "Set temperature %1 time %1.", "Set temperature 1 time 1 (must be the first after midnight)."},
        {16, 23, "Set automatic defrost time %1.", "Set automatic defrost time 1 (must be first after midnight)."},
        {24, 27, "Set time %1 to print.", "Set time 1 to print (must be the first time after midnight)."},
        {28, 31, "Set time %1 to data log.", "Set time 1 to data log (must be the first time after midnight)."},
        {39, 39, "Set the temperature differential.", nullptr},
        {40, 40, "Set the differential type (set point to top, middle or bottom of the differential).", nullptr},
        {41, 41, "Set the PID differential.", nullptr},
        {86, 95, "Change temperature set point 1.", nullptr},
        {106, 115, "Change temperature set point 1.", nullptr},
        {192, 192, "Set the delay before the next check to change the 4-20ma output value..", nullptr},
        {205, 205, "Set the high full on temperature in 2 sensor pid, set the added temperature to the low turn off "
                   "temperature in a 1 sensor pid.", nullptr},
        {206, 206, "Set the Evaporator temperature differential.", nullptr},
        {207, 207, "Set the Fan speed temperature offset.", nullptr},
        {208, 208, "Set the Evaporator and Fan temperature offset when set to FULL on (20ma).", nullptr},
    };
    for (const Tip& t : kTips)
        for (int i = t.first; i <= t.last; ++i) {
            if (!Text2.has(i)) continue;
            QString tip = QLatin1String(i == t.first && t.firstText ? t.firstText : t.text);
            // arg fills every %1 at once: box 13 is number 2 of its group and reads "Set
            // temperature 2 time 2." The test keeps arg away from texts without a marker, for
            // which Qt prints a warning.
            if (tip.contains(QLatin1String("%1"))) tip = tip.arg(i - t.first + 1);
            Text2[i]->setToolTip(tip);
        }
}

bool channels::displayEvent(QWidget* control, int index, QEvent* e) {
    static const BoxEvents<channels> kDisplayBox{&channels::Text2_MouseMove, &channels::Text2_GotFocus,
                                                 &channels::Text2_LostFocus, &channels::Text2_KeyPress};
    route(*this, kDisplayBox, control, index, e);
    return false;
}

// ---------------------------------------------------------------- focus, typing, keys

void channels::Text2_MouseMove(int Index) {
    // While one of these timers runs, the focus stays put, so brushing another box with the mouse
    // does not start a new leave during a wait for a reply.
    if (link().help_showing || Timer1->Enabled() || Timer2->Enabled() || Timer4->Enabled() || !Text2.has(Index)) return;
    Text2[Index]->setFocus(Qt::OtherFocusReason);
}

void channels::Text2_GotFocus(int Index) {
    if (!read_tag(Index)) return;
    // The stored form, not the shown one: a box showing 12.5 keeps 125 here, and the leave
    // compares value boxes with it.
    oldvalue->setText(Text1[Index]->text());
    // A time may push the later ones of its schedule: all of them are what a skip puts back.
    schedule_at_focus_.clear();
    if (const TimeGroup* g = timeGroupOf(tag_function))
        for (int i = g->first; i <= g->last; ++i) schedule_at_focus_ << Text1[i]->text();
}

void channels::Text2_Change(int Index) {
    if (loading_channel || !Text2.has(Index)) return;
    QLineEdit* shown = Text2[Index];
    QLineEdit* value = Text1[Index];
    // The rule of the box itself, whichever field had the focus last.
    const TypingRule* r = typingOf(*this, Index, ownFunction(shown));
    if (!r) return;
    const QString text = shown->text();
    for (const char* partial : r->incomplete)
        if (text == QLatin1String(partial)) return;
    bool ok = platform::IsNumeric(text);
    const double v = ok ? platform::Val(text) : 0;
    if (ok && v >= r->min && v <= r->max) {
        switch (r->write) {
        // 12.5 writes 125. A second decimal is kept at this point; the leave rounds it away.
        case Write::Times10: value->setText(platform::NumText(v * 10)); break;
        // The number, not the keys: "350 " and "35e1" are stored and sent as 350.
        case Write::AsTyped: value->setText(platform::NumText(v)); break;
        case Write::None: break;
        }
        return;
    }
    const QPointer<channels> self(this);
    // The message can outlast the window, so neither box is touched after it until the pointer has
    // been tested.
    ui().MsgBox(QStringLiteral("Invalid Value"), {QStringLiteral("Value Out of Range,"), QLatin1String(r->message)},
                platform::Icon::Exclamation);
    if (!self) return;
    if (r->cleanup == Cleanup::Both) {
        shown->setText(QString());
        value->setText(QString());
    } else if (ok) {
        shown->setText(QString());
        shown->setFocus(Qt::OtherFocusReason);
    } else {
        shown->setFocus(Qt::OtherFocusReason);
        value->setText(QString());
    }
}

void channels::Text2_KeyPress(int Index, int KeyAscii) {
    if (loading_channel || (Index >= 12 && Index <= 23)) return;
    if (KeyAscii != 13) {
        // Typing after an ENTER is a new change. Dropping the mark lets the next leave store it
        // instead of putting it back.
        enter_committed = false;
        return;
    }
    const QPointer<channels> self(this);
    // The typing rule runs first so the value box is up to date when the leave compares and stores
    // it.
    Text2_Change(Index);
    if (!self) return;
    Text2_LostFocus(Index);
    if (!self) return;
    // The box keeps the focus after ENTER, so no new focus event sets the baseline. It is moved
    // here to the value just committed.
    oldvalue->setText(Text1[Index]->text());
    // The real leave that follows finds this mark and puts the stored value back on screen instead
    // of sending it a second time.
    enter_committed = true;
}

// ---------------------------------------------------------------- leave

void channels::Text2_LostFocus(int Index) {
    if (list_has_focus || !Text2.has(Index) || !read_tag(Index)) return;
    QLineEdit* shown = Text2[Index];
    QLineEdit* value = Text1[Index];
    const Leave kind = leaveOf(tag_function);
    // A change not taken is put back; a schedule time may have pushed later times already,
    // each stored as it moved: the whole schedule goes back, earliest first.
    const auto skipped = [&] {
        const TimeGroup* g = kind == Leave::Times ? timeGroupOf(tag_function) : nullptr;
        // The count must match the group, since the list is indexed by position in it. If it does
        // not, only the field itself is put back.
        if (g && schedule_at_focus_.size() == g->last - g->first + 1) {
            const QPointer<channels> self(this);
            for (int i = g->first; i <= g->last && self; ++i)
                if (Text1[i]->text() != schedule_at_focus_.at(i - g->first)) Text1[i]->setText(schedule_at_focus_.at(i - g->first));
            if (!self) return;
        }
        revert_field(FieldKind::Display, Index);
    };
    if (take_mark({&enter_committed, &write_pending, &skip_field_commit, &guard_stopped})) {
        skipped();
        return;
    }
    const QPointer<channels> self(this);
    if (!entry_guard()) {
        if (self) skipped();
        return;
    }
    if (!self) return;
    reply_field = Index;

    // The display text as stored: tenths of its value, or as typed; false when it is no number.
    const auto convert = [&](bool inTenths) {
        const QString text = shown->text();
        if (!platform::IsNumeric(text)) {
            // Both boxes return to the old value before the message opens, and false tells the
            // caller to stop without storing.
            value->setText(oldvalue->text());
            shown->setText(inTenths ? platform::Tenths(display::numberOr0(oldvalue->text())) : oldvalue->text());
            shown->setFocus(Qt::OtherFocusReason);
            ui().MsgBox(QStringLiteral("Invalid Value"),
                        {QLatin1String(kNotANumber), QStringLiteral("The old value will be used.")},
                        platform::Icon::Exclamation);
            return false;
        }
        if (!inTenths) {
            // As the number: blanks or an exponent typed never reach the store or the wire.
            const QString plain = platform::NumText(platform::Val(text));
            if (shown->text() != plain) shown->setText(plain);
            value->setText(plain);
            return true;
        }
        // The display is rounded first and the stored number is taken from the rounded text, so
        // both agree: 12.34 shows 12.3 and stores 123. llround removes the binary fraction that
        // multiplying by ten can leave.
        const QString one = platform::OneDecimal(platform::Val(text));
        shown->setText(one);
        value->setText(QString::number(std::llround(platform::Val(one) * 10)));
        return true;
    };

    bool plant = false;
    switch (kind) {
    case Leave::None: return;
    case Leave::Tenths:
        if (!convert(true)) return;
        break;
    // Nothing to convert: the display is read-only, and the spin has already put the stored form
    // into the value box.
    case Leave::DifferentialType: break;
    case Leave::Bank:
        // A pressure bank is stored as typed and a temperature bank in tenths. Either way the
        // value is stored and sent as plant wide.
        if (!convert(!field_bank_pressure(Index))) return;
        plant = true;
        break;
    case Leave::PidCycle:
        // With the Dx entry selected, 1.5 is stored as 15; otherwise 150 stays 150.
        if (!convert(dxControl(*this))) return;
        break;
    case Leave::Times: {
        // Comparing this one box is enough, because later times of the group move only when this
        // one does.
        if (value->text() == oldvalue->text()) return;
        platform::setBackColour(shown, pending_colour);
        // Nothing to store: each time was stored as it changed.
        for (const TimeGroup& g : kTimeGroups) {
            if (g.function != tag_function) continue;
            paramwrite::Write w;
            w.function = tag_function;
            w.element = tag_element;
            w.flag = tag_flag;
            // The first time travels as the value and the others follow in box order. For function
            // 19, box 16 is the value and boxes 17 to 23 are the seven that follow.
            w.value = Text1[g.first]->text();
            w.count = tag_count;
            for (int i = g.first + 1; i <= g.last; ++i) w.more << Text1[i]->text();
            if (param_write(w, false)) arm_reply(Timer2);
        }
        reply_field = Index;
        reply_code = 100;
        return;
    }
    }
    // The conversion sets texts and so runs change handlers, hence the pointer test. An unchanged
    // value ends here, though its display may have been tidied, as 5 to 5.0.
    if (!self || value->text() == oldvalue->text()) return;

    const QString text = value->text();
    try {
        // As with the value boxes, a failed store puts the field back and sends nothing.
        store_field(tag_column, text, plant);
    } catch (const DbError& e) {
        revert_field(FieldKind::Display, Index);
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
        return;
    }
    if (kind == Leave::Tenths) schedule_show();
    platform::setBackColour(shown, pending_colour);
    // The reply wait for display boxes runs on Timer2 with code 100, while value boxes use Timer4
    // and codes from 101 up. Without a sent write no wait starts.
    if (param_write(tag_function, tag_element, tag_flag, text, tag_count, plant)) arm_reply(Timer2);
    reply_field = Index;
    reply_code = 100;
}
