// The set-up dialogs of the graphic windows: filling a pane, the room panel and plant
// indicator pages with their checks, the tab names page, and the window closed under a dialog.
#include "tests/setup/SetupFixture.h"

// ---------------------------------------------------------------- filling a pane

TEST(FillPane, CoolRoomTwelveRoundTrip) {
    Site s;
    s.setDescription(12, "Chill");
    s.writeLayout(0, row(3));
    frmstatusg& w = s.room();
    enterSetup(w);
    // The split puts the new empty pane right after the one pressed, so it is pane index 2,
    // counted from 0, and its record is row 2 of the pane cells read below.
    paneCommand(s, w, 1, &frmMenu::mnuSplitHT);
    // Fill the new third pane; the colour dialog cancelled.
    paneCommand(s, w, 2, &frmMenu::mnuplaceroom);
    auto* dialog = s.forms().find<frmSptCont>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Status Items to Display");
    EXPECT_TRUE(dialog->Frame3->isVisible());
    EXPECT_FALSE(w.formEnabled());
    EXPECT_FALSE(w.cmdTabNames->isEnabled());
    EXPECT_FALSE(w.colorSet->isEnabled());
    // The index is kept in a local because the panel is checked again after the dialog has closed.
    // It is 1 here: index 0 is the template panel, and nothing else has been placed yet.
    const int i = w.new_panel_index;
    EXPECT_EQ(i, 1);
    EXPECT_EQ(w.SSSplitter1[0]->control(2), w.SSPanel1[i]);
    // With no colour chosen, the new panel keeps the colour of panel 0.
    EXPECT_EQ(w.SSPanel1[i]->BackColor(), w.SSPanel1[0]->BackColor());
    dialog->Option1[0]->click();
    EXPECT_TRUE(dialog->Text1->isVisible());
    EXPECT_FALSE(dialog->Text2->isVisible());
    // The box starts at "1", so without the selection the typed digits would be added to it and
    // could pass 100, which is refused.
    dialog->Text1->selectAll();
    QTest::keyClicks(dialog->Text1, "12");
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.forms().find<frmSptCont>(), nullptr);
    EXPECT_TRUE(w.formEnabled());
    EXPECT_TRUE(w.cmdTabNames->isEnabled());
    // The tag is "NEW", the channel padded to three digits, then the caption: 12 and "Blank" give
    // "NEW012Blank". The record stores the same channel text, "012".
    EXPECT_EQ(w.SSPanel1[i]->Tag, "NEW012Blank");
    EXPECT_EQ(s.cell(2, room_pane_channel).toString(), "012");
    EXPECT_EQ(s.cell(2, room_pane_panel).toString(), "1");
    EXPECT_EQ(s.cell(2, room_pane_caption).toString(), "Blank");

    // Leaving set-up saves and opens the window anew, so the checks below look the window up again
    // instead of going on with the old reference.
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();
    frmstatusg* again = s.forms().find<frmstatusg>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SSSplitter1[0]->control(2), again->SSPanel1[1]);
    // The description set for channel 12 at the start comes back in the label, which shows that
    // the stored "012" is read as channel 12 again.
    EXPECT_EQ(again->lblChan[1]->text(), "Chill");
    EXPECT_TRUE(s.titles().isEmpty());
}

