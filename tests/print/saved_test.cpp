// Saved copies of a unit database in both log windows: Save, Open, Go Back, the failures, and
// the print window writing into the copy that is shown.
#include "tests/print/PrintFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include "tests/support/LineProbe.h"

using platform::Database;
using testing_support::PrintRun;

namespace {

// Text1 shows this while the unit's own database is loaded. Going back, refused files and choosing
// the shown file again are all checked against it.
const QString kCurrent = QStringLiteral("Data Base Loaded = Frostrel ID 1 (Current)");

// Writes one cell of the info table straight into a file, over its own connection, so a test can
// change a copy without going through a window. Rows count from 0.
void setCell(const QString& path, int row, int column, const QVariant& v) {
    auto db = Database::Open(path);
    platform::Recordset rs(db, QStringLiteral("info"));
    rs.setAbsolutePosition(row);
    rs.Edit();
    rs.setField(column, v);
    rs.Update();
}

// Reads over a fresh connection, so the tests compare what was stored in the file and not what a
// window holds in memory.
QVariant cellOf(const QString& path, int row, int column) {
    auto db = Database::Open(path);
    platform::Recordset rs(db, QStringLiteral("info"));
    rs.setAbsolutePosition(row);
    return rs.Fields(column);
}

// The table that tells a saved copy from the unit's file: saving drops it from the copy and must
// leave it in the original.
bool hasAlarmLog(const QString& path) { return Database::Open(path)->hasTable("Alarm Log"); }

// Fixture for one of the two log windows, chosen by power. The constructor fills both logs before
// open() is called, so either window finds rows to draw; the four power rows are counted again
// later in a second copy.
struct Saved : PrintRun {
    explicit Saved(bool power) : power_(power) {
        historyRows(dbPath(), 4, 3);
        powerRows(dbPath(), 4);
        choose({1, 2});
        LineProbe(forms()).setOpen(true);
    }
    // The two calls return different classes, so both are cast to the shared base; without that
    // the conditional expression would have no common type.
    LogWindow& open() { return power_ ? static_cast<LogWindow&>(power()) : static_cast<LogWindow&>(history()); }
    // Saves to a file of the folder and returns its path.
    QString save(LogWindow& w, const QString& name) {
        // The name is taken relative to the program folder and may contain a subfolder. The path
        // is returned whether or not the save succeeded, so callers check the file or the messages
        // themselves.
        const QString path = folder.file(name);
        // The answer must be queued before the click, because the file dialog is asked for and
        // answered while the click is being handled.
        ui().saveFiles = {path};
        w.savedb->click();
        return path;
    }
    void openFile(LogWindow& w, const QString& path) {
        ui().openFiles = {path};
        w.Command4->click();
    }
    bool power_;
};

}  // namespace

