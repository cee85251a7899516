// Adding, saving, abandoning and deleting units in the registry, and compacting a unit's
// database, run against real database files in a temporary program folder.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Answer;
using testing_support::Program;
using testing_support::ProgramFolder;

namespace {

constexpr int kPrefs = 41;  // info column of the connection preferences
// Rows of the info table, used together with column kPrefs. Connection type 1 checks Option2[1]
// (direct) and 0 checks Option2[0] (modem).
constexpr int kConnectionType = 4, kDialTone = 5;

// A running program on a prepared folder. Loading the splash form brings up ccForm1, so units and
// info cells that the start should see must be written before this is constructed.
struct Started {
    explicit Started(ProgramFolder& folder) : program(folder.path()) { program.forms->Load<frmSplash>(); }
    // Dereferences the result of find without a test, so it relies on the constructor having
    // brought the form up.
    ccForm1& sel() const { return *program.forms->find<ccForm1>(); }
    QStringList titles() const { return program.ui.titles(); }
    const platform::RecordingUi::Box& lastBox() const { return program.ui.boxes.back(); }
    Program program;
};

// The ten layout files that belong to one unit: for ID 42 these are s0-42.slf to s9-42.slf.
QStringList layouts(const QString& id) {
    QStringList names;
    for (int i = 0; i < 10; ++i) names << QStringLiteral("s%1-%2.slf").arg(i).arg(id);
    return names;
}

// Every file in the program folder but the settings store, sorted.
QStringList files(const ProgramFolder& folder) {
    // Hidden files are listed too, so a temporary file left under a dot name would show up in the
    // before and after comparisons.
    QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("settings.ini"));
    return names;
}

// Creates the files or empties existing ones, then writes the content. The ASSERT leaves only this
// function, not the calling test, which is also why it must return void.
void touch(const ProgramFolder& folder, const QStringList& names, const QByteArray& content = {}) {
    for (const QString& n : names) {
        QFile f(folder.file(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << n.toStdString();
        f.write(content);
    }
}

// A file that cannot be opened reads as empty, exactly like a file of length zero.
QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ID, Name and phoneno of every registry record, by ID.
QStringList registry(const ProgramFolder& folder) {
    auto db = platform::Database::Open(folder.file("r-48.mdb"));
    QStringList out;
    // Ordered by ID, not by name as the form shows the records. Each row becomes one string such
    // as 42|Mike|555-0142|555-0143|Coldtown|4 Frost Lane, so a single comparison covers six
    // fields.
    for (const QVariantList& r : db->select("SELECT ID, Name, phoneno, frostrelphone, townstate, Address FROM Table1 ORDER BY ID")) {
        QStringList f;
        for (const QVariant& v : r) f << v.toString();
        out << f.join('|');
    }
    return out;
}

// A control's own enabled state (the modem frame around the Dial button may be disabled).
bool enabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// Add mode as the operator sees it: which controls take input.
bool addModeControls(ccForm1& s, bool adding) {
    // These controls must be enabled exactly when no unit is being added. With adding true an
    // enabled Command1 gives true == true and the check fails; with adding false a disabled one
    // fails it in the same way.
    for (const QWidget* w : std::initializer_list<const QWidget*>{s.Command1, s.Command2, s.dial_num, s.Command8, s.DBCombo1,
                                                                  s.Data1, s.Option1[0], s.Option1[1], s.Text5})
        if (enabled(w) == adding) return false;
    // The opposite group: Update and Cancel work only while adding, and the ID and name boxes
    // accept typing only then, so their read-only state must differ from adding.
    return enabled(s.Command4) == adding && enabled(s.Command5) == adding && s.Text1[0]->isReadOnly() != adding &&
           s.Text1[1]->isReadOnly() != adding && s.adding_unit == adding;
}
// Not the plain opposite of outOfAddMode: if only some of the controls have switched, both return
// false, so a half-finished change of mode fails whichever of them a test expects.
bool inAddMode(ccForm1& s) { return addModeControls(s, true); }
bool outOfAddMode(ccForm1& s) { return addModeControls(s, false); }

// Presses Add, fills in only ID and name, and presses Update. Every call therefore raises the
// "Mandatory" message first, and a refusal comes after it.
void addUnit(ccForm1& s, const QString& id, const QString& name) {
    s.Command1->click();
    s.Text1[0]->setText(id);
    s.Text1[1]->setText(name);
    s.Command4->click();
}

// File name of the unit database the form holds open, or an empty string when it holds none.
QString keptUnit(const ccForm1& s) { return s.unit_database ? QFileInfo(s.unit_database->path()).fileName() : QString(); }

// Makes a folder refuse new entries for as long as it lives (the immutable flag when run as root).
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path) : path_(QFile::encodeName(path)) {
        // Permission bits do not stop root from creating files, so chmod would have no effect
        // there and the immutable flag is used instead.
        root_ = geteuid() == 0;
        on_ = root_ ? immutable(true) : ::chmod(path_.constData(), 0555) == 0;
        if (on_) {
            // Proves the lock by trying to create a file. If that works, the file is removed and
            // the lock undone, so active() reports false and the test can skip.
            QFile probe(path + "/probe");
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                restore();
            }
        }
    }
    // The object is declared after the temporary folder and so destroyed before it, which makes
    // the folder writable again in time for its own removal.
    ~UnwritableFolder() { restore(); }
    bool active() const { return on_; }
    // May be called early by a test and again by the destructor; on_ makes the second call do
    // nothing. The chmod branch sets 0700 and does not bring back an earlier mode.
    void restore() {
        if (!on_) return;
        if (root_) immutable(false);
        else ::chmod(path_.constData(), 0700);
        on_ = false;
    }

