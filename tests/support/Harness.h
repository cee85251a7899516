#pragma once
// A program run in a test: a temporary program folder laid out like the installed one,
// the virtual clock, the recording message service and a fresh set of windows.
#include "common/Forms.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

namespace testing_support {

// Waits for real I/O (a pseudo-terminal) while processing events; false when the bound passed.
// A bound of 500 ms or more is multiplied by R48_TEST_PATIENCE (default 4).
bool pumpUntil(const std::function<bool()>& condition, int boundMs = 3000);
int patience(int boundMs);

// Path of a file the build laid out in the program folder (fr.mdb, r-48.seed.mdb, ...).
QString staged(const QString& name);

// One cell of a table of a database file (rows and columns by position).
void setCell(const QString& database, const QString& table, int row, int column, const QVariant& value);
QVariant readCell(const QString& database, const QString& table, int row, int column);

class ProgramFolder {
public:
    // With the templates (fr.mdb, s0.slf..s9.slf), an empty registry and no units.
    ProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    // Adds a registry record; with a database copied from the template unless withDatabase is false.
    void addUnit(const QString& id, const QString& name, bool withDatabase = true);
    // Writes one cell of a unit's info table (rows and columns by position).
    void setInfo(const QString& id, int row, int column, const QVariant& value);
    // Writes cells of several info rows in one transaction: row -> (column -> value).
    void setInfoRows(const QString& id, const std::map<int, std::map<int, QVariant>>& rows);
    QVariant info(const QString& id, int row, int column) const;
    // The same for the setpoints table (row = channel - 1).
    void setSetpoint(const QString& id, int row, int column, const QVariant& value);
    QVariant setpoint(const QString& id, int row, int column) const;
    QStringList registryIds() const;  // in stored order

private:
    QTemporaryDir dir_;
};

struct Program {
    explicit Program(const QString& folder);
    ~Program();
    platform::VirtualClock clock;
    platform::RecordingUi ui;
    platform::SettingsStore settings;
    platform::RecordingPrinter printer;
    std::unique_ptr<Forms> forms;
};

// Deletes windows whose deletion was deferred.
void flushDeletes();

}  // namespace testing_support
