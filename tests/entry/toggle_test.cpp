// The toggles of the channel window against the simulated unit: stored at the click, sent at
// the leave, the heating warning, the defrost buttons and the toggles whose send was skipped.
#include "tests/entry/EntryFixture.h"

#include <QTabWidget>

namespace {

// Works the channel window's check boxes by mouse and keyboard and follows a change from its cell
// in the store to the write and on to the unit's "X". The fixture's steps have an order: start,
// fill the cells, openOn, click, leave. The unit logs what it receives, so an empty log after a
// short run shows that nothing was sent. The two tables cover the regular toggles and the heating
// warning; the single tests cover double clicks, working offline, time-outs and skipped sends.
constexpr std::int32_t kGreen = 0xFF00, kRed = 0xFF;
// The row is counted from 0, so channel 12 is row 11, and the same 11 is the second field of its
// writes.
constexpr int kChannel = 12, kRow = kChannel - 1;
constexpr int kHeatCool = 2, kFans = 3, kManualDefrost = 5, kCancelDefrost = 10;
constexpr int kHeatCoolColumn = 48, kFansColumn = 49, kManualDefrostColumn = 44;

}  // namespace

// Shared steps for tests on channel 12. Cells are filled before openOn so that the window opens on
// them.
class Toggles : public SetpointEntry {
protected:
    // The window on channel 12, with the tabs showing toggle `box`.
    void openOn(int box) {
        ASSERT_NO_FATAL_FAILURE(open());
        w->Command1[kChannel]->click();
        show(w->Check1[box]);
    }
    // Over the toggle, then a click on its box.
    void click(int box) {
        entry::hover(w->Check1[box]);
        // Aimed 8 pixels from the left edge at half height, where the tick box is. The centre of a
        // wide check box can lie beyond its caption, where a click does nothing.
        QTest::mouseClick(w->Check1[box], Qt::LeftButton, {}, QPoint(8, w->Check1[box]->height() / 2));
    }
    // The pointer moves on: to the channel name, or on a plant page to a pressure alarm box.
    void leave() {
        // The leave is what triggers the send, so there must be a visible field to go to. The
        // channel name is not on the plant pages, hence the second target.
        if (w->Text20->isVisible()) w->Text20->setFocus(Qt::OtherFocusReason);
        else entry::leaveTo(w->Text1[187]);
    }
    // Needs at least one write in the log, so call it only after writesSeen has been asserted.
    QByteArray lastBody() const { return unit->setpointWrites.writes.back().body; }
};

// Each toggle: the cell its click stores, and the write its leave sends for channel 12.
struct ToggleCase {
    const char* name;
    // The index in Check1, which is not the column of the cell.
    int box;
    int row, column;  // -1: nothing stored
    // The cell before the window opens and straight after the click. Manual defrost has 1 for
    // both: the focus clears a stored request and the click makes it again.
    int before, after;
    const char* body;
};
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class ToggleTable : public Toggles, public ::testing::WithParamInterface<ToggleCase> {};

// Splits the round trip at its two waiting points. Before the leave only the cell has changed;
// between the write and its echo Timer1 runs and the toggle is green; after the "X" the timer and
// the pending flag are both off.
TEST_P(ToggleTable, StoresAtTheClickAndSendsAtTheLeave) {
    const ToggleCase& c = GetParam();
    start();
    // Cancel defrost has column -1 and no cell, so neither this nor the check after the click
    // applies to it.
    if (c.column >= 0) setpoint(c.row, c.column, c.before);
    openOn(c.box);
    click(c.box);
    if (c.column >= 0) {
        EXPECT_EQ(setpoint(c.row, c.column).toInt(), c.after);
    }
    EXPECT_TRUE(unit->frames().empty());
    // The echo waits at the unit, so the pending write is seen however fast the line runs.
    unit->holdNextAfter(0);
    leave();
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(lastBody(), QByteArray(c.body));
    EXPECT_TRUE(w->Timer1->Enabled());
    EXPECT_EQ(platform::backColour(w->Check1[c.box]), kGreen);
    unit->releaseHeld();
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_FALSE(w->Timer1->Enabled() || w->write_pending);
    // The two defrost buttons show a result for a while after the "X" and have not gone back to
    // rest at this point. Their own tests follow them to the end.
    if (c.box != kManualDefrost && c.box != kCancelDefrost) {
        EXPECT_EQ(platform::backColour(w->Check1[c.box]), platform::kButtonFace);
    }
}

