#pragma once
// The selected unit's database as a window opens it for itself: the file named by the
// selection window's unit ID, with its setpoints and info tables.
#include "platform/Database.h"

#include <functional>
#include <memory>

class Form;
class Forms;
namespace platform {
class Ui;
}

// The unit's database file: the one the operator located for this unit, else the one in the
// program folder; empty when no unit is selected or the ID could name a file outside the folder.
QString unitDatabasePath(const Forms& forms);

// A unit database the operator located for the selected unit: every window opens it from now
// on, until the program ends or another unit is chosen.
void rememberLocatedDatabase(Forms& forms, const QString& path);

// Brings a unit database made from an older template to the column types of the current one:
// every `setpoints` column numeric but the label and the description, and the numeric
// descriptor columns of `info`, so that numbers stored as text become numbers. A file that
// cannot be changed is left as it is; the tables still read as before.
void convertUnitDatabase(platform::Database& db);

struct UnitTables {
    platform::DatabasePtr db;
    std::unique_ptr<platform::Recordset> setpoints, info;
};

// Opens both tables, each moved first, last and first again. Throws DbError; nothing is left
// half open.
UnitTables openUnitTables(const Forms& forms);
// The same for a file the operator located.
UnitTables openUnitTables(const QString& path);

// Whether a file the operator located is this unit's database: ID & ".mdb", or a name ending
// in "-" & ID & ".mdb", in any case. Another unit's file ("t-142.mdb" for unit 42) is not.
bool isUnitDatabaseName(const QString& fileName, const QString& id);

// How a status window's opening of the unit database ended.
enum class StatusOpen { Opened, Cancelled, Ended };

// Runs open(path) for the selected unit's database (open throws DbError). A missing file may
// be located by the operator: a file chosen in the dialog is looked for under the unit's name
// in the chosen file's folder (the working folder stays). Cancel: Cancelled (the window
// closes). A second failure: "No DataBase" and the program ends; any other failure:
// "Unexpected Error: " and the program ends.
StatusOpen openStatusDatabase(Forms& forms, const std::function<void(const QString& path)>& open);

// The file-open dialog a window offers for its missing unit database.
struct LocateDialog {
    QString title;
    QString fileName;  // proposed
    // Whether a chosen file, by its name, is this unit's database.
    std::function<bool(const QString& name)> accepts;
    // Asked once: a cancel or a file of another name tries the path it had again. Otherwise
    // asked until a file is accepted, and a cancel unloads the window.
    bool once = false;
    // A located file serves every window from now on (rememberLocatedDatabase).
    bool remember = false;
};

// "Unable to find the t-<ID>.mdb file location", taking that whole name in any case, any folder.
LocateDialog unitLocateDialog(const QString& id);

// The locate dialog, asked again until an accepted file is chosen: its path; empty when
// cancelled or when `stillWanted` says the asking window is gone (the dialog lets replies and
// timers run).
QString locateUnitDatabase(Forms& forms, const LocateDialog& dialog, const std::function<bool()>& stillWanted);
QString locateUnitDatabase(Forms& forms, const QString& id, const std::function<bool()>& stillWanted);

// A window's load of its unit database: runs open(path) (open throws DbError) for the path
// unitDatabasePath gives. A missing file is located with `dialog` and open runs again on the
// chosen file. Any failure after a located file: "No DataBase"; any other failure than a
// missing file: "Unexpected Error: "; both end the program. False when the program ends, the
// dialog is cancelled (the window unloaded) or the window is gone under the dialog.
bool openUnitDatabase(Form& window, const LocateDialog& dialog, const std::function<void(const QString& path)>& open);

// "No DataBase": there must be a database for this unit; the caller ends the program.
void showNoDataBase(platform::Ui& ui);

// "There was an error in this Frostrels data base," / "Verify the data base to correct any errors."
void showDataBaseInvalid(platform::Ui& ui);

// ---- where a cut upload began ----
// The unit moves its mark of new records only when the last record of an upload has gone, so
// after an upload that ends any other way the next upload of new records is handed records that
// are stored already. What finds them is kept in the unit's database, one row a log table, so
// that it outlives the program:
// - a cut upload of new records: where its first record went, by the texts that find the row
//   again (the date for the data and power logs, every field for alarms) and how many rows before
//   it hold the same texts;
// - a cut reload: how many rows from the first hold the unit's records from its first, in order;
//   the next upload's first record is one of them when the unit's mark lies among them.
// The rows live in a table of their own, `Cut Uploads` (log table, the first record's texts as a
// JSON array, rows before it with the same texts, `reloaded`), made by the first keep and dropped
// when its last row is forgotten: an older file is read and uploaded into unchanged, and no other
// table changes.
struct CutUploadPlace {
    QStringList record;  // empty: no cut upload of new records
    int earlier = 0;
    int reloaded = 0;    // rows a cut reload stored
};

// Kept and forgotten inside the caller's transaction on `db`, with the record written or the log
// emptied. Only keeping makes the table and forgetting the last place removes it, so a file from
// before it opens and uploads as it did, and is as it was after uploads that complete.
// Throw DbError.
CutUploadPlace cutUploadPlace(platform::Database& db, const QString& logTable);
void keepCutUploadPlace(platform::Database& db, const QString& logTable, const CutUploadPlace& place);
void forgetCutUploadPlace(platform::Database& db, const QString& logTable);
// A reload has stored `rows` rows from the first; a cut upload of new records kept before stays.
void keepCutReload(platform::Database& db, const QString& logTable, int rows);
// A saved copy of the unit's database: its log is not the unit's to take up again.
void dropCutUploadPlaces(platform::Database& copy);

// The place of a first record with these texts that goes in behind `rowsBefore` (the rows
// before its own, their columns in the record's order).
CutUploadPlace cutUploadPlaceOf(const QStringList& record, const QList<QVariantList>& rowsBefore);
// The row of `rows` the place names, or -1: the one with that many equal rows before it, else
// the last equal one.
int findCutUploadPlace(const CutUploadPlace& place, const QList<QVariantList>& rows);
// The row an upload of new records whose first record has the texts `first` is stored from, or
// -1 (behind the rows): among the rows a cut reload stored, the last equal one (were the mark's
// record not found there, more records would be stored twice, never fewer); else the place of a
// cut upload of new records when `first` is its first record again (another first record: the
// unit moved its mark, the cut upload's last record having gone late).
int findResumeRow(const CutUploadPlace& place, const QStringList& first, const QList<QVariantList>& rows);
