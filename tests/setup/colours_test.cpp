// The indicator colours of the graphic windows: the design colours stored at the first
// opening, the colour page, and what the next opening shows.
#include "tests/setup/SetupFixture.h"

// ---------------------------------------------------------------- colours

TEST(IndicatorColours, FirstOpeningStoresTheDesignColours) {
    // Each pair is foreground, then background, and its index is the row checked in columns 50 and
    // 51. Non-negative values pack red + 256 * green + 65536 * blue: 255 is pure red, 16711680 is
    // 255 * 65536 or pure blue, and 33023 is 255 + 128 * 256.
    const std::pair<int, int> room[] = {{12583104, 16777215}, {-2147483647, 16777215}, {16711680, 16777215},
                                        {16711680, 16777215}, {16711680, 16777215},   {33023, 16777215},
                                        {33023, 16777215},    {49152, 16777215},      {12582912, 16777215},
                                        {255, 16777215}};
    // The plant-room window has rows of its own in columns 60 and 61. Its eight pairs equal the
    // first eight of the room table, so a change to a shared design colour has to be made in both
    // tables here.
    const std::pair<int, int> plant[] = {{12583104, 16777215}, {-2147483647, 16777215}, {16711680, 16777215},
                                         {16711680, 16777215}, {16711680, 16777215},   {33023, 16777215},
                                         {33023, 16777215},    {49152, 16777215}};
    Site s;
    s.setRows({{0, roomRecord("001", 1)}});
    frmstatusg& w = s.room();
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(s.cell(k, 50).toInt(), room[k].first) << k;
        EXPECT_EQ(s.cell(k, 51).toInt(), room[k].second) << k;
    }
    // An empty cell just past the table shows that exactly the ten rows, 0 to 9, were filled.
    EXPECT_TRUE(s.cell(10, 50).isNull());
    EXPECT_EQ(platform::foreColour(w.lblChan[1]), 12583104);
    EXPECT_EQ(w.lblAlm[1]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    s.open(true);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(s.cell(k, 60).toInt(), plant[k].first) << k;
        EXPECT_EQ(s.cell(k, 61).toInt(), plant[k].second) << k;
    }
    EXPECT_TRUE(s.cell(8, 60).isNull());
}

