// Plant-room indicators: their layout by type, options and pane height, and their painting
// from a plant status reply that the simulated unit sends and the dispatcher routes.
#include "platform/Colors.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "status/graphics/PlantIndicator.h"
#include "tests/status/GraphicFixture.h"
#include "tests/support/TextFits.h"
#include "status/tables/PrintedAt.h"

#include <QFile>
#include <QLocale>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

using namespace graphics;
using plant::Label;

// Returns the first place carrying the label, as a pointer into ind.labels, so it must not outlive
// the indicator; with a temporary it holds until the end of the full expression. A label the
// layout did not make gives nullptr, which the tests use to check absence.
const plant::Place* find(const plant::Indicator& ind, Label l) {
    for (const plant::Place& p : ind.labels)
        if (p.label == l) return &p;
    return nullptr;
}

// Keeps the order of ind.labels, so the order of creation is checked along with the set. The range
// test and the subtraction need CompS to CompS8 to be consecutive enumerators: CompS gives 1,
// CompS8 gives 8.
std::vector<int> stages(const plant::Indicator& ind) {
    std::vector<int> out;
    for (const plant::Place& p : ind.labels)
        if (p.label >= plant::CompS && p.label <= plant::CompS8) out.push_back(p.label - plant::CompS + 1);
    return out;
}