TEST(FillPane, ColourChosenAndKeptForTheNextFill) {
    Site s;
    frmstatusg& w = s.room();
    enterSetup(w);
    // The queued answers are used up in order, one for each colour dialog: the first fill gets a
    // colour, the second is cancelled.
    s.program.ui.colors = {QColor(10, 20, 30), std::nullopt};
    paneCommand(s, w, 0, &frmMenu::mnuplaceroom);
    // Red is the lowest byte of the packed colour, then green, then blue: 10 + 5120 + 1966080 =
    // 1971210. The common dialog keeps the same value after the fill.
    EXPECT_EQ(w.SSPanel1[1]->BackColor(), 10 + 256 * 20 + 65536 * 30);
    EXPECT_EQ(w.CommonDialog1.Color, 10 + 256 * 20 + 65536 * 30);
    // No option is clicked first, so this stores the page as it opens: the "Other" kind, with
    // channel 000 and the caption "Isle".
    QTest::mouseClick(s.forms().find<frmSptCont>()->Command1, Qt::LeftButton);
    EXPECT_EQ(w.SSPanel1[1]->Tag, "NEW000Isle");
    EXPECT_EQ(w.SSPanel1[1]->Caption(), "Isle");
    EXPECT_EQ(s.cell(0, room_pane_caption).toString(), "Isle");
    EXPECT_EQ(s.cell(0, room_pane_backcolor).toString(), QString::number(10 + 256 * 20 + 65536 * 30));
    // The second fill goes into the pane pressed, whatever the mouse last moved over.
    hover(w.SSSplitter1[0]->paneWidget(3));
    paneCommand(s, w, 1, &frmMenu::mnuplaceroom);
    // Panel 1 belongs to the first fill, so the second gets index 2. Panel index and pane index
    // are separate counts: panel 2 sits in pane 1.
    EXPECT_EQ(w.new_panel_index, 2);
    EXPECT_EQ(w.SSSplitter1[0]->control(1), w.SSPanel1[2]);
    EXPECT_EQ(w.SSSplitter1[0]->control(3), nullptr);
}

// The colour dialog of a fill opens on the colour the pane shows, the new panel's, in both
// windows; not on black, nor on the colour chosen for the fill before.
TEST(FillPane, ColourDialogOpensOnThePanesColour) {
    for (const bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Site s;
        GraphicWindow& w = s.open(plant);
        enterSetup(w);
        // Panel 0 gives the expected colour because a new panel starts with the same one. It is
        // read before the fill, while no chosen colour is in play.
        const QColor shown = *platform::colorOf(w.SSPanel1[0]->BackColor());
        // If the panel were black, a dialog wrongly opening on black would go unnoticed.
        ASSERT_NE(shown, QColor(Qt::black));
        // Only one colour is queued, so the second dialog of the room run is cancelled and panel 2
        // keeps its starting colour for the comparison at the end.
        s.program.ui.colors = {QColor(10, 20, 30)};
        paneCommand(s, w, 0, &frmMenu::mnuplaceroom);
        ASSERT_EQ(s.program.ui.colorsOpenedOn.size(), 1u);
        EXPECT_EQ(s.program.ui.colorsOpenedOn[0], shown);
        EXPECT_EQ(w.SSPanel1[1]->BackColor(), 10 + 256 * 20 + 65536 * 30);
        // The rest looks up the room page, frmSptCont, which the plant window does not use.
        if (plant) continue;
        QTest::mouseClick(s.forms().find<frmSptCont>()->Command1, Qt::LeftButton);
        // The second fill needs another pane, as pane 0 now holds panel 1. The colour chosen for
        // that panel must not turn up as the starting colour here.
        paneCommand(s, w, 1, &frmMenu::mnuplaceroom);
        ASSERT_EQ(s.program.ui.colorsOpenedOn.size(), 2u);
        EXPECT_EQ(s.program.ui.colorsOpenedOn[1], *platform::colorOf(w.SSPanel1[2]->BackColor()));
        EXPECT_EQ(s.program.ui.colorsOpenedOn[1], shown);
    }
}

// ---------------------------------------------------------------- the set-up pages

namespace {

// One row of a tag table: what is entered on the page, and either the tag that results or the
// refusal. An empty tag marks a refusal, and then message must be set.
struct DialogCase {
    const char* what;
    // Index into Option1, whose meaning depends on the page. In the room 0 is a channel and 1 is
    // "Other"; in the plant 0 is "Other", 1 a compressor, 2 a condenser and 3 the pressures.
    int kind;               // option
    const char* number;     // typed into Text1 (set as a whole, as pasted); null: left as it is
    QString tag;            // "" when refused
    const char* message;    // first line of the refusal
};

// Opens the dialog on a new panel in the first pane.
SetupDialog* fillFirst(Site& s, GraphicWindow& w) {
    // No colour is queued by the callers, so the colour dialog is cancelled and the set-up page is
    // left open for them to fill in.
    paneCommand(s, w, 0, &frmMenu::mnuplaceroom);
    return w.setupDialog();
}

}  // namespace

