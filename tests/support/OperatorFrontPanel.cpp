// The front panel under the random operator: its keys, Update Now, automatic updates started,
// watched and stopped.
#include "tests/support/RandomOperator.h"

#include <QTest>

namespace testing_support {

// The front panel: opened, its keys pressed, its screen asked for now or every second, the
// updates stopped; now and then the plant's panel shows something else. A screen that came
// back with nothing in between (no unit event, box or line action) is shown as the unit sent
// it, field by field.
void RandomOperator::frontPanel() {
    auto* fp = forms().find<frmfront>();
    if (!fp || !fp->isVisible()) {
        trigger("view", {frame()->mnufronton});
        fp = forms().find<frmfront>();
        if (!fp || !fp->isVisible()) return;
    }
    wireFront(fp);
    // Often the updates started first, and watched for a spell of steps.
    if (!updatingFront_ && usable(fp->CmdAutoStart, fp) && chance(50)) {
        const QPointer<frmfront> held(fp);
        frontPanelPress(fp, fp->CmdAutoStart);
        if (!held || frontWatch_ > 0) return;
    }
    // A few presses in a row: another window opened closes this one.
    for (int n = 1 + pick(3); n > 0 && forms().isLoaded(fp) && fp->isVisible(); --n) {
        const QPointer<frmfront> held(fp);
        frontPanelPress(fp);
        if (!held || frontWatch_ > 0) return;
    }
}

QAbstractButton* RandomOperator::pickFrontButton(frmfront* fp) {
    const int roll = pick(100);
    if (roll >= 55) return roll < 70 ? fp->Command1 : roll < 88 ? fp->CmdAutoStart : fp->CmdAutoStop;
    QList<QAbstractButton*> keys;
    for (int i = 0; i < 16; ++i)
        for (QAbstractButton* k : {static_cast<QAbstractButton*>(fp->LeftKey[i]), static_cast<QAbstractButton*>(fp->RightKey[i])})
            if (usable(k, fp)) keys << k;
    return keys.isEmpty() ? nullptr : keys[pick(int(keys.size()))];
}

void RandomOperator::frontPanelPress(frmfront* fp, QAbstractButton* press) {
    unitsim::FrontPanel& panel = u_->unit->front;
    // Mostly a new screen, each lamp lit or dark at even odds: a field or lamp shown in another's
    // place differs from the unit's at some screen of every walk that compares a few.
    if (chance(60)) {
        static const char* const kWords[] = {"DEFROST", "COOLING", "ALARM HI", "SET POINT", "FAN ON", "DOOR OPEN"};
        for (int i = 0; i < 3; ++i)
            panel.lines[size_t(i)] = QString::fromLatin1(kWords[pick(int(std::size(kWords)))]) + QLatin1Char(' ') + QString::number(pick(300));
        panel.ledValue = QString::number(-30 + pick(60)) + QLatin1Char('.') + QString::number(pick(10));
        panel.channel = QString::number(1 + pick(216));
        for (char& f : panel.flags) f = chance(50) ? '0' : char('1' + pick(2));
        note("unit: the front panel shows \"" + panel.lines[0].toStdString() + "\"");
    }
    QAbstractButton* b = press ? press : pickFrontButton(fp);
    if (!b || !usable(b, fp)) return;
    const size_t keysBefore = panel.keys.size();
    const qint64 troubleBefore = troubleAt_;
    const quint64 boxesBefore = boxesSeen_;
    note("front panel " + name(b) + " \"" + b->text().toStdString() + "\"");
    const QPointer<frmfront> held(fp);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    settle();
    if (!held) return;
    advance(300 + pick(1500));
    refreshTrouble();
    if (!held || !forms().isLoaded(held) || held->key_pending || panel.keys.size() == keysBefore ||
        troubleAt_ != troubleBefore || boxesSeen_ != boxesBefore || silent_ || u_->unit->stalled())
        return;
    ++tally_["front panel screens compared"];
    frontScreenAsSent(*held, panel);
}

// While the updates run: time, the panel's keys, keys and clicks anywhere, the Window and
// Help menus and, in an eventful stretch, the unit's events. Each may end the spell (Stop,
// Ctrl+F4, a notice opening the alarm log); none of them may stop the updates unasked.
void RandomOperator::watchFront() {
    struct Choice {
        int weight;
        void (RandomOperator::*fn)();
    };
    static const Choice kChoices[] = {
        {25, &RandomOperator::watchFrontTime}, {20, &RandomOperator::frontPanel}, {8, &RandomOperator::pressKey},
        {10, &RandomOperator::clickButton},     {8, &RandomOperator::windowMenu}, {4, &RandomOperator::helpMenu},
        {15, &RandomOperator::unitEvent},      {10, &RandomOperator::frontPanelTrouble},
    };
    actOneOf(kChoices, [this](const Choice& c) { return quiet_ && c.fn == &RandomOperator::unitEvent ? 0 : c.weight; });
}

// Now and then over a minute at a time: the screen turns stale after a minute without one.
void RandomOperator::watchFrontTime() {
    const int ms = 500 + pick(chance(15) ? 65000 : 6000);
    note("time " + std::to_string(ms) + " ms (the front panel updating)");
    advance(ms);
}

// The panel's Start and Stop are watched from its opening: any press counts, the operator's
// own or a random click.
void RandomOperator::wireFront(frmfront* fp) {
    if (!fp || fp == wiredFront_) return;
    wiredFront_ = fp;
    QObject::connect(fp->CmdAutoStart, &QAbstractButton::clicked, fp, [this, fp] {
        if (!fp->CmdAutoStop->isEnabled()) return;
        updatingFront_ = fp;
        frontWatch_ = 6 + pick(15);
        ++tally_["front panel updates watched"];
    });
    QObject::connect(fp->CmdAutoStop, &QAbstractButton::clicked, fp, [this] { updatingFront_ = nullptr; });
}

}  // namespace testing_support
