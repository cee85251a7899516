// Leaving a value box of the channel window: the marks that swallow a leave, the status
// guard, the refusals, the description, ENTER, and the follow-ups of the bank counts.
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/entry/EntryFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Indexes into Text1. With button 5 pressed these boxes are stored in row 4, columns 18 and 23,
// where the tests look them up.
constexpr int kHighAlarmDelay = 43, kLowAlarmDelay = 44;
constexpr int kDescription = 81;

}  // namespace

// A change whose leave is swallowed is neither stored nor sent, and the box shows the stored
// value again rather than the typed one.
struct Mark {
    const char* name;
    // A pointer to member lets one test body raise each mark by hand, without playing through the
    // event that leads to it.
    bool channels::*member;
};
void PrintTo(const Mark& m, std::ostream* os) { *os << m.name; }

class SwallowedLeave : public SetpointEntry, public ::testing::WithParamInterface<Mark> {};

// After the swallowed leave the mark must be used up, box and table must hold the old value, and
// the unit must have received no frame. The second change shows that a mark costs a single leave.
TEST_P(SwallowedLeave, PutsTheStoredValueBack) {
    start();
    open();
    w->Command1[5]->click();
    const QString before = w->Text1[kHighAlarmDelay]->text();
    const QVariant stored = setpoint(4, 18);
    w->*(GetParam().member) = true;
    change(kHighAlarmDelay, QStringLiteral("77"), w->Text1[kLowAlarmDelay]);
    EXPECT_FALSE(w->*(GetParam().member));
    EXPECT_EQ(w->Text1[kHighAlarmDelay]->text(), before);
    EXPECT_EQ(setpoint(4, 18), stored);
    // The condition is never true, so this simply runs the event loop for 100 ms and gives a
    // wrongly sent write the chance to arrive.
    testing_support::pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(unit->frames().empty());
    // The next change is taken.
    change(kHighAlarmDelay, QStringLiteral("78"), w->Text1[kLowAlarmDelay]);
    EXPECT_EQ(setpoint(4, 18).toInt(), 78);
    EXPECT_TRUE(writesSeen(1));
}

// For awaitingEcho the flag is raised with no write under way, so no echo can clear it; the
// swallowed leave has to.
INSTANTIATE_TEST_SUITE_P(, SwallowedLeave,
                         ::testing::Values(Mark{"transfer", &channels::skip_field_commit},
                                           Mark{"guard", &channels::guard_stopped},
                                           Mark{"awaitingEcho", &channels::write_pending},
                                           Mark{"refusedChannel", &channels::channel_refused}),
                         [](const auto& info) { return std::string(info.param.name); });

// The silent answer keeps the first write open, so the second change meets a real wait, unlike the
// awaitingEcho mark above, where the flag is raised alone.
TEST_F(SetpointEntry, ASecondChangeWhileAnEchoIsAwaitedIsPutBack) {
    start();
    open();
    unitsim::ParamEcho::Echo silent;
    silent.silent = true;
    unit->setpointWrites.next.push_back(silent);
    w->Command1[5]->click();
    const QString low = w->Text1[kLowAlarmDelay]->text();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    change(kLowAlarmDelay, QStringLiteral("46"), w->Text1[kHighAlarmDelay]);
    EXPECT_EQ(w->Text1[kLowAlarmDelay]->text(), low);
    EXPECT_EQ(setpoint(4, 23).toString(), low);
    ASSERT_TRUE(writesSeen(1));
    testing_support::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
}

// The guard of the set point windows: the first open status window of the four is looked at.
enum Win { S, P, G, PG };
struct GuardRow {
    Win window;
    const char* line;
    // The expected state of guard_stopped after the stop. Where it is true, one more leave is
    // swallowed before a change is taken.
    bool marks;
};
void PrintTo(const GuardRow& r, std::ostream* os) { *os << r.line; }