// Being in range is not enough: " 7", "007" and "2.5" are refused too, so the number must be typed
// in its plain whole form.
TEST(SetupDialogs, RoomPanelTags) {
    const DialogCase cases[] = {
        {"5", 0, "5", "NEW005Blank", nullptr},
        {"42", 0, "42", "NEW042Blank", nullptr},
        {"100", 0, "100", "NEW100Blank", nullptr},
        {"default 1", 0, nullptr, "NEW001Blank", nullptr},
        {"0", 0, "0", "", "You must enter a number between 1 and 100,"},
        {"101", 0, "101", "", "You must enter a number between 1 and 100,"},
        {"empty", 0, "", "", "You must enter a number between 1 and 100,"},
        {"2.5", 0, "2.5", "", "You must enter a number between 1 and 100,"},
        {"blank 7", 0, " 7", "", "You must enter a number between 1 and 100,"},
        {"007", 0, "007", "", "You must enter a number between 1 and 100,"},
        {"Other", 1, nullptr, "NEW000Isle", nullptr},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        Site s;
        frmstatusg& w = s.room();
        enterSetup(w);
        SetupDialog* d = fillFirst(s, w);
        ASSERT_NE(d, nullptr);
        d->Option1[c.kind]->click();
        EXPECT_EQ(d->Text1->text(), "1");
        // Rows without a number keep the "1" the box starts with, which is how "default 1" ends as
        // NEW001Blank.
        if (c.number) d->Text1->setText(QString::fromLatin1(c.number));
        if (QString::fromLatin1(c.number ? c.number : "") != "" && c.message) {
            // Refused while typing already, the box emptied.
            ASSERT_EQ(s.titles(), QStringList{"Invalid Number"});
            EXPECT_EQ(d->Text1->text(), "");
        }
        // For a wrong number the box has been emptied by now, so this press tries an empty entry.
        // That is why the check below reads the latest message rather than the first.
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        if (c.tag.isEmpty()) {
            ASSERT_FALSE(s.program.ui.boxes.empty());
            EXPECT_EQ(s.program.ui.boxes.back().text(),
                      QString::fromLatin1(c.message) +
                          "\r\nwhich corresponds to the channel number of the Frostrel,\r\nthat this room indication "
                          "is attached to.");
            EXPECT_EQ(s.program.ui.boxes.back().title, "Invalid Number");
            // A refusal leaves the page open and the pane's record unused, so the entry can be
            // corrected.
            EXPECT_NE(s.forms().find<frmSptCont>(), nullptr);
            EXPECT_EQ(s.cell(0, room_pane_used).toString(), "0");
            EXPECT_EQ(d->Text1->text(), "");
        } else {
            EXPECT_TRUE(s.titles().isEmpty());
            EXPECT_EQ(w.SSPanel1[1]->Tag, c.tag);
            EXPECT_EQ(s.cell(0, room_pane_used).toString(), "1");
        }
    }
}

TEST(SetupDialogs, TypingIsCheckedAtEveryKey) {
    Site s;
    frmstatusg& w = s.room();
    enterSetup(w);
    SetupDialog* d = fillFirst(s, w);
    d->Option1[0]->click();
    // Emptying the box raises no message, as the check after "10" shows. An empty box is refused
    // only when Command1 is pressed.
    d->Text1->clear();
    QTest::keyClicks(d->Text1, "10");
    EXPECT_TRUE(s.titles().isEmpty());
    // "1" and "10" pass, the third key makes "101", which is over 100, and the box is emptied. The
    // "0" typed next therefore stands alone, is below 1 and brings the second message.
    QTest::keyClicks(d->Text1, "1");
    EXPECT_EQ(s.titles(), QStringList{"Invalid Number"});
    EXPECT_EQ(d->Text1->text(), "");
    QTest::keyClicks(d->Text1, "0");
    EXPECT_EQ(s.titles().size(), 2);
    EXPECT_EQ(d->Text1->text(), "");
    // "Other" ignores the channel box.
    d->Option1[1]->click();
    d->Text2->clear();
    // The channel box is still empty here, which would be refused for a channel. The caption is
    // empty as well, so the tag ends after the digits.
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_EQ(w.SSPanel1[1]->Tag, "NEW000");
}