// Several pane heights stand right at a switch: type 2 makes a column at 816 and a row at 815,
// type 8 a column at 1110 and a row at 1109. A staged column is 204 a row plus 50: type 7 with an
// equalizer has a title, the equalizer and 8 stages, so 10 * 204 + 50 = 2090. Code 11 is as tall
// as a title and 12 stages, yet carries seven stage labels.
TEST(PlantIndicators, CompressorLayoutByTypeEqualizerAndHeight) {
    struct Case {
        const char* what;
        int type;
        bool equalizer;
        double H;
        double width, height;
        std::vector<int> stages;  // in the order they are made
    } cases[] = {
        {"8 stages, column", 7, true, 2040, 750, 2090, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"8 stages, two columns", 7, true, 1500, 1500, 1070, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"8 stages, row", 7, true, 1066, 5856, 458, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"3 stages, column", 2, false, 816, 750, 866, {3, 2, 1}},
        {"3 stages, row", 2, false, 815, 2196, 458, {3, 2, 1}},
        {"code 11", 11, false, 5000, 750, 13 * 204 + 50, {7, 6, 5, 4, 3, 2, 1}},
        {"negative code", -1, false, 5000, 750, 254, {}},
        {"screw, column", 8, true, 1110, 954, 1104, {1, 2, 3}},
        {"screw, row", 8, true, 1109, 2200, 460, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const plant::Indicator ind = plant::compressor(12, c.type, c.equalizer, c.H);
        EXPECT_EQ(ind.inner, plant::CompressorPanel);
        EXPECT_EQ(ind.width, c.width);
        EXPECT_EQ(ind.height, c.height);
        // A screw has no stages: CompS, CompS2 and CompS3 hold its name, its run state and its
        // load, so its list reads 1, 2, 3 where staged types count down.
        EXPECT_EQ(stages(ind), c.stages);
        EXPECT_EQ(find(ind, plant::Comp)->caption, "Comp 12");
        // Without the option the equalizer label is not made at all, which is different from being
        // made and hidden.
        EXPECT_EQ(find(ind, plant::CompSe) != nullptr, c.equalizer);
    }
    // Where the stages of the 8-stage compressor go.
    auto at = [](const plant::Indicator& ind, int stage) {
        // Precondition: the layout has made this stage, since the place is used directly.
        const plant::Place* p = find(ind, plant::compStage(stage));
        return std::pair{p->left, p->top};
    };
    const auto column = plant::compressor(1, 7, true, 2040);
    // The equalizer takes the row at 254, so stage 8 starts one row lower, at 254 + 204 = 458, and
    // stage 1 follows seven rows further down: 458 + 7 * 204 = 1886.
    EXPECT_EQ(at(column, 8), (std::pair{0.0, 458.0}));
    EXPECT_EQ(at(column, 1), (std::pair{0.0, 1886.0}));
    const auto two = plant::compressor(1, 7, true, 1500);
    // Two columns of four, each filled downwards from its highest stage: 8 to 5 on the left, 4 to
    // 1 at 780. The fourth row is at 254 + 3 * 204 = 866.
    EXPECT_EQ(at(two, 8), (std::pair{0.0, 254.0}));
    EXPECT_EQ(at(two, 5), (std::pair{0.0, 866.0}));
    EXPECT_EQ(at(two, 4), (std::pair{780.0, 254.0}));
    EXPECT_EQ(at(two, 1), (std::pair{780.0, 866.0}));
    const auto row = plant::compressor(1, 7, true, 1066);
    // Stages in a row are 732 apart, so stage 1, the eighth from the left, is at 7 * 732 = 5124
    // and the indicator is 8 * 732 = 5856 wide.
    EXPECT_EQ(at(row, 8), (std::pair{0.0, 254.0}));
    EXPECT_EQ(at(row, 1), (std::pair{5124.0, 254.0}));
    // In the row layout the equalizer sits further right instead of using up a row of stages,
    // which lets the stages begin at 254 and not at 458.
    EXPECT_EQ(find(row, plant::CompSe)->left, 780);

    // The screw compressor's labels in the column layout.
    const auto screw = plant::compressor(3, 8, true, 1110);
    const plant::Place* e = find(screw, plant::CompSe);
    EXPECT_EQ(e->top, 254);
    // The equalizer label is made hidden; it is the digit in a status reply that shows it. Its row
    // stays reserved, so the screw labels start below it at 458.
    EXPECT_FALSE(e->visible);
    const std::pair<Label, const char*> texts[] = {
        {plant::CompS, "ScrewSA"}, {plant::CompS2, "OFF"}, {plant::CompS3, "Not Full"}};
    double top = 458;
    for (auto [l, text] : texts) {
        EXPECT_EQ(find(screw, l)->top, top);
        EXPECT_EQ(find(screw, l)->caption, text);
        top += 204;
    }
    // The screw types differ in their starting captions: the third label of type 8 speaks of full
    // load, that of type 9 is a percentage.
    EXPECT_EQ(find(plant::compressor(3, 9, false, 500), plant::CompS3)->caption, "0 %");
    EXPECT_EQ(find(plant::compressor(3, 10, false, 500), plant::CompS)->caption, "ScrewMV");
}

// The second argument of condenser is one less than the number of stages: 0 gives one stage and 2
// gives three, while 4 gives the variable condenser. The arguments of bank after its number switch
// on suction, discharge and liquid.
TEST(PlantIndicators, CondenserAndBankLayouts) {
    const auto one = plant::condenser(4, 0, 300);
    EXPECT_EQ(one.inner, plant::CondenserPanel);
    EXPECT_EQ(one.height, 662);
    EXPECT_EQ(find(one, plant::CondS)->left, 750);
    EXPECT_EQ(find(one, plant::CondS)->top, 254);
    const auto three = plant::condenser(4, 2, 815);
    // In a low pane the labels go two abreast from the highest stage: CondS3 and CondS2 share the
    // row at 254, and CondS drops below CondS2 on the right, at 458.
    EXPECT_EQ((std::pair{find(three, plant::CondS3)->left, find(three, plant::CondS3)->top}), (std::pair{0.0, 254.0}));
    EXPECT_EQ((std::pair{find(three, plant::CondS2)->left, find(three, plant::CondS2)->top}), (std::pair{750.0, 254.0}));
    EXPECT_EQ((std::pair{find(three, plant::CondS)->left, find(three, plant::CondS)->top}), (std::pair{750.0, 458.0}));
    EXPECT_EQ(find(three, plant::CondS4), nullptr);
    const auto variable = plant::condenser(2, 4, 2000);
    EXPECT_EQ(variable.height, 6 * 204 + 50);
    // The starting caption has no blank before the percent sign, unlike the "50 %" painted from a
    // reply, so the two texts tell whether the percentage has been painted.
    EXPECT_EQ(find(variable, plant::CondS4)->caption, "0%");
    EXPECT_EQ(find(variable, plant::CondS)->caption, "Var OFF");
    EXPECT_EQ(find(variable, plant::Cond)->caption, "Cond 2");

    // Bank rows are 250 high: the title alone makes 250, and one pressure under it 500.
    const auto bare = plant::bank(3, 0, 0, 0, 5000);
    EXPECT_EQ(bare.height, 250);
    EXPECT_EQ(bare.labels.size(), 1u);
    EXPECT_EQ(bare.labels[0].caption, "Bank 3 Pressures");
    const auto suction = plant::bank(3, 1, 0, 0, 5000);
    EXPECT_EQ(suction.height, 500);
    EXPECT_EQ(find(suction, plant::SucP)->caption, "Suction ???? KPA");
    // One column would need the title, three pressures and the pump, 5 * 250 = 1250, one more than
    // the 1249 given. The four labels therefore go in pairs under the title, 3 * 250 = 750, with
    // the pump in the right column of the last row.
    const auto all = plant::bank(1, 1, 1, 1, 1249);
    EXPECT_EQ(all.height, 750);
    EXPECT_EQ(all.width, 3800);
    EXPECT_EQ(find(all, plant::Liq)->left, 1900);
    EXPECT_EQ(find(all, plant::Liq)->top, 500);
}

// Tests of painting share one order of calls: start, then setpoints and panes, then the simulated
// reply in lu.unit->plant, then open(true), a run and refresh(). Layout comes from the stored
// setpoints and panes, so these must be in place before the window opens; the reply can change
// later and is picked up by another refresh().
class PlantPainting : public GraphicStatus {
protected:
    // The kind is "1" for a compressor, "2" for a condenser and "3" for a bank. Rows count from 0.
    // A bank is picked by options[0], not by the number, which is "100" for the banks used here.
    struct Pane {
        int row;
        const char* kind;
        const char* number;
        std::array<const char*, 4> options{"0", "0", "0", "0"};  // bank, suction, discharge, liquid
    };
    // Writes each pane to the folder under ID 1. The panel number is row + 1, and that is the
    // index text() takes: the pane in row 9 is read as text(..., 10).
    void panes(const std::vector<Pane>& list) {
        const QString id = QStringLiteral("1");
        for (const Pane& p : list) {
            lu.folder->setInfo(id, p.row, plant_pane_kind, p.kind);
            lu.folder->setInfo(id, p.row, plant_pane_number, p.number);
            lu.folder->setInfo(id, p.row, plant_pane_panel, QString::number(p.row + 1));
            lu.folder->setInfo(id, p.row, plant_pane_backcolor, "12632256");
            lu.folder->setInfo(id, p.row, plant_pane_caption, "Blank");
            // The four options lie in consecutive columns from plant_pane_options, in the order of
            // the array.
            for (int k = 0; k < 4; ++k) lu.folder->setInfo(id, p.row, plant_pane_options + k, p.options[size_t(k)]);
        }
    }
    frmstatuspg* pg() const { return forms().find<frmstatuspg>(); }
    // Tells three states apart: "none" when the layout made no such label, "-" when it is made but
    // hidden, otherwise its caption. isHidden() looks at the label's own state, so a parent that
    // is not on screen does not turn the answer into "-".
    QString text(Label l, int i) const {
        QLabel* label = pg()->label(l, i);
        return !label ? QStringLiteral("none") : label->isHidden() ? QStringLiteral("-") : label->text();
    }
    // A fatal assertion leaves just the function it is in, so the callers wrap this call in
    // ASSERT_NO_FATAL_FAILURE again to stop the test itself.
    void refresh() { ASSERT_NO_FATAL_FAILURE(nowAndItsReply()); }
};

// One window with a pane for each way of painting, fed by a single reply. Pane and compressor
// numbers part company after the fifth pane, so the second argument of text() is to be read
// against the list of panes.
TEST_F(PlantPainting, CompressorsCondensersAndBanks) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    // Compressors 1-6 of types 3, 7, 8, 9, 10, 2; condensers 1-3 variable, 4 of 2 stages.
    const int types[] = {3, 7, 8, 9, 10, 2};
    // The first argument of setpoint counts from 0, while panes and records number compressors
    // from 1. Setpoint 165 is the compressor type, and 5 in setpoint 167 gives it an equalizer.
    for (int c = 0; c < 6; ++c) {
        lu.setpoint(c, 165, types[c]);
        lu.setpoint(c, 167, c == 0 ? 5 : 0);
    }
    // Setpoint 169 is the condenser type: 4 is variable, 1 has two stages.
    for (int n = 0; n < 3; ++n) lu.setpoint(n, 169, 4);
    lu.setpoint(3, 169, 1);
    lu.setpoint(6, 165, QStringLiteral("x"));
    panes({{0, "1", "001"}, {1, "1", "002"}, {2, "1", "003"}, {3, "1", "004"}, {4, "1", "005"},
           {5, "2", "001"}, {6, "2", "002"}, {7, "2", "003"}, {8, "2", "004"},
           {9, "3", "100", {"2", "1", "1", "1"}}, {10, "3", "100", {"3", "1", "0", "0"}},
           {11, "1", "007"}, {12, "1", "006"}, {13, "1", "000"}});
    auto& m = lu.unit->plant;
    m.monitors = 0;
    // Records out of order: compressor c in record 28 - c.
    for (int c = 1; c <= 27; ++c) m.records[size_t(27 - c)] = {c, 0, 0, '0', '0'};
    // Returns a reference, so that the assignments below change the reply itself. Compressor 1 is
    // in the last record, index 26; the expectations hold only if painting goes by the number in
    // the record and not by its position.
    auto rec = [&m](int c) -> unitsim::CompressorRecord& { return m.records[size_t(27 - c)]; };
    // The second member counts stages from 0: 2 lights stages 1 to 3, and 7 lights eight. The
    // third is the mode, 0 staged, 2 screw and 3 variable; then come the digits for running and
    // for full load.
    rec(1) = {1, 2, 0, '1', '0'};   // 2 stages on
    rec(2) = {2, 7, 0, '1', '0'};   // all 8
    rec(3) = {3, 0, 2, '1', '1'};   // screw, full
    rec(4) = {4, 0, 3, '1', '0'};   // variable
    rec(5) = {5, 0, 2, '1', '0'};   // monitored screw in screw mode
    rec(6) = {6, 4, 0, '0', '0'};   // type 2, off
    // Slots hold the step count less one, 31 for 32 steps, and 32 of 64 is the 50 % expected
    // below.
    m.slot[3] = 31;                 // compressor 4: 32 steps
    m.equal[0] = '1';
    // Condenser slots follow from index 15. Below 64 the condenser is off; 64 already counts as on
    // but still shows 0%, and 95 shows as step 32 and 50 %.
    m.slot[15] = 0, m.slot[16] = 64, m.slot[17] = 95;  // condensers 1-3
    m.condenser[3] = {'1', '0', '0', '0'};
    // Arrays count from 0, so index 1 is bank 2. The reading codes become words in part: -1000
    // gives "Not Con" and -1001 "Over Rge", while -1002 is printed as a plain number.
    m.suction[1] = 350, m.discharge[1] = -1000, m.liquid[1] = -1002, m.pump[1] = '1';
    m.suction[2] = -1001;
    // Puts zero-padded text straight into the reply at character 38. The label must still say 350,
    // so the field has to be read as a number and not copied.
    m.overwrites.push_back({20 + 18 * 1, "000350"});
    m.date = QStringLiteral("10:11:12 13/12/2026");
    m.silentPolls = 1;
    open(true);
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(refresh());

    // Compressor 1, type 3 with an equalizer: stages 1-3 on, 4 off.
    EXPECT_EQ(text(plant::CompSe, 1), "Equal");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(text(plant::compStage(k), 1), k <= 3 ? "Stage " + QString::number(k) : "-") << k;
    // Type 3 has four stages, so the fifth label does not exist, whereas the fourth exists and is
    // hidden.
    EXPECT_EQ(text(plant::compStage(5), 1), "none");
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(text(plant::compStage(k), 2), "Stage " + QString::number(k)) << k;
    EXPECT_EQ((QStringList{text(plant::CompS, 3), text(plant::CompS2, 3), text(plant::CompS3, 3)}),
              (QStringList{"ScrewSA", "ON", "Full ON"}));
    EXPECT_EQ((QStringList{text(plant::CompS2, 4), text(plant::CompS3, 4)}), (QStringList{"ON", "50 %"}));
    EXPECT_EQ((QStringList{text(plant::CompS2, 5), text(plant::CompS3, 5)}), (QStringList{"ON", "Not Full"}));
    // Condensers: variable at 0, 64 and 95; two stages by their digits.
    EXPECT_EQ((QStringList{text(plant::CondS4, 6), text(plant::CondS3, 6), text(plant::CondS2, 6), text(plant::CondS, 6)}),
              (QStringList{"0%", "Loaded", "Step 0", "Var OFF"}));
    EXPECT_EQ(text(plant::CondS, 7), "Var ON");
    EXPECT_EQ(text(plant::CondS4, 7), "0%");
    EXPECT_EQ((QStringList{text(plant::CondS4, 8), text(plant::CondS2, 8)}), (QStringList{"50 %", "Step 32"}));
    EXPECT_EQ((QStringList{text(plant::CondS2, 9), text(plant::CondS, 9)}), (QStringList{"-", "Stage 1"}));
    // Banks.
    EXPECT_EQ((QStringList{text(plant::SucP, 10), text(plant::DisP, 10), text(plant::LiqP, 10), text(plant::Liq, 10)}),
              (QStringList{"Suction = 350 KPA", "Discharge = Not Con", "Liquid = -1002 KPA", "Liquid Pump = ON"}));
    EXPECT_EQ(text(plant::SucP, 11), "Suction = Over Rge");
    // The pane of bank 3 has its liquid option off, so neither a value nor a hidden label is there
    // for the pump.
    EXPECT_EQ(text(plant::Liq, 11), "none");
    // Compressor 7's type is no number: its pane stays empty and the next ones are built;
    // compressor 6 is off (type 2); a text-only pane.
    EXPECT_FALSE(pg()->SSPanel1.has(12));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(text(plant::compStage(k), 13), "-");
    EXPECT_EQ(pg()->SSPanel1[14]->Caption(), "");
    EXPECT_EQ(w->cmdTimeBase->text(), "10:11:12 13/12/2026");
    // Green stands for a reply painted to its end; the pane left empty by its type does not
    // prevent it.
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), 0x00FF00);
}

