// The plant window: its table layout from the unit database and the plant status reply, read
// through the simulated unit.
#include "tests/status/PlantFixture.h"

#include <QDir>
#include <QFile>

namespace {

// Setpoint numbers, passed as the second argument of setpoint(); the first argument is the
// zero-based compressor or condenser, so setpoint(1, kEqualizer, 30) concerns the second
// compressor.
constexpr int kCompressorType = 165, kEqualizer = 167, kCondenserType = 169;

}  // namespace

// Each case writes the bank tables before open(), because the window takes its layout from the
// unit database while opening. Three compressors in bank 1 and two in bank 3 must give five
// columns side by side, not columns spaced out by bank.
TEST_F(PlantWindow, LayoutByBanksAndTypes) {
    struct Case {
        const char* what;
        std::array<int, 5> compressors, condensers;
        // The stored bank count decides the rows alone and does not limit the columns: with a
        // count of 2 the columns of bank 3 still show. A count of 6 or -1 is outside the table and
        // gives all five rows, while 0 gives none.
        int count;
        QStringList banks;      // bank texts of the shown compressor columns, first columns first
        int shownCondensers;
        int shownRows;
    };
    const Case cases[] = {
        {"3, 0, 2, 0, 0", {3, 0, 2, 0, 0}, {1, 1, 0, 0, 0}, 2, {"Bank 1", "Bank 1", "Bank 1", "Bank 3", "Bank 3"}, 2, 2},
        {"all 0", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, {}, 0, 0},
        {"bank count 6", {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 6, {"Bank 1"}, 0, 5},
        {"bank count -1", {0, 0, 0, 0, 1}, {0, 0, 0, 0, 12}, -1, {"Bank 5"}, 12, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(QStringLiteral("14"), false);
        banks(c.compressors, c.condensers, c.count);
        open();
        ASSERT_TRUE(w);
        QStringList shown;
        for (int i = 0; i < 27; ++i)
            if (!w->chanframe[i]->isHidden()) {
                // The number of columns collected so far equals the index only while no hidden
                // column has come before, so a gap in front of a shown column fails here.
                EXPECT_EQ(shown.size(), i) << "shown columns come first";
                shown << w->bank[i]->text();
            }
        EXPECT_EQ(shown, c.banks);
        int condensers = 0;
        // Adds a bool as 0 or 1. Only the number of shown condensers is checked, not their
        // positions.
        for (int i = 0; i < 12; ++i) condensers += !w->chanframec[i]->isHidden();
        EXPECT_EQ(condensers, c.shownCondensers);
        // Goes through all five rows, so rows past the count are checked to be hidden as well as
        // the others to be shown.
        for (int b = 0; b < 5; ++b) {
            const bool on = b < c.shownRows;
            EXPECT_EQ(!w->Label2[b]->isHidden(), on) << b;
            EXPECT_EQ(!w->suction[b]->isHidden(), on) << b;
            EXPECT_EQ(!w->Temp[b]->isHidden(), on) << b;
            EXPECT_EQ(!w->liquidpump[b]->isHidden(), on) << b;
        }
    }
}

// Columns 0 to 5 get the types 0, 7, 8, 9, 10 and 11, and condensers 0 and 1 the types 4 and 2.
// All of it is stored before open(), and no reply is read, so the texts seen are the ones the
// layout itself sets.
TEST_F(PlantWindow, StagesByCompressorAndCondenserType) {
    start(QStringLiteral("14"), false);
    const int types[] = {0, 7, 8, 9, 10, 11};
    for (int i = 0; i < 6; ++i) setpoint(i, kCompressorType, types[i]);
    // An equalizer setpoint of 0 hides the column's equalizer box; a value such as 30 shows it.
    setpoint(0, kEqualizer, 0);
    setpoint(1, kEqualizer, 30);
    setpoint(0, kCondenserType, 4);
    setpoint(1, kCondenserType, 2);
    open();
    ASSERT_TRUE(w);
    // Writes the stage number for a shown box and a dash for a hidden one, so "1-34----" means
    // that stages 1, 3 and 4 show. Stages count from 1, columns from 0.
    auto visible = [&](int i) {
        QString s;
        for (int j = 1; j <= 8; ++j) s += w->stage(j, i)->isHidden() ? '-' : QChar('0' + j);
        return s;
    };
    auto texts = [&](int i, std::initializer_list<int> stages) {
        QStringList s;
        for (int j : stages) s << w->stage(j, i)->text();
        return s;
    };
    EXPECT_EQ(visible(0), "1-------");
    EXPECT_EQ(visible(1), "12345678");
    EXPECT_EQ(visible(2), "1-34----");
    EXPECT_EQ(texts(2, {1, 2, 3, 4}), QStringList({"ScrewSA", "Stage 2", "Loaded", "Not fully"}));
    EXPECT_EQ(visible(3), "1-345---");
    EXPECT_EQ(texts(3, {1, 3, 4, 5}), QStringList({"Variable", "Step 0", "Loaded", "0 %"}));
    EXPECT_EQ(texts(4, {1, 3, 4, 5}), QStringList({"ScrewMV", "Step 0", "Loaded", "0 %"}));
    EXPECT_EQ(visible(5), "12345678") << "an unknown type leaves the design's boxes";
    EXPECT_TRUE(w->equal[0]->isHidden());
    EXPECT_FALSE(w->equal[1]->isHidden());
    // Condenser type 4 is the variable one: its first box is renamed and its fourth carries a
    // percentage. Type 2 keeps the third box and hides the fourth.
    EXPECT_EQ(w->stage1c[0]->text(), "Var Stg 1");
    EXPECT_EQ(w->stage4c[0]->text(), "0 %");
    EXPECT_FALSE(w->stage4c[0]->isHidden());
    EXPECT_FALSE(w->stage3c[1]->isHidden());
    EXPECT_TRUE(w->stage4c[1]->isHidden());
}

// One reply carries an example of each rule for showing a value, set up in the simulated unit
// before open() so that the window's first poll brings it. The checks then follow the reply from
// the date through temperatures, compressors and condensers to pumps and hours.
TEST_F(PlantWindow, ReplyTable) {
    start();
    for (int c = 0; c < 3; ++c) setpoint(c, kCondenserType, 4);
    setpoint(3, kCondenserType, 3);
    unitsim::PlantModel& m = unit->plant;
    // -1001 is shown as "O-R" and -1000 as "N-C" in place of a number.
    m.discharge[0] = -1001;
    m.liquid[0] = 12;
    // Raw text put over the reply at positions counted from 1. The date fills 1 to 19, so 20 is
    // the first bank's suction; each bank takes three fields of six characters, which puts the
    // second bank's suction at 38, and after five banks the first liquid level is at 110.
    m.overwrites = {{20, "-01000"}, {38, "  -5.5"}, {110, "000057"}};
    m.equal[1] = '1';
    // The arguments are not in the order of the record: the load step comes second in the record
    // but fifth here, so that it can be left out. The number is the compressor counted from 1, so
    // number 3 fills column 2, wherever the record stands in the reply.
    auto rec = [&](int r, int number, int kind, char running, int loadStep = 0, char fully = '0') {
        m.records[size_t(r)] = {number, loadStep, kind, running, fully};
    };
    rec(0, 0, 0, '1', 7);                  // no compressor: column 1 stays as it was
    rec(1, 3, 0, '1', 7);                  // overwritten by the next record
    // Load step 3 lights four boxes, the first stage and three more. Had the earlier record for
    // number 3 with step 7 won, all eight would be red.
    rec(2, 3, 0, '1', 3);
    rec(3, 4, 1, '1', 9);                  // a load step out of range changes nothing
    // Records of kind 2 take the fully flag: '1' turns boxes 3 and 4 yellow with the text "Fully",
    // '0' leaves them in the button colour with "Not fully".
    rec(4, 5, 2, '1', 0, '1');
    rec(5, 6, 2, '1', 0, '0');
    rec(6, 7, 3, '1');
    // The slot holds the step less one: 63 is shown as "Step 64" and "100 %".
    m.slot[6] = 63;
    rec(7, 8, 3, '0');
    // The condensers' slots start at 15. 64 alone means running at step 0; 95 is 64 + 31 and gives
    // step 32 of 64, hence "50 %"; 0 means stopped. The fourth condenser also gets 95, but as type
    // 3 it must ignore it.
    m.slot[15] = 64, m.slot[16] = 0, m.slot[17] = 95, m.slot[18] = 95;
    m.condenser[3] = {'1', '0', '1', '0'};
    m.pump[0] = '1';
    m.hours[0] = 0, m.hours[1] = 123, m.hoursCondenser[11] = 7;
    open();
    ASSERT_TRUE(w);
    // Taken before the reply, as the colour of a box that nothing has painted yet. Column 0 gets
    // no record with its number, so the same box must still have this colour afterwards.
    const QColor untouched = w->stage1[0]->BackColor();
    // Blue is a colour the window is not expected to use, so any repainting by the record with
    // load step 9 would show.
    w->stage1[3]->setBackColor(Qt::blue);
    ASSERT_TRUE(reply());

    EXPECT_EQ(w->Text10[2]->text(), "08:00:00 05/01/2026");
    EXPECT_EQ(w->Text10[2]->BackColor(), green);
    EXPECT_EQ(w->suction[0]->text(), "N-C");
    EXPECT_EQ(w->discharge[0]->text(), "O-R");
    EXPECT_EQ(w->liquid[0]->text(), "12");
    EXPECT_EQ(w->suction[1]->text(), "-5.5");
    EXPECT_EQ(w->liquidlevel[0]->text(), "57%");
    EXPECT_EQ(w->equal[0]->BackColor(), w->button_face);
    EXPECT_EQ(w->equal[1]->BackColor(), yellow);

    // One letter for each of the eight stages: red, green, yellow, '.' for the button colour, '-'
    // for a box the reply did not paint, '?' for anything else. The first match wins, so '-' also
    // tells that the box differs from the button colour.
    auto colours = [&](int k) {
        QString s;
        for (int j = 1; j <= 8; ++j) {
            const QColor c = w->stage(j, k)->BackColor();
            s += c == lightRed ? 'R' : c == green ? 'G' : c == yellow ? 'Y' : c == w->button_face ? '.' : c == untouched ? '-' : '?';
        }
        return s;
    };
    EXPECT_EQ(w->stage1[0]->BackColor(), untouched);
    EXPECT_EQ(colours(2), "RRRR....") << "the later record of a number wins";
    EXPECT_EQ(w->stage1[3]->BackColor(), QColor(Qt::blue));
    EXPECT_EQ(colours(4), "R-YY----");
    EXPECT_EQ(w->stage4[4]->text(), "Fully");
    EXPECT_EQ(w->stage3[4]->text(), "Loaded");
    EXPECT_EQ(colours(5), "R-..----");
    EXPECT_EQ(w->stage4[5]->text(), "Not fully");
    EXPECT_EQ(colours(6), "R-GYY---");
    EXPECT_EQ(w->stage3[6]->text(), "Step 64");
    EXPECT_EQ(w->stage5[6]->text(), "100 %");
    // A stopped compressor of kind 3 has all eight boxes painted in the button colour, the hidden
    // ones too, and its texts go back to step 0 instead of keeping old values.
    EXPECT_EQ(colours(7), "........");
    EXPECT_EQ(QStringList({w->stage3[7]->text(), w->stage4[7]->text(), w->stage5[7]->text()}),
              QStringList({"Step 0", "Loaded", "0 %"}));

    // The same idea for the four condenser boxes, but without a letter for unpainted ones: the
    // reply is expected to paint each box.
    auto condenser = [&](int c) {
        QString s;
        for (int j = 1; j <= 4; ++j) {
            const QColor col = w->stagec(j, c)->BackColor();
            s += col == green ? 'G' : col == yellow ? 'Y' : col == w->button_face ? '.' : '?';
        }
        return s;
    };
    EXPECT_EQ(condenser(0), "G...");
    EXPECT_EQ(w->stage2c[0]->text(), "Step 0");
    EXPECT_EQ(w->stage4c[0]->text(), "0 %");
    EXPECT_EQ(condenser(1), "....");
    EXPECT_EQ(condenser(2), "GYYY");
    EXPECT_EQ(w->stage2c[2]->text(), "Step 32");
    EXPECT_EQ(w->stage4c[2]->text(), "50 %");
    EXPECT_EQ(condenser(3), "G.G.") << "a fixed condenser follows its flags, whatever its slot";

    EXPECT_EQ(w->liquidpump[0]->text(), "ON");
    EXPECT_EQ(w->liquidpump[1]->text(), "OFF");
    EXPECT_EQ(w->hours_run[0]->text(), "0 H");
    EXPECT_EQ(w->hours_run[1]->text(), "123 H");
    EXPECT_EQ(w->hours_runc[11]->text(), "7 H");
}

TEST_F(PlantWindow, UnreadableOrShortReplies) {
    struct Case {
        const char* what;
        // The length at which the unit cuts its reply; -1 sends it whole.
        int truncateAt;
        std::vector<unitsim::PlantModel::Overwrite> overwrites;
        bool complete;
        const char* hours0;   // hours box of compressor 1
        const char* pump0;
        const char* mvData;   // nullptr: the monitor blocks follow the date
        bool records;         // the compressor records were shown
    };
    const Case cases[] = {
        {"bad hours", -1, {{990, "00a12"}}, false, "00a12", "ON", nullptr, true},
        // The keyword fills the last slot: the last condenser's slot is unreadable.
        {"ends before the monitor blocks", 1378, {}, false, "????", "????", "08:00:00 05/01/2026", true},
        {"cut inside the step slots", 1300, {}, false, "????", "????", "08:00:00 05/01/2026", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        unit->plant.truncateAt = c.truncateAt;
        unit->plant.overwrites = c.overwrites;
        unit->plant.hours[0] = 5;
        unit->plant.pump[0] = '1';
        // Two records serve as probes: number 2 arrives in each case, while number 26 is lost only
        // with the cut at 1300.
        unit->plant.records[1] = {2, 0, 0, '1', '0'};
        unit->plant.records[25] = {26, 7, 0, '1', '0'};
        open();
        ASSERT_TRUE(w);
        ASSERT_TRUE(reply());
        EXPECT_EQ(w->hours_run[0]->text(), c.hours0);
        EXPECT_EQ(w->liquidpump[0]->text(), c.pump0);
        EXPECT_EQ(w->stage1[1]->BackColor(), lightRed) << "a record before the cut is shown";
        EXPECT_EQ(w->stage1[25]->BackColor() == lightRed, c.records);
        EXPECT_EQ(w->Text10[2]->BackColor() == green, c.complete) << "only a whole reply is highlighted";
        // MvData is the 19 characters of the date followed by the reply from offset 1384 on. When
        // the reply ends before that offset only the date is left, as the two cut cases expect.
        if (c.mvData) EXPECT_EQ(w->MvData, c.mvData);
        else EXPECT_EQ(w->MvData, w->datain.left(19) + w->datain.mid(1384));
    }
}

// ---------------------------------------------------------------- polling

TEST_F(PlantWindow, MonitorAlarmRequestHalfASecondAfterEachWholeReply) {
    // Version 14 asks for the monitor alarms after a whole reply; version 7.9 must not ask at all.
    for (const char* version : {"14", "7.9"}) {
        SCOPED_TRACE(version);
        start(QString::fromLatin1(version));
        open();
        ASSERT_TRUE(w);
        ASSERT_TRUE(reply());
        // Taken relative to t0, since polls() gives its times from there too.
        const qint64 replied = program->clock.msecs() - t0;
        run(1000);
        const std::vector<qint64> t = polls("t");
        if (QByteArray(version) == "7.9") {
            EXPECT_TRUE(t.empty());
            continue;
        }
        ASSERT_EQ(t.size(), 1u);
        // The 100 ms above the half second leave room for the steps in which the clock advances.
        EXPECT_GE(t[0] - replied, 500);
        EXPECT_LT(t[0] - replied, 600);
        EXPECT_EQ(unit->frames().back().preamble, 85);
        // A reply that cannot be read to its end asks for nothing.
        unit->plant.overwrites = {{990, "0000x"}};
        // The whole reply is received again, but its hours cannot be read. The count below stays
        // at the one request of the first reply.
        w->nowstatus->click();
        ASSERT_TRUE(reply());
        run(2000);
        EXPECT_EQ(polls("t").size(), 1u);
    }
}

// The monitor alarm request after a whole reply waits for the line as a poll does: with the
// next poll's exchange holding the line when the highlight ends (Now pressed in it, the unit
// silent), it goes once that exchange has timed out and its late window passed, not never.
TEST_F(PlantWindow, MonitorAlarmRequestWaitsForTheLine) {
    // Now is pressed directly after the first reply, inside the half second before the alarm
    // request is due, so both want the line at once.
    start();
    open();
    ASSERT_TRUE(reply());
    unit->plant.silentPolls = 1;
    w->nowstatus->click();
    // The first of the two polls is the one sent on opening.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return polls().size() == 2; }));
    run(1000);
    EXPECT_TRUE(polls("t").empty()) << "nothing asked inside the poll's exchange";
    ASSERT_TRUE(runUntil([&] { return polls("t").size() == 1; }, 15000, 50)) << "the request was let go";
    // Three seconds is the silent poll's time-out, so an earlier request would have cut into its
    // exchange.
    EXPECT_GE(polls("t")[0] - polls()[1], 3000);
    EXPECT_EQ(titles(), QStringList{"No Response"});
    run(2000);
    EXPECT_EQ(polls("t").size(), 1u);
}

// The time-out is 3 s times the baud factor: 12, 6 and 3 s. It is checked 100 ms before and 100 ms
// after the limit.
TEST_F(PlantWindow, NowTimesOutByLineSpeed) {
    for (int factor : {4, 2, 1}) {
        SCOPED_TRACE(factor);
        start();
        open();
        ASSERT_TRUE(reply());
        // Lets the alarm request that follows the first reply go out and be done with, so that it
        // does not hold up the poll being timed.
        run(1000);
        program->ui.boxes.clear();
        w->link().baud_factor = factor;
        unit->plant.silentPolls = 1;
        // Shown by hand, as no silence has raised it; a poll by Now that hides the banners would
        // be caught at the end.
        w->Text1->show();
        w->nowstatus->click();
        EXPECT_FALSE(w->nowstatus->isEnabled());
        run(factor * 3000 - 100);
        EXPECT_TRUE(titles().isEmpty());
        run(200);
        EXPECT_EQ(titles(), QStringList{"No Response"});
        EXPECT_TRUE(w->nowstatus->isEnabled());
        EXPECT_FALSE(w->Text1->isHidden()) << "a poll now leaves the banners as they were";
    }
}

// Start cuts 200 s down to 65 and writes that into the box. The run ends 1 s after the second poll
// at 130 s, and the banner must stay away although 65 s between replies is longer than the 60 s of
// the watchdog.
TEST_F(PlantWindow, StartCapsThePeriodAndRewritesTheBox) {
    start();
    open();
    ASSERT_TRUE(reply());
    w->Text10[1]->clear();
    QTest::keyClicks(w->Text10[1], QStringLiteral("200"));
    unit->clearLog();
    t0 = program->clock.msecs();
    w->startstatus->click();
    EXPECT_EQ(w->Text10[1]->text(), "65");
    EXPECT_TRUE(buttons(false, false, true));
    run(131000, 500);
    EXPECT_EQ(polls(), (std::vector<qint64>{65000, 130000}));
    EXPECT_TRUE(buttons(false, false, true));
    EXPECT_TRUE(w->Text1->isHidden());
}

// Start with a period that is no period keeps the last valid one: Stop is never enabled while
// nothing polls.
TEST_F(PlantWindow, StartWithoutAValidPeriodKeepsTheLastOne) {
    for (const char* text : {"0", "0.5", "abc"}) {
        SCOPED_TRACE(text);
        start();
        // Record 30, field 7 of the info table holds this window's refresh period in seconds. The
        // 21 s run then sees polls at 10 and 20 s.
        folder->setInfo(QStringLiteral("1"), 30, 7, 10);
        open();
        ASSERT_TRUE(reply());
        w->Text10[1]->clear();
        QTest::keyClicks(w->Text10[1], QString::fromLatin1(text));
        t0 = program->clock.msecs();
        unit->clearLog();
        w->startstatus->click();
        EXPECT_TRUE(w->stopstatus->isEnabled());
        run(21000, 250);
        EXPECT_EQ(polls().size(), 2u) << "the stored 10 s go on";
    }
}

// A full reply takes 4.1 s at 9600 baud: no "No Response" while it arrives.
TEST_F(PlantWindow, SlowWholeReplyIsNoFailure) {
    start();
    open();
    ASSERT_TRUE(reply());
    run(1000);
    program->ui.boxes.clear();
    unit->plant.baud = 9600;
    // A date different from the first reply's, so that the box proves the slow reply was read and
    // not just left over.
    unit->plant.date = QStringLiteral("09:00:00 05/01/2026");
    w->nowstatus->click();
    run(6000, 50);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(w->Text10[2]->text(), "09:00:00 05/01/2026");
    EXPECT_TRUE(w->nowstatus->isEnabled());
}

// The banners must come 60 s after the last reply, even though Stop was pressed 15 s into the
// silence; stopping neither ends nor restarts the count.
TEST_F(PlantWindow, StopKeepsTheWatchdog) {
    start(QStringLiteral("7.9"));  // no monitor alarms: the plant reply is the last one
    folder->setInfo(QStringLiteral("1"), 30, 7, 10);
    open();
    ASSERT_TRUE(reply());
    const qint64 last = program->clock.msecs();
    w->startstatus->click();
    EXPECT_TRUE(w->Text1->isHidden());
    unit->plant.silentPolls = 100;
    run(15000);
    w->stopstatus->click();
    EXPECT_TRUE(buttons(true, true, false));
    // Runs to 200 ms before the limit, whatever time has already gone by: after the 15 s this is
    // about 44.8 s. The next 400 ms then cross the limit.
    run(60000 - (program->clock.msecs() - last) - 200);
    EXPECT_TRUE(w->Text1->isHidden());
    run(400);
    EXPECT_FALSE(w->Text1->isHidden());
    EXPECT_FALSE(w->Text2->isHidden());
    EXPECT_TRUE(buttons(true, true, false));
}

TEST_F(PlantWindow, AlarmActiveBoxBlinks) {
    start(QStringLiteral("14"), false);
    open();
    ASSERT_TRUE(w);
    // Set by hand, without a reply: the blinking follows the text of the box.
    w->Text3[24]->setText(QStringLiteral("YES"));
    std::vector<QColor> seen;
    // Four samples half a second apart must alternate. Which colour comes first depends on the
    // phase of the timer, so either order is accepted below.
    for (int i = 0; i < 4; ++i) {
        run(500);
        seen.push_back(w->Text3[24]->BackColor());
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    EXPECT_TRUE((seen[0] == lightRed && seen[1] == yellow) || (seen[0] == yellow && seen[1] == lightRed));
    w->Text3[24]->setText(QStringLiteral("NO"));
    run(500);
    EXPECT_EQ(w->Text3[24]->BackColor(), paleYellow);
}

// Closing the window over an open load shedding window leaves the selection window away.
TEST_F(PlantWindow, ClosingKeepsTheSelectionAwayWhileLoadSheddingIsOpen) {
    for (bool loadShed : {true, false}) {
        SCOPED_TRACE(loadShed);
        start(QStringLiteral("14"), false);
        open();
        ASSERT_TRUE(w);
        // Only the flag is set, no load shedding window is opened; closing decides by the flag.
        // The selection is disabled by hand so that it can be seen whether closing enables it
        // again.
        frame->loadshed_open = loadShed;
        sel->setFormEnabled(false);
        frame->mnustatuspoff->trigger();
        EXPECT_FALSE(program->forms->find<frmstatusp>());
        EXPECT_EQ(sel->formEnabled(), !loadShed);
    }
}

// ---------------------------------------------------------------- compressor monitors

TEST_F(PlantWindow, SelectorBeforeAnyReply) {
    start(QStringLiteral("14"), false);
    open();
    ASSERT_TRUE(w);
    w->dbaseload->click();
    EXPECT_FALSE(w->Picture1->isHidden());
    EXPECT_EQ(w->dbaseload->text(), "Frostrel Status");
    QTest::mouseClick(w->CompSelect[2], Qt::LeftButton);
    // Choosing a compressor must leave exactly one of the 27 buttons green.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(frmstatusp::buttonColour(w->CompSelect[i]), i == 2 ? green : w->button_face) << i;
    EXPECT_EQ(w->Label4->text(), "Motorvex No. 3 Alarms");
    EXPECT_EQ(w->Text3[0]->text(), "????");
    EXPECT_EQ(w->almText(), "No alarms are active");
    w->dbaseload->click();
    EXPECT_TRUE(w->Picture1->isHidden());
    EXPECT_EQ(w->dbaseload->text(), "Motorvex Status");
}

TEST_F(PlantWindow, MonitorValues) {
    using unitsim::MonitorBlock;
    // A case edits one monitor block and lists pairs of a Text3 index and the text expected there.
    // The check is for what text cannot tell, such as hidden boxes, and may be empty.
    struct Case {
        const char* what;
        std::function<void(MonitorBlock&)> set;
        std::vector<std::pair<int, QString>> boxes;
        std::function<void(frmstatusp&)> check;
    };
    auto screw = [](MonitorBlock& b) {
        b.status[12] = '1', b.status[14] = '0', b.status[13] = '1';
        b.temps = {-123, -1000, -1001, 55};
        b.press = {45, 20, 300, 250};
        b.inputs = {'0', '1', '0', '1', '0', '1', '0', '7'};
        b.percent = 80;
    };
    const Case cases[] = {
        {"screw", screw,
         {{0, "-12.3"}, {1, "N-C"}, {2, "O-R"}, {3, "5.5"}, {4, "45"}, {22, "Screw"}, {23, "YES"}, {21, "YES"},
          {25, "80"}, {27, "ON"}, {28, "OFF"}, {34, "????"}, {50, "50"}},
         [](frmstatusp& w) {
             EXPECT_FALSE(w.Text3[50]->isHidden());
             EXPECT_TRUE(w.Text3[49]->isHidden());
             EXPECT_EQ(w.Label10[12]->text(), "Load Solenoid");
         }},
        {"screw without oil pressure", [&](MonitorBlock& b) { screw(b), b.press[3] = -1000; }, {{7, "N-C"}, {50, "????"}}, {}},
        {"reciprocating", [&](MonitorBlock& b) { screw(b), b.status[14] = '1'; },
         {{22, "Recip"}, {49, "300"}, {32, "ON"}, {36, "OFF"}, {29, "ON"}},
         [](frmstatusp& w) {
             EXPECT_TRUE(w.Text3[12]->isHidden());
             EXPECT_FALSE(w.Text3[49]->isHidden());
             EXPECT_TRUE(w.Text3[50]->isHidden());
             EXPECT_EQ(w.Label10[12]->text(), "Oil Pressure");
         }},
        {"not present", [&](MonitorBlock& b) { screw(b), b.status[12] = '0'; }, {{0, "????"}, {22, "????"}, {50, "????"}, {21, "NO"}},
         [this](frmstatusp& w) { EXPECT_EQ(w.Text3[21]->BackColor(), pink); }},
        {"unknown type", [&](MonitorBlock& b) { screw(b), b.status[14] = '2'; }, {{22, "????"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        // The last of the 27 blocks, where a wrong block length or start offset shows up most.
        c.set(unit->plant.block[26]);
        open();
        ASSERT_TRUE(reply());
        QTest::mouseClick(w->CompSelect[26], Qt::LeftButton);
        // The same block seen from both sides: it starts at 19 + 96 * 26 = 2515 in MvData and at
        // 1384 + 96 * 26 = 3880 in the reply.
        EXPECT_EQ(w->MvData.mid(19 + 96 * 26, 96), w->datain.mid(3880, 96)) << "the last block is 3881-3976";
        for (const auto& [box, text] : c.boxes) EXPECT_EQ(w->Text3[box]->text(), text) << box;
        // An empty std::function must not be called; it would throw.
        if (c.check) c.check(*w);
    }
}

// The flags set make the list, whatever the active mark says. The mark matters only when no flag
// is set: '1' then gives the unknown text, '0' that none is active. The type picks the wording, so
// flag 27 reads differently for '0' and '1'.
TEST_F(PlantWindow, AlarmListAndBankTemperatures) {
    struct Case {
        const char* version;
        char type;
        std::vector<int> flags;
        char alarmActive;
        QString list;
        QString temp0;  // bank 1 temperature box after the reply
    };
    const Case cases[] = {
        {"14", '0', {0, 27}, '1', "Suction Temperature      \r\nMotorvex Connected fail  \r\n", "O-R"},
        {"14", '1', {0, 27}, '0', "Suction Temperature      \r\nSpare Unused             \r\n", "O-R"},
        {"14", '0', {}, '1', "Unknown Alarm's", "O-R"},
        {"8.5", '0', {}, '0', "No alarms are active", "????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        start(QString::fromLatin1(c.version));
        unitsim::PlantModel& m = unit->plant;
        m.block[2].status[12] = '1';
        m.block[2].status[14] = c.type;
        m.block[2].status[15] = c.alarmActive;
        for (int k : c.flags) m.alarm[2][size_t(k)] = '1';
        m.bankTemp = {-1001, -5, 0, 0, 0};
        open();
        ASSERT_TRUE(reply());
        QTest::mouseClick(w->CompSelect[2], Qt::LeftButton);
        // Passes the half second before the alarm request; the wait after it ends when MvAlarms no
        // longer holds its initial text.
        run(600);
        ASSERT_TRUE(testing_support::pumpUntil([&] { return w->MvAlarms != "MvAlarms"; }));
        EXPECT_EQ(w->almText(), c.list);
        EXPECT_EQ(w->Temp[0]->text(), c.temp0);
        if (c.temp0 != "????") {
            EXPECT_EQ(w->Temp[1]->text(), "-0.5");
        }
    }
}

// ---------------------------------------------------------------- report

namespace {

// Flattens each printed line to one string, with "@column" before every run that starts past
// column 1, so that a comparison covers position and text together. A blank cell is printed as one
// space, which gives three spaces between two column marks.
QStringList printed(const platform::PrintDocument& doc) {
    QStringList out;
    for (const auto& line : doc.lines) {
        QString s;
        for (const auto& r : line.runs) s += (r.column > 1 ? QStringLiteral("@%1 ").arg(r.column) : QString()) + r.text + ' ';
        out << s.trimmed();
    }
    return out;
}

}  // namespace

// The first compressor has its equalizer on and runs at load step 1, which lights two stages:
// three times ON, then blanks for the stages its type does not have.
TEST_F(PlantWindow, ReportPrintsShownColumnsByColour) {
    start();
    banks({5, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, 2);
    setpoint(0, kEqualizer, 10);
    setpoint(1, kEqualizer, 10);
    setpoint(0, kCompressorType, 1);
    setpoint(0, kCondenserType, 3);
    unit->plant.equal[0] = '1';
    unit->plant.records[0] = {1, 1, 0, '1', '0'};
    unit->plant.condenser[0] = {'1', '0', '0', '0'};
    open();
    ASSERT_TRUE(reply());
    // Hidden after the reply, so the report must go by what is on screen: the line after
    // compressor 2 is that of compressor 5.
    w->chanframe[2]->hide();
    w->chanframe[3]->hide();
    w->printgraph->click();
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const QStringList lines = printed(program->printer.jobs[0]);
    const QString first = QStringLiteral("1 @20 Bank 1 @35 ON @50 ON @65 ON @80   @95   @110   @125   @140   @155");
    ASSERT_TRUE(lines.contains(first)) << lines.join('\n').toStdString();
    const int at = int(lines.indexOf(first));
    EXPECT_TRUE(lines[at + 1].startsWith("2 @20 Bank 1 @35 OFF @50 OFF")) << lines[at + 1].toStdString();
    EXPECT_TRUE(lines[at + 2].startsWith("5 @20 Bank 1")) << lines[at + 2].toStdString();
    EXPECT_TRUE(lines.contains("1 @20 Bank 1 @35 ON @50 OFF @65 OFF @80 OFF")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Suction Pressure @30 0 @45 0 @60 0 @75 0 @90 0")) << "hidden bank rows print too";

    // Without a printer the click must end in a message box.
    program->printer.noPrinter = true;
    w->printgraph->click();
    EXPECT_EQ(titles(), QStringList{"Printer Fail"});
}

// The arrows step the seconds; releasing them stores the box in the interval cell. A number
// typed into the box reaches the cell only with the next release.
TEST_F(PlantWindow, SpinStoresTheSecondsWhenReleased) {
    start(QStringLiteral("14"), false);
    folder->setInfo(QStringLiteral("1"), 30, 7, 12);
    open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text10[1]->text(), "12");
    w->Text10[1]->clear();
    QTest::keyClicks(w->Text10[1], QStringLiteral("20"));
    // Typing alone leaves the stored 12 as it was.
    EXPECT_EQ(folder->info(QStringLiteral("1"), 30, 7).toInt(), 12);
    // A mouse click is a press and a release: the press steps the typed 20 to 21, the release
    // stores it.
    QTest::mouseClick(w->UpDown1->upArrow(), Qt::LeftButton);
    EXPECT_EQ(w->Text10[1]->text(), "21");
    EXPECT_EQ(folder->info(QStringLiteral("1"), 30, 7).toString(), "21");
}

// A missing unit database is offered to be located, as in the temperature table: Cancel closes
// the window without a box; a file found elsewhere is used, and the spin stores into it.
TEST_F(PlantWindow, MissingDatabaseCanBeLocated) {
    start(QStringLiteral("14"), false);
    folder->setInfo(QStringLiteral("1"), 30, 7, 25);
    QDir(folder->path()).mkpath(QStringLiteral("elsewhere"));
    const QString moved = folder->file(QStringLiteral("elsewhere/t-1.mdb"));
    ASSERT_TRUE(QFile::rename(folder->file(QStringLiteral("t-1.mdb")), moved));

    // An empty file name stands for Cancel in the file dialog.
    program->ui.openFiles = {QString()};
    open();
    ASSERT_EQ(program->ui.dialogs.size(), 1u);
    EXPECT_EQ(program->ui.dialogs[0].title, "Unable to find the t-1.mdb file location");
    // The closed window is deleted later, so pending deletions are run before looking for it.
    testing_support::flushDeletes();
    EXPECT_EQ(program->forms->find<frmstatusp>(), nullptr);
    EXPECT_FALSE(frame->statusp_open);
    EXPECT_TRUE(program->ui.boxes.empty());

    program->ui.openFiles = {moved};
    open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(program->ui.boxes.empty()) << titles().join(',').toStdString();
    EXPECT_EQ(w->Text10[1]->text(), "25");
    QTest::mouseClick(w->UpDown1->upArrow(), Qt::LeftButton);
    // Opened by its new path, to see that the step from 25 to 26 went into the located file.
    auto db = platform::Database::Open(moved);
    platform::Recordset info(db, QStringLiteral("info"));
    info.setAbsolutePosition(30);
    EXPECT_EQ(info.Fields(7).toInt(), 26);
}