TEST(SavedDatabases, SaveOpenTheCopyAndGoBackInBothWindows) {
    // Each window gets its own fixture and folder, so the second pass starts without the copies
    // and messages of the first.
    for (bool power : {false, true}) {
        SCOPED_TRACE(power ? "power" : "data log");
        Saved r(power);
        LogWindow& w = r.open();
        const QString copy = r.save(w, "copy.mdb");
        EXPECT_TRUE(r.titles().isEmpty()) << r.titles().join(',').toStdString();
        const platform::FileDialog& d = r.ui().dialogs.back();
        EXPECT_EQ(d.title, "Save Temp/Press Data Base as");
        EXPECT_EQ(d.filter, power ? "mdb Files (*.mdb)|*.mdb|All Files (*.*)|*.*" : "mdb Files (*.mdb)|*.mdb");
        EXPECT_EQ(d.fileName, "*.mdb");
        EXPECT_EQ(d.defaultExt, ".mdb");
        ASSERT_TRUE(QFile::exists(copy));
        EXPECT_FALSE(hasAlarmLog(copy));
        EXPECT_TRUE(hasAlarmLog(r.dbPath()));
        // Saving must leave neither the chart in batch mode nor the hourglass on, or the window
        // would stop redrawing or look busy after a successful save.
        EXPECT_FALSE(w.Chart->isBatched());
        EXPECT_FALSE(r.ui().hourglass);

        // The copy gets its own channel choice and bar width, then is shown.
        setCell(copy, 0, 8, 3);
        // With 3 in row 0 and 0 here, only Ch 3 is left in chart group 1. The unit's file was set
        // up with choose({1, 2}), so the data log check below shows that the choice was read from
        // the copy.
        setCell(copy, 1, 8, 0);
        setCell(copy, 11, 41, 20);
        r.openFile(w, copy);
        EXPECT_TRUE(r.titles().isEmpty()) << r.titles().join(',').toStdString();
        EXPECT_EQ(r.ui().dialogs.back().title, "Select the data base file to open1.mdb file location");
        EXPECT_EQ(r.ui().dialogs.back().filter, "(*.mdb)|*.mdb");
        EXPECT_EQ(w.shown_database, copy);
        EXPECT_EQ(w.Text1->text(), "Data Base Loaded = " + copy);
        EXPECT_EQ(w.Chart->label(4).text, "Data Base = " + copy);
        // These three buttons are off while a copy is shown and must come back on after Command5,
        // which is checked below.
        EXPECT_FALSE(w.Command1->isEnabled());
        EXPECT_FALSE(w.upload->isEnabled());
        EXPECT_FALSE(w.uploadnew->isEnabled());
        if (power)
            EXPECT_EQ(static_cast<frmpower&>(w).Text2->text(), "20");
        else
            EXPECT_EQ(w.Chart->group(1).fields, QStringList{"Ch 3"});

        // Saving while the copy is shown: the data log copies the unit's file; the power log the
        // copy it shows, which has no alarm log left to drop.
        setCell(copy, 5, 39, "only in the copy");
        const QString second = r.save(w, "second.mdb");
        EXPECT_TRUE(r.titles().isEmpty()) << r.titles().join(',').toStdString();
        ASSERT_TRUE(QFile::exists(second));
        // One comparison serves both windows: with power true the marker must be found in the
        // second copy, with power false it must be absent.
        EXPECT_EQ(cellOf(second, 5, 39).toString() == "only in the copy", power);
        EXPECT_FALSE(hasAlarmLog(second));
        EXPECT_EQ(Database::Open(second)->select("SELECT count(*) FROM Power").value(0).value(0).toInt(), 4);
        // Saving does not switch files: the window still shows the first copy, not the one just
        // written.
        EXPECT_EQ(w.shown_database, copy);
        EXPECT_EQ(w.Text1->text(), "Data Base Loaded = " + copy);

        w.Command5->click();
        EXPECT_TRUE(r.titles().isEmpty()) << r.titles().join(',').toStdString();
        EXPECT_EQ(w.shown_database, r.dbPath());
        EXPECT_EQ(w.Text1->text(), kCurrent);
        EXPECT_EQ(w.Chart->label(4).text, "Frostrel ID = 1");
        EXPECT_TRUE(w.Command1->isEnabled());
        EXPECT_TRUE(w.upload->isEnabled());
        EXPECT_TRUE(w.uploadnew->isEnabled());

        // The unit's database is already shown, so a second press has nothing to go back to and
        // only reports that.
        w.Command5->click();
        ASSERT_EQ(r.titles(), QStringList{"Current Displayed"});
        EXPECT_EQ(r.ui().boxes[0].text(), "Already showing the current data base.");
    }
}

TEST(SavedDatabases, DataLogReChoosingTheShownFileGoesBackToTheUnitDatabase) {
    Saved r(false);
    LogWindow& w = r.open();
    // Choosing the unit's own file while it is shown counts as choosing the shown file, so the
    // message appears although no copy exists yet.
    r.openFile(w, r.dbPath());
    ASSERT_EQ(r.titles(), QStringList{"Current Database Selected"});
    EXPECT_EQ(r.ui().boxes[0].text(), "This is the current database file name.\r\nThis will be the current database file used");
    EXPECT_EQ(w.Text1->text(), kCurrent);

    const QString copy = r.save(w, "copy.mdb");
    r.openFile(w, copy);
    r.openFile(w, copy);
    // Titles accumulate over the test: one from the unit's own path and one from the second
    // opening of the copy. The first opening adds none, since that file was not yet shown.
    EXPECT_EQ(r.titles(), (QStringList{"Current Database Selected", "Current Database Selected"}));
    EXPECT_EQ(w.shown_database, r.dbPath());
    EXPECT_EQ(w.Text1->text(), kCurrent);
    EXPECT_TRUE(w.Command1->isEnabled());
}