// The indicators of the default layout (four panes) with the widest values a reply gives show
// them whole: four-digit pressures with a sign, "Over Rge", eight stages, a variable condenser.
TEST_F(PlantPainting, IndicatorsShowTheirWidestValuesWhole) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    lu.setpoint(0, 165, 7);
    lu.setpoint(0, 167, 5);
    lu.setpoint(0, 169, 4);
    panes({{0, "1", "001"}, {1, "2", "001"}, {2, "3", "100", {"1", "1", "1", "1"}}, {3, "3", "100", {"2", "1", "1", "1"}}});
    auto& m = lu.unit->plant;
    m.monitors = 0;
    for (int c = 1; c <= 27; ++c) m.records[size_t(c - 1)] = {c, 0, 0, '0', '0'};
    m.records[0] = {1, 7, 0, '1', '0'};
    m.equal[0] = '1';
    m.slot[15] = 95;
    m.suction[0] = -1001, m.discharge[0] = 1131, m.liquid[0] = -1002, m.pump[0] = '1';
    m.suction[1] = 1999, m.discharge[1] = -999, m.liquid[1] = 1888, m.pump[1] = '0';
    m.date = QStringLiteral("10:11:12 13/12/2026");
    open(true);
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(refresh());
    // Makes sure the reply has reached the labels; otherwise the fit check would measure the
    // starting captions and prove nothing.
    EXPECT_EQ(text(plant::DisP, 3), "Discharge = 1131 KPA");
    const QStringList cut = testing_support::textMisfits(*pg());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// A screw in staged mode addresses stages it has not got, and a compressor that no record
