// The spin controls UpDwn1 of the channel window (each steps its value box and renews the
// display box over it), the faster steps of the schedule time spins, the spins' mouse-over,
// and the schedule time rule that keeps a schedule's times in order and stores them.
#include "channels/display/DisplayText.h"
#include "channels/display/FieldMap.h"
#include "channels/display/channels.h"
#include "platform/Numbers.h"

#include <QPointer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

using platform::DbError;

namespace {

constexpr int kControlTypeList = 191, kDxControlEntry = 7;
constexpr int kFirstTimeSpin = 12, kLastTimeSpin = 31;
constexpr int kEmptyTime = 600;  // 10:00
const int kTimeFunctions[] = {17, 19, 30, 53};
const int kScheduleShownBy[] = {5, 9, 10};
const int kTenths[] = {5, 6, 9, 10, 35, 36, 79, 83, 121};
const int kBankValues[] = {59, 60, 61, 62};
// The last time of each schedule: it pushes no later time.
const int kLastTimes[] = {15, 23, 27, 31};

template <class C>
bool contains(const C& c, int v) {
    return std::find(std::begin(c), std::end(c), v) != std::end(c);
}

int ownFunction(const QWidget* c) {
    fieldmap::Tag t;
    return fieldmap::readTag(c->property("Tag").toString(), t) ? t.function : 0;
}

bool isTimeBox(int i) { return i >= kFirstTimeSpin && i <= kLastTimeSpin; }

// The minutes a time box holds, rounded to whole minutes; false when it holds no number.
bool minutesOf(const QLineEdit* box, qint64& out) {
    bool ok = false;
    const double n = platform::ToNumber(box->text(), &ok);
    if (!ok) return false;
    out = platform::RoundHalfEven(n);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- wiring

void channels::wireSpins() {
    for (auto& [i, spin] : UpDwn1) {
        const int index = i;
        platform::UpDown* s = spin;
        // An arrow click leaves the focus on the box the operator reads, over the value box.
        if (Text2.has(index)) s->setFocusProxy(Text2[index]);
        // A box that holds no number gives the step nothing to start from.
        s->setNeedsNumber(true);
        s->onChange = [this, index] { UpDwn1_Change(index); };
        // The toolkit repeats a held arrow as release and press again: only the real ones count.
        s->onPressed = [this, index](platform::UpDown::Direction) {
            if (spin_held_) return;
            spin_held_ = true;
            UpDwn1_MouseDown(index);
        };
        s->onReleased = [this, index, s](platform::UpDown::Direction) {
            if (s->upArrow()->isDown() || s->downArrow()->isDown()) return;
            spin_held_ = false;
            UpDwn1_MouseUp(index);
        };
        s->onMouseMove = [this, index] { UpDwn1_MouseMove(index); };
    }
    UpDown2->onMouseMove = [this] { UpDown2_MouseMove(); };
}

// ---------------------------------------------------------------- handlers

void channels::UpDwn1_Change(int Index) {
    if (loading_channel || !UpDwn1.has(Index) || !Text2.has(Index)) return;
    // The rule of the spin itself, whichever field had the focus last.
    const int function = ownFunction(UpDwn1[Index]);
    const QString stored = Text1[Index]->text();
    const double v = display::numberOr0(stored);
    if (contains(kTenths, function)) {
        Text2[Index]->setText(platform::Tenths(v));
    } else if (function == 7) {
        position_field_index = Index;
        differential_position_show(position_field_index);
    } else if (contains(kBankValues, function)) {
        Text2[Index]->setText(field_bank_pressure(Index) ? stored : platform::Tenths(v));
    } else if (function == 113) {
        Text2[Index]->setText(Combo1[kControlTypeList]->currentIndex() == kDxControlEntry ? platform::Tenths(v) : stored);
    }
}

void channels::UpDwn1_MouseDown(int Index) {
    if (UpDwn1.has(Index) && contains(kTimeFunctions, ownFunction(UpDwn1[Index]))) Timer3->setEnabled(true);
}

void channels::UpDwn1_MouseUp(int Index) {
    if (!UpDwn1.has(Index)) return;
    const int function = ownFunction(UpDwn1[Index]);
    if (contains(kScheduleShownBy, function)) {
        schedule_show();
    } else if (contains(kTimeFunctions, function)) {
        Timer3->setEnabled(false);
        for (int k = kFirstTimeSpin; k <= kLastTimeSpin; ++k)
            if (UpDwn1.has(k)) UpDwn1[k]->setIncrement(1);
    }
}

void channels::UpDwn1_MouseMove(int Index) {
    if (link().help_showing || Timer2->Enabled() || Timer1->Enabled() || Timer4->Enabled()) return;
    if (write_pending) {
        write_pending = false;
        return;
    }
    if (Text2.has(Index)) Text2[Index]->setFocus(Qt::OtherFocusReason);
    else if (Text1.has(Index)) Text1[Index]->setFocus(Qt::OtherFocusReason);
}

void channels::UpDown2_MouseMove() { Text20->setFocus(Qt::OtherFocusReason); }

// ---------------------------------------------------------------- schedule times

void channels::schedule_time_change(int Index) {
    if (!isTimeBox(Index)) return;
    QLineEdit* box = Text1[Index];
    const QPointer<channels> self(this);
    if (box->text().isEmpty()) {
        box->setText(QString::number(kEmptyTime));  // the rule runs again for 10:00
        if (!self) return;
    }
    qint64 minutes = 0;
    const bool numeric = minutesOf(box, minutes);
    Text2[Index]->setText(hhmm(qint32(numeric ? std::clamp<qint64>(minutes, -32768, 32767) : 0)));
    if (ownFunction(box) == 17) schedule_show();
    if (!self) return;
    const bool last = contains(kLastTimes, Index);
    if (!last && numeric) {
        // A later time that is now earlier moves up to this one, and cannot be spun below it.
        QLineEdit* next = Text1[Index + 1];
        qint64 nextMinutes = 0;
        if (minutesOf(next, nextMinutes) && minutes > nextMinutes) next->setText(box->text());
        if (!self) return;
        if (UpDwn1.has(Index + 1)) UpDwn1[Index + 1]->setMin(int(std::clamp<qint64>(minutes, 0, 1439)));
    }
    try {
        store_field(fieldmap::field(Index).column, box->text(), false);
    } catch (const DbError&) {
    }
}
