// The channel window's views: toggle captions, the room groups and the daily schedule, the
// plant-wide values with their captions, the bank views and the PID layout, as the operator
// sees them after choosing a channel or opening the window.
#include "channels/display/channels.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "tests/support/ChannelDriver.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/Harness.h"
#include "tests/support/Paints.h"

#include <QMdiSubWindow>
#include <QTabBar>
#include <functional>
#include <QTest>
#include <gtest/gtest.h>

// gtest finds this overload through QString's own namespace, so a failed comparison prints the
// text in quotes instead of gtest's generic dump of a container's elements.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using testing_support::Program;
using testing_support::ProgramFolder;

namespace {

// Colours are held with red in the low byte and blue in the third: 0x80FF is red 255 with green
// 128, and 0xFF0000 is pure blue.
constexpr std::int32_t kOrange = 0x80FF, kGreen = 0xFF00, kYellow = 0xFFFF, kBlue = 0xFF0000;

// The window opened from the View menu for unit 1, no unit on the line.
class ChannelViews : public ::testing::Test {
protected:
    // Only the folder and unit 1 are made here. The window stays closed so that a test can write
    // cells first and then see what opening makes of them.
    void SetUp() override {
        folder = std::make_unique<ProgramFolder>();
        folder->addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
    }
    // The order matters: w points into the program's forms, and the program was built on the
    // folder's path. So the pointer is dropped first, then the program, and the folder last.
    void TearDown() override {
        w = nullptr;
        program.reset();
        folder.reset();
    }

    void open(const QString& version = QStringLiteral("14")) {
        program = std::make_unique<Program>(folder->path());
        program->forms->Load<frmSplash>();
        // The version has to be set before the menu action opens the window, because the layout
        // found straight after opening already depends on it (see
        // OlderUnitKeepsThePidDifferential).
        program->forms->link.unit_version = version;
        program->forms->find<MDIForm1>()->mnuchannelson->trigger();
        w = program->forms->find<channels>();
        ASSERT_TRUE(w);
    }
    // Closes the window but leaves the program running until the next open() or TearDown. Clearing
    // w also sends later store() calls back to the folder, which the tests that loop over open()
    // and close() rely on.
    void close() {
        program->forms->find<MDIForm1>()->mnuchannelsoff->trigger();
        w = nullptr;
    }

    // Cells written before the window opens, or through its own recordset while it is open
    // (the row it shows stays).
    void store(int row, int column, const QVariant& v) {
        // w doubles as the "window is open" flag. Rows count from 0 while channels count from 1,
        // so channel n is row n - 1; row 0 also carries the plant-wide values.
        if (w)
            testing_support::channel::store(w, row, column, v);
        else
            folder->setSetpoint(QStringLiteral("1"), row, column, v);
    }
    // Reads through the folder and not through the window, so a test sees what was really written
    // back.
    QVariant stored(int row, int column) { return folder->setpoint(QStringLiteral("1"), row, column); }