// carries: both are left out and the rest is painted.
TEST_F(PlantPainting, PanesThatCannotBePaintedAreLeftOut) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    lu.setpoint(0, 165, 8);
    lu.setpoint(1, 165, 3);
    // Index 27 is compressor 28, the one that has no record.
    lu.setpoint(27, 165, 3);
    panes({{0, "1", "001"}, {1, "1", "028"}, {2, "1", "002"}});
    auto& m = lu.unit->plant;
    m.monitors = 0;
    m.records[0] = {1, 5, 0, '1', '0'};  // the screw in staged mode, 5 stages on
    m.records[1] = {2, 1, 0, '1', '0'};
    open(true);
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(refresh());
    // The screw keeps its starting captions, although its record says that it runs.
    EXPECT_EQ(text(plant::CompS, 1), "ScrewSA");
    EXPECT_EQ(text(plant::CompS2, 1), "OFF");
    EXPECT_EQ((QStringList{text(plant::CompS, 3), text(plant::CompS2, 3), text(plant::CompS3, 3)}),
              (QStringList{"Stage 1", "Stage 2", "-"}));
    // Panes that are left out do not count as a failed reply, so the time still turns green.
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), 0x00FF00);
}

// A compressor that no record of the reply carries still shows its equalizer by its own digit.
TEST_F(PlantPainting, EqualizerOfACompressorWithoutARecord) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    for (int c : {2, 3}) {
        lu.setpoint(c, 165, 3);
        lu.setpoint(c, 167, 5);
    }
    panes({{0, "1", "003"}, {1, "1", "004"}});
    auto& m = lu.unit->plant;
    m.monitors = 0;
    // The equalizer digits are indexed by compressor number less one: index 2 belongs to
    // compressor 3 in the first pane, index 3 to compressor 4 in the second.
    m.equal[2] = '0';
    m.equal[3] = '1';
    open(true);
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(refresh());
    EXPECT_EQ(text(plant::CompSe, 1), "-");
    EXPECT_EQ(text(plant::CompSe, 2), "Equal");
    // Swapping the digits checks both directions on labels already painted: one has to appear and
    // the other to disappear.
    m.equal[2] = '1';
    m.equal[3] = '0';
    ASSERT_NO_FATAL_FAILURE(refresh());
    EXPECT_EQ(text(plant::CompSe, 1), "Equal");
    EXPECT_EQ(text(plant::CompSe, 2), "-");
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), 0x00FF00);
}

