/*
 * Wraps one SQLite connection and, on top of it, a recordset that can be moved through and edited.
 * Failures come out as DbError with a kind read from the driver's message. A recordset loads just
 * the rowids of its table in order, and reads a row when its fields are asked for or a block when
 * several are wanted. Edits collect in a buffer between Edit or AddNew and Update, and moving away
 * drops them. The key list, the position and the flags for either end must change together, which
 * is the task of moveTo.
 */
#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <list>

namespace platform {

namespace {
// Qt registers connections by name for the whole process, so each one needs a name of its own.
std::atomic<int> connectionCounter{0};

// Sorts an error by words in SQLite's message; the first match wins. The order matters: "database
// disk image is malformed" also contains "disk", but must count as NotADatabase and not as Io.
DbError::Kind kindOf(const QSqlError& e) {
    const QString t = e.databaseText();
    if (t.contains(QLatin1String("UNIQUE constraint"))) return DbError::Unique;
    if (t.contains(QLatin1String("not a database")) || t.contains(QLatin1String("malformed")))
        return DbError::NotADatabase;
    if (t.contains(QLatin1String("disk")) || t.contains(QLatin1String("I/O")) ||
        t.contains(QLatin1String("unable to open")) || t.contains(QLatin1String("locked")) ||
        t.contains(QLatin1String("readonly")))
        return DbError::Io;
    return DbError::Other;
}

[[noreturn]] void fail(const QSqlError& e) {
    QString text = e.databaseText();
    // An error raised by Qt itself may carry no database text; its kind is then Other.
    if (text.isEmpty()) text = e.text();
    throw DbError(kindOf(e), text);
}
}  // namespace

// The kept statements, most recently used first.
struct Database::Kept {
    // A further distinct statement pushes out the one unused for longest.
    static constexpr size_t kMost = 16;
    std::list<std::pair<QString, QSqlQuery>> statements;
};

// Table and column names cannot be bound as parameters, so they are quoted into the SQL. Inner
// quotes are doubled: a"b becomes "a""b".
QString Database::quote(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

Database::Database(const QString& path, bool create) : path_(path), kept_(std::make_unique<Kept>()) {
    const QFileInfo fi(path);
    // SQLite would create a missing file when opening it, so a mistyped path has to be caught
    // beforehand.
    if (!create && !fi.isFile()) throw DbError(DbError::NotFound, QStringLiteral("File not found: ") + path);
    if (create && fi.exists()) throw DbError(DbError::Io, QStringLiteral("File already exists: ") + path);
    // A name that is not empty also marks the connection as open; the other methods test it.
    name_ = QStringLiteral("r48-%1").arg(++connectionCounter);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    // Waits up to 5000 ms for another connection's lock before failing.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        // Copied before Close, which replaces db_ and its error with it.
        QSqlError e = db_.lastError();
        Close();
        fail(e);
    }
    try {
        // Touches the header, so a file that is not a database fails here.
        select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the registered connection is
        // removed here.
        Close();
        throw;
    }
}

std::shared_ptr<Database> Database::Open(const QString& path) {
    return std::shared_ptr<Database>(new Database(path, false));
}

std::shared_ptr<Database> Database::Create(const QString& path) {
    return std::shared_ptr<Database>(new Database(path, true));
}

Database::~Database() { Close(); }

// Can be called again without effect, since the name is empty after the first time. The order is
// fixed: statements and the handle in db_ must be gone before removeDatabase, or Qt warns that the
// connection is still in use.
void Database::Close() {
    if (name_.isEmpty()) return;
    kept_->statements.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

void Database::exec(const QString& sql, const QVariantList& binds) {
    if (name_.isEmpty()) throw DbError(DbError::Io, QStringLiteral("Database is closed"));
    QSqlQuery q(db_);
    if (!q.prepare(sql)) fail(q.lastError());
    for (const QVariant& v : binds) q.addBindValue(v);
    if (!q.exec()) fail(q.lastError());
}

// Prepares once and runs once for each list of values. It opens no transaction, so rows done
// before a failure stay done unless the caller has begun one.
void Database::execEach(const QString& sql, const QList<QVariantList>& binds) {
    if (name_.isEmpty()) throw DbError(DbError::Io, QStringLiteral("Database is closed"));
    QSqlQuery q(db_);
    if (!q.prepare(sql)) fail(q.lastError());
    for (const QVariantList& row : binds) {
        for (int i = 0; i < row.size(); ++i) q.bindValue(i, row[i]);
        if (!q.exec()) fail(q.lastError());
    }
}

void Database::BeginTrans() {
    if (name_.isEmpty()) throw DbError(DbError::Io, QStringLiteral("Database is closed"));
    if (!db_.transaction()) fail(db_.lastError());
}

void Database::CommitTrans() {
    if (name_.isEmpty()) throw DbError(DbError::Io, QStringLiteral("Database is closed"));
    if (!db_.commit()) fail(db_.lastError());
}

void Database::Rollback() {
    if (name_.isEmpty()) throw DbError(DbError::Io, QStringLiteral("Database is closed"));
    if (!db_.rollback()) fail(db_.lastError());
}

QList<QVariantList> Database::select(const QString& sql, const QVariantList& binds) {
    if (name_.isEmpty()) throw DbError(DbError::Io, QStringLiteral("Database is closed"));
    QSqlQuery q(db_);
    // Rows are read once from front to back, so the driver need not cache them.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(q.lastError());
    for (const QVariant& v : binds) q.addBindValue(v);
    return run(q);
}

// Like select, but keeps the prepared statement for the next call with the same SQL. The text must
// match exactly, so changing values belong in binds and not in the string.
QList<QVariantList> Database::selectKept(const QString& sql, const QVariantList& binds) {
    if (name_.isEmpty()) throw DbError(DbError::Io, QStringLiteral("Database is closed"));
    auto& kept = kept_->statements;
    auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == sql; });
    if (it == kept.end()) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) fail(q.lastError());
        // Reached only after a successful prepare, so a faulty statement is never kept.
        kept.emplace_front(sql, std::move(q));
        if (kept.size() > Kept::kMost) kept.pop_back();
    } else if (it != kept.begin()) {
        // Relinks the list node, so the statement is neither copied nor prepared again.
        kept.splice(kept.begin(), kept, it);
    }
    QSqlQuery& q = kept.front().second;
    // Binding by position replaces the values left from the statement's last run.
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    return run(q);
}

