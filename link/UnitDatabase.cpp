#include "link/UnitDatabase.h"

#include "common/Forms.h"
#include "link/ccForm1.h"
#include "link/layouts/ChannelRecord.h"
#include "platform/Ui.h"

#include <QFileInfo>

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
    return {d.title, QStringLiteral("(*.mdb)|*.mdb"), forms.programFolder, d.fileName, true};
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
