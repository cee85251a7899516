#include "link/UnitDatabase.h"

#include "channels/transfer/ChannelRecord.h"
#include "common/Forms.h"
#include "link/ccForm1.h"
#include "platform/Ui.h"

using platform::DbError;

QString unitDatabasePath(const Forms& forms) {
    const ccForm1* selection = forms.find<ccForm1>();
    if (!selection) return {};
    const QString id = selection->Text1[0]->text();
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.contains(QChar(u'\0')))
        return {};
    return forms.programFolder + QStringLiteral("/t-") + id + QStringLiteral(".mdb");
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

void showDataBaseInvalid(platform::Ui& ui) {
    ui.MsgBox(QStringLiteral("Data Base Invalid"), {QStringLiteral("There was an error in this Frostrels data base,"),
                                                    QStringLiteral("Verify the data base to correct any errors.")});
}
