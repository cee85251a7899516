// Set points chosen from lists on the channel window against the simulated unit: what a choice
// puts on the line and into the database, the echo check, and changes that are not taken.
#include "link/UnitLine.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/entry/EntryFixture.h"
#include "tests/support/LineProbe.h"

namespace {

// Drives the choice lists of the channel window as an operator would and checks four places after
// each step: the database cell, the frames logged by the simulated unit, the state of the window
// and the message boxes. A test first stores its starting values, then opens the window, queues
// the unit's behaviour in setpointWrites.next if the echo is to be odd, and picks an item. Leaving
// the list is what stores and sends the choice, so a choice without a leave changes nothing in the
// database. The unit's log then shows the window's answer: 'X' for an echo it accepts, 'V' for an
// update it gives up.
constexpr std::int32_t kGreen = 0xFF00, kListYellow = 0xC0FFFF;
// The values are tab positions, since show() hands them straight to SSTab1.
enum Page { TempPage = 0, DefrostPage = 1, CompressorPage = 2 };
// One number serves for a list in Combo1, for its twin in Text1 and for the reply_field that the
// window notes when the list is left.
constexpr int kPrintType = 76, kDatalogType = 77, kAssoc1 = 78, kCompressorType = 151, kOrderTypeBank2 = 158;
constexpr int kControlType = 191, kCycleBox = 192;
// Columns of the set point table, counted as setpoint() takes them. They are unrelated to the
// control numbers above: list 76 is kept in column 85.
constexpr int kPrintTypeColumn = 85, kDatalogTypeColumn = 90, kAssoc1Column = 26, kOrderTypeBank2Column = 172, kCompressorTypeColumn = 165;
constexpr int kControlTypeColumn = 209, kCycleColumn = 210, kBankCountColumn = 83;
// Plain boxes the pointer can pass to: power-on delay (page 1), high alarm delay (page 0),
// compressor minimum run time (page 2).
constexpr int kPowerDelay = 50, kPowerDelayColumn = 53, kHighAlarmDelay = 43, kCompressorBox = 152;

// With its defaults this is an exact echo, as the "exact" rows use it; a changeAt of -1 alters
// nothing.
unitsim::ParamEcho::Echo echo(QByteArray before = {}, QByteArray after = {}, int changeAt = -1) {
    unitsim::ParamEcho::Echo e;
    e.before = before;
    e.after = after;
    e.changeAt = changeAt;
    return e;
}
// The write is still logged, so writesSeen() works, but the window is left waiting until its
// timeout.
unitsim::ParamEcho::Echo silence() {
    unitsim::ParamEcho::Echo e;
    e.silent = true;
    return e;
}
// Queue it before the pick, and run() past the delay before expecting an acknowledgement.
unitsim::ParamEcho::Echo late(qint64 ms) {
    unitsim::ParamEcho::Echo e;
    e.delayMs = ms;
    return e;
}
// The window answers both copies, so a test must count two acknowledgements for one write.
unitsim::ParamEcho::Echo twice() {
    unitsim::ParamEcho::Echo e;
    e.duplicate = true;
    return e;
}

}  // namespace

// Adds list handling to the shared fixture. Its show(channel, page) hides the inherited
// show(QWidget*), so tests built on this class select pages by number.
class ChoiceList : public SetpointEntry {
protected:
    // Channels count from 1 here while database rows count from 0: channel 3 is row 2.
    void show(int channel, Page page) {
        w->Command1[channel]->click();
        w->SSTab1->setCurrentIndex(page);
    }
    // The operator takes item `row` of list `list` and the pointer moves on to `next`.
    void pick(int list, int row, QWidget* next) {
        // The order matters: choosing only changes the list, and the focus moving to the next
        // control is what makes the window take the choice.
        entry::choose(w->Combo1[list], row);
        entry::leaveTo(next);
    }
    // The condition is never true, so this pumps events for the full 100 ms to give an unwanted
    // frame time to arrive. It looks at the whole frame log, not just set point writes, so it
    // suits tests where nothing else talks to the unit.
    bool quiet() {
        testing_support::pumpUntil([] { return false; }, 100);
        return unit->frames().empty();
    }
};