    // Goes through the channel's button, as the operator does, so the whole chain of display rules
    // runs. The index is the channel number, counted from 1.
    void choose(int channel) { w->Command1[channel]->click(); }
    // What a value box holds on screen, put there without its change rule.
    void onScreen(int box, const QString& text) {
        // The blocker holds the box's signals back until this function returns. The tests that use
        // it then set bank_change_index and call the counting methods themselves.
        const QSignalBlocker quiet(w->Text1[box]);
        w->Text1[box]->setText(text);
    }
    void clickTab(QTabWidget* strip, int page) { testing_support::channel::clickTab(*program, w, strip, page); }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Program> program;
    // Not owned: the window belongs to the program's forms. It is null whenever no window is open.
    channels* w = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- toggle captions

TEST_F(ChannelViews, ToggleCaptionsByValue) {
    // box is the index in Check1 and column the setpoints column behind it. The "off" pair belongs
    // to a stored 0, the "on" pair to other values that the toggle accepts.
    const struct {
        int box, column;
        const char *offCaption, *offTip, *onCaption, *onTip;
    } toggles[] = {
        {0, 1, "Not Connected", "Click to set channel to connected", "Connected", "Click to set channel to not connected"},
        {4, 50, "Control OFF", "Set Temp Control to ON (Auto)", "Control ON (Auto)", "Set Temp Control to OFF"},
        {3, 49, "Fans Continous", "Set Fans Control to Automatic", "Fans Automatic", "Set Fans Control to Continous"},
        {2, 48, "Control Heating", "Set Control for Cooling", "Control Cooling", "Set Control for Heating"},
        {7, 52, "Long Term OFF", "Set Long Term Store ON", "Long Term ON", "Set Long Term Store OFF"},
        {8, 30, "Fans/Suction 1st Delay OFF", "Set Fans & Suction ON for 1st Delay", "Fans/Suction 1st Delay ON",
         "Set Fans & Suction OFF for 1st Delay"},
        {6, 43, "Auto Defrost OFF", "Set Auto Defrost ON for This Channel", "Auto Defrost ON",
         "Set Auto Defrost OFF for This Channel"},
        {41, 12, "Soft Defrost OFF", "Set Soft Defrost ON for This Channel", "Soft Defrost ON",
         "Set Soft Defrost OFF for This Channel"},
    };
    // Channels 2, 3, 4 hold 0, 1, 2 in every toggle's column (soft defrost keeps 0-1: 2 is repaired).
    for (const auto& t : toggles)
        for (int value = 0; value <= 2; ++value) store(1 + value, t.column, value);
    // Opened only after the cells are written, so the out-of-range soft defrost value is met while
    // loading. Value v lies in row 1 + v, which is channel 2 + v: value 2 is row 3, channel 4.
    open();
    for (int value = 0; value <= 2; ++value) {
        choose(2 + value);
        for (const auto& t : toggles) {
            SCOPED_TRACE(testing::Message() << "box " << t.box << " value " << value);
            // Value 2 counts as on for the other toggles, but box 41 has had its 2 repaired and so
            // shows its "off" texts for channel 4.
            const bool off = value == 0 || (t.box == 41 && value == 2);
            // Qt takes a single & in a button's text as a shortcut mark, so a literal one is
            // written doubled; this undoes the doubling. Tool tips have no such rule and are
            // compared as they are.
            EXPECT_EQ(w->Check1[t.box]->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
                      QLatin1String(off ? t.offCaption : t.onCaption));
            EXPECT_EQ(w->Check1[t.box]->toolTip(), QLatin1String(off ? t.offTip : t.onTip));
        }
    }
    // The loop ended on channel 4, whose stored value is 2: the caption reads as "on", yet the box
    // itself stands in its third, partial state.
    EXPECT_EQ(w->Check1[2]->checkState(), Qt::PartiallyChecked);
}

// ---------------------------------------------------------------- room groups

TEST_F(ChannelViews, RoomGroupsFollowTheChannel) {
    open();
    auto roomGroups = [&] {
        // Four frames, seven labels and the five boxes of the grid's middle row, 16 widgets in
        // total. Boxes 5 to 9 are the set point row, between the high alarms (0-4) and the low
        // alarms (10-14).
        std::vector<QWidget*> out{w->Frame2, w->Frame12, w->Frame15, w->frame(QStringLiteral("Associate Channels"))};
        for (int k : {3, 53, 56, 59, 62, 65, 68}) out.push_back(w->Label43[k]);
        for (int c = 5; c <= 9; ++c) out.push_back(w->Text8[c]);
        return out;
    };
    auto hiddenCount = [&] {
        int n = 0;
        // isHidden() reports the widget's own flag. isVisible() would also be false for a widget
        // on a tab page that is not in front, and so would not tell what the channel rule did.
        for (QWidget* c : roomGroups()) n += c->isHidden() ? 1 : 0;
        return n;
    };
    const int all = int(roomGroups().size());
    // Channels above 100 have no room groups. The boxes of the first and last grid rows must stay,
    // which shows that only the middle row is taken away.
    choose(150);
    EXPECT_EQ(hiddenCount(), all);
    for (int c : {0, 4, 10, 14}) EXPECT_FALSE(w->Text8[c]->isHidden()) << c;
    choose(20);
    EXPECT_EQ(hiddenCount(), 0);
    // Channel 150 comes first again so that the groups are hidden when 205 is chosen. After
    // channel 20 they would be shown, and "left as it was" would be tested from the other state.
    choose(150);
    choose(205);  // channels 201 and up leave the schedule as it was
    for (int k : {3, 53, 68}) EXPECT_TRUE(w->Label43[k]->isHidden()) << k;
    EXPECT_TRUE(w->Text8[7]->isHidden());
}

// The two types are stored crosswise: channel 3 has print type 5 and logging type 0, channel 2 the
// reverse. Each choice must therefore show one set of four times and hide the other, so a mix-up
// of the two columns is noticed.
TEST_F(ChannelViews, PrintAndDataLogTimesFollowTheirType) {
    store(2, 85, 5);   // print type of channel 3: 1 to 4 times a day
    store(1, 85, 0);
    store(2, 90, 0);   // data logging type of channel 3
    store(1, 90, 5);
    open();
    auto hidden = [&](int firstBox, int firstLabel) {
        // An entry is true only when the value box, its spin and its label are all hidden; one of
        // the three left showing makes it false.
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(w->Text2[firstBox + i]->isHidden() && w->UpDwn1[firstBox + i]->isHidden() &&
                          w->Label18[firstLabel + i]->isHidden());
        return out;
    };
    const std::vector<bool> shown(4, false), gone(4, true);
    choose(3);
    // Boxes 24-27 with labels 10-13 are the print times, boxes 28-31 with labels 15-18 the data
    // logging times.
    EXPECT_EQ(hidden(24, 10), shown);
    EXPECT_EQ(hidden(28, 15), gone);
    choose(2);
    EXPECT_EQ(hidden(24, 10), gone);
    EXPECT_EQ(hidden(28, 15), shown);
}

// ---------------------------------------------------------------- daily schedule

TEST_F(ChannelViews, ScheduleGrid) {
    const QString none;
    // Column 0 is the stretch from midnight to the first time and carries on set point 4 from the
    // day before; columns 1-4 begin at their own set point's time. A column without a stretch of
    // its own stays empty and takes a neighbour's colour: with both times at 360, column 1 is
    // empty and green like column 2.
    const struct {
        const char* what;
        int times[4];
        // Bit k stands for set point k + 1: 15 uses all four, while 11 = 1 + 2 + 8 leaves out set
        // point 3. Its column is then empty and keeps the green of set point 2, which is still
        // running.
        int sundayMask;
        std::int32_t colours[5];    // columns 0-4, every row alike
        int valuesFrom[5];          // set point whose values a column shows; 0: none
    } cases[] = {
        {"all used", {360, 480, 720, 1080}, 15, {kBlue, kOrange, kGreen, kYellow, kBlue}, {4, 1, 2, 3, 4}},
        {"equal times", {360, 360, 720, 1080}, 15, {kBlue, kGreen, kGreen, kYellow, kBlue}, {4, 0, 2, 3, 4}},
        {"set point 1 at midnight", {0, 480, 720, 1080}, 15, {kOrange, kOrange, kGreen, kYellow, kBlue}, {0, 1, 2, 3, 4}},
        {"set point 3 unused", {360, 480, 720, 1080}, 11, {kBlue, kOrange, kGreen, kGreen, kBlue}, {4, 1, 2, 0, 4}},
    };
    int row = 1;
    for (const auto& c : cases) {
        for (int k = 0; k < 4; ++k) {
            // Times are minutes after midnight, so 360 is 06:00. The temperatures below are stored
            // in tenths, so -10 shows as -1.0. Each set point gets its own numbers, so a value in
            // the wrong column cannot pass.
            store(row, 6 + k, c.times[k]);
            store(row, 2 + k, -10 * (k + 1));       // set points -1.0 .. -4.0
            store(row, 14 + k, 10 * (k + 1));       // high alarms 1.0 .. 4.0
            store(row, 19 + k, -100 * (k + 1));     // low alarms -10.0 .. -40.0
        }
        // Column 54 is Sunday's mask, the day whose page is shown when the window opens.
        store(row, 54, c.sundayMask);
        ++row;
    }
    open();
    row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case in row r belongs to channel r + 1.
        choose(row + 1);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(w->Label42[k]->text(), w->hhmm(c.times[k]));
        for (int col = 0; col < 5; ++col) {
            const int sp = c.valuesFrom[col];
            // Top to bottom the grid shows high alarm, set point and low alarm. For set point 2
            // that is 2.0, -2.0 and -20.0.
            const QString expected[3] = {sp ? platform::OneDecimal(sp * 1.0) : none,
                                         sp ? platform::OneDecimal(-sp * 1.0) : none,
                                         sp ? platform::OneDecimal(-10.0 * sp) : none};
            for (int r = 0; r < 3; ++r) {
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << col);
                EXPECT_EQ(platform::backColour(w->Text8[5 * r + col]), c.colours[col]);
                // The window also keeps the colours in an array of its own, which has to agree
                // with what the boxes are painted with.
                EXPECT_EQ(w->schedule_colours[5 * r + col], c.colours[col]);
                EXPECT_EQ(w->Text8[5 * r + col]->text(), expected[r]);
            }
        }
        ++row;
    }
    // Another main page: choosing a channel leaves the grid and the time labels as they were.
    store(2, 6, 300);
    clickTab(w->SSTab1, 1);
    choose(3);  // equal times, set point 1 at 05:00
    EXPECT_EQ(w->Text8[1]->text(), QStringLiteral("1.0"));
    EXPECT_EQ(platform::backColour(w->Text8[1]), kOrange);
    // This box and the time label tell the two channels apart. The grid still belongs to channel
    // 5, where set point 3 is unused and set point 1 starts at 06:00; a redraw for channel 3 would
    // give 3.0 here and 05:00 in the label.
    EXPECT_EQ(w->Text8[3]->text(), QString());
    EXPECT_EQ(w->Label42[0]->text(), QStringLiteral("06:00"));
}

