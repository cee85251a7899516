// The display boxes of the channel window against the simulated unit: typing with its range
// test into the value box beneath, the leave that converts, stores and sends the stored form.
#include "tests/entry/EntryFixture.h"

#include <QClipboard>
#include <QTabWidget>

namespace {

constexpr std::int32_t kGreen = 0xFF00;
constexpr int kSetPoint1 = 0, kFullOnOffset = 205, kPidCycle = 192, kControlType = 191;
constexpr int kSetPoint1Column = 2, kPidCycleColumn = 210, kControlTypeColumn = 209;

}  // namespace

class DisplayBoxes : public ChannelControls {
protected:
    // Over the box, then the keys one by one; the value box's text after each key.
    QStringList type(int box, const QString& keys) {
        entry::hover(w->Text2[box]);
        QTest::keyClick(w->Text2[box], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->Text2[box], Qt::Key_Backspace);
        QStringList values;
        for (QChar k : keys) {
            QTest::keyClicks(w->Text2[box], QString(k));
            values << w->Text1[box]->text();
        }
        return values;
    }
    QByteArray lastBody() const { return unit->setpointWrites.writes.back().body; }
};

TEST_F(DisplayBoxes, TenthsAreTypedIntoTheValueBoxAndSentAsStored) {
    start();
    setpoint(4, kSetPoint1Column, 25);
    openOn(5);
    show(w->Text2[kSetPoint1]);
    EXPECT_EQ(w->Text2[kSetPoint1]->text(), QStringLiteral("2.5"));
    EXPECT_EQ(type(kSetPoint1, QStringLiteral("25.5")),
              (QStringList{QStringLiteral("20"), QStringLiteral("250"), QStringLiteral("250"), QStringLiteral("255")}));
    unit->holdNextAfter(0);  // the echo waits, so the pending write is seen on any machine
    leave();
    EXPECT_EQ(w->Text2[kSetPoint1]->text(), QStringLiteral("25.5"));
    EXPECT_EQ(setpoint(4, kSetPoint1Column).toInt(), 255);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(lastBody(), QByteArray("P5,4,0,1,255,4,"));
    EXPECT_TRUE(w->Timer2->Enabled());
    EXPECT_EQ(w->reply_code, 100);
    EXPECT_EQ(platform::backColour(w->Text2[kSetPoint1]), kGreen);
    unit->releaseHeld();
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(platform::backColour(w->Text2[kSetPoint1]), w->normal_colour);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(DisplayBoxes, AWholeNumberIsReformattedAndAnUnchangedOneSendsNothing) {
    start();
    setpoint(4, kSetPoint1Column, 25);
    openOn(5);
    show(w->Text2[kSetPoint1]);
    type(kSetPoint1, QStringLiteral("7"));
    leave();
    EXPECT_EQ(w->Text2[kSetPoint1]->text(), QStringLiteral("7.0"));
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(lastBody(), QByteArray("P5,4,0,1,70,4,"));
    ASSERT_TRUE(acksSeen(1));
    type(kSetPoint1, QStringLiteral("7.0"));
    leave();
    run(200);
    EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
    EXPECT_FALSE(w->Timer2->Enabled());
}

TEST_F(DisplayBoxes, TwoDecimalsReachTheValueBoxAndAreRefusedThere) {
    start();
    setpoint(4, kSetPoint1Column, 25);
    openOn(5);
    show(w->Text2[kSetPoint1]);
    type(kSetPoint1, QStringLiteral("12.34"));
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
    EXPECT_EQ(program->ui.boxes.at(0).lines.at(0), QStringLiteral("Not a valid number, Enter a valid number"));
    EXPECT_EQ(w->Text1[kSetPoint1]->text(), QStringLiteral("25"));
}

TEST_F(DisplayBoxes, OutOfRangeEmptiesBothAndTheLeaveBringsTheOldValueBack) {
    start();
    setpoint(4, kSetPoint1Column, 25);
    openOn(5);
    show(w->Text2[kSetPoint1]);
    type(kSetPoint1, QStringLiteral("160"));
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QStringLiteral("Value Out of Range,"), QStringLiteral("Enter a Value Between -50.0 and 150.0")}));
    EXPECT_TRUE(w->Text2[kSetPoint1]->text().isEmpty());
    EXPECT_TRUE(w->Text1[kSetPoint1]->text().isEmpty());
    leave();
    ASSERT_EQ(titles().size(), 2);
    EXPECT_EQ(program->ui.boxes.at(1).lines,
              (QStringList{QStringLiteral("Not a valid number, Enter a valid number"),
                           QStringLiteral("The old value will be used.")}));
    EXPECT_EQ(w->Text1[kSetPoint1]->text(), QStringLiteral("25"));
    EXPECT_EQ(w->Text2[kSetPoint1]->text(), QStringLiteral("2.5"));
    EXPECT_EQ(setpoint(4, kSetPoint1Column).toInt(), 25);
    run(200);
    EXPECT_TRUE(unit->frames().empty());
}

// A value box takes no decimal point: the old value is kept, in both boxes, as the message says.
TEST_F(DisplayBoxes, TwoDecimalsKeepTheOldValue) {
    start();
    setpoint(4, kSetPoint1Column, 25);
    openOn(5);
    show(w->Text2[kSetPoint1]);
    type(kSetPoint1, QStringLiteral("12.34"));
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
    EXPECT_EQ(program->ui.boxes.at(0).lines.at(1), QStringLiteral("The old value will be used."));
    leave();
    EXPECT_EQ(w->Text2[kSetPoint1]->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w->Text1[kSetPoint1]->text(), QStringLiteral("25"));
    EXPECT_EQ(setpoint(4, kSetPoint1Column).toInt(), 25);
    run(200);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
}