// ---------------------------------------------------------------- writes

struct ListWriteRow {
    const char* name;
    int list;
    int channel;
    Page page;
    int bankTab;  // compressor bank tab shown, -1: none
    int row;      // item taken
    // What the unit receives after the preamble, which is checked separately.
    QByteArray body;
    // The text the window keeps to compare with: the body without its leading P and with "sret" at
    // the end, so "P52,2,0,0,2,1," gives "52,2,0,0,2,1,sret".
    QString echo;
    // Not derived from the channel, because a bank's value lives in row 0 whichever channel is
    // shown.
    int storedRow, column;
    int stored;
};
// Makes googletest print the row's name in failures instead of its raw bytes.
void PrintTo(const ListWriteRow& r, std::ostream* os) { *os << r.name; }

class ListWrite : public ChoiceList, public ::testing::WithParamInterface<std::tuple<ListWriteRow, bool>> {};

// Runs each row with and without a connection. The store, the shown row and the reply marks must
// come out the same; only the connected run goes on to the line and the echo.
TEST_P(ListWrite, StoresSendsAndTakesTheEcho) {
    const auto& [r, connected] = GetParam();
    start(connected);
    // The cell starts at 0 and the rows choose items 2, 4 and 1, so the pick is a real change. The
    // values go in before open() so that the window loads them.
    setpoint(r.storedRow, r.column, 0);
    setpoint(r.channel - 1, kPowerDelayColumn, 7);
    setpoint(0, kBankCountColumn, 2);  // bank 2's tab is usable
    open();
    show(r.channel, r.page);
    if (r.bankTab >= 0) w->SSTab6[0]->setCurrentIndex(r.bankTab);
    // The next control has to be on the page being shown, as a hidden one could not take the focus
    // from the list.
    QWidget* next = r.page == CompressorPage ? w->Text1[kCompressorBox] : w->Text1[kPowerDelay];
    pick(r.list, r.row, next);
    EXPECT_EQ(setpoint(r.storedRow, r.column).toInt(), r.stored);
    // Matters most for the bank row: the window shows channel 5, row 4, while the value is written
    // to row 0, and the window must come back to row 4.
    EXPECT_EQ(w->setpoints->AbsolutePosition(), r.channel - 1);  // the shown row stays
    EXPECT_EQ(w->Combo1[r.list]->currentIndex(), r.row);
    // 102 makes the echo handled as a list's, where a display box uses 100. It is set offline as
    // well.
    EXPECT_EQ(w->reply_code, 102);
    EXPECT_EQ(w->reply_field, r.list);
    if (!connected) {
        // Stored only: nothing waits, so the next change of any field is taken.
        EXPECT_TRUE(quiet());
        EXPECT_FALSE(w->write_pending || w->Timer4->Enabled());
        EXPECT_NE(platform::backColour(w->Combo1[r.list]), kGreen);
        if (r.page == DefrostPage) {
            // If the offline change had left a write pending, this second change from 7 to 9 would
            // not be stored.
            change(kPowerDelay, QStringLiteral("9"), w->Text1[51]);
            EXPECT_EQ(setpoint(r.channel - 1, kPowerDelayColumn).toInt(), 9);
        }
        EXPECT_TRUE(titles().isEmpty());
        return;
    }
    // Asserted, since the next lines index into the log.
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.at(0).preamble, 61);
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, r.body);
    EXPECT_EQ(w->sent_to_frostrel->text(), r.echo);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    // Green marks a value whose echo is outstanding; yellow is the list's normal colour, back once
    // the echo is accepted.
    EXPECT_EQ(platform::backColour(w->Combo1[r.list]), kListYellow);
    EXPECT_FALSE(w->Timer1->Enabled() || w->Timer2->Enabled() || w->Timer4->Enabled() || w->write_pending);
    EXPECT_TRUE(titles().isEmpty());
}