class EntryGuard : public SetpointEntry, public ::testing::WithParamInterface<GuardRow> {
protected:
    // Loads the window and sets the matching flag of the frame, the comma operator running both in
    // that order. The caller enables the returned stop button, and the guard disabling it is the
    // visible sign that it acted.
    QPushButton* openPolling(Win win) {
        Forms& f = *program->forms;
        switch (win) {
        case S: f.Load<frmstatus>(), frame->status_open = true; return f.find<frmstatus>()->stopstatus;
        case P: f.Load<frmstatusp>(), frame->statusp_open = true; return f.find<frmstatusp>()->stopstatus;
        case G: f.Load<frmstatusg>(), frame->statusg_open = true; return f.find<frmstatusg>()->stopstatus;
        case PG: f.Load<frmstatuspg>(), frame->statuspg_open = true; return f.find<frmstatuspg>()->stopstatus;
        }
        // Not reached for the four values above; it gives the function a result on the path after
        // the switch.
        return nullptr;
    }
};

TEST_P(EntryGuard, StopsThePollingWindowAndAbandonsTheChange) {
    const GuardRow row = GetParam();
    // Offline is enough, because the checks concern the message, the table and the boxes, not what
    // the unit receives.
    start(false);
    open();
    w->Command1[5]->click();
    // On the channel name: no field's leave runs the guard before the one under test.
    w->Text20->setFocus();
    QPushButton* stop = openPolling(row.window);
    stop->setEnabled(true);
    frame->mdiArea->setActiveSubWindow(w->subWindow());  // the channel window in front
    ASSERT_TRUE(entry::activate(w));
    // Emptied so that the guard's message is the one at index 0 below.
    program->ui.boxes.clear();
    const QString before = w->Text1[kHighAlarmDelay]->text();
    const QVariant stored = setpoint(4, 18);
    change(kHighAlarmDelay, QStringLiteral("77"), w->Text1[kLowAlarmDelay]);
    EXPECT_FALSE(stop->isEnabled());
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Current Status Active")});
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QLatin1String(row.line), QStringLiteral("It will be stopped to allow other proceedures.")}));
    EXPECT_EQ(setpoint(4, 18), stored);
    EXPECT_EQ(w->Text1[kHighAlarmDelay]->text(), before);
    EXPECT_EQ(w->guard_stopped, row.marks);
    // Stopped now: after the mark (temperature table only) has swallowed one leave, changes go through.
    if (row.marks) change(kLowAlarmDelay, QStringLiteral("79"), w->Text1[kHighAlarmDelay]);
    change(kHighAlarmDelay, QStringLiteral("78"), w->Text1[kLowAlarmDelay]);
    EXPECT_EQ(setpoint(4, 18).toInt(), 78);
    // 79 was typed only where the mark was set, and there its leave was swallowed, so the table
    // must not hold it in any row of the parameters.
    EXPECT_NE(setpoint(4, 23).toInt(), 79);
    // Still a single message: once stopped, the status window does not trip the guard again.
    EXPECT_EQ(titles().size(), 1);
}

// The test names are the enum numbers, 0 to 3 in the order S, P, G, PG, so reordering Win renames
// the tests.
INSTANTIATE_TEST_SUITE_P(, EntryGuard,
                         ::testing::Values(GuardRow{S, "Current Temperature Status is active,", true},
                                           GuardRow{P, "Current Pressure Status is active,", false},
                                           GuardRow{G, "Current Temperature Graphic Status is active,", false},
                                           GuardRow{PG, "Current Pressure Status Graphic is active,", false}),
                         [](const auto& info) { return std::to_string(int(info.param.window)); });

