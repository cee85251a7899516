#include "logs/selectchannels.h"

#include "link/ccForm1.h"
#include "platform/Ui.h"

using platform::DbError;

namespace {

// The unit's database file in the program folder, or empty when the ID cannot name one there.
QString unitDatabasePath(const Forms& forms) {
    const ccForm1* selection = forms.find<ccForm1>();
    if (!selection) return {};
    const QString id = selection->Text1[0]->text();
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) ||
        id.contains(QChar(u'\0')))
        return {};
    return forms.programFolder + QStringLiteral("/t-") + id + QStringLiteral(".mdb");
}

}  // namespace

selectchannels::selectchannels(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("selectchannels"));
    setCaption(QStringLiteral("Select Channels for Data Log (history) Graph Display"));
}

void selectchannels::Form_Load() {
    const QString path = unitDatabasePath(forms);
    try {
        if (path.isEmpty()) throw DbError(DbError::NotFound, QStringLiteral("No unit selected"));
        db = platform::Database::Open(path);
        setpoints = std::make_unique<platform::Recordset>(db, QStringLiteral("setpoints"));
        info = std::make_unique<platform::Recordset>(db, QStringLiteral("info"));
        for (platform::Recordset* rs : {setpoints.get(), info.get()}) {
            rs->MoveFirst();
            rs->MoveLast();
            rs->MoveFirst();
        }
    } catch (const DbError&) {
        setpoints.reset();
        info.reset();
        db.reset();
        ui().MsgBox(QStringLiteral("Data Base Invalid"), {QStringLiteral("There was an error in this Frostrels data base,"),
                                                          QStringLiteral("Verify the data base to correct any errors.")});
        if (auto* selection = forms.find<ccForm1>()) selection->dbase_error->setEnabled(true);
    }
}