// Three rows, each connected and offline, give six tests with names such as printTypeOffline. The
// number sent need not equal the one stored: print type stores and sends 2, but the associated
// channel stores item 4 and sends 5.
INSTANTIATE_TEST_SUITE_P(
    , ListWrite,
    ::testing::Combine(
        ::testing::Values(ListWriteRow{"printType", kPrintType, 3, DefrostPage, -1, 2, "P52,2,0,0,2,1,",
                                       "52,2,0,0,2,1,sret", 2, kPrintTypeColumn, 2},
                          ListWriteRow{"associatedChannel", kAssoc1, 3, DefrostPage, -1, 4, "P48,2,0,0,5,3,",
                                       "48,2,0,0,5,3,sret", 2, kAssoc1Column, 4},
                          ListWriteRow{"bankOrderType", kOrderTypeBank2, 5, CompressorPage, 1, 1, "P63,0,1,0,1,5,",
                                       "63,0,1,0,1,5,sret", 0, kOrderTypeBank2Column, 1}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Connected" : "Offline");
    });

// The stored item is 3 and 3 is chosen again. Hovering over the delay box first makes 7 the last
// value seen, so a comparison against that value rather than the list's own would wrongly report a
// change.
TEST_F(ChoiceList, TheSameItemChosenAgainIsNoChange) {
    start();
    setpoint(2, kPrintTypeColumn, 3);
    setpoint(2, kPowerDelayColumn, 7);
    open();
    show(3, DefrostPage);
    entry::hover(w->Text1[kPowerDelay]);  // "7" is the last value seen
    pick(kPrintType, 3, w->Text1[kPowerDelay]);
    EXPECT_TRUE(quiet());
    EXPECT_EQ(setpoint(2, kPrintTypeColumn).toInt(), 3);
}

// A stored -1 shows as a list with no selection. Leaving it like that must keep -1 in the database
// and must not start a write.
TEST_F(ChoiceList, AListWithNoItemChosenIsNoChange) {
    start();
    setpoint(2, kPrintTypeColumn, -1);
    setpoint(2, kPowerDelayColumn, 7);
    open();
    show(3, DefrostPage);
    ASSERT_EQ(w->Combo1[kPrintType]->currentIndex(), -1);
    entry::hover(w->Text1[kPowerDelay]);
    pick(kPrintType, -1, w->Text1[kPowerDelay]);
    EXPECT_TRUE(quiet());
    EXPECT_EQ(setpoint(2, kPrintTypeColumn).toInt(), -1);
    EXPECT_FALSE(w->write_pending);
}

// Choosing type 7 reinterprets the stored cycle time at once: 25 appears as 2.5 while the spin
// keeps the raw 25. The type itself is stored at the leave, after which the cycle box and the
// heading are checked.
TEST_F(ChoiceList, ControlTypeRelaysTheCycleBoxAndThePidLayoutOffline) {
    start(false);
    setpoint(2, kControlTypeColumn, 0);
    setpoint(2, kCycleColumn, 25);
    open();
    show(3, TempPage);
    EXPECT_FALSE(w->Text2[kCycleBox]->isVisibleTo(w));
    entry::choose(w->Combo1[kControlType], 7);
    EXPECT_EQ(w->Text2[kCycleBox]->text(), QStringLiteral("2.5"));  // tenths at the click
    EXPECT_EQ(w->UpDwn1[kCycleBox]->Value(), 25);
    entry::leaveTo(w->Text1[kHighAlarmDelay]);
    EXPECT_EQ(setpoint(2, kControlTypeColumn).toInt(), 7);
    EXPECT_TRUE(w->Text2[kCycleBox]->isVisibleTo(w));
    EXPECT_EQ(w->Label18[29]->text(), QStringLiteral("Super/Heat Required"));
    EXPECT_TRUE(quiet());
}

// The channel list works at the choice, with no leave needed. Item 9 selects channel 10, which is
// row 9; a click on button 5 likewise sets the list to item 4.
TEST_F(ChoiceList, TheChannelListShowsOnlyTheOperatorsChoice) {
    start(false);
    open();
    w->Command1[5]->click();
    EXPECT_EQ(w->Combo1[0]->currentIndex(), 4);
    EXPECT_EQ(w->selected_channel, 5);
    entry::choose(w->Combo1[0], 9);
    EXPECT_EQ(w->selected_channel, 10);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 9);
}

