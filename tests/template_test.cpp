// Links: GTest (gtest_main) + Qt6::Sql. Compile definitions: R48_STAGE_DIR="<stage folder>" (the
// environment variable R48_STAGE_DIR overrides it) and, optionally, R48_MKDB="<path of mkdb>".
//
// Checks the generated template unit database fr.mdb and the seed registry r-48.seed.mdb: their
// shape, the value descriptors, and that a database verification of the fresh template would
// find nothing to repair.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <set>
#include <utility>
#include <vector>

namespace {

// Opens the generated unit database and the seed registry in the stage folder with Qt's SQLite
// driver and compares what is stored with values written out here. The fixture loads the setpoints
// and info tables once into static rows, and its checks of row counts run before a test indexes
// them. The info rows have two parts: they are tested themselves, and they then supply the
// columns, bounds and defaults against which the setpoints are tested. The tests that write do so
// in temporary folders, on a copy of the registry or with files made by the generator, so the
// stage folder stays as it was.
QString stageDir() {
    // A variable that is set but empty counts as not set and falls through to the compiled-in
    // folder.
    if (const char* env = std::getenv("R48_STAGE_DIR"); env && *env) return QString::fromLocal8Bit(env);
#ifdef R48_STAGE_DIR
    return QStringLiteral(R48_STAGE_DIR);
#else
    // With neither source the result is empty, which the fixture's SetUp reports as an unknown
    // stage folder.
    return {};
#endif
}

// Qt finds its SQL drivers as plugins through the application object, so one must exist before the
// first connection. QCoreApplication keeps referring to argc and argv for its whole life, hence
// the statics; the object is not deleted.
void ensureApp() {
    static int argc = 1;
    static char name[] = "template_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

using Rows = std::vector<QVariantList>;

// One connection to a database file; read-only unless asked otherwise.
class Db {
public:
    // The connection name comes from a running number (tt1, tt2 and so on), since adding a
    // connection under a name in use would replace the one already there.
    explicit Db(const QString& path, bool readOnly = true) : name_(QStringLiteral("tt%1").arg(++count_)) {
        ensureApp();
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // The file must exist before open() is tried, because SQLite creates a missing file on a
        // writable connection and an empty database would then look like a good one.
        ok_ = QFileInfo::exists(path) && db.open();
    }
    // The handle lives in an inner block so that it is gone before removeDatabase, which needs the
    // connection to have no users left. The false argument keeps the lookup from opening the
    // database again.
    ~Db() {
        { QSqlDatabase::database(name_, false).close(); }
        QSqlDatabase::removeDatabase(name_);
    }
    bool ok() const { return ok_; }

    // Binds fill the question marks in order. Rows are copied out, so no query stays open after
    // the return. An SQL error is recorded as a test failure and gives an empty result, after
    // which the calling test goes on.
    Rows select(const QString& sql, const QVariantList& binds = {}) const {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.prepare(sql);
        for (const QVariant& b : binds) q.addBindValue(b);
        Rows rows;
        if (!q.exec()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return rows;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
            rows.push_back(row);
        }
        return rows;
    }
    // Unlike select(), this reports an error through its result alone, because the registry test
    // expects some statements to be refused.
    bool exec(const QString& sql, const QVariantList& binds = {}) const {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.prepare(sql);
        for (const QVariant& b : binds) q.addBindValue(b);
        return q.exec();
    }
    // All rows in stored (rowid) order, every column by ordinal.
    Rows table(const QString& table) const {
        // A table name cannot be a bound value in SQL, so it is put into the text; the double
        // quotes allow names with a blank, such as Alarm Log.
        return select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
    // Column names and declared types, by ordinal.
    std::vector<std::pair<QString, QString>> columns(const QString& table) const {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& r : select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                                    {table}))
            out.emplace_back(r[0].toString(), r[1].toString());
        return out;
    }

private:
    static inline int count_ = 0;
    QString name_;
    bool ok_ = false;
};

// Judges the stored type, not the look of the value: the text "5" is not a number here, though
// numberOf() would read it as 5.
bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A stored value as the checks read it: a number, or numeric text with blanks around it.
std::optional<double> numberOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    if (isNumberType(v)) return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok) return d;
    return std::nullopt;
}

