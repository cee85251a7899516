// Start-up, the selection window over the registry, the main frame and exit, run against
// real database files in a temporary program folder.
#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::Program;
using testing_support::ProgramFolder;

namespace {

// Passed as the column to setInfo and info; the row picks the preference: 2 holds the line
// settings, 4 the connection type, 5 the dial tone choice.
constexpr int kPrefs = 41;  // info column of the connection preferences

// One start of the program. Loading frmSplash in the constructor runs the whole start-up, message
// boxes included, so a test must put the folder in the state it wants before making a Started. The
// folder is declared first in each test and so outlives the program that uses its files.
struct Started {
    explicit Started(ProgramFolder& folder) : program(folder.path()) { program.forms->Load<frmSplash>(); }
    // Null when start-up ended before the selection window came up, so tests check ended() or the
    // pointer before they dereference it.
    ccForm1* sel() const { return program.forms->find<ccForm1>(); }
    MDIForm1* frame() const { return program.forms->find<MDIForm1>(); }
    QStringList titles() const { return program.ui.titles(); }
    Program program;
};

}  // namespace

TEST(StartUp, ShowsTheFrameAndTheSelectionWindowAndSendsNothing) {
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    QDir::setCurrent(QDir::tempPath());  // started from another folder
    Started run(folder);
    ASSERT_FALSE(run.program.ui.ended());
    EXPECT_TRUE(run.program.ui.boxes.empty()) << run.titles().join(",").toStdString();
    // The program makes its own folder the current one. The expected path is canonical because
    // currentPath() gives the resolved path, and a temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());
    ASSERT_NE(run.frame(), nullptr);
    ASSERT_NE(run.sel(), nullptr);
    // The splash form drives the start-up and has unloaded itself by the time the constructor
    // returns.
    EXPECT_EQ(run.program.forms->find<frmSplash>(), nullptr);
    EXPECT_EQ(run.frame()->windowTitle(), QStringLiteral("Frostrel"));
    EXPECT_TRUE(run.sel()->isVisible());

    ccForm1& s = *run.sel();
    EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Demo Unit"));
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 1 of 1"));
    EXPECT_EQ(s.Text5->text(), QStringLiteral("Demo Unit"));
    ASSERT_TRUE(s.unit_info);
    // The unit's database is found by its registry ID: unit 1 has t-1.mdb.
    EXPECT_EQ(QFileInfo(s.unit_database->path()).fileName(), QStringLiteral("t-1.mdb"));
    // The port is still shut after start-up, which is how the test knows that nothing went out on
    // the line.
    EXPECT_FALSE(UnitLine::of(s.forms).portOpen());
    const LinkState& link = run.program.forms->link;
    EXPECT_FALSE(UnitLine::of(*run.program.forms).portOpen());
    EXPECT_EQ(link.unit_version, QStringLiteral("14"));
    EXPECT_EQ(link.baud_factor, 1);
    EXPECT_FALSE(link.modem_connected);
    EXPECT_EQ(link.resend_interval, 4000);  // the template's connection type is direct
    EXPECT_TRUE(s.Option2[1]->isChecked());
    // A direct connection enables Frame9 and leaves Frame8, the modem's frame, disabled;
    // StoredConnectionPreferencesAtLoad covers the opposite layout.
    EXPECT_TRUE(s.Frame9->isEnabled());
    EXPECT_FALSE(s.Frame8->isEnabled());
    // The list starts sorted by name; Option1[0] is the sort by ID.
    EXPECT_TRUE(s.Option1[1]->isChecked());
    EXPECT_EQ(s.cboSpeed->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(s.cboPort->currentText(), QStringLiteral("Com1"));
    EXPECT_FALSE(s.Label1[2]->isVisibleTo(&s));
    const QStringList menus = {"File", "&View", "Close", "Window", "Help"};
    QStringList seen;
    for (QAction* a : run.frame()->menuBar->actions()) seen << a->text();
    EXPECT_EQ(seen, menus);
}

// No answer is queued in ui.openFiles, so the one file dialog counts as cancelled. The program
// then explains itself in a box and ends.
TEST(StartUp, MissingRegistryAsksForItAndCancelEnds) {
    ProgramFolder folder;
    QFile::remove(folder.file("r-48.mdb"));
    Started run(folder);
    EXPECT_TRUE(run.program.ui.ended());
    ASSERT_EQ(run.program.ui.dialogs.size(), 1u);
    const auto& d = run.program.ui.dialogs[0];
    EXPECT_EQ(d.title, QStringLiteral("Unable to find the r-48.mdb file location"));
    EXPECT_EQ(d.filter, QStringLiteral("(*.mdb)|*.mdb"));
    EXPECT_EQ(d.fileName, QStringLiteral("r-48.mdb"));
    ASSERT_EQ(run.program.ui.boxes.size(), 1u);
    EXPECT_EQ(run.program.ui.boxes[0].title, QStringLiteral("No DataBase"));
    EXPECT_EQ(run.program.ui.boxes[0].lines,
              (QStringList{"There must be a database named r-48.mdb,", "preferably in the same directory as the program.",
                           "You have pressed the Cancel Button.",
                           "Re-install the software and try again. This program will end."}));
    EXPECT_FALSE(QFile::exists(folder.file("r-48.mdb")));  // nothing was created in its place
}

// The registry alone is moved; the unit's own database stays in the program folder. The run must
// therefore take the list of units from the located file and still find unit 5.
TEST(StartUp, LocatedRegistryIsUsedForThisRun) {
    ProgramFolder folder;
    folder.addUnit("5", "Elsewhere");
    QTemporaryDir other;
    ASSERT_TRUE(QFile::rename(folder.file("r-48.mdb"), other.filePath("r-48.mdb")));
    QFile wrong(other.filePath("wrong.mdb"));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.close();
    // Built by hand instead of through Started, because the dialog's answers have to be queued
    // before frmSplash loads and asks for the file.
    Program program(folder.path());
    // Answers are taken in order: the first names an existing file with the wrong name, the second
    // the registry itself.
    program.ui.openFiles = {other.filePath("wrong.mdb"), other.filePath("r-48.mdb")};
    program.forms->Load<frmSplash>();
    EXPECT_FALSE(program.ui.ended());
    EXPECT_EQ(program.ui.dialogs.size(), 2u);  // the wrong name brings the dialog back
    ASSERT_NE(program.forms->find<ccForm1>(), nullptr);
    EXPECT_EQ(program.forms->find<ccForm1>()->Text1[0]->text(), QStringLiteral("5"));
}

// The registry file is there but has no rows, since no unit was added. That ends the program with
// a box of its own, without any file dialog.
TEST(StartUp, EmptyRegistryEndsWithNoRecords) {
    ProgramFolder folder;
    Started run(folder);
    EXPECT_TRUE(run.program.ui.ended());
    ASSERT_EQ(run.program.ui.boxes.size(), 1u);
    EXPECT_EQ(run.program.ui.boxes[0].title, QStringLiteral("No Records"));
    EXPECT_EQ(run.program.ui.boxes[0].lines,
              (QStringList{"Their are no records in the data base,", "You must re install the software."}));
}

TEST(StartUp, OnlyEntryWithoutDatabaseIsDeletedThenNoRecords) {
    ProgramFolder folder;
    // The third argument, false, registers the unit without creating its database file.
    folder.addUnit("3", "Gone", false);
    Started run(folder);
    // Deleting the only entry leaves an empty registry, so the run goes on to the same ending as a
    // registry that had no rows from the start.
    EXPECT_EQ(run.titles(), (QStringList{"No DataBase", "No Records"}));
    EXPECT_EQ(run.program.ui.boxes[0].lines, (QStringList{"This database does not exist,",
                                                          "The program will delete this entry and select the next one."}));
    EXPECT_TRUE(run.program.ui.ended());
    EXPECT_TRUE(folder.registryIds().isEmpty());
}

// Start-up walks the units in name order: "0 unit" (5), "A unit" (10), "B unit" (20), "C unit"
// (30). The first two have no database and go, with one box each; the walk stops at 20, which has
// one. Unit 30 lacks a database too, but it comes after the stop and keeps its entry.
TEST(StartUp, OnlyLeadingEntriesWithoutDatabaseAreDeleted) {
    ProgramFolder folder;
    folder.addUnit("30", "C unit", false);
    folder.addUnit("20", "B unit", true);
    folder.addUnit("10", "A unit", false);
    folder.addUnit("5", "0 unit", false);
    Started run(folder);
    EXPECT_EQ(run.titles(), (QStringList{"No DataBase", "No DataBase"}));
    EXPECT_FALSE(run.program.ui.ended());
    EXPECT_EQ(run.sel()->Text1[1]->text(), QStringLiteral("B unit"));
    EXPECT_EQ(folder.registryIds(), (QStringList{"30", "20"}));
}

// A damaged file is treated differently from a missing one: the registry entry is not deleted and
// no other unit is tried. The registry and a unit's database get the same box.
TEST(StartUp, DamagedDatabasesEndTheProgramWithAMessage) {
    for (const char* damaged : {"r-48.mdb", "t-1.mdb"}) {
        ProgramFolder folder;
        folder.addUnit("1", "Demo Unit");
        QFile f(folder.file(damaged));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Repeated filler bytes do not form a database, yet the file exists and has a size, so the
        // check for a missing file passes and the failure comes on opening.
        f.write(QByteArray(8192, '\x5a'));
        f.close();
        Started run(folder);
        EXPECT_TRUE(run.program.ui.ended()) << damaged;
        EXPECT_EQ(run.titles(), QStringList{"Data Base Invalid"}) << damaged;
        EXPECT_EQ(QFileInfo(folder.file(damaged)).size(), 8192) << damaged;  // left as it was
    }
}

// The units are added out of order on purpose: by name they run Alpha (10), Mike (2), Zulu (9),
// which matches neither the order of adding nor the order of IDs.
TEST(SelectionWindow, SortNavigateAndWriteBack) {
    ProgramFolder folder;
    folder.addUnit("9", "Zulu");
    folder.addUnit("10", "Alpha");
    folder.addUnit("2", "Mike");
    Started run(folder);
    ccForm1& s = *run.sel();
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 1 of 3"));
    QStringList names;
    for (int i = 0; i < s.DBCombo1->count(); ++i) names << s.DBCombo1->itemText(i);
    EXPECT_EQ(names, (QStringList{"Alpha", "Mike", "Zulu"}));

    // An edit of an always-editable box is stored when the navigator moves.
    s.Text1[8]->setText(QStringLiteral("555-1234"));
    s.Data1->nextButton->click();
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 2 of 3"));
    EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(s.DBCombo1->currentText(), QStringLiteral("Mike"));
    // The kept unit database follows the unit shown.
    EXPECT_TRUE(s.unit_database->path().endsWith("t-2.mdb"));
    s.Data1->lastButton->click();
    s.Data1->nextButton->click();  // stays on the last record
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 3 of 3"));
    // Going back to Alpha reads the record again, so the number seen here comes from the registry
    // and not from text left in the box.
    s.Data1->firstButton->click();
    EXPECT_EQ(s.Text1[8]->text(), QStringLiteral("555-1234"));

    // Sorted by ID the list is in text order and the first is current.
    s.Option1[0]->click();
    names.clear();
    for (int i = 0; i < s.DBCombo1->count(); ++i) names << s.DBCombo1->itemText(i);
    // IDs compare as text, character by character, so "10" comes before "2".
    EXPECT_EQ(names, (QStringList{"10", "2", "9"}));
    EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(s.Data1->RecordSource(), QStringLiteral("select * from [Table1] Order by [ID]"));

    // A pick in the list moves the registry and reopens the kept database for that unit.
    testing_support::pick(s.DBCombo1, 2);
    // Index 2 of the list "10", "2", "9" is unit 9. Registry, name box and kept database must all
    // move together.
    EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("9"));
    EXPECT_EQ(s.Text5->text(), QStringLiteral("9"));
    EXPECT_TRUE(s.unit_database->path().endsWith("t-9.mdb"));
    // While a unit is being added a pick changes nothing.
    s.adding_unit = true;
    // Index 0 is unit 10, so a pick that took effect would show in Text1[0].
    testing_support::pick(s.DBCombo1, 0);
    EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("9"));
}

