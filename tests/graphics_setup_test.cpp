// Set-up of the graphic windows: the mode, the pane popup menu, the mouse over panes and panels,
// the set-up dialogs with their pages, the indicator colours and the room's set point sheet.
#include "frontpanel/frmcurset.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "logs/frmalarm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Colors.h"
#include "platform/Database.h"
#include "status/graphics/SetupDialog.h"
#include "status/graphics/frmMenu.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using testing_support::Program;
using testing_support::ProgramFolder;
using namespace graphics;

namespace {

using Cells = std::map<int, QVariant>;

// A started program with unit 1 selected and no line; windows opened from the View menu.
struct Site {
    // The unit is added to the folder after the program object exists but before frmSplash loads.
    // The initializer list names just the program; the folder is built first because it is
    // declared first, so its path is valid here.
    Site() : program(folder.path()) {
        folder.addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
        program.forms->Load<frmSplash>();
        frame().resize(1200, 900);
    }
    Forms& forms() { return *program.forms; }
    MDIForm1& frame() { return *program.forms->find<MDIForm1>(); }
    // Goes through the View menu as an operator would, then lets pending events run before looking
    // the window up. The result is dereferenced without a check, so this is for cases where the
    // window is expected to open; use window() where it may be absent.
    GraphicWindow& open(bool plant) {
        (plant ? frame().mnustatuspgon : frame().mnustatusgon)->trigger();
        QCoreApplication::processEvents();
        return plant ? static_cast<GraphicWindow&>(*forms().find<frmstatuspg>())
                     : static_cast<GraphicWindow&>(*forms().find<frmstatusg>());
    }
    frmstatusg& room() { return static_cast<frmstatusg&>(open(false)); }
    // Returns null when the window is not loaded. Tests call it after a close or a save, when a
    // reference from open() may name a window that is gone.
    GraphicWindow* window(bool plant) {
        return plant ? static_cast<GraphicWindow*>(forms().find<frmstatuspg>())
                     : static_cast<GraphicWindow*>(forms().find<frmstatusg>());
    }
    QString unitFile() const { return folder.file(QStringLiteral("t-1.mdb")); }
    // Rows are counted from 0 across the tabs: with the usual four panes to a tab, tab 1 begins at
    // row 4. Columns not named in a row's cells keep what they held, so two calls can build up one
    // row.
    void setRows(const std::map<int, Cells>& rows) {
        auto db = platform::Database::Open(unitFile());
        platform::Recordset rs(db, QStringLiteral("info"));
        db->BeginTrans();
        for (const auto& [row, cells] : rows) {
            rs.setAbsolutePosition(row);
            rs.Edit();
            for (const auto& [column, value] : cells) rs.setField(column, value);
            rs.Update();
        }
        db->CommitTrans();
    }
    // Channels count from 1 and rows from 0, so channel 12 is written to row 11. Call it before
    // the window opens if the window is to show the value.
    void setSetpoint(int channel, int column, const QVariant& value) {
        auto db = platform::Database::Open(unitFile());
        platform::Recordset rs(db, QStringLiteral("setpoints"));
        rs.setAbsolutePosition(channel - 1);
        rs.Edit();
        rs.setField(column, value);
        rs.Update();
    }
    void setDescription(int channel, const QString& text) { setSetpoint(channel, 25, text); }
    QVariant cell(int row, int column) { return folder.info(QStringLiteral("1"), row, column); }
    // Files 0 to 4 hold the room window's tabs and 5 to 9 the plant-room window's, so file 6 is
    // tab 1 of the plant room. ASSERT_TRUE returns from this function alone: after a failed write
    // the test still runs on, already marked as failed.
    void writeLayout(int file, const PaneNode& root) {
        ASSERT_TRUE(saveLayoutFile(folder.file(QStringLiteral("s%1-1.slf").arg(file)), root));
    }
    std::optional<PaneNode> layoutFile(int file) {
        return loadLayoutFile(folder.file(QStringLiteral("s%1-1.slf").arg(file)));
    }
    QStringList titles() const { return program.ui.titles(); }

