// The plant window: its table layout from the unit database and the plant status reply, read
// through the simulated unit.
#include "tests/status/PlantFixture.h"

namespace {

constexpr int kCompressorType = 165, kEqualizer = 167, kCondenserType = 169;

}  // namespace

TEST_F(PlantWindow, LayoutByBanksAndTypes) {
    struct Case {
        const char* what;
        std::array<int, 5> compressors, condensers;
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
                EXPECT_EQ(shown.size(), i) << "shown columns come first";
                shown << w->bank[i]->text();
            }
        EXPECT_EQ(shown, c.banks);
        int condensers = 0;
        for (int i = 0; i < 12; ++i) condensers += !w->chanframec[i]->isHidden();
        EXPECT_EQ(condensers, c.shownCondensers);
        for (int b = 0; b < 5; ++b) {
            const bool on = b < c.shownRows;
            EXPECT_EQ(!w->Label2[b]->isHidden(), on) << b;
            EXPECT_EQ(!w->suction[b]->isHidden(), on) << b;
            EXPECT_EQ(!w->Temp[b]->isHidden(), on) << b;
            EXPECT_EQ(!w->liquidpump[b]->isHidden(), on) << b;
        }
    }
}

TEST_F(PlantWindow, StagesByCompressorAndCondenserType) {
    start(QStringLiteral("14"), false);
    const int types[] = {0, 7, 8, 9, 10, 11};
    for (int i = 0; i < 6; ++i) setpoint(i, kCompressorType, types[i]);
    setpoint(0, kEqualizer, 0);
    setpoint(1, kEqualizer, 30);
    setpoint(0, kCondenserType, 4);
    setpoint(1, kCondenserType, 2);
    open();
    ASSERT_TRUE(w);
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
    EXPECT_EQ(w->stage1c[0]->text(), "Var Stg 1");
    EXPECT_EQ(w->stage4c[0]->text(), "0 %");
    EXPECT_FALSE(w->stage4c[0]->isHidden());
    EXPECT_FALSE(w->stage3c[1]->isHidden());
    EXPECT_TRUE(w->stage4c[1]->isHidden());
}

TEST_F(PlantWindow, ReplyTable) {
    start();
    for (int c = 0; c < 3; ++c) setpoint(c, kCondenserType, 4);
    setpoint(3, kCondenserType, 3);
    unitsim::PlantModel& m = unit->plant;
    m.discharge[0] = -1001;
    m.liquid[0] = 12;
    m.overwrites = {{20, "-01000"}, {38, "  -5.5"}, {110, "000057"}};
    m.equal[1] = '1';
    auto rec = [&](int r, int number, int kind, char running, int loadStep = 0, char fully = '0') {
        m.records[size_t(r)] = {number, loadStep, kind, running, fully};
    };
    rec(0, 0, 0, '1', 7);                  // no compressor: column 1 stays as it was
    rec(1, 3, 0, '1', 7);                  // overwritten by the next record
    rec(2, 3, 0, '1', 3);
    rec(3, 4, 1, '1', 9);                  // a load step out of range changes nothing
    rec(4, 5, 2, '1', 0, '1');
    rec(5, 6, 2, '1', 0, '0');
    rec(6, 7, 3, '1');
    m.slot[6] = 63;
    rec(7, 8, 3, '0');
    m.slot[15] = 64, m.slot[16] = 0, m.slot[17] = 95, m.slot[18] = 95;
    m.condenser[3] = {'1', '0', '1', '0'};
    m.pump[0] = '1';
    m.hours[0] = 0, m.hours[1] = 123, m.hoursCondenser[11] = 7;
    open();
    ASSERT_TRUE(w);
    const QColor untouched = w->stage1[0]->BackColor();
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
    EXPECT_EQ(colours(7), "........");
    EXPECT_EQ(QStringList({w->stage3[7]->text(), w->stage4[7]->text(), w->stage5[7]->text()}),
              QStringList({"Step 0", "Loaded", "0 %"}));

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
        if (c.mvData) EXPECT_EQ(w->MvData, c.mvData);
        else EXPECT_EQ(w->MvData, w->datain.left(19) + w->datain.mid(1384));
    }
}
