#pragma once
// The selected unit's database as a window opens it for itself: the file named by the
// selection window's unit ID, with its setpoints and info tables.
#include "platform/Database.h"

#include <QMultiHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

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

// ---- where each record of an upload goes among the rows ----
// A log table's rows are the unit's records in its order, each once. A record is known by its own
// fields: one a row holds already is never stored a second time, wherever it comes in an upload.
// The unit moves its mark of new records when the last record of an upload has gone, whether or
// not the program read it, and an upload cut by the unit's silence leaves the rows it stored: the
// next upload of new records is handed records from the mark, stored or not, and over a silence
// longer than the line waits for a late record, an answer still owed to an earlier request may be
// read first. So the rows themselves say what is stored: nothing else is kept between uploads.
class UploadRows {
public:
    enum class Step {
        Over,    // written over `row` (the record's own, a blank row, or a reload's next row)
        Insert,  // a row made at `row`, the rows from it on moved down one
        Move,    // the record's own row moved from `from` to `row`, the rows between closing up
        Drop,    // stored already, where it belongs: nothing written
        Hold,    // kept back until the next record says whether it is the reload's first
    };
    struct Place {
        Step step = Step::Drop;
        int row = -1;
        int from = -1;
    };
    // `keys` names each row (the date of a data or power record, an alarm's texts), empty for a
    // blank row. A reload stores from the first row on and may find any row; an upload of new
    // records behind the rows (over a blank last row) and finds only rows from `from` on: those
    // before the unit's mark it never hands again, and one of the same fields is another record.
    // `owed`: the last upload was cut, and the unit may still owe it an answer, read first: a
    // first new record that is a row before the mark is that answer, stored already.
    // `answerOwed`: the line says the unit still owes an earlier request an answer, read first.
    // `owedAt`: that answer is the record after the cut upload's last one, so it belongs at this
    // row (after that record's) when no row holds it. A first record a row up to there holds is
    // not that answer (none was owed): it is the upload's own.
    UploadRows(const QStringList& keys, bool reload, int from = 0, bool owed = false, bool answerOwed = false,
               int owedAt = -1);
    // Where the record named `key` goes; `holds(row)` says whether a row of that name holds this
    // very record, every field. `mayHold`: false for a record held before, now placed.
    Place place(const QString& key, const std::function<bool(int row)>& holds, bool mayHold = true);
    // After a Hold (only when an answer is owed: otherwise the first record read is the reload's
    // own, and a first record missing from the rows goes in), the next record: whether the held one
    // is the reload's first after all (rows hold both, the held one first), to be placed (by place)
    // before this one; otherwise it may be the answer owed to an earlier request, which comes again
    // in its turn. With no next record in the record's wait, the held one is the reload's own too.
    // Judged an owed answer, it stays in doubt: an owed record is one of the unit's, so a reload
    // that completes hands it again in its turn. One that never came again was the reload's own.
    // `heldHolds` as `holds`, for the held record.
    bool heldIsFirst(const QString& key, const std::function<bool(int row)>& holds,
                     const std::function<bool(int row)>& heldHolds);
    bool holding() const { return holding_; }
    // Once a reload has handed its last record, before its excess goes: the record kept back and
    // judged owed that did not come again, placed before every row (it was the unit's first).
    std::optional<Place> doubtedFirst();
    // A blank row added behind the rows.
    void addBlank();
    // The row the next record is stored from.
    int cursor() const { return cursor_; }
    int rows() const { return int(keys_.size()); }
    // The rows no record of this upload went into, first to last: a completed reload's excess.
    QList<int> untouched() const;
    // The blank rows from the cursor on that no record went into: a completed upload's spare rows.
    QList<int> spareBlanks() const;
    // Once the upload has completed and its excess (a reload) or spare rows are gone: the dated
    // rows before the unit's mark (up to its last record), and whether dated rows follow it.
    int markAfterLast() const;
    bool rowsAfterMark() const;
    // The dated rows up to and including the last record this upload read: where an answer the
    // unit still owes this upload, if it is cut now, belongs. Before any (a reload's first record
    // kept back included) the place of its first: none for a reload, the mark for new records.
    int lastReadPlace() const;

private:
    int find(const QString& key, const std::function<bool(int)>& holds) const;
    void reindex();
    QStringList keys_;
    QList<bool> touched_;
    QMultiHash<QString, int> index_;
    int cursor_ = 0;
    int from_ = 0;
    int last_ = -1;  // the row of the last record placed
    int owedAt_ = -1;
    bool reload_ = false;
    bool owed_ = false;
    bool answerOwed_ = false;
    bool started_ = false;  // a record of this upload has gone into a row
    bool holding_ = false;
    bool judged_ = false;  // the record kept back is judged
    QString heldKey_;
    std::optional<QString> doubted_;
};

// What an upload step does to the rows of `rs` (every column moves with its row); the recordset is
// left on `place.row`. Throw DbError. Over and Drop change nothing here.
void shiftRows(platform::Recordset& rs, const UploadRows::Place& place);

// ---- the unit's mark of new records among the rows ----
// Kept in the unit's database, one row a log table in a table of its own ("Cut Uploads"), as the
// number of dated rows before the mark (blank rows are not counted: a sort removes them), while it
// is not behind every dated row: an upload cut before its last record leaves the mark where it
// was, behind fewer rows than the table holds. Not kept, it stands behind every dated row, as after
// uploads that complete, so a file from before opens and uploads unchanged. `keys` as for
// UploadRows. A place an older program kept there (where its cut upload began) is read as the mark
// it implies. Kept and forgotten inside the caller's transaction. Throw DbError.
// Beside the mark, from an upload's request on and while it is cut, the place of its last record
// read (UploadRows::lastReadPlace; -1 when an older file kept none).
int logMark(platform::Database& db, const QString& logTable, const QStringList& keys);
// Whether a mark is kept: an upload was cut since the last that completed.
bool logMarkKept(platform::Database& db, const QString& logTable);
void keepLogMark(platform::Database& db, const QString& logTable, int mark, int lastRead = -1);
int logLastRead(platform::Database& db, const QString& logTable);
void forgetLogMark(platform::Database& db, const QString& logTable);
// The row the mark stands before: behind `mark` dated rows.
int markRow(const QStringList& keys, int mark);
// An upload's start, once it is asked: `mark` and `rows` for the rows named by `keys` (as for
// UploadRows), and the place an answer the unit may owe goes, kept from now on. That answer is
// this upload's, whatever an earlier cut left, unless the line says (`answerOwed`) it is still
// owed to an earlier request: then it goes where that request's last record read was. `rows` and
// `mark` are set before the place is kept. Throw DbError.
void beginUploadRows(const platform::DatabasePtr& db, const QString& logTable, const QStringList& keys, bool reload,
                     bool answerOwed, std::optional<UploadRows>& rows, int& mark);
// A saved copy of the unit's database: its log is not the unit's to take up again.
void dropCutUploadPlaces(platform::Database& copy);