// A reply field that does not read ends the painting: not green, the watchdog runs on.
TEST_F(PlantPainting, AnUnreadableFieldEndsThePainting) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    lu.setpoint(0, 165, 3);
    panes({{0, "3", "100", {"1", "1", "0", "0"}}, {1, "1", "001"}});
    auto& m = lu.unit->plant;
    m.monitors = 0;
    m.records[0] = {1, 1, 0, '1', '0'};
    // The letter takes the place of a character in a numeric field behind the values checked
    // below, which is why the suction pressure and stage 1 are still painted before the failure.
    m.overwrites.push_back({143 + 25, "x"});
    m.suction[0] = 77;
    open(true);
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(refresh());
    EXPECT_EQ(text(plant::SucP, 1), "Suction = 77 KPA");
    EXPECT_EQ(text(plant::CompS, 2), "Stage 1");
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), 0xC0FFFF);
    // The button is released after the failure too, so another status can be asked for.
    EXPECT_TRUE(w->nowstatus->isEnabled());
    // The watchdog counts from the opening poll's reply, which failed as well: from the load.
    lu.run(58800 - now());
    EXPECT_FALSE(w->Text1->isVisibleTo(w));
    // Subtracting now() above makes 58800 a point in time and not a duration. Text1 is still
    // hidden there and must appear within the next 1500, that is by 60300; a watchdog restarted by
    // the failed refresh would come later.
    lu.run(1500);
    EXPECT_TRUE(w->Text1->isVisibleTo(w));
}