// Most rows flip a cell between 0 and 1. The Tuesday toggle shares its cell with others: the click
// adds 2 to the stored 1, and the write carries the whole 3. The level alarms belong to the plant,
// so their cell is in row 0 and their write has 0 where the others have 11.
INSTANTIATE_TEST_SUITE_P(, ToggleTable,
                         ::testing::Values(ToggleCase{"connected", 0, kRow, 1, 1, 0, "P0,11,0,0,0,"},
                                           ToggleCase{"onIfInDefrost", 1, kRow, 45, 0, 1, "P98,11,0,0,1,1,"},
                                           ToggleCase{"heatCool", kHeatCool, kRow, kHeatCoolColumn, 1, 0, "P0,11,2,0,0,"},
                                           ToggleCase{"fans", kFans, kRow, kFansColumn, 0, 1, "P0,11,3,0,1,"},
                                           ToggleCase{"manualDefrost", kManualDefrost, kRow, kManualDefrostColumn, 1, 1,
                                                      "P0,11,5,0,1,1,"},
                                           ToggleCase{"firstDelay", 8, kRow, 30, 0, 1, "P18,11,1,0,1,1,"},
                                           ToggleCase{"ifInDefrost", 9, kRow, 46, 0, 1, "P99,11,0,0,1,1,"},
                                           ToggleCase{"cancelDefrost", kCancelDefrost, kRow, -1, 0, 0, "P150,11,0,0,1,1,"},
                                           ToggleCase{"loadShedOnly", 39, kRow, 98, 0, 1, "P109,11,0,0,1,1,"},
                                           ToggleCase{"levelAlarms", 40, 0, 201, 0, 1, "P106,0,0,0,1,1,"},
                                           ToggleCase{"softDefrost", 41, kRow, 12, 0, 1, "P8,11,0,0,1,1,"},
                                           ToggleCase{"tuesdaySetPoint2", 20, kRow, 56, 1, 3, "P041,11,2,0,3,7,"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The leave compares with the value the field was entered with: 0 to 1 and back to 0 is no change,
// so no write goes and no timer starts, though both clicks reached the store.
TEST_F(Toggles, ClickedTwiceSendsNothingButStoresBoth) {
    start();
    setpoint(kRow, kFansColumn, 0);
    openOn(kFans);
    click(kFans);
    EXPECT_EQ(setpoint(kRow, kFansColumn).toInt(), 1);
    click(kFans);
    EXPECT_EQ(setpoint(kRow, kFansColumn).toInt(), 0);
    EXPECT_EQ(w->Check1[kFans]->text(), QStringLiteral("Fans Continous"));
    leave();
    run(200);
    EXPECT_TRUE(unit->frames().empty());
    EXPECT_FALSE(w->Timer1->Enabled());
}

TEST_F(Toggles, OfflineAToggleIsStoredOnly) {
    start(false);
    setpoint(kRow, kFansColumn, 0);
    openOn(kFans);
    click(kFans);
    leave();
    EXPECT_EQ(setpoint(kRow, kFansColumn).toInt(), 1);
    EXPECT_EQ(w->Check1[kFans]->text(), QStringLiteral("Fans Automatic"));
    // Longer than an unanswered write takes to time out, so a send attempted offline would have
    // shown its message by now.
    run(3000);
    EXPECT_TRUE(unit->frames().empty());
    EXPECT_TRUE(titles().isEmpty());
}

// The strike-through follows each click at once, without waiting for the leave or the unit.
TEST_F(Toggles, UntickingConnectedStrikesTheChannelButton) {
    start();
    setpoint(kRow, 1, 1);
    openOn(0);
    EXPECT_FALSE(w->Command1[kChannel]->font().strikeOut());
    click(0);
    EXPECT_TRUE(w->Command1[kChannel]->font().strikeOut());
    EXPECT_EQ(w->Check1[0]->text(), QStringLiteral("Not Connected"));
    click(0);
    EXPECT_FALSE(w->Command1[kChannel]->font().strikeOut());
}

// The heating warning: OK takes the click, Cancel leaves the toggle as it was before it.
struct WarningCase {
    const char* name;
    // The stored cell: 1 is cooling, 0 is heating.
    int before;
    platform::Answer answer;
};
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class HeatingWarning : public Toggles, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(HeatingWarning, OkTakesTheClickCancelPutsItBack) {
    const WarningCase& c = GetParam();
    start();
    setpoint(kRow, kHeatCoolColumn, c.before);
    openOn(kHeatCool);
    const QString caption = w->Check1[kHeatCool]->text();
    // Queued before the click, because the warning opens and takes its answer while the click is
    // still being handled.
    program->ui.answers.push_back(c.answer);
    click(kHeatCool);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Warning")});
    const auto& box = program->ui.boxes.at(0);
    EXPECT_EQ(box.lines, (QStringList{QStringLiteral("If you are using water defrost,"),
                                      QStringLiteral("Make sure the water to the defrost valve is turned off,"),
                                      QStringLiteral("If the unit turns on to heating the defrost solenoid will turn on with the fans.")}));
    EXPECT_EQ(box.icon, platform::Icon::None);
    EXPECT_EQ(box.buttons, platform::Buttons::OKCancel);
    leave();
    // After Cancel the tick, cell and caption are all as before, so the leave finds no change and
    // sends nothing.
    if (c.answer == platform::Answer::Cancel) {
        EXPECT_EQ(w->Check1[kHeatCool]->checkState(), c.before ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(setpoint(kRow, kHeatCoolColumn).toInt(), c.before);
        EXPECT_EQ(w->Check1[kHeatCool]->text(), caption);
        run(200);
        EXPECT_TRUE(unit->frames().empty());
        return;
    }
    // OK flips the cell: from 1 it becomes 0, the caption reads "Control Heating" and the write
    // ends in "0,".
    const int after = 1 - c.before;
    EXPECT_EQ(setpoint(kRow, kHeatCoolColumn).toInt(), after);
    EXPECT_EQ(w->Check1[kHeatCool]->text(), after ? QStringLiteral("Control Cooling") : QStringLiteral("Control Heating"));
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(lastBody(), QByteArrayLiteral("P0,11,2,0,") + QByteArray::number(after) + ",");
}

// The warning comes in both directions, so each answer is tried from cooling and from heating.
INSTANTIATE_TEST_SUITE_P(, HeatingWarning,
                         ::testing::Values(WarningCase{"okToHeating", 1, platform::Answer::OK},
                                           WarningCase{"okToCooling", 0, platform::Answer::OK},
                                           WarningCase{"cancelKeepsCooling", 1, platform::Answer::Cancel},
                                           WarningCase{"cancelKeepsHeating", 0, platform::Answer::Cancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Toggles, ManualDefrostIsAtRestInTheDatabaseOnceItsButtonIsBack) {
    start();
    setpoint(kRow, kManualDefrostColumn, 1);
    openOn(kManualDefrost);
    QCheckBox* box = w->Check1[kManualDefrost];
    // Set in code to stand for a request left over from earlier; the hover must clear both the
    // tick and the cell.
    box->setCheckState(Qt::Checked);
    entry::hover(box);  // the focus clears it
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_EQ(setpoint(kRow, kManualDefrostColumn).toInt(), 0);
    click(kManualDefrost);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(setpoint(kRow, kManualDefrostColumn).toInt(), 1);
    leave();
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(lastBody(), QByteArray("P0,11,5,0,1,1,"));
    EXPECT_EQ(box->text(), QStringLiteral("Defrost Started"));
    EXPECT_EQ(platform::foreColour(box), kRed);
    // The result stays up for about two seconds: still there at 1.9 s, gone at 2.1 s. The cell
    // goes back to 0 with it, so that a later download does not ask for another defrost.
    run(1900);
    EXPECT_EQ(box->text(), QStringLiteral("Defrost Started"));
    run(200);
    EXPECT_EQ(box->text(), QStringLiteral("Manual Defrost"));
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_EQ(setpoint(kRow, kManualDefrostColumn).toInt(), 0);
}

TEST_F(Toggles, ManualDefrostThatTimesOutIsAtRestInTheDatabase) {
    start();
    openOn(kManualDefrost);
    unitsim::ParamEcho::Echo silent;
    // The unit takes the write but never answers, which leaves the time-out as the only way the
    // exchange can end.
    silent.silent = true;
    unit->setpointWrites.next.push_back(silent);
    click(kManualDefrost);
    leave();
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(setpoint(kRow, kManualDefrostColumn).toInt(), 1);
    // The operator has gone on to another page: the time-out cannot put the focus back on it.
    w->SSTab1->setCurrentIndex(w->SSTab1->currentIndex() == 0 ? 1 : 0);
    run(1200);
    // Getting the focus is one way a request is cleared, and here the button cannot get it. The
    // cell must go back to 0 through the time-out alone.
    EXPECT_FALSE(w->Check1[kManualDefrost]->hasFocus());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    EXPECT_EQ(setpoint(kRow, kManualDefrostColumn).toInt(), 0);
}

TEST_F(Toggles, CancelDefrostReadsDoneForOneSecond) {
    start();
    openOn(kCancelDefrost);
    QCheckBox* box = w->Check1[kCancelDefrost];
    click(kCancelDefrost);
    leave();
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(box->text(), QStringLiteral("Done"));
    // The caption is back after 1.1 s, sooner than manual defrost's. There is no cell to put back,
    // only the tick.
    run(1100);
    EXPECT_EQ(box->text(), QStringLiteral("Cancel Defrost"));
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
}

// A toggle stored at its click whose send is then skipped keeps the colour of a change the
// unit has not confirmed.
TEST_F(Toggles, ASkippedSendKeepsThePendingColour) {
    start();
    setpoint(kRow, kFansColumn, 0);
    openOn(kFans);
    click(kFans);
    w->write_pending = true;  // an earlier write's echo is still awaited
    leave();
    // The skipped leave uses up the pending flag, so the next leave is free to send. The click's 1
    // stays in the store although the unit never got it, and the green marks that difference.
    EXPECT_FALSE(w->write_pending);
    EXPECT_EQ(setpoint(kRow, kFansColumn).toInt(), 1);
    run(200);
    EXPECT_TRUE(unit->frames().empty());
    EXPECT_EQ(platform::backColour(w->Check1[kFans]), kGreen);
}

// The space bar flips a focused check box without any mouse event, so storing and sending must not
// hang on the mouse click.
TEST_F(Toggles, AKeyFlipIsStoredLikeAClick) {
    start();
    setpoint(kRow, kFansColumn, 0);
    openOn(kFans);
    entry::hover(w->Check1[kFans]);
    QTest::keyClick(w->Check1[kFans], Qt::Key_Space);
    EXPECT_EQ(setpoint(kRow, kFansColumn).toInt(), 1);
    leave();
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(lastBody(), QByteArray("P0,11,3,0,1,"));
}

// A manual defrost that never went out, offline or while another echo is awaited: the click
// stored it, the skipped leave takes it back, so a later download carries no request.
TEST_F(Toggles, AManualDefrostNeverSentIsNoRequest) {
    // Offline nothing can be sent at all; connected, the leave is skipped because an earlier write
    // is still waiting. Both must end with the cell at 0.
    for (bool connected : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(start(connected));
        setpoint(kRow, kManualDefrostColumn, 0);
        openOn(kManualDefrost);
        if (connected) {
            // Half a second keeps the first write's echo out while the defrost button is clicked
            // and left.
            unit->setpointWrites.standing.delayMs = 500;
            click(kHeatCool - 1);  // on if in defrost: its write awaits the echo
            leave();
            ASSERT_TRUE(writesSeen(1));
        }
        click(kManualDefrost);
        EXPECT_EQ(setpoint(kRow, kManualDefrostColumn).toInt(), 1);
        leave();
        EXPECT_EQ(setpoint(kRow, kManualDefrostColumn).toInt(), 0) << connected;
        EXPECT_EQ(w->Check1[kManualDefrost]->checkState(), Qt::Unchecked);
        // Outlasts the 500 ms echo, so a defrost write merely put off would arrive by now. The one
        // write allowed in the connected pass is the earlier toggle's.
        run(1000);
        EXPECT_EQ(unit->setpointWrites.writes.size(), connected ? 1u : 0u);
        link.stop();
        w = nullptr;
    }
}
