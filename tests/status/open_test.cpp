// Opening the unit database for the temperature status table: a missing file may be located,
// anything else that fails ends the program with its message.
#include "frontpanel/frmcurset.h"
#include "status/tables/frmstatusp.h"
#include "tests/status/StatusFixture.h"

#include <QDir>
#include <QFile>

namespace {

class StatusOpen_ : public StatusTable {
protected:
    // The unit's database moved away after the program started.
    QString moveAway(const QString& name = QStringLiteral("t-1.mdb")) {
        QDir(folder->path()).mkpath(QStringLiteral("elsewhere"));
        const QString moved = folder->file(QStringLiteral("elsewhere/") + name);
        EXPECT_TRUE(QFile::rename(folder->file(QStringLiteral("t-1.mdb")), moved));
        return moved;
    }
};

TEST_F(StatusOpen_, MissingFileCancelledClosesTheWindow) {
    start(QStringLiteral("14"), false);
    moveAway();
    program->ui.openFiles = {QString()};
    open();
    ASSERT_EQ(program->ui.dialogs.size(), 1u);
    const platform::FileDialog& d = program->ui.dialogs[0];
    EXPECT_EQ(d.title, "Unable to find the t-1.mdb file location");
    EXPECT_EQ(d.filter, "(*.mdb)|*.mdb");
    EXPECT_EQ(d.fileName, "t-1.mdb");
    EXPECT_EQ(d.folder, folder->path());
    testing_support::flushDeletes();
    EXPECT_EQ(program->forms->find<frmstatus>(), nullptr);
    EXPECT_FALSE(frame->status_open);
    EXPECT_TRUE(sel->formEnabled());
    EXPECT_TRUE(program->ui.boxes.empty());
    EXPECT_FALSE(program->ui.ended());
}

// The unit's own file found in another folder is used by its path; the working folder stays.
TEST_F(StatusOpen_, FileLocatedElsewhereIsUsed) {
    start(QStringLiteral("14"), false);
    folder->setInfo(QStringLiteral("1"), 29, 7, 25);
    const QString moved = moveAway();
    const QString workingFolder = QDir::currentPath();
    program->ui.openFiles = {moved};
    open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text10[1]->text(), "25");
    EXPECT_EQ(QDir::currentPath(), workingFolder);
    EXPECT_TRUE(program->ui.boxes.empty());
    EXPECT_TRUE(frame->status_open);
    // The spin stores into the file that was found.
    QTest::mouseClick(w->UpDown1->upArrow(), Qt::LeftButton);
    EXPECT_EQ(w->Text10[1]->text(), "26");
    auto db = platform::Database::Open(moved);
    platform::Recordset info(db, QStringLiteral("info"));
    info.setAbsolutePosition(29);
    EXPECT_EQ(info.Fields(7).toInt(), 26);
}

// A file located once serves every window that opens the unit database afterwards, until
// another unit is chosen: the set point sheet from a row, the table opened again, the plant
// table.
TEST_F(StatusOpen_, LocatedFileServesEveryWindowUntilAnotherUnit) {
    start(QStringLiteral("14"), false);
    choose({{0, 7}});
    const QString moved = moveAway();
    program->ui.openFiles = {moved};
    open();
    ASSERT_TRUE(w);
    ASSERT_EQ(program->ui.dialogs.size(), 1u);
    QTest::mouseClick(w->Temp[0], Qt::LeftButton);
    frmcurset* sheet = program->forms->find<frmcurset>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(program->ui.boxes.empty()) << titles().join(", ").toStdString();
    program->forms->Unload(sheet);
    frame->mnustatusoff->trigger();
    testing_support::flushDeletes();
    frame->mnustatuson->trigger();
    EXPECT_TRUE(frame->status_open);
    frame->mnustatusoff->trigger();
    testing_support::flushDeletes();
    frame->mnustatuspon->trigger();
    EXPECT_TRUE(frame->statusp_open);
    EXPECT_EQ(program->ui.dialogs.size(), 1u);
    EXPECT_TRUE(program->ui.boxes.empty()) << titles().join(", ").toStdString();
    frame->mnustatuspoff->trigger();
    testing_support::flushDeletes();

    // Another unit chosen, then this one again: its file is looked for where it belongs.
    sel->Text1[0]->setText(QStringLiteral("2"));
    sel->Text1[0]->setText(QStringLiteral("1"));
    program->ui.openFiles = {QString()};
    frame->mnustatuson->trigger();
    EXPECT_EQ(program->ui.dialogs.size(), 2u);
    EXPECT_FALSE(frame->status_open);
}

TEST_F(StatusOpen_, WrongFileChosenEndsTheProgram) {
    start(QStringLiteral("14"), false);
    const QString other = moveAway(QStringLiteral("t-2.mdb"));
    program->ui.openFiles = {other};
    open();
    EXPECT_EQ(titles(), QStringList{"No DataBase"});
    EXPECT_EQ(program->ui.boxes.at(0).text(),
              "There must be a database for this Frostrel ID number,\r\npreferably in the same directory as the "
              "program.\r\nGo to the start up window and add a new Frostrel.\r\nThis program will end");
    EXPECT_TRUE(program->ui.ended());
}

TEST_F(StatusOpen_, DamagedFileEndsTheProgram) {
    start(QStringLiteral("14"), false);
    {
        QFile f(folder->file(QStringLiteral("t-1.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    open();
    ASSERT_EQ(program->ui.boxes.size(), 1u);
    EXPECT_TRUE(program->ui.boxes[0].text().startsWith("Unexpected Error: ")) << program->ui.boxes[0].text().toStdString();
    EXPECT_TRUE(program->ui.dialogs.empty());
    EXPECT_TRUE(program->ui.ended());
}

}  // namespace