TEST_F(ChannelViews, ScheduleTimesOnTheShownDay) {
    // Channel 5 gets 05:00, 06:00, 07:00 and 08:00.
    for (int k = 0; k < 4; ++k) store(4, 6 + k, 300 + 60 * k);
    open();
    choose(5);
    clickTab(w->SSTab4, 3);
    for (int k = 0; k < 4; ++k) {
        // Each day page has four time labels, at 4 * day + k, so page 3 starts at label 12. The
        // first page's labels must hold the same times, not be emptied by the switch.
        EXPECT_EQ(w->Label42[12 + k]->text(), w->hhmm(300 + 60 * k));
        EXPECT_EQ(w->Label42[k]->text(), w->hhmm(300 + 60 * k));
    }
}

// The masks lie in columns 54 + day, with Sunday as day 0, and the raw number shows in Text1[32 +
// day]. Example: 10 = 2 + 8 ticks set points 2 and 4. A value outside the range or without a
// number ticks nothing.
TEST_F(ChannelViews, DayTogglesFromTheMasks) {
    store(5, 54, 5);     // Sunday: set points 1 and 3
    store(5, 55, 16);    // Monday: outside 1-15
    store(5, 56, "x");   // Tuesday: no number
    store(5, 57, 10);    // Wednesday: 2 and 4
    open();
    choose(6);
    auto ticks = [&](int day) {
        QString s;
        // Spells a day as four characters, set point 1 first, so a failure shows the pattern at a
        // glance. Day 1 begins at toggle 11 + 4 = 15.
        for (int k = 0; k < 4; ++k) s += w->Check1[11 + 4 * day + k]->checkState() == Qt::Checked ? 'x' : '.';
        return s;
    };
    EXPECT_EQ(ticks(0), QStringLiteral("x.x."));
    EXPECT_EQ(ticks(1), QStringLiteral("...."));
    EXPECT_EQ(ticks(2), QStringLiteral("...."));
    EXPECT_EQ(ticks(3), QStringLiteral(".x.x"));
    // The Sunday page's captions follow its toggles.
    EXPECT_EQ(w->Check1[11]->text(), QStringLiteral("Use Temp 1"));
    EXPECT_EQ(w->Check1[12]->text(), QStringLiteral("Not Temp 2"));
    EXPECT_EQ(w->Check1[12]->toolTip(), QStringLiteral("Click to Use Set Point 2"));
    EXPECT_EQ(w->Check1[13]->toolTip(), QStringLiteral("Click to Not Use Set Point 3"));
    EXPECT_EQ(w->Text1[32]->text(), QStringLiteral("5"));
    // Monday and Tuesday have no set point either, but no message may come up while Sunday is the
    // page in front: the rule is applied when the day is shown.
    EXPECT_TRUE(program->ui.boxes.empty());

    // Monday shown: none of its set points is in use.
    clickTab(w->SSTab4, 1);
    // ASSERT, because the next lines read boxes[0], which must exist.
    ASSERT_EQ(program->ui.titles(), QStringList{"Invalid Selection"});
    EXPECT_EQ(program->ui.boxes[0].lines, (QStringList{"Must Select,", "at Least one Set Point"}));
    EXPECT_EQ(program->ui.boxes[0].icon, platform::Icon::Exclamation);
    // After the message, set point 4 is switched on so that the day has one. That is toggle 11 + 4
    // + 3 = 18 and bit value 8 in Text1[33]; the focus goes to this toggle.
    EXPECT_EQ(ticks(1), QStringLiteral("...x"));
    EXPECT_EQ(w->Check1[18]->text(), QStringLiteral("Use Temp 4"));
    EXPECT_EQ(w->Check1[18]->toolTip(), QStringLiteral("Click to Not Use Set Point 4"));
    EXPECT_EQ(w->Text1[33]->text(), QStringLiteral("8"));
    EXPECT_EQ(w->window()->focusWidget(), w->Check1[18]);
}

// The stored code is not the position on screen: 0 is the middle, 1 the top and 2 the bottom. An
// unknown code or an empty cell gives no word and hides all three marks.
TEST_F(ChannelViews, DifferentialPosition) {
    const struct {
        QVariant stored;
        const char* word;
        int shown;  // 0 top, 1 middle, 2 bottom, -1 none
    } cases[] = {{0, "Middle", 1}, {1, "Top", 0}, {2, "Bottom", 2}, {3, "", -1}, {QVariant(), "", -1}};
    int row = 1;
    for (const auto& c : cases) store(row++, 11, c.stored);
    open();
    row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Rows started at 1, so the first case is channel 2; raising the counter before use turns
        // the row into its channel number.
        choose(++row);
        EXPECT_EQ(w->Text2[40]->text(), QLatin1String(c.word));
        // The marks are drawn in two places, and both copies must follow the channel.
        for (int copy = 0; copy < 2; ++copy) {
            EXPECT_EQ(!w->Label23[copy]->isHidden(), c.shown == 0);
            EXPECT_EQ(!w->Line6[copy]->isHidden(), c.shown == 0);
            EXPECT_EQ(!w->Label24[copy]->isHidden(), c.shown == 1);
            EXPECT_EQ(!w->Line7[copy]->isHidden(), c.shown == 1);
            EXPECT_EQ(!w->Label25[copy]->isHidden(), c.shown == 2);
            EXPECT_EQ(!w->Line8[copy]->isHidden(), c.shown == 2);
        }
    }
}