// Runs a prepared query and collects its rows. The query is finished on both the good and the
// failing path, because a kept statement left active would go on holding its read lock.
QList<QVariantList> Database::run(QSqlQuery& q) {
    QList<QVariantList> rows;
    const bool done = q.exec();
    // Taken before finish, which clears the error.
    const QSqlError execError = q.lastError();
    if (!done) {
        q.finish();
        fail(execError);
    }
    const int n = q.record().count();
    while (q.next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i) r << q.value(i);
        rows << r;
    }
    // next returns false at the end and on an error alike; only the error tells a full result from
    // a broken one.
    const QSqlError readError = q.lastError();
    q.finish();
    if (readError.isValid()) fail(readError);
    return rows;
}

// Names in declared order, the same order as SELECT *, so a position in this list is also the
// position in a fetched row. An unknown table gives an empty list.
QStringList Database::columns(const QString& table) {
    QStringList out;
    for (const QVariantList& r : select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
        out << r.value(0).toString();
    return out;
}

// Counts tables only, not views, and compares the name with regard to case.
bool Database::hasTable(const QString& table) {
    return !select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"), {table}).isEmpty();
}

// Gives the columns new declared types by building the table anew and copying it, as SQLite cannot
// change a column's type in place. Types go by position, and a missing or empty one leaves the
// column untyped. Returns false without writing if the table is absent or the types already match,
// ignoring case.
bool Database::retype(const QString& table, const QStringList& types) {
    const auto declared = select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    bool same = true;
    for (int i = 0; i < declared.size(); ++i)
        if (declared[i].value(1).toString().compare(types.value(i), Qt::CaseInsensitive) != 0) same = false;
    if (declared.isEmpty() || same) return false;

    QStringList names, definitions;
    for (int i = 0; i < declared.size(); ++i) {
        const QString name = quote(declared[i].value(0).toString());
        names << name;
        definitions << (types.value(i).isEmpty() ? name : name + QLatin1Char(' ') + types.value(i));
    }
    const QString target = quote(table), temp = quote(table + QStringLiteral(" retyped"));
    const QString list = names.join(QLatin1Char(','));
    // Takes the write lock at once instead of at the first change. SQLite does not nest
    // transactions, so this fails if the caller has already begun one.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        exec(QStringLiteral("DROP TABLE IF EXISTS ") + temp);
        exec(QStringLiteral("CREATE TABLE ") + temp + QLatin1Char('(') + definitions.join(QLatin1Char(',')) + QLatin1Char(')'));
        // The rowid is copied along, so each row keeps the key by which recordsets address it.
        exec(QStringLiteral("INSERT INTO ") + temp + QStringLiteral("(rowid,") + list + QStringLiteral(") SELECT rowid,") +
             list + QStringLiteral(" FROM ") + target + QStringLiteral(" ORDER BY rowid"));
        // The old table has to go first, as the rename needs its name to be free.
        exec(QStringLiteral("DROP TABLE ") + target);
        exec(QStringLiteral("ALTER TABLE ") + temp + QStringLiteral(" RENAME TO ") + target);
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A failing rollback is swallowed, so that the caller gets the error that caused it.
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
        throw;
    }
    return true;
}

