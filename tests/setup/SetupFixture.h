#pragma once
// The graphic windows in set-up: a program with unit 1 selected and no line, the pane records
// and layouts written before a window opens, and the operator's mouse over panes, panels and
// the pane popup menu. The tests on the line use the graphic status fixture beside it.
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
#include "tests/status/GraphicFixture.h"
#include "tests/support/Controls.h"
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
#include <functional>
#include <map>
#include <vector>

using testing_support::Program;
using testing_support::ProgramFolder;
using namespace graphics;

using Cells = std::map<int, QVariant>;

// A started program with unit 1 selected and no line; windows opened from the View menu.
struct Site {
    Site() : program(folder.path()) {
        folder.addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
        program.forms->Load<frmSplash>();
        frame().resize(1200, 900);
    }
    Forms& forms() { return *program.forms; }
    MDIForm1& frame() { return *program.forms->find<MDIForm1>(); }
    GraphicWindow& open(bool plant) {
        (plant ? frame().mnustatuspgon : frame().mnustatusgon)->trigger();
        QCoreApplication::processEvents();
        return plant ? static_cast<GraphicWindow&>(*forms().find<frmstatuspg>())
                     : static_cast<GraphicWindow&>(*forms().find<frmstatusg>());
    }
    frmstatusg& room() { return static_cast<frmstatusg&>(open(false)); }
    GraphicWindow* window(bool plant) {
        return plant ? static_cast<GraphicWindow*>(forms().find<frmstatuspg>())
                     : static_cast<GraphicWindow*>(forms().find<frmstatusg>());
    }
    QString unitFile() const { return folder.file(QStringLiteral("t-1.mdb")); }
    void setRows(const std::map<int, Cells>& rows) { folder.setInfoRows(QStringLiteral("1"), rows); }
    void setSetpoint(int channel, int column, const QVariant& value) {
        folder.setSetpoint(QStringLiteral("1"), channel - 1, column, value);
    }
    void setDescription(int channel, const QString& text) { setSetpoint(channel, 25, text); }
    QVariant cell(int row, int column) { return folder.info(QStringLiteral("1"), row, column); }
    void writeLayout(int file, const PaneNode& root) {
        ASSERT_TRUE(saveLayoutFile(folder.file(QStringLiteral("s%1-1.slf").arg(file)), root));
    }
    std::optional<PaneNode> layoutFile(int file) {
        return loadLayoutFile(folder.file(QStringLiteral("s%1-1.slf").arg(file)));
    }
    QStringList titles() const { return program.ui.titles(); }

    ProgramFolder folder;
    Program program;
};

inline Cells roomRecord(const QString& channel, int panel, const QString& caption = "Blank", const QString& color = "12632256") {
    return {{room_pane_used, "1"}, {room_pane_channel, channel}, {room_pane_panel, QString::number(panel)},
            {room_pane_backcolor, color}, {room_pane_caption, caption}};
}

// A plant-room indicator: kind 1 compressor, 2 condenser, 3 bank (options: bank, suction,
// discharge, liquid pump).
inline Cells plantRecord(const QString& kind, const QString& number, int panel,
                  const QStringList& options = {"0", "0", "0", "0"}) {
    Cells c{{plant_pane_kind, kind}, {plant_pane_number, number}, {plant_pane_panel, QString::number(panel)},
            {plant_pane_backcolor, "12632256"}, {plant_pane_caption, "Blank"}};
    for (int k = 0; k < 4; ++k) c[plant_pane_options + k] = options[k];
    return c;
}

// n panes side by side named "1" to n.
inline PaneNode row(int n) {
    std::vector<PaneNode> parts;
    for (int i = 1; i <= n; ++i) parts.push_back(PaneNode::pane(QString::number(i)));
    if (n == 1) return parts.front();
    return PaneNode::split(SplitKind::Columns, parts);
}

// The plant-room window's first tab of `panes` panes: compressor 1 of `compressorType` with an
// equalizer (panel 1), condenser 1 of four stages (2), bank 1 with every pressure (3).
inline void threeIndicators(Site& s, int compressorType, int panes) {
    s.setSetpoint(1, 165, compressorType);
    s.setSetpoint(1, 167, 5);
    s.setSetpoint(1, 169, 3);
    s.writeLayout(5, row(panes));
    s.setRows({{0, plantRecord("1", "001", 1)},
               {1, plantRecord("2", "001", 2)},
               {2, plantRecord("3", "100", 3, {"1", "1", "1", "1"})}});
}

inline QStringList names(const PaneSplitter* s) {
    QStringList out;
    for (int k = 0; k < s->paneCount(); ++k) out << s->paneName(k);
    return out;
}

// ---- the operator's mouse ----

inline void press(QWidget* w, Qt::MouseButton button, QPoint at = {}) {
    if (at.isNull()) at = w->rect().center();
    QTest::mousePress(w, button, {}, at);
    QTest::mouseRelease(w, button, {}, at);
}

inline void hover(QWidget* w, QPoint at = {}) {
    if (at.isNull()) at = w->rect().center();
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

template <class S>
frmMenu* menu(S& s) {
    return s.forms().template find<frmMenu>();
}

template <class S>
bool menuShown(S& s) { return menu(s) && menu(s)->mnuPopup->isVisible(); }

// Picks an item of the popup menu with the mouse.
template <class S>
void choose(S& s, QAction* item) {
    ASSERT_TRUE(menuShown(s));
    QMenu* m = menu(s)->mnuPopup;
    const QPoint at = m->actionGeometry(item).center();
    // The menu takes a release only after the mouse has moved over it.
    for (int step = 8; step >= 0; --step) hover(m, at + QPoint(step, 0));
    QTest::mouseClick(m, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

template <class S>
void closeMenu(S& s) {
    if (menuShown(s)) menu(s)->mnuPopup->hide();
}

// Enabled states: split H, split V, remove, fill, delete.
template <class S>
QString menuStates(S& s) {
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
    QWidget* target = sp->paneWidget(k);
    QPoint at(3, 3);
    if (QWidget* panel = sp->control(k)) {
        // A filled pane is split from the label that offers the split, where it shows.
        target = panel;
        for (const char* name : {"lblUser", "lblComp"})
            if (auto* label = panel->findChild<QLabel*>(name)) {
                const QRect shown = QRect(label->mapTo(panel, QPoint(0, 0)), label->size()).intersected(panel->rect());
                target = label;
                at = label->mapFrom(panel, shown.center());
            }
    }
    press(target, Qt::RightButton, at);
    ASSERT_TRUE(menuShown(s));
    choose(s, menu(s)->*item);
}

inline void enterSetup(GraphicWindow& w) {
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    ASSERT_TRUE(w.setupMode());
}

// The ways a room window in set-up is closed under it: its Close item and the disconnect.
struct Closing {
    const char* what;
    std::function<void(Site&)> close;
};

inline std::vector<Closing> roomWindowClosings() {
    return {
        {"Close item", [](Site& s) { s.frame().mnustatusgoff->trigger(); }},
        {"disconnect", [](Site& s) { testing_support::clickDisconnect(s.frame()); }},
    };
}
