// The layer in place of the operating system's services: timers, the database, the serial
// port, number text and the command frame.
#include "common/CommandFrame.h"
#include "platform/Clock.h"
#include "platform/Colors.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/SerialPort.h"
#include "platform/SpinControl.h"
#include "platform/Style.h"
#include "platform/TabStrip.h"
#include "platform/Ui.h"
#include "tests/support/Harness.h"
#include "tests/support/Paints.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using platform::DbError;
using platform::Timer;
using platform::VirtualClock;
using testing_support::pumpUntil;

// ---------------------------------------------------------------- timers

struct TimerCase {
    const char* name;
    // The interval is in milliseconds of the virtual clock. It goes to the Timer constructor
    // together with enabled, so a row can describe a timer that starts out armed, disabled, or
    // enabled with interval 0.
    int interval;
    bool enabled;
    // (time, action) pairs applied while time advances
    std::vector<std::pair<qint64, std::function<void(Timer&)>>> steps;
    bool oneShot;  // the handler disables the timer
    // An absolute time on the clock, like the times in steps and fires, not a length counted from
    // the last step.
    qint64 until;
    // The exact list of clock times at which the handler must have run. An empty list means it
    // must not run at all before until.
    std::vector<qint64> fires;
};

class TimerSemantics : public ::testing::TestWithParam<TimerCase> {};

// Replays one row: builds the timer, walks the clock from step to step, then runs it on to until.
// The handler records the clock's own time, so a firing at the wrong moment fails the row as
// surely as a missing or extra one.
TEST_P(TimerSemantics, FiresAtTheExpectedTimes) {
    const TimerCase& c = GetParam();
    VirtualClock clock;
    QObject owner;
    Timer t(clock, &owner, c.interval, c.enabled);
    std::vector<qint64> fired;
    t.onTimer = [&] {
        fired.push_back(clock.msecs());
        // Disabling happens inside the timer's own handler, so this also checks that the clock
        // does not arm the timer again after the handler returns.
        if (c.oneShot) t.setEnabled(false);
    };
    qint64 now = 0;
    for (const auto& [at, action] : c.steps) {
        // advance takes a distance while steps hold absolute times, so the steps of a row must be
        // in rising order. For steps at 600 and 700 with until 2800 the clock moves by 600, 100
        // and finally 2100.
        clock.advance(at - now);
        now = at;
        action(t);
    }
    clock.advance(c.until - now);
    EXPECT_EQ(fired, c.fires) << c.name;
}

