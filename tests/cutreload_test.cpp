// A reload cut half-way, then the unit's new records: whether the operator presses the upload of
// new records or the unit's "alm-new" loads new alarms, and whether the program was ended and
// started again in between, each of the unit's records is stored once, in the data, power and
// alarm logs. Over the pty, replies split by the simulated unit, through the controls.
#include "tests/support/LogUnit.h"

#include <gtest/gtest.h>

using testing_support::Log;
using testing_support::LogUnit;

namespace {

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

class CutReload : public ::testing::TestWithParam<CutReloadCase>, protected LogUnit {
protected:
    void SetUp() override { kind = GetParam().log; }
    Log log() const { return kind; }

    // The program started, its log window open, and the unit's first records uploaded.
    void storeFirstRecords() {
        ASSERT_NO_FATAL_FAILURE(start());
        unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
        logRecords(0, kStored);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(opened());
        ASSERT_TRUE(upload(newButton()));
    }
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
class LateLastRecord : public CutReload {
protected:
    // The unit's first record comes only after its upload of new records gave up: no row holds it.
    void firstRecordAfterItsUploadGaveUp() {
        ASSERT_NO_FATAL_FAILURE(start());
        unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
        logRecords(0, 1);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(opened());
        if (log() == Log::Alarm) {
            unit->alarmLog.lateAfter = 0;
            unit->alarmLog.lateMs = 3000;
        } else {
            auto& l = log() == Log::Data ? unit->dataLog : unit->powerLog;
            l.lateAfter = 0;
            l.lateMs = 12000;
        }
        newButton()->click();
        ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
        ASSERT_TRUE(runUntil([&] { return unitMark() == 1u && !lineAwaitsReply(); }, 30000, 50));
        unit->dataLog.lateAfter = unit->powerLog.lateAfter = unit->alarmLog.lateAfter = -1;
    }
};
::testing::AssertionResult eachOnceInOrder(LogUnit& t, int records);
::testing::AssertionResult rowsHold(LogUnit& t, const QList<int>& records);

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

// The first record of an upload of new records comes only after the upload gave up, and is not
// stored; the next upload of new records stores the record after it. Nothing is owed then, so a
// reload's first record, which no row holds, is the unit's first: it is stored first, not kept
// back as an earlier request's answer and lost.
TEST_P(LateLastRecord, AReloadStoresAFirstRecordNoRowHolds) {
    ASSERT_NO_FATAL_FAILURE(firstRecordAfterItsUploadGaveUp());
    ASSERT_EQ(nonBlankRows(), 0);
    logRecords(1, 2);
    program->ui.boxes.clear();
    ASSERT_TRUE(upload(newButton()));
    ASSERT_EQ(nonBlankRows(), 1);
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_FALSE(failed());
    EXPECT_TRUE(eachOnceInOrder(*this, 2));
}

// A request the unit never answers: the line says an answer is owed, so a reload kept back its
// first record, which no row holds, and judged it owed when the next was the first row's. The
// unit owed nothing: the reload completes without handing that record again, so it was the
// unit's first, and is stored first.
TEST_P(LateLastRecord, AReloadAfterARequestNeverAnsweredStoresTheUnitsFirstRecord) {
    ASSERT_NO_FATAL_FAILURE(firstRecordAfterItsUploadGaveUp());
    logRecords(1, 3);
    program->ui.boxes.clear();
    // The second is stored; the unit never answers the request for the third.
    setSilence(1);
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 30000, 50));
    setSilence(-1);
    ASSERT_TRUE(rowsHold(*this, {1}));
    program->ui.boxes.clear();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_FALSE(failed());
    EXPECT_TRUE(eachOnceInOrder(*this, 3));
}