// A variable compressor's percentage by its steps (halves go up), one that is off, and an
// eight-stage compressor at its last step but one.
TEST_F(PlantPainting, VariablePercentagesAndTheLastStage) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    for (int c = 0; c < 5; ++c) lu.setpoint(c, 165, 9);
    lu.setpoint(5, 165, 7);
    panes({{0, "1", "001"}, {1, "1", "002"}, {2, "1", "003"}, {3, "1", "004"}, {4, "1", "005"}, {5, "1", "006"}});
    auto& m = lu.unit->plant;
    m.monitors = 0;
    const int steps[] = {1, 8, 32, 64};
    for (int c = 1; c <= 4; ++c) {
        m.records[size_t(c - 1)] = {c, 0, 3, '1', '0'};
        // Percentages are steps out of 64: 1 gives 1.56, shown as 2; 8 gives 12.5, shown as 13; 32
        // gives 50 and 64 gives 100.
        m.slot[size_t(c - 1)] = steps[c - 1] - 1;
    }
    m.records[4] = {5, 0, 3, '0', '0'};
    // A slot value that would give a percentage if the compressor ran; being off has to win and
    // show 0 %.
    m.slot[4] = 40;
    // Code 6 lights stages 1 to 7 and leaves the eighth hidden, the case just short of all eight.
    m.records[5] = {6, 6, 0, '1', '0'};
    open(true);
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(refresh());
    const char* percent[] = {"2 %", "13 %", "50 %", "100 %"};
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(text(plant::CompS3, c), percent[c - 1]) << c;
    EXPECT_EQ((QStringList{text(plant::CompS2, 5), text(plant::CompS3, 5)}), (QStringList{"OFF", "0 %"}));
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(text(plant::compStage(k), 6), k < 8 ? "Stage " + QString::number(k) : "-") << k;
}