// Whole number, halves to the even one.
long long whole(double d) { return std::llround(std::nearbyint(d)); }

// The setpoints column of each descriptor row 0-219, in row order: the order in which the upload
// meets the fields of the unit's channel record.
std::vector<int> expectedDescriptorColumns() {
    // Pairs are first and last column, both included. Row 0 is column 1, {85, 89} fills rows 1 to
    // 5, and {25, 25} lands on row 6, the description row. The runs add up to 220 entries, so a
    // changed run moves the rows after it.
    const std::vector<std::pair<int, int>> runs = {
        {1, 1},     {85, 89},   {25, 25},   {90, 94},   {14, 23},   {6, 9},     {54, 60},
        {48, 50},   {44, 44},   {43, 43},   {52, 52},   {53, 53},   {2, 5},     {29, 42},
        {51, 51},   {209, 209}, {26, 28},   {10, 10},   {11, 11},   {45, 45},   {95, 95},
        {46, 46},   {98, 98},   {13, 13},   {210, 210}, {12, 12},   {168, 168}, {165, 165},
        {166, 166}, {207, 207}, {167, 167}, {202, 205}, {170, 170}, {206, 206}, {169, 169},
        {76, 76},   {77, 77},   {61, 75},   {78, 82},   {155, 164}, {84, 84},   {110, 129},
        {100, 109}, {135, 144}, {181, 190}, {171, 180}, {130, 134}, {83, 83},   {145, 154},
        {96, 96},   {97, 97},   {208, 208}, {201, 201}, {196, 200}, {191, 195}, {99, 99},
        {211, 222}};
    std::vector<int> cols;
    for (auto [a, b] : runs)
        for (int c = a; c <= b; ++c) cols.push_back(c);
    return cols;
}

constexpr int kSetpointRows = 216;
constexpr int kSetpointColumns = 228;
// Seven rows follow the 220 in record order. The runs leave out columns 47 and 223 to 227, which
// these rows must cover, so one column is described twice.
constexpr int kDescriptorRows = 227;
constexpr int kDescriptionRow = 6;  // text, never checked