    // Must stay declared before the program: members are built in this order and destroyed in
    // reverse, so the folder's files are there for as long as the program runs.
    ProgramFolder folder;
    Program program;
};

// The channel is three digits, and "000" stands for a text-only panel with no channel. The pane's
// name and tab are left out: the row alone places the panel, and the window fills in those cells
// when it rewrites the records.
Cells roomRecord(const QString& channel, int panel, const QString& caption = "Blank", const QString& color = "12632256") {
    return {{room_pane_used, "1"}, {room_pane_channel, channel}, {room_pane_panel, QString::number(panel)},
            {room_pane_backcolor, color}, {room_pane_caption, caption}};
}

// A plant-room indicator: kind 1 compressor, 2 condenser, 3 bank (options: bank, suction,
// discharge, liquid pump).
Cells plantRecord(const QString& kind, const QString& number, int panel,
                  const QStringList& options = {"0", "0", "0", "0"}) {
    // The four options go into neighbouring columns starting at plant_pane_options, so the list
    // must hold four entries. For a bank the number is "100" and the bank itself is the first
    // option: {"3", "1", "0", "1"} is bank 3 with suction and liquid pump but no discharge.
    Cells c{{plant_pane_kind, kind}, {plant_pane_number, number}, {plant_pane_panel, QString::number(panel)},
            {plant_pane_backcolor, "12632256"}, {plant_pane_caption, "Blank"}};
    for (int k = 0; k < 4; ++k) c[plant_pane_options + k] = options[k];
    return c;
}

// n panes side by side named "1" to n.
PaneNode row(int n) {
    std::vector<PaneNode> parts;
    for (int i = 1; i <= n; ++i) parts.push_back(PaneNode::pane(QString::number(i)));
    // A single pane is returned bare and not as a split with one part.
    if (n == 1) return parts.front();
    return PaneNode::split(SplitKind::Columns, parts);
}

// The plant-room window's first tab of `panes` panes: compressor 1 of `compressorType` with an
// equalizer (panel 1), condenser 1 of four stages (2), bank 1 with every pressure (3).
void threeIndicators(Site& s, int compressorType, int panes) {
    // These set point cells and the layout are in place before the window opens, because the tests
    // check what the window builds from them. The three records take rows 0 to 2, so the first tab
    // needs at least three panes; a fourth one stays empty.
    s.setSetpoint(1, 165, compressorType);
    s.setSetpoint(1, 167, 5);
    s.setSetpoint(1, 169, 3);
    s.writeLayout(5, row(panes));
    s.setRows({{0, plantRecord("1", "001", 1)},
               {1, plantRecord("2", "001", 2)},
               {2, plantRecord("3", "100", 3, {"1", "1", "1", "1"})}});
}

QStringList names(const PaneSplitter* s) {
    QStringList out;
    for (int k = 0; k < s->paneCount(); ++k) out << s->paneName(k);
    return out;
}

// ---- the operator's mouse ----

void press(QWidget* w, Qt::MouseButton button, QPoint at = {}) {
    // A null point means the centre. QPoint(0, 0) counts as null too, so a press on the very
    // corner cannot be asked for; paneCommand uses (3, 3) for that reason.
    if (at.isNull()) at = w->rect().center();
    QTest::mousePress(w, button, {}, at);
    QTest::mouseRelease(w, button, {}, at);
}

void hover(QWidget* w, QPoint at = {}) {
    if (at.isNull()) at = w->rect().center();
    // The move is built by hand and sent straight to the widget with no button held, so the
    // handlers have run by the time this returns and the real cursor plays no part.
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

template <class S>
frmMenu* menu(S& s) {
    // Null until the menu form has been loaded. The helpers take the site as a template parameter
    // so that they serve Site and Linked alike; both offer forms().
    return s.forms().template find<frmMenu>();
}

template <class S>
bool menuShown(S& s) { return menu(s) && menu(s)->mnuPopup->isVisible(); }

// Picks an item of the popup menu with the mouse.
template <class S>
void choose(S& s, QAction* item) {
    ASSERT_TRUE(menuShown(s));
    QMenu* m = menu(s)->mnuPopup;
    // The point is in the menu's own coordinates, which is why the moves and the click below are
    // sent to the menu itself. The moves run from 8 pixels to the right of the item's centre down
    // to the centre.
    const QPoint at = m->actionGeometry(item).center();
    // The menu takes a release only after the mouse has moved over it.
    for (int step = 8; step >= 0; --step) hover(m, at + QPoint(step, 0));
    QTest::mouseClick(m, Qt::LeftButton, {}, at);
    // Lets work queued by the command finish, so that callers can check panes, records and dialogs
    // straight away.
    QCoreApplication::processEvents();
}

template <class S>
void closeMenu(S& s) {
    // Leaves the menu without choosing, so that the next menuShown() tells about the next press
    // and not this one.
    if (menuShown(s)) menu(s)->mnuPopup->hide();
}

// Enabled states: split H, split V, remove, fill, delete.
template <class S>
QString menuStates(S& s) {
    // The menu must have been loaded, so call this after a right press. "11110" is an empty pane
    // where everything but delete is offered; "11010" is the same with removal off, as on a tab
    // with one pane; "00001" is a filled panel that offers delete alone.
    frmMenu* m = menu(s);
    QString out;
    for (QAction* a : {m->mnuSplitHT, m->mnuSplitVL, m->mnuRemovePane, m->mnuplaceroom, m->mnudeleteroom})
        out += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Right press on pane k of the current tab, then the item.
template <class S>
void paneCommand(S& s, GraphicWindow& w, int k, QAction* frmMenu::*item) {
    PaneSplitter* sp = w.SSSplitter1[w.current_tab];
    // Pane k counts from 0, while pane names count from 1: k = 2 is the pane named "3". The tab is
    // the window's current one, so switch tabs before calling this.
    QWidget* target = sp->paneWidget(k);
    QPoint at(3, 3);
    if (QWidget* panel = sp->control(k)) {
        // A filled pane is split from the label that offers the split, where it shows.
        target = panel;
        for (const char* name : {"lblUser", "lblComp"})
            if (auto* label = panel->findChild<QLabel*>(name)) {
                // The label may reach past the edge of a small panel. Its rectangle is brought
                // into the panel's coordinates and cut to the panel, and the centre of what is
                // left is taken back into the label's coordinates, so the press lands on a part
                // that shows. On a filled pane this label's menu has delete disabled, so deletion
                // is tested with a press on another label.
                const QRect shown = QRect(label->mapTo(panel, QPoint(0, 0)), label->size()).intersected(panel->rect());
                target = label;
                at = label->mapFrom(panel, shown.center());
            }
    }
    press(target, Qt::RightButton, at);
    ASSERT_TRUE(menuShown(s));
    // The item comes in as a pointer to member and is looked up only now, because the menu form
    // need not exist before the right press.
    choose(s, menu(s)->*item);
}

void enterSetup(GraphicWindow& w) {
    // The click goes to the same button that later saves and leaves, so this helper must be called
    // in normal mode. A failed assertion ends the helper, not the test.
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    ASSERT_TRUE(w.setupMode());
}

}  // namespace

// ---------------------------------------------------------------- set-up mode

TEST(SetupMode, EnteringChangesTheControlsAndLeavingSavesAndReopens) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        // A new program and folder on each pass, so the room window's records and layouts cannot
        // reach the plant-room pass.
        Site s;
        // Tab 1 gets three panes while tab 0 keeps its usual four, which puts the third pane of
        // tab 1 at row 4 + 2 = 6.
        s.writeLayout(plant ? 6 : 1, row(3));
        // A text-only panel in the third pane of tab 1 (row 4 + 2).
        if (plant)
            s.setRows({{6, {{plant_pane_kind, "1"}, {plant_pane_number, "000"}, {plant_pane_panel, "1"},
                            {plant_pane_backcolor, "255"}, {plant_pane_caption, "Isle"}}}});
        else
            s.setRows({{6, roomRecord("000", 1, "Isle", "255")}});
        GraphicWindow& w = s.open(plant);
        enterSetup(w);
        EXPECT_EQ(w.cmdSetup->text(), "Save Setup and Exit");
        EXPECT_EQ(w.cmdSetup->toolTip(), "Save the setup to file");
        EXPECT_EQ(w.cmdTimeBase->text(), "");
        // isHidden() reads the widget's own hidden state, so the result does not depend on whether
        // its parents are on screen.
        for (QWidget* c : {static_cast<QWidget*>(w.printgraph), static_cast<QWidget*>(w.nowstatus),
                           static_cast<QWidget*>(w.startstatus), static_cast<QWidget*>(w.Text1)})
            EXPECT_TRUE(c->isHidden());
        EXPECT_TRUE(w.findChild<QPushButton*>("stopstatus")->isHidden());
        for (QWidget* c : {static_cast<QWidget*>(w.colorSet), static_cast<QWidget*>(w.cmdTabNames),
                           static_cast<QWidget*>(w.sliBarWidth), static_cast<QWidget*>(w.Label1[0])})
            EXPECT_FALSE(c->isHidden());
        for (int t = 0; t < kTabs; ++t) {
            EXPECT_FALSE(w.SSSplitter1[t]->barLocked());
            EXPECT_EQ(w.SSSplitter1[t]->toolTip(), "Right click to display popup menu");
        }

        // A split on tab 1, then Save Setup and Exit.
        w.tabMain->setTab(1);
        // Pane index 1 is the empty pane ahead of the filled one, so the new pane pushes the panel
        // from index 2 to 3 and its record from row 6 to row 7.
        paneCommand(s, w, 1, &frmMenu::mnuSplitVL);
        EXPECT_EQ(w.SSSplitter1[1]->paneCount(), 4);
        QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
        QCoreApplication::processEvents();
        // From here w names the window that was closed. Its address is still compared, to prove
        // that a new window was made, but its members must not be touched.
        GraphicWindow* again = s.window(plant);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, &w);
        EXPECT_FALSE(again->setupMode());
        EXPECT_EQ(again->cmdSetup->text(), "Setup Graphics");
        EXPECT_TRUE(again->colorSet->isHidden());
        EXPECT_TRUE(again->SSSplitter1[1]->barLocked());
        EXPECT_EQ(names(again->SSSplitter1[1]), QStringList({"1", "2", "3", "4"}));
        const auto saved = s.layoutFile(plant ? 6 : 1);
        ASSERT_TRUE(saved);
        EXPECT_EQ(paneCount(*saved), 4);
        // The panel moved one pane on, and one row down.
        EXPECT_EQ(again->SSSplitter1[1]->control(3), again->SSPanel1[1]);
        EXPECT_EQ(s.cell(7, plant ? plant_pane_name : room_pane_name).toString(), "4");
        EXPECT_EQ(s.cell(7, plant ? plant_pane_tab : room_pane_tab).toString(), "1");
        // Row 6 now belongs to the new empty pane, so the name the panel's record had there must
        // be gone; otherwise the panel would be described twice.
        EXPECT_EQ(s.cell(6, plant ? plant_pane_name : room_pane_name).toString(), "");
        EXPECT_TRUE(s.titles().isEmpty()) << s.titles().join(",").toStdString();
    }
}