// ---------------------------------------------------------------- changes not taken

TEST_F(ChoiceList, ASecondListLeftBeforeTheEchoGoesBackToItsStoredItem) {
    // The silent unit keeps the first write pending while the second list is left. The list and
    // its twin must both return to 1, because a twin still holding 4 would disagree with the
    // database.
    start();
    setpoint(2, kPrintTypeColumn, 0);
    setpoint(2, kAssoc1Column, 1);
    open();
    show(3, DefrostPage);
    unit->setpointWrites.next.push_back(silence());
    entry::choose(w->Combo1[kPrintType], 2);
    pick(kAssoc1, 4, w->Text1[kPowerDelay]);  // the first list is left for the second
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(w->Combo1[kAssoc1]->currentIndex(), 1);
    EXPECT_EQ(w->Text1[kAssoc1]->text(), QStringLiteral("1"));
    EXPECT_EQ(setpoint(2, kAssoc1Column).toInt(), 1);
    // Gives a wrongly sent second write time to reach the unit before the count is checked.
    testing_support::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
}

// A list left while a write awaits its echo takes nothing, but must not hold up the next field.
TEST_F(ChoiceList, AfterAListLeftDuringAWaitTheNextBoxChangeIsTaken) {
    // The echo is due after 300 ms, so the second list is left during the wait, and run(400) then
    // brings the echo in. The box change after it must be the second write logged, which shows
    // both that the swallowed list sent nothing and that its leave did not block the window.
    start();
    setpoint(2, kPrintTypeColumn, 0);
    setpoint(2, kAssoc1Column, 1);
    setpoint(2, kPowerDelayColumn, 7);
    open();
    show(3, DefrostPage);
    unit->setpointWrites.next.push_back(late(300));
    entry::choose(w->Combo1[kPrintType], 2);
    pick(kAssoc1, 4, w->Text1[kPowerDelay]);  // the first list's write goes; the second is swallowed
    ASSERT_TRUE(writesSeen(1));
    run(400);
    ASSERT_TRUE(acksSeen(1));
    change(kPowerDelay, QStringLiteral("9"), w->Text1[51]);
    EXPECT_EQ(setpoint(2, kPowerDelayColumn).toInt(), 9);
    ASSERT_TRUE(writesSeen(2));
    EXPECT_EQ(unit->setpointWrites.writes.at(1).body, QByteArray("P47,2,0,0,9,1,"));
}

// Channel 28 is row 27, the first one past the limit. The refusal puts the old item back, and its
// channel_refused mark must be down again afterwards.
TEST_F(ChoiceList, CompressorTypeBeyondCompressor27IsRefusedAtTheFocus) {
    start();
    setpoint(27, kCompressorTypeColumn, 0);
    open();
    show(28, CompressorPage);
    pick(kCompressorType, 3, w->Text1[kCompressorBox]);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Channel No.")});
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QStringLiteral("Must only use channel (compressor) numbers 1 to 27 inclusive,"),
                           QStringLiteral("No change was made to set points")}));
    EXPECT_EQ(w->Combo1[kCompressorType]->currentIndex(), 0);
    EXPECT_EQ(setpoint(27, kCompressorTypeColumn).toInt(), 0);
    EXPECT_FALSE(w->channel_refused);
    EXPECT_TRUE(quiet());
}