private:
    // Reads the current flags, changes only the immutable bit and writes them back, so other
    // attributes of the folder survive. Returns false when the folder cannot be opened or the file
    // system or the user's rights do not allow the change.
    bool immutable(bool on) {
        const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    // Kept in the encoding of the file system, because open and chmod take plain bytes.
    QByteArray path_;
    // on_ is true only while this object holds the folder locked.
    bool root_ = false, on_ = false;
};

}  // namespace

TEST(RegistryEditing, UnitIdRules) {
    struct Case {
        QString id;
        QString refusal;  // empty: accepted
    };
    // Accepted are whole numbers from 1 to 99999 without leading zeros: 42 and 99999 pass, while
    // 00042 and 100000 do not. The ID becomes part of file names such as t-42.mdb, so characters
    // like those in ../x must be refused before any file is made. Zero has a refusal title of its
    // own.
    const Case cases[] = {
        {"", "ID Number 0"},     {"0", "ID Number 0"}, {"00042", "ID Number"}, {"7'", "ID Number"},
        {"*", "ID Number"},      {"../x", "ID Number"}, {"42", ""},            {"99999", ""},
        {"100000", "ID Number"},
    };
    for (const Case& c : cases) {
        const std::string what = "ID \"" + c.id.toStdString() + "\"";
        // A new folder for each ID, so an accepted unit cannot influence the next case.
        ProgramFolder folder;
        folder.addUnit("1", "Alpha");
        Started run(folder);
        ccForm1& s = run.sel();
        const QStringList before = files(folder);
        addUnit(s, c.id, "New Unit");
        EXPECT_FALSE(run.program.ui.ended()) << what;
        // Accepted or refused, Update ends add mode; the operator has to press Add again for
        // another try.
        EXPECT_TRUE(outOfAddMode(s)) << what;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(run.titles(), QStringList{"Mandatory"}) << what;
            EXPECT_EQ(folder.registryIds(), (QStringList{"1", c.id})) << what;
            QStringList expected = before;
            // An accepted ID adds eleven files: the unit database and its ten layouts.
            expected << "t-" + c.id + ".mdb" << layouts(c.id);
            // files() returns sorted names, while the new ones were appended at the end.
            expected.sort();
            EXPECT_EQ(files(folder), expected) << what;
            EXPECT_EQ(s.Text1[0]->text(), c.id) << what;
            EXPECT_EQ(s.Text5->text(), QStringLiteral("New Unit")) << what;
            EXPECT_EQ(keptUnit(s), "t-" + c.id + ".mdb") << what;
        } else {
            EXPECT_EQ(run.titles(), (QStringList{"Mandatory", c.refusal})) << what;
            EXPECT_EQ(folder.registryIds(), QStringList{"1"}) << what;
            // A refusal must come before any file is created, so the listing is exactly the
            // earlier one.
            EXPECT_EQ(files(folder), before) << what;
            EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("1")) << what;
            EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 1 of 1")) << what;
        }
    }
    // The texts of the two refusals.
    ProgramFolder folder;
    folder.addUnit("1", "Alpha");
    Started run(folder);
    addUnit(run.sel(), "0", "X");
    EXPECT_EQ(run.lastBox().lines, (QStringList{"You must not have a 0 value", "for the Frostrel ID"}));
    // 042 would be in range as a number; the leading zero alone makes it unacceptable. The same
    // form is used again, which also shows that a refusal does not block the next Add.
    addUnit(run.sel(), "042", "X");
    EXPECT_EQ(run.lastBox().title, QStringLiteral("ID Number"));
    EXPECT_EQ(run.lastBox().lines, (QStringList{"The Frostrel ID must be a whole number from 1 to 99999,",
                                                "without leading zeros, spaces or other characters."}));
}