// ---------------------------------------------------------------- plant-wide values

TEST_F(ChannelViews, EmptyBankChoicesAreStoredAsTheirFirstEntry) {
    for (int c = 213; c <= 222; ++c) store(0, c, QVariant());
    // One column holds an empty text instead of a null, and both kinds of emptiness must end up as
    // 0.
    store(0, 214, "");
    open();
    for (int c = 213; c <= 222; ++c) {
        // The 0 has to be in the stored table, not just in the window. Column c belongs to combo
        // and box 195 + (c - 213), so 213 to 222 are 195 to 204.
        EXPECT_EQ(stored(0, c), QVariant(0)) << c;
        EXPECT_EQ(w->Combo1[195 + c - 213]->currentIndex(), 0) << c;
        EXPECT_EQ(w->Text1[195 + c - 213]->text(), QStringLiteral("0")) << c;
    }
}

// The captions give the switching points, half a differential above and below the set point. On
// temperature the values are tenths: -150 and 20 are -15.0 and 2.0, giving -14 and -16 oC. On
// pressure they are whole: 300 with 25 gives 312.5 and 287.5 KPA.
TEST_F(ChannelViews, PlantWideValuesAndCaptions) {
    store(0, 219, 1);     // bank 2 on temperature
    store(0, 101, -150);  // its set point and differential
    store(0, 106, 20);
    store(0, 102, 300);   // bank 3 on pressure
    store(0, 107, 25);
    store(0, 136, 1000);  // condenser bank 2
    store(0, 141, 40);
    store(0, 211, 50);    // liquid level
    store(0, 212, 10);
    store(0, 201, 1);
    store(0, 84, 12);     // power on start delay (plain)
    store(0, 172, 1);     // order type of bank 2 (list)
    store(9, 84, 99);     // a channel's own row never shows
    open();
    choose(10);
    // Plant-wide values come from row 0, but the recordset has to stand on the chosen channel's
    // row afterwards, or later edits would land in another channel. Channel 10 is row 9.
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 9);
    EXPECT_EQ(w->press_t_on[87]->text(), QStringLiteral("-14 oC"));
    EXPECT_EQ(w->press_t_off[87]->text(), QStringLiteral("-16 oC"));
    EXPECT_EQ(w->press_t_on[88]->text(), QStringLiteral("312.5 KPA"));
    EXPECT_EQ(w->press_t_off[88]->text(), QStringLiteral("287.5 KPA"));
    // Condenser bank 2: 1000 with a differential of 40 gives 1020 and 980. The compressor captions
    // start at index 86, the condenser ones at 121.
    EXPECT_EQ(w->press_t_on[122]->text(), QStringLiteral("1020 KPA"));
    EXPECT_EQ(w->press_t_off[122]->text(), QStringLiteral("980 KPA"));
    // The liquid level uses indexes 0 and 1 of the same array for its upper and lower points: 50
    // plus and minus half of 10.
    EXPECT_EQ(w->press_t_on[0]->text(), QStringLiteral("55 %"));
    EXPECT_EQ(w->press_t_on[1]->text(), QStringLiteral("45 %"));
    EXPECT_EQ(w->Check1[40]->checkState(), Qt::Checked);
    EXPECT_EQ(w->Text1[51]->text(), QStringLiteral("12"));
    EXPECT_EQ(w->Combo1[158]->currentIndex(), 1);
    EXPECT_EQ(w->Text2[87]->text(), QStringLiteral("-15.0"));
    EXPECT_FALSE(w->bank_pressure_control[1]);

    // No differential: the liquid level reads "Invalid"; a bank whose differential is no
    // number keeps its captions.
    store(0, 212, QVariant());
    store(0, 106, QVariant());
    // The cells were emptied behind the window's back, so another channel has to be chosen before
    // the captions are worked out again.
    choose(11);
    EXPECT_EQ(w->press_t_on[0]->text(), QStringLiteral("Invalid"));
    EXPECT_EQ(w->press_t_on[1]->text(), QStringLiteral("Invalid"));
    EXPECT_EQ(w->press_t_on[87]->text(), QStringLiteral("-14 oC"));
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 10);
}

// ---------------------------------------------------------------- bank views

