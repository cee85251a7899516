#include "link/UnitDatabase.h"

#include "common/Forms.h"
#include "link/ccForm1.h"
#include "link/layouts/ChannelRecord.h"
#include "platform/Ui.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using platform::DbError;

namespace {

// The located file lives beside the selection window, which names the unit it belongs to.
const char* const kLocated = "locatedUnitDatabase";

}  // namespace

QString unitDatabasePath(const Forms& forms) {
    const ccForm1* selection = forms.find<ccForm1>();
    if (!selection) return {};
    const QString id = selection->Text1[0]->text();
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.contains(QChar(u'\0')))
        return {};
    if (const QObject* located = selection->findChild<QObject*>(QLatin1String(kLocated), Qt::FindDirectChildrenOnly))
        if (located->property("unit").toString() == id) return located->property("path").toString();
    return forms.programFolder + QStringLiteral("/t-") + id + QStringLiteral(".mdb");
}

void rememberLocatedDatabase(Forms& forms, const QString& path) {
    ccForm1* selection = forms.find<ccForm1>();
    if (!selection) return;
    delete selection->findChild<QObject*>(QLatin1String(kLocated), Qt::FindDirectChildrenOnly);
    auto* located = new QObject(selection);
    located->setObjectName(QLatin1String(kLocated));
    located->setProperty("unit", selection->Text1[0]->text());
    located->setProperty("path", path);
    // Another unit chosen: its own file is looked for where it belongs.
    QObject::connect(selection->Text1[0], &QLineEdit::textChanged, located,
                     [located] { located->setProperty("unit", QVariant()); });
}