// Each case stores preferences before start-up and checks what the load makes of them: the values
// written back, the layout, the combo boxes and the link's timing.
TEST(SelectionWindow, StoredConnectionPreferencesAtLoad) {
    struct Case {
        QVariant type, tone;
        QString settings;
        int typeAfter, toneAfter;
        bool modemLayout;
        QString speed, parity, data, stop;
        int baudFactor;
        QStringList boxes;
    };
    const QVariant empty;
    // Type 0 means modem and anything else direct; an empty value gives the modem layout just as 0
    // does. The baud factor is 9600 divided by the speed, so 4800 gives 2 and 2400 gives 4. A
    // speed of 1200 is refused with a box and replaced by 9600, which brings the factor back to 1.
    const Case cases[] = {
        // Any stored value but 0 reads as "NO", and choosing "NO" stores 1.
        {7, 5, "9600,n,8,1", 1, 1, false, "9600", "None", "8", "1", 1, {}},
        {empty, empty, "9600,n,8,1", 0, 0, true, "9600", "None", "8", "1", 1, {}},
        {0, 1, "4800,e,7,1.5", 0, 1, true, "4800", "Even", "7", "1.5", 2, {}},
        // A parity letter in upper case is read all the same.
        {1, 0, "2400,N,8,2", 1, 0, false, "2400", "None", "8", "2", 4, {}},
        {1, 0, "1200,n,8,1", 1, 0, false, "9600", "None", "8", "1", 1, {"Baud Rate to Slow"}},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.addUnit("1", "Demo Unit");
        folder.setInfo("1", 4, kPrefs, c.type);
        folder.setInfo("1", 5, kPrefs, c.tone);
        folder.setInfo("1", 2, kPrefs, c.settings);
        Started run(folder);
        const std::string what = c.settings.toStdString() + " type " + c.type.toString().toStdString();
        ASSERT_FALSE(run.program.ui.ended()) << what;
        ccForm1& s = *run.sel();
        EXPECT_EQ(run.titles(), c.boxes) << what;
        EXPECT_EQ(folder.info("1", 4, kPrefs).toInt(), c.typeAfter) << what;
        EXPECT_EQ(folder.info("1", 5, kPrefs).toInt(), c.toneAfter) << what;
        EXPECT_EQ(s.Frame8->isEnabled(), c.modemLayout) << what;
        EXPECT_EQ(s.FrameDial->isVisibleTo(&s), c.modemLayout) << what;
        // A modem line is given longer before a resend: 7000 against 4000 for a direct one.
        EXPECT_EQ(run.program.forms->link.resend_interval, c.modemLayout ? 7000 : 4000) << what;
        EXPECT_EQ(s.cboSpeed->currentText(), c.speed) << what;
        EXPECT_EQ(s.cboParity->currentText(), c.parity) << what;
        EXPECT_EQ(s.cboDataBits->currentText(), c.data) << what;
        EXPECT_EQ(s.cboStopBits->currentText(), c.stop) << what;
        EXPECT_EQ(run.program.forms->link.baud_factor, c.baudFactor) << what;
    }
}