// Layouts that cannot be saved: the window says so, and the old layouts and the records written
// for them stay a pair; the window opens again as it was before the set-up.
TEST(SetupMode, LayoutsThatCannotBeSavedKeepTheOldPair) {
    Site s;
    // Three panes on each tab, so tab 0 has rows 0 to 2. Splitting its first pane moves channel
    // 006 from row 1 to row 2 and leaves the layout on disk behind the records until the save.
    for (int file = 0; file < kTabs; ++file) s.writeLayout(file, row(3));
    s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    paneCommand(s, w, 0, &frmMenu::mnuSplitVL);
    ASSERT_EQ(s.cell(2, room_pane_channel).toString(), "006");  // the records follow the split
    // Tab 3's file can no longer be replaced.
    ASSERT_TRUE(QFile::remove(s.folder.file(QStringLiteral("s3-1.slf"))));
    // A directory of the same name makes the write of this one layout fail. The file has to be
    // removed first, since mkdir cannot create a directory where a file stands.
    ASSERT_TRUE(QDir(s.folder.path()).mkdir(QStringLiteral("s3-1.slf")));
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(s.program.ui.boxes.size(), 1u);
    EXPECT_TRUE(s.program.ui.boxes[0].text().startsWith("Unexpected Error: ")) << s.program.ui.boxes[0].text().toStdString();
    // The layout that changed is tab 0's and the one that fails is tab 3's. Tab 0 must still have
    // its old three panes, because a saved tab 0 with old records, or the reverse, would put
    // panels into the wrong panes.
    const auto layout = s.layoutFile(0);
    ASSERT_TRUE(layout);
    EXPECT_EQ(paneCount(*layout), 3);
    // The record is back in row 1, where the three-pane layout expects it, and row 2, which it
    // held after the split, is free again.
    EXPECT_EQ(s.cell(1, room_pane_channel).toString(), "006");
    EXPECT_NE(s.cell(2, room_pane_used).toString(), "1");
    frmstatusg* again = s.forms().find<frmstatusg>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->SSSplitter1[0]->paneCount(), 3);
    EXPECT_EQ(again->SSSplitter1[0]->control(1), again->SSPanel1[2]);
}

// ---------------------------------------------------------------- the popup menu

TEST(PaneMenu, MouseTableOfTheRoomWindow) {
    Site s;
    // No layout is written, so the tab has its usual four panes: the first two are filled, the
    // second by a text-only panel, and index 2 is free for the empty pane case.
    s.setRows({{0, roomRecord("001", 1)}, {1, roomRecord("000", 2, "Isle")}});
    frmstatusg& w = s.room();
    struct Case {
        const char* control;
        QWidget* widget;
        const char* setupRight;  // menu states after a right press in set-up mode, "" for no menu
    };
    // The label sits on a panel inside SSPanel1, and a press there must act like one on the outer
    // panel.
    const QWidget* inner = w.lblChan[1]->parentWidget();
    const Case cases[] = {
        {"SSPanel1", w.SSPanel1[1], "00001"},
        {"inner panel", const_cast<QWidget*>(inner), "00001"},
        {"lblChan", w.lblChan[1], "00001"},
        {"lblUser", w.lblUser[1], "11010"},
        {"lblAsoc1", w.lblAsoc1[1], "00001"},
        {"lblAsoc3", w.lblAsoc3[1], "00001"},
        {"lblLiq", w.lblLiq[1], "00001"},
        {"lblAlm", w.lblAlm[1], "00001"},
        {"text-only panel", w.SSPanel1[2], "00001"},
        {"empty pane", w.SSSplitter1[0]->paneWidget(2), "11110"},
    };
    // Normal mode: no button pops anything up.
    for (const Case& c : cases)
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            // In normal mode a left press on the room's name opens its set point sheet, which the
            // RoomSheet test covers; here it would only get in the way of the next cases.
            if (QLatin1String(c.control) == "lblChan" && b == Qt::LeftButton) continue;  // the sheet
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s)) << c.control << " " << int(b);
        }
    enterSetup(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s));
        }
        // The cases hold the widgets taken before set-up mode was entered, so this also depends on
        // the window keeping its panels when the mode changes.
        press(c.widget, Qt::RightButton);
        ASSERT_TRUE(menuShown(s));
        EXPECT_EQ(menuStates(s), c.setupRight);
        closeMenu(s);
    }
    EXPECT_TRUE(s.titles().isEmpty());
}

// For each label of the three indicators, checks separately whether a right press opens the menu
// and whether a move is tracked, since neither follows from the other: lblCompS is tracked but has
// no menu, while lblCond has a menu but is not tracked.
TEST(PaneMenu, MouseTableOfThePlantRoomWindow) {
    Site s;
    threeIndicators(s, 2, 4);
    auto& w = static_cast<frmstatuspg&>(s.open(true));
    struct Case {
        const char* control;
        QWidget* widget;
        const char* setupRight;  // menu states after a right press in set-up mode, "" for no menu
        const char* pane;        // pane tracked by a move over it, "" when a move runs nothing
        int panel;
    };
    const auto at = [&w](plant::Label l, int i) -> QWidget* { return w.label(l, i); };
    const Case cases[] = {
        {"SSPanel1", w.SSPanel1[1], "00001", "1", 1},
        {"sspnlStatus1", w.sspnlStatus1[1], "00001", "1", 1},
        {"sspnlStatus2", w.sspnlStatus2[2], "00001", "2", 2},
        {"sspnlStatus3", w.sspnlStatus3[3], "00001", "3", 3},
        {"lblComp", at(plant::Comp, 1), "11010", "1", 1},
        {"lblCompS", at(plant::CompS, 1), "", "1", 1},
        {"lblCompS2", at(plant::CompS2, 1), "", "", 1},
        {"lblCompS3", at(plant::CompS3, 1), "", "", 1},
        {"lblCompSe", at(plant::CompSe, 1), "", "", 1},
        {"lblCond", at(plant::Cond, 2), "00001", "", 2},
        {"lblCondS", at(plant::CondS, 2), "", "2", 2},
        {"lblCondS2", at(plant::CondS2, 2), "", "", 2},
        {"lblCondS4", at(plant::CondS4, 2), "", "", 2},
        {"lblbnk", at(plant::Bnk, 3), "", "", 3},
        {"lblSucP", at(plant::SucP, 3), "00001", "3", 3},
        {"lblDisP", at(plant::DisP, 3), "00001", "3", 3},
        {"lblLiqP", at(plant::LiqP, 3), "00001", "3", 3},
        {"lblLiq", at(plant::Liq, 3), "00001", "3", 3},
    };
    // A label that the chosen compressor type or options leave out would be null or hidden and its
    // case would prove nothing, so the table is checked before it is used.
    for (const Case& c : cases) ASSERT_TRUE(c.widget && c.widget->isVisible()) << c.control;
    // A move over the empty fourth pane first, so a move that runs nothing leaves it standing.
    const auto track = [&](const Case& c) {
        hover(w.SSSplitter1[0]->paneWidget(3));
        ASSERT_EQ(w.Text3->text(), "4");
        // Cleared by hand after the move over the empty pane. A label that runs nothing must leave
        // 0 here, and a value left over from the case before would hide the difference.
        w.panel_under_mouse = 0;
        hover(c.widget);
        const bool tracked = *c.pane != 0;
        EXPECT_EQ(w.Text3->text(), tracked ? QString::fromLatin1(c.pane) : QStringLiteral("4"));
        EXPECT_EQ(w.panel_under_mouse, tracked ? c.panel : 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        track(c);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s)) << int(b);
        }
    }
    enterSetup(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        track(c);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s));
        }
        press(c.widget, Qt::RightButton);
        // An empty string in the table means no menu, so its first character decides what is
        // expected.
        EXPECT_EQ(menuShown(s), *c.setupRight != 0);
        if (menuShown(s)) EXPECT_EQ(menuStates(s), c.setupRight);
        closeMenu(s);
    }
    EXPECT_TRUE(s.titles().isEmpty());
}

// Tab 2 is given one pane and tab 0 keeps four. Removal must be off on the first and on again on
// the second, so the menu has to look at the current tab at each press and not at a total or an
// earlier state.
TEST(PaneMenu, RemovalFollowsThePaneCountOfTheCurrentTab) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Site s;
        s.writeLayout(plant ? 7 : 2, row(1));
        GraphicWindow& w = s.open(plant);
        enterSetup(w);
        w.tabMain->setTab(2);
        press(w.SSSplitter1[2]->paneWidget(0), Qt::RightButton);
        EXPECT_EQ(menuStates(s), "11010");
        closeMenu(s);
        w.tabMain->setTab(0);
        press(w.SSSplitter1[0]->paneWidget(3), Qt::RightButton);
        EXPECT_EQ(menuStates(s), "11110");
        closeMenu(s);
    }
}

