// A reload cut half-way, then the unit's new records: whether the operator presses the upload of
// new records or the unit's "alm-new" loads new alarms, and whether the program was ended and
// started again in between, each of the unit's records is stored once, in the data, power and
// alarm logs. Over the pty, replies split by the simulated unit, through the controls.
#include "logs/LogWindow.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "platform/Ui.h"
#include "link/UnitLine.h"
#include "tests/support/LinkedUnit.h"

#include <QPointer>
#include <gtest/gtest.h>

using platform::Database;
using testing_support::LinkedUnit;

namespace {

enum class Log { Data, Power, Alarm };
enum class Then { Button, Notice };

struct CutReloadCase {
    const char* name;
    Log log;
    int cutAfter;  // records the reload stores before the unit falls silent
    Then then;
    bool restart;
};
void PrintTo(const CutReloadCase& c, std::ostream* os) { *os << c.name; }

constexpr int kStored = 12;  // the unit's records already uploaded: its mark of new records
constexpr int kRecords = 16;

class CutReload : public ::testing::TestWithParam<CutReloadCase>, protected LinkedUnit {
protected:
    Log log() const { return GetParam().log; }
    QString table() const {
        switch (log()) {
        case Log::Data: return QStringLiteral("History");
        case Log::Power: return QStringLiteral("Power");
        case Log::Alarm: return QStringLiteral("Alarm Log");
        }
        return {};
    }
    // Every field of every row, in stored order.
    QList<QVariantList> rows() {
        auto db = Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        return db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table()));
    }
    int nonBlankRows() {
        int n = 0;
        for (const QVariantList& r : rows()) n += !r.value(0).toString().isEmpty();
        return n;
    }

    // Records told apart in every field.
    void logRecords(int from, int to) {
        for (int i = from; i < to; ++i) {
            if (log() == Log::Alarm) {
                unitsim::AlarmEntry e;
                e.channel = 200 + i;
                e.description = "Rm" + QByteArray::number(i).rightJustified(4, '0');
                e.value = 250 + 3 * i;
                e.hour = 8 + i / 60;
                e.minute = i % 60;
                unit->alarmLog.records.push_back(e);
                continue;
            }
            unitsim::LogEntry e;
            e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            e.values = {{1, QByteArray::number(100 + i)}, {3, QByteArray::number(-20 - i)}, {205, QByteArray::number(300 + 7 * i)}};
            e.period = QByteArray::number(900 + i);
            e.watts = QByteArray::number(1500 + 11 * i);
            (log() == Log::Data ? unit->dataLog : unit->powerLog).records.push_back(e);
        }
    }
    void setSilence(int after) {
        unit->dataLog.silentAfter = unit->powerLog.silentAfter = unit->alarmLog.silentAfter = after;
    }
    size_t unitMark() const {
        switch (log()) {
        case Log::Data: return unit->dataLog.newMark;
        case Log::Power: return unit->powerLog.newMark;
        case Log::Alarm: return unit->alarmLog.newMark;
        }
        return 0;
    }

    void open() {
        (log() == Log::Data ? frame->mnuhistoryon : log() == Log::Power ? frame->mnupoweron : frame->mnualarmon)->trigger();
        find();
    }
    void find() {
        logWindow = log() == Log::Data    ? static_cast<LogWindow*>(program->forms->find<frmhistory>())
                    : log() == Log::Power ? static_cast<LogWindow*>(program->forms->find<frmpower>())
                                          : nullptr;
        alarmWindow = program->forms->find<frmalarm>();
    }
    bool opened() const { return log() == Log::Alarm ? bool(alarmWindow) : bool(logWindow); }
    QPushButton* reloadButton() const { return log() == Log::Alarm ? alarmWindow->upload : logWindow->upload; }
    QPushButton* newButton() const { return log() == Log::Alarm ? alarmWindow->uploadnew : logWindow->uploadnew; }
    // Running, or pressed and waiting for the line.
    bool running() const {
        if (UnitLine::of(sel->forms).workWaiting()) return true;
        return log() == Log::Alarm ? alarmWindow && alarmWindow->alarm_upload_running
                                   : logWindow && logWindow->log_upload_running;
    }
    // Presses the button (a reload's confirmation answered OK) and waits for the upload to end.
    bool upload(QPushButton* button) {
        program->ui.answers = {platform::Answer::OK};
        button->click();
        return runUntil([&] { return !running(); }, 60000, 50);
    }

    // The program started, its log window open, and the unit's first records uploaded.
    void storeFirstRecords() {
        ASSERT_NO_FATAL_FAILURE(start());
        unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
        logRecords(0, kStored);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(opened());
        ASSERT_TRUE(upload(newButton()));
    }

    QPointer<LogWindow> logWindow;
    QPointer<frmalarm> alarmWindow;
};