// Follows one choice through three places: the samples on the colour page, the stored cells and
// the labels of a window. Command4 writes the samples to the cells, but labels take their colours
// from the cells only when a window opens.
TEST(IndicatorColours, ChosenStoredAndShownAtTheNextOpening) {
    Site s;
    s.setRows({{0, roomRecord("001", 1)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    QTest::mouseClick(w.colorSet, Qt::LeftButton);
    SetupDialog* d = w.setupDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Set the Color of Indicators");
    EXPECT_TRUE(d->Frame2->isVisible());
    EXPECT_FALSE(w.cmdTabNames->isEnabled());
    EXPECT_EQ(platform::foreColour(d->lblChan[9]), 255);
    EXPECT_EQ(d->lblChan[9]->text(), "ALM");
    // Cancelled colour dialog: the sample keeps its colour.
    s.program.ui.colors = {std::nullopt, QColor(0, 0, 128), QColor(1, 2, 3)};
    QTest::mouseClick(d->forGround[9], Qt::LeftButton);
    EXPECT_EQ(platform::foreColour(d->lblChan[9]), 255);
    // The queued answers are used up one per click. The cancelled click took the first, so this
    // one gets the blue for foreground 9 and the next gets QColor(1, 2, 3) for background 0.
    QTest::mouseClick(d->forGround[9], Qt::LeftButton);
    QTest::mouseClick(d->backGround[0], Qt::LeftButton);
    EXPECT_EQ(platform::foreColour(d->lblChan[9]), 128 * 65536);
    // Red sits in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(platform::backColour(d->lblChan[0]), 1 + 2 * 256 + 3 * 65536);
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    EXPECT_EQ(w.setupDialog(), nullptr);
    EXPECT_TRUE(w.cmdTabNames->isEnabled());
    // The sample's index is the row; foregrounds go to column 50 and backgrounds to column 51.
    EXPECT_EQ(s.cell(9, 50).toInt(), 128 * 65536);
    EXPECT_EQ(s.cell(0, 51).toInt(), 1 + 2 * 256 + 3 * 65536);
    // Row 1 was not touched on the page, so storing the samples must leave its design colour as it
    // was.
    EXPECT_EQ(s.cell(1, 50).toInt(), -2147483647);
    // The open window's panels keep their colours; the page opened again starts from them.
    EXPECT_EQ(platform::foreColour(w.lblAlm[1]), 255);
    QTest::mouseClick(w.colorSet, Qt::LeftButton);
    EXPECT_EQ(platform::foreColour(w.setupDialog()->lblChan[9]), 255);
    // Command5 leaves the page without storing. The sample showed 255 at this point, so a write
    // here would replace the 128 * 65536 chosen earlier.
    QTest::mouseClick(w.setupDialog()->Command5, Qt::LeftButton);
    EXPECT_EQ(s.cell(9, 50).toInt(), 128 * 65536);

    // The old window has to be gone before the next opening, because the stored colours show only
    // in a newly opened one.
    s.frame().mnustatusgoff->trigger();
    testing_support::flushDeletes();
    frmstatusg& again = s.room();
    EXPECT_EQ(platform::foreColour(again.lblAlm[1]), 128 * 65536);
    EXPECT_EQ(platform::backColour(again.lblChan[1]), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(platform::foreColour(again.lblUser[1]), -2147483647);
}

TEST(IndicatorColours, PlantGroupsAndTheBankNumber) {
    Site s;
    threeIndicators(s, 7, 3);
    const auto colours = [](QWidget* l) { return std::pair{platform::foreColour(l), platform::backColour(l)}; };
    // Builds the inclusive range first to last, after any extra labels. It counts through the
    // enumerators, so the labels of a group must keep consecutive values.
    const auto group = [](plant::Label first, plant::Label last, std::initializer_list<plant::Label> more = {}) {
        std::vector<plant::Label> out(more);
        for (int l = first; l <= last; ++l) out.push_back(plant::Label(l));
        return out;
    };
    // CompSe is passed separately from the CompS to CompS8 range, so that the equalizer's label is
    // checked with the stages.
    const auto compressorStages = group(plant::CompS, plant::CompS8, {plant::CompSe});
    const auto condenserStages = group(plant::CondS, plant::CondS4);
    // Each group of labels of panels 1 to 3 and the colours it shows.
    const auto expectColours = [&](frmstatuspg& w, std::pair<int, int> comp, std::pair<int, int> cond,
                                   std::pair<int, int> pump) {
        for (plant::Label l : compressorStages) EXPECT_EQ(colours(w.label(l, 1)), comp) << l;
        for (plant::Label l : condenserStages) EXPECT_EQ(colours(w.label(l, 2)), cond) << l;
        for (plant::Label l : {plant::Liq, plant::Bnk}) EXPECT_EQ(colours(w.label(l, 3)), pump) << l;
    };
    auto* w = &static_cast<frmstatuspg&>(s.open(true));
    // The colour checks read through the label pointers, so the compressor and condenser labels
    // are asserted to exist first.
    for (plant::Label l : compressorStages) ASSERT_NE(w->label(l, 1), nullptr) << l;
    for (plant::Label l : condenserStages) ASSERT_NE(w->label(l, 2), nullptr) << l;
    expectColours(*w, {-2147483647, 16777215}, {16711680, 16777215}, {16711680, 16777215});

    enterSetup(*w);
    QTest::mouseClick(w->colorSet, Qt::LeftButton);
    SetupDialog* d = w->setupDialog();
    ASSERT_NE(d, nullptr);
    // With only red set, the packed values are simply 1, 2 and 3, which makes each choice easy to
    // trace to its cell and its labels.
    s.program.ui.colors = {QColor(1, 0, 0), QColor(2, 0, 0), QColor(3, 0, 0)};
    QTest::mouseClick(d->forGround[1], Qt::LeftButton);
    QTest::mouseClick(d->backGround[3], Qt::LeftButton);
    QTest::mouseClick(d->forGround[4], Qt::LeftButton);
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    EXPECT_EQ(s.cell(1, 60).toInt(), 1);
    EXPECT_EQ(s.cell(3, 61).toInt(), 2);
    EXPECT_EQ(s.cell(4, 60).toInt(), 3);
    // The open indicators keep their colours until the window is opened again.
    expectColours(*w, {-2147483647, 16777215}, {16711680, 16777215}, {16711680, 16777215});
    QTest::mouseClick(w->cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();
    s.frame().mnustatuspgoff->trigger();
    testing_support::flushDeletes();
    w = &static_cast<frmstatuspg&>(s.open(true));
    // Row 1 colours the compressor stages, row 3 the condenser stages and row 4 the liquid pump
    // and bank number. Only the chosen half of each pair changes.
    expectColours(*w, {1, 16777215}, {16711680, 2}, {3, 16777215});
    EXPECT_TRUE(s.titles().isEmpty());
}

TEST(IndicatorColours, ACellThatIsNoNumberStopsTheReading) {
    Site s;
    s.setRows({{0, roomRecord("001", 1)}});
    // Rows 0 and 1 hold valid colours, row 2 has text in its foreground cell, and row 3 is valid
    // again to show that reading does not resume after the bad cell.
    s.setRows({{0, {{50, 255}, {51, 0}}}, {1, {{50, 65280}, {51, 0}}}, {2, {{50, "blue"}, {51, 0}}},
               {3, {{50, 16711680}, {51, 0}}}});
    frmstatusg& w = s.room();
    EXPECT_TRUE(s.titles().isEmpty());
    EXPECT_EQ(platform::foreColour(w.lblChan[1]), 255);
    EXPECT_EQ(platform::foreColour(w.lblUser[1]), 65280);
    // Rows 2 on keep their design colours, and rows 4 on were not written.
    EXPECT_EQ(platform::foreColour(w.lblAsoc1[1]), 16711680);
    // The background is the telling half for row 3: its stored foreground equals the design
    // colour, whereas a stored background of 0 would show if the row had been read.
    EXPECT_EQ(platform::backColour(w.lblAsoc2[1]), 16777215);
    EXPECT_TRUE(s.cell(4, 50).isNull());
}