// Writes a compacted copy to dst and leaves src as it is.
void Database::Compact(const QString& src, const QString& dst) {
    if (QFileInfo::exists(dst)) throw DbError(DbError::Io, QStringLiteral("File already exists: ") + dst);
    auto db = Open(src);
    db->exec(QStringLiteral("VACUUM INTO ?"), {dst});
}

// Returns SQLite's findings, one to a line; a sound file yields the single word "ok". A file that
// cannot be opened gives the error's text instead of an exception.
QString Database::Check(const QString& path) {
    try {
        auto db = Open(path);
        QStringList problems;
        for (const QVariantList& r : db->select(QStringLiteral("PRAGMA integrity_check")))
            problems << r.value(0).toString();
        return problems.join(QLatin1Char('\n'));
    } catch (const DbError& e) {
        return e.text();
    }
}

// ---- Recordset ----

Recordset::Recordset(DatabasePtr db, const QString& table, const QString& orderBy)
    : db_(std::move(db)), table_(table), orderBy_(orderBy) {
    if (!db_->hasTable(table_)) throw DbError(DbError::NotFound, QStringLiteral("No table ") + table_);
    columns_ = db_->columns(table_);
    // This test regards case, whereas ordinal does not.
    if (!orderBy_.isEmpty() && !columns_.contains(orderBy_))
        throw DbError(DbError::NotFound, QStringLiteral("No column ") + orderBy_);
    load();
}

// Reads the keys again and makes the first record current. A pending edit is dropped.
void Recordset::load() {
    QString sql = QStringLiteral("SELECT rowid FROM ") + Database::quote(table_);
    // The rowid as second key gives records with equal values a fixed order.
    if (!orderBy_.isEmpty()) sql += QStringLiteral(" ORDER BY ") + Database::quote(orderBy_) + QStringLiteral(", rowid");
    else sql += QStringLiteral(" ORDER BY rowid");
    keys_.clear();
    for (const QVariantList& r : db_->selectKept(sql)) keys_ << r.value(0).toLongLong();
    mode_ = Mode::None;
    moveTo(keys_.isEmpty() ? -1 : 0);
}

// Sets position and end flags together and forgets the fetched row. With three keys, -1 stands
// before the first, 3 after the last, and 1 is a record. An empty recordset is at both ends at
// once, whatever index is asked for.
void Recordset::moveTo(int index) {
    deleted_ = false;
    fetched_ = false;
    if (keys_.isEmpty()) {
        pos_ = -1;
        bof_ = eof_ = true;
        return;
    }
    if (index < 0) {
        pos_ = -1;
        bof_ = true;
        eof_ = false;
    } else if (index >= keys_.size()) {
        pos_ = int(keys_.size());
        eof_ = true;
        bof_ = false;
    } else {
        pos_ = index;
        bof_ = eof_ = false;
    }
}

int Recordset::AbsolutePosition() const {
    if (bof_ || eof_ || deleted_ || mode_ == Mode::Adding) return -1;
    return pos_;
}

void Recordset::setAbsolutePosition(int pos) {
    // Checked before CancelUpdate, so a wrong position leaves a pending edit intact.
    if (pos < 0 || pos >= keys_.size()) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Invalid position"));
    CancelUpdate();
    moveTo(pos);
}