// The expected times follow from when the count last started. Setting the interval at 600 gives
// 600 + 1000 = 1600, then 2600; enabling an already enabled timer at 600 leaves 1000 and 2000
// alone; disabling at 600 and enabling at 700 gives 1700 and 2700. A timer enabled with interval 0
// is idle until it gets 300 at time 500, then fires at 800 and 1100; the next would be 1400, past
// the end at 1200.
INSTANTIATE_TEST_SUITE_P(
    Table, TimerSemantics,
    ::testing::Values(
        TimerCase{"repeats while enabled", 1000, true, {}, false, 3500, {1000, 2000, 3000}},
        TimerCase{"handler that disables fires once", 1000, true, {}, true, 5000, {1000}},
        TimerCase{"interval set while enabled restarts the count", 1000, true,
                  {{600, [](Timer& t) { t.setInterval(1000); }}}, false, 2700, {1600, 2600}},
        TimerCase{"enabling an enabled timer does not restart", 1000, true,
                  {{600, [](Timer& t) { t.setEnabled(true); }}}, false, 2100, {1000, 2000}},
        TimerCase{"disable and enable restarts", 1000, true,
                  {{600, [](Timer& t) { t.setEnabled(false); }}, {700, [](Timer& t) { t.setEnabled(true); }}},
                  false, 2800, {1700, 2700}},
        TimerCase{"interval 0 never fires", 0, true, {}, false, 10000, {}},
        TimerCase{"enabled later with interval 0 then given one", 0, true,
                  {{500, [](Timer& t) { t.setInterval(300); }}}, false, 1200, {800, 1100}},
        TimerCase{"disabled never fires", 1000, false, {}, false, 5000, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Timers due at the same moment fire in the order they were armed, not the order they were built:
// b is enabled before a, so b1000 comes first. c fires at 500 and is armed again then, later than
// both, so its second firing at 1000 comes last.
TEST(VirtualClockTest, TiesFireInArmingOrderAndTimeOrderAcrossTimers) {
    VirtualClock clock;
    QObject owner;
    Timer a(clock, &owner, 1000), b(clock, &owner, 1000), c(clock, &owner, 500);
    QStringList order;
    a.onTimer = [&] { order << QStringLiteral("a%1").arg(clock.msecs()); };
    b.onTimer = [&] { order << QStringLiteral("b%1").arg(clock.msecs()); };
    c.onTimer = [&] { order << QStringLiteral("c%1").arg(clock.msecs()); };
    b.setEnabled(true);
    a.setEnabled(true);
    c.setEnabled(true);
    clock.advance(1000);
    EXPECT_EQ(order, (QStringList{"c500", "b1000", "a1000", "c1000"}));
}

// A handler that advances the clock stands in for one that waits on a box. The slow timer would be
// due again at 2000 and 3000 while its handler is still running, and must be skipped both times,
// while the other timer goes on firing inside the nested advance.
TEST(VirtualClockTest, TimerKeepsFiringUnderABoxButNeverReentersItself) {
    VirtualClock clock;
    QObject owner;
    Timer slow(clock, &owner, 1000, true), other(clock, &owner, 300, true);
    int slowRuns = 0, otherRuns = 0;
    other.onTimer = [&] { ++otherRuns; };
    slow.onTimer = [&] {
        ++slowRuns;
        clock.advance(2500);  // as if a message box stayed open for 2.5 s
    };
    clock.advance(1000);
    EXPECT_EQ(slowRuns, 1);
    // The outer advance aimed at 1000 but the handler took the clock to 1000 + 2500. Time must
    // stay there and not be set back to the outer target.
    EXPECT_EQ(clock.msecs(), 3500);
    // Three firings (300, 600, 900) come before the slow handler starts and eight (1200 to 3300)
    // while it runs.
    EXPECT_EQ(otherRuns, 11);  // 300 .. 3300
}

// Twenty periods of the timer pass during the sleep and none is delivered, unlike advance, which
// runs the handlers that fall due on the way.
TEST(VirtualClockTest, SleepMovesTimeWithoutFiring) {
    VirtualClock clock;
    QObject owner;
    Timer t(clock, &owner, 100, true);
    int runs = 0;
    t.onTimer = [&] { ++runs; };
    clock.Sleep(2000);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock.msecs(), 2000);
    // Compares against a clock made on the spot, which works because a new VirtualClock starts
    // from a fixed date and time and not from the machine's.
    EXPECT_EQ(clock.now(), VirtualClock().now().addMSecs(2000));
}

TEST(VirtualClockTest, DestroyedTimerIsForgotten) {
    VirtualClock clock;
    {
        // The owner and the timer live only in this inner block while the clock outlives them. The
        // timer is declared second, so it is destroyed before its owner.
        QObject owner;
        Timer t(clock, &owner, 100, true);
        EXPECT_TRUE(clock.isArmed(&t));
    }
    clock.advance(1000);  // must not touch the dead timer
    SUCCEED();
}

// ---------------------------------------------------------------- database

class DatabaseTest : public ::testing::Test {
protected:
    // The rows go in as 9, 10, 2 so that the orders can be told apart: stored order gives Carol,
    // Alice, Bob; order by ID as text gives 10, 2, 9 (Alice, Bob, Carol); order by ID as a number
    // would give Bob, Carol, Alice.
    void SetUp() override {
        path = dir.filePath(QStringLiteral("t.mdb"));
        auto db = platform::Database::Create(path);
        // The UNIQUE on Name is what the duplicate-name test runs into. The inserts below leave
        // note out, so it reads as null in all three rows.
        db->exec(QStringLiteral("CREATE TABLE Table1(ID TEXT UNIQUE, Name TEXT UNIQUE, note)"));
        for (auto [id, name] : {std::pair{"9", "Carol"}, {"10", "Alice"}, {"2", "Bob"}})
            db->exec(QStringLiteral("INSERT INTO Table1(ID, Name) VALUES(?,?)"), {QString::fromLatin1(id), QString::fromLatin1(name)});
    }
    // Reads one field of each row from first to last. It moves the recordset and leaves it past
    // the end, which OrderPositionAndEnds relies on right after calling it.
    QStringList walk(platform::Recordset& rs, int field) {
        QStringList out;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) out << rs.Fields(field).toString();
        return out;
    }
    // The folder and what is in it go away with the fixture, so each test starts from a freshly
    // created database and may change or delete rows freely.
    QTemporaryDir dir;
    QString path;
};

TEST_F(DatabaseTest, OrderPositionAndEnds) {
    auto db = platform::Database::Open(path);
    platform::Recordset stored(db, QStringLiteral("Table1"));
    EXPECT_EQ(walk(stored, 1), (QStringList{"Carol", "Alice", "Bob"}));
    platform::Recordset byId(db, QStringLiteral("Table1"), QStringLiteral("ID"));
    EXPECT_EQ(walk(byId, 0), (QStringList{"10", "2", "9"}));  // text order

    // The walk above has left byId past its last row. There the position reads -1 and reading a
    // field throws, instead of giving the last row's value again.
    EXPECT_TRUE(byId.EOF_());
    EXPECT_EQ(byId.AbsolutePosition(), -1);
    EXPECT_THROW(byId.Fields(0), DbError);
    byId.MoveLast();
    EXPECT_EQ(byId.AbsolutePosition(), 2);
    // From position 2 the three moves lead to 1, to 0, and then before the first row, where BOF is
    // set while EOF is not.
    byId.MovePrevious();
    byId.MovePrevious();
    byId.MovePrevious();
    EXPECT_TRUE(byId.BOF());
    EXPECT_FALSE(byId.EOF_());
    EXPECT_EQ(byId.RecordCount(), 3);
    byId.setAbsolutePosition(1);
    // Position 1 in the text order of ID is the row with ID 2, so Bob. The field is asked for as
    // "name" although the column is "Name": names are matched without regard to case.
    EXPECT_EQ(byId.Fields(QStringLiteral("name")).toString(), QStringLiteral("Bob"));
    EXPECT_TRUE(byId.Fields(2).isNull());
}

// A column read at once follows the recordset's order and leaves the position where it was.
TEST_F(DatabaseTest, ColumnInRecordsetOrder) {
    auto db = platform::Database::Open(path);
    platform::Recordset byId(db, QStringLiteral("Table1"), QStringLiteral("ID"));
    byId.setAbsolutePosition(1);
    EXPECT_EQ(byId.Column(1), (QVariantList{QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol")}));
    EXPECT_EQ(byId.AbsolutePosition(), 1);
    // Table1 has three columns, so index 9 names none and must throw.
    EXPECT_THROW(byId.Column(9), DbError);
    platform::Recordset none(db, QStringLiteral("Table1"));
    db->exec(QStringLiteral("DELETE FROM Table1"));
    // The rows are deleted behind the recordset's back; Requery makes it load the now empty table.
    // A valid column then gives an empty list, but a bad index still throws, so a wrong column is
    // not mistaken for a table without rows.
    none.Requery();
    EXPECT_TRUE(none.Column(1).isEmpty());
    EXPECT_THROW(none.Column(9), DbError);
}

// A row deleted by another connection after the recordset was loaded: the batched reads say
// so as reading its fields does, whichever of them reads it.
TEST_F(DatabaseTest, BatchedReadOfADeletedRow) {
    auto db = platform::Database::Open(path);
    platform::Recordset byId(db, QStringLiteral("Table1"), QStringLiteral("ID"));
    // The delete goes straight to the database after byId has loaded its rows, so byId still keeps
    // a place for Bob at position 1.
    db->exec(QStringLiteral("DELETE FROM Table1 WHERE Name = 'Bob'"));
    // True only for a DbError with exactly this text. A read that succeeds, or that fails with
    // some other database message, gives false and so fails the check.
    const auto deleted = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const DbError& e) {
            return e.text() == QStringLiteral("Record is deleted.");
        }
        return false;
    };
    byId.setAbsolutePosition(1);
    EXPECT_TRUE(deleted([&] { byId.Fields(1); }));
    EXPECT_TRUE(deleted([&] { byId.Column(1); }));
    // One deleted row spoils the whole batch: rows 0 to 2 include Bob at position 1. The batch is
    // refused and not returned short or with a gap.
    EXPECT_TRUE(deleted([&] { byId.Rows(0, 3, {1}); }));
    // Rows around it still read.
    EXPECT_EQ(byId.Rows(2, 1, {1}).value(0).value(0).toString(), QStringLiteral("Carol"));
}

// Many rows read at once by position, in the recordset's own order, without moving it.
TEST_F(DatabaseTest, RowsByPosition) {
    auto db = platform::Database::Open(path);
    platform::Recordset byId(db, QStringLiteral("Table1"), QStringLiteral("ID"));
    byId.setAbsolutePosition(2);
    using Rows = QList<QVariantList>;
    // The arguments are the first position, the number of rows and the fields wanted. The answer
    // holds one list per row, with the fields in the order they were asked for, as the next check
    // with {1, 0} shows.
    EXPECT_EQ(byId.Rows(0, 3, {1}), (Rows{{"Alice"}, {"Bob"}, {"Carol"}}));
    EXPECT_EQ(byId.Rows(1, 10, {1, 0}), (Rows{{"Bob", "2"}, {"Carol", "9"}}));
    // Three rows hold positions 0 to 2, so a start at 3 gives an empty answer and no error, just
    // as a count of 10 from position 1 is cut to the two rows left.
    EXPECT_TRUE(byId.Rows(3, 2, {0}).isEmpty());
    EXPECT_TRUE(byId.Rows(0, 1, {2}).value(0).value(0).isNull());
    EXPECT_EQ(byId.AbsolutePosition(), 2);
    EXPECT_THROW(byId.Rows(0, 1, {3}), DbError);
}

// Reads a recordset repeats on every move keep their statements: between reads they hold no
// lock, so another connection writes, copies and reads the file, and the next read after a
// move sees what it wrote; a table rebuilt on the same connection reads on; a closed database
// says so instead of reading.
TEST_F(DatabaseTest, KeptReadsHoldNoLockAndFollowTheFile) {
    auto db = platform::Database::Open(path);
    platform::Recordset rs(db, QStringLiteral("Table1"));
    rs.setAbsolutePosition(0);
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Carol"));
    // Both kinds of read, by field and by batch, are done before the other connection appears, so
    // that a lock left behind by either would make the update or the copy below fail.
    EXPECT_EQ(rs.Rows(0, 3, {1}).size(), 3);
    {
        auto other = platform::Database::Open(path);
        other->exec(QStringLiteral("UPDATE Table1 SET Name = 'Dora' WHERE ID = '9'"));
        platform::Database::Compact(path, dir.filePath(QStringLiteral("copy.mdb")));
    }
    // One step away and back ends on the same row but makes the recordset read it again, which is
    // how the name written by the other connection comes into view.
    rs.MoveNext();
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Dora"));
    EXPECT_EQ(rs.Rows(0, 1, {1}).value(0).value(0).toString(), QStringLiteral("Dora"));
    // The types are given one per column in column order. The rows must keep their order and
    // values through the change: the next move lands on position 1, still Alice.
    EXPECT_TRUE(db->retype(QStringLiteral("Table1"), {QStringLiteral("TEXT"), QStringLiteral("TEXT"), QStringLiteral("INTEGER")}));
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Alice"));
    db->Close();
    // Moving on a closed database must not throw, since an exception here would end the test; the
    // reads that follow are what must report it.
    rs.MoveNext();
    EXPECT_THROW(rs.Fields(1), DbError);
    EXPECT_THROW(rs.Rows(0, 1, {1}), DbError);
}

TEST_F(DatabaseTest, EditAddDeleteAndFind) {
    auto db = platform::Database::Open(path);
    platform::Recordset rs(db, QStringLiteral("Table1"));
    rs.setAbsolutePosition(1);
    rs.Edit();
    // The value holds a quote and a whole SQL statement. It must be stored and read back letter
    // for letter, which fails if the text is ever pasted into the SQL.
    rs.setField(2, QStringLiteral("O'Brien; DROP TABLE Table1"));
    // Read before Update: during an edit Fields gives the value that is waiting to be stored.
    EXPECT_EQ(rs.Fields(2).toString(), QStringLiteral("O'Brien; DROP TABLE Table1"));
    rs.Update();

    rs.AddNew();
    rs.setField(QStringLiteral("ID"), QStringLiteral("42"));
    rs.setField(QStringLiteral("Name"), QStringLiteral("Dave"));
    rs.Update();
    EXPECT_EQ(rs.AbsolutePosition(), 1);  // the record current before AddNew
    EXPECT_EQ(rs.RecordCount(), 4);

    // The search takes a field and a value, not a condition, so the quote in the value needs no
    // escaping by the caller.
    rs.FindFirst(QStringLiteral("note"), QStringLiteral("O'Brien; DROP TABLE Table1"));
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Alice"));
    // If this text became part of the SQL the condition would be true for each row. As a plain
    // value it equals no ID, so NoMatch must be set.
    rs.FindFirst(QStringLiteral("ID"), QStringLiteral("' OR '1'='1"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Alice"));  // a failed search does not move

    // Deletes Alice, the current record. The recordset stays on the deleted place, where reads
    // throw, until MoveNext takes it to Bob.
    rs.Delete();
    EXPECT_THROW(rs.Fields(0), DbError);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Bob"));

    // Another connection sees the stored changes.
    auto other = platform::Database::Open(path);
    platform::Recordset again(other, QStringLiteral("Table1"));
    EXPECT_EQ(walk(again, 1), (QStringList{"Carol", "Bob", "Dave"}));

    // Carol is renamed to Bob, a name already in the table, so the UNIQUE on Name refuses the
    // update. The error has to carry its own kind, so that callers can tell a duplicate from other
    // failures without reading the text.
    rs.setAbsolutePosition(0);
    rs.Edit();
    rs.setField(1, QStringLiteral("Bob"));
    try {
        rs.Update();
        FAIL() << "a duplicate name was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::Unique);
    }
    // The refused edit is dropped before the rows are loaded again. The stored name must still be
    // Carol, with nothing of the failed update kept.
    rs.CancelUpdate();
    rs.Requery();
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Carol"));
}

TEST_F(DatabaseTest, MissingAndDamagedFiles) {
    const QString missing = dir.filePath(QStringLiteral("none.mdb"));
    try {
        platform::Database::Open(missing);
        // Reached only if Open returns without throwing, which is a failure in itself.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::NotFound);
    }
    EXPECT_FALSE(QFile::exists(missing));  // opening never creates a file

    const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and has a plausible size but holds nothing except the letter x, so Open must
    // answer NotADatabase and not NotFound.
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        platform::Database::Open(junk);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::NotADatabase);
    }
    // Check reports through its text and does not throw on a damaged file: "ok" for a sound one,
    // something else for this one.
    EXPECT_NE(platform::Database::Check(junk), QStringLiteral("ok"));
    EXPECT_EQ(platform::Database::Check(path), QStringLiteral("ok"));
}

TEST_F(DatabaseTest, CompactWritesACompleteCopy) {
    const QString copy = dir.filePath(QStringLiteral("t.bak"));
    platform::Database::Compact(path, copy);
    auto db = platform::Database::Open(copy);
    platform::Recordset rs(db, QStringLiteral("Table1"));
    // The copy opens like any database despite its .bak extension, and has all three rows of the
    // fixture.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_THROW(platform::Database::Compact(path, copy), DbError);  // never over an existing file
}

// ---------------------------------------------------------------- numbers and frames

TEST(NumbersTest, Table) {
    // The two functions differ on purpose. IsNumeric wants the whole text to be one number, while
    // Val takes what it can from the front and skips spaces: "12abc" gives 12, "1.2.3" gives 1.2,
    // "1 2" gives 12 and "- 3" gives -3, though none of them is numeric. Text with no leading
    // number gives 0.
    struct {
        const char* text;
        bool numeric;
        double val;
    } cases[] = {{"12", true, 12},   {" -1.5 ", true, -1.5}, {"1e3", true, 1000}, {".5", true, 0.5},
                 {"", false, 0},     {"abc", false, 0},      {"12abc", false, 12}, {"1.2.3", false, 1.2},
                 {"+7", true, 7},    {"- 3", false, -3},     {"1 2", false, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsNumeric(QString::fromLatin1(c.text)), c.numeric) << c.text;
        EXPECT_DOUBLE_EQ(platform::Val(QString::fromLatin1(c.text)), c.val) << c.text;
    }
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2. Anything
    // else goes to the nearest whole number.
    EXPECT_EQ(platform::RoundHalfEven(2.5), 2);
    EXPECT_EQ(platform::RoundHalfEven(3.5), 4);
    EXPECT_EQ(platform::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(platform::RoundHalfEven(2.6), 3);
    EXPECT_EQ(platform::NumText(2400), QStringLiteral("2400"));
    EXPECT_EQ(platform::NumText(-0.5), QStringLiteral("-0.5"));
    // The sum is 0.30000000000000004 in binary floating point; the text must not show that tail.
    EXPECT_EQ(platform::NumText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_TRUE(platform::IsNumeric(QVariant(3.0)));
    EXPECT_FALSE(platform::IsNumeric(QVariant()));
}

// "#0.0" rounds halves away from zero on the number as written, not on its binary value.
TEST(NumbersTest, OneDecimal) {
    // 0.15 is stored a little below its written value, so rounding the binary number would give
    // 0.1 where 0.2 is wanted. -0.04 rounds to zero and must lose its sign, and 99.95 must carry
    // into a new digit, 100.0.
    const std::pair<double, const char*> cases[] = {
        {0, "0.0"},       {0.5, "0.5"},     {-5.5, "-5.5"},   {0.15, "0.2"},  {1.05, "1.1"},  {-0.25, "-0.3"},
        {2.549, "2.5"},   {-18, "-18.0"},   {0.04, "0.0"},    {-0.04, "0.0"}, {1234.95, "1235.0"},
        {99.95, "100.0"}, {0.1 + 0.2, "0.3"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(platform::OneDecimal(v), QLatin1String(text)) << v;
}

// "#0" and "#00" round the same way; a difference of one-decimal numbers that lands a hair under
// a half still rounds as the half it is written as.
TEST(NumbersTest, FixedPatterns) {
    // wholeDigits is a minimum, filled with zeros: 5 with two digits is "05", -5 is "-05" as the
    // sign is not counted, and 123 is left whole. 2.3 - 0.8 comes out as 1.4999999999999998 and
    // must still round to 2, as the 1.5 it stands for.
    struct {
        double v;
        int decimals, wholeDigits;
        const char* text;
    } cases[] = {
        {2.5, 0, 1, "3"},   {-2.5, 0, 1, "-3"},  {2.3 - 0.8, 0, 1, "2"}, {-0.4, 0, 1, "0"},  {1125, 0, 1, "1125"},
        {5, 0, 2, "05"},    {-5, 0, 2, "-05"},   {-0.4, 0, 2, "00"},     {2.3 - 0.8, 0, 2, "02"}, {123, 0, 2, "123"},
        {4.35, 1, 1, "4.4"}, {-185 / 10.0, 1, 1, "-18.5"}, {0.125, 2, 1, "0.13"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Fixed(c.v, c.decimals, c.wholeDigits), QLatin1String(c.text)) << c.v;
    // Tenths takes a whole count of tenths, so -185 is -18.5, and 5 needs a zero put before the
    // point.
    EXPECT_EQ(platform::Tenths(-185), QStringLiteral("-18.5"));
    EXPECT_EQ(platform::Tenths(5), QStringLiteral("0.5"));
    EXPECT_EQ(platform::Tenths(0), QStringLiteral("0.0"));
}

// Digits only, a "-" first where allowed: what the value boxes and the pane records take.
TEST(NumbersTest, WholeNumbers) {
    // The result is the number of digits, without the minus, and 0 means the text is refused.
    // "-12" therefore gives 2 where a minus is allowed and 0 where it is not. One newline at the
    // end is let through, a second one is not.
    struct {
        const char* text;
        bool minus;
        int digits;
    } cases[] = {
        {"12", false, 2},  {"012", false, 3}, {"-12", true, 2},  {"-12", false, 0}, {"-", true, 0},  {"", false, 0},
        {" 12", false, 0}, {"12 ", false, 0}, {"+12", true, 0},  {"1.0", false, 0}, {"1e3", false, 0}, {"12\n", false, 2},
        {"12\n\n", false, 0}, {"--1", true, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::WholeDigits(QString::fromLatin1(c.text), c.minus), c.digits) << c.text;
    EXPECT_EQ(platform::WholeNumber(QStringLiteral("-32768"), true), -32768);
    // Twenty nines do not fit in 64 bits. The answer must be no value, not a wrapped or cut-off
    // number.
    EXPECT_EQ(platform::WholeNumber(QStringLiteral("99999999999999999999"), true), std::nullopt);
    EXPECT_EQ(platform::WholeNumber(QStringLiteral("x")), std::nullopt);
}

// The first argument of build is the number of Z characters sent ahead of the body, and the last
// says whether the closing 0x04 follows; left out, it does. A count of 0 sends the body with no
// preamble.
TEST(CommandFrameTest, PreambleBodyAndEot) {
    EXPECT_EQ(frame::build(frame::kConnect, "CONNECTK"), QByteArray(30, 'Z') + "CONNECTK\x04");
    EXPECT_EQ(frame::build(frame::kDisconnect, "ATH", false), QByteArray(34, 'Z') + "ATH");
    EXPECT_EQ(frame::build(0, "F"), QByteArray("F\x04"));
    EXPECT_EQ(frame::build(0, "K", false), QByteArray("K"));
    // The preamble lengths are pinned as plain numbers because they are part of what goes over the
    // line: a changed constant would still agree with itself everywhere else in the program.
    const int lengths[] = {frame::kConnect, frame::kDisconnect, frame::kFrontPanel, frame::kChannels, frame::kAlarmAddOn,
                           frame::kLoadShed};
    EXPECT_EQ(std::vector<int>(std::begin(lengths), std::end(lengths)), (std::vector<int>{30, 34, 41, 61, 85, 105}));
}

// ---------------------------------------------------------------- serial port

class PtyPort : public ::testing::Test {
protected:
    // Builds a serial line out of a pseudo-terminal pair: the test plays the unit on the master
    // end, and the port under test opens the slave end by its path.
    void SetUp() override {
        char name[256];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(master, &t);
        // Raw mode stops the terminal layer from echoing, editing or translating what passes.
        // Without it bytes such as 0x04, 0x08 and carriage return could be acted on or changed
        // instead of delivered.
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
        // With nothing to read, a non-blocking read returns at once with an error. readMaster
        // depends on this to end its loop; a blocking master would hang the test.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        slavePath = QString::fromLatin1(name);
        // The link named COM3 in the temporary folder is how the port finds the device, as each
        // test gives SerialPort this folder to look in.
        ASSERT_TRUE(QFile::link(slavePath, dir.filePath(QStringLiteral("COM3"))));
    }
    void TearDown() override {
        ::close(master);
        ::close(slave);
    }
    // Takes whatever has arrived so far, possibly nothing. Callers add up the pieces until they
    // have the length they expect.
    QByteArray readMaster() {
        QByteArray out;
        char buf[512];
        for (;;) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }
    QTemporaryDir dir;
    // The slave descriptor is kept open for the whole test, so the pair stays connected even after
    // the port has closed its own end.
    int master = -1, slave = -1;
    QString slavePath;
};

TEST_F(PtyPort, ResolvesOpensAndTalksRaw) {
    platform::SerialPort port(dir.path());
    EXPECT_EQ(port.devicePath(3), QFileInfo(slavePath).canonicalFilePath());
    // There is no COM4 link in the folder, so the port falls back to the system's device, whose
    // numbering starts at 0: COM4 is ttyS3.
    EXPECT_EQ(port.devicePath(4), QStringLiteral("/dev/ttyS3"));
    EXPECT_FALSE(port.Output("lost"));  // closed: refused, nothing thrown
    ASSERT_TRUE(port.setCommPort(3));
    QString error;
    ASSERT_TRUE(port.setPortOpen(true, &error)) << error.toStdString();
    EXPECT_FALSE(port.setCommPort(4, &error));  // not while open
    port.setDTREnable(true);                    // a pty has no DTR: ignored
    port.setDTREnable(false);

    int received = 0;
    port.OnComm = [&](platform::CommEvent e) {
        if (e == platform::CommEvent::Receive) ++received;
    };
    // Holds the bytes a terminal in its usual mode would treat specially: end of transmission,
    // carriage return, newline and backspace. All must reach the other end unchanged.
    const QByteArray out = QByteArray(30, 'Z') + "CONNECTK\x04\r\n\x08";
    ASSERT_TRUE(port.Output(out));
    QByteArray seen;
    ASSERT_TRUE(pumpUntil([&] {
        seen += readMaster();
        return seen.size() >= out.size();
    }));
    EXPECT_EQ(seen, out);

    const QByteArray in("status\r\nK\x04");
    ASSERT_EQ(::write(master, in.constData(), in.size()), in.size());
    QByteArray got;
    ASSERT_TRUE(pumpUntil([&] {
        got += port.Input();
        return got.size() >= in.size();
    }));
    EXPECT_EQ(got, in);
    // Bytes that arrive together may be reported by one event, so the number of events is not
    // fixed; at least one must come.
    EXPECT_GE(received, 1);

    ASSERT_EQ(::write(master, "stale", 5), 5);
    // Waits for all five bytes to be in before clearing. Bytes still on their way would arrive
    // after clearInput and make the checks below fail.
    pumpUntil([&] { return port.InBufferCount() == 5; }, 1000);
    port.clearInput();
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_TRUE(port.Input().isEmpty());

    EXPECT_TRUE(port.setPortOpen(false));
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(PtyPort, SettingsRoundTripAndRefusals) {
    platform::SerialPort port(dir.path());
    ASSERT_TRUE(port.setCommPort(3));
    ASSERT_TRUE(port.setPortOpen(true));
    struct {
        const char* text;
        bool ok;
        const char* readBack;
    } cases[] = {{"9600,N,8,1", true, "9600,n,8,1"}, {"2400,n,8,1", true, "2400,n,8,1"},
                 {"4800,n,8,1.5", false, "2400,n,8,1"}, {"4800,N,4,1", false, "2400,n,8,1"},
                 {"fast,N,8,1", false, "2400,n,8,1"},   {"", false, "2400,n,8,1"}};
    // A refused text must leave the last accepted settings in force, so all the rows after 2400
    // read back "2400,n,8,1". The accepted ones come back with the parity letter in lower case.
    // The error text must be filled exactly when the answer is false.
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(port.setSettings(QString::fromLatin1(c.text), &error), c.ok) << c.text;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.text << " " << error.toStdString();
        EXPECT_EQ(port.Settings(), QString::fromLatin1(c.readBack)) << c.text;
    }
    // Closed first because the port number cannot be changed while the port is open.
    port.setPortOpen(false);
    QString error;
    // 200 is accepted as a number, and the missing device shows only when the port is opened. 0 is
    // refused straight away.
    ASSERT_TRUE(port.setCommPort(200));
    EXPECT_FALSE(port.setPortOpen(true, &error));  // no such device here
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(port.setCommPort(0, &error));
}

// ---------------------------------------------------------------- spin control

TEST(SpinControl, StepsFromTheBuddyWithinTheLimitsAndWritesItBack) {
    // In each row the step starts from the number in the box, falling back to the control's own
    // value when the box holds none. The start is brought inside the limits before stepping (2000
    // becomes 1500, then 1499), and the result is held to them (1435 + 10 stops at 1439). changes
    // is 0 where the value cannot move. For "2.5" the start is 2, so one step up gives 3.
    struct Case {
        const char* what;
        QString box;
        int min, max, increment, value;
        platform::UpDown::Direction d;
        QString after;
        int changes;
    } cases[] = {
        {"up from the box", "25", -500, 1500, 1, 0, platform::UpDown::Up, "26", 1},
        {"down from the box", "25", -500, 1500, 1, 0, platform::UpDown::Down, "24", 1},
        {"at the top", "1439", 0, 1439, 1, 0, platform::UpDown::Up, "1439", 0},
        {"at the bottom", "0", 0, 1439, 1, 0, platform::UpDown::Down, "0", 0},
        {"ten at a time stops at the limit", "1435", 0, 1439, 10, 0, platform::UpDown::Up, "1439", 1},
        {"a box past the limit comes back inside", "2000", -500, 1500, 1, 0, platform::UpDown::Down, "1499", 1},
        {"a box with no number steps from the control's value", "abc", 0, 100, 1, 7, platform::UpDown::Up, "8", 1},
        {"an empty box likewise", "", 0, 100, 1, 7, platform::UpDown::Down, "6", 1},
        {"a fraction rounds half to even first", "2.5", 0, 100, 1, 0, platform::UpDown::Up, "3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box is declared before the control that points to it, so it is still there when the
        // control is destroyed.
        QLineEdit box;
        platform::UpDown spin;
        spin.setMin(c.min);
        spin.setMax(c.max);
        spin.setIncrement(c.increment);
        // The limits are set first because a value outside them is refused. The box gets its text
        // last, so that text is what the click finds.
        ASSERT_TRUE(spin.setValue(c.value));
        spin.setBuddy(&box);
        box.setText(c.box);
        int changes = 0;
        QString seenInChange;
        spin.onChange = [&] {
            ++changes;
            seenInChange = box.text();
        };
        QTest::mouseClick(c.d == platform::UpDown::Up ? spin.upArrow() : spin.downArrow(), Qt::LeftButton);
        EXPECT_EQ(box.text(), c.after);
        EXPECT_EQ(changes, c.changes);
        if (c.changes) {
            EXPECT_EQ(seenInChange, c.after);  // written before the notice
            EXPECT_EQ(spin.Value(), c.after.toInt());
        }
    }
}

TEST(SpinControl, ValueLimitsAndArrowNotices) {
    platform::UpDown spin;
    spin.setMin(1);
    spin.setMax(600);
    EXPECT_TRUE(spin.setValue(150));
    EXPECT_FALSE(spin.setValue(700));  // refused: the value stays
    EXPECT_FALSE(spin.setValue(0));
    EXPECT_EQ(spin.Value(), 150);
    spin.setMin(300);  // a new limit pulls the value inside
    EXPECT_EQ(spin.Value(), 300);

    // Without a buddy the control steps its own value.
    std::vector<std::pair<char, int>> notices;
    // The direction is kept as a number: Down is -1 and Up is 1, as the expected list below spells
    // out.
    spin.onPressed = [&](platform::UpDown::Direction d) { notices.push_back({'p', d}); };
    spin.onReleased = [&](platform::UpDown::Direction d) { notices.push_back({'r', d}); };
    int changes = 0;
    spin.onChange = [&] { ++changes; };
    // At the lower limit the arrow still reports press and release, but the value stays and
    // onChange is not called; of the two clicks only the second counts as a change.
    QTest::mouseClick(spin.downArrow(), Qt::LeftButton);
    EXPECT_EQ(spin.Value(), 300);  // at Min
    QTest::mouseClick(spin.upArrow(), Qt::LeftButton);
    EXPECT_EQ(spin.Value(), 301);
    EXPECT_EQ(changes, 1);
    const std::vector<std::pair<char, int>> expected = {{'p', -1}, {'r', -1}, {'p', 1}, {'r', 1}};
    EXPECT_EQ(notices, expected);
}

// The save dialog as the operator meets it: each file type listed once, and Enter on the
// proposed "*.mdb" (a pattern, not a name) saves nothing until a name is typed.
TEST(SaveDialog, NeedsARealNameAndListsEachFileTypeOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::QtUi ui;
    const platform::FileDialog d{QStringLiteral("Save Temp/Press Data Base as"),
                                 QStringLiteral("mdb Files (*.mdb)|*.mdb|All Files (*.*)|*.*"), dir.path(),
                                 QStringLiteral("*.mdb"), false, QStringLiteral(".mdb")};
    QStringList filters;
    bool openAfterEnter = false;
    QPointer<QFileDialog> dialog;
    // Presses Enter in the dialog's file name box. It does nothing once the dialog is gone, since
    // the pointer clears itself when the dialog is deleted.
    auto enter = [&] {
        if (QLineEdit* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr)
            QTest::keyClick(edit, Qt::Key_Return);
    };
    // Queued before SaveFile is called, because that call does not return until the dialog closes.
    // The timer runs inside the dialog's own event loop, where the dialog can be found as the
    // active modal window.
    QTimer::singleShot(0, [&] {
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        filters = dialog->nameFilters();
        enter();
        // Leaves the dialog time to close if it had wrongly accepted the pattern; being still
        // visible after the wait is what shows that Enter saved nothing.
        QTimer::singleShot(100, [&] {
            openAfterEnter = dialog && dialog->isVisible();
            if (!dialog) return;
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), QStringLiteral("copy"));
            enter();
        });
    });
    // Never left waiting on a dialog; gone with the test (a later test's loop must not run it).
    QObject guard;
    // The timer is tied to guard, so it is dropped when the test returns. If it does run,
    // rejecting the dialog lets SaveFile return and the checks fail instead of the test hanging.
    QTimer::singleShot(5000, &guard, [&] {
        if (dialog) dialog->reject();
    });
    const QString chosen = ui.SaveFile(d);
    EXPECT_EQ(filters, (QStringList{"mdb Files (*.mdb)", "All Files (*.*)"}));
    EXPECT_TRUE(openAfterEnter);
    // Only "copy" was typed: the folder comes from the proposed path and the ending from the
    // default extension.
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("copy.mdb")));
    // A description that already shows its pattern does not get it a second time. One without gets
    // the patterns added in brackets, separated by spaces where the filter text has semicolons.
    EXPECT_EQ(platform::QtUi::qtFilter(QStringLiteral("(*.mdb)|*.mdb")), QStringLiteral("(*.mdb)"));
    EXPECT_EQ(platform::QtUi::qtFilter(QStringLiteral("Pictures|*.bmp;*.jpg")), QStringLiteral("Pictures (*.bmp *.jpg)"));
}

// ---------------------------------------------------------------- the program's style

namespace {

// Pixels that differ between two pictures of one size by more than a few steps in a channel.
int differingPixels(const QImage& a, const QImage& b) {
    // Pictures of different sizes cannot be compared point by point, so they count as more than
    // all the pixels of the first one.
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            // Adds one for a pixel whose largest channel difference is above 8: a difference of 8
            // still counts as the same, 9 does not.
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 8;
        }
    return n;
}

}  // namespace

// What the program's style draws its own way (in bands, or once into a picture it keeps) looks
// as the toolkit's style draws it: tall and wide frames, scroll bars and a coloured button.
TEST(ProgramStyle, DrawsAsTheToolkitsStyle) {
    auto* style = qobject_cast<platform::ProgramStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    // A separate instance of the style that the program's style is built on, made by name, so the
    // comparison picture is drawn without any of the program's own drawing.
    std::unique_ptr<QStyle> toolkit(QStyleFactory::create(style->baseStyle()->name()));
    ASSERT_TRUE(toolkit);
    struct Case {
        const char* what;
        QSize size;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"group box", {300, 420},
         [] {
             auto* g = new QGroupBox(QStringLiteral("Compressor Status"));
             (new QVBoxLayout(g))->addWidget(new QLabel(QStringLiteral("inside")));
             return g;
         }},
        {"group box without a title", {500, 160}, [] { return new QGroupBox; }},
        {"tab pages", {640, 480},
         [] {
             auto* t = new QTabWidget;
             t->addTab(new QLabel(QStringLiteral("one")), QStringLiteral("Ch 1 - 40"));
             t->addTab(new QLabel(QStringLiteral("two")), QStringLiteral("Ch 41 - 80"));
             // Selecting the second page puts both an unselected and a selected tab in the
             // picture, with the selected one not at the edge.
             t->setCurrentIndex(1);
             return t;
         }},
        {"tall scroll bar", {16, 500},
         [] {
             auto* b = new QScrollBar(Qt::Vertical);
             b->setRange(0, 100);
             b->setValue(37);
             return b;
         }},
        {"wide scroll bar", {700, 16},
         [] {
             auto* b = new QScrollBar(Qt::Horizontal);
             b->setRange(0, 10);
             b->setValue(9);
             return b;
         }},
        {"coloured button", {180, 50},
         [] {
             auto* b = new QPushButton(QStringLiteral("Last Update Time"));
             platform::setBackColour(b, 0x00FF00);
             return b;
         }},
        {"spin arrow", {16, 11},
         [] {
             auto* b = new QToolButton;
             b->setArrowType(Qt::UpArrow);
             return b;
         }},
        {"spin arrow held down", {16, 11},
         [] {
             auto* b = new QToolButton;
             b->setArrowType(Qt::DownArrow);
             // Sets the pressed look directly, so the picture does not depend on a mouse button
             // being held.
             b->setDown(true);
             return b;
         }},
        {"coloured box", {120, 24},
         [] {
             auto* b = new QLineEdit(QStringLiteral("-25.0"));
             platform::setBackColour(b, 0x00FFFF);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> w(c.make());
        w->resize(c.size);
        w->show();
        QApplication::processEvents();
        const QImage ours = w->grab().toImage();
        // The same widget is drawn a second time with only the style changed, so size, text and
        // state cannot account for a difference. setStyle does not take ownership: toolkit is
        // declared outside the loop and outlives each widget.
        w->setStyle(toolkit.get());
        const QImage theirs = w->grab().toImage();
        w->setStyle(nullptr);
        // A picture laid over the ground adds its rounding: a step or two, and more at the odd
        // corner pixel of a smooth outline.
        EXPECT_LE(differingPixels(ours, theirs), 4);
    }
}

// A button coloured again and again (the graphic windows' last update time, green at each reply
// and back) draws from the pictures the style made for its first colours and adds no more, so a
// picture kept before it is still kept.
TEST(ProgramStyle, ButtonColouredAgainAndAgainKeepsItsPictures) {
    // The picture cache is shared by the whole process, so its limit is remembered here and put
    // back at the end for the tests that follow.
    const int limit = QPixmapCache::cacheLimit();
    QPixmapCache::clear();
    QPushButton b(QStringLiteral("12:00:00 01/06/2026"));
    b.resize(200, 60);
    b.show();
    // Even numbers give one colour and odd numbers the other, and grab forces the button to be
    // drawn at once, so each call goes through the style.
    const auto colour = [&b](int n) {
        platform::setBackColour(&b, n % 2 ? 0x00FF00 : 0xC0FFFF);
        b.grab();
    };
    // Both colours are drawn once under the normal limit, so their pictures exist before the cache
    // is made small.
    colour(0);
    colour(1);
    // Room for a few pictures of the button beside the one kept before.
    QPixmapCache::setCacheLimit(320);
    QPixmap kept(100, 100);
    kept.fill(Qt::red);
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("kept before"), kept));
    // The limit is in kilobytes. A picture of the 200 by 60 button takes about 47 KB at four bytes
    // a pixel and the kept one about 39, so two colours fit easily within 320. If each of these 38
    // drawings added a new picture, some 1800 KB would pass through and push the kept one out.
    for (int n = 2; n < 40; ++n) colour(n);
    QPixmap found;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("kept before"), &found));
    QPixmapCache::setCacheLimit(limit);
    QPixmapCache::clear();
}

// ---------------------------------------------------------------- tab strips

namespace {

// A window laid out as the set point windows are: a side panel and a strip of pages, each page
// group boxes of captions and boxes, one with a strip of its own.
struct StripWindow {
    QWidget top;
    platform::TabStrip* strip = nullptr;
    // Plain pointers, like strip: the widgets belong to top through its layouts and live as long
    // as it does.
    std::vector<QGroupBox*> groups;  // the first group of each page
    StripWindow() {
        auto* row = new QHBoxLayout(&top);
        row->addWidget(new QGroupBox(QStringLiteral("Channel Selection")));
        strip = new platform::TabStrip;
        row->addWidget(strip, 1);
        for (int p = 0; p < 3; ++p) {
            auto* page = new QWidget;
            auto* grid = new QGridLayout(page);
            for (int g = 0; g < 3; ++g) {
                auto* group = new QGroupBox(QStringLiteral("Group %1").arg(g + 1));
                auto* fields = new QGridLayout(group);
                for (int f = 0; f < 4; ++f) {
                    fields->addWidget(new QLabel(QStringLiteral("Set Point %1").arg(f + 1)), f, 0);
                    // The numbers depend on the page (page 3 shows 20 to 23), so the pages do not
                    // look alike and a stale picture of another page shows up in a comparison.
                    fields->addWidget(new QLineEdit(QString::number(p * 10 + f)), f, 1);
                }
                // The third group of each page holds a strip within the strip, so layout requests
                // from a nested strip are part of what the tests cover.
                if (g == 2) {
                    auto* inner = new platform::TabStrip;
                    inner->addTab(new QLabel(QStringLiteral("Printing")), QStringLiteral("Printing"));
                    inner->addTab(new QLabel(QStringLiteral("Data Log.")), QStringLiteral("Data Log."));
                    fields->addWidget(inner, 4, 0, 1, 2);
                }
                grid->addWidget(group, g / 2, g % 2);
                if (g == 0) groups.push_back(group);
            }
            strip->addTab(page, QStringLiteral("Page %1").arg(p + 1));
        }
        top.resize(700, 500);
        top.show();
        // Lets the first showing finish its layouts and paints, so that they are not counted
        // against the first click.
        testing_support::settle();
    }
    // Goes through a real mouse click on the tab, as the operator does. The tab's place is asked
    // for each time because captions and sizes may have changed.
    void clickTab(int page) {
        QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(page).center());
    }
};

}  // namespace