// The modem set-up names its two settings, each label above what it names.
TEST(SelectionWindow, ModemSettingsAreLabelled) {
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    folder.setInfo("1", 4, kPrefs, 0);  // modem
    Started run(folder);
    ccForm1& s = *run.sel();
    ASSERT_TRUE(s.FrameDial->isVisibleTo(&s));
    QList<QLabel*> labels;
    for (QLabel* l : s.FrameDial->findChildren<QLabel*>())
        if (l->isVisibleTo(&s)) labels << l;
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Select Modem Modulation"));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("Detect Dial Tone"));
    EXPECT_LE(labels[0]->geometry().bottom(), s.modem->geometry().top());
    EXPECT_LE(labels[1]->geometry().bottom(), s.DialTone[0]->geometry().top());
    // With the check above, this places the second label between the ModemGet button and the first
    // dial tone option.
    EXPECT_GE(labels[1]->geometry().top(), s.ModemGet->geometry().bottom());
}

// A speed above the range gets the same box as one below it. Only the speed is replaced:
// "19200,e,7,2" becomes "9600,e,7,2", and the unit's database, the line and the program's stored
// settings must all agree on it.
TEST(SelectionWindow, RefusedStoredSpeedStoresNineSixHundred) {
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    folder.setInfo("1", 2, kPrefs, "19200,e,7,2");
    Started run(folder);
    EXPECT_EQ(run.titles(), QStringList{"Baud Rate to Slow"});
    EXPECT_EQ(run.program.ui.boxes[0].lines, QStringList{"The baud rate must be between 2400 and 9600 inclusive."});
    // The other stored choices were in place when the refusal applied and stored the settings.
    EXPECT_EQ(folder.info("1", 2, kPrefs).toString(), QStringLiteral("9600,e,7,2"));
    EXPECT_EQ(UnitLine::of(run.sel()->forms).settings(), QStringLiteral("9600,e,7,2"));
    EXPECT_EQ(run.program.settings.GetSetting("Frostrel", "Properties", "Settings"), QStringLiteral("9600,e,7,2"));
    EXPECT_EQ(run.program.settings.GetSetting("Frostrel", "Properties", "CommPort"), QStringLiteral("1"));
}

