#pragma once
// The unit and registry databases: SQLite files under the names the program has always used.
// Each window opens its own connection; a Recordset walks one table in stored or sorted order
// with the record-at-a-time operations the windows are written against.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace platform {

class DbError : public std::runtime_error {
public:
    enum Kind { NotFound, NotADatabase, Unique, NoCurrentRecord, Io, Other };
    DbError(Kind k, const QString& text) : std::runtime_error(text.toStdString()), kind(k) {}
    Kind kind;
    QString text() const { return QString::fromStdString(what()); }
};

class Database {
public:
    // Opens an existing file; never creates one. Throws DbError.
    static std::shared_ptr<Database> Open(const QString& path);
    // Creates a new, empty database file (used for templates and tests).
    static std::shared_ptr<Database> Create(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return path_; }
    void exec(const QString& sql, const QVariantList& binds = {});
    // One statement prepared once and run for each set of bound values.
    void execEach(const QString& sql, const QList<QVariantList>& binds);
    QList<QVariantList> select(const QString& sql, const QVariantList& binds = {});
    // select with the statement prepared once and kept for the next call with the same text (the
    // most recently used few are kept): for the reads a recordset repeats on every move. Each run
    // is finished at once, so a kept statement holds no lock between calls.
    QList<QVariantList> selectKept(const QString& sql, const QVariantList& binds = {});
    QStringList columns(const QString& table);
    bool hasTable(const QString& table);
    // Gives the table's columns these declared types by ordinal (an empty or missing type leaves
    // a column untyped) by rebuilding the table when they differ; names, rowids and values stay,
    // and each value is stored again under its column's type, so numeric text in a numeric
    // column becomes a number. False when nothing had to change. Throws DbError.
    bool retype(const QString& table, const QStringList& types);
    void Close();

    // One transaction on this connection; changes of every recordset on it go in or out together.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Writes a compacted copy to dst (which must not exist).
    static void Compact(const QString& src, const QString& dst);
    // "ok" when the file is sound, else the problems found.
    static QString Check(const QString& path);
    static QString quote(const QString& identifier);

private:
    Database(const QString& path, bool create);
    QList<QVariantList> run(QSqlQuery& q);  // runs a prepared statement, finished after
    QSqlDatabase db_;
    QString name_, path_;
    struct Kept;
    std::unique_ptr<Kept> kept_;
};

using DatabasePtr = std::shared_ptr<Database>;

// A transaction that is rolled back unless committed before it goes out of scope.
class Transaction {
public:
    explicit Transaction(DatabasePtr db) : db_(std::move(db)) { db_->BeginTrans(); }
    ~Transaction() {
        if (done_) return;
        try {
            db_->Rollback();
        } catch (...) {
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        db_->CommitTrans();
        done_ = true;
    }

private:
    DatabasePtr db_;
    bool done_ = false;
};

class Recordset {
public:
    // All rows of table in rowid order, or sorted by orderBy (a column name).
    Recordset(DatabasePtr db, const QString& table, const QString& orderBy = {});

    bool BOF() const { return bof_; }
    bool EOF_() const { return eof_; }
    int RecordCount() const { return int(keys_.size()); }
    int AbsolutePosition() const;  // from 0; -1 with no current record
    void setAbsolutePosition(int pos);
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    int FieldCount() const { return int(columns_.size()); }
    QString FieldName(int ordinal) const { return columns_.value(ordinal); }
    int ordinal(const QString& name) const;  // -1 when absent
    QVariant Fields(int ordinal) const;      // null-aware; the edit buffer while editing
    QVariant Fields(const QString& name) const { return Fields(checkedOrdinal(name)); }
    // Columns of the rows at positions first..first+count-1 (fewer at the end), read in one go
    // without moving: for a window that walks many rows on every reply. Stored values only.
    // A row deleted since the recordset was loaded fails the read with "Record is deleted.",
    // as Fields does on it.
    QList<QVariantList> Rows(int first, int count, const QList<int>& ordinals) const;

    void Edit();
    void AddNew();
    void setField(int ordinal, const QVariant& v);
    void setField(const QString& name, const QVariant& v) { setField(checkedOrdinal(name), v); }
    void Update();
    void CancelUpdate();
    bool editing() const { return mode_ != Mode::None; }
    void Delete();
    // Deletes the current row and every row after it in this recordset's order; the recordset
    // is then at its end. Returns the number of rows deleted (0 with no current row).
    int DeleteFromCurrent();

    // One column of every row, in this recordset's order: Rows over all of them.
    QVariantList Column(int ordinal) const;

    // First row in this recordset's order whose column equals value; NoMatch tells.
    void FindFirst(const QString& column, const QVariant& value);
    bool NoMatch() const { return noMatch_; }
    void Requery();

    QString table() const { return table_; }
    const DatabasePtr& database() const { return db_; }

private:
    enum class Mode { None, Editing, Adding };
    int checkedOrdinal(const QString& name) const;
    void load();
    void fetch() const;
    void moveTo(int index);
    qint64 currentKey() const;

    DatabasePtr db_;
    QString table_, orderBy_;
    QStringList columns_;
    QList<qint64> keys_;
    int pos_ = -1;
    bool bof_ = true, eof_ = true, deleted_ = false, noMatch_ = false;
    mutable bool fetched_ = false;
    mutable QVariantList row_;
    Mode mode_ = Mode::None;
    QVariantList buffer_;
    QList<bool> dirty_;
};

}  // namespace platform