TEST(RegistryEditing, AddThenUpdateStoresTheRecordAndMakesTheFiles) {
    ProgramFolder folder;
    // Zulu sorts after Mike by name, so the new unit must come up as record 1 of 2 although its ID
    // is the larger one.
    folder.addUnit("1", "Zulu");
    folder.setInfo("1", kConnectionType, kPrefs, 1);
    Started run(folder);
    ccForm1& s = run.sel();
    s.Command1->click();
    ASSERT_EQ(run.titles(), QStringList{"Mandatory"});
    EXPECT_EQ(run.lastBox().icon, platform::Icon::Critical);
    EXPECT_EQ(run.lastBox().lines,
              (QStringList{"You must press either \"UPDATE\" or \"CANCEL\",",
                           "once parameters have been entered and not exit the program.",
                           "You can edit all parameters except \"Frostrel ID\" and \"Name\" at any time."}));
    EXPECT_TRUE(inAddMode(s));
    // The new record is not counted until Update stores it, hence position 0 with a total of 1.
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 0 of 1"));
    for (int box : {0, 1, 3, 4, 7, 8}) EXPECT_TRUE(s.Text1[box]->text().isEmpty()) << box;

    // Box numbers follow the form, not the table: box 8 ends up in phoneno, 7 in frostrelphone, 4
    // in townstate and 3 in Address, as the registry row below shows.
    const std::pair<int, QString> entries[] = {{0, "42"},         {1, "Mike"},         {8, "555-0142"},
                                               {7, "555-0143"},   {4, "Coldtown"},     {3, "4 Frost Lane"}};
    for (const auto& [box, text] : entries) s.Text1[box]->setText(text);
    s.Command4->click();

    EXPECT_EQ(run.titles(), QStringList{"Mandatory"});
    EXPECT_TRUE(outOfAddMode(s));
    // Rows here are ordered by ID, so unit 42 is the second one even though the form shows it
    // first.
    EXPECT_EQ(registry(folder).value(1), QStringLiteral("42|Mike|555-0142|555-0143|Coldtown|4 Frost Lane"));
    EXPECT_EQ(s.Text4->text(), QStringLiteral("42"));
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Mike"));
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 1 of 2"));
    EXPECT_EQ(s.DBCombo1->count(), 2);
    EXPECT_EQ(s.Text5->text(), QStringLiteral("Mike"));
    // The new database is a byte for byte copy of the template. This has to be compared before the
    // clicks below write a preference into it.
    EXPECT_EQ(bytes(folder.file("t-42.mdb")), bytes(folder.file("fr.mdb")));
    for (const QString& name : layouts("42")) EXPECT_TRUE(QFileInfo(folder.file(name)).isFile()) << name.toStdString();
    // The kept database and the preferences are the new unit's: the template's type is direct.
    EXPECT_EQ(keptUnit(s), QStringLiteral("t-42.mdb"));
    testing_support::click(s.Option2[0]);  // the modem type shows the dial tone choice
    testing_support::click(s.DialTone[1]);
    EXPECT_EQ(folder.info("42", kDialTone, kPrefs).toInt(), 1);
    // Unit 1 was shown before the Add; a 1 here would mean that the form was still writing into
    // the previous unit's database.
    EXPECT_EQ(folder.info("1", kDialTone, kPrefs).toInt(), 0);
}

