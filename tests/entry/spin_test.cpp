// The spin controls of the channel window and the schedule times they step: the display box
// renewed from the value box, the faster time steps, the refusals a step can meet, the
// mouse-over, the schedule kept in order and stored, and the whole-group write of a schedule.
#include "status/tables/frmstatus.h"
#include "tests/entry/EntryFixture.h"

#include <QTabWidget>
#include <QToolButton>

namespace {

// Plays mouse events on the spin arrows of a real channel window and checks three places after
// them: the value box Text1, the display box Text2 and the stored set point, read with
// setpoint(row, column). Rows count from 0, so channel 5 is row 4. A test fills its cells first,
// then opens the window, brings the spin into view, hovers over it and steps. Plain set points are
// stored when the field is left, schedule times at the step itself, and the unit's frame log shows
// when a write really goes out.
constexpr int kSetPoint1 = 0, kDifferentialType = 40, kPidCycle = 192;
constexpr int kFirstTime = 12, kLastTime = 31;

}  // namespace

class Spins : public ChannelControls {
protected:
    // Over the spin, then arrow clicks.
    void spin(int i, int steps) {
        // The hover comes first because it gives the field the focus, as the operator's pointer
        // would; the later leave() depends on a field having it.
        entry::hover(w->UpDwn1[i]);
        QToolButton* arrow = steps > 0 ? w->UpDwn1[i]->upArrow() : w->UpDwn1[i]->downArrow();
        // One click is one step of the current increment, so a spin over a large distance is many
        // clicks. With steps at 0 nothing is clicked.
        for (int k = 0; k < std::abs(steps); ++k) QTest::mouseClick(arrow, Qt::LeftButton);
    }
    // Spins the box's value to `to`.
    void spinTo(int i, int to) { spin(i, to - w->Text1[i]->text().toInt()); }
    // Writes consecutive columns from firstColumn on, as minutes since midnight: times(2, 6, {360,
    // 480, 540, 630}) puts 06:00, 08:00, 09:00 and 10:30 in columns 6 to 9 of channel 3's row.
    void times(int row, int firstColumn, std::initializer_list<int> minutes) {
        int c = firstColumn;
        for (int m : minutes) setpoint(row, c++, m);
    }
};

// The value box holds tenths: 25 steps to 26 and the display box reads 2.6. The store keeps 25 and
// the line stays quiet until the field is left.
TEST_F(Spins, AStepRenewsTheDisplayBoxAndStoresNothing) {
    start();
    setpoint(4, 2, 25);
    openOn(5);
    show(w->UpDwn1[kSetPoint1]);
    entry::hover(w->UpDwn1[kSetPoint1]);
    spin(kSetPoint1, 1);
    EXPECT_EQ(QApplication::focusWidget(), w->Text2[kSetPoint1]);
    EXPECT_EQ(w->Text1[kSetPoint1]->text(), QStringLiteral("26"));
    EXPECT_EQ(w->Text2[kSetPoint1]->text(), QStringLiteral("2.6"));
    EXPECT_EQ(setpoint(4, 2).toInt(), 25);
    EXPECT_TRUE(unit->frames().empty());
}

// An empty box gives the step no number to start from, so it must stay empty and not turn into 1.
TEST_F(Spins, AStepFromABoxWithoutANumberDoesNothing) {
    start();
    openOn(5);
    show(w->UpDwn1[kSetPoint1]);
    entry::hover(w->UpDwn1[kSetPoint1]);
    w->Text1[kSetPoint1]->setText(QString());
    QTest::mouseClick(w->UpDwn1[kSetPoint1]->upArrow(), Qt::LeftButton);
    EXPECT_TRUE(w->Text1[kSetPoint1]->text().isEmpty());
}

TEST_F(Spins, ASpinPicksItsRuleByItsOwnField) {
    start();
    setpoint(4, 2, 25);
    openOn(5);
    show(w->UpDwn1[kSetPoint1]);
    // The last field to take the focus was a schedule time.
    w->tag_function = 17;
    // Clicked in code without a hover, so the schedule time's tag is still in place when the step
    // runs. 2.6 shows that the set point's own format was used and not that of a time of day.
    w->UpDwn1[kSetPoint1]->upArrow()->click();
    EXPECT_EQ(w->Text2[kSetPoint1]->text(), QStringLiteral("2.6"));
}