TEST(SetupDialogs, EscapeDoesNotCloseTheSetupPage) {
    Site s;
    frmstatusg& w = s.room();
    enterSetup(w);
    SetupDialog* d = fillFirst(s, w);
    QTest::keyClick(d->Text2, Qt::Key_Escape);
    // Lets a close that was only queued take effect, so that it could not slip past the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.setupDialog(), d);
    EXPECT_FALSE(w.formEnabled());
}

// The tag is "NEW", a three-digit number, the kind, four option digits and the caption. Compressor
// 5 gives 005, 1, 0000; the pressures give 100, 3, then bank 1 and three ticks as 1111.
TEST(SetupDialogs, PlantIndicatorTags) {
    const DialogCase cases[] = {
        {"compressor 5", 1, "5", "NEW00510000Blank", nullptr},
        {"compressor 27", 1, "27", "NEW02710000Blank", nullptr},
        {"compressor 28", 1, "28", "", "You must enter a number between 1 and 27,"},
        {"condenser 12", 2, "12", "NEW01220000Blank", nullptr},
        {"condenser 13", 2, "13", "", "You must enter a number between 1 and 12,"},
        {"compressor empty", 1, "", "", "You must enter a number between 1 and 27,"},
        {"pressures bank 1", 3, nullptr, "NEW10031111Blank", nullptr},
        {"other", 0, nullptr, "NEW00000000Isle", nullptr},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        Site s;
        GraphicWindow& w = s.open(true);
        enterSetup(w);
        auto* d = static_cast<frmSptStatPG*>(fillFirst(s, w));
        ASSERT_NE(d, nullptr);
        // "Other" is the kind the page opens with, so it needs no click.
        if (c.kind != 0) d->Option1[c.kind]->click();
        if (c.number) d->Text1->setText(QString::fromLatin1(c.number));
        // 28 and 13 pass the check made while typing, which allows up to 100. The limit of the
        // kind, 27 or 12, is applied by this press, hence exactly one message.
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        if (c.tag.isEmpty()) {
            ASSERT_EQ(s.titles(), QStringList{"Invalid Number"});
            EXPECT_TRUE(s.program.ui.boxes.back().text().startsWith(QString::fromLatin1(c.message) + "\r\n"));
            EXPECT_EQ(d->Text1->text(), "");
            // A refused entry leaves the kind in the pane's record at 0.
            EXPECT_EQ(s.cell(0, plant_pane_kind).toString(), "0");
        } else {
            EXPECT_TRUE(s.titles().isEmpty());
            EXPECT_EQ(w.SSPanel1[1]->Tag, c.tag);
        }
    }
}

TEST(SetupDialogs, PlantPressuresAndTheLiveCheck) {
    Site s;
    GraphicWindow& w = s.open(true);
    enterSetup(w);
    auto* d = static_cast<frmSptStatPG*>(fillFirst(s, w));
    EXPECT_TRUE(d->Frame7->isHidden());
    d->Option1[1]->click();
    EXPECT_EQ(d->Label1[0]->text(), "Compressor Number from 1 to 27");
    // The live check is the room's, whatever the kind.
    d->Text1->setText("101");
    ASSERT_EQ(s.titles(), QStringList{"Invalid Number"});
    EXPECT_TRUE(s.program.ui.boxes[0].text().startsWith("You must enter a number between 1 and 100,\r\n"));
    d->Option1[3]->click();
    EXPECT_FALSE(d->Frame7->isHidden());
    EXPECT_TRUE(d->Option2[0]->isChecked());
    // Option2 counts from 0 and the tag from 1, so index 2 is stored as bank 3.
    d->Option2[2]->click();
    // The ticks start set, so this click clears the middle one: kind 3, bank 3 and ticks 101 give
    // the digits 33101 after the 100.
    d->Check1[1]->click();
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_EQ(w.SSPanel1[1]->Tag, "NEW10033101Blank");
    EXPECT_EQ(s.cell(0, plant_pane_kind).toString(), "3");
    // The option cells follow one another: the bank first, then the three ticks. Offset 2 is
    // therefore the second tick, the one cleared above.
    EXPECT_EQ(s.cell(0, plant_pane_options).toString(), "3");
    EXPECT_EQ(s.cell(0, plant_pane_options + 2).toString(), "0");

    // None ticked.
    paneCommand(s, w, 1, &frmMenu::mnuplaceroom);
    d = static_cast<frmSptStatPG*>(w.setupDialog());
    d->Option1[3]->click();
    // The new page starts with bank 1 and its ticks set again, nothing being carried over from the
    // fill before, so one click on each clears them. Pressures without a tick are accepted.
    for (int c = 0; c < 3; ++c) d->Check1[c]->click();
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_EQ(w.SSPanel1[2]->Tag, "NEW10031000Blank");
}