namespace {

// The declared types of the template (data/*.sql), by ordinal.
QStringList setpointsTypes() {
    QStringList types;
    using namespace chanrec::col;
    for (int c = 0; c < kColumns; ++c)
        types << (c == channel_label || c == channel_description ? QStringLiteral("TEXT") : QStringLiteral("INTEGER"));
    return types;
}
const QStringList kInfoTypes = {QStringLiteral("TEXT"), QStringLiteral("NUMERIC"), QStringLiteral("INTEGER"),
                                QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC")};

}  // namespace

void convertUnitDatabase(platform::Database& db) {
    try {
        db.retype(QStringLiteral("setpoints"), setpointsTypes());
        db.retype(QStringLiteral("info"), kInfoTypes);
    } catch (const DbError&) {
        // Read-only, locked or damaged: whoever reads the tables next reports what matters.
    }
}

UnitTables openUnitTables(const Forms& forms) {
    const QString path = unitDatabasePath(forms);
    if (path.isEmpty()) throw DbError(DbError::NotFound, QStringLiteral("No unit selected"));
    return openUnitTables(path);
}

UnitTables openUnitTables(const QString& path) {
    UnitTables t;
    t.db = platform::Database::Open(path);
    convertUnitDatabase(*t.db);
    t.setpoints = std::make_unique<platform::Recordset>(t.db, QStringLiteral("setpoints"));
    t.info = std::make_unique<platform::Recordset>(t.db, QStringLiteral("info"));
    for (platform::Recordset* rs : {t.setpoints.get(), t.info.get()}) {
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveFirst();
    }
    return t;
}

bool isUnitDatabaseName(const QString& fileName, const QString& id) {
    if (id.isEmpty()) return false;
    const QString own = id + QStringLiteral(".mdb");
    return fileName.compare(own, Qt::CaseInsensitive) == 0 ||
           fileName.endsWith(QLatin1Char('-') + own, Qt::CaseInsensitive);
}

void showDataBaseInvalid(platform::Ui& ui) {
    ui.MsgBox(QStringLiteral("Data Base Invalid"), {QStringLiteral("There was an error in this Frostrels data base,"),
                                                    QStringLiteral("Verify the data base to correct any errors.")});
}

void showNoDataBase(platform::Ui& ui) {
    ui.MsgBox(QStringLiteral("No DataBase"), {QStringLiteral("There must be a database for this Frostrel ID number,"),
                                              QStringLiteral("preferably in the same directory as the program."),
                                              QStringLiteral("Go to the start up window and add a new Frostrel."),
                                              QStringLiteral("This program will end")});
}

LocateDialog unitLocateDialog(const QString& id) {
    const QString name = QStringLiteral("t-") + id + QStringLiteral(".mdb");
    return {QStringLiteral("Unable to find the ") + name + QStringLiteral(" file location"), name,
            [name](const QString& chosen) { return chosen.compare(name, Qt::CaseInsensitive) == 0; }};
}

namespace {

platform::FileDialog fileDialog(const Forms& forms, const LocateDialog& d) {
    return {d.title, QStringLiteral("(*.mdb)|*.mdb"), forms.programFolder, d.fileName, true, QString()};
}

void endUnexpected(Forms& forms, const DbError& e) {
    forms.ui.MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
    forms.ui.EndProgram();
}

}  // namespace

QString locateUnitDatabase(Forms& forms, const LocateDialog& dialog, const std::function<bool()>& stillWanted) {
    const platform::FileDialog d = fileDialog(forms, dialog);
    for (;;) {
        const QString chosen = forms.ui.OpenFile(d);
        if (chosen.isEmpty() || !stillWanted()) return {};
        if (dialog.accepts(QFileInfo(chosen).fileName())) return chosen;
    }
}

QString locateUnitDatabase(Forms& forms, const QString& id, const std::function<bool()>& stillWanted) {
    return locateUnitDatabase(forms, unitLocateDialog(id), stillWanted);
}

bool openUnitDatabase(Form& window, const LocateDialog& dialog, const std::function<void(const QString&)>& open) {
    Forms& forms = window.forms;
    const Held<Form> self(window);
    QString path = unitDatabasePath(forms);
    bool located = false;
    for (;;) {
        try {
            if (path.isEmpty()) throw DbError(DbError::NotFound, QStringLiteral("No unit selected"));
            open(path);
            if (located && dialog.remember) rememberLocatedDatabase(forms, path);
            return true;
        } catch (const DbError& e) {
            if (located) {
                showNoDataBase(forms.ui);
                forms.ui.EndProgram();
                return false;
            }
            if (e.kind != DbError::NotFound) {
                endUnexpected(forms, e);
                return false;
            }
        }
        located = true;
        if (dialog.once) {
            const QString chosen = forms.ui.OpenFile(fileDialog(forms, dialog));
            if (!self) return false;
            if (!chosen.isEmpty() && dialog.accepts(QFileInfo(chosen).fileName())) path = chosen;
            continue;
        }
        const QString chosen = locateUnitDatabase(forms, dialog, [&self] { return bool(self); });
        if (!self) return false;
        if (chosen.isEmpty()) {
            forms.Unload(&window);
            return false;
        }
        path = chosen;
    }
}

StatusOpen openStatusDatabase(Forms& forms, const std::function<void(const QString&)>& open) {
    const ccForm1* selection = forms.find<ccForm1>();
    const QString id = selection ? selection->Text1[0]->text() : QString();
    const QString name = QStringLiteral("t-") + id + QStringLiteral(".mdb");
    try {
        const QString path = unitDatabasePath(forms);
        if (path.isEmpty()) throw DbError(DbError::NotFound, QStringLiteral("No unit selected"));
        open(path);
        return StatusOpen::Opened;
    } catch (const DbError& e) {
        if (e.kind != DbError::NotFound) {
            endUnexpected(forms, e);
            return StatusOpen::Ended;
        }
    }
    const QString chosen = forms.ui.OpenFile(fileDialog(forms, unitLocateDialog(id)));
    if (chosen.isEmpty()) return StatusOpen::Cancelled;
    try {
        // Only the unit's own file will do, wherever the operator found it.
        if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')))
            throw DbError(DbError::NotFound, QStringLiteral("No unit selected"));
        const QString located = QFileInfo(chosen).absolutePath() + QLatin1Char('/') + name;
        open(located);
        rememberLocatedDatabase(forms, located);
        return StatusOpen::Opened;
    } catch (const std::exception&) {
        showNoDataBase(forms.ui);
        forms.ui.EndProgram();
        return StatusOpen::Ended;
    }
}

// ---- where each record of an upload goes among the rows ----

UploadRows::UploadRows(const QStringList& keys, bool reload, int from, bool owed, bool answerOwed, int owedAt)
    : keys_(keys), touched_(keys.size(), false), from_(reload ? 0 : from), owedAt_(reload || !answerOwed ? -1 : owedAt),
      reload_(reload), owed_(owed), answerOwed_(answerOwed) {
    reindex();
    if (reload) return;
    cursor_ = int(keys_.size());
    // A blank last row takes the first new record.
    if (cursor_ > 0 && keys_.last().isEmpty()) --cursor_;
}

void UploadRows::reindex() {
    index_.clear();
    for (int i = 0; i < keys_.size(); ++i)
        if (!keys_[i].isEmpty()) index_.insert(keys_[i], i);
}

int UploadRows::find(const QString& key, const std::function<bool(int)>& holds) const {
    if (key.isEmpty()) return -1;
    QList<int> rows = index_.values(key);
    std::sort(rows.begin(), rows.end());
    // The row at the cursor, else one no record of this upload went into (records of the same
    // fields each have their own), else this upload's own.
    int untouched = -1, touched = -1;
    for (int row : rows) {
        if (row < from_ || !holds(row)) continue;
        if (row == cursor_) return row;
        if (!touched_[row] && untouched < 0) untouched = row;
        if (touched_[row]) touched = row;
    }
    return untouched >= 0 ? untouched : touched;
}

void UploadRows::addBlank() {
    keys_ << QString();
    touched_ << false;
}

UploadRows::Place UploadRows::place(const QString& key, const std::function<bool(int)>& holds, bool mayHold) {
    // The record in doubt comes again in its turn: it was the answer owed, read early.
    if (doubted_ && key == *doubted_) doubted_.reset();
    const int found = find(key, holds);
    const int n = int(keys_.size());
    // A reload's first record that is not the first row's, with the first row holding a record:
    // the unit's first record missing from the rows or behind others, or a record it owed an
    // earlier request, read ahead of its turn.
    if (reload_ && answerOwed_ && !started_ && !judged_ && mayHold && found != cursor_ && cursor_ < n && !keys_[cursor_].isEmpty() &&
        !touched_[cursor_]) {
        holding_ = true;
        heldKey_ = key;
        return {Step::Hold};
    }
    holding_ = false;
    if (owedAt_ >= 0 && !started_) {
        // A record a row holds up to the cut upload's last record read is not the one after it:
        // the unit owed nothing (it was silent, not late), and this is the upload's own first.
        const int from = std::exchange(from_, 0);
        const int stored = find(key, holds);
        from_ = from;
        if (stored >= 0 && stored < owedAt_) owedAt_ = -1;
    }
    if (owedAt_ >= 0 && !started_) {
        // The answer the unit owed the cut upload, read first: the record after that upload's
        // last. Stored already, it stays where it is; else it goes after that last record, among
        // the rows that followed it then, not behind every row.
        started_ = true;
        const int from = std::exchange(from_, 0);
        const int stored = find(key, holds);
        from_ = from;
        const int at = std::min(owedAt_, cursor_);
        if (stored < 0) {
            keys_.insert(at, key);
            touched_.insert(at, true);
            reindex();
            ++cursor_;
        }
        // Sent as its upload's last, it moved the unit's mark behind every record: so it stands
        // until this upload's own records come.
        last_ = int(keys_.size()) - 1;
        return stored < 0 ? Place{Step::Insert, at} : Place{Step::Drop, stored};
    }
    if (found < 0 && owed_ && !started_ && !reload_) {
        const int from = std::exchange(from_, 0);
        const int before = find(key, holds);
        from_ = from;
        if (before >= 0 && before < from) return {Step::Drop, before};
    }
    started_ = true;
    if (found < 0) {
        // A reload writes over the rows from the first on; new records go in between.
        if (cursor_ < n && !touched_[cursor_] && (reload_ || keys_[cursor_].isEmpty())) {
            const QString was = keys_[cursor_];
            keys_[cursor_] = key;
            touched_[cursor_] = true;
            if (!was.isEmpty()) index_.remove(was, cursor_);
            if (!key.isEmpty()) index_.insert(key, cursor_);
            last_ = cursor_;
            return {Step::Over, cursor_++};
        }
        keys_.insert(cursor_, key);
        touched_.insert(cursor_, true);
        if (cursor_ == n) {
            if (!key.isEmpty()) index_.insert(key, cursor_);
        } else {
            reindex();
        }
        last_ = cursor_;
        return {Step::Insert, cursor_++};
    }
    if (found == cursor_) {
        touched_[found] = true;
        last_ = found;
        return {Step::Over, cursor_++};
    }
    if (touched_[found]) {
        // Stored by this upload already: again at once, or now in its turn after being read early.
        if (found == cursor_ - 1) {
            last_ = found;
            return {Step::Drop, found};
        }
        const int to = found < cursor_ ? cursor_ - 1 : cursor_;
        keys_.move(found, to);
        touched_.move(found, to);
        reindex();
        cursor_ = to + 1;
        last_ = to;
        return {Step::Move, to, found};
    }
    // Stored by an earlier upload: the unit's order goes on from its row.
    touched_[found] = true;
    cursor_ = found + 1;
    last_ = found;
    return {Step::Over, found};
}

bool UploadRows::heldIsFirst(const QString& key, const std::function<bool(int)>& holds,
                             const std::function<bool(int)>& heldHolds) {
    if (!holding_) return false;
    holding_ = false;
    // Judged once: the records after it are placed in their turn.
    judged_ = true;
    // Only rows holding both, the held one first, show the unit's order to begin with it. A next
    // record no row holds says nothing: the rows may lack the unit's first records (a clear, a
    // unit that logged before this file), so an owed record stored already is no proof either.
    const int next = find(key, holds), held = find(heldKey_, heldHolds);
    if (next >= 0 && held >= 0 && held < next) return true;
    if (!heldKey_.isEmpty()) doubted_ = heldKey_;
    return false;
}

std::optional<UploadRows::Place> UploadRows::doubtedFirst() {
    if (!reload_ || !std::exchange(doubted_, std::nullopt)) return std::nullopt;
    keys_.insert(0, heldKey_);
    touched_.insert(0, true);
    reindex();
    ++cursor_;
    if (last_ >= 0) ++last_;
    return Place{Step::Insert, 0};
}

QList<int> UploadRows::untouched() const {
    QList<int> out;
    for (int i = 0; i < touched_.size(); ++i)
        if (!touched_[i]) out << i;
    return out;
}

QList<int> UploadRows::spareBlanks() const {
    QList<int> out;
    for (int i = cursor_; i < keys_.size(); ++i)
        if (!touched_[i] && keys_[i].isEmpty()) out << i;
    return out;
}

int UploadRows::markAfterLast() const {
    int mark = 0;
    for (int i = 0; i <= last_ && i < keys_.size(); ++i)
        if (!keys_[i].isEmpty() && (touched_[i] || !reload_)) ++mark;
    return mark;
}

int UploadRows::lastReadPlace() const {
    int dated = 0;
    // Nothing of its own placed yet: what it is owed is its first record, a reload's before
    // every row, new records' at the mark.
    const int upTo = last_ >= 0 ? last_ : reload_ ? -1 : from_ - 1;
    for (int i = 0; i <= upTo && i < keys_.size(); ++i)
        if (!keys_[i].isEmpty()) ++dated;
    return dated;
}

bool UploadRows::rowsAfterMark() const {
    for (int i = last_ + 1; i < keys_.size(); ++i)
        if (!keys_[i].isEmpty() && (touched_[i] || !reload_)) return true;
    return false;
}

void shiftRows(platform::Recordset& rs, const UploadRows::Place& place) {
    QList<int> all;
    for (int c = 0; c < rs.FieldCount(); ++c) all << c;
    const auto write = [&rs, &all](int row, const QVariantList& values) {
        rs.setAbsolutePosition(row);
        rs.Edit();
        for (int c : all) rs.setField(c, values.value(c));
        rs.Update();
    };
    if (place.step == UploadRows::Step::Insert) {
        const int n = rs.RecordCount();
        const QList<QVariantList> moved = rs.Rows(place.row, n - place.row, all);
        rs.AddNew();
        rs.Update();
        for (int i = 0; i < moved.size(); ++i) write(place.row + 1 + i, moved[i]);
        write(place.row, QVariantList(all.size()));
    } else if (place.step == UploadRows::Step::Move) {
        const int first = std::min(place.from, place.row), count = std::abs(place.from - place.row) + 1;
        QList<QVariantList> moved = rs.Rows(first, count, all);
        if (place.from < place.row)
            moved.move(0, count - 1);
        else
            moved.move(count - 1, 0);
        for (int i = 0; i < count; ++i) write(first + i, moved[i]);
    }
    if (place.row >= 0 && place.row < rs.RecordCount()) rs.setAbsolutePosition(place.row);
}

namespace {

const QString kCutUploads = QStringLiteral("Cut Uploads");

bool hasColumn(platform::Database& db, const char* name) {
    return db.columns(kCutUploads).contains(QLatin1String(name));
}

int datedRows(const QStringList& keys) {
    return int(std::count_if(keys.begin(), keys.end(), [](const QString& k) { return !k.isEmpty(); }));
}

}  // namespace

int markRow(const QStringList& keys, int mark) {
    int row = 0;
    for (int dated = 0; row < keys.size() && dated < mark; ++row)
        if (!keys[row].isEmpty()) ++dated;
    return row;
}

int logMark(platform::Database& db, const QString& logTable, const QStringList& keys) {
    if (!db.hasTable(kCutUploads)) return datedRows(keys);
    const bool reloaded = hasColumn(db, "reloaded"), marked = hasColumn(db, "mark");
    const QString sql = QStringLiteral("SELECT first_record, earlier, %1, %2 FROM ")
                            .arg(reloaded ? QStringLiteral("reloaded") : QStringLiteral("0"),
                                 marked ? QStringLiteral("mark") : QStringLiteral("NULL")) +
                        platform::Database::quote(kCutUploads) + QStringLiteral(" WHERE log = ?");
    const auto found = db.select(sql, {logTable});
    if (found.isEmpty()) return datedRows(keys);
    const QVariantList& kept = found[0];
    if (!kept.value(3).isNull()) return std::clamp(kept.value(3).toInt(), 0, int(datedRows(keys)));
    // An older program's place: after its cut reload the mark may lie anywhere among the rows;
    // after its cut upload of new records it stands before the row that upload began at.
    if (kept.value(2).toInt() > 0) return 0;
    QStringList first;
    for (const QJsonValue& v : QJsonDocument::fromJson(kept.value(0).toString().toUtf8()).array()) first << v.toString();
    const QString key = first.join(QChar(0x1f));
    int dated = 0, seen = 0;
    for (const QString& k : keys) {
        if (k.isEmpty()) continue;
        if (k == key && seen++ == kept.value(1).toInt()) return dated;
        ++dated;
    }
    return dated;
}

bool logMarkKept(platform::Database& db, const QString& logTable) {
    return db.hasTable(kCutUploads) &&
           !db.select(QStringLiteral("SELECT log FROM ") + platform::Database::quote(kCutUploads) +
                          QStringLiteral(" WHERE log = ?"),
                      {logTable})
                .isEmpty();
}

void keepLogMark(platform::Database& db, const QString& logTable, int mark, int lastRead) {
    const QString table = platform::Database::quote(kCutUploads);
    // One object added to the file: no key, so no index beside it. The columns before `mark` are
    // an older program's, kept for it.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
            QStringLiteral(" (log TEXT NOT NULL, first_record TEXT NOT NULL, earlier INTEGER NOT NULL,"
                           " reloaded INTEGER NOT NULL DEFAULT 0, mark INTEGER, last_read INTEGER)"));
    if (!hasColumn(db, "reloaded"))
        db.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN reloaded INTEGER NOT NULL DEFAULT 0"));
    if (!hasColumn(db, "mark")) db.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN mark INTEGER"));
    if (!hasColumn(db, "last_read"))
        db.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN last_read INTEGER"));
    db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE log = ?"), {logTable});
    db.exec(QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" (log, first_record, earlier, reloaded, mark, last_read) VALUES (?, '[]', 0, 0, ?, ?)"),
            {logTable, mark, lastRead < 0 ? QVariant() : QVariant(lastRead)});
}