INSTANTIATE_TEST_SUITE_P(Logs, LateLastRecord,
                         ::testing::Values(CutReloadCase{"Data", Log::Data, 0, Then::Button, false},
                                           CutReloadCase{"Power", Log::Power, 0, Then::Button, false},
                                           CutReloadCase{"Alarm", Log::Alarm, 0, Then::Button, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The rows against the unit's records by their fields: these records, in this order.
::testing::AssertionResult rowsHold(LogUnit& t, const QList<int>& records) {
    QList<int> seen;
    for (const QVariantList& r : t.rows())
        if (!r.value(0).toString().isEmpty()) seen << t.recordOf(r);
    if (seen == records) return ::testing::AssertionSuccess();
    QStringList s;
    for (int i : seen) s << QString::number(i);
    return ::testing::AssertionFailure() << "rows hold records " << s.join(',').toStdString();
}

// Each record once, in the unit's order.
::testing::AssertionResult eachOnceInOrder(LogUnit& t, int records) {
    QList<int> all;
    for (int i = 0; i < records; ++i) all << i;
    return rowsHold(t, all);
}

class ReportedSequence : public CutReload {
protected:
    // An upload of new records cut after two by the busy unit, which stays silent past the late
    // window; the operator presses again after each give-up, and the unit's silence gives up on
    // each press's first record as well until `giveUps` uploads have given up (the cut one the
    // first). The unit then answers every request in order: the answers owed to earlier requests
    // come before the last press's own.
    void giveUpsThenAPress(int giveUps) {
        program->ui.boxes.clear();
        unit->stallAfterRecords = 2;
        newButton()->click();
        for (int press = 0; press < giveUps; ++press) {
            ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50)) << "give-up " << press;
            ASSERT_TRUE(unit->stalled());
            ASSERT_EQ(nonBlankRows(), kStored + 2);
            ASSERT_NO_FATAL_FAILURE(pressOnceTheLineRests());
        }
        // Every request held, the alarm log's give-ups each with its "V".
        ASSERT_EQ(unit->heldRequests(), size_t(log() == Log::Alarm ? 2 * giveUps + 1 : giveUps + 1));
        ASSERT_NO_FATAL_FAILURE(answerHeldRequests());
    }
    // After a give-up: the operator's next upload of new records, pressed once the line rests,
    // reaches the unit.
    void pressOnceTheLineRests() {
        program->ui.boxes.clear();
        ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 60000, 100));
        const size_t held = unit->heldRequests();
        newButton()->click();
        ASSERT_TRUE(runUntil([&] { return unit->heldRequests() > held; }, 10000, 50)) << "the press went out";
    }
    // The unit answers the requests it held, in order, and the upload they end completes.
    void answerHeldRequests() {
        unit->answerHeld();
        ASSERT_TRUE(runUntil([&] { return !running(); }, 60000, 50));
        run(1000, 50);
    }
    void clearDataBase() {
        program->ui.boxes.clear();
        program->ui.answers = {platform::Answer::OK};
        clearButton()->click();
        ASSERT_TRUE(runUntil([&] { return nonBlankRows() == 0; }, 10000, 50));
        program->ui.boxes.clear();
    }
};

// Two reloads cut by the unit's silence, the second earlier than the first, then the new records:
// the rows behind the second cut still hold the first's records, the unit's mark among them.
TEST_P(ReportedSequence, TwoCutReloadsTheSecondEarlierThenNewRecords) {
    ASSERT_NO_FATAL_FAILURE(storeFirstRecords());
    logRecords(kStored, kRecords);
    for (const int cut : {kStored + 2, 5}) {
        program->ui.boxes.clear();
        setSilence(cut);
        program->ui.answers = {platform::Answer::OK};
        reloadButton()->click();
        ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50)) << cut;
        ASSERT_FALSE(running());
        setSilence(-1);
    }
    program->ui.boxes.clear();
    ASSERT_TRUE(upload(newButton()));
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_EQ(unitMark(), size_t(kRecords));
    EXPECT_TRUE(eachOnceInOrder(*this, kRecords));
    // Every field as a reload that completes stores it.
    const QList<QVariantList> after = rows();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_EQ(rows(), after);
}

// An upload of new records cut by the unit's silence while its request for the next record is
// unanswered; the unit stays silent past the time a late record is waited for, the operator asks
// for the new records again, and the unit then answers both requests in order: the record owed to
// the cut upload is read first, as the new upload's.
TEST_P(ReportedSequence, ARecordOwedToACutUploadReadFirst) {
    ASSERT_NO_FATAL_FAILURE(storeFirstRecords());
    logRecords(kStored, kRecords);
    ASSERT_NO_FATAL_FAILURE(giveUpsThenAPress(1));
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_EQ(unitMark(), size_t(kRecords));
    EXPECT_TRUE(eachOnceInOrder(*this, kRecords));
    const QList<QVariantList> after = rows();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_EQ(rows(), after);
}

