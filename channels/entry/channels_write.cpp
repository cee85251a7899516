// The channel window's set point writes: the write of one field and the state of the write
// awaiting its echo, the echo check, the reply time-outs and the defrost toggles put back.
#include "channels/display/DisplayText.h"
#include "channels/display/FieldMap.h"
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QPointer>

using platform::DbError;

namespace {

constexpr std::int32_t kRed = 0xFF;
constexpr std::int32_t kListColour = platform::bgr(0xC0FFFF);  // the lists' light yellow
constexpr int kManualDefrost = 5, kCancelDefrost = 10;
constexpr int kPrintTypeList = 76, kDatalogTypeList = 77, kTimesADayEntry = 5;
constexpr int kFirstTimeSpin = 12, kLastTimeSpin = 31;
constexpr int kChannelColumn = 0;

// What the window does once the unit has echoed a write right.
enum Code {
    ToggleWrite = 0,
    ManualDefrostWrite = 8,
    CancelDefrostWrite = 10,
    DisplayWrite = 100,
    ValueWrite = 101,
    ListWrite = 102,
    CompressorCountWrite = 104,
    CompressorOrderWrite = 105,
    CondenserOrderWrite = 106,
    CondenserCountWrite = 107,
};

// A count write whose echo also brings up a box saying that the bank order was reset. Codes
// without a row here show no box.
struct ResetBox {
    Code code;
    const char* title;
    const char* kind;
};
const ResetBox kResetBoxes[] = {
    {CompressorCountWrite, "Compressor Reset", "compressor"},
    {CondenserCountWrite, "Condenser Reset", "condenser"},
};

}  // namespace

// ---------------------------------------------------------------- one write

QString channels::write_channel(bool plant) const {
    // The record's channel number counts from 1 and the write's from 0, so a record holding 5
    // gives "4". A plant-wide write, a window without set points and a cell that is no number all
    // give "0", the same text as channel 1.
    if (plant || !setpoints) return QStringLiteral("0");
    bool ok = false;
    const double channel = platform::ToNumber(setpoints->Fields(kChannelColumn), &ok);
    return ok ? platform::NumText(channel - 1) : QStringLiteral("0");
}

// Writes one cell of the set points. Plant-wide values live in the first row, so for them the
// record set moves there and back again, and the window keeps showing its channel. A store the
// database refuses is thrown on to the caller.
void channels::store_field(int column, const QString& text, bool plant) {
    if (!setpoints) return;
    if (plant) {
        saved_position = setpoints->AbsolutePosition();
        setpoints->setAbsolutePosition(0);
    }
    try {
        setpoints->Edit();
        setpoints->setField(column, text);
        setpoints->Update();
    } catch (const DbError&) {
        // The open edit is dropped before the position is restored, so the caller catches the
        // error with no edit pending and the shown channel's row current.
        if (setpoints->editing()) setpoints->CancelUpdate();
        if (plant) setpoints->setAbsolutePosition(saved_position);
        throw;
    }
    if (plant) setpoints->setAbsolutePosition(saved_position);
}

bool channels::param_write(int function, int element, int flag, const QString& value, int count, bool plant) {
    paramwrite::Write w;
    w.function = function;
    w.element = element;
    w.flag = flag;
    w.value = value;
    w.count = count;
    return param_write(w, plant);
}

// Both overloads end here. The channel is always worked out from the shown record and the plant
// flag, so one already set in w is overwritten.
bool channels::param_write(paramwrite::Write w, bool plant) {
    w.channel = write_channel(plant);
    return send_write(w);
}

// ---------------------------------------------------------------- putting a field back

