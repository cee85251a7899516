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

// ---- where a cut upload began ----

namespace {

const QString kCutUploads = QStringLiteral("Cut Uploads");

QString texts(const QStringList& record) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(record)).toJson(QJsonDocument::Compact));
}

bool sameTexts(const QVariantList& row, const QStringList& record) {
    if (row.size() < record.size()) return false;
    for (qsizetype i = 0; i < record.size(); ++i)
        if ((row[i].isNull() ? QString() : row[i].toString()) != record[i]) return false;
    return true;
}

bool hasReloaded(platform::Database& db) { return db.columns(kCutUploads).contains(QStringLiteral("reloaded")); }

}  // namespace

CutUploadPlace cutUploadPlace(platform::Database& db, const QString& logTable) {
    if (!db.hasTable(kCutUploads)) return {};
    const QString reloaded = hasReloaded(db) ? QStringLiteral("reloaded") : QStringLiteral("0");
    const auto found = db.select(QStringLiteral("SELECT first_record, earlier, ") + reloaded + QStringLiteral(" FROM ") +
                                     platform::Database::quote(kCutUploads) + QStringLiteral(" WHERE log = ?"),
                                 {logTable});
    if (found.isEmpty()) return {};
    CutUploadPlace place;
    for (const QJsonValue& v : QJsonDocument::fromJson(found[0].value(0).toString().toUtf8()).array())
        place.record << v.toString();
    place.earlier = found[0].value(1).toInt();
    place.reloaded = found[0].value(2).toInt();
    return place;
}

void keepCutUploadPlace(platform::Database& db, const QString& logTable, const CutUploadPlace& place) {
    const QString table = platform::Database::quote(kCutUploads);
    // One object added to the file: no key, so no index beside it.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
            QStringLiteral(" (log TEXT NOT NULL, first_record TEXT NOT NULL, earlier INTEGER NOT NULL,"
                           " reloaded INTEGER NOT NULL DEFAULT 0)"));
    // Made before cut reloads were kept.
    if (!hasReloaded(db))
        db.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN reloaded INTEGER NOT NULL DEFAULT 0"));
    db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE log = ?"), {logTable});
    db.exec(QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" (log, first_record, earlier, reloaded) VALUES (?, ?, ?, ?)"),
            {logTable, texts(place.record), place.earlier, place.reloaded});
}

void keepCutReload(platform::Database& db, const QString& logTable, int rows) {
    CutUploadPlace place = cutUploadPlace(db, logTable);
    place.reloaded = rows;
    keepCutUploadPlace(db, logTable, place);
}

void forgetCutUploadPlace(platform::Database& db, const QString& logTable) {
    if (!db.hasTable(kCutUploads)) return;
    const QString table = platform::Database::quote(kCutUploads);
    db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE log = ?"), {logTable});
    if (db.select(QStringLiteral("SELECT count(*) FROM ") + table).value(0).value(0).toInt() == 0)
        db.exec(QStringLiteral("DROP TABLE ") + table);
}

void dropCutUploadPlaces(platform::Database& copy) {
    copy.exec(QStringLiteral("DROP TABLE IF EXISTS ") + platform::Database::quote(kCutUploads));
}

CutUploadPlace cutUploadPlaceOf(const QStringList& record, const QList<QVariantList>& rowsBefore) {
    CutUploadPlace place{record, 0};
    for (const QVariantList& row : rowsBefore)
        if (sameTexts(row, record)) ++place.earlier;
    return place;
}

int findCutUploadPlace(const CutUploadPlace& place, const QList<QVariantList>& rows) {
    if (place.record.isEmpty()) return -1;
    int last = -1, seen = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (!sameTexts(rows[i], place.record)) continue;
        if (seen++ == place.earlier) return i;
        last = i;
    }
    return last;
}

int findResumeRow(const CutUploadPlace& place, const QStringList& first, const QList<QVariantList>& rows) {
    if (place.reloaded > 0 && !first.isEmpty())
        for (int i = std::min(place.reloaded, int(rows.size())) - 1; i >= 0; --i)
            if (sameTexts(rows[i], first)) return i;
    // The cut upload's last record went after all (late, given up): the unit hands what it logged
    // since, which goes behind the rows, not over them.
    if (!first.isEmpty() && !place.record.isEmpty() && first != place.record) return -1;
    return findCutUploadPlace(place, rows);
}