// The same with the busy unit silent again through a second press, which gives up on its first
// record as well; a third goes out, and two answers owed to earlier requests are read first.
TEST_P(ReportedSequence, TwoRecordsOwedToEarlierUploadsReadFirst) {
    ASSERT_NO_FATAL_FAILURE(storeFirstRecords());
    logRecords(kStored, kRecords);
    ASSERT_NO_FATAL_FAILURE(giveUpsThenAPress(2));
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_EQ(unitMark(), size_t(kRecords));
    EXPECT_TRUE(eachOnceInOrder(*this, kRecords));
    const QList<QVariantList> after = rows();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_EQ(rows(), after);
}

// The same when the answer the cut upload is owed is the unit's last record: it moves the unit's
// mark behind every record, so the presses' requests find nothing new and nothing comes again in
// its turn. It goes after the cut upload's last record, where it was owed, not at the mark.
TEST_P(ReportedSequence, TheLastRecordOwedToACutUploadReadFirstAfterASecondGaveUp) {
    ASSERT_NO_FATAL_FAILURE(storeFirstRecords());
    logRecords(kStored, kStored + 3);
    ASSERT_NO_FATAL_FAILURE(giveUpsThenAPress(2));
    EXPECT_EQ(unitMark(), size_t(kStored + 3));
    EXPECT_TRUE(eachOnceInOrder(*this, kStored + 3));
    const QList<QVariantList> after = rows();
    program->ui.boxes.clear();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_EQ(rows(), after);
}

// A record whose answer came only after its upload gave up leaves a gap among the rows (record
// 5, the last of its upload); later records are stored behind it. A reload cut after record 4 by
// a silence longer than the late window then owes record 5, read first by the next upload of new
// records: it goes between records 4 and 6, not behind the rows.
TEST_P(ReportedSequence, ARecordOwedToACutReloadReadFirstGoesAmongTheRows) {
    ASSERT_NO_FATAL_FAILURE(start());
    unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
    logRecords(0, 6);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(opened());
    unit->stallAfterRecords = 5;
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    unit->answerHeld();
    ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 60000, 100));
    ASSERT_EQ(unitMark(), 6u);
    ASSERT_EQ(nonBlankRows(), 5);
    logRecords(6, 8);
    program->ui.boxes.clear();
    ASSERT_TRUE(upload(newButton()));
    ASSERT_EQ(nonBlankRows(), 7);
    unit->stallAfterRecords = 5;
    program->ui.answers = {platform::Answer::OK};
    reloadButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    ASSERT_TRUE(unit->stalled());
    ASSERT_NO_FATAL_FAILURE(pressOnceTheLineRests());
    ASSERT_NO_FATAL_FAILURE(answerHeldRequests());
    EXPECT_TRUE(eachOnceInOrder(*this, 8));
    // Every field as a reload that completes stores it, once an upload has completed.
    logRecords(8, 9);
    program->ui.boxes.clear();
    ASSERT_TRUE(upload(newButton()));
    EXPECT_TRUE(eachOnceInOrder(*this, 9));
    const QList<QVariantList> after = rows();
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_EQ(rows(), after);
}

// After Clear Data Base the rows hold only records uploaded since: the unit's first is not
// among them, and a reload, with nothing owed to an earlier request, stores it first.
TEST_P(ReportedSequence, AReloadAfterClearDataBaseStoresTheUnitsFirstRecord) {
    ASSERT_NO_FATAL_FAILURE(start());
    unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
    logRecords(0, 1);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(opened());
    ASSERT_TRUE(upload(newButton()));
    ASSERT_NO_FATAL_FAILURE(clearDataBase());
    logRecords(1, 3);
    ASSERT_TRUE(upload(newButton()));
    ASSERT_TRUE(rowsHold(*this, {1, 2}));
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_TRUE(eachOnceInOrder(*this, 3));
}

// An upload of new records cut after its first record leaves a place for an answer it may be
// owed; a reload then gets no answer at all, past the late window. The next upload of new records
// reads the reload's first record first: it is the one owed, and goes before the rows, not at the
// place the earlier cut left.
TEST_P(ReportedSequence, ARecordOwedToAReloadCutBeforeItsFirstGoesBeforeTheRows) {
    ASSERT_NO_FATAL_FAILURE(start());
    unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
    logRecords(0, 3);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(opened());
    ASSERT_TRUE(upload(newButton()));
    ASSERT_NO_FATAL_FAILURE(clearDataBase());
    logRecords(3, 6);
    unit->stallAfterRecords = 1;
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    unit->answerHeld();
    ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 60000, 100));
    ASSERT_TRUE(rowsHold(*this, {3}));
    program->ui.boxes.clear();
    unit->stall();
    program->ui.answers = {platform::Answer::OK};
    reloadButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    ASSERT_NO_FATAL_FAILURE(pressOnceTheLineRests());
    ASSERT_NO_FATAL_FAILURE(answerHeldRequests());
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_TRUE(rowsHold(*this, {0, 3, 4, 5}));
}