TEST_P(CutReload, ThenNewRecordsAreEachStoredOnce) {
    const CutReloadCase& c = GetParam();
    // The log holds the unit's first records, its mark behind them; then it logs more.
    ASSERT_NO_FATAL_FAILURE(storeFirstRecords());
    ASSERT_EQ(unitMark(), size_t(kStored));
    ASSERT_EQ(nonBlankRows(), kStored);
    logRecords(kStored, kRecords);
    program->ui.boxes.clear();

    // The reload is cut by the unit's silence.
    setSilence(c.cutAfter);
    program->ui.answers = {platform::Answer::OK};
    reloadButton()->click();
    ASSERT_TRUE(runUntil([&] { return program->ui.titles().contains(QStringLiteral("Communications Fail")); }, 30000, 50));
    ASSERT_FALSE(running());
    ASSERT_EQ(unitMark(), size_t(kStored));
    setSilence(-1);
    program->ui.boxes.clear();

    if (c.restart) {
        ASSERT_NO_FATAL_FAILURE(restartProgram());
        if (c.then == Then::Button) {
            ASSERT_NO_FATAL_FAILURE(open());
        }
    }
    if (c.then == Then::Button) {
        find();
        ASSERT_TRUE(opened());
        ASSERT_TRUE(upload(newButton()));
    } else {
        const int requests = unit->alarmLog.requests;
        unit->newAlarmNotice();
        ASSERT_TRUE(runUntil(
            [&] {
                find();
                return unit->alarmLog.requests > requests && !running();
            },
            60000, 50));
    }
    find();
    ASSERT_TRUE(opened());
    EXPECT_EQ(program->ui.titles(), QStringList{}) << "no box after the new records";
    EXPECT_EQ(unitMark(), size_t(kRecords));
    EXPECT_EQ(nonBlankRows(), kRecords);

    // The table is what a reload that completes makes of the unit's log, every field of every row.
    const QList<QVariantList> after = rows();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_EQ(rows(), after);
    EXPECT_EQ(nonBlankRows(), kRecords);
}

std::vector<CutReloadCase> cases() {
    std::vector<CutReloadCase> out;
    static std::vector<std::string> names;
    names.reserve(64);
    for (const Log log : {Log::Data, Log::Power, Log::Alarm})
        for (const int cut : {kStored + 2, kStored - 2})
            for (const Then then : {Then::Button, Then::Notice})
                for (const bool restart : {false, true}) {
                    if (then == Then::Notice && log != Log::Alarm) continue;
                    names.push_back(std::string(log == Log::Data ? "Data" : log == Log::Power ? "Power" : "Alarm") + "CutAfter" +
                                    std::to_string(cut) + (then == Then::Button ? "ThenButton" : "ThenNotice") +
                                    (restart ? "AfterRestart" : ""));
                    out.push_back({names.back().c_str(), log, cut, then, restart});
                }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Logs, CutReload, ::testing::ValuesIn(cases()),
                         [](const auto& i) { return std::string(i.param.name); });

// An upload of new records given up before its last record, which the unit then sends late: the
// unit has handed every record, and the next upload of new records begins behind them. Nothing
// stored is written over; the late record alone is not stored.
class LateLastRecord : public CutReload {};