// The guard looks at the first open status window only.
TEST_F(ChoiceList, ThePollingPlantTableIsStoppedAndTheChoiceIsPutBack) {
    // The plant table is loaded directly rather than from its menu, so the test sets the frame's
    // open flag and the enabled stop button itself; together they stand for a table that is
    // polling. The channel window is then made active again before the pick.
    start();
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    program->forms->Load<frmstatusp>();
    frame->statusp_open = true;
    QPushButton* stop = program->forms->find<frmstatusp>()->stopstatus;
    stop->setEnabled(true);
    frame->mdiArea->setActiveSubWindow(w->subWindow());
    ASSERT_TRUE(entry::activate(w));
    unit->clearLog();
    pick(kPrintType, 2, w->Text1[kPowerDelay]);
    // A disabled stop button is the sign that the guard has ended the polling.
    EXPECT_FALSE(stop->isEnabled());
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Current Status Active")});
    EXPECT_EQ(program->ui.boxes.at(0).lines.value(0), QStringLiteral("Current Pressure Status is active,"));
    EXPECT_EQ(w->Combo1[kPrintType]->currentIndex(), 0);
    EXPECT_EQ(setpoint(2, kPrintTypeColumn).toInt(), 0);
    testing_support::pumpUntil([] { return false; }, 100);
    // Counts set point writes only, so other traffic from the status table does not disturb the
    // result.
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
}

// Both tables are open, but the temperature table's stop button is disabled. As the guard finds
// that one first and sees it idle, the write goes out and the plant table keeps polling.
TEST_F(ChoiceList, AnIdleTemperatureTableLetsTheWriteGoWhileThePlantTablePolls) {
    start();
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    Forms& f = *program->forms;
    f.Load<frmstatus>();
    frame->status_open = true;
    f.find<frmstatus>()->stopstatus->setEnabled(false);
    f.Load<frmstatusp>();
    frame->statusp_open = true;
    QPushButton* plantStop = f.find<frmstatusp>()->stopstatus;
    plantStop->setEnabled(true);
    frame->mdiArea->setActiveSubWindow(w->subWindow());
    ASSERT_TRUE(entry::activate(w));
    // The temperature table's opening poll is answered first: a write waits for its exchange.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !UnitLine::of(f).exchangeHolds(); }));
    unit->clearLog();
    pick(kPrintType, 2, w->Text1[kPowerDelay]);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, QByteArray("P52,2,0,0,2,1,"));
    EXPECT_TRUE(plantStop->isEnabled());
    EXPECT_TRUE(titles().isEmpty());
}

// ---------------------------------------------------------------- the echo

struct EchoRow {
    // One echo case: the item stored before, the item chosen, and what the window should make of
    // the reply.
    const char* name;
    unitsim::ParamEcho::Echo echo;
    int stored, chosen;
    // A count, not a flag: a duplicated echo is acknowledged twice.
    int accepts;  // "X" sent
    // Depends on acceptance as well as on the choice. In strayByteBefore item 5 is chosen, yet the
    // boxes stay hidden because the echo is rejected.
    bool timesShown;  // the list's four time boxes
    int list = kPrintType;
};
void PrintTo(const EchoRow& r, std::ostream* os) { *os << r.name; }

class ListEcho : public ChoiceList, public ::testing::WithParamInterface<EchoRow> {};

// Separates an accepted echo, which stops the timers and restores the colour, from a rejected one,
// which leaves the list green and Timer1 running for a further reply.
TEST_P(ListEcho, OnlyTheWholeEchoIsAccepted) {
    const EchoRow& r = GetParam();
    start();
    // Set before the write, as the wait grows with it: a factor of 4 gives 4000 ms, a factor of 2
    // gives 2000 ms.
    program->forms->link.baud_factor = 4;
    const bool logging = r.list == kDatalogType;
    setpoint(2, logging ? kDatalogTypeColumn : kPrintTypeColumn, r.stored);
    open();
    show(3, DefrostPage);
    // The datalog list sits on the second inner tab and must be brought forward before it can be
    // used.
    if (logging) w->SSTab5->setCurrentIndex(1);
    unit->setpointWrites.next.push_back(r.echo);
    pick(r.list, r.chosen, w->Text1[kPowerDelay]);
    ASSERT_TRUE(writesSeen(1));
    // Long enough for the echo and well short of the 4000 ms limit, so a rejected echo is still
    // being waited on when the checks run.
    run(300);
    settle();
    // Waits for the last expected acknowledgement; the exact comparison below then catches one too
    // many.
    if (r.accepts) {
        ASSERT_TRUE(acksSeen(size_t(r.accepts)));
    }
    EXPECT_EQ(int(unit->setpointWrites.acks.size()), r.accepts);
    EXPECT_FALSE(w->Timer2->Enabled() || w->Timer4->Enabled() || w->write_pending);
    // A wrong reply also ends the first wait and clears write_pending; Timer1 alone tells that the
    // update is unfinished.
    EXPECT_EQ(w->Timer1->Enabled(), r.accepts == 0);
    if (!r.accepts) {
        EXPECT_EQ(w->Timer1->Interval(), 4000);
    }
    EXPECT_EQ(platform::backColour(w->Combo1[r.list]), r.accepts ? kListYellow : kGreen);
    EXPECT_EQ(w->Text2[logging ? 28 : 24]->isVisibleTo(w), r.timesShown);
    EXPECT_TRUE(titles().isEmpty());
}