TEST(SavedDatabases, AFileThatCannotBeShownIsRefusedAndTheUnitDatabaseReopened) {
    for (bool power : {false, true}) {
        SCOPED_TRACE(power ? "power" : "data log");
        Saved r(power);
        LogWindow& w = r.open();
        const QString empty = r.save(w, "empty.mdb");
        // This file stays a proper database, but the table this window draws from has no rows;
        // that must be refused just like a file that is no database.
        Database::Open(empty)->exec(power ? "DELETE FROM Power" : "DELETE FROM History");
        const QString junk = r.folder.file("junk.mdb");
        {
            // The enclosing block closes the file, which flushes the text to disk before the
            // window tries to open it.
            QFile f(junk);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("this is no database at all, just some text long enough to be read as a header....");
        }
        for (const QString& file : {empty, junk}) {
            // Cleared for each file, so the exact title check sees only the message of this
            // attempt.
            r.ui().boxes.clear();
            r.openFile(w, file);
            ASSERT_EQ(r.titles(), QStringList{"Not a Valid File"});
            EXPECT_EQ(r.ui().boxes[0].lines,
                      (QStringList{power ? "This is not a valid Power data base file" : "This is not a valid History data base file",
                                   "The current data base file will be re opened."}));
            EXPECT_EQ(r.ui().boxes[0].icon, platform::Icon::Exclamation);
            EXPECT_EQ(w.shown_database, r.dbPath());
            EXPECT_EQ(w.Text1->text(), kCurrent);
            EXPECT_EQ(w.Chart->label(4).text, "Frostrel ID = 1");
            EXPECT_FALSE(w.Chart->isBatched());
        }
    }
}

TEST(SavedDatabases, SaveRefusesTheProgramsOwnFilesAndLeavesThemAsTheyWere) {
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (bool power : {false, true}) {
        SCOPED_TRACE(power ? "power" : "data log");
        Saved r(power);
        r.folder.addUnit("2", "Other Unit");
        LogWindow& w = r.open();
        // The unit's own file, the list of units, the template of every new unit, another unit's file.
        const QStringList targets{r.dbPath(), r.folder.file("r-48.mdb"), r.folder.file("fr.mdb"), r.folder.file("t-2.mdb")};
        QList<QByteArray> before;
        for (const QString& t : targets) {
            // bytes() gives an empty array for a file it cannot open, so existence is checked
            // first; otherwise a missing target would compare equal to itself later.
            ASSERT_TRUE(QFile::exists(t)) << t.toStdString();
            before << bytes(t);
        }
        for (const QString& target : targets) {
            SCOPED_TRACE(target.toStdString());
            r.ui().boxes.clear();
            r.ui().saveFiles = {target};
            w.savedb->click();
            ASSERT_EQ(r.titles(), QStringList{"Error"});
            EXPECT_EQ(r.ui().boxes[0].lines,
                      (QStringList{"There was a promlem saveing the data base,", "This opperation will cease."}));
        }
        // Compared only after all four attempts, so harm done to one target while another was
        // being refused is noticed too.
        for (int i = 0; i < targets.size(); ++i) EXPECT_EQ(bytes(targets[i]), before[i]) << targets[i].toStdString();
        EXPECT_TRUE(hasAlarmLog(r.dbPath()));
        // A file of that name elsewhere is no unit's: it may be replaced.
        QDir().mkpath(r.folder.file("keep"));
        const QString elsewhere = r.save(w, "keep/t-2.mdb");
        // This single Error is left from the last target in the loop. A second one would mean that
        // the save into the subfolder had been refused.
        EXPECT_EQ(r.titles(), QStringList{"Error"});
        EXPECT_TRUE(QFile::exists(elsewhere));
    }
}