// After Clear Data Base an upload of new records is cut short: the rows hold records 7-9, the
// unit's mark still at 7. The next is cut after its first record by a silence past the late
// window, and a reload is pressed: the unit answers the held request first (record 8, which a row
// holds already) and then the reload. The reload leaves exactly the unit's records, in its order.
TEST_P(ReportedSequence, AReloadAfterAnOwedRecordARowHoldsStoresTheUnitsOrder) {
    ASSERT_NO_FATAL_FAILURE(start());
    unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
    logRecords(0, 7);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(opened());
    ASSERT_TRUE(upload(newButton()));
    ASSERT_NO_FATAL_FAILURE(clearDataBase());
    logRecords(7, 13);
    unit->stallAfterRecords = 3;
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    unit->answerHeld();
    ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 60000, 100));
    ASSERT_TRUE(rowsHold(*this, {7, 8, 9}));
    ASSERT_EQ(unitMark(), 7u);
    program->ui.boxes.clear();
    unit->stallAfterRecords = 1;
    newButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    ASSERT_TRUE(unit->stalled());
    program->ui.boxes.clear();
    ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 60000, 100));
    const size_t held = unit->heldRequests();
    program->ui.answers = {platform::Answer::OK};
    reloadButton()->click();
    ASSERT_TRUE(runUntil([&] { return unit->heldRequests() > held; }, 10000, 50)) << "the reload went out";
    program->ui.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(answerHeldRequests());
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_EQ(unitMark(), 13u);
    EXPECT_TRUE(eachOnceInOrder(*this, 13));
}

// The unit's log cleared at the unit while the table still holds its old records 0-7; the unit
// logs 12 on. A reload cut by the unit's silence after two records writes them over the first
// rows, the old records behind; the unit logs more and the operator uploads the new records: each
// of the unit's records is stored once, in its order, and a reload that completes leaves exactly
// them, every field as the upload stored it.
TEST_P(ReportedSequence, ACutReloadAfterTheUnitsLogWasClearedThenNewRecords) {
    ASSERT_NO_FATAL_FAILURE(start());
    unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
    logRecords(0, 8);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(opened());
    ASSERT_TRUE(upload(newButton()));
    ASSERT_TRUE(eachOnceInOrder(*this, 8));
    program->ui.boxes.clear();
    program->ui.answers = {platform::Answer::OK};
    (log() == Log::Alarm ? alarmWindow->Command3 : logWindow->Command3)->click();
    ASSERT_TRUE(runUntil([&] { return unitRecords() == 0 && !running() && !lineAwaitsReply(); }, 30000, 50));
    ASSERT_EQ(nonBlankRows(), 8);
    logRecords(12, 16);
    program->ui.boxes.clear();
    setSilence(2);
    program->ui.answers = {platform::Answer::OK};
    reloadButton()->click();
    ASSERT_TRUE(runUntil([&] { return failed(); }, 30000, 50));
    ASSERT_FALSE(running());
    setSilence(-1);
    logRecords(16, 18);
    program->ui.boxes.clear();
    ASSERT_TRUE(upload(newButton()));
    EXPECT_EQ(program->ui.titles(), QStringList{});
    EXPECT_EQ(unitMark(), 6u);
    QList<int> stored, theUnits = {12, 13, 14, 15, 16, 17};
    QMap<int, QVariantList> fields;
    for (const QVariantList& r : rows())
        if (const int i = recordOf(r); theUnits.contains(i)) {
            stored << i;
            fields[i] = r;
        }
    EXPECT_EQ(stored, theUnits);
    ASSERT_TRUE(upload(reloadButton()));
    EXPECT_TRUE(rowsHold(*this, theUnits));
    for (const QVariantList& r : rows())
        if (const int i = recordOf(r); fields.contains(i)) {
            EXPECT_EQ(r, fields[i]) << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Logs, ReportedSequence,
                         ::testing::Values(CutReloadCase{"Data", Log::Data, 0, Then::Button, false},
                                           CutReloadCase{"Power", Log::Power, 0, Then::Button, false},
                                           CutReloadCase{"Alarm", Log::Alarm, 0, Then::Button, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
