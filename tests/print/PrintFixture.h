/*
 * Starts the program on a folder holding one unit and gives tests helpers that work it the way a
 * user would, through toolbar actions and buttons. Rows and chart slots are written first, then a
 * log window is opened, then openPrint presses its button. The state sits in the folder and the
 * program. The form accessors search again at each call, so print() tells a test whether the
 * window is still there.
 */
#pragma once
// A program with unit 1 and its log windows opened from the toolbar, rows written into its
// History and Power tables beforehand, and the print window opened with "Print Data".
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "logs/frmPrint.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "tests/support/Harness.h"

#include <QAction>
#include <QToolBar>

namespace testing_support {

struct PrintRun {
    PrintRun() : program(folder.path()) {
        folder.addUnit("1", "Demo Unit");
        program.forms->Load<frmSplash>();
    }
    Forms& forms() { return *program.forms; }
    MDIForm1& frame() { return *forms().find<MDIForm1>(); }
    frmPrint* print() { return forms().find<frmPrint>(); }
    platform::RecordingUi& ui() { return program.ui; }
    QString dbPath() { return folder.file("t-1.mdb"); }

    // History rows "01/02/2026 10:mm:00" with channel c reading c + row / 10.
    void historyRows(const QString& path, int rows, int channels) {
        auto db = platform::Database::Open(path);
        for (int r = 0; r < rows; ++r) {
            QStringList cols{"\"Date\"", "\"Xposition\""}, marks{"?", "?"};
            QVariantList binds{dateText(r), r};
            for (int c = 1; c <= channels; ++c) {
                // Columns, marks and binds grow together, one of each per channel. Row 3 of
                // channel 2 binds 2 + 3 / 10 = 2.3.
                cols << QStringLiteral("\"Ch %1\"").arg(c);
                marks << "?";
                binds << c + r / 10.0;
            }
            db->exec("INSERT INTO History(" + cols.join(',') + ") VALUES(" + marks.join(',') + ")", binds);
        }
    }
    void powerRows(const QString& path, int rows) {
        auto db = platform::Database::Open(path);
        for (int r = 0; r < rows; ++r)
            db->exec("INSERT INTO Power(\"Date\", \"Xposition\", \"Period\", \"Watts\") VALUES(?,?,900,?)",
                     {dateText(r), r * 15, 100 + r});
    }
    // Minutes are padded to two digits, so row 4 gives 10:04:00. Rows must stay below 60 to remain
    // times of day.
    static QString dateText(int r) { return QStringLiteral("01/02/2026 10:%1:00").arg(r, 2, 10, QLatin1Char('0')); }
    void choose(const std::vector<int>& channels) {
        // Writes all 20 slots, so an earlier choice leaves nothing behind: choose({2}) puts 2 in
        // slot 0 and 0 in the other 19.
        for (int s = 0; s < 20; ++s) folder.setInfo("1", s, 8, s < int(channels.size()) ? channels[size_t(s)] : 0);
    }

    void tool(const char* name) {
        // A name that matches no action triggers nothing, which is why history() and power() check
        // for their window afterwards.
        for (QAction* a : frame().Toolbar1->actions())
            if (a->objectName() == QLatin1String(name)) a->trigger();
    }
    frmhistory& history() {
        tool("tlbhistoryon");
        if (!forms().find<frmhistory>()) throw std::runtime_error("the data log window did not open");
        return *forms().find<frmhistory>();
    }
    frmpower& power() {
        tool("tlbpoweron");
        if (!forms().find<frmpower>()) throw std::runtime_error("the power log window did not open");
        return *forms().find<frmpower>();
    }
    // "Print Data" of a log window.
    frmPrint& openPrint(LogWindow& w) {
        w.printgraph->click();
        if (!print()) throw std::runtime_error("the print window did not open");
        return *print();
    }
    QStringList titles() const { return program.ui.titles(); }

    // Must stay declared before program, whose constructor argument is folder.path(). Destruction
    // runs the other way, so the program ends before its folder.
    ProgramFolder folder;
    Program program;
};

}  // namespace testing_support