class TemplateDb : public ::testing::Test {
protected:
    // Runs once before the tests of the fixture. A database that fails to open leaves the rows
    // empty and is reported by SetUp, which can stop a test before its body.
    static void SetUpTestSuite() {
        ensureApp();
        db_ = new Db(QDir(stageDir()).filePath(QStringLiteral("fr.mdb")));
        if (db_->ok()) {
            setpoints_ = db_->table(QStringLiteral("setpoints"));
            info_ = db_->table(QStringLiteral("info"));
        }
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    // A failed ASSERT here keeps the test body from running, so the bodies may index setpoints
    // rows 0 to 215 and info rows 0 to 226 without checking again. Extra info rows pass here; the
    // exact count is tested on its own.
    void SetUp() override {
        ASSERT_FALSE(stageDir().isEmpty()) << "stage folder unknown";
        ASSERT_TRUE(db_ && db_->ok()) << "cannot open fr.mdb in " << stageDir().toStdString();
        ASSERT_EQ(int(setpoints_.size()), kSetpointRows);
        ASSERT_GE(int(info_.size()), kDescriptorRows);
    }
    // Reads the target column from the third cell of a descriptor row. The result is not range
    // checked here.
    static int descriptorColumn(int row) { return int(whole(info_[row][2].toDouble())); }

    static inline Db* db_ = nullptr;
    static inline Rows setpoints_;
    static inline Rows info_;
};

// Both the declared types and the type of each stored cell are checked, because an SQLite column
// type is a preference: text that is no number stays text in an INTEGER column.
TEST_F(TemplateDb, SetpointsHas216RowsOf228TypedColumnsNumberedByChannel) {
    const auto cols = db_->columns(QStringLiteral("setpoints"));
    ASSERT_EQ(int(cols.size()), kSetpointColumns);
    // Numbers everywhere but the label and the description, so numeric text is stored as a number.
    for (int c = 0; c < kSetpointColumns; ++c)
        EXPECT_EQ(cols[c].second, c == 24 || c == 25 ? QStringLiteral("TEXT") : QStringLiteral("INTEGER"))
            << cols[c].first.toStdString();
    EXPECT_EQ(cols[0].first, QStringLiteral("channel"));
    EXPECT_EQ(cols[24].first, QStringLiteral("channel_label"));
    EXPECT_EQ(cols[25].first, QStringLiteral("channel_description"));
    EXPECT_EQ(cols[227].first, QStringLiteral("evap_fan_full_offset"));

    for (int r = 0; r < kSetpointRows; ++r) {
        const QVariantList& row = setpoints_[r];
        ASSERT_EQ(int(row.size()), kSetpointColumns);
        EXPECT_EQ(row[0], QVariant(qlonglong(r + 1))) << "row " << r;
        // Channel 7 gives "Ch 7" and, with two blanks added, the six characters "Ch 7  ". Channel
        // 216 gives "Ch 216  ", which left(6) cuts back to "Ch 216".
        const QString n = QString::number(r + 1);
        EXPECT_EQ(row[24].toString(), QStringLiteral("Ch ") + n) << "row " << r;
        // Exactly six characters, so a download never has to repair it.
        EXPECT_EQ(row[25].toString(), (QStringLiteral("Ch ") + n + QStringLiteral("  ")).left(6)) << "row " << r;
        for (int c = 0; c < kSetpointColumns; ++c) {
            if (c == 24 || c == 25) {
                EXPECT_EQ(row[c].typeId(), QMetaType::QString) << r << "," << c;
            } else {
                EXPECT_TRUE(isNumberType(row[c])) << "row " << r << " column " << c;
            }
        }
    }
    // Turn-on orders start as 1-12 (condensers) and 1-27 (compressors).
    for (int r = 0; r < 12; ++r) EXPECT_EQ(setpoints_[r][206].toInt(), r + 1);
    // Rows after these starting numbers must hold the column's default, which the test of the
    // defaults checks.
    for (int r = 0; r < 27; ++r) EXPECT_EQ(setpoints_[r][207].toInt(), r + 1);
}

TEST_F(TemplateDb, InfoHasDescriptorColumnsAndTheSettingsGrid) {
    const auto cols = db_->columns(QStringLiteral("info"));
    ASSERT_GE(int(cols.size()), 66);
    const QStringList first = {QStringLiteral("setpoint_name"), QStringLiteral("default_value"),
                               QStringLiteral("setpoints_column"), QStringLiteral("min_value"),
                               QStringLiteral("max_value")};
    // The descriptors are a name and numbers; a settings cell holds what its owner stores.
    const QStringList types = {QStringLiteral("TEXT"), QStringLiteral("NUMERIC"), QStringLiteral("INTEGER"),
                               QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC")};
    for (int c = 0; c < int(cols.size()); ++c) {
        EXPECT_EQ(cols[c].first, c < 5 ? first[c] : QStringLiteral("c%1").arg(c));
        // Past the fifth column value(c) finds no entry and gives an empty string, so those
        // columns must be declared without a type. SQLite then keeps a number or a text just as it
        // was written.
        EXPECT_EQ(cols[c].second, types.value(c)) << cols[c].first.toStdString();
    }
    EXPECT_EQ(int(info_.size()), kDescriptorRows);
}

TEST_F(TemplateDb, DescriptorsFollowTheRecordOrderAndCoverEveryNumericColumn) {
    const std::vector<int> expected = expectedDescriptorColumns();
    ASSERT_EQ(int(expected.size()), 220);
    std::set<int> covered;
    for (int k = 0; k < kDescriptorRows; ++k) {
        const QVariantList& d = info_[k];
        SCOPED_TRACE("descriptor row " + std::to_string(k));
        EXPECT_FALSE(d[0].toString().trimmed().isEmpty());
        for (int i : {2, 3, 4}) ASSERT_TRUE(isNumberType(d[i])) << "column " << i;
        const int col = descriptorColumn(k);
        // Catches a fraction that rounding would hide: 24.5 becomes column 24, and the comparison
        // of 24.5 with 24 fails.
        EXPECT_DOUBLE_EQ(d[2].toDouble(), col);
        EXPECT_TRUE(col >= 0 && col < kSetpointColumns);
        if (k < 220) {
            EXPECT_EQ(col, expected[k]);
        }
        const long long lo = whole(d[3].toDouble()), hi = whole(d[4].toDouble());
        EXPECT_LE(lo, hi);
        // The description has no numeric default to compare, and leaving here also keeps column 25
        // out of the covered set.
        if (k == kDescriptionRow) {
            EXPECT_EQ(col, 25);
            continue;
        }
        ASSERT_TRUE(isNumberType(d[1])) << "default";
        EXPECT_GE(d[1].toDouble(), lo);
        EXPECT_LE(d[1].toDouble(), hi);
        // A set, so the column that is described twice still counts as 1 in the check below.
        covered.insert(col);
    }
    // The columns the verification walks: all but the channel number, the label and the description.
    for (int c = 0; c < kSetpointColumns; ++c)
        EXPECT_EQ(covered.count(c), (c == 0 || c == 24 || c == 25) ? 0u : 1u) << "column " << c;
}

TEST_F(TemplateDb, EveryRowHoldsTheDefaultsExceptItsOwnNumbers) {
    // An empty optional means that no descriptor gives a default for the column. Where two
    // descriptors name the same column, the first one is used.
    std::vector<std::optional<QVariant>> dflt(kSetpointColumns);
    for (int k = 0; k < kDescriptorRows; ++k) {
        const int col = descriptorColumn(k);
        if (k != kDescriptionRow && !dflt[col]) dflt[col] = info_[k][1];
    }
    for (int r = 0; r < kSetpointRows; ++r) {
        for (int c = 0; c < kSetpointColumns; ++c) {
            // Columns 0, 24 and 25 have no default here; the first test of the fixture checks
            // their contents.
            if (!dflt[c]) continue;
            if ((c == 206 && r < 12) || (c == 207 && r < 27)) continue;
            EXPECT_EQ(setpoints_[r][c], *dflt[c]) << "row " << r << " column " << c;
        }
    }
}

// The two passes of the database verification, stated again: each would show one message per
// repair, and a fresh template must show none.
TEST_F(TemplateDb, VerificationFindsNothingToRepair) {
    // Counted inside the channel loop, so one descriptor with an unreadable column number adds
    // 216.
    int fatal = 0;
    std::vector<std::string> repairs;
    for (int r = 0; r < kSetpointRows; ++r) {
        for (int k = 0; k < kDescriptorRows; ++k) {
            if (k == kDescriptionRow) continue;
            const QVariantList& d = info_[k];
            const auto colNumber = numberOf(d[2]);
            if (!colNumber) { ++fatal; continue; }
            const auto loNumber = numberOf(d[3]), hiNumber = numberOf(d[4]);
            ASSERT_TRUE(loNumber && hiNumber) << "descriptor row " << k;
            const long long lo = whole(*loNumber), hi = whole(*hiNumber);
            const auto col = whole(*colNumber);
            ASSERT_TRUE(col >= 0 && col < kSetpointColumns);
            const auto v = numberOf(setpoints_[r][int(col)]);
            // Values are compared after rounding halves to even. With an upper bound of 10, a
            // stored 10.5 becomes 10 and passes, while 10.6 becomes 11 and is listed. A null or a
            // text that is no number is listed too.
            if (!v || whole(*v) < lo || whole(*v) > hi)
                repairs.push_back("channel " + std::to_string(r + 1) + ", " + d[0].toString().toStdString());
        }
    }
    EXPECT_EQ(fatal, 0);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(repairs.empty()) << repairs.size() << " values out of range, first: " << repairs.front();

    // Second pass: the later times of a group compared with the column before them.
    const std::set<int> laterTimes = {3, 4, 5, 9, 10, 11, 23, 24, 25, 51, 52, 53, 54, 55, 56, 57};
    // Row 3 is column 87 and row 2 is column 86, for example. The comparison below relies on this,
    // since it reads c - 1 as the earlier time. The first row of a group, such as 2 or 8, is not
    // in the set because nothing comes before it.
    for (int k : laterTimes) {
        // The column before is the time before it in its group.
        EXPECT_EQ(descriptorColumn(k) - 1, descriptorColumn(k - 1)) << "descriptor row " << k;
    }
    int wrongTimes = 0;
    for (int r = 0; r < kSetpointRows; ++r)
        for (int k : laterTimes) {
            const int c = descriptorColumn(k);
            // Equal times pass; only a time earlier than its neighbour counts.
            if (whole(setpoints_[r][c].toDouble()) < whole(setpoints_[r][c - 1].toDouble())) ++wrongTimes;
        }
    EXPECT_EQ(wrongTimes, 0);
}

TEST_F(TemplateDb, SettingsCellsStartUsable) {
    auto cell = [](int row, int col) { return info_[row][col]; };
    // Connection preferences, read back the way the serial settings are: speed, parity letter,
    // data bits and stop bits counted from the end of the text.
    const QString s = cell(2, 41).toString();
    // A point means stop bits such as 1.5, which take two more characters at the end. For
    // "9600,n,8,1" n is 10 and k is 0: the first 4 characters are the speed, position 5 the parity
    // and position 7 the data bits.
    const int k = s.contains(u'.') ? 2 : 0, n = int(s.size());
    EXPECT_EQ(s.left(n - 6 - k), QStringLiteral("9600"));
    EXPECT_EQ(s.mid(n - 4 - k - 1, 1), QStringLiteral("n"));
    EXPECT_EQ(s.mid(n - 2 - k - 1, 1), QStringLiteral("8"));
    EXPECT_EQ(s.right(k + 1), QStringLiteral("1"));
    const std::vector<std::tuple<int, int, QVariant>> cells = {
        {3, 41, 1},     // port 1
        {4, 41, 1},     // direct connection
        {5, 41, 0},     // dial-tone detection on
        {6, 41, QString()},  // no modem string
        {7, 41, 0},     // no flow control
        {29, 7, 10},    // temperature status refresh, seconds
        {30, 7, 10},    // plant status refresh, seconds
        {35, 8, QStringLiteral("No Channel Selected ")},
        {34, 8, 0}, {36, 8, 0}, {37, 8, -1000}, {38, 8, -1000},
    };
    for (const auto& [row, col, want] : cells) {
        const QVariant got = cell(row, col);
        // A null cell also reads as empty text and would match the empty modem string, so null is
        // ruled out first. The comparison as text then accepts 1 stored as a number or as text.
        EXPECT_FALSE(got.isNull()) << row << "," << col;
        EXPECT_EQ(got.toString(), want.toString()) << row << "," << col;
    }
    for (int row = 30; row <= 33; ++row) {  // chart options; the log windows refuse an empty one
        EXPECT_EQ(cell(row, 8).toString(), QStringLiteral("1")) << row;
        EXPECT_EQ(cell(row, 10).toString(), QStringLiteral("1")) << row;
    }
    for (int row = 0; row < 20; ++row)
        for (int col : {7, 8, 9, 11})
            EXPECT_EQ(cell(row, col).toString(), QStringLiteral("0")) << row << "," << col;
    for (int row = 0; row < 100; ++row)
        for (int col = 12; col <= 21; ++col)
            EXPECT_EQ(cell(row, col).toString(), QStringLiteral("0")) << row << "," << col;
}

TEST_F(TemplateDb, LogTablesExistEmptyWithTheirColumns) {
    // Two leading columns and one for each channel make 218 names.
    QStringList history = {QStringLiteral("Date"), QStringLiteral("Xposition")};
    for (int c = 1; c <= 216; ++c) history << QStringLiteral("Ch %1").arg(c);
    const std::vector<std::pair<QString, QStringList>> tables = {
        {QStringLiteral("History"), history},
        {QStringLiteral("Power"),
         {QStringLiteral("Date"), QStringLiteral("Xposition"), QStringLiteral("Period"), QStringLiteral("Watts")}},
        {QStringLiteral("Alarm Log"),
         {QStringLiteral("time"), QStringLiteral("channelnumber"), QStringLiteral("channeldiscription"),
          QStringLiteral("type"), QStringLiteral("value")}},
    };
    for (const auto& [table, want] : tables) {
        QStringList got;
        for (const auto& [name, type] : db_->columns(table)) got << name;
        // Comparing whole lists checks the order and rules out extra columns. The names must match
        // to the letter, unusual spellings included.
        EXPECT_EQ(got, want) << table.toStdString();
        EXPECT_TRUE(db_->table(table).empty()) << table.toStdString();
    }
    for (const auto& [name, type] : db_->columns(QStringLiteral("Alarm Log")))
        EXPECT_EQ(type, QStringLiteral("TEXT")) << name.toStdString();
}

TEST_F(TemplateDb, FileIsARollbackJournalDatabaseWithNothingLeftOver) {
    const Rows mode = db_->select(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(mode[0][0].toString().toLower(), QStringLiteral("delete"));
    const QDir stage(stageDir());
    for (const char* leftover : {"fr.mdb.part", "fr.mdb-journal", "r-48.seed.mdb.part"})
        EXPECT_FALSE(stage.exists(QString::fromLatin1(leftover))) << leftover;
}

TEST(SeedRegistry, ListsOneUnitWithUniqueIdAndName) {
    ensureApp();
    const QString seed = QDir(stageDir()).filePath(QStringLiteral("r-48.seed.mdb"));
    {
        // The inner block closes this connection before the file is copied below.
        Db db(seed);
        ASSERT_TRUE(db.ok()) << seed.toStdString();
        QStringList names;
        for (const auto& [name, type] : db.columns(QStringLiteral("Table1"))) {
            names << name;
            EXPECT_EQ(type, QStringLiteral("TEXT")) << name.toStdString();
        }
        EXPECT_EQ(names, QStringList({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("phoneno"),
                                      QStringLiteral("frostrelphone"), QStringLiteral("townstate"),
                                      QStringLiteral("Address")}));
        const Rows rows = db.table(QStringLiteral("Table1"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].typeId(), QMetaType::QString);
        EXPECT_EQ(rows[0][0].toString(), QStringLiteral("1"));
        EXPECT_FALSE(rows[0][1].toString().isEmpty());
    }
    // The registry itself refuses a second record with the same ID or the same Name.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("r-48.mdb"));
    ASSERT_TRUE(QFile::copy(seed, copy));
    // QFile::copy takes over the permissions of the source, so a read-only seed would give a copy
    // that refuses the inserts below for the wrong reason.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Db db(copy, false);
    ASSERT_TRUE(db.ok());
    const QString insert = QStringLiteral("INSERT INTO Table1 (ID, Name) VALUES (?, ?)");
    const QString name = db.table(QStringLiteral("Table1"))[0][1].toString();
    // Each refused insert repeats one key and changes the other, so the two rules are tested
    // apart. The last insert has both new and must succeed, which shows that the statement itself
    // is valid.
    EXPECT_FALSE(db.exec(insert, {QStringLiteral("1"), QStringLiteral("Another")}));
    EXPECT_FALSE(db.exec(insert, {QStringLiteral("2"), name}));
    EXPECT_TRUE(db.exec(insert, {QStringLiteral("2"), QStringLiteral("Another")}));
}

// The generator itself: it never replaces a file and leaves nothing behind when a script fails.
TEST(Mkdb, RefusesAnExistingOutputAndLeavesNoFileOnFailure) {
#ifndef R48_MKDB
    GTEST_SKIP() << "R48_MKDB not defined";
#else
    ensureApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed, and so flushed, when f goes out of scope at the return, before the
    // generator reads it.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // A crash gives -1, so it cannot be taken for the 0 of a successful run.
    auto run = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(R48_MKDB), args);
        EXPECT_TRUE(p.waitForFinished(5000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // Semicolons stand inside a line comment, a string and a block comment, where a script must
    // not be cut into statements. Two rows are expected from it.
    const QString good = write(QStringLiteral("good.sql"),
                               "-- a; comment\nCREATE TABLE t (a);\nINSERT INTO t VALUES ('x;y'), (2);\n/* ; */");
    // The first statement works and the second names a table that does not exist, so the failure
    // comes after the output has been started.
    const QString bad = write(QStringLiteral("bad.sql"), "CREATE TABLE u (a);\nINSERT INTO nowhere VALUES (1);\n");
    const QString out = dir.filePath(QStringLiteral("out.mdb"));

    // The failing run goes first, while there is no output file; the good run after it needs the
    // name to be free.
    EXPECT_NE(run({out, good, bad}), 0);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));

    ASSERT_EQ(run({out, good}), 0);
    {
        Db db(out);
        ASSERT_TRUE(db.ok());
        const Rows rows = db.table(QStringLiteral("t"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0].toString(), QStringLiteral("x;y"));
    }
    // The refused second run must leave the existing file as it was, judged by its size.
    const auto size = QFileInfo(out).size();
    EXPECT_NE(run({out, good}), 0);
    EXPECT_EQ(QFileInfo(out).size(), size);
#endif
}

}  // namespace