TEST(RegistryEditing, AnExistingUnitDatabaseIsKept) {
    ProgramFolder folder;
    folder.addUnit("1", "Alpha");
    // A unit database with no registry record, as if the unit had once been removed from the list
    // but its file had stayed.
    ASSERT_TRUE(QFile::copy(folder.file("fr.mdb"), folder.file("t-42.mdb")));
    folder.setInfo("42", 6, kPrefs, "left behind");
    Started run(folder);
    addUnit(run.sel(), "42", "Mike");
    EXPECT_EQ(run.titles(), QStringList{"Mandatory"});
    EXPECT_EQ(folder.registryIds(), (QStringList{"1", "42"}));
    // The marker would be gone if Update had copied the template over the existing file.
    EXPECT_EQ(folder.info("42", 6, kPrefs).toString(), QStringLiteral("left behind"));
    for (const QString& name : layouts("42")) EXPECT_TRUE(QFileInfo(folder.file(name)).isFile()) << name.toStdString();
}

TEST(RegistryEditing, DuplicateIdOrNameStoresAndMakesNothing) {
    struct Case {
        QString id, name;
    };
    // Either clash is enough: the first case reuses an ID under a new name, the second reuses a
    // name under a free ID.
    for (const Case& c : {Case{"2", "Charlie"}, Case{"3", "Bravo"}}) {
        const std::string what = c.id.toStdString() + " " + c.name.toStdString();
        ProgramFolder folder;
        folder.addUnit("1", "Alpha");
        folder.addUnit("2", "Bravo");
        // Recognisable content in Bravo's layouts; with ID 2 typed again, writing the new unit's
        // files before the duplicate check would overwrite them.
        touch(folder, layouts("2"), "bravo's layout");
        folder.setInfo("2", 6, kPrefs, "bravo");
        Started run(folder);
        ccForm1& s = run.sel();
        // Listing, registry and database are recorded after the start, so anything the start
        // itself changes is not mistaken for an effect of the refused Update.
        const QStringList before = files(folder);
        const QStringList records = registry(folder);
        const QByteArray bravo = bytes(folder.file("t-2.mdb"));
        addUnit(s, c.id, c.name);
        EXPECT_EQ(run.titles(), (QStringList{"Mandatory", "Duplicate ID Number"})) << what;
        EXPECT_EQ(run.lastBox().lines, (QStringList{"You have entered a Frostrel ID number or Last Name",
                                                    "that already exists. Re enter the correct data"}))
            << what;
        EXPECT_EQ(registry(folder), records) << what;
        EXPECT_EQ(files(folder), before) << what;
        EXPECT_EQ(bytes(folder.file("t-2.mdb")), bravo) << what;
        EXPECT_EQ(bytes(folder.file("s5-2.slf")), QByteArray("bravo's layout")) << what;
        EXPECT_TRUE(outOfAddMode(s)) << what;
        // Alpha was shown when Add was pressed: the next record is shown, with its database.
        EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Bravo")) << what;
        EXPECT_EQ(keptUnit(s), QStringLiteral("t-2.mdb")) << what;
    }
}

