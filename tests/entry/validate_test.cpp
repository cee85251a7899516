// The range rule of the value boxes as the operator types: refusals with their messages, the
// normalised pressure alarms, the shared bank totals, the labels and the boxes written by
// procedures.
#include "tests/entry/EntryFixture.h"

namespace {

// Enters text in the value boxes and compares what is left in the box, the refusal shown and the
// stored number. The table runs one box per case through TypedValue; the single tests cover what
// involves several boxes, such as shared totals and worked-out labels. Some write a box with
// setText and no typing, since the range rule runs on a change of text from either source. Only
// the test of leading zeros has the line connected; the others need just the window and the store.
struct Typed {
    const char* name;
    int box;
    const char* text;
    const char* shown;    // the box's text afterwards
    const char* message;  // the second line of the refusal; null: none
};
void PrintTo(const Typed& t, std::ostream* os) { *os << t.name; }

// Limits are tried on both sides: 120 is taken, 121 refused. A lone "-" is refused where the range
// starts at 0 but stays where it may begin a number such as -100. An emptied box is no error.
// "0050" stays as typed in an alarm delay and becomes "50" in a pressure alarm.
const Typed kTyped[] = {
    {"alarmDelayTop", 43, "120", "120", nullptr},
    {"alarmDelayOnePast", 43, "121", "", "Enter a Value Between 0 and 120"},
    {"alarmDelayMinus", 43, "-", "", "Enter a Value Between 0 and 120"},
    {"alarmDelayEmpty", 43, "", "", nullptr},
    {"alarmDelayLeadingZeros", 43, "0050", "0050", nullptr},
    {"pressureAlarmMinus", 187, "-", "-", nullptr},
    {"pressureAlarmBottom", 187, "-100", "-100", nullptr},
    {"pressureAlarmTop", 187, "4000", "4000", nullptr},
    {"pressureAlarmBelow", 187, "-101", "", "Enter a Value Between -100 and 4000"},
    {"pressureAlarmAbove", 188, "4001", "", "Enter a Value Between -100 and 4000"},
    {"pressureAlarmNormalised", 187, "0050", "50", nullptr},
    {"maxChannelsZero", 52, "0", "", "Enter a Value Between 1 and 100"},
    {"minChannelsZero", 57, "0", "0", nullptr},
    {"banksZero", 72, "0", "", "Enter a Value Between 1 and 5"},
    {"banksSix", 72, "6", "", "Enter a Value Between 1 and 5"},
    {"banksThree", 72, "3", "3", nullptr},
    {"pumpDownTop", 50, "240", "240", nullptr},
    {"liquidDifferentialLow", 194, "3", "", "Enter a Value Between 4 and 40"},
    {"powerOnDelayTop", 51, "900", "900", nullptr},
    {"powerOnDelayOnePast", 51, "901", "", "Enter a Value Between 0 and 900"},
};

class TypedValue : public SetpointEntry, public ::testing::WithParamInterface<Typed> {};

}  // namespace

TEST_P(TypedValue, IsTakenOrRefusedAsItIsTyped) {
    const Typed& t = GetParam();
    start(false);
    open();
    w->Command1[5]->click();
    // Starts from a known text, so that the empty case is a real change too.
    w->Text1[t.box]->setText(QStringLiteral("1"));
    entry::typeOver(w->Text1[t.box], QLatin1String(t.text));
    EXPECT_EQ(w->Text1[t.box]->text(), QLatin1String(t.shown));
    if (!t.message) {
        EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
        return;
    }
    ASSERT_FALSE(titles().isEmpty());
    // Looks at the latest box, since one entry can be refused more than once: the starting 1 is
    // itself below the 4 to 40 of box 194.
    EXPECT_EQ(titles().last(), QStringLiteral("Invalid Value"));
    EXPECT_EQ(program->ui.boxes.back().lines, (QStringList{QStringLiteral("Value Out of Range,"), QLatin1String(t.message)}));
}

INSTANTIATE_TEST_SUITE_P(, TypedValue, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a number out of range, which empties the box, text that is no valid number brings back
// what the box held when it was entered, not the "12" typed before the full stop.
TEST_F(SetpointEntry, AFullStopPutsTheOldTextBack) {
    start(false);
    open();
    w->Command1[5]->click();
    const QString before = w->Text1[43]->text();
    entry::hover(w->Text1[43]);
    entry::typeOver(w->Text1[43], QStringLiteral("12."));
    ASSERT_FALSE(titles().isEmpty());
    EXPECT_EQ(titles().front(), QStringLiteral("Invalid Value"));
    EXPECT_EQ(program->ui.boxes.front().lines, (QStringList{QStringLiteral("Not a valid number, Enter a valid number"),
                                                            QStringLiteral("The old value will be used.")}));
    EXPECT_EQ(w->Text1[43]->text(), before);
}

// The two forms part ways here: the store gets the number 50, while the fifth field of the write
// keeps all four characters.
TEST_F(SetpointEntry, LeadingZerosTravelAsTypedAndAreStoredAsTheNumber) {
    start();
    open();
    w->Command1[5]->click();
    change(43, QStringLiteral("0050"), w->Text1[44]);
    EXPECT_EQ(setpoint(4, 18), QVariant(50));
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.at(0).fields.at(4), QByteArray("0050"));
}