// An emptied box stands for input that is not a number. The leave is undone as a whole: the old
// value returns, and so does the focus, although the operator had already moved on to the next
// box.
TEST_F(SetpointEntry, ANonNumberLeftInABoxIsRefusedAndTheOldValueComesBack) {
    start(false);
    open();
    w->Command1[5]->click();
    const QString before = w->Text1[kHighAlarmDelay]->text();
    change(kHighAlarmDelay, QString(), w->Text1[kLowAlarmDelay]);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
    EXPECT_EQ(program->ui.boxes.at(0).lines, (QStringList{QStringLiteral("Not a valid number, Enter a valid number"),
                                                          QStringLiteral("The old value will be used.")}));
    EXPECT_EQ(w->Text1[kHighAlarmDelay]->text(), before);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[kHighAlarmDelay]);
}

// Button 30 is row 29, past the limit of 27. The refusal sets channel_refused, and that mark
// swallows the next leave, of box 153, without a new message, which is why one title is still
// expected at the end.
TEST_F(SetpointEntry, ACompressorValueOfAChannelAbove27IsRefusedAndSwallowsTheNextLeave) {
    start(false);
    open();
    w->Command1[30]->click();
    w->SSTab1->setCurrentIndex(2);
    const QString before = w->Text1[152]->text();
    change(152, QStringLiteral("9"), w->Text1[153]);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Channel No.")});
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QStringLiteral("Must only use channel (compressor) numbers 1 to 27 inclusive,"),
                           QStringLiteral("No change was made to set points")}));
    EXPECT_EQ(w->Text1[152]->text(), before);
    EXPECT_TRUE(w->channel_refused);
    const QVariant stored = setpoint(29, 167);
    change(153, QStringLiteral("8"), w->Text1[152]);
    EXPECT_FALSE(w->channel_refused);
    EXPECT_EQ(setpoint(29, 167), stored);
    EXPECT_EQ(titles().size(), 1);
}

TEST_F(SetpointEntry, EnterCommitsOnce) {
    start();
    open();
    w->Command1[5]->click();
    entry::hover(w->Text1[kHighAlarmDelay]);
    entry::typeOver(w->Text1[kHighAlarmDelay], QStringLiteral("55"));
    entry::enter(w->Text1[kHighAlarmDelay]);
    // ENTER stores at once, while the focus is still in the box.
    EXPECT_EQ(setpoint(4, 18).toInt(), 55);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[kHighAlarmDelay]);
    // The echo is awaited before the box is left. Otherwise write_pending could swallow the leave
    // and hide a second commit; this way enter_committed has to prevent it, and the leave clears
    // that flag.
    ASSERT_TRUE(acksSeen(1));
    entry::leaveTo(w->Text1[kLowAlarmDelay]);
    testing_support::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
    EXPECT_FALSE(w->enter_committed);
}

// The description: stored and sent padded to six; refused characters put the old text back.
TEST_F(SetpointEntry, DescriptionIsPaddedToSixAndAnEmptyOneBecomesTheLabel) {
    start();
    open();
    w->Command1[1]->click();
    change(kDescription, QStringLiteral("AB"), w->Text1[kHighAlarmDelay]);
    EXPECT_EQ(setpoint(0, 25).toString(), QStringLiteral("AB    "));
    EXPECT_EQ(w->Text1[kDescription]->text(), QStringLiteral("AB    "));
    ASSERT_TRUE(writesSeen(1));
    // The blanks that fill the text up to six characters are sent as well as stored.
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, QByteArray("P49,0,0,0,AB    ,6,"));
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    change(kDescription, QString(), w->Text1[kHighAlarmDelay]);
    const QString label = w->Text19->text();
    // An emptied description takes the text of Text19, padded the same way. leftJustified pads but
    // does not cut, so a label of more than six characters would be expected in full here.
    EXPECT_EQ(setpoint(0, 25).toString(), label.leftJustified(6, QLatin1Char(' ')));
    // Of eight typed characters the first six are kept, and no message appears.
    change(kDescription, QStringLiteral("ABCDEFGH"), w->Text1[kHighAlarmDelay]);
    EXPECT_EQ(setpoint(0, 25).toString(), QStringLiteral("ABCDEF"));
    EXPECT_TRUE(titles().isEmpty());
}