TEST(RegistryEditing, UpdateFailingHalfWayLeavesNothingAndKeepsRunning) {
    struct Case {
        const char* what;
        std::function<void(ProgramFolder&)> breakIt, mendIt;
    };
    // Three places where Update can fail: a layout template, the database template, and the
    // storing of the record. The trigger makes every insert into Table1 fail while the registry
    // can still be read. Each case also carries the step that undoes its damage.
    const Case cases[] = {
        {"missing s3.slf", [](ProgramFolder& f) { QFile::remove(f.file("s3.slf")); },
         [](ProgramFolder& f) { touch(f, {"s3.slf"}); }},
        {"missing fr.mdb", [](ProgramFolder& f) { QFile::rename(f.file("fr.mdb"), f.file("fr.away")); },
         [](ProgramFolder& f) { QFile::rename(f.file("fr.away"), f.file("fr.mdb")); }},
        {"registry refuses to store",
         [](ProgramFolder& f) {
             platform::Database::Open(f.file("r-48.mdb"))
                 ->exec("CREATE TRIGGER refuse BEFORE INSERT ON Table1 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
         },
         [](ProgramFolder& f) { platform::Database::Open(f.file("r-48.mdb"))->exec("DROP TRIGGER refuse"); }},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.addUnit("1", "Alpha");
        Started run(folder);
        ccForm1& s = run.sel();
        // Broken only after the start, which needs a complete folder, and before the listing,
        // which must already lack the file taken away.
        c.breakIt(folder);
        const QStringList before = files(folder);
        addUnit(s, "42", "Mike");
        EXPECT_FALSE(run.program.ui.ended()) << c.what;
        ASSERT_EQ(run.titles(), (QStringList{"Mandatory", "Frostrel"})) << c.what;
        EXPECT_TRUE(run.lastBox().lines.value(0).startsWith("Unexpected Error: ")) << c.what;
        EXPECT_EQ(run.lastBox().lines.value(1), QStringLiteral("The Frostrel was not added.")) << c.what;
        EXPECT_EQ(folder.registryIds(), QStringList{"1"}) << c.what;
        // Whatever Update had created before the failing step must be removed again, so the
        // listing matches for each of the three failures.
        EXPECT_EQ(files(folder), before) << c.what;
        EXPECT_TRUE(outOfAddMode(s)) << c.what;
        EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("1")) << c.what;
        EXPECT_EQ(keptUnit(s), QStringLiteral("t-1.mdb")) << c.what;

        c.mendIt(folder);
        // The same ID is entered again in the same form. A leftover record or file, or a form
        // stuck after the error, would spoil this second try.
        addUnit(s, "42", "Mike");
        EXPECT_EQ(folder.registryIds(), (QStringList{"1", "42"})) << c.what;
        EXPECT_TRUE(QFileInfo(folder.file("s9-42.slf")).isFile()) << c.what;
    }
}

TEST(RegistryEditing, UpdateInAnUnwritableFolderLeavesNothing) {
    ProgramFolder folder;
    folder.addUnit("1", "Alpha");
    Started run(folder);
    ccForm1& s = run.sel();
    const QStringList before = files(folder);
    // Locked only after the program has started and the listing is taken, so the Update is the
    // only step that meets the folder in this state.
    UnwritableFolder locked(folder.path());
    if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    addUnit(s, "42", "Mike");
    // Unlocked before the second Add, which needs to create files.
    locked.restore();
    EXPECT_FALSE(run.program.ui.ended());
    EXPECT_EQ(run.titles(), (QStringList{"Mandatory", "Frostrel"}));
    EXPECT_EQ(folder.registryIds(), QStringList{"1"});
    EXPECT_EQ(files(folder), before);
    EXPECT_TRUE(outOfAddMode(s));
    addUnit(s, "42", "Mike");
    EXPECT_EQ(folder.registryIds(), (QStringList{"1", "42"}));
}

TEST(RegistryEditing, CancelDropsTheNewRecordAndKeepsEditsOfTheShownOne) {
    ProgramFolder folder;
    folder.addUnit("1", "Alpha");
    folder.addUnit("2", "Bravo");
    Started run(folder);
    ccForm1& s = run.sel();
    const QStringList before = files(folder);
    s.Text1[8]->setText("555-7777");  // pending edit of Alpha
    s.Command1->click();
    EXPECT_TRUE(inAddMode(s));
    s.Text1[0]->setText("9");
    s.Text1[1]->setText("Xray");
    // The same box that holds the pending edit of Alpha. This number belongs to the abandoned
    // record and must not reach Alpha's row.
    s.Text1[8]->setText("555-9999");
    s.Command5->click();
    EXPECT_TRUE(outOfAddMode(s));
    // Alpha keeps 555-7777, so pressing Add stored the pending edit before the boxes were cleared,
    // and Cancel dropped only what was typed afterwards. Bravo's row is as it was created.
    EXPECT_EQ(registry(folder), (QStringList{"1|Alpha|555-7777|555-0199|Springfield|1 Cold Store Road",
                                             "2|Bravo|555-0100|555-0199|Springfield|1 Cold Store Road"}));
    EXPECT_EQ(files(folder), before);
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(s.Text1[8]->text(), QStringLiteral("555-7777"));
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 1 of 2"));
    // Picks in the unit list work again.
    testing_support::pick(s.DBCombo1, 1);
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(keptUnit(s), QStringLiteral("t-2.mdb"));
}