// ---------------------------------------------------------------- printed report

std::vector<QString> heading(const char* what, const QDateTime& printed) {
    // The lines that open both reports, where what is "Pressure" or "Temperature". The date is
    // formatted with the system locale so that the expectation holds on machines with other
    // settings. The font change appears as a line of its own, "[Arial 8]", in the recorded text.
    const QLocale locale = QLocale::system();
    return {"",
            "[Arial 8]",
            QStringLiteral("Orbel Instruments Frostrel Current %1 Status").arg(what),
            "",
            "Frostrel ID  1",
            "",
            "Printed at  " + locale.toString(printed.date(), QLocale::ShortFormat) + "   " +
                statusTimeText(printed.time()),
            ""};
}

TEST_F(PlantPainting, ReportPrintsTheIndicatorsAsTheyStand) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    lu.setpoint(0, 165, 2);  // compressor 1: three stages and an equalizer
    lu.setpoint(0, 167, 5);
    lu.setpoint(2, 165, 8);  // compressor 3: a screw with an equalizer
    lu.setpoint(2, 167, 5);
    lu.setpoint(0, 169, 1);  // condenser 1: two stages
    // Compressor 3 is the last pane but is printed right after compressor 1: the report groups by
    // kind, compressors, condensers, then banks, whatever the order of the panes.
    panes({{0, "1", "001"}, {1, "2", "001"}, {2, "3", "100", {"2", "0", "0", "1"}}, {3, "1", "003"}});
    auto& m = lu.unit->plant;
    m.monitors = 0;
    m.records[0] = {1, 1, 0, '1', '0'};  // stages 1 and 2 on
    m.records[2] = {3, 0, 2, '0', '0'};  // the screw stopped
    m.equal[0] = '1';
    m.condenser[0] = {'1', '0', '0', '0'};
    m.liquid[1] = 250, m.pump[1] = '1';
    open(true);
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(refresh());

    w->printgraph->click();
    EXPECT_TRUE(ui().boxes.empty());
    // Has to be fatal, because jobs[0] is used further on.
    ASSERT_EQ(lu.program->printer.jobs.size(), 1u);
    std::vector<QString> expected = heading("Pressure", lu.program->clock.now());
    const std::vector<QString> body = {
        "",
        // Two blanks between "ON " and the next stage; the five stages it has not got stay blank.
        "Compressor No. 1    Equalizer ON  Stage 1 ON  Stage 2 ON  Stage 3 OFF     ",
        // A screw prints what its labels say.
        "Compressor No. 3    Equalizer OFF ScrewSA OFF Not Full",
        "", "", "",
        "Condenser No. 1    Stage 1 ON  Stage 2 OFF  ",
        "", "", "",
        "Bank 2 Pressures",
        "",
        "Liquid = 250 KPA",
        "Liquid Pump = ON",
        "", "", "",
    };
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(platform::RecordingPrinter::text(lu.program->printer.jobs[0]), expected);

    // The same job drawn by the renderer into a PDF file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("status.pdf"));
    {
        // The inner block destroys the writer before the file is opened for reading, as a PDF is
        // complete only once its writer has finished.
        QPdfWriter writer(pdf);
        platform::RenderDocument(lu.program->printer.jobs[0], writer);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_GT(file.size(), 500);
}