// The banks of a kind share 100 channels, 27 compressors, 12 condensers.
TEST_F(SetpointEntry, ABankCountIsRefusedBeyondWhatTheOtherBanksLeave) {
    start(false);
    open();
    w->SSTab1->setCurrentIndex(2);
    // Empties all five compressor banks and then gives the second one 20, which leaves 27 - 20 = 7
    // for the first.
    for (int b = 0; b < 5; ++b) w->Text1[141 + b]->setText(QStringLiteral("0"));
    w->Text1[142]->setText(QStringLiteral("20"));
    // Read after the boxes are set up, because writing them may itself store. The refused 8 must
    // leave this value alone, while 7, exactly what is left, is taken.
    const QVariant stored = setpoint(0, 155);
    change(141, QStringLiteral("8"), w->Text1[167]);
    ASSERT_FALSE(titles().isEmpty());
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QStringLiteral("Value Out of Range,"), QStringLiteral("Enter a Value Between 0 and 7")}));
    EXPECT_EQ(setpoint(0, 155), stored);
    change(141, QStringLiteral("7"), w->Text1[167]);
    EXPECT_EQ(setpoint(0, 155).toInt(), 7);
}

// The labels lie half the differential above and below the set point. Under temperature control
// both boxes hold tenths: 125 and 10 give 12.5 plus and minus 0.5, so 13 and 12. Under pressure
// control they hold whole KPA: 300 and 25 give 312.5 and 287.5.
TEST_F(SetpointEntry, CutInAndCutOutLabelsFollowTheBoxes) {
    start(false);
    open();
    w->bank_pressure_control[0] = false;
    w->Text1[91]->setText(QStringLiteral("10"));
    w->Text1[86]->setText(QStringLiteral("125"));
    EXPECT_EQ(w->press_t_on[86]->text(), QStringLiteral("13 oC"));
    EXPECT_EQ(w->press_t_off[86]->text(), QStringLiteral("12 oC"));
    w->bank_pressure_control[0] = true;
    // The set point is written first this time and the differential second, the reverse of the
    // case above, so each of the two boxes is seen to renew the labels.
    w->Text1[86]->setText(QStringLiteral("300"));
    w->Text1[91]->setText(QStringLiteral("25"));
    EXPECT_EQ(w->press_t_on[86]->text(), QStringLiteral("312.5 KPA"));
    EXPECT_EQ(w->press_t_off[86]->text(), QStringLiteral("287.5 KPA"));
    w->Text1[121]->setText(QStringLiteral("1000"));
    w->SSTab1->setCurrentIndex(3);
    entry::hover(w->Text1[126]);
    entry::typeOver(w->Text1[126], QStringLiteral("40"));
    EXPECT_EQ(w->press_t_on[121]->text(), QStringLiteral("1020 KPA"));
    EXPECT_EQ(w->press_t_off[121]->text(), QStringLiteral("980 KPA"));
    EXPECT_TRUE(titles().isEmpty());
}

// A box written by a procedure runs its own rule, not the rule of the field that has the focus.
TEST_F(SetpointEntry, ADayBoxWrittenWhileAnotherFieldHasTheFocusIsStoredInItsOwnColumn) {
    start(false);
    open();
    w->Command1[5]->click();
    entry::hover(w->Text1[43]);  // an alarm delay (0-120) has the focus
    // 127 is past the alarm delay's 120, so the focused field's rule would refuse it; the day
    // box's own rule takes it and stores it in column 55.
    w->Text1[33]->setText(QStringLiteral("127"));
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(w->Text1[33]->text(), QStringLiteral("127"));
    EXPECT_EQ(setpoint(4, 55).toInt(), 127);
}

// The liquid level labels are worked out from both boxes: a refused value leaves none.
TEST_F(SetpointEntry, ARefusedLiquidLevelValueLeavesInvalidLabels) {
    // 50 with a differential of 10 gives 55 % and 45 %. Then each box in turn gets a value just
    // outside its range. A refusal empties that box, and with one of the two numbers gone both
    // labels must read "Invalid" and not keep the old percentages.
    for (auto [box, refused] : {std::pair{193, "101"}, std::pair{194, "3"}}) {
        ASSERT_NO_FATAL_FAILURE(start(false));
        open();
        w->Text1[193]->setText(QStringLiteral("50"));
        w->Text1[194]->setText(QStringLiteral("10"));
        EXPECT_EQ(w->press_t_on[0]->text(), QStringLiteral("55 %"));
        EXPECT_EQ(w->press_t_on[1]->text(), QStringLiteral("45 %"));
        entry::typeOver(w->Text1[box], QLatin1String(refused));
        ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
        EXPECT_EQ(w->press_t_on[0]->text(), QStringLiteral("Invalid")) << box;
        EXPECT_EQ(w->press_t_on[1]->text(), QStringLiteral("Invalid")) << box;
        link.stop();
        w = nullptr;
    }
}