TEST(RegistryEditing, DeleteIsConfirmedAndKeepsTheLastRecord) {
    struct Case {
        int units;
        Answer answer;
        QStringList titles;
    };
    // With two units, No ends the matter at the question. With one unit even Yes deletes nothing;
    // the question is asked first and the refusal follows it.
    const Case cases[] = {
        {2, Answer::No, {"Delete Frostrel"}},
        {1, Answer::Yes, {"Delete Frostrel", "Can't Delete"}},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.addUnit("1", "Alpha");
        if (c.units == 2) folder.addUnit("2", "Bravo");
        touch(folder, layouts("1"));
        Started run(folder);
        const QStringList before = files(folder);
        const QStringList records = registry(folder);
        // Queued before the click, since the question is answered while the click is handled.
        run.program.ui.answers = {c.answer};
        run.sel().Command2->click();
        EXPECT_EQ(run.titles(), c.titles) << c.units;
        EXPECT_EQ(run.program.ui.boxes[0].lines,
                  (QStringList{"Are you sure, this will permanatly delete this record and data base for this Frostrel",
                               "and delete the associated control and log file"}));
        EXPECT_EQ(run.program.ui.boxes[0].buttons, platform::Buttons::YesNo);
        if (c.units == 1) {
            EXPECT_EQ(run.lastBox().lines, (QStringList{"There is only one record left,",
                                                        "You must add a new one then delete the one not required."}));
        }
        EXPECT_EQ(registry(folder), records) << c.units;
        EXPECT_EQ(files(folder), before) << c.units;
        EXPECT_EQ(keptUnit(run.sel()), QStringLiteral("t-1.mdb")) << c.units;
    }
}