// The stored number picks the word: 0 is Middle, 1 Top and 2 Bottom, so two steps up from 0 pass
// through all three.
TEST_F(Spins, TheDifferentialTypeShowsItsWords) {
    start();
    setpoint(4, 11, 0);
    openOn(5);
    show(w->UpDwn1[kDifferentialType]);
    QStringList words{w->Text2[kDifferentialType]->text()};
    spin(kDifferentialType, 1);
    words << w->Text2[kDifferentialType]->text();
    spin(kDifferentialType, 1);
    words << w->Text2[kDifferentialType]->text();
    EXPECT_EQ(words, (QStringList{QStringLiteral("Middle"), QStringLiteral("Top"), QStringLiteral("Bottom")}));
}

// Steps past what the display box accepts: its refusal empties both boxes.
struct RefusedStep {
    // Also used as the suffix of the test's name, so it has to be unique and free of spaces.
    const char* name;
    int box;
    // The top of the range, so that one step goes past it: 1000 becomes 1001, and 200, shown as
    // 20.0, becomes 20.1.
    int from;
    const char* message;
};
// GoogleTest finds this overload by the argument's type and prints the case by name instead of as
// raw bytes.
void PrintTo(const RefusedStep& c, std::ostream* os) { *os << c.name; }

class StepRefused : public Spins, public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(StepRefused, EmptiesBothBoxes) {
    const RefusedStep& c = GetParam();
    start();
    setpoint(4, 209, 7);  // DX control
    setpoint(4, 210, 200);
    setpoint(0, 100, 1000);
    openOn(5);
    show(w->UpDwn1[c.box]);
    // Box 86 takes pressures only while its bank is under pressure control, and the refusal
    // expected here quotes the pressure range.
    w->bank_pressure_control = {true, true, true, true, true};
    w->Text1[c.box]->setText(QString::number(c.from));
    spin(c.box, 1);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
    EXPECT_EQ(program->ui.boxes.at(0).lines, (QStringList{QStringLiteral("Value Out of Range,"), QLatin1String(c.message)}));
    EXPECT_TRUE(w->Text1[c.box]->text().isEmpty());
    EXPECT_TRUE(w->Text2[c.box]->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, StepRefused,
                         ::testing::Values(RefusedStep{"pressureBank", 86, 1000, "Enter a Value Between -500 and 1000"},
                                           RefusedStep{"dxCycle", kPidCycle, 200, "Enter a Value Between 1.0 and 20.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two separate conditions keep a hover from moving the focus. A running Timer2 blocks it for as
// long as it runs; write_pending blocks one hover and is cleared by it, so the hover after that
// succeeds.
TEST_F(Spins, NoFocusWhileAReplyTimerRuns) {
    start();
    openOn(5);
    show(w->UpDwn1[kSetPoint1]);
    w->Text20->setFocus();
    w->Timer2->setEnabled(true);
    entry::hover(w->UpDwn1[kSetPoint1]);
    EXPECT_EQ(QApplication::focusWidget(), w->Text20);
    w->Timer2->setEnabled(false);
    w->write_pending = true;
    entry::hover(w->UpDwn1[kSetPoint1]);
    EXPECT_EQ(QApplication::focusWidget(), w->Text20);
    EXPECT_FALSE(w->write_pending);
    entry::hover(w->UpDwn1[kSetPoint1]);
    EXPECT_EQ(QApplication::focusWidget(), w->Text2[kSetPoint1]);
}

TEST_F(Spins, TheChannelStepperLeavesTheEditedFieldFirst) {
    start();
    setpoint(4, 2, 25);
    openOn(5);
    show(w->UpDwn1[kSetPoint1]);
    spin(kSetPoint1, 1);
    // Hovering over the stepper is enough to leave the edited field: the spun 26 is stored and
    // written for channel 5 before any step to another channel.
    entry::hover(w->UpDown2);
    EXPECT_EQ(setpoint(4, 2).toInt(), 26);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.back().body, QByteArray("P5,4,0,1,26,4,"));
}

TEST_F(Spins, HeldOverFourSecondsTheTimeSpinsStepByTen) {
    // A defrost time, and set point time 3 of a schedule.
    for (auto [channel, spin] : {std::pair{5, 18}, std::pair{3, 14}}) {
        // Each pass starts the program afresh, so that increments and timers from the first spin
        // cannot carry over to the second.
        ASSERT_NO_FATAL_FAILURE(start());
        times(2, 6, {360, 480, 540, 630});
        openOn(channel);
        show(w->UpDwn1[spin]);
        entry::hover(w->UpDwn1[spin]);
        QToolButton* up = w->UpDwn1[spin]->upArrow();
        // The toolkit repeats a held arrow at its own pace: fast here.
        up->setAutoRepeatDelay(1);
        up->setAutoRepeatInterval(1);
        QTest::mousePress(up, Qt::LeftButton);
        // Just short of four seconds the steps must still be 1; 300 ms later, at 4.2 s, they must
        // be 10.
        run(3900);
        EXPECT_EQ(w->UpDwn1[kFirstTime]->Increment(), 1) << spin;
        run(300);
        // Holding one arrow speeds up every time spin from 12 to 31, not only the one held, and
        // the release has to bring them all back to 1.
        for (int i = kFirstTime; i <= kLastTime; ++i) EXPECT_EQ(w->UpDwn1[i]->Increment(), 10) << spin << " " << i;
        const int before = w->Text1[spin]->text().toInt();
        w->UpDwn1[spin]->step(platform::UpDown::Up);
        // With repeats 1 ms apart the time may already be near the end of the day, where a step
        // stops at 1439, 23:59: from 1435 it gives 1439, not 1445.
        EXPECT_EQ(w->Text1[spin]->text().toInt(), std::min(before + 10, 1439)) << spin;
        QTest::mouseRelease(up, Qt::LeftButton);
        for (int i = kFirstTime; i <= kLastTime; ++i) EXPECT_EQ(w->UpDwn1[i]->Increment(), 1) << spin << " " << i;
        EXPECT_FALSE(w->Timer3->Enabled());
        link.stop();
        w = nullptr;
    }
}

TEST_F(Spins, AShortPressKeepsStepsOfOne) {
    start();
    openOn(5);
    show(w->UpDwn1[18]);
    entry::hover(w->UpDwn1[18]);
    QTest::mousePress(w->UpDwn1[18]->upArrow(), Qt::LeftButton);
    run(1000);
    QTest::mouseRelease(w->UpDwn1[18]->upArrow(), Qt::LeftButton);
    // Waits well past the four-second mark after the release, so a hold timer left running would
    // show up as an increment of 10.
    run(4000);
    EXPECT_EQ(w->UpDwn1[18]->Increment(), 1);
}

// The schedule kept in order: set point times 06:00, 08:00, 09:00, 10:30 and time 2 spun.
struct CascadeCase {
    const char* name;
    // The minute of the day that time 2 is spun to from 480.
    int to;
    std::array<int, 4> stored;  // columns 6-9
    int min3, min4;             // spins 14 and 15
};
void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }

class Cascade : public Spins, public ::testing::WithParamInterface<CascadeCase> {};

// Schedule times are stored while they are spun, and a later time that would fall before the spun
// one is raised to it. Each later spin's minimum follows the time just before it, so the arrows
// cannot put the schedule out of order. Nothing is sent yet.
TEST_P(Cascade, PushesLaterTimesAndStoresThem) {
    const CascadeCase& c = GetParam();
    start();
    times(2, 6, {360, 480, 540, 630});
    openOn(3);
    show(w->UpDwn1[13]);
    spinTo(13, c.to);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(setpoint(2, 6 + k).toInt(), c.stored[size_t(k)]) << k;
    EXPECT_EQ(w->UpDwn1[14]->Min(), c.min3);
    EXPECT_EQ(w->UpDwn1[15]->Min(), c.min4);
    EXPECT_EQ(w->Text2[14]->text(), w->hhmm(c.stored[2]));
    EXPECT_TRUE(unit->frames().empty());
}

// With time 2 at 570, time 3 rises from 540 to 570 while time 4 stays at 630, and both minimums
// become 570. With 660 both later times rise. Moving back to 420 pulls nothing along: time 3 stays
// at 540, and only its minimum drops to 420.
INSTANTIATE_TEST_SUITE_P(, Cascade,
                         ::testing::Values(CascadeCase{"pastTime3", 570, {360, 570, 570, 630}, 570, 570},
                                           CascadeCase{"pastBoth", 660, {360, 660, 660, 660}, 660, 660},
                                           CascadeCase{"equalToTime3", 540, {360, 540, 540, 630}, 540, 540},
                                           CascadeCase{"earlier", 420, {360, 420, 540, 630}, 420, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spins, TheLastDataLogTimeStoresOnlyItsColumn) {
    start();
    times(2, 91, {60, 120, 180, 240});
    setpoint(2, 90, 5);  // data log at set times
    openOn(3);
    show(w->UpDwn1[31]);
    // Read before the spin, because the last time has no later one to push and must leave its
    // neighbour's minimum alone.
    const int min30 = w->UpDwn1[30]->Min();
    ASSERT_TRUE(w->UpDwn1[31]->isVisible());
    spin(31, 5);
    EXPECT_EQ(setpoint(2, 94).toInt(), 245);
    EXPECT_EQ(setpoint(2, 93).toInt(), 180);
    EXPECT_EQ(w->UpDwn1[30]->Min(), min30);
}

TEST_F(Spins, LeavingASpunTimeSendsTheWholeGroup) {
    start();
    times(2, 6, {300, 470, 720, 1080});
    openOn(3);
    show(w->UpDwn1[13]);
    spinTo(13, 480);
    unit->holdNextAfter(0);  // the echo waits, so the pending write is seen on any machine
    leave();
    ASSERT_TRUE(writesSeen(1));
    // One changed time still sends all four: 300, the new 480, 720 and 1080, so the unit gets any
    // times the spin pushed in the same write.
    EXPECT_EQ(unit->setpointWrites.writes.back().body, QByteArray("P17,2,1,1,300,4,480,720,1080,"));
    EXPECT_TRUE(w->Timer2->Enabled());
    unit->releaseHeld();
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(platform::backColour(w->Text2[13]), w->normal_colour);
    // Spun and spun back: nothing to send.
    spin(13, 1);
    spin(13, -1);
    leave();
    run(200);
    EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
}

// A leave that is not taken puts back every time the spun one pushed, not only its own.
TEST_F(Spins, ASkippedLeavePutsTheWholeScheduleBack) {
    start();
    times(2, 6, {360, 480, 540, 630});
    openOn(3);
    // These lines put the status table into its polling state, which makes the guard refuse the
    // leave. The channel window is then made active again, so that the spin and the leave happen
    // in it.
    program->forms->Load<frmstatus>();
    frame->status_open = true;
    program->forms->find<frmstatus>()->stopstatus->setEnabled(true);
    frame->mdiArea->setActiveSubWindow(w->subWindow());
    ASSERT_TRUE(entry::activate(w));
    show(w->UpDwn1[13]);
    // Going to 660 raises times 3 and 4 as well, from 540 and 630, which gives the skipped leave
    // three times to restore.
    spinTo(13, 660);
    EXPECT_EQ(setpoint(2, 8).toInt(), 660);
    EXPECT_EQ(setpoint(2, 9).toInt(), 660);
    leave();  // the status table is polling: the guard stops it and the leave takes nothing
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Current Status Active")});
    const int before[] = {360, 480, 540, 630};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(setpoint(2, 6 + k).toInt(), before[k]) << k;
        EXPECT_EQ(w->Text1[12 + k]->text().toInt(), before[k]) << k;
        EXPECT_EQ(w->Text2[12 + k]->text(), w->hhmm(before[k])) << k;
    }
    // The minimums have to go back with the times. Left at 660, they would keep the next spin of
    // time 3 or 4 from its restored value.
    EXPECT_EQ(w->UpDwn1[14]->Min(), 480);
    EXPECT_EQ(w->UpDwn1[15]->Min(), 540);
    run(200);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
}

// A stored time outside the day never makes the next spin's range upside down.
TEST_F(Spins, AStoredTimePastTheDayLeavesTheNextSpinInsideIt) {
    start();
    times(2, 6, {1500, 480, 540, 630});
    openOn(3);
    show(w->UpDwn1[13]);
    // Time 1 at 1500 would, taken as it stands, become time 2's minimum and lie above a maximum
    // within the day.
    EXPECT_LE(w->UpDwn1[13]->Min(), w->UpDwn1[13]->Max());
    spin(13, 1);
    EXPECT_LE(w->Text1[13]->text().toInt(), 1439);
    EXPECT_LE(setpoint(2, 7).toInt(), 1439);
}
