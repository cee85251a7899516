#include "tests/support/Harness.h"

#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <stdexcept>

namespace testing_support {

int patience(int boundMs) {
    // Bounds of half a second and more are only a safety net for real I/O: a loaded machine or a
    // sanitized build is slower. Shorter ones are deliberate pauses and stay as they are.
    if (boundMs < 500) return boundMs;
    // Read once per process, so changing the variable during a run has no effect. A missing,
    // non-numeric, zero or negative value falls back to 4: a bound of 500 becomes 2000, while 499
    // stays 499.
    static const int factor = [] {
        bool ok = false;
        const int f = qEnvironmentVariableIntValue("R48_TEST_PATIENCE", &ok);
        return ok && f > 0 ? f : 4;
    }();
    return boundMs * factor;
}

bool pumpUntil(const std::function<bool()>& condition, int boundMs) {
    QElapsedTimer t;
    t.start();
    const int bound = patience(boundMs);
    // The condition is tested before the time, so one that already holds returns true without
    // handling an event, and one met by the last pass still counts even if the bound has passed.
    while (!condition()) {
        if (t.elapsed() > bound) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Gives up the processor between passes; processEvents returns at once when nothing is
        // pending, and the loop would spin.
        QThread::msleep(1);
    }
    return true;
}

QString staged(const QString& name) { return QStringLiteral(R48_STAGE_DIR) + QLatin1Char('/') + name; }

// A plain processEvents call does not carry out deleteLater, so these events are sent explicitly;
// the null receiver means every object of this thread.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

ProgramFolder::ProgramFolder() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    if (!QFile::copy(staged(QStringLiteral("fr.mdb")), file(QStringLiteral("fr.mdb"))) ||
        !QFile::copy(staged(QStringLiteral("r-48.seed.mdb")), file(QStringLiteral("r-48.mdb"))))
        throw std::runtime_error("the build did not lay out the template databases");
    // QFile::copy carries the source's permissions over, so a read-only template would give a
    // read-only database. The unit databases copied from this fr.mdb inherit the write permission
    // too.
    QFile::setPermissions(file(QStringLiteral("fr.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(file(QStringLiteral("r-48.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    auto db = platform::Database::Open(file(QStringLiteral("r-48.mdb")));
    db->exec(QStringLiteral("DELETE FROM Table1"));
    // The pane layout templates as the build laid them out.
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("s%1.slf").arg(i);
        if (!QFile::copy(staged(name), file(name))) throw std::runtime_error("the build did not lay out the pane layout templates");
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
    }
}

QString ProgramFolder::file(const QString& name) const { return dir_.filePath(name); }

void ProgramFolder::addUnit(const QString& id, const QString& name, bool withDatabase) {
    auto db = platform::Database::Open(file(QStringLiteral("r-48.mdb")));
    db->exec(QStringLiteral("INSERT INTO Table1(ID, Name, phoneno, frostrelphone, townstate, Address) VALUES(?,?,?,?,?,?)"),
             {id, name, QStringLiteral("555-0100"), QStringLiteral("555-0199"), QStringLiteral("Springfield"),
              QStringLiteral("1 Cold Store Road")});
    // Id "1" gets t-1.mdb. QFile::copy never overwrites, so a database already there for that id
    // ends in the throw.
    if (withDatabase) {
        const QString target = file(QStringLiteral("t-%1.mdb").arg(id));
        if (!QFile::copy(file(QStringLiteral("fr.mdb")), target)) throw std::runtime_error("copy failed");
    }
}

// The row is chosen before Edit, since the edit applies to the current record, and the value is
// stored by Update. For setpoints, channel 5 is row 4.
void setCell(const QString& database, const QString& table, int row, int column, const QVariant& value) {
    auto db = platform::Database::Open(database);
    platform::Recordset rs(db, table);
    rs.setAbsolutePosition(row);
    rs.Edit();
    rs.setField(column, value);
    rs.Update();
}

QVariant readCell(const QString& database, const QString& table, int row, int column) {
    auto db = platform::Database::Open(database);
    platform::Recordset rs(db, table);
    rs.setAbsolutePosition(row);
    return rs.Fields(column);
}

void ProgramFolder::setInfo(const QString& id, int row, int column, const QVariant& value) {
    setCell(file(QStringLiteral("t-%1.mdb").arg(id)), QStringLiteral("info"), row, column, value);
}

void ProgramFolder::setInfoRows(const QString& id, const std::map<int, std::map<int, QVariant>>& rows) {
    auto db = platform::Database::Open(file(QStringLiteral("t-%1.mdb").arg(id)));
    platform::Recordset rs(db, QStringLiteral("info"));
    db->BeginTrans();
    // Each row needs its own Edit and Update, as the recordset holds one current record; the map
    // hands the rows over in ascending order.
    for (const auto& [row, cells] : rows) {
        rs.setAbsolutePosition(row);
        rs.Edit();
        for (const auto& [column, value] : cells) rs.setField(column, value);
        rs.Update();
    }
    db->CommitTrans();
}

QVariant ProgramFolder::info(const QString& id, int row, int column) const {
    return readCell(file(QStringLiteral("t-%1.mdb").arg(id)), QStringLiteral("info"), row, column);
}

void ProgramFolder::setSetpoint(const QString& id, int row, int column, const QVariant& value) {
    setCell(file(QStringLiteral("t-%1.mdb").arg(id)), QStringLiteral("setpoints"), row, column, value);
}

QVariant ProgramFolder::setpoint(const QString& id, int row, int column) const {
    return readCell(file(QStringLiteral("t-%1.mdb").arg(id)), QStringLiteral("setpoints"), row, column);
}

QStringList ProgramFolder::registryIds() const {
    auto db = platform::Database::Open(file(QStringLiteral("r-48.mdb")));
    QStringList ids;
    // Without the ORDER BY, SQL promises no particular row order.
    for (const QVariantList& r : db->select(QStringLiteral("SELECT ID FROM Table1 ORDER BY rowid"))) ids << r.value(0).toString();
    return ids;
}

Program::Program(const QString& folder)
    : settings(folder + QStringLiteral("/settings.ini")) {
    forms = std::make_unique<Forms>(platform::Services{clock, ui, settings, folder, &printer});
    installMainFrame(*forms);
}

Program::~Program() {
    // The windows go first, while the clock, message service, settings and printer they were given
    // still exist; members are destroyed only after this body. The flush then frees windows that
    // were waiting on deleteLater, for the same reason.
    forms.reset();
    flushDeletes();
}

}  // namespace testing_support