TEST(RegistryEditing, DeleteRemovesExactlyTheUnitsFiles) {
    ProgramFolder folder;
    folder.addUnit("1", "Alpha");
    // ID 12 begins with the digit of ID 1, so matching by prefix would take Bravo's files along
    // with Alpha's.
    folder.addUnit("12", "Bravo");
    folder.addUnit("3", "Charlie");
    folder.setInfo("1", kConnectionType, kPrefs, 1);
    folder.setInfo("12", kConnectionType, kPrefs, 0);  // modem
    QStringList alpha = layouts("1");
    // One of the ten layouts does not exist; its absence must not stop the removal of the others.
    alpha.removeAll("s0-1.slf");  // the other nine still go
    touch(folder, alpha);
    touch(folder, {"t-1.bak"});
    touch(folder, layouts("12"));
    // Names that a loose pattern such as s*-1.slf or t-1.* would catch. They are not among the
    // unit's own files and must stay.
    touch(folder, {"t-12.bak", "sx-1.slf", "s10-1.slf", "t-1.mdb.old"});
    Started run(folder);
    ccForm1& s = run.sel();
    ASSERT_EQ(s.Text1[0]->text(), QStringLiteral("1"));
    ASSERT_EQ(keptUnit(s), QStringLiteral("t-1.mdb"));
    // The expected result is the listing after the start minus Alpha's database, backup and nine
    // layouts, so any extra or missing removal fails the comparison.
    QStringList expected = files(folder);
    expected.removeAll("t-1.mdb");
    expected.removeAll("t-1.bak");
    for (const QString& n : alpha) expected.removeAll(n);

    // No answer is queued, unlike in the test above; the checks that follow rely on the question
    // then counting as confirmed.
    s.Command2->click();
    EXPECT_EQ(run.titles(), QStringList{"Delete Frostrel"});
    EXPECT_EQ(files(folder), expected);
    EXPECT_EQ(folder.registryIds(), (QStringList{"12", "3"}));
    // Bravo is first by name now; its database is kept and its preferences are shown.
    EXPECT_TRUE(s.Option1[1]->isChecked());
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(s.Data1->Caption(), QStringLiteral("Record: 1 of 2"));
    EXPECT_EQ(s.Text5->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(s.DBCombo1->count(), 2);
    EXPECT_EQ(keptUnit(s), QStringLiteral("t-12.mdb"));
    // Alpha was direct and Bravo is modem, so this would still show the other button if the
    // preferences had not been read again after the deletion.
    EXPECT_TRUE(s.Option2[0]->isChecked());
    EXPECT_EQ(run.program.forms->link.resend_interval, 7000);
    EXPECT_FALSE(s.no_comp_reported);
}

TEST(Compact, TreatsTheUnitShownAndReplacesTheBackup) {
    ProgramFolder folder;
    // Name order and ID order differ on purpose of the checks: Alpha with ID 7 comes first in the
    // form, Bravo with ID 3 comes first in registry().
    folder.addUnit("7", "Alpha");
    folder.addUnit("3", "Bravo");
    touch(folder, {"t-3.bak"}, "an old backup");
    {
        auto db = platform::Database::Open(folder.file("t-3.mdb"));
        // Deleting rows leaves free pages inside the file; its size shrinks only when the database
        // is rebuilt.
        db->exec("DELETE FROM setpoints");  // space to win back
    }
    const QByteArray alpha = bytes(folder.file("t-7.mdb"));
    // Taken after the deletion and before the compaction, so the later size check measures the
    // compaction alone.
    const qint64 bravoSize = QFileInfo(folder.file("t-3.mdb")).size();
    Started run(folder);
    ccForm1& s = run.sel();
    s.Data1->nextButton->click();
    ASSERT_EQ(s.Text1[1]->text(), QStringLiteral("Bravo"));
    s.Text1[3]->setText("9 Thaw Street");  // pending edit, written before the reload
    s.Command8->click();

    EXPECT_EQ(run.titles(), QStringList{"Done Compact"});
    EXPECT_EQ(run.lastBox().lines, (QStringList{"Name = Bravo", "Frostrel ID No. = 3"}));
    // The backup is a copy of the compacted file, not of the file as it was before, and it
    // replaces the old backup.
    EXPECT_EQ(bytes(folder.file("t-3.bak")), bytes(folder.file("t-3.mdb")));
    EXPECT_LT(QFileInfo(folder.file("t-3.mdb")).size(), bravoSize);
    EXPECT_EQ(platform::Database::Check(folder.file("t-3.mdb")), QStringLiteral("ok"));
    EXPECT_EQ(bytes(folder.file("t-7.mdb")), alpha);
    EXPECT_FALSE(QFile::exists(folder.file("t-7.bak")));
    // The rebuilt database goes by this name until it takes the place of the original; none may be
    // left over.
    EXPECT_FALSE(QFile::exists(folder.file("t-3.mdb.new")));
    // The reload must return to the unit that was shown, not to Alpha, the first by name.
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(keptUnit(s), QStringLiteral("t-3.mdb"));
    // The form's info recordset has to be opened again on the new file; the ASSERT guards the
    // dereference on the next line.
    ASSERT_TRUE(s.unit_info);
    EXPECT_GT(s.unit_info->RecordCount(), 0);
    EXPECT_FALSE(run.program.ui.hourglass);
    // Row 0 is unit 3, because rows are ordered by ID and 3 comes before 7.
    EXPECT_EQ(registry(folder).value(0), QStringLiteral("3|Bravo|555-0100|555-0199|Springfield|9 Thaw Street"));
    // The kept database works after the swap.
    testing_support::click(s.Option2[0]);  // the modem type shows the dial tone choice
    testing_support::click(s.DialTone[1]);
    EXPECT_EQ(folder.info("3", kDialTone, kPrefs).toInt(), 1);
}

TEST(Compact, ADamagedDatabaseIsReportedAndLeftAsItIs) {
    // Compacting depends on both the unit's file and the registry, so damage in either one must
    // stop it before anything is replaced.
    for (const char* damaged : {"t-3.mdb", "r-48.mdb"}) {
        ProgramFolder folder;
        folder.addUnit("7", "Alpha");
        folder.addUnit("3", "Bravo");
        touch(folder, {"t-3.bak"}, "an old backup");
        Started run(folder);
        ccForm1& s = run.sel();
        s.Data1->nextButton->click();
        ASSERT_EQ(s.Text1[0]->text(), QStringLiteral("3"));
        // Everything after the first page is overwritten.
        {
            QFile f(folder.file(damaged));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // The first 4096 bytes hold the database header and stay intact, so the file still
            // looks like a database and the damage has to be found by checking its contents.
            f.seek(4096);
            // Writes as many bytes as follow the offset, so the length does not change: a file of
            // 40960 bytes gets 36864 new ones.
            f.write(QByteArray(int(f.size()) - 4096, '\x5a'));
        }
        const QByteArray before = bytes(folder.file(damaged));
        // When the registry is the damaged file, this shows that the sound unit database was not
        // compacted either.
        const QByteArray mdb = bytes(folder.file("t-3.mdb"));
        s.Command8->click();
        EXPECT_FALSE(run.program.ui.ended()) << damaged;
        ASSERT_EQ(run.titles(), QStringList{"Data Base Invalid"}) << damaged;
        EXPECT_EQ(run.lastBox().lines.value(0), QStringLiteral("The data base %1 is damaged and cannot be repaired.").arg(damaged))
            << damaged;
        EXPECT_EQ(run.lastBox().lines.value(1), QStringLiteral("It was left as it was and nothing was compacted.")) << damaged;
        EXPECT_EQ(bytes(folder.file(damaged)), before) << damaged;
        EXPECT_EQ(bytes(folder.file("t-3.mdb")), mdb) << damaged;
        // The old backup may be the last good copy, so it must not be replaced when the check
        // fails.
        EXPECT_EQ(bytes(folder.file("t-3.bak")), QByteArray("an old backup")) << damaged;
        EXPECT_FALSE(QFile::exists(folder.file("t-3.mdb.new"))) << damaged;
        EXPECT_FALSE(run.program.ui.hourglass) << damaged;
    }
}

TEST(ShownUnit, KeptDatabaseAndPreferencesFollowIt) {
    ProgramFolder folder;
    folder.addUnit("1", "Alpha");
    folder.addUnit("2", "Bravo");
    folder.setInfo("1", kConnectionType, kPrefs, 1);
    folder.setInfo("2", kConnectionType, kPrefs, 0);
    Started run(folder);
    ccForm1& s = run.sel();
    ASSERT_TRUE(s.Option2[1]->isChecked());
    s.Data1->nextButton->click();
    EXPECT_EQ(s.Text1[1]->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(keptUnit(s), QStringLiteral("t-2.mdb"));
    EXPECT_TRUE(s.Option2[0]->isChecked());
    EXPECT_EQ(run.program.forms->link.resend_interval, 7000);
    s.DialTone[1]->click();
    // The click must land in the database of the unit now shown; the next line makes sure that
    // Alpha's was not written.
    EXPECT_EQ(folder.info("2", kDialTone, kPrefs).toInt(), 1);
    EXPECT_EQ(folder.info("1", kDialTone, kPrefs).toInt(), 0);

    // A sort makes the first record current, and the kept database follows it.
    s.Option1[0]->click();
    EXPECT_EQ(s.Text1[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(keptUnit(s), QStringLiteral("t-1.mdb"));
    EXPECT_TRUE(s.Option2[1]->isChecked());
    // The dial tone was changed for Bravo only, so Alpha's unchanged 0 selects the first button
    // again. Still seeing DialTone[1] here would mean that Bravo's preferences had stayed on the
    // form.
    EXPECT_TRUE(s.DialTone[0]->isChecked());
    EXPECT_TRUE(run.titles().isEmpty()) << run.titles().join(",").toStdString();
}

TEST(ShownUnit, PendingEditsAreWrittenBeforeASort) {
    ProgramFolder folder;
    folder.addUnit("1", "Alpha");
    folder.addUnit("2", "Bravo");
    Started run(folder);
    ccForm1& s = run.sel();
    s.Data1->nextButton->click();
    // Setting the text changes only the box on the form; at this point the registry still holds
    // the old number.
    s.Text1[8]->setText("555-2222");
    s.Text1[4]->setText("Icetown");
    s.Option1[0]->click();
    // Both edits are in Bravo's row and Alpha's is unchanged. Had the sort moved to the first
    // record before writing, the edits would be lost or stored under the wrong unit.
    EXPECT_EQ(registry(folder), (QStringList{"1|Alpha|555-0100|555-0199|Springfield|1 Cold Store Road",
                                             "2|Bravo|555-2222|555-0199|Icetown|1 Cold Store Road"}));
}