TEST_F(ChannelViews, BankUnitsShowValuesTipsAndCaptions) {
    // Both banks hold the same numbers, so a difference on screen can only come from the unit. On
    // temperature -180 reads -18.0 and switches at -17 and -19; on pressure it stays -180 and
    // switches at -170 and -190.
    store(0, 218, 1);  // bank 1 on temperature, bank 2 on pressure, the same values
    store(0, 219, 0);
    for (int bank = 0; bank < 2; ++bank) {
        store(0, 100 + bank, -180);
        store(0, 105 + bank, 20);
        store(0, 120 + bank, 35);
        store(0, 125 + bank, -250);
    }
    open();
    const struct {
        int bank;
        const char *setPoint, *differential, *fastLoad, *pumpDown, *on, *off, *tip;
    } cases[] = {
        {0, "-18.0", "2.0", "3.5", "-25.0", "-17 oC", "-19 oC", "Set the compressor set point in temperature oC."},
        {1, "-180", "20", "35", "-250", "-170 KPA", "-190 KPA", "Set the compressor set point in suction pressure KPA."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        // The boxes lie in blocks of five, one per bank: set points from 86, differentials from
        // 91, fast load from 106 and pump down from 111.
        EXPECT_EQ(w->Text2[86 + c.bank]->text(), QLatin1String(c.setPoint));
        EXPECT_EQ(w->Text2[91 + c.bank]->text(), QLatin1String(c.differential));
        EXPECT_EQ(w->Text2[106 + c.bank]->text(), QLatin1String(c.fastLoad));
        EXPECT_EQ(w->Text2[111 + c.bank]->text(), QLatin1String(c.pumpDown));
        EXPECT_EQ(w->press_t_on[86 + c.bank]->text(), QLatin1String(c.on));
        EXPECT_EQ(w->press_t_off[86 + c.bank]->text(), QLatin1String(c.off));
        EXPECT_EQ(w->Text2[86 + c.bank]->toolTip(), QLatin1String(c.tip));
        EXPECT_EQ(w->UpDwn1[86 + c.bank]->toolTip(), QLatin1String(c.tip));
    }
    EXPECT_EQ(w->Text2[111]->toolTip(), QStringLiteral("Set the compressor pump down set point in temperature oC."));
    EXPECT_EQ(w->UpDwn1[107]->toolTip(),
              QStringLiteral("Set the compressor fast load set point in suction pressure KPA."));
    EXPECT_EQ(w->Text2[92]->toolTip(),
              QStringLiteral("Set the compressor set point differential in suction pressure KPA."));

    // The operator puts bank 1 on pressure.
    testing_support::entry::choose(w->Combo1[200], 0);
    EXPECT_TRUE(w->bank_pressure_control[0]);
    EXPECT_EQ(w->Text2[86]->text(), QStringLiteral("-180"));
    EXPECT_EQ(w->press_t_on[86]->text(), QStringLiteral("-170 KPA"));
}

TEST_F(ChannelViews, CompressorBankTabRecordedHalfASecondLater) {
    // With five banks the third tab can be chosen.
    store(0, 83, 5);
    open();
    clickTab(w->SSTab1, 2);
    clickTab(w->SSTab6[0], 2);
    EXPECT_EQ(w->current_comp_bank, 0);
    // The clock is moved by hand, so the delay is tested to the millisecond: nothing at 499, the
    // new bank at 500. A shorter or longer delay fails one of the two checks.
    program->clock.advance(499);
    EXPECT_EQ(w->current_comp_bank, 0);
    program->clock.advance(1);
    EXPECT_EQ(w->current_comp_bank, 2);
}

TEST_F(ChannelViews, BankCountAtLoad) {
    // A count above 5 and an empty cell both show all five banks. Bank 1 is left out of the checks
    // below, which start at b = 1.
    const struct {
        QVariant count;
        int banksShown;
    } cases[] = {{1, 1}, {3, 3}, {5, 5}, {7, 5}, {QVariant(), 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.toString().toStdString());
        // No window is open at this point of the loop, so the count goes into the folder and is
        // met by the next open().
        store(0, 83, c.count);
        for (int b = 0; b < 5; ++b) store(0, 78 + b, 4);  // channels per bank 4, compressors 2, condensers 1
        for (int b = 0; b < 5; ++b) store(0, 155 + b, 2);
        for (int b = 0; b < 5; ++b) store(0, 160 + b, 1);
        open();
        for (int b = 1; b < 5; ++b) {
            const bool shown = b < c.banksShown;
            // Three rows of count boxes, for channels (67), compressors (141) and condensers
            // (146); their range captions start at labels 19, 24 and 40.
            for (int first : {67, 141, 146}) {
                EXPECT_EQ(!w->Text1[first + b]->isHidden(), shown) << first + b;
                EXPECT_EQ(!w->UpDwn1[first + b]->isHidden(), shown) << first + b;
            }
            for (int caption : {19, 24, 40}) EXPECT_EQ(!w->Label18[caption + b]->isHidden(), shown) << caption + b;
            EXPECT_EQ(!w->Label18[67 + b]->isHidden(), shown);
            // Tabs of banks beyond the count cannot be chosen; they stay in the strip.
            const bool selectable = c.count.isNull() || c.count.toInt() > 5 || b < c.banksShown;
            for (QTabWidget* s : {w->SSTab3, w->SSTab6[0], w->SSTab7}) {
                EXPECT_EQ(s->isTabEnabled(b), selectable) << b;
                EXPECT_TRUE(s->isTabVisible(b));
            }
        }
        // Hidden banks keep their counts and their numbers.
        EXPECT_EQ(w->Label18[23]->text(), QStringLiteral("17 to 20"));
        EXPECT_EQ(w->Label18[28]->text(), QStringLiteral("9 to 10"));
        EXPECT_EQ(w->Label18[44]->text(), QStringLiteral("5 to 5"));
        EXPECT_EQ(w->Text1[71]->text(), QStringLiteral("4"));
        // Without this, the next round's store() would write through the open window instead of
        // preparing the folder.
        close();
    }
}

TEST_F(ChannelViews, BankCountChanged) {
    store(0, 83, 5);
    open();
    clickTab(w->SSTab1, 1);
    clickTab(w->SSTab3, 4);
    // Box 72 is the number of banks. It is filled without its change rule, so the index of the
    // edited box is set by hand and both methods are called in turn.
    onScreen(72, QStringLiteral("2"));
    w->bank_change_index = 72;
    w->chan_bank_counts();
    w->comp_tab_select();
    // isVisible() is meaningful here because the page with these boxes was brought to the front
    // above. Two banks leave boxes 67 and 68.
    EXPECT_TRUE(w->Text1[68]->isVisible());
    EXPECT_FALSE(w->Text1[69]->isVisible());
    EXPECT_FALSE(w->SSTab3->isTabEnabled(2));
    EXPECT_TRUE(w->SSTab3->isTabEnabled(1));
    EXPECT_EQ(w->SSTab3->currentIndex(), 4);  // the selected tab stays
    // Halves go to the even count; a count that is no number changes nothing.
    for (const char* text : {"2.5", "x", "0", "6"}) {
        // 2.5 rounds down to the even 2, and the other three are not valid counts. In each case
        // the third tab must stay disabled, as it was with 2 banks.
        onScreen(72, QLatin1String(text));
        w->comp_tab_select();
        EXPECT_FALSE(w->SSTab3->isTabEnabled(2)) << text;
    }
    // Here the even neighbour lies above: 3.5 becomes 4, so the fourth tab opens and the fifth
    // does not.
    onScreen(72, QStringLiteral("3.5"));
    w->comp_tab_select();
    EXPECT_TRUE(w->SSTab7->isTabEnabled(3));
    EXPECT_FALSE(w->SSTab7->isTabEnabled(4));
}

TEST_F(ChannelViews, CountEditsKeepTheirTotals) {
    // The limits are 27 compressors, 12 condensers and 100 channels. Where the running total
    // passes the limit, that bank goes to 0: 10, 10, 5 and 5 reach 30 at bank 4, which leaves 25.
    // An entry that is no number counts as nothing and stays on screen.
    const struct {
        const char* what;
        int first, changed;
        std::vector<const char*> before, after;
        // The highest value a spin allows is the limit less what the other banks hold. With 10,
        // 10, 5, 0, 0 bank 2 may go up to 27 - 15 = 12, bank 3 to 7, and the empty banks to 2.
        std::vector<int> spinMax;  // banks 2-5
        std::vector<const char*> captions;
    } cases[] = {
        {"compressors over 27", 141, 141, {"10", "10", "5", "5", "0"}, {"10", "10", "5", "0", "0"}, {12, 7, 2, 2},
         {"1 to 10", "11 to 20", "21 to 25", "None", "None"}},
        {"condensers over 12", 146, 146, {"12", "0", "0", "0", "1"}, {"12", "0", "0", "0", "0"}, {0, 0, 0, 0},
         {"1 to 12", "None", "None", "None", "None"}},
        {"bank 2 edited over a full bank 1", 141, 142, {"27", "5", "0", "0", "0"}, {"27", "0", "0", "0", "0"},
         {0, 0, 0, 0}, {"1 to 27", "None", "None", "None", "None"}},
        {"channels within 100", 67, 69, {"20", "30", "10", "x", "0"}, {"20", "30", "10", "x", "0"}, {70, 50, 40, 40},
         {"1 to 20", "21 to 50", "51 to 60", "None", "None"}},
        {"a count box of another kind", 146, 141, {"12", "0", "0", "0", "1"}, {"12", "0", "0", "0", "1"},
         {12, 12, 12, 12}, {"1 to 12", "None", "None", "None", "13 to 13"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // Starts the spins at the full limit. In the last case the edited box is of another kind,
        // so counts and maxima must stay untouched and still read 12; only the captions are
        // written.
        for (int b = 1; b < 5; ++b) w->UpDwn1[c.first + b]->setMax(c.first == 67 ? 100 : c.first == 141 ? 27 : 12);
        for (int b = 0; b < 5; ++b) onScreen(c.first + b, QLatin1String(c.before[b]));
        w->bank_change_index = c.changed;
        // The first box tells the kind, and with it the method to call and the row of captions to
        // read below.
        if (c.first == 141) w->comp_bank_counts();
        if (c.first == 146) w->cond_bank_counts();
        if (c.first == 67) w->chan_bank_counts();
        const int captionFirst = c.first == 141 ? 24 : c.first == 146 ? 40 : 19;
        for (int b = 0; b < 5; ++b) {
            EXPECT_EQ(w->Text1[c.first + b]->text(), QLatin1String(c.after[b])) << b;
            EXPECT_EQ(w->Label18[captionFirst + b]->text(), QLatin1String(c.captions[b])) << b;
            if (b) {
                EXPECT_EQ(w->UpDwn1[c.first + b]->Max(), c.spinMax[b - 1]) << b;
            }
        }
        close();
    }
}

TEST_F(ChannelViews, OrderListsBankByBank) {
    // The compressor order is one list down column 207, shared out by the banks' counts: the first
    // 3 entries go to bank 1, none to bank 2, the next 2 to bank 3. An empty bank uses up no
    // entry.
    const int counts[] = {3, 0, 2, 0, 0};
    const int orders[] = {2, 1, 3, 5, 4};
    for (int b = 0; b < 5; ++b) store(0, 155 + b, counts[b]);
    for (int r = 0; r < 5; ++r) store(r, 207, orders[r]);
    // Just bank 2 has condensers, so it takes the condenser list in column 206 from its first row:
    // 7, then 9.
    for (int b = 0; b < 5; ++b) store(0, 160 + b, b == 1 ? 2 : 0);
    store(0, 206, 7);
    store(1, 206, 9);
    open();
    const QString none = QStringLiteral("No compressors in this bank");
    EXPECT_EQ(w->comporder[0]->text(), QStringLiteral("2 - 1 - 3"));
    EXPECT_EQ(w->comporder[1]->text(), none);
    EXPECT_EQ(w->comporder[2]->text(), QStringLiteral("5 - 4"));
    EXPECT_EQ(w->comporder[3]->text(), none);
    EXPECT_EQ(w->comporder[4]->text(), none);
    EXPECT_EQ(w->condorder[0]->text(), QStringLiteral("No condensers in this bank"));
    EXPECT_EQ(w->condorder[1]->text(), QStringLiteral("7 - 9"));
    // The list is read from row 0 downwards while channel 30 is chosen, so the recordset must be
    // back on row 29 when the method returns.
    choose(30);
    w->comp_order_list();
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 29);
    EXPECT_EQ(w->comporder[2]->text(), QStringLiteral("5 - 4"));
}

// ---------------------------------------------------------------- PID layout

namespace {

// The order is that of the characters in the groups strings of PidLayoutByTypeVersionAndChannel: a
// new group needs its own character at the same place in each string. kGroups stays last, since it
// gives the number of groups.
enum Group { TempDiff, DiffType, DiffTypeRaw, BottomNote, PidDiff, StartTimes, CheckDelay, LowFinish, FourSensor, kGroups };

std::vector<QWidget*> groupControls(channels* w, int g) {
    switch (g) {
    case TempDiff: return {w->Text2[39], w->UpDwn1[39], w->Label18[1]};
    case DiffType: return {w->Text2[40], w->UpDwn1[40], w->Label20};
    case DiffTypeRaw: return {w->Text1[40]};
    case BottomNote: return {w->Label39};
    case PidDiff: return {w->Text2[41], w->UpDwn1[41], w->Label18[0]};
    case StartTimes: return {w->Label18[4]};
    case CheckDelay: return {w->Text2[192], w->UpDwn1[192], w->Label18[29]};
    case LowFinish: return {w->Text2[205], w->UpDwn1[205], w->Label4};
    // FourSensor: a value box, spin and label for each of 206, 207 and 208.
    default: {
        std::vector<QWidget*> out;
        for (int i = 206; i <= 208; ++i) out.insert(out.end(), {w->Text2[i], w->UpDwn1[i], w->Label18[i]});
        return out;
    }
    }
}

// 'S' every control of the group shown, 'H' every one hidden, '?' a mixture.
char groupState(channels* w, int g) {
    int shown = 0;
    const auto controls = groupControls(w, g);
    // Asks for the control's own flag, so the result does not depend on which tab page is in
    // front.
    for (QWidget* c : controls) shown += c->isHidden() ? 0 : 1;
    return shown == int(controls.size()) ? 'S' : shown == 0 ? 'H' : '?';
}

}  // namespace

TEST_F(ChannelViews, PidLayoutByTypeVersionAndChannel) {
    // Visibility by group as the operator finds it after choosing the channel; '=' keeps what the
    // previous layout left.
    const struct {
        // Reading a row: type 4 on version 14, channel 5, shows the temperature differential,
        // hides both differential type groups and the four sensors, shows the rest, and has
        // diagram 4. The channel 70 rows differ in type but not in result: above 66 a channel's
        // own type is not used.
        int type;
        bool current;  // version 14
        int channel;
        const char* groups;  // TempDiff DiffType Raw BottomNote PidDiff StartTimes CheckDelay LowFinish FourSensor
        int diagram;         // -1 none
        const char* delayCaption;
    } cases[] = {
        {0, true, 5, "SS=HHHHHH", 0, "PID Check Delay Sec"},
        {1, true, 5, "HH=HHHHHH", -1, "PID Check Delay Sec"},
        {2, false, 10, "HH=HHHHHH", -1, "PID Check Delay Sec"},
        {3, true, 10, "HH=HHHHHH", -1, "PID Check Delay Sec"},
        {6, true, 40, "HH=HHHHHH", -1, "PID Check Delay Sec"},
        {4, true, 5, "SHHSSSSSH", 4, "PID Check Delay Sec"},
        {4, false, 5, "SHHH=HHHH", 4, "PID Check Delay Sec"},
        {4, true, 40, "SHHSSSSSH", 4, "PID Check Delay Sec"},
        {5, true, 10, "SSHHHSSHS", 3, "EVAP-FAN Chk Delay Sec"},
        {5, true, 40, "SSHHHSHHH", 3, "EVAP-FAN Chk Delay Sec"},
        {5, false, 10, "SSHH=HHHH", 3, "EVAP-FAN Chk Delay Sec"},
        {7, true, 10, "SS=HHHSHH", 7, "Super/Heat Required"},
        {7, false, 40, "SS=HHHSHH", 7, "Super/Heat Required"},
        {0, false, 70, "SS==HHHHH", -1, "PID Check Delay"},
        {4, true, 70, "SS==HHHHH", -1, "PID Check Delay"},
        {7, false, 70, "SS==HHHHH", -1, "PID Check Delay"},
    };
    // The layout before each case: channel 1 of type 4 on the same version, then channel 3 of
    // type 0 where the case keeps the PID differential (so both states are seen to stay).
    for (int version = 0; version < 2; ++version) {
        const bool current = version == 0;
        // Each case runs after two different channels. On version 14, channel 1 (type 4) leaves
        // the PID differential shown and channel 3 (type 0) leaves it hidden, so a '=' is tried
        // from both states.
        for (int priorPid = 0; priorPid < 2; ++priorPid) {
            for (const auto& c : cases) {
                if (c.current != current) continue;
                store(c.channel - 1, 209, c.type);
            }
            store(0, 209, 4);
            store(2, 209, 0);
            open(current ? QStringLiteral("14") : QStringLiteral("8.7"));
            for (const auto& c : cases) {
                if (c.current != current) continue;
                SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << (current ? "14" : "8.7")
                                                << " channel " << c.channel << " prior " << priorPid);
                // Several cases use the same channel, and the loop before open() left only the
                // last type in its row. The case's own type is therefore written again just before
                // use.
                store(c.channel - 1, 209, c.type);
                choose(priorPid ? 1 : 3);
                // Taken after the earlier channel and before the tested one; a '=' group must
                // still be in this state afterwards.
                char before[kGroups];
                for (int g = 0; g < kGroups; ++g) before[g] = groupState(w, g);
                choose(c.channel);
                for (int g = 0; g < kGroups; ++g) {
                    const char want = c.groups[g] == '=' ? before[g] : c.groups[g];
                    EXPECT_EQ(groupState(w, g), want) << "group " << g;
                }
                // A diagram of -1 matches no k, so it demands that all eight frames are hidden.
                for (int k = 0; k < 8; ++k) EXPECT_EQ(!w->Frame14[k]->isHidden(), k == c.diagram) << "diagram " << k;
                EXPECT_EQ(w->Label18[29]->text(), QLatin1String(c.delayCaption));
                // No layout may change the width of these spins.
                for (int i : {39, 40, 41, 192}) EXPECT_EQ(w->UpDwn1[i]->width(), 16);
            }
            close();
        }
    }
}

TEST_F(ChannelViews, PidLayoutAbove66) {
    // A channel above 66 is laid out by the type of its partner, the channel 66 below it: 70 - 66
    // = 4. Row 3 is therefore the one that decides for channel 70.
    store(3, 209, 4);   // channel 4, partner of channel 70
    store(4, 209, 0);   // channel 5, partner of channel 71
    store(6, 209, 2);   // channel 7, partner of channel 73
    open();
    choose(70);
    // Channel 70 is below 100 and would keep its room frames, so it is the partner's type 4 that
    // hides them.
    for (QWidget* f : {static_cast<QWidget*>(w->Frame2), static_cast<QWidget*>(w->Frame12), static_cast<QWidget*>(w->Frame15)})
        EXPECT_TRUE(f->isHidden());
    EXPECT_EQ(w->Label18[0]->text(), QStringLiteral("PID Differential"));
    EXPECT_EQ(w->Text2[41]->toolTip(), QStringLiteral("Set the PID Differential Temperature."));
    EXPECT_EQ(w->UpDwn1[41]->toolTip(), QStringLiteral("Set the PID Differential Temperature."));
    EXPECT_EQ(w->Text1[192]->toolTip(), QStringLiteral("Set the PID delay check time."));
    EXPECT_EQ(w->UpDwn1[192]->toolTip(), QStringLiteral("Set the PID delay check time."));
    choose(71);  // partner of type 0: the room frames as the room rule left them
    EXPECT_FALSE(w->Frame2->isHidden());
    EXPECT_FALSE(w->Frame15->isHidden());
    choose(150);  // partner channel 84 of type 0: hidden as a channel above 100
    EXPECT_TRUE(w->Frame2->isHidden());
    // Type 2 on the partner hides the frame too. Channel 66 is the last one laid out by its own
    // type, and there the frame comes back.
    choose(73);
    EXPECT_TRUE(w->Frame12->isHidden());
    choose(66);
    EXPECT_FALSE(w->Frame12->isHidden());
    // The tool tips stay.
    EXPECT_EQ(w->Text2[41]->toolTip(), QStringLiteral("Set the PID Differential Temperature."));
}

// On a unit before version 14 a type 4 channel leaves the PID differential as it was: shown from
// the design until another layout hides it.
TEST_F(ChannelViews, OlderUnitKeepsThePidDifferential) {
    store(0, 209, 4);
    store(2, 209, 0);
    open(QStringLiteral("8.7"));
    // Read before a channel is chosen, so this is the state the window opens in.
    EXPECT_EQ(groupState(w, PidDiff), 'S');
    EXPECT_EQ(groupState(w, CheckDelay), 'H');
    choose(3);
    EXPECT_EQ(groupState(w, PidDiff), 'H');
    // Back on the type 4 channel the group stays hidden, although the same channel showed it
    // before: the result depends on the channel visited in between.
    choose(1);
    EXPECT_EQ(groupState(w, PidDiff), 'H');
}

TEST_F(ChannelViews, PidLayoutOfChannel0IsChannel1s) {
    store(0, 209, 7);
    open();
    // Channel 0 means that none is highlighted yet. The method sets it to 1 before it reads the
    // type, so row 0 is used, not a row before the first.
    w->highlighted_channel = 0;
    w->pid_layout();
    EXPECT_EQ(w->highlighted_channel, 1);
    EXPECT_FALSE(w->Frame14[7]->isHidden());
    EXPECT_EQ(w->Label18[29]->text(), QStringLiteral("Super/Heat Required"));
}

// ---------------------------------------------------------------- layout

// Every spin control on the first page stands right beside the box it steps, whatever the
// widest entry of its column (Set Point 1-4, Room Temp Differential and Differential Type too).
TEST_F(ChannelViews, SpinsStandBesideTheirBoxes) {
    open();
    // The condition never holds, so events are simply handled until the limit. Positions read
    // before the layout has run would mean nothing.
    testing_support::pumpUntil([] { return false; }, 2);
    int seen = 0;
    for (const auto& [i, spin] : w->UpDwn1) {
        // Controls on pages that are not in front are skipped.
        if (!spin->isVisible()) continue;
        // A spin steps the Text2 box of its index where that one is on screen, and otherwise the
        // Text1 box.
        QWidget* box = w->Text2.has(i) && w->Text2[i]->isVisible() ? static_cast<QWidget*>(w->Text2[i]) : w->Text1[i];
        ASSERT_TRUE(box->isVisible()) << i;
        // Box and spin may have different parents, so both are brought into the window's
        // coordinates before they are compared.
        const QRect b(box->mapTo(w, QPoint(0, 0)), box->size());
        const QRect s(spin->mapTo(w, QPoint(0, 0)), spin->size());
        // QRect::right() is left + width - 1, so a spin that touches its box lies 1 beyond it; up
        // to 4 is accepted.
        EXPECT_GE(s.left(), b.right()) << i;
        EXPECT_LE(s.left() - b.right(), 4) << i;
        EXPECT_LE(std::abs(s.center().y() - b.center().y()), 3) << i;
        ++seen;
    }
    // Without these two checks the test would pass with no spin visible at all. The six named here
    // are the least that must have been measured.
    for (int i : {0, 1, 2, 3, 39, 40}) EXPECT_TRUE(w->UpDwn1[i]->isVisible()) << i;
    EXPECT_GE(seen, 6);
}

// ---------------------------------------------------------------- painting

// A click on a main page's tab paints that page once, and the screen shows what a full paint
// of the frame draws (a page switch used to paint the whole page twice: more than a frame's time).
TEST_F(ChannelViews, AMainPageIsPaintedOnceAtItsTabsClick) {
    open();
    choose(1);
    auto* frame = program->forms->find<MDIForm1>();
    clickTab(w->SSTab1, 0);
    // Paints still pending from opening and choosing must be done before the counter is attached,
    // or they would be counted for the first click.
    testing_support::settle();
    // A group box of each of the first two pages, and the strip around them.
    QWidget* groups[] = {w->Frame2, w->Frame15};
    testing_support::PaintCounter paints;
    for (QWidget* g : groups) paints.watch(g);
    paints.watch(w->SSTab1);
    // The window stands on page 0, so each of the three clicks is a real change of page, and page
    // 1 is tried both on its first and on a later visit.
    for (int page : {1, 0, 1}) {
        SCOPED_TRACE(page);
        paints.reset();
        clickTab(w->SSTab1, page);
        testing_support::settle();
        ASSERT_EQ(w->SSTab1->currentIndex(), page);
        EXPECT_EQ(paints.of(groups[page]), 1);
        EXPECT_EQ(paints.of(groups[1 - page]), 0);
        EXPECT_EQ(paints.of(w->SSTab1), 1);
        // Counts alone would not notice an area left unpainted, so the screen is also compared
        // with a complete fresh paint.
        EXPECT_TRUE(testing_support::onScreen(frame) == testing_support::paintedAfresh(frame));
    }
}

// A page switch or a channel choice repaints what changed inside the window, not the window's
// title bar and frame around it (the frame painted its title bar whole under every repaint inside).
TEST_F(ChannelViews, ARepaintInsideTheWindowLeavesItsTitleBarUnpainted) {
    open();
    choose(1);
    auto* frame = program->forms->find<MDIForm1>();
    clickTab(w->SSTab1, 0);
    testing_support::settle();
    // The MDI subwindow around w is the widget that draws the title bar and frame, so it is the
    // one to count; the window's own contents are painted by other widgets.
    QWidget* sub = w->subWindow();
    ASSERT_TRUE(sub);
    // The order matters: starting on page 0 with channel 1 chosen, each step changes something.
    // Clicking the current tab or channel would leave nothing to repaint and prove nothing.
    const struct {
        const char* what;
        std::function<void()> click;
    } cases[] = {
        {"tab of the second page", [&] { clickTab(w->SSTab1, 1); }},
        {"tab of the first page", [&] { clickTab(w->SSTab1, 0); }},
        {"another channel", [&] { choose(2); }},
    };
    testing_support::PaintCounter paints;
    paints.watch(sub);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        paints.reset();
        c.click();
        testing_support::settle();
        // No paint at all is allowed on the subwindow, while the comparison below makes sure that
        // the contents were still brought up to date.
        EXPECT_EQ(paints.of(sub), 0);
        EXPECT_TRUE(testing_support::onScreen(frame) == testing_support::paintedAfresh(frame));
    }
}