TEST(SavedDatabases, AFailedSaveLeavesTheWindowWorking) {
    Saved r(true);
    LogWindow& w = r.open();
    // The folder "missing" is never created, so the save fails after the dialog has returned a
    // path.
    r.ui().saveFiles = {r.folder.file("missing/copy.mdb")};
    w.savedb->click();
    ASSERT_EQ(r.titles(), QStringList{"Error"});
    EXPECT_FALSE(w.Chart->isBatched());
    EXPECT_FALSE(r.ui().hourglass);
    // The option boxes still write their cells; Sort Data still reads the table.
    w.Check3->click();
    EXPECT_EQ(r.titles(), QStringList{"Error"});
    // Row 31, column 10 of the unit's info table follows the check box, which shows that the
    // unit's database is still open for writing after the failure.
    EXPECT_EQ(r.folder.info("1", 31, 10).toInt(), w.Check3->isChecked() ? 1 : 0);
    const QString copy = r.save(w, "copy.mdb");
    EXPECT_EQ(r.titles(), QStringList{"Error"});
    EXPECT_TRUE(QFile::exists(copy));
}

TEST(SavedDatabases, OtherWindowsOpenStopEachCommand) {
    Saved r(false);
    LogWindow& w = r.open();
    r.frame().alarm_open = true;
    // Each of the three buttons must stop at its own message before it asks for a file, hence
    // three equal titles and no dialog at all.
    for (QPushButton* b : {w.savedb, w.Command4, w.Command5}) b->click();
    EXPECT_EQ(r.titles(), QStringList(3, "Close Other Windows"));
    EXPECT_EQ(r.ui().boxes[0].text(), "At least one other window is open.\r\nClose all other windows first");
    EXPECT_TRUE(r.ui().dialogs.empty());
}

TEST(SavedDatabases, HeadingLinesTypedWhileACopyIsShownGoIntoTheCopy) {
    Saved r(false);
    LogWindow& w = r.open();
    const QString copy = r.save(w, "copy.mdb");
    r.openFile(w, copy);
    frmPrint& p = r.openPrint(w);
    // Only keys are sent and no button is pressed, so the text has to reach the database through
    // typing alone.
    QTest::keyClicks(p.Text4[0], "Copy Co");
    EXPECT_EQ(cellOf(copy, 0, 39).toString(), "Copy Co");
    // The unit's own cell must not receive the text, or a heading meant for a copy would change
    // the live database.
    EXPECT_NE(r.folder.info("1", 0, 39).toString(), "Copy Co");
}

TEST(SavedDatabases, OpenDialogTitleJoinsTheUnitIdWithoutBlanks) {
    // Built by hand because the shared fixture works with unit 1; a two-digit ID shows that the
    // whole number is joined into the title, giving open42.mdb.
    testing_support::ProgramFolder folder;
    folder.addUnit("42", "Unit 42");
    testing_support::Program program(folder.path());
    program.forms->Load<frmSplash>();
    for (QAction* a : program.forms->find<MDIForm1>()->Toolbar1->actions())
        if (a->objectName() == QLatin1String("tlbhistoryon")) a->trigger();
    frmhistory* w = program.forms->find<frmhistory>();
    // Ends the test here if the toolbar action did not create the window, since the lines below
    // dereference the pointer.
    ASSERT_TRUE(w);
    program.ui.openFiles = {""};
    w->Command4->click();
    ASSERT_EQ(program.ui.dialogs.size(), 1u);
    EXPECT_EQ(program.ui.dialogs[0].title, "Select the data base file to open42.mdb file location");
    EXPECT_EQ(program.ui.dialogs[0].folder, w->start_folder);
    // Only the dialog was recorded: there is no message, and the window goes on showing the unit's
    // own file.
    EXPECT_TRUE(program.ui.boxes.empty());
    EXPECT_EQ(w->shown_database, folder.file("t-42.mdb"));
}