// The form stays disabled for exactly 1000 ms of the test's clock: 999 is too early and one more
// fires the timer. It then switches itself off, so it acts once per enabling.
TEST(SelectionWindow, DatabaseErrorTimer) {
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    Started run(folder);
    ccForm1& s = *run.sel();
    s.setFormEnabled(false);
    s.dbase_error->setEnabled(true);
    run.program.clock.advance(999);
    EXPECT_FALSE(s.formEnabled());
    run.program.clock.advance(1);
    EXPECT_TRUE(s.formEnabled());
    EXPECT_FALSE(s.dbase_error->Enabled());
}

TEST(MainFrame, ExitUnloadsEverythingAndEnds) {
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    Started run(folder);
    ccForm1& s = *run.sel();
    // No navigator move follows this edit, so unloading the window is what has to store it.
    s.Text1[3]->setText(QStringLiteral("2 Ice Street"));  // pending edit is kept on the way out
    run.frame()->mnuexit->trigger();
    EXPECT_TRUE(run.program.ui.ended());
    EXPECT_TRUE(run.program.forms->loaded().empty());
    // The registry is opened afresh from disk, since the windows are gone and s must no longer be
    // used.
    auto db = platform::Database::Open(folder.file("r-48.mdb"));
    EXPECT_EQ(db->select("SELECT Address FROM Table1").value(0).value(0).toString(), QStringLiteral("2 Ice Street"));
}

TEST(MainFrame, ClosingTheFrameUnloadsTheWindows) {
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    Started run(folder);
    // The qualified call is QWidget's own close(), which sends the frame a close event as its
    // title bar button would. This way out must unload the windows and end the program just as the
    // Exit menu does.
    run.frame()->QWidget::close();
    EXPECT_TRUE(run.program.forms->loaded().empty());
    EXPECT_TRUE(run.program.ui.ended());
}
