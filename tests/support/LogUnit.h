#pragma once
// The simulated unit's data, power or alarm log and the program's window of it, driven as the
// operator does: the View menu, the upload buttons (a reload's confirmation answered OK), Clear
// Data Base, Exit and a start on the same folder. The rows are read from the unit's file.
#include "link/UnitLine.h"
#include "logs/LogWindow.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "platform/Ui.h"
#include "tests/support/LinkedUnit.h"

#include <QPointer>

namespace testing_support {

enum class Log { Data, Power, Alarm };

inline const char* logName(Log log) { return log == Log::Data ? "Data" : log == Log::Power ? "Power" : "Alarm"; }

struct LogUnit : LinkedUnit {
    Log kind = Log::Data;

    QString table() const {
        switch (kind) {
        case Log::Data: return QStringLiteral("History");
        case Log::Power: return QStringLiteral("Power");
        case Log::Alarm: return QStringLiteral("Alarm Log");
        }
        return {};
    }
    // Every field of every row, in stored order.
    QList<QVariantList> rows() {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        return db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table()));
    }
    // The first field of every row that has one: the date, or an alarm's time.
    QStringList keys() {
        QStringList out;
        for (const QVariantList& r : rows())
            if (!r.value(0).toString().isEmpty()) out << r.value(0).toString();
        return out;
    }
    int nonBlankRows() { return int(keys().size()); }

    // Record i of the unit, told apart from every other in every field; its key is keyOf(i).
    void logRecords(int from, int to) {
        for (int i = from; i < to; ++i) {
            if (kind == Log::Alarm) {
                unitsim::AlarmEntry e;
                e.channel = 1 + i % 200;
                e.description = "Rm" + QByteArray::number(i).rightJustified(4, '0');
                e.value = 250 + 3 * i;
                e.day = 1 + i / (24 * 60);
                e.hour = i / 60 % 24;
                e.minute = i % 60;
                unit->alarmLog.records.push_back(e);
                continue;
            }
            unitsim::LogEntry e;
            e.time = QStringLiteral("%1:%2").arg(10 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).toLatin1();
            e.values = {{1, QByteArray::number(100 + i)}, {3, QByteArray::number(-20 - i)}, {205, QByteArray::number(300 + 7 * i)}};
            e.period = QByteArray::number(900 + i);
            e.watts = QByteArray::number(1500 + 11 * i);
            (kind == Log::Data ? unit->dataLog : unit->powerLog).records.push_back(e);
        }
    }
    // Which of the unit's records (logRecords) a row holds, by its date or an alarm's
    // description; -1 for none.
    int recordOf(const QVariantList& row) const {
        if (kind == Log::Alarm) {
            const QString d = row.value(2).toString();
            return d.startsWith(QLatin1String("Rm")) ? d.mid(2).toInt() : -1;
        }
        const QString date = row.value(0).toString();  // "12/01/2026 10:07:00"
        if (date.size() < 16) return -1;
        return (date.mid(11, 2).toInt() - 10) * 60 + date.mid(14, 2).toInt();
    }
    int unitRecords() const {
        return int(kind == Log::Alarm ? unit->alarmLog.records.size()
                                      : (kind == Log::Data ? unit->dataLog : unit->powerLog).records.size());
    }
    void setSilence(int after) {
        unit->dataLog.silentAfter = unit->powerLog.silentAfter = unit->alarmLog.silentAfter = after;
    }
    size_t unitMark() const {
        switch (kind) {
        case Log::Data: return unit->dataLog.newMark;
        case Log::Power: return unit->powerLog.newMark;
        case Log::Alarm: return unit->alarmLog.newMark;
        }
        return 0;
    }
    size_t uploadFrom() const {
        return kind == Log::Alarm ? unit->alarmLog.uploadFrom()
                                  : (kind == Log::Data ? unit->dataLog : unit->powerLog).uploadFrom();
    }
    int requests() const {
        return kind == Log::Alarm ? unit->alarmLog.requests : (kind == Log::Data ? unit->dataLog : unit->powerLog).requests;
    }

    void open() {
        (kind == Log::Data ? frame->mnuhistoryon : kind == Log::Power ? frame->mnupoweron : frame->mnualarmon)->trigger();
        find();
    }
    void find() {
        logWindow = kind == Log::Data    ? static_cast<LogWindow*>(program->forms->find<frmhistory>())
                    : kind == Log::Power ? static_cast<LogWindow*>(program->forms->find<frmpower>())
                                         : nullptr;
        alarmWindow = program->forms->find<frmalarm>();
    }
    bool opened() const { return kind == Log::Alarm ? bool(alarmWindow) : bool(logWindow); }
    QPushButton* reloadButton() const { return kind == Log::Alarm ? alarmWindow->upload : logWindow->upload; }
    QPushButton* newButton() const { return kind == Log::Alarm ? alarmWindow->uploadnew : logWindow->uploadnew; }
    QPushButton* clearButton() const { return kind == Log::Alarm ? alarmWindow->Command1 : logWindow->Command1; }
    // Running, or pressed and waiting for the line.
    bool running() const {
        if (LineProbe(sel->forms).workWaiting()) return true;
        return kind == Log::Alarm ? alarmWindow && alarmWindow->alarm_upload_running
                                  : logWindow && logWindow->log_upload_running;
    }
    // Presses the button (a reload's confirmation answered OK) and waits for the upload to end.
    bool upload(QPushButton* button) {
        program->ui.answers = {platform::Answer::OK};
        button->click();
        return runUntil([&] { return !running(); }, 60000, 50);
    }
    bool failed() const { return program->ui.titles().contains(QStringLiteral("Communications Fail")); }

    QPointer<LogWindow> logWindow;
    QPointer<frmalarm> alarmWindow;
};

}  // namespace testing_support