int logLastRead(platform::Database& db, const QString& logTable) {
    if (!db.hasTable(kCutUploads) || !hasColumn(db, "last_read")) return -1;
    const auto found = db.select(QStringLiteral("SELECT last_read FROM ") + platform::Database::quote(kCutUploads) +
                                     QStringLiteral(" WHERE log = ?"),
                                 {logTable});
    if (found.isEmpty() || found[0].value(0).isNull()) return -1;
    return found[0].value(0).toInt();
}

void forgetLogMark(platform::Database& db, const QString& logTable) {
    if (!db.hasTable(kCutUploads)) return;
    const QString table = platform::Database::quote(kCutUploads);
    db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE log = ?"), {logTable});
    if (db.select(QStringLiteral("SELECT count(*) FROM ") + table).value(0).value(0).toInt() == 0)
        db.exec(QStringLiteral("DROP TABLE ") + table);
}

void beginUploadRows(const platform::DatabasePtr& db, const QString& logTable, const QStringList& keys, bool reload,
                     bool answerOwed, std::optional<UploadRows>& rows, int& mark) {
    mark = logMark(*db, logTable, keys);
    const int lastRead = answerOwed ? logLastRead(*db, logTable) : -1;
    rows.emplace(keys, reload, markRow(keys, mark), logMarkKept(*db, logTable), answerOwed,
                 lastRead >= 0 ? markRow(keys, lastRead) : -1);
    platform::Transaction t(db);
    keepLogMark(*db, logTable, mark, lastRead >= 0 ? lastRead : rows->lastReadPlace());
    t.commit();
}

void dropCutUploadPlaces(platform::Database& copy) {
    copy.exec(QStringLiteral("DROP TABLE IF EXISTS ") + platform::Database::quote(kCutUploads));
}