// The rows cover both directions of the times-a-day item: 0 to 5 shows the time boxes, 5 to 4
// hides them. Extra bytes ahead of the echo spoil it, while a line end behind it does not.
INSTANTIATE_TEST_SUITE_P(, ListEcho,
                         ::testing::Values(EchoRow{"exactToTimesADay", echo(), 0, 5, 1, true},
                                           EchoRow{"exactFromTimesADay", echo(), 5, 4, 1, false},
                                           EchoRow{"strayByteBefore", echo("?"), 0, 5, 0, false},
                                           EchoRow{"lineEndAfter", echo({}, "\r\n"), 5, 4, 1, false},  // the line end is no part of the echo
                                           EchoRow{"fieldChanged", echo({}, {}, 9), 0, 2, 0, false},
                                           EchoRow{"duplicate", twice(), 0, 2, 2, false},
                                           EchoRow{"loggingToTimesADay", echo(), 0, 5, 1, true, kDatalogType},
                                           EchoRow{"loggingFromTimesADay", echo(), 5, 4, 1, false, kDatalogType}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a factor of 4 the window waits 4000 ms from the send. Nothing may be answered at 3900 ms,
// and by 4100 ms 'V' and the message must have come. The new item stays in the database although
// the unit did not confirm it.
TEST_F(ChoiceList, NoEchoAbandonsAfterFourSecondsAt2400AndKeepsTheStore) {
    start();
    program->forms->link.baud_factor = 4;
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    unit->setpointWrites.next.push_back(silence());
    pick(kPrintType, 2, w->Text1[kPowerDelay]);
    ASSERT_TRUE(writesSeen(1));
    const qint64 sentAt = unit->setpointWrites.writes.at(0).at;
    run(3900);
    EXPECT_TRUE(unit->setpointWrites.acks.empty());
    run(200);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    EXPECT_NEAR(double(unit->setpointWrites.acks.at(0).at - sentAt), 4000.0, 150.0);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    EXPECT_EQ(setpoint(2, kPrintTypeColumn).toInt(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[kPowerDelay]);  // the list's twin takes no focus
}

// The wait starts afresh at the wrong reply, not at the send. With a factor of 2 it ends 2000 ms
// after replyAt: 1850 ms is still too early, and 2150 ms is past it.
TEST_F(ChoiceList, AWrongEchoThenSilenceAbandonsWhenTimer1Ends) {
    start();
    program->forms->link.baud_factor = 2;
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    unit->setpointWrites.next.push_back(echo("?"));
    pick(kPrintType, 2, w->Text1[kPowerDelay]);
    ASSERT_TRUE(writesSeen(1));
    run(100);
    settle();
    const qint64 replyAt = program->clock.msecs();
    EXPECT_TRUE(w->Timer1->Enabled());
    run(1850);
    EXPECT_TRUE(unit->setpointWrites.acks.empty());
    run(300);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    EXPECT_NEAR(double(unit->setpointWrites.acks.at(0).at - replyAt), 2000.0, 150.0);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
}

// The 500 ms delay leaves room to replace reply_code between the send and the echo. The matching
// text still earns an 'X' and stops the timers, but the steps tied to a list's echo are left out:
// the colour stays green and the time boxes stay hidden, although item 5 was chosen.
TEST_F(ChoiceList, AnEchoWithAnUnknownCodeIsOnlyAcknowledged) {
    start();
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    unit->setpointWrites.next.push_back(late(500));
    pick(kPrintType, 5, w->Text1[kPowerDelay]);
    ASSERT_TRUE(writesSeen(1));
    w->reply_code = 103;
    run(600);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_FALSE(w->Timer1->Enabled() || w->Timer4->Enabled() || w->write_pending);
    EXPECT_EQ(platform::backColour(w->Combo1[kPrintType]), kGreen);
    EXPECT_FALSE(w->Text2[24]->isVisibleTo(w));
}

// An echo that comes after the channel window has closed must not shift the replies after it.
TEST_F(ChoiceList, ALateEchoAfterTheWindowClosedLeavesTheNextStatusReplyReadable) {
    // The echo is due after 300 ms and the status reply after 1000 ms, so the echo reaches a line
    // whose sender has gone. It must be dropped from the buffer, or it would stand in front of the
    // status reply and spoil its reading.
    start();
    folder->setInfo(QStringLiteral("1"), 0, 7, 1);  // the table's first row shows channel 1
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    unit->setpointWrites.next.push_back(late(300));
    pick(kPrintType, 2, w->Text1[kPowerDelay]);
    ASSERT_TRUE(writesSeen(1));
    // Cleared first, because the menu item below destroys the window it points to.
    w = nullptr;
    unit->status.reading[0] = -185;
    unit->status.delayMs = 1000;
    frame->mnustatuson->trigger();  // the channel window closes
    ASSERT_FALSE(program->forms->find<channels>());
    frmstatus* table = program->forms->find<frmstatus>();
    ASSERT_TRUE(table);
    run(400);
    settle();
    // "sret" ends the echo, so finding it here would mean that part of the echo was left for the
    // next reader.
    EXPECT_FALSE(LineProbe(sel).buffer().contains(QLatin1String("sret")));
    run(1000);
    settle();
    // The raw reading is in tenths: -185 shows as -18.5.
    EXPECT_EQ(table->Temp[0]->text(), QStringLiteral("-18.5"));
    EXPECT_TRUE(unit->setpointWrites.acks.empty());
}

// The window's unload hides the list that has the focus: no leave, nothing stored or sent.
TEST_F(ChoiceList, ClosingTheWindowOnAChangedListTakesNothing) {
    // The item is chosen but the list is not left by the operator, so closing is the only thing
    // that could trigger a store. The database must keep 0 and the unit must see no write.
    start();
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    entry::choose(w->Combo1[kPrintType], 2);
    w = nullptr;
    frame->mnuchannelsoff->trigger();
    testing_support::pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(program->forms->find<channels>());
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
    EXPECT_EQ(setpoint(2, kPrintTypeColumn).toInt(), 0);
}

// The choice is stored as the twin changes; a store that fails there is not sent either.
TEST_F(ChoiceList, AChoiceTheDatabaseRefusesIsNotSent) {
    // Checks that the store comes before the send: when the database fails, the list returns to
    // item 0, the error is shown and no frame goes out.
    start();
    setpoint(2, kPrintTypeColumn, 0);
    open();
    show(3, DefrostPage);
    // The trigger fires for updates of print_type alone, so updates of other columns still
    // succeed. ABORT undoes the failed statement, which leaves the old 0 in place.
    w->db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF print_type ON setpoints "
                               "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    pick(kPrintType, 2, w->Text1[kPowerDelay]);
    EXPECT_EQ(setpoint(2, kPrintTypeColumn).toInt(), 0);
    ASSERT_FALSE(titles().isEmpty());
    // Compares just the start, as the rest of the text is not fixed by this test.
    EXPECT_TRUE(program->ui.boxes.back().text().startsWith(QStringLiteral("Unexpected Error: ")));
    EXPECT_EQ(w->Combo1[kPrintType]->currentIndex(), 0);
    EXPECT_TRUE(quiet());
}