namespace {

constexpr int kDxControlEntry = 7, kControlTypeList = 191;

// The display box's text for a stored value, as the display shows it.
QString displayText(channels& w, int index, const QString& stored) {
    const fieldmap::Field& f = fieldmap::field(index);
    bool ok = false;
    const double n = platform::ToNumber(stored, &ok);
    // Text that is no number, such as an empty cell, is shown as it is stored.
    if (!ok) return stored;
    using platform::Tenths;
    switch (f.function) {
    case 17: case 19: case 30: case 53: return w.hhmm(qint32(platform::RoundHalfEven(n)));
    // This function's value is put through Tenths only while the control type list stands on entry
    // 7; on other entries the stored text is shown unchanged.
    case 113: return w.Combo1[kControlTypeList]->currentIndex() == kDxControlEntry ? Tenths(n) : stored;
    case 59: case 60: case 61: case 62:
        // a bank's value is whole KPA on pressure control, tenths of a degree on temperature
        return w.bank_pressure_control[size_t(f.element)] ? stored : Tenths(n);
    default: return Tenths(n);
    }
}

}  // namespace

// Puts the controls of one field back to the value before the change. Boxes and toggles take it
// from oldvalue, which must still hold this field's text; a list takes it from its Text1 twin
// instead.
void channels::revert_field(FieldKind kind, int index) {
    const QString old = oldvalue->text();
    switch (kind) {
    case FieldKind::Value:
    case FieldKind::Display:
        if (Text1.has(index)) put_back(Text1[index]);
        if (Text2.has(index)) Text2[index]->setText(displayText(*this, index, old));
        break;
    case FieldKind::List: {
        // The twin keeps the stored position until the list is left with a change taken.
        if (!Text1.has(index)) break;
        bool ok = false;
        const double n = platform::ToNumber(Text1[index]->text(), &ok);
        // Position -1 is a combo box with nothing chosen, so it is allowed. With three entries, -1
        // to 2 are taken and 3 leaves the list as it is.
        if (Combo1.has(index) && ok && n >= -1 && n < Combo1[index]->count()) {
            // Without the blocker, setting the list back would signal a change just as a choice by
            // the operator does.
            const QSignalBlocker quiet(Combo1[index]);
            Combo1[index]->setCurrentIndex(int(n));
        }
        break;
    }
    case FieldKind::Toggle: {
        bool ok = false;
        const double n = platform::ToNumber(old, &ok);
        if (Check1.has(index) && ok && n >= 0 && n <= 2) {
            const QSignalBlocker quiet(Check1[index]);
            // The stored numbers are not Qt's own: 1 is checked and 2 is partly checked here,
            // while Qt has them the other way round, so a plain cast would swap the two.
            Check1[index]->setCheckState(n == 0 ? Qt::Unchecked : n == 1 ? Qt::Checked : Qt::PartiallyChecked);
        }
        break;
    }
    }
}

// ---------------------------------------------------------------- the echo

void channels::echo_accepted() {
    // reply_code tells which kind of control the write came from and reply_field its index. The
    // echo takes the pending colour off that control; a control that does not exist is passed
    // over.
    switch (reply_code) {
    case ToggleWrite:
    case ManualDefrostWrite:
    case CancelDefrostWrite:
        if (!Check1.has(reply_field)) break;
        platform::setBackColour(Check1[reply_field], platform::kButtonFace);
        if (reply_code == ToggleWrite) break;
        Check1[reply_field]->setText(reply_code == ManualDefrostWrite ? QStringLiteral("Defrost Started")
                                                                      : QStringLiteral("Done"));
        platform::setForeColour(Check1[reply_field], kRed);
        // Switching the timer off and on starts its wait afresh, so the caption of a repeated
        // defrost stays up for the full time before toggleBack restores it.
        for (platform::Timer* t : {reply_code == ManualDefrostWrite ? TmrManDefrost : TmrDefCancel}) {
            t->setEnabled(false);
            t->setEnabled(true);
        }
        break;
    case DisplayWrite:
        if (Text2.has(reply_field)) platform::setBackColour(Text2[reply_field], normal_colour);
        break;
    case ValueWrite:
    case CompressorCountWrite:
    case CondenserCountWrite:
        if (Text1.has(reply_field)) platform::setBackColour(Text1[reply_field], normal_colour);
        break;
    case ListWrite: {
        if (!Combo1.has(reply_field)) break;
        platform::setBackColour(Combo1[reply_field], kListColour);
        if (reply_field != kPrintTypeList && reply_field != kDatalogTypeList) break;
        bool ok = false;
        // ok is read after the && so that the conversion has already set it; text that is no
        // number therefore counts as another entry and hides the group.
        const bool times = platform::ToNumber(Text1[reply_field]->text(), &ok) == kTimesADayEntry && ok;
        if (reply_field == kPrintTypeList) times ? fn52_group_show() : fn52_group_hide();
        else times ? fn29_group_show() : fn29_group_hide();
        break;
    }
    case CompressorOrderWrite: platform::setBackColour(compupdate, platform::kButtonFace); break;
    case CondenserOrderWrite: platform::setBackColour(condupdate, platform::kButtonFace); break;
    default: break;
    }
    // Reached after every case, since the breaks above leave only the switch.
    order_reset_box(reply_code);
}