// A click on a tab paints the new page once: the chain of layout requests a page switch sends
// through the window asks for no second paint of the page.
TEST(TabStrip, ANewPageIsPaintedOnce) {
    StripWindow w;
    // Declared after the window, so it is destroyed first, while the widgets it watches still
    // exist.
    testing_support::PaintCounter paints;
    for (QGroupBox* g : w.groups) paints.watch(g);
    paints.watch(w.strip);
    // The window opens on page 0, so each entry is a real switch. The last goes back to page 1, to
    // cover a page that has been shown before as well as new ones.
    for (int page : {1, 2, 0, 1}) {
        SCOPED_TRACE(page);
        paints.reset();
        w.clickTab(page);
        testing_support::settle();
        ASSERT_EQ(w.strip->currentIndex(), page);
        EXPECT_EQ(paints.of(w.groups[size_t(page)]), 1);
        EXPECT_EQ(paints.of(w.strip), 1);
        // Guards the other side: a paint left out wrongly would satisfy the counts but leave the
        // screen different from a full paint. It comes after the counts, and the reset at the next
        // round clears any paints it causes.
        EXPECT_EQ(differingPixels(testing_support::onScreen(&w.top), testing_support::paintedAfresh(&w.top)), 0);
    }
}

// What moves the strip or its tabs still paints it again: the screen shows what a full paint draws.
TEST(TabStrip, RepaintsWhenItsLayoutMovesSomething) {
    // One window goes through all the changes in turn, so each case starts from the state the one
    // before left: the lower window is already 820 wide, and the side panel is hidden with the
    // added tab in place.
    StripWindow w;
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"window wider", [&] { w.top.resize(820, 500); }},
        {"window lower", [&] { w.top.resize(820, 380); }},
        {"longer tab caption", [&] { w.strip->setTabText(0, QStringLiteral("Temperatures and Alarms")); }},
        {"tab added", [&] { w.strip->addTab(new QLabel(QStringLiteral("Liquid Level")), QStringLiteral("Liquid Level")); }},
        {"side panel hidden", [&] { w.top.layout()->itemAt(0)->widget()->hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The layout and the paints that follow from the change must have run before the screen is
        // compared; otherwise the old picture would be judged.
        testing_support::settle();
        EXPECT_EQ(differingPixels(testing_support::onScreen(&w.top), testing_support::paintedAfresh(&w.top)), 0);
    }
}
