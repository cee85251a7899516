// The saved-database commands of both log windows: open another database file, go back to the
// unit's own, and save a copy without the alarm log.
// Save copies with VACUUM INTO beside the target, drops `Alarm Log` there and the kept places of
// cut uploads (dropCutUploadPlaces: a copy's log is not the unit's to take up again), and renames
// it into place. It refuses the source, the unit database, the registry, the template fr.mdb and
// any t-<ID>.mdb of the program folder, and always reopens the shown file.
#include "link/Selection.h"
#include "link/UnitLine.h"
#include "link/UnitDatabase.h"
#include "logs/LogWindow.h"
#include "common/FrameFace.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>

using platform::Database;
using platform::DbError;
using platform::Icon;
using platform::Recordset;

namespace {

// Where the two windows differ, by their log table.
struct SavedDifference {
    const char* table;
    bool dataLog;        // re-choosing the shown file goes back; Go Back and Reopen enable Clear
    const char* notValid;
    const char* saveFilter;
};
const SavedDifference kDifferences[] = {
    {"History", true, "This is not a valid History data base file", "mdb Files (*.mdb)|*.mdb"},
    {"Power", false, "This is not a valid Power data base file", "mdb Files (*.mdb)|*.mdb|All Files (*.*)|*.*"},
};

const SavedDifference& differenceOf(const QString& table) {
    for (const SavedDifference& d : kDifferences)
        if (table == QLatin1String(d.table)) return d;
    return kDifferences[0];
}

const QString kAlarmLog = QStringLiteral("Alarm Log");

bool samePath(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : fa.absoluteFilePath();
    const QString cb = fb.exists() ? fb.canonicalFilePath() : fb.absoluteFilePath();
    return ca == cb;
}

// The copy is made and stripped beside the target and only then put in its place, so a save
// that fails part-way leaves both the source and any old target as they were.
// A saved copy has no alarm log already: only the unit's own file must have one to drop.
// Where a cut upload began goes too: a copy's log is no upload's to take up again.
void copyWithoutAlarmLog(const QString& source, const QString& target, bool unitFile) {
    const QFileInfo t(target);
    if (!t.dir().exists()) throw DbError(DbError::Io, QStringLiteral("Path not found: ") + target);
    const QString temp = t.absolutePath() + QStringLiteral("/.") + t.fileName() + QStringLiteral(".saving");
    QFile::remove(temp);
    try {
        Database::Compact(source, temp);
        {
            auto copy = Database::Open(temp);
            const bool hasAlarmLog = copy->hasTable(kAlarmLog);
            if (!hasAlarmLog && unitFile)
                throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
            if (hasAlarmLog) copy->exec(QStringLiteral("DROP TABLE ") + Database::quote(kAlarmLog));
            dropCutUploadPlaces(*copy);
            copy->Close();
        }
        std::filesystem::rename(temp.toStdString(), t.absoluteFilePath().toStdString());
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

// The files of the program folder that a copy must never replace: the template every new unit
// is made from and the units' own databases.
bool programFile(const QString& target, const QString& folder) {
    const QFileInfo t(target);
    if (!samePath(t.absolutePath(), folder)) return false;
    static const QRegularExpression kUnitFile(QStringLiteral("^t-.+\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    return t.fileName().compare(QStringLiteral("fr.mdb"), Qt::CaseInsensitive) == 0 || kUnitFile.match(t.fileName()).hasMatch();
}

}  // namespace

bool LogWindow::otherWindowsOpen() {
    using Q = ReplyQuestion;
    const auto open = [this](ReplyQuestion flag) { return windowOpen(forms, flag); };
    const bool otherLog = open(differenceOf(table_).dataLog ? Q::PowerOpen : Q::HistoryOpen);
    if (!(open(Q::StatusOpen) || open(Q::AlarmOpen) || open(Q::StatuspOpen) || open(Q::ChannelsOpen) || otherLog)) return false;
    ui().MsgBox(QStringLiteral("Close Other Windows"),
                {QStringLiteral("At least one other window is open."), QStringLiteral("Close all other windows first")});
    return true;
}

void LogWindow::openFile(const QString& path) {
    // All or nothing: a file that went away leaves the window with what it had.
    auto logDb = Database::Open(path);
    auto logRs = std::make_unique<Recordset>(logDb, table_);
    auto infoDb = Database::Open(path);
    auto infoRs = std::make_unique<Recordset>(infoDb, QStringLiteral("info"));
    logRs_ = std::move(logRs);
    infoRs_ = std::move(infoRs);
    logDb_ = std::move(logDb);
    infoDb_ = std::move(infoDb);
}

// ---- Open a Saved Data Base ----

void LogWindow::Command4_Click() {
    if (otherWindowsOpen()) return;
    if (reopen_current) {
        reopenUnitDatabase();
        return;
    }
    const SavedDifference& diff = differenceOf(table_);
    const QString id = Text10[0]->text();
    const platform::FileDialog d{QStringLiteral("Select the data base file to open") + id + QStringLiteral(".mdb file location"),
                                 QStringLiteral("(*.mdb)|*.mdb"), start_folder, QString(), true, QString()};
    Held<LogWindow> self(*this);
    const QString chosen = ui().OpenFile(d);
    if (!self || chosen.isEmpty()) return;
    if (diff.dataLog && chosen == shown_database) {
        ui().MsgBox(QStringLiteral("Current Database Selected"),
                    {QStringLiteral("This is the current database file name."),
                     QStringLiteral("This will be the current database file used")});
        if (!self) return;
        Command1->setEnabled(true);
        quiet_back = true;
        Command5_Click();
        quiet_back = false;
        return;
    }
    logRs_.reset();
    logDb_.reset();
    try {
        openFile(chosen);
        Data1->setDatabaseName(chosen);
        Data1->Refresh();
        shown_database = Data1->DatabaseName();
        Chart->setLabelText(4, shown_database != current_database ? QStringLiteral("Data Base = ") + shown_database
                                                                  : QStringLiteral("Frostrel ID = ") + id);
        Command1->setEnabled(false);
        Reload();
    } catch (const std::exception&) {
        ui().MsgBox(QStringLiteral("Not a Valid File"),
                    {QString::fromUtf8(diff.notValid), QStringLiteral("The current data base file will be re opened.")},
                    Icon::Exclamation);
        if (!self) return;
        reopenUnitDatabase();
    }
}

void LogWindow::reopenUnitDatabase() {
    const QString id = Text10[0]->text();
    if (differenceOf(table_).dataLog) Command1->setEnabled(true);
    try {
        Data1->setDatabaseName(current_database);
        Data1->Refresh();
        shown_database = Data1->DatabaseName();
        openFile(shown_database);
        Chart->setLabelText(4, QStringLiteral("Frostrel ID = ") + id);
        Text1->setText(QStringLiteral("Data Base Loaded = Frostrel ID ") + id + QStringLiteral(" (Current)"));
        Reload();
    } catch (const std::exception& e) {
        Chart->setBatched(false);
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
    }
}

void LogWindow::Reload() {
    // An empty log table or info table cannot be shown.
    if (logRs_->RecordCount() == 0 || infoRs_->RecordCount() == 0)
        throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    for (Recordset* rs : {logRs_.get(), infoRs_.get()}) {
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveFirst();
    }
    Chart->setBatched(true);
    const QVariant first = logRs_->Fields(0);
    if (!isBlank(first)) Chart->setTimeBase(readLogDate(first.toString()));
    const bool dataLog = differenceOf(table_).dataLog;
    if (dataLog) Chart->setLegendVisible(true);
    data_closed = false;
    data_span_show();
    reloadOptions();
    infoRs_->MoveFirst();
    // The data log starts with its value marker hidden; the power log follows its box.
    if (dataLog) Chart->setMarkerVisible(QStringLiteral("Y"), false);
    point_symbols();
    set_his_graph();
    Chart->setBatched(false);
    upload->setEnabled(false);
    uploadnew->setEnabled(false);
    if (shown_database != current_database) {
        Text1->setText(QStringLiteral("Data Base Loaded = ") + shown_database);
    } else {
        Text1->setText(QStringLiteral("Data Base Loaded = Frostrel ID ") + Text10[0]->text() + QStringLiteral(" (Current)"));
        upload->setEnabled(UnitLine::of(forms).portOpen());
        uploadnew->setEnabled(UnitLine::of(forms).portOpen());
    }
}

// ---- Go Back to Current Data Base ----

void LogWindow::Command5_Click() {
    if (otherWindowsOpen()) return;
    const bool dataLog = differenceOf(table_).dataLog;
    if (shown_database == current_database) {
        if (dataLog && quiet_back) return;
        Held<LogWindow> self(*this);
        ui().MsgBox(QStringLiteral("Current Displayed"), QStringLiteral("Already showing the current data base."));
        if (!self) return;
        reopen_current = false;
        if (dataLog) Command1->setEnabled(true);
        return;
    }
    shown_database = current_database;
    reopen_current = true;
    Held<LogWindow> self(*this);
    Command4_Click();
    if (!self) return;
    reopen_current = false;
    Text1->setText(QStringLiteral("Data Base Loaded = Frostrel ID ") + Text10[0]->text() + QStringLiteral(" (Current)"));
    upload->setEnabled(UnitLine::of(forms).portOpen());
    uploadnew->setEnabled(UnitLine::of(forms).portOpen());
    Command1->setEnabled(true);
}

// ---- Save Data Base ----

void LogWindow::savedb_Click() {
    if (otherWindowsOpen()) return;
    const SavedDifference& diff = differenceOf(table_);
    const platform::FileDialog d{QStringLiteral("Save Temp/Press Data Base as"), QString::fromUtf8(diff.saveFilter),
                                 start_folder, QStringLiteral("*.mdb"), false, QStringLiteral(".mdb")};
    Held<LogWindow> self(*this);
    const QString target = ui().SaveFile(d);
    if (!self || target.isEmpty()) return;
    ui().setHourglass(true);
    Chart->setBatched(true);
    // The data log always saves the unit's own file; the power log the one it shows.
    const QString source = diff.dataLog ? current_database : shown_database;
    const QString registry = selection::registryPath(forms);
    bool saved = true;
    try {
        if (samePath(target, source) || samePath(target, current_database) || samePath(target, shown_database) ||
            (!registry.isEmpty() && samePath(target, registry)) || programFile(target, forms.programFolder))
            throw DbError(DbError::Io, QStringLiteral("Permission denied"));
        Data1->Close();
        logRs_.reset();
        infoRs_.reset();
        logDb_.reset();
        infoDb_.reset();
        copyWithoutAlarmLog(source, target, samePath(source, current_database));
    } catch (const std::exception&) {
        saved = false;
    }
    // Whatever happened to the copy, the window goes on with the file it shows.
    try {
        openFile(shown_database);
        for (Recordset* rs : {logRs_.get(), infoRs_.get()}) {
            rs->MoveFirst();
            rs->MoveLast();
            rs->MoveFirst();
        }
        Data1->setDatabaseName(shown_database);
        Data1->Refresh();
        if (Recordset* rs = Data1->recordset(); rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            rs->MoveLast();
            rs->MoveFirst();
        }
    } catch (const std::exception&) {
        saved = false;
    }
    Chart->setBatched(false);
    ui().setHourglass(false);
    if (!saved)
        ui().MsgBox(QStringLiteral("Error"),
                    {QStringLiteral("There was a promlem saveing the data base,"), QStringLiteral("This opperation will cease.")},
                    Icon::Exclamation);
}