void channels::order_reset_box(qint32 code) {
    for (const ResetBox& r : kResetBoxes) {
        if (r.code != code) continue;
        const QString kind = QLatin1String(r.kind);
        ui().MsgBox(QLatin1String(r.title),
                    {QStringLiteral("The %1 order of all banks have been reset,").arg(kind),
                     QStringLiteral("Re do %1 order for required banks,").arg(kind),
                     QStringLiteral("and update to the Frostrel when finished.")},
                    platform::Icon::Exclamation);
        return;
    }
}

// ---------------------------------------------------------------- time-outs

void channels::write_abandoned() {
    // A defrost the unit never took must not be asked for by a later download.
    if (reply_code == ManualDefrostWrite) manual_defrost_clear();
}

// Null means that no focus is moved, as for the order writes, which have no field of their own
// here.
QWidget* channels::timeout_focus() {
    // The control of the write's kind, where there is one that can take the focus.
    switch (reply_code) {
    case ToggleWrite:
    case ManualDefrostWrite:
    case CancelDefrostWrite: return Check1.has(reply_field) ? Check1[reply_field] : nullptr;
    case DisplayWrite: return Text2.has(reply_field) ? Text2[reply_field] : nullptr;
    case ValueWrite:
    case ListWrite:  // a list's twin is hidden: no focus moves
    case CompressorCountWrite:
    case CondenserCountWrite: return Text1.has(reply_field) ? Text1[reply_field] : nullptr;
    default: return nullptr;
    }
}

void channels::Timer1_Timer() { reply_timeout(Timer1); }
void channels::Timer2_Timer() { reply_timeout(Timer2); }
void channels::Timer4_Timer() { reply_timeout(Timer4); }

namespace {

// The timer is stopped first, so it fires once per start even when the check box is missing.
void toggleBack(channels& w, platform::Timer* t, int index, const char* caption) {
    t->setEnabled(false);
    if (!w.Check1.has(index)) return;
    w.Check1[index]->setText(QLatin1String(caption));
    platform::setForeColour(w.Check1[index], platform::kButtonText);
    // Signals are not blocked here, unlike in revert_field, so a box that was checked reports the
    // change to whatever is connected.
    w.Check1[index]->setCheckState(Qt::Unchecked);
}

}  // namespace

// The defrost request is cleared along with the caption, as it is when the write is abandoned; the
// cancel toggle needs only its caption and state put back.
void channels::TmrManDefrost_Timer() {
    toggleBack(*this, TmrManDefrost, kManualDefrost, "Manual Defrost");
    manual_defrost_clear();
}
void channels::TmrDefCancel_Timer() { toggleBack(*this, TmrDefCancel, kCancelDefrost, "Cancel Defrost"); }

void channels::Timer3_Timer() {
    // Runs once per start, then gives the spins numbered 12 to 31 a step of 10, passing over
    // numbers that have no spin.
    Timer3->setEnabled(false);
    for (int k = kFirstTimeSpin; k <= kLastTimeSpin; ++k)
        if (UpDwn1.has(k)) UpDwn1[k]->setIncrement(10);
}