struct BadDescription {
    const char* name;
    QString text;
    // Pasted text reaches the box in one piece, typed text key by key, so a check that looks at
    // keys alone would miss the pasted rows.
    bool pasted;
};
void PrintTo(const BadDescription& d, std::ostream* os) { *os << d.name; }

class RefusedDescription : public SetpointEntry, public ::testing::WithParamInterface<BadDescription> {};

TEST_P(RefusedDescription, PutsTheOldTextBackAndSendsNothing) {
    start();
    open();
    w->Command1[1]->click();
    const QString before = w->Text1[kDescription]->text();
    const QVariant stored = setpoint(0, 25);
    entry::hover(w->Text1[kDescription]);
    if (GetParam().pasted) {
        QGuiApplication::clipboard()->setText(GetParam().text);
        // Selects the old text first, so that the paste replaces it and is not added to it.
        QTest::keyClick(w->Text1[kDescription], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->Text1[kDescription], Qt::Key_V, Qt::ControlModifier);
    } else {
        entry::typeOver(w->Text1[kDescription], GetParam().text);
    }
    entry::leaveTo(w->Text1[kHighAlarmDelay]);
    // Asserted first because last() must not be called on an empty list. Comparing just the last
    // title leaves open how many messages came up on the way.
    ASSERT_FALSE(titles().isEmpty());
    EXPECT_EQ(titles().last(), QStringLiteral("Invalid Character"));
    EXPECT_EQ(w->Text1[kDescription]->text(), before);
    EXPECT_EQ(setpoint(0, 25), stored);
    testing_support::pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
    // The refused text must not disturb the connection either.
    EXPECT_EQ(sel->Label1[2]->text(), QStringLiteral("Connected To"));
}

// The fields of a write are separated by commas, as in P49,0,0,0,AB    ,6, so a comma in the text
// would shift the fields after it. The word sret ends the echo strings and would look like their
// end.
INSTANTIATE_TEST_SUITE_P(, RefusedDescription,
                         ::testing::Values(BadDescription{"typedComma", QStringLiteral("A,B"), false},
                                           BadDescription{"pastedComma", QStringLiteral("A,B"), true},
                                           BadDescription{"sret", QStringLiteral("sret"), false},
                                           BadDescription{"busy", QStringLiteral("BUSY"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows 0 to 27 are first filled with 5 to make the renumbering visible. The change of box 141
// gives rows 0 to 26 the numbers 1 to 27 and leaves row 27 at 5, which shows where the renumbering
// ends.
TEST_F(SetpointEntry, CompressorsPerBankRenumberTheOrderAndTheEchoTellsTheOperator) {
    start();
    open();
    w->SSTab1->setCurrentIndex(2);
    // This is the window's own recordset, so the loop moves the window's current row. It is set
    // back to row 0 before the change is made.
    for (int r = 0; r < 28; ++r) w->setpoints->setAbsolutePosition(r), w->setpoints->Edit(),
                                 w->setpoints->setField(207, 5), w->setpoints->Update();
    w->setpoints->setAbsolutePosition(0);
    change(141, QStringLiteral("4"), w->Text1[167]);
    EXPECT_EQ(setpoint(0, 155).toInt(), 4);
    for (int r = 0; r < 27; ++r) EXPECT_EQ(setpoint(r, 207).toInt(), r + 1) << r;
    EXPECT_EQ(setpoint(27, 207).toInt(), 5);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, QByteArray("P22,0,0,0,4,5,"));
    ASSERT_TRUE(acksSeen(1));
    // The message follows the echo and may come after the ack has been seen, so it is waited for
    // and not read at once.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !titles().isEmpty(); }));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Compressor Reset")});
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QStringLiteral("The compressor order of all banks have been reset,"),
                           QStringLiteral("Re do compressor order for required banks,"),
                           QStringLiteral("and update to the Frostrel when finished.")}));
}