TEST(SetupDialogs, TabNamesPage) {
    Site s;
    GraphicWindow& w = s.open(false);
    enterSetup(w);
    QTest::mouseClick(w.cmdTabNames, Qt::LeftButton);
    SetupDialog* d = w.setupDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Tab Names");
    EXPECT_TRUE(d->Frame4->isVisible());
    EXPECT_FALSE(d->Frame3->isVisible());
    EXPECT_FALSE(w.colorSet->isEnabled());
    EXPECT_FALSE(w.formEnabled());
    for (int i = 0; i < kTabs; ++i) EXPECT_EQ(d->txTabName[i]->text(), "Not Set");
    d->txTabName[1]->clear();
    // The box takes 16 characters and drops the keys after that, so the text ends at "mor".
    QTest::keyClicks(d->txTabName[1], "Freezers and more than 16");
    EXPECT_EQ(d->txTabName[1]->text(), "Freezers and mor");
    // Cancel stores nothing; Escape is the Cancel of this page.
    QTest::keyClick(d->txTabName[1], Qt::Key_Escape);
    EXPECT_EQ(w.setupDialog(), nullptr);
    EXPECT_EQ(w.tabMain->TabCaption(1), "Not Set");
    EXPECT_TRUE(w.colorSet->isEnabled());
    EXPECT_TRUE(w.formEnabled());

    QTest::mouseClick(w.cmdTabNames, Qt::LeftButton);
    d = w.setupDialog();
    d->txTabName[3]->setText("Blank");
    // On this page Command2 stores the names, where the fill pages use Command1. Only tab 3 was
    // edited, so tab 0 must keep "Not Set"; the row of the caption cell is the tab index.
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_EQ(w.tabMain->TabCaption(3), "Blank");
    EXPECT_EQ(s.cell(3, room_graphic_tab_caption).toString(), "Blank");
    EXPECT_EQ(s.cell(0, room_graphic_tab_caption).toString(), "Not Set");
    EXPECT_TRUE(w.colorSet->isEnabled());
}

TEST(SetupDialogs, ClosingTheWindowCancelsTheDialog) {
    for (const Closing& c : roomWindowClosings()) {
        SCOPED_TRACE(c.what);
        Site s;
        frmstatusg& w = s.room();
        enterSetup(w);
        paneCommand(s, w, 2, &frmMenu::mnuplaceroom);
        SetupDialog* d = w.setupDialog();
        ASSERT_NE(d, nullptr);
        // The channel option with its starting "1" is an entry that could be stored. If closing
        // accepted the page instead of cancelling it, row 2 would become used.
        d->Option1[0]->click();
        c.close(s);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.forms().find<frmSptCont>(), nullptr);
        EXPECT_EQ(s.forms().find<frmstatusg>(), nullptr);
        EXPECT_EQ(s.cell(2, room_pane_used).toString(), "0");
        // The old window's pending deletes must run before another is opened, so the lookups and
        // counts below meet only the new one.
        testing_support::flushDeletes();
        frmstatusg& again = s.room();
        // Only the template panel is there: the panel placed for the cancelled fill does not come
        // back.
        EXPECT_EQ(again.SSPanel1.count(), 1);
        EXPECT_TRUE(again.formEnabled());
    }
}