TEST_P(LateLastRecord, TheNextNewRecordsGoBehindTheRows) {
    ASSERT_NO_FATAL_FAILURE(storeFirstRecords());
    logRecords(kStored, kStored + 4);
    const QList<QVariantList> before = rows();
    program->ui.boxes.clear();

    // Three of the four, then the unit holds the last until the upload has given up. (The alarm
    // log's "V" ends the exchange it hears: that record is already on its way.)
    if (log() == Log::Alarm) {
        unit->alarmLog.lateAfter = 3;
        unit->alarmLog.lateMs = 3000;
    } else {
        setSilence(3);
    }
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return program->ui.titles().contains(QStringLiteral("Communications Fail")); }, 30000, 50));
    ASSERT_FALSE(running());
    const QList<QVariantList> cut = rows();
    if (log() != Log::Alarm) (log() == Log::Data ? unit->dataLog : unit->powerLog).answerLate(*unit);
    ASSERT_TRUE(runUntil([&] { return unitMark() == size_t(kStored + 4); }, 5000, 50));
    run(2000, 50);
    EXPECT_EQ(rows(), cut) << "the late record is not stored";
    program->ui.boxes.clear();

    logRecords(kStored + 4, kStored + 6);
    ASSERT_TRUE(upload(newButton()));
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_EQ(unitMark(), size_t(kStored + 6));
    // The rows as they were after the cut, then the two new records: none written over. (The
    // second column, each row's time base offset, is worked out again by the upload.)
    const auto records = [this](const QList<QVariantList>& table) {
        QList<QVariantList> out;
        for (QVariantList r : table)
            if (!r.value(0).toString().isEmpty()) {
                if (log() != Log::Alarm) r.removeAt(1);
                out << r;
            }
        return out;
    };
    const QList<QVariantList> stored = records(rows()), cutStored = records(cut);
    ASSERT_EQ(stored.size(), kStored + 3 + 2);
    EXPECT_EQ(stored.mid(0, kStored + 3), cutStored);
    EXPECT_EQ(stored.mid(0, kStored), records(before).mid(0, kStored));
}

// A record that comes after its upload gave up, with the operator's next upload of new records
// already pressed: that press waits for it, so it is not read as the next upload's first record.
// Each record is stored once, in the unit's order.
TEST_P(LateLastRecord, ALateRecordIsNotTheNextUploadsFirst) {
    ASSERT_NO_FATAL_FAILURE(storeFirstRecords());
    logRecords(kStored, kStored + 4);
    program->ui.boxes.clear();
    // The second of the four goes out a second after its upload gave up.
    const int lateMs = log() == Log::Alarm ? 3000 : 6000;
    if (log() == Log::Alarm) {
        unit->alarmLog.lateAfter = 1;
        unit->alarmLog.lateMs = lateMs;
    } else {
        auto& l = log() == Log::Data ? unit->dataLog : unit->powerLog;
        l.lateAfter = 1;
        l.lateMs = lateMs;
    }
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return program->ui.titles().contains(QStringLiteral("Communications Fail")); }, 30000, 50));
    ASSERT_FALSE(running());
    program->ui.boxes.clear();
    unit->dataLog.lateAfter = unit->powerLog.lateAfter = unit->alarmLog.lateAfter = -1;
    const auto requests = [&] {
        return log() == Log::Alarm ? unit->alarmLog.requests
                                   : (log() == Log::Data ? unit->dataLog : unit->powerLog).requests;
    };
    const int before = requests();
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return requests() > before && !running(); }, 30000, 50));
    run(2000, 50);
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_EQ(requests(), before + 1);
    EXPECT_EQ(unitMark(), size_t(kStored + 4));
    EXPECT_EQ(nonBlankRows(), kStored + 4);
    // The rows are the unit's records, once each in its order: every field against a reload's.
    const QList<QVariantList> after = rows();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_EQ(rows(), after);
}

INSTANTIATE_TEST_SUITE_P(Logs, LateLastRecord,
                         ::testing::Values(CutReloadCase{"Data", Log::Data, 0, Then::Button, false},
                                           CutReloadCase{"Power", Log::Power, 0, Then::Button, false},
                                           CutReloadCase{"Alarm", Log::Alarm, 0, Then::Button, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