TEST_F(DisplayBoxes, ALeadingMinusIsRefusedInTheFullOnOffset) {
    start();
    setpoint(4, kControlTypeColumn, 4);  // the offset shows with control type 4 on current units
    openOn(5);
    show(w->Text2[kFullOnOffset]);
    ASSERT_TRUE(w->Text2[kFullOnOffset]->isVisible());
    type(kFullOnOffset, QStringLiteral("-"));
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
    EXPECT_EQ(program->ui.boxes.at(0).lines.at(1), QStringLiteral("Enter a Value Between -3.0 and 3.0"));
}

// A compressor bank's value in its own bank's unit, sent in row 0 as channel "0".
struct BankCase {
    const char* name;
    bool pressure;
    const char* typed;
    int stored;
    const char* body;
    bool pasted = false;  // put in whole from the clipboard, not typed key by key
};
void PrintTo(const BankCase& c, std::ostream* os) { *os << c.name; }

class BankValue : public DisplayBoxes, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankValue, IsTypedInTheBanksOwnUnit) {
    const BankCase& c = GetParam();
    start();
    setpoint(0, 83, 2);  // two banks
    openOn(12);
    show(w->Text2[87]);
    // Bank 2's tab has just come up: the bank the window counts as shown is still bank 1.
    w->current_comp_bank = 0;
    w->bank_pressure_control = {!c.pressure, c.pressure, true, true, true};
    if (c.pasted) {
        entry::hover(w->Text2[87]);
        QApplication::clipboard()->setText(QLatin1String(c.typed));
        QTest::keyClick(w->Text2[87], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->Text2[87], Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(w->Text2[87]->text(), QLatin1String(c.typed));
    } else {
        type(87, QLatin1String(c.typed));
    }
    entry::leaveTo(w->Text1[97]);  // the bank's slow load time
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(setpoint(0, 101).toInt(), c.stored);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 11);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(lastBody(), QByteArray(c.body));
}

INSTANTIATE_TEST_SUITE_P(, BankValue,
                         ::testing::Values(BankCase{"pressure", true, "350", 350, "P61,0,1,1,350,5,"},
                                           BankCase{"pressureTrailingBlank", true, "350 ", 350, "P61,0,1,1,350,5,"},
                                           BankCase{"pressurePasted", true, "35e1", 350, "P61,0,1,1,350,5,", true},
                                           BankCase{"temperature", false, "3.5", 35, "P61,0,1,1,35,5,"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The PID cycle time: tenths with the DX control type, whole seconds with any other.
struct PidCase {
    const char* name;
    int type;
    const char* typed;
    const char* stored;
};
void PrintTo(const PidCase& c, std::ostream* os) { *os << c.name; }

class PidCycle : public DisplayBoxes, public ::testing::WithParamInterface<PidCase> {};

TEST_P(PidCycle, FollowsTheControlType) {
    const PidCase& c = GetParam();
    start();
    setpoint(4, kControlTypeColumn, c.type);
    openOn(5);
    show(w->Text2[kPidCycle]);
    ASSERT_EQ(w->Combo1[kControlType]->currentIndex(), c.type);
    ASSERT_TRUE(w->Text2[kPidCycle]->isVisible());
    type(kPidCycle, QLatin1String(c.typed));
    leave();
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(setpoint(4, kPidCycleColumn).toString(), QLatin1String(c.stored));
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(lastBody(), QByteArray("P113,4,0,1,") + c.stored + ",1,");
}

INSTANTIATE_TEST_SUITE_P(, PidCycle,
                         ::testing::Values(PidCase{"dxInTenths", 7, "15.5", "155"},
                                           PidCase{"otherInSeconds", 4, "155", "155"},
                                           PidCase{"otherTrailingBlank", 4, "50 ", "50"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayBoxes, ListHasFocusLeavesEveryMarkAlone) {
    start();
    setpoint(4, kSetPoint1Column, 25);
    openOn(5);
    show(w->Text2[kSetPoint1]);
    type(kSetPoint1, QStringLiteral("3"));
    w->list_has_focus = true;
    w->write_pending = true;
    leave();
    EXPECT_TRUE(w->write_pending);
    EXPECT_EQ(setpoint(4, kSetPoint1Column).toInt(), 25);
}

// A transfer button pressed while the box it leaves sends its write: the press sends the write,
// and the transfer, whose requests and replies would cross the awaited echo, waits, seen, until
// the echo is in and answered; then it starts by itself.
TEST_F(DisplayBoxes, ATransferPressedAsItsBoxIsLeftWaitsForTheEcho) {
    start();
    setpoint(4, kSetPoint1Column, 25);
    openOn(5);
    show(w->Text2[kSetPoint1]);
    type(kSetPoint1, QStringLiteral("25.5"));
    unit->holdNextAfter(0);
    QTest::mouseClick(w->uploadall, Qt::LeftButton);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(w->transfer_state, channels::Transfer::Idle);
    EXPECT_TRUE(program->forms->frameHeld());
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    unit->releaseHeld();
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_EQ(setpoint(4, kSetPoint1Column).toInt(), 255);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return w->transfer_state == channels::Transfer::UploadAll; }));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
}