// Splits the filled second pane across, then the new empty pane down the middle, checking that
// names, panels and record rows stay in step. Channel 007 starts in row 2 and moves to row 3 and
// then row 4, while 006 before the splits stays in row 1.
TEST(PaneMenu, SplitRenumbersAndRewritesTheRecords) {
    Site s;
    s.writeLayout(0, row(3));
    s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}, {2, roomRecord("007", 3)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    PaneSplitter* sp = w.SSSplitter1[0];
    // Split the second pane: the new pane comes after it, the panel stays in the first half.
    paneCommand(s, w, 1, &frmMenu::mnuSplitHT);
    EXPECT_EQ(names(sp), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(sp->control(1), w.SSPanel1[2]);
    EXPECT_EQ(sp->control(2), nullptr);
    EXPECT_EQ(sp->control(3), w.SSPanel1[3]);
    // The second pane is now two panes one above the other.
    const QRectF upper = sp->paneRect(1, QSizeF(sp->size())), lower = sp->paneRect(2, QSizeF(sp->size()));
    // Equal left edges with different tops show that the split put the halves one above the other.
    EXPECT_DOUBLE_EQ(upper.x(), lower.x());
    EXPECT_LT(upper.y(), lower.y());
    EXPECT_EQ(s.cell(1, room_pane_channel).toString(), "006");
    // The row the new pane took over is marked unused, so channel 007's old record does not show
    // up in it.
    EXPECT_EQ(s.cell(2, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(3, room_pane_channel).toString(), "007");
    EXPECT_EQ(s.cell(3, room_pane_name).toString(), "4");

    // Vertical: side by side.
    paneCommand(s, w, 2, &frmMenu::mnuSplitVL);
    EXPECT_EQ(names(sp), QStringList({"1", "2", "3", "4", "5"}));
    const QRectF left = sp->paneRect(2, QSizeF(sp->size())), right = sp->paneRect(3, QSizeF(sp->size()));
    EXPECT_DOUBLE_EQ(left.y(), right.y());
    EXPECT_LT(left.x(), right.x());
    EXPECT_EQ(s.cell(4, room_pane_channel).toString(), "007");
}

// Tab 0 has three panes and the other four tabs have four each, 19 rows in all. Row 4 is therefore
// the second pane of tab 1, which shows that a removal on one tab also moves the records of the
// tabs after it.
TEST(PaneMenu, RemovingDownToOnePane) {
    Site s;
    s.writeLayout(0, row(3));
    s.setRows({{1, roomRecord("006", 2)}, {4, roomRecord("007", 3)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    PaneSplitter* sp = w.SSSplitter1[0];
    // A filled pane offers no removal.
    press(w.lblAsoc1[2], Qt::RightButton);
    EXPECT_FALSE(menu(s)->mnuRemovePane->isEnabled());
    closeMenu(s);
    // Pane 0 is empty, so it can go. Channel 006 moves from row 1 to 0 and 007 from row 4 to 3,
    // and the last row, 18, no longer belongs to a pane.
    paneCommand(s, w, 0, &frmMenu::mnuRemovePane);
    EXPECT_EQ(names(sp), QStringList({"1", "2"}));
    EXPECT_EQ(sp->control(0), w.SSPanel1[2]);
    // Every row moved up by one: 2 + 4 * 4 = 18 panes, the tail emptied.
    EXPECT_EQ(s.cell(0, room_pane_channel).toString(), "006");
    EXPECT_EQ(s.cell(3, room_pane_channel).toString(), "007");
    EXPECT_EQ(s.cell(4, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(18, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(18, room_pane_name).toString(), "");
    paneCommand(s, w, 1, &frmMenu::mnuRemovePane);
    EXPECT_EQ(names(sp), QStringList({"1"}));
    // Read without another right press: the item was enabled for the removal just made, so
    // reaching one pane must itself have switched it off.
    EXPECT_FALSE(menu(s)->mnuRemovePane->isEnabled());
    EXPECT_EQ(s.cell(0, room_pane_channel).toString(), "006");
    EXPECT_EQ(s.cell(17, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(17, room_pane_channel).toString(), "");
}

// Five tabs of 40 panes make exactly 200, rows 0 to 199, and the last pane of tab 4 is row 4 * 40
// + 39 = 199. Another split would push that record past the end, so it must be refused before any
// pane, panel or record changes.
TEST(PaneMenu, TwoHundredPanesRefuseAnotherSplit) {
    Site s;
    for (int file = 0; file < kTabs; ++file) s.writeLayout(file, row(40));
    s.setRows({{0, roomRecord("005", 1)}, {199, roomRecord("009", 2)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    w.tabMain->setTab(4);
    PaneSplitter* sp = w.SSSplitter1[4];
    ASSERT_EQ(sp->control(39), w.SSPanel1[2]);
    paneCommand(s, w, 39, &frmMenu::mnuSplitHT);
    ASSERT_EQ(s.titles(), QStringList{"To Many Splits"});
    EXPECT_EQ(s.program.ui.boxes[0].text(),
              "Cannot have more than a total of 200 panes in combined tabes.\r\n"
              "Delete panes from any tab (eg. rooms 21 to 40), then insert new panes.");
    EXPECT_EQ(sp->paneCount(), 40);
    EXPECT_EQ(sp->control(39), w.SSPanel1[2]);
    EXPECT_EQ(w.SSSplitter1[0]->control(0), w.SSPanel1[1]);
    EXPECT_EQ(s.cell(199, room_pane_channel).toString(), "009");
    // Another window's panes do not count: after a removal the split goes through.
    paneCommand(s, w, 0, &frmMenu::mnuRemovePane);
    // The removal brought the total to 199 and moved the filled pane from index 39 to 38 and its
    // record to row 198. The new pane goes after it, so the panel and its record stay there and
    // the tab is back at 40.
    paneCommand(s, w, 38, &frmMenu::mnuSplitVL);
    EXPECT_EQ(sp->paneCount(), 40);
    EXPECT_EQ(s.titles().size(), 1);
    EXPECT_EQ(sp->control(38), w.SSPanel1[2]);
    EXPECT_EQ(s.cell(198, room_pane_channel).toString(), "009");
}

TEST(PaneMenu, DeleteTakesOutThePanelPressed) {
    Site s;
    s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    // The mouse last moved over panel 2, the press is on panel 1's alarm mark.
    hover(w.lblAlm[2]);
    EXPECT_EQ(w.panel_under_mouse, 2);
    press(w.lblAlm[1], Qt::RightButton);
    choose(s, menu(s)->mnudeleteroom);
    EXPECT_EQ(w.SSSplitter1[0]->control(0), nullptr);
    EXPECT_TRUE(w.SSPanel1[1]->isHidden());
    // The panel is taken from its pane and handed to the window, hidden and not destroyed, so its
    // pointer stays good.
    EXPECT_EQ(w.SSPanel1[1]->parentWidget(), &w);
    EXPECT_EQ(w.SSSplitter1[0]->control(1), w.SSPanel1[2]);
    EXPECT_EQ(s.cell(0, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(0, room_pane_channel).toString(), "");
    EXPECT_EQ(s.cell(1, room_pane_channel).toString(), "006");
}

// ---------------------------------------------------------------- pane tracking

TEST(PaneTracking, MovementsOverPanelsAndPanes) {
    Site s;
    s.setRows({{1, roomRecord("006", 1)}});
    frmstatusg& w = s.room();
    PaneSplitter* sp = w.SSSplitter1[0];
    // Pane index 2 is empty and is named "3". The next move, over a label of panel 1 in the second
    // pane, must give the pane's name "2" and the panel's index 1; the two numbers are
    // independent.
    hover(sp->paneWidget(2));
    EXPECT_EQ(w.Text3->text(), "3");
    hover(w.lblAsoc2[1]);
    EXPECT_EQ(w.Text3->text(), "2");
    EXPECT_EQ(w.mouse_pane_name.toString(), "2");
    EXPECT_EQ(w.panel_under_mouse, 1);
    // While a bar is dragged, only the panel under the mouse follows.
    enterSetup(w);
    QSplitterHandle* bar = nullptr;
    // QSplitter keeps a handle that is hidden, the one before its first widget, so the search
    // takes one that shows. Any visible bar will do.
    for (QSplitterHandle* h : sp->findChildren<QSplitterHandle*>())
        if (h->isVisible()) bar = h;
    ASSERT_NE(bar, nullptr);
    QTest::mousePress(bar, Qt::LeftButton);
    EXPECT_FALSE(w.pane_tracking);
    // Text3 keeps "2" from the panel passed earlier. Otherwise a drag across other panes would
    // change which pane the window takes as current.
    hover(sp->paneWidget(3));
    EXPECT_EQ(w.Text3->text(), "2");
    QTest::mouseRelease(bar, Qt::LeftButton);
    EXPECT_TRUE(w.pane_tracking);
    hover(sp->paneWidget(3));
    EXPECT_EQ(w.Text3->text(), "4");
}

// ---------------------------------------------------------------- filling a pane

TEST(FillPane, CoolRoomTwelveRoundTrip) {
    Site s;
    s.setDescription(12, "Chill");
    s.writeLayout(0, row(3));
    // The first pane count is three; splitting index 1 makes a new pane at index 2, which is then
    // filled and belongs to row 2.
    frmstatusg& w = s.room();
    enterSetup(w);
    paneCommand(s, w, 1, &frmMenu::mnuSplitHT);
    // Fill the new third pane; the colour dialog cancelled.
    paneCommand(s, w, 2, &frmMenu::mnuplaceroom);
    // The fill command has returned while the dialog is still open, so the test can work it
    // directly. The window is disabled for that time, and its tab name and colour buttons with it.
    auto* dialog = s.forms().find<frmSptCont>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Status Items to Display");
    EXPECT_TRUE(dialog->Frame3->isVisible());
    EXPECT_FALSE(w.formEnabled());
    EXPECT_FALSE(w.cmdTabNames->isEnabled());
    EXPECT_FALSE(w.colorSet->isEnabled());
    const int i = w.new_panel_index;
    EXPECT_EQ(i, 1);
    EXPECT_EQ(w.SSSplitter1[0]->control(2), w.SSPanel1[i]);
    // With the colour dialog cancelled the new panel takes the colour of element 0 of the array,
    // the pattern from which the first real panel, index 1, differs.
    EXPECT_EQ(w.SSPanel1[i]->BackColor(), w.SSPanel1[0]->BackColor());
    dialog->Option1[0]->click();
    EXPECT_TRUE(dialog->Text1->isVisible());
    EXPECT_FALSE(dialog->Text2->isVisible());
    // The box starts with "1" when a channel is chosen. Typing over the selection gives "12";
    // added to the "1" it would pass 100 and be refused.
    dialog->Text1->selectAll();
    QTest::keyClicks(dialog->Text1, "12");
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.forms().find<frmSptCont>(), nullptr);
    EXPECT_TRUE(w.formEnabled());
    EXPECT_TRUE(w.cmdTabNames->isEnabled());
    // The tag joins "NEW", the channel as three digits and the caption: "NEW" + "012" + "Blank".
    // The record in row 2 holds the same channel and caption.
    EXPECT_EQ(w.SSPanel1[i]->Tag, "NEW012Blank");
    EXPECT_EQ(s.cell(2, room_pane_channel).toString(), "012");
    EXPECT_EQ(s.cell(2, room_pane_panel).toString(), "1");
    EXPECT_EQ(s.cell(2, room_pane_caption).toString(), "Blank");

    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();
    frmstatusg* again = s.forms().find<frmstatusg>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SSSplitter1[0]->control(2), again->SSPanel1[1]);
    EXPECT_EQ(again->lblChan[1]->text(), "Chill");
    EXPECT_TRUE(s.titles().isEmpty());
}

TEST(FillPane, ColourChosenAndKeptForTheNextFill) {
    Site s;
    frmstatusg& w = s.room();
    enterSetup(w);
    // One entry is used up for each colour dialog: the first fill gets a colour and the second is
    // cancelled.
    s.program.ui.colors = {QColor(10, 20, 30), std::nullopt};
    paneCommand(s, w, 0, &frmMenu::mnuplaceroom);
    // The colour number has red in the lowest byte: 10 + 256 * 20 + 65536 * 30 = 1971210. The same
    // number goes into the record as text.
    EXPECT_EQ(w.SSPanel1[1]->BackColor(), 10 + 256 * 20 + 65536 * 30);
    EXPECT_EQ(w.CommonDialog1.Color, 10 + 256 * 20 + 65536 * 30);
    // No option is clicked, so the dialog's starting choice applies: a text-only panel with
    // channel 000 and the caption "Isle".
    QTest::mouseClick(s.forms().find<frmSptCont>()->Command1, Qt::LeftButton);
    EXPECT_EQ(w.SSPanel1[1]->Tag, "NEW000Isle");
    EXPECT_EQ(w.SSPanel1[1]->Caption(), "Isle");
    EXPECT_EQ(s.cell(0, room_pane_caption).toString(), "Isle");
    EXPECT_EQ(s.cell(0, room_pane_backcolor).toString(), QString::number(10 + 256 * 20 + 65536 * 30));
    // The second fill goes into the pane pressed, whatever the mouse last moved over.
    hover(w.SSSplitter1[0]->paneWidget(3));
    paneCommand(s, w, 1, &frmMenu::mnuplaceroom);
    EXPECT_EQ(w.new_panel_index, 2);
    EXPECT_EQ(w.SSSplitter1[0]->control(1), w.SSPanel1[2]);
    EXPECT_EQ(w.SSSplitter1[0]->control(3), nullptr);
}

// ---------------------------------------------------------------- the set-up pages

namespace {

// One row of a table shared by the room and plant-room tests. The kind is the index into Option1,
// so the same number means different things in the two dialogs: 0 is a channel in the room's and a
// text-only panel in the plant room's.
struct DialogCase {
    const char* what;
    int kind;               // option
    const char* number;     // typed into Text1 (set as a whole, as pasted); null: left as it is
    QString tag;            // "" when refused
    const char* message;    // first line of the refusal
};

// Opens the dialog on a new panel in the first pane.
SetupDialog* fillFirst(Site& s, GraphicWindow& w) {
    // Returns null if the dialog did not open, so callers that go on to use it should check first.
    paneCommand(s, w, 0, &frmMenu::mnuplaceroom);
    return w.setupDialog();
}

}  // namespace

// Runs each entry through a new site. The text must be the plain number from 1 to 100: " 7", "007"
// and "2.5" are refused although they could be read as numbers, and an accepted channel is padded
// to three digits in the tag.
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
        if (c.number) d->Text1->setText(QString::fromLatin1(c.number));
        // A wrong number is refused twice: once when the text is set, which empties the box, and
        // again when Command1 finds it empty. An empty text passes the first check and is refused
        // by the button alone, so the checks below look at the last message box.
        if (QString::fromLatin1(c.number ? c.number : "") != "" && c.message) {
            // Refused while typing already, the box emptied.
            ASSERT_EQ(s.titles(), QStringList{"Invalid Number"});
            EXPECT_EQ(d->Text1->text(), "");
        }
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        if (c.tag.isEmpty()) {
            ASSERT_FALSE(s.program.ui.boxes.empty());
            EXPECT_EQ(s.program.ui.boxes.back().text(),
                      QString::fromLatin1(c.message) +
                          "\r\nwhich corresponds to the channel number of the Frostrel,\r\nthat this room indication "
                          "is attached to.");
            EXPECT_EQ(s.program.ui.boxes.back().title, "Invalid Number");
            EXPECT_NE(s.forms().find<frmSptCont>(), nullptr);
            // After a refusal the dialog stays open and the pane's row stays unused, so no
            // half-made record is left if the operator gives up.
            EXPECT_EQ(s.cell(0, room_pane_used).toString(), "0");
            EXPECT_EQ(d->Text1->text(), "");
        } else {
            EXPECT_TRUE(s.titles().isEmpty());
            EXPECT_EQ(w.SSPanel1[1]->Tag, c.tag);
            EXPECT_EQ(s.cell(0, room_pane_used).toString(), "1");
        }
    }
}

// "1" and "10" pass, and the third key makes "101", which is refused and empties the box. A
// following "0" is then checked alone and refused as well, giving the second message.
TEST(SetupDialogs, TypingIsCheckedAtEveryKey) {
    Site s;
    frmstatusg& w = s.room();
    enterSetup(w);
    SetupDialog* d = fillFirst(s, w);
    d->Option1[0]->click();
    d->Text1->clear();
    QTest::keyClicks(d->Text1, "10");
    EXPECT_TRUE(s.titles().isEmpty());
    QTest::keyClicks(d->Text1, "1");
    EXPECT_EQ(s.titles(), QStringList{"Invalid Number"});
    EXPECT_EQ(d->Text1->text(), "");
    QTest::keyClicks(d->Text1, "0");
    EXPECT_EQ(s.titles().size(), 2);
    EXPECT_EQ(d->Text1->text(), "");
    // "Other" ignores the channel box.
    d->Option1[1]->click();
    d->Text2->clear();
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    // Both boxes are empty here. The channel box is not checked for this choice, and an empty
    // caption is accepted, so the tag ends after the channel "000".
    EXPECT_EQ(w.SSPanel1[1]->Tag, "NEW000");
}

// The window stays disabled while the dialog is up, so the dialog has to be left through its own
// button. The tab names page differs: there Escape cancels.
TEST(SetupDialogs, EscapeDoesNotCloseTheSetupPage) {
    Site s;
    frmstatusg& w = s.room();
    enterSetup(w);
    SetupDialog* d = fillFirst(s, w);
    QTest::keyClick(d->Text2, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.setupDialog(), d);
    EXPECT_FALSE(w.formEnabled());
}

// The tag here is "NEW", three digits of number, one digit of kind, four options and the caption.
// "NEW01220000Blank" is number 012, kind 2, options 0000. For a bank, "NEW10031111Blank" has the
// fixed number 100, kind 3, bank 1 and the three pressures on.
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
        // Kind 0 is not clicked: it is what the dialog starts with, and its case checks that.
        if (c.kind != 0) d->Option1[c.kind]->click();
        if (c.number) d->Text1->setText(QString::fromLatin1(c.number));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        if (c.tag.isEmpty()) {
            // Exactly one message: 28 and 13 pass the check made while typing, which allows up to
            // 100, and are stopped by the button's own limit of 27 or 12. An empty box is stopped
            // there too.
            ASSERT_EQ(s.titles(), QStringList{"Invalid Number"});
            EXPECT_TRUE(s.program.ui.boxes.back().text().startsWith(QString::fromLatin1(c.message) + "\r\n"));
            EXPECT_EQ(d->Text1->text(), "");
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
    // Option2 counts from 0, so index 2 is bank 3. The ticks start set, so the next click clears
    // discharge: the options read 3, 1, 0, 1 and the tag is "NEW" + "100" + "3" + "3101" +
    // "Blank".
    d->Option2[2]->click();
    d->Check1[1]->click();
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_EQ(w.SSPanel1[1]->Tag, "NEW10033101Blank");
    EXPECT_EQ(s.cell(0, plant_pane_kind).toString(), "3");
    EXPECT_EQ(s.cell(0, plant_pane_options).toString(), "3");
    EXPECT_EQ(s.cell(0, plant_pane_options + 2).toString(), "0");

    // None ticked.
    paneCommand(s, w, 1, &frmMenu::mnuplaceroom);
    d = static_cast<frmSptStatPG*>(w.setupDialog());
    d->Option1[3]->click();
    // Clicking the three ticks clears them. A bank with no pressure shown is still accepted, with
    // bank 1 kept in the first option: "1000".
    for (int c = 0; c < 3; ++c) d->Check1[c]->click();
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_EQ(w.SSPanel1[2]->Tag, "NEW10031000Blank");
}

// The names are stored by tab, row 3 for tab 3, in the same table as the panes but in a column of
// their own. Cancel and Command2 both have to enable the window and its colour button again.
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
    QTest::keyClicks(d->txTabName[1], "Freezers and more than 16");
    // The box holds 16 characters and drops the rest as it is typed, so the text ends at "Freezers
    // and mor".
    EXPECT_EQ(d->txTabName[1]->text(), "Freezers and mor");
    // Cancel stores nothing; Escape is the Cancel of this page.
    QTest::keyClick(d->txTabName[1], Qt::Key_Escape);
    EXPECT_EQ(w.setupDialog(), nullptr);
    EXPECT_EQ(w.tabMain->TabCaption(1), "Not Set");
    EXPECT_TRUE(w.colorSet->isEnabled());
    EXPECT_TRUE(w.formEnabled());

    QTest::mouseClick(w.cmdTabNames, Qt::LeftButton);
    d = w.setupDialog();
    // As a tab name "Blank" is kept and shown as it stands, although it is also the caption given
    // to new panels.
    d->txTabName[3]->setText("Blank");
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_EQ(w.tabMain->TabCaption(3), "Blank");
    EXPECT_EQ(s.cell(3, room_graphic_tab_caption).toString(), "Blank");
    EXPECT_EQ(s.cell(0, room_graphic_tab_caption).toString(), "Not Set");
    EXPECT_TRUE(w.colorSet->isEnabled());
}

// The dialog belongs to the window: when the window goes, by its menu item or by a disconnect, the
// dialog has to go with it and the pane being filled has to stay empty.
TEST(SetupDialogs, ClosingTheWindowCancelsTheDialog) {
    struct Case {
        const char* what;
        std::function<void(Site&)> close;
    };
    const Case cases[] = {
        {"Close item", [](Site& s) { s.frame().mnustatusgoff->trigger(); }},
        {"disconnect", [](Site& s) { s.frame().mnualloff_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Site s;
        frmstatusg& w = s.room();
        enterSetup(w);
        paneCommand(s, w, 2, &frmMenu::mnuplaceroom);
        SetupDialog* d = w.setupDialog();
        ASSERT_NE(d, nullptr);
        d->Option1[0]->click();
        c.close(s);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.forms().find<frmSptCont>(), nullptr);
        EXPECT_EQ(s.forms().find<frmstatusg>(), nullptr);
        EXPECT_EQ(s.cell(2, room_pane_used).toString(), "0");
        // Finishes deferred deletions first, so the window opened next is a new one and not mixed
        // up with what is left of the old.
        testing_support::flushDeletes();
        frmstatusg& again = s.room();
        // A count of 1 means there is only the pattern at index 0: the panel that was being set up
        // was not recorded and does not come back.
        EXPECT_EQ(again.SSPanel1.count(), 1);
        EXPECT_TRUE(again.formEnabled());
    }
}

// ---------------------------------------------------------------- closed in set-up mode

TEST(SetupMode, ClosedAfterASplitKeepsEveryPanelInItsPane) {
    struct Case {
        const char* what;
        std::function<void(Site&)> close;
    };
    const Case cases[] = {
        {"Close item", [](Site& s) { s.frame().mnustatusgoff->trigger(); }},
        {"disconnect", [](Site& s) { s.frame().mnualloff_Click(); }},
        {"alm-new",
         [](Site& s) {
             ccForm1* sel = s.forms().find<ccForm1>();
             sel->test3 = "alm-new";
             sel->DispatchReply();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Site s;
        s.setDescription(5, "Five");
        s.setDescription(6, "Six");
        s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}});
        frmstatusg& w = s.room();
        enterSetup(w);
        // The split takes tab 0 from four panes to five and moves channel 006 from row 1 to row 2.
        // The window is then closed without the save button, so layout and records must still be
        // stored as a pair, or "Six" would turn up in the wrong pane.
        paneCommand(s, w, 0, &frmMenu::mnuSplitVL);
        c.close(s);
        QCoreApplication::processEvents();
        ASSERT_EQ(s.forms().find<frmstatusg>(), nullptr);
        // Closes what the case may have left open and drops its messages, so that the reopening
        // starts from the same state in the three cases.
        s.frame().mnualloff_Click();
        testing_support::flushDeletes();
        s.program.ui.boxes.clear();
        frmstatusg& again = s.room();
        PaneSplitter* sp = again.SSSplitter1[0];
        ASSERT_EQ(sp->paneCount(), 5);
        EXPECT_EQ(sp->control(0), again.SSPanel1[1]);
        EXPECT_EQ(sp->control(1), nullptr);
        EXPECT_EQ(sp->control(2), again.SSPanel1[2]);
        EXPECT_EQ(again.lblChan[2]->text(), "Six");
    }
}

// ---------------------------------------------------------------- the set point sheet

TEST(RoomSheet, NameClickedOpensThatRoomsSheet) {
    Site s;
    s.setDescription(33, "Dairy");
    s.setDescription(7, "Meat");
    s.writeLayout(1, row(5));
    // Tab 2, pane 1 is row 4 + 5 = 9.
    s.setRows({{9, roomRecord("033", 4)}, {10, roomRecord("007", 5)}, {0, roomRecord("002", 1)}});
    frmstatusg& w = s.room();
    w.tabMain->setTab(2);
    QCoreApplication::processEvents();
    // Text3 names another pane: the sheet still takes the room clicked.
    hover(w.SSSplitter1[2]->paneWidget(3));
    EXPECT_EQ(w.Text3->text(), "4");
    press(w.lblChan[4], Qt::LeftButton);
    frmcurset* sheet = s.forms().find<frmcurset>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(w.sheet_channel, 33);
    EXPECT_EQ(w.sheet_title, "Dairy");
    EXPECT_EQ(sheet->windowTitle(), "Dairy  Set Points");
    EXPECT_TRUE(w.sheet_open);
    EXPECT_EQ(sheet->channel, 33);

    // A second room closes the first sheet and opens its own.
    press(w.lblChan[5], Qt::LeftButton);
    frmcurset* second = s.forms().find<frmcurset>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, sheet);
    EXPECT_EQ(second->channel, 7);
    EXPECT_EQ(second->windowTitle(), "Meat  Set Points");

    // After a switch by keyboard the room on the new tab still opens its own sheet.
    w.tabMain->bar()->setFocus();
    // Two steps to the left go from tab 2 over tab 1 to tab 0. There panel 1 carries channel 002,
    // so the sheet must follow the panel pressed and not the tab or sheet used before.
    QTest::keyClick(w.tabMain->bar(), Qt::Key_Left);
    QTest::keyClick(w.tabMain->bar(), Qt::Key_Left);
    ASSERT_EQ(w.tabMain->Tab(), 0);
    press(w.lblChan[1], Qt::LeftButton);
    ASSERT_NE(s.forms().find<frmcurset>(), nullptr);
    EXPECT_EQ(s.forms().find<frmcurset>()->channel, 2);
    // Right and middle presses, and presses in set-up mode, open nothing.
    s.forms().Unload<frmcurset>();
    press(w.lblChan[1], Qt::RightButton);
    EXPECT_EQ(s.forms().find<frmcurset>(), nullptr);
    enterSetup(w);
    press(w.lblChan[1], Qt::LeftButton);
    EXPECT_EQ(s.forms().find<frmcurset>(), nullptr);
    EXPECT_FALSE(menuShown(s));
}

// ---------------------------------------------------------------- colours

TEST(IndicatorColours, FirstOpeningStoresTheDesignColours) {
    const std::pair<int, int> room[] = {{12583104, 16777215}, {-2147483647, 16777215}, {16711680, 16777215},
                                        {16711680, 16777215}, {16711680, 16777215},   {33023, 16777215},
                                        {33023, 16777215},    {49152, 16777215},      {12582912, 16777215},
                                        {255, 16777215}};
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
    // Ten rows are written for the room and the eleventh is left null, so the defaults go no
    // further than the indicators there are. The plant room uses columns 60 and 61 of the same
    // rows and stops after eight.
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
    // The queued answers are used in order: the first click is cancelled, the second gives (0, 0,
    // 128), which is 128 * 65536 = 8388608, and the click on the background gives (1, 2, 3), which
    // is 1 + 512 + 196608 = 197121.
    QTest::mouseClick(d->forGround[9], Qt::LeftButton);
    EXPECT_EQ(platform::foreColour(d->lblChan[9]), 255);
    QTest::mouseClick(d->forGround[9], Qt::LeftButton);
    QTest::mouseClick(d->backGround[0], Qt::LeftButton);
    EXPECT_EQ(platform::foreColour(d->lblChan[9]), 128 * 65536);
    EXPECT_EQ(platform::backColour(d->lblChan[0]), 1 + 2 * 256 + 3 * 65536);
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    EXPECT_EQ(w.setupDialog(), nullptr);
    EXPECT_TRUE(w.cmdTabNames->isEnabled());
    EXPECT_EQ(s.cell(9, 50).toInt(), 128 * 65536);
    EXPECT_EQ(s.cell(0, 51).toInt(), 1 + 2 * 256 + 3 * 65536);
    // A row that was not touched on the page keeps its value when the page is stored.
    EXPECT_EQ(s.cell(1, 50).toInt(), -2147483647);
    // The open window's panels keep their colours; the page opened again starts from them.
    EXPECT_EQ(platform::foreColour(w.lblAlm[1]), 255);
    QTest::mouseClick(w.colorSet, Qt::LeftButton);
    EXPECT_EQ(platform::foreColour(w.setupDialog()->lblChan[9]), 255);
    // The page shows 255 again, as the open panels do, while 8388608 is already stored. Command5
    // leaves without storing, so the new colour must survive.
    QTest::mouseClick(w.setupDialog()->Command5, Qt::LeftButton);
    EXPECT_EQ(s.cell(9, 50).toInt(), 128 * 65536);

    // Stored colours are read when the window opens, so it has to be closed and opened again for
    // panels to show them.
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
    // Collects labels by counting through the enum from first to last, so it relies on the stages
    // being neighbours there. CompSe is passed by name as an extra.
    const auto group = [](plant::Label first, plant::Label last, std::initializer_list<plant::Label> more = {}) {
        std::vector<plant::Label> out(more);
        for (int l = first; l <= last; ++l) out.push_back(plant::Label(l));
        return out;
    };
    const auto compressorStages = group(plant::CompS, plant::CompS8, {plant::CompSe});
    const auto condenserStages = group(plant::CondS, plant::CondS4);
    // Each group of labels of panels 1 to 3 and the colours it shows.
    const auto expectColours = [&](frmstatuspg& w, std::pair<int, int> comp, std::pair<int, int> cond,
                                   std::pair<int, int> pump) {
        // One row of colours serves a whole group: row 1 the compressor stages, row 3 the
        // condenser stages, row 4 the liquid pump and the bank number.
        for (plant::Label l : compressorStages) EXPECT_EQ(colours(w.label(l, 1)), comp) << l;
        for (plant::Label l : condenserStages) EXPECT_EQ(colours(w.label(l, 2)), cond) << l;
        for (plant::Label l : {plant::Liq, plant::Bnk}) EXPECT_EQ(colours(w.label(l, 3)), pump) << l;
    };
    auto* w = &static_cast<frmstatuspg&>(s.open(true));
    // Compressor type 7 is used because it shows each stage label. A label that was not made would
    // be a null pointer in the colour checks, so this comes first.
    for (plant::Label l : compressorStages) ASSERT_NE(w->label(l, 1), nullptr) << l;
    for (plant::Label l : condenserStages) ASSERT_NE(w->label(l, 2), nullptr) << l;
    expectColours(*w, {-2147483647, 16777215}, {16711680, 16777215}, {16711680, 16777215});

    enterSetup(*w);
    QTest::mouseClick(w->colorSet, Qt::LeftButton);
    SetupDialog* d = w->setupDialog();
    ASSERT_NE(d, nullptr);
    s.program.ui.colors = {QColor(1, 0, 0), QColor(2, 0, 0), QColor(3, 0, 0)};
    // Gives row 1 the foreground 1, row 3 the background 2 and row 4 the foreground 3. Each group
    // has one changed half, so a swapped row or swapped foreground and background would show.
    QTest::mouseClick(d->forGround[1], Qt::LeftButton);
    QTest::mouseClick(d->backGround[3], Qt::LeftButton);
    QTest::mouseClick(d->forGround[4], Qt::LeftButton);
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    EXPECT_EQ(s.cell(1, 60).toInt(), 1);
    EXPECT_EQ(s.cell(3, 61).toInt(), 2);
    EXPECT_EQ(s.cell(4, 60).toInt(), 3);
    // The open indicators keep their colours until the window is opened again.
    expectColours(*w, {-2147483647, 16777215}, {16711680, 16777215}, {16711680, 16777215});
    // Saving closes this window and opens another, so w is stale until it is set again after the
    // next opening.
    QTest::mouseClick(w->cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();
    s.frame().mnustatuspgoff->trigger();
    testing_support::flushDeletes();
    w = &static_cast<frmstatuspg&>(s.open(true));
    expectColours(*w, {1, 16777215}, {16711680, 2}, {3, 16777215});
    EXPECT_TRUE(s.titles().isEmpty());
}

// Rows 0 and 1 hold good numbers and are used; "blue" in row 2 ends the reading without a message,
// so the good row 3 is not used either.
TEST(IndicatorColours, ACellThatIsNoNumberStopsTheReading) {
    Site s;
    s.setRows({{0, roomRecord("001", 1)}});
    s.setRows({{0, {{50, 255}, {51, 0}}}, {1, {{50, 65280}, {51, 0}}}, {2, {{50, "blue"}, {51, 0}}},
               {3, {{50, 16711680}, {51, 0}}}});
    frmstatusg& w = s.room();
    EXPECT_TRUE(s.titles().isEmpty());
    EXPECT_EQ(platform::foreColour(w.lblChan[1]), 255);
    EXPECT_EQ(platform::foreColour(w.lblUser[1]), 65280);
    // Rows 2 on keep their design colours, and rows 4 on were not written.
    EXPECT_EQ(platform::foreColour(w.lblAsoc1[1]), 16711680);
    // Row 3's stored foreground is the same as its design colour, so the background decides: it is
    // stored as 0, and 16777215 shows that the row was not read.
    EXPECT_EQ(platform::backColour(w.lblAsoc2[1]), 16777215);
    EXPECT_TRUE(s.cell(4, 50).isNull());
}

// ---------------------------------------------------------------- against the simulated unit

namespace {

struct Linked {
    Linked() {
        lu.start();
        lu.frame->resize(1200, 900);
    }
    frmstatusg& room() {
        lu.frame->mnustatusgon->trigger();
        QCoreApplication::processEvents();
        return *lu.program->forms->find<frmstatusg>();
    }
    // Temperature status polls the unit received since its log was cleared.
    int polls() const {
        int n = 0;
        for (const auto& f : lu.unit->frames())
            if (f.body == "F" && f.eot) ++n;
        return n;
    }
    // Has the same name as in Site, which is what lets the menu helpers and paneCommand work on a
    // linked unit as well.
    Forms& forms() { return *lu.program->forms; }
    testing_support::LinkedUnit lu;
};

}  // namespace

TEST(SetupModeOnTheLine, NoPollTimeOutOrWatchdogInSetupMode) {
    // The first poll put off because another window polled moments before.
    {
        Linked l;
        l.lu.frame->mnustatuson->trigger();
        l.lu.run(1000);
        l.lu.settle();
        frmstatusg& w = l.room();
        // Cleared just before set-up mode so that polls made by the other window do not count. The
        // 70 seconds that follow are run on the program's clock in steps of half a second.
        l.lu.unit->clearLog();
        enterSetup(w);
        l.lu.run(70000, 500);
        EXPECT_EQ(l.polls(), 0);
        EXPECT_TRUE(l.lu.program->ui.boxes.empty()) << l.lu.program->ui.titles().join(",").toStdString();
        EXPECT_TRUE(w.Text1->isHidden());
    }
    // A refresh with Now still waiting for its reply.
    {
        Linked l;
        frmstatusg& w = l.room();
        l.lu.run(9000);
        l.lu.settle();
        // The unit leaves its next polls unanswered, so the request made by Now is still waiting
        // when set-up mode begins. Neither a repeat nor a time-out message may follow from it.
        l.lu.unit->status.silentPolls = 10;
        QTest::mouseClick(w.nowstatus, Qt::LeftButton);
        l.lu.run(500);
        // Comes after the wait because the poll sent by Now has gone out by then and must not be
        // counted.
        l.lu.unit->clearLog();
        enterSetup(w);
        l.lu.run(70000, 500);
        EXPECT_EQ(l.polls(), 0);
        EXPECT_TRUE(l.lu.program->ui.boxes.empty()) << l.lu.program->ui.titles().join(",").toStdString();
    }
}

TEST(SetupModeOnTheLine, RoundTrip) {
    Linked l;
    // This helper takes the row, counted from 0, so 11 is channel 12, the number typed into the
    // dialog below.
    l.lu.setpoint(11, 25, "Twelve");
    ASSERT_TRUE(saveLayoutFile(l.lu.folder->file("s0-1.slf"), row(3)));
    frmstatusg& w = l.room();
    l.lu.run(1000);
    l.lu.settle();
    enterSetup(w);
    EXPECT_TRUE(w.nowstatus->isHidden());
    EXPECT_TRUE(w.stopstatus->isHidden());
    l.lu.unit->clearLog();
    l.lu.run(30000, 500);
    EXPECT_EQ(l.polls(), 0);

    paneCommand(l, w, 1, &frmMenu::mnuSplitHT);
    EXPECT_EQ(names(w.SSSplitter1[0]), QStringList({"1", "2", "3", "4"}));
    paneCommand(l, w, 2, &frmMenu::mnuplaceroom);
    auto* d = l.forms().find<frmSptCont>();
    ASSERT_NE(d, nullptr);
    d->Option1[0]->click();
    d->Text1->selectAll();
    QTest::keyClicks(d->Text1, "12");
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    // Empties the log before the save, so the one poll counted at the end can only come from the
    // reopened window.
    l.lu.unit->clearLog();
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();

    frmstatusg* again = l.forms().find<frmstatusg>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->setupMode());
    EXPECT_FALSE(again->nowstatus->isHidden());
    EXPECT_EQ(again->SSSplitter1[0]->control(2), again->SSPanel1[1]);
    EXPECT_EQ(again->lblChan[1]->text(), "Twelve");
    const auto saved = loadLayoutFile(l.lu.folder->file("s0-1.slf"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(paneCount(*saved), 4);
    EXPECT_EQ(l.lu.folder->info("1", 2, room_pane_channel).toString(), "012");
    // Nothing polled for half a minute: the reopened window's first poll goes out at once.
    const qint64 reopened = l.lu.program->clock.msecs();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return l.polls() == 1; }));
    EXPECT_EQ(l.lu.unit->frames().back().at, reopened);
    EXPECT_TRUE(l.lu.program->ui.boxes.empty()) << l.lu.program->ui.titles().join(",").toStdString();
}