void Recordset::MoveFirst() {
    CancelUpdate();
    moveTo(0);
}
void Recordset::MoveLast() {
    CancelUpdate();
    // With no keys this passes -1, which moveTo treats as empty.
    moveTo(int(keys_.size()) - 1);
}
void Recordset::MoveNext() {
    if (eof_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    CancelUpdate();
    // Deleting shifts the following key into the current place. With keys A, B, C and B deleted at
    // 1, C is now at 1, so the position must not advance.
    moveTo(deleted_ ? pos_ : pos_ + 1);
}
void Recordset::MovePrevious() {
    if (bof_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    CancelUpdate();
    moveTo(pos_ - 1);
}

// Rowid of the current record, or an exception when there is none. Methods that touch the record
// take their key here, so they fail before changing anything.
qint64 Recordset::currentKey() const {
    if (bof_ || eof_ || deleted_ || pos_ < 0 || pos_ >= keys_.size())
        throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    return keys_[pos_];
}

// Reads the current row once; later calls use the kept copy until a move, an Update or a delete
// clears the flag.
void Recordset::fetch() const {
    if (fetched_) return;
    const qint64 key = currentKey();
    const auto rows = db_->selectKept(QStringLiteral("SELECT * FROM ") + Database::quote(table_) +
                                          QStringLiteral(" WHERE rowid=?"),
                                      {key});
    // The key list is a snapshot, so the row may have been deleted elsewhere since.
    if (rows.isEmpty()) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Record is deleted."));
    row_ = rows.first();
    fetched_ = true;
}

// Reads the chosen columns of up to count records in recordset order, without moving or touching a
// pending edit. Results come in the order of the ordinals given.
QList<QVariantList> Recordset::Rows(int first, int count, const QList<int>& ordinals) const {
    QList<QVariantList> out;
    first = std::max(first, 0);
    // Summed in the wider type, so a large count cannot overflow. With 450 keys, first 400 and
    // count 200, last is 449.
    const int last = std::min<qsizetype>(qsizetype(first) + count, keys_.size()) - 1;
    if (last < first) return out;
    QString sql = QStringLiteral("SELECT rowid");
    for (int o : ordinals) {
        if (o < 0 || o >= columns_.size())
            throw DbError(DbError::NotFound, QStringLiteral("Item not found in this collection."));
        sql += QLatin1Char(',') + Database::quote(columns_[o]);
    }
    qint64 low = keys_[first], high = low;
    // A range keeps the SQL the same for any block, so the kept statement can be reused. Keys 7,
    // 3, 9 give 3 to 9; rows in between that are not in the block are read but not returned.
    for (int i = first; i <= last; ++i) low = std::min(low, keys_[i]), high = std::max(high, keys_[i]);
    sql += QStringLiteral(" FROM ") + Database::quote(table_) + QStringLiteral(" WHERE rowid BETWEEN ? AND ?");
    QHash<qint64, QVariantList> byKey;
    for (QVariantList& r : db_->selectKept(sql, {low, high})) {
        // The rowid was selected first only to match rows with keys; taking it off leaves the
        // asked columns.
        const qint64 key = r.takeFirst().toLongLong();
        byKey.insert(key, std::move(r));
    }
    out.reserve(last - first + 1);
    // The query returns rows in no promised order, so the key list sets it again.
    for (int i = first; i <= last; ++i) {
        const auto it = byKey.constFind(keys_[i]);
        if (it == byKey.constEnd()) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Record is deleted."));
        out << *it;
    }
    return out;
}

// Finds a column regardless of case; -1 if there is none. checkedOrdinal throws instead.
int Recordset::ordinal(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Recordset::checkedOrdinal(const QString& name) const {
    const int i = ordinal(name);
    if (i < 0) throw DbError(DbError::NotFound, QStringLiteral("Item not found in this collection: ") + name);
    return i;
}

QVariant Recordset::Fields(int ordinal) const {
    if (ordinal < 0 || ordinal >= columns_.size())
        throw DbError(DbError::NotFound, QStringLiteral("Item not found in this collection."));
    // During Edit or AddNew the unsaved values are returned; fields not yet set in a new record
    // are null.
    if (mode_ != Mode::None) return buffer_.value(ordinal);
    fetch();
    return row_.value(ordinal);
}

QVariantList Recordset::Column(int ordinal) const {
    // Checked here too: with no rows Rows reads nothing and would let a wrong ordinal pass.
    if (ordinal < 0 || ordinal >= columns_.size())
        throw DbError(DbError::NotFound, QStringLiteral("Item not found in this collection."));
    QVariantList out;
    out.reserve(keys_.size());
    for (const QVariantList& r : Rows(0, int(keys_.size()), {ordinal})) out << r.value(0);
    return out;
}

void Recordset::Edit() {
    // Throws without a current record, before the mode changes.
    fetch();
    buffer_ = row_;
    dirty_ = QList<bool>(columns_.size(), false);
    mode_ = Mode::Editing;
}

void Recordset::AddNew() {
    // All fields start as null. The position is left alone, so after CancelUpdate the earlier
    // record is current again.
    buffer_ = QVariantList(columns_.size());
    dirty_ = QList<bool>(columns_.size(), false);
    mode_ = Mode::Adding;
}

void Recordset::setField(int ordinal, const QVariant& v) {
    if (mode_ == Mode::None) throw DbError(DbError::Other, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    if (ordinal < 0 || ordinal >= columns_.size())
        throw DbError(DbError::NotFound, QStringLiteral("Item not found in this collection."));
    buffer_[ordinal] = v;
    // Marks the column for writing, even if the value is the same as before.
    dirty_[ordinal] = true;
}

// Writes the columns that were set and no others, so an insert leaves the rest to their defaults
// and an edit leaves them as stored. If the statement throws, mode and buffer stay, and Update can
// be tried again.
void Recordset::Update() {
    if (mode_ == Mode::None) throw DbError(DbError::Other, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    QStringList cols;
    QVariantList binds;
    for (int i = 0; i < columns_.size(); ++i)
        if (dirty_[i]) {
            cols << Database::quote(columns_[i]);
            binds << buffer_[i];
        }
    if (mode_ == Mode::Editing) {
        const qint64 key = currentKey();
        // An Edit with no field set ends without any SQL.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols) sets << c + QStringLiteral("=?");
            // Bound last, because its mark follows those of the columns.
            binds << key;
            db_->exec(QStringLiteral("UPDATE ") + Database::quote(table_) + QStringLiteral(" SET ") +
                          sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"),
                      binds);
        }
    } else {
        QString sql;
        if (cols.isEmpty()) {
            // SQLite accepts no empty column list, so a record with nothing set needs this form.
            sql = QStringLiteral("INSERT INTO ") + Database::quote(table_) + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO ") + Database::quote(table_) + QLatin1Char('(') + cols.join(QLatin1Char(',')) +
                  QStringLiteral(") VALUES(") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        db_->exec(sql, binds);
        // Counted for each connection, so inserts by others do not interfere; it must be asked
        // before this connection inserts again.
        const auto r = db_->select(QStringLiteral("SELECT last_insert_rowid()"));
        // The new record goes to the end of the list whatever the sort order, until Requery sorts
        // it in.
        keys_ << r.value(0).value(0).toLongLong();
        if (eof_) pos_ = int(keys_.size());
        else if (bof_) moveTo(-1);  // was empty: no current record, but no longer EOF
    }
    mode_ = Mode::None;
    // The next read fetches the row again and so sees what the database really stored.
    fetched_ = false;
}

void Recordset::CancelUpdate() {
    mode_ = Mode::None;
    buffer_.clear();
}

void Recordset::Delete() {
    const qint64 key = currentKey();
    CancelUpdate();
    // Runs before the key list changes, so a failed delete leaves the recordset as it was.
    db_->exec(QStringLiteral("DELETE FROM ") + Database::quote(table_) + QStringLiteral(" WHERE rowid=?"), {key});
    keys_.removeAt(pos_);
    // No record is current until the next move, though pos_ already points at the following key.
    deleted_ = true;
    fetched_ = false;
}

// Deletes the current record and those after it, and returns how many. With five keys at position
// 2, three go, two remain, and the recordset stands past its end. Right after Delete it starts
// with the record that followed.
int Recordset::DeleteFromCurrent() {
    if (bof_ || eof_ || pos_ < 0 || pos_ >= keys_.size()) return 0;
    CancelUpdate();
    const int from = pos_;
    QList<QVariantList> binds;
    binds.reserve(keys_.size() - from);
    for (int i = from; i < keys_.size(); ++i) binds.push_back({keys_[i]});
    // The key list is cut only after this succeeds.
    db_->execEach(QStringLiteral("DELETE FROM ") + Database::quote(table_) + QStringLiteral(" WHERE rowid=?"), binds);
    const int n = int(keys_.size()) - from;
    keys_.resize(from);
    moveTo(int(keys_.size()));
    return n;
}

// Moves to the first record in recordset order whose column equals the value. Without a match, the
// position and a pending edit stay and only noMatch_ is set. A null value matches nothing, since
// SQL's = is never true for null.
void Recordset::FindFirst(const QString& column, const QVariant& value) {
    const int ord = checkedOrdinal(column);
    const auto rows = db_->selectKept(QStringLiteral("SELECT rowid FROM ") + Database::quote(table_) +
                                      QStringLiteral(" WHERE ") + Database::quote(columns_[ord]) +
                                      QStringLiteral("=?"),
                                  {value});
    // The database returns matches in its own order, so they are gathered and the key list is
    // searched from its start.
    QSet<qint64> hits;
    for (const QVariantList& r : rows) hits.insert(r.value(0).toLongLong());
    for (int i = 0; i < keys_.size(); ++i)
        if (hits.contains(keys_[i])) {
            noMatch_ = false;
            CancelUpdate();
            moveTo(i);
            return;
        }
    noMatch_ = true;
}

void Recordset::Requery() { load(); }

}  // namespace platform