// No printer, or one that fails part-way: "Printer Fail" and nothing of the job goes out. A room
// graphic of text panes prints its heading and column titles; a plant graphic without panes its
// heading and the section breaks.
TEST_F(PlantPainting, ReportFailuresAndEmptyWindows) {
    // Both rounds call start() again and expect the counts of boxes and jobs to begin from zero.
    for (bool plantWindow : {false, true}) {
        SCOPED_TRACE(plantWindow ? "plant" : "room");
        ASSERT_NO_FATAL_FAILURE(lu.start());
        if (!plantWindow) {
            lu.folder->setInfo("1", 0, room_pane_used, "1");
            lu.folder->setInfo("1", 0, room_pane_channel, "000");
            lu.folder->setInfo("1", 0, room_pane_panel, "1");
            lu.folder->setInfo("1", 0, room_pane_backcolor, "12632256");
            lu.folder->setInfo("1", 0, room_pane_caption, "Isle");
        }
        open(plantWindow);
        auto& printer = lu.program->printer;
        printer.noPrinter = true;
        w->printgraph->click();
        printer.noPrinter = false;
        // The first click fails for want of a printer, the second after some lines have been
        // accepted. Both must end in the same box and leave no job behind.
        printer.failAtLine = 4;
        w->printgraph->click();
        ASSERT_EQ(ui().boxes.size(), 2u);
        for (const auto& box : ui().boxes) {
            EXPECT_EQ(box.title, "Printer Fail");
            EXPECT_EQ(box.text(), "Their was a problem sending to the printer.\r\nCheck printer setup and if turned on.");
            EXPECT_EQ(box.icon, platform::Icon::Exclamation);
        }
        EXPECT_TRUE(printer.jobs.empty());

        // failAtLine is not reset, yet this click has to succeed: the simulated failure strikes
        // once.
        w->printgraph->click();
        ASSERT_EQ(printer.jobs.size(), 1u);
        std::vector<QString> expected = heading(plantWindow ? "Pressure" : "Temperature", lu.program->clock.now());
        if (plantWindow) {
            // Seven blanks: one after the heading and three each for the compressor and condenser
            // sections. The three that follow a bank do not appear when there is none.
            expected.insert(expected.end(), {"", "", "", "", "", "", ""});
        } else {
            QString titles = QStringLiteral("Chan No.");
            const std::pair<int, const char*> columns[] = {{13, "Channels Temp"}, {33, "Chan Assoc 1"}, {49, "Chan Assoc 2"},
                {65, "Chan Assoc 3"}, {81, "Liquid Sol"}, {95, "Fans Contactor"}, {113, "Defrost Sol"},
                {128, "Suction Sol"}, {143, "Alarm"}};
            // Columns count from 1, so the line is padded to column - 1 before a title is added:
            // "Chan No." is filled up to 12 characters and "Channels Temp" begins at column 13.
            // leftJustified does not cut a longer text, so a title that overran would push the
            // next one to the right.
            for (auto [column, title] : columns) titles = titles.leftJustified(column - 1, ' ') + title;
            expected.insert(expected.end(), {"Frostrel Date and Time  " + w->cmdTimeBase->text(), "", titles, "", ""});
        }
        EXPECT_EQ(platform::RecordingPrinter::text(printer.jobs[0]), expected);
    }
}

}  // namespace
