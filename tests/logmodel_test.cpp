// The unit's data, power and alarm logs as a model, against the program over the pty: seeded
// sequences of what the operator and the unit do (reloads and uploads of new records, each
// completing or cut by the unit's silence, shorter or longer than the line waits for a late
// record, or by the unit's restart or "nocomp" read at a record, the cut at the first, the last or
// any record between; the unit logging more; Exit, or the program killed, and a start on the same
// folder; Clear Data Base; the unit's log cleared at the unit, the table keeping its rows). After
// every step the rows hold each record at most once, the unit's in its order, and what a completed
// upload handed over; after a last upload of new records and a reload, exactly the unit's records,
// every field. LOGMODEL_SEEDS ("first-last") and LOGMODEL_STEPS run other sequences (the soak);
// LOGMODEL_TRACE=1 prints the model and the rows after every step.
#include "tests/support/LogUnit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using testing_support::Log;
using testing_support::LogUnit;

namespace {

// What the unit holds and hands over: its records, its mark of new records and the rule that
// moves it (behind every record, once the last record of an upload has gone, read or not); the
// requests a silent unit holds, answered in order when it speaks again.
struct UnitModel {
    int records = 0;  // every record logged; those before `first` cleared at the unit
    int first = 0;
    int mark = 0;
    int from = 0, sent = 0;  // the upload under way: its first record and how many have gone
    bool active = false;
    std::vector<char> held;  // 'r' reload, 'n' new records, 'e' next record, 'v' abandon

    // The unit answers a request; a record handed over moves the mark when it is the last.
    void answer(char request) {
        if (request == 'v') {
            active = false;
            return;
        }
        if (request == 'e' && !active) return;
        if (request != 'e') {
            from = request == 'r' ? first : mark;
            sent = 0;
            active = from < records;
            if (!active) return;
        }
        ++sent;
        if (from + sent >= records) {
            active = false;
            mark = records;
        }
    }
    // The unit's log cleared: its mark at its (empty) end.
    void clear() {
        first = mark = records;
        active = false;
    }
};

enum class Step { Add, NewRecords, Reload, Restart, ClearDataBase, Kill, UnitReset };
enum class End { Completes, ShortSilence, LongSilence, UnitRestarts, NoComp };

class LogModel : public ::testing::TestWithParam<Log>, protected LogUnit {
protected:
    void SetUp() override { kind = GetParam(); }

    // Each record at most once, the unit's in its order (rows of records cleared at the unit stay
    // until a reload completes); `exactly` from..to all there.
    ::testing::AssertionResult rowsAllowed(int from = -1, int to = -1, bool exact = false) {
        QList<int> seen;
        for (const QVariantList& r : rows())
            if (!r.value(0).toString().isEmpty()) seen << recordOf(r);
        QStringList text;
        for (int i : seen) text << QString::number(i);
        const auto fail = [&](const char* why) {
            return ::testing::AssertionFailure() << why << "; rows hold records " << text.join(',').toStdString();
        };
        int last = -1;
        QList<int> cleared;
        for (const int i : seen) {
            if (i < 0 || i >= model.records) return fail("a row that is none of the unit's records");
            if (i < model.first) {
                if (cleared.contains(i)) return fail("a record cleared at the unit twice");
                cleared << i;
                continue;
            }
            if (i <= last) return fail("a record twice or out of order");
            last = i;
        }
        for (int i = std::max(from, 0); i < to; ++i)
            if (!seen.contains(i)) return fail(QStringLiteral("record %1 handed over is missing").arg(i).toUtf8().constData());
        if (exact && seen.size() != to - std::max(from, 0)) return fail("more rows than the unit's records");
        return ::testing::AssertionSuccess();
    }

    bool noticeBox() const {
        return program->ui.titles().contains(QStringLiteral("No Data Logged")) ||
               program->ui.titles().contains(QStringLiteral("No Alarms Logged"));
    }

    void addRecords(int n) {
        logRecords(model.records, model.records + n);
        model.records += n;
    }

    // The unit speaks again: what it held is answered in order.
    void resume() {
        for (char r : std::exchange(model.held, {})) model.answer(r);
        unit->answerHeld();
        ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply() && !running(); }, 60000, 50));
        run(500, 50);
    }

    // One upload from its button to its end; `long silence` before it: the unit still holds the
    // cut upload's request and answers it first, once the press has gone out.
    void uploadStep(bool reload, End end) {
        program->ui.boxes.clear();
        const bool owed = unit->stalled();
        if (owed) {
            ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 60000, 100));
        }
        const int remaining = model.records - (reload ? model.first : model.mark);
        int cutAfter = -1;
        if (!owed && end != End::Completes && remaining >= 2) {
            // The first record, the last, or one between.
            const unsigned where = rng() % 3;
            cutAfter = where == 0 ? 1 : where == 1 ? remaining - 1 : 1 + int(rng() % unsigned(remaining - 1));
            unit->stallAfterRecords = cutAfter;
        }
        const size_t heldBefore = unit->heldRequests();
        program->ui.answers = {platform::Answer::OK};
        (reload ? reloadButton() : newButton())->click();
        program->ui.boxes.clear();  // the reload's confirmation, answered
        if (owed) {
            ASSERT_TRUE(runUntil([&] { return unit->heldRequests() > heldBefore; }, 20000, 50)) << "the press went out";
            model.held.push_back(reload ? 'r' : 'n');
            for (char r : std::exchange(model.held, {})) model.answer(r);
            unit->answerHeld();
        } else {
            model.answer(reload ? 'r' : 'n');
        }
        const int from = model.from;
        if (cutAfter < 0) {
            ASSERT_TRUE(runUntil([&] { return !running(); }, 60000, 50));
            // The records of the unit's upload from `from` have all gone: the mark is behind them.
            for (int i = model.sent; i < model.records - from; ++i) model.answer('e');
            run(300, 50);
            const QStringList boxes = program->ui.titles();
            if (from >= model.records && !owed) {
                EXPECT_TRUE(noticeBox()) << boxes.join(',').toStdString() << " requests " << requests();
            } else {
                EXPECT_TRUE(boxes.isEmpty() || (owed && noticeBox())) << boxes.join(',').toStdString();
                if (boxes.isEmpty()) {
                    EXPECT_TRUE(rowsAllowed(from, model.records, reload)) << (reload ? "reload" : "new records");
                }
            }
            return;
        }
        for (int i = 1; i < cutAfter; ++i) model.answer('e');
        if (end == End::UnitRestarts || end == End::NoComp) {
            // Read while the unit holds the request for the next record: the line goes, the unit
            // answers what it holds into it, and the operator connects and opens the log again.
            ASSERT_TRUE(runUntil([&] { return unit->stalled(); }, 60000, 50));
            unit->send(end == End::NoComp ? QByteArray("nocomp") : QByteArray("AT&FE0"));
            ASSERT_TRUE(runUntil([&] { return !UnitLine::of(sel->forms).portOpen() && !running(); }, 20000, 50));
            model.held.push_back('e');
            ASSERT_NO_FATAL_FAILURE(resume());
            program->ui.boxes.clear();
            ASSERT_NO_FATAL_FAILURE(reconnect());
            return;
        }
        ASSERT_TRUE(runUntil([&] { return failed(); }, 60000, 50));
        ASSERT_TRUE(unit->stalled());
        model.held.push_back('e');
        if (kind == Log::Alarm) model.held.push_back('v');
        program->ui.boxes.clear();
        if (end == End::ShortSilence) {
            ASSERT_NO_FATAL_FAILURE(resume());
        }
    }

    void reconnect() {
        testing_support::clickDisconnect(*frame);
        testing_support::click(sel->Command3);
        ASSERT_TRUE(runUntil([&] { return UnitLine::of(sel->forms).portOpen() && connectedToUnit(); }, 20000, 50))
            << program->ui.titles().join(',').toStdString() << " / " << sel->Label1[2]->text().toStdString();
        program->ui.boxes.clear();
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(opened());
    }

    void step(Step s, End end) {
        // A silence longer than the line waits ends with the next upload's request; before anything
        // else the unit speaks again.
        if (unit->stalled() && s != Step::NewRecords && s != Step::Reload) {
            ASSERT_NO_FATAL_FAILURE(resume());
        }
        switch (s) {
        case Step::Add: addRecords(1 + int(rng() % 3)); break;
        case Step::NewRecords: ASSERT_NO_FATAL_FAILURE(uploadStep(false, end)); break;
        case Step::Reload: ASSERT_NO_FATAL_FAILURE(uploadStep(true, end)); break;
        case Step::Restart:
            ASSERT_NO_FATAL_FAILURE(restartProgram());
            ASSERT_NO_FATAL_FAILURE(open());
            ASSERT_TRUE(opened());
            break;
        case Step::Kill:
            // Cut off without its Exit (kill -9, the machine switched off), started again.
            ASSERT_NO_FATAL_FAILURE(startAgain());
            ASSERT_NO_FATAL_FAILURE(open());
            ASSERT_TRUE(opened());
            break;
        case Step::ClearDataBase:
            program->ui.boxes.clear();
            program->ui.answers = {platform::Answer::OK};
            clearButton()->click();
            run(500, 50);
            EXPECT_EQ(nonBlankRows(), 0);
            program->ui.boxes.clear();
            break;
        case Step::UnitReset: {
            // The unit's own log cleared by the window's button, confirmed; the table stays.
            const int clears = kind == Log::Alarm ? unit->alarmLog.clears : (kind == Log::Data ? unit->dataLog : unit->powerLog).clears;
            program->ui.boxes.clear();
            program->ui.answers = {platform::Answer::OK};
            (kind == Log::Alarm ? alarmWindow->Command3 : logWindow->Command3)->click();
            ASSERT_TRUE(runUntil(
                [&] {
                    const int now = kind == Log::Alarm ? unit->alarmLog.clears : (kind == Log::Data ? unit->dataLog : unit->powerLog).clears;
                    return now > clears && !running() && !lineAwaitsReply();
                },
                30000, 50));
            run(500, 50);
            program->ui.boxes.clear();
            model.clear();
            break;
        }
        }
        EXPECT_EQ(unitMark(), size_t(model.mark - model.first)) << "the unit's mark as the model moves it";
        EXPECT_TRUE(rowsAllowed());
    }

    // LOGMODEL_TRACE: the unit's records and mark and the rows' records after each step.
    void trace(const QString& what) {
        if (!qEnvironmentVariableIsSet("LOGMODEL_TRACE")) return;
        QStringList held;
        for (const QVariantList& r : rows()) held << (r.value(0).toString().isEmpty() ? QStringLiteral("_") : QString::number(recordOf(r)));
        std::printf("%-22s unit %d mark %d%s rows %s\n", what.toUtf8().constData(), model.records, model.mark,
                    unit->stalled() ? " silent" : "", held.join(',').toUtf8().constData());
    }

    void runSequence(unsigned seed, int steps) {
        rng.seed(seed);
        model = {};
        ASSERT_NO_FATAL_FAILURE(start());
        unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = 10;
        addRecords(3 + int(rng() % 6));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(opened());
        trace(QStringLiteral("start"));
        QStringList done;
        for (int i = 0; i < steps; ++i) {
            const unsigned pick = rng() % 100;
            const Step s = pick < 25   ? Step::Add
                           : pick < 56 ? Step::NewRecords
                           : pick < 82 ? Step::Reload
                           : pick < 88 ? Step::Restart
                           : pick < 92 ? Step::Kill
                           : pick < 96 ? Step::ClearDataBase
                                       : Step::UnitReset;
            const unsigned e = rng() % 8;
            const End end = e < 2 ? End::Completes : e < 4 ? End::ShortSilence : e < 6 ? End::LongSilence
                            : e == 6                 ? End::UnitRestarts
                                                     : End::NoComp;
            static const char* const stepNames[] = {"add", "new", "reload", "restart", "clear", "kill", "unit reset"};
            static const char* const endNames[] = {"", " whole", " cut short", " cut long", " cut by a restart", " cut by nocomp"};
            const bool upload = s == Step::NewRecords || s == Step::Reload;
            done << QString::fromLatin1(stepNames[int(s)]) + QLatin1String(upload ? endNames[int(end) + 1] : "");
            SCOPED_TRACE(done.join(QStringLiteral(", ")).toStdString());
            ASSERT_NO_FATAL_FAILURE(step(s, end));
            trace(done.last());
            if (HasFailure()) return;
        }
        // The last records, then a reload: exactly the unit's records, every field as a reload
        // into an empty table stores them.
        SCOPED_TRACE(done.join(QStringLiteral(", ")).toStdString() + ", new whole, reload whole");
        if (unit->stalled()) {
            ASSERT_NO_FATAL_FAILURE(resume());
        }
        // A unit whose log is empty answers a reload with "no data log", which ends it leaving
        // every row: only a reload that hands a record deletes the excess.
        if (model.first == model.records) addRecords(1);
        ASSERT_NO_FATAL_FAILURE(uploadStep(false, End::Completes));
        ASSERT_NO_FATAL_FAILURE(uploadStep(true, End::Completes));
        ASSERT_TRUE(rowsAllowed(model.first, model.records, true));
        const QList<QVariantList> stored = rows();
        ASSERT_NO_FATAL_FAILURE(step(Step::ClearDataBase, End::Completes));
        ASSERT_NO_FATAL_FAILURE(uploadStep(true, End::Completes));
        EXPECT_EQ(rows(), stored);
    }

    UnitModel model;
    std::mt19937 rng;
};

std::vector<unsigned> seeds() {
    const QByteArray range = qgetenv("LOGMODEL_SEEDS");
    if (range.isEmpty()) return {1, 2, 3, 4, 5, 6};
    const QList<QByteArray> ends = range.split('-');
    std::vector<unsigned> out;
    for (unsigned s = ends.value(0).toUInt(); s <= ends.value(ends.size() - 1).toUInt(); ++s) out.push_back(s);
    return out;
}

TEST_P(LogModel, EveryRecordOnceInTheUnitsOrder) {
    const int steps = qEnvironmentVariableIsSet("LOGMODEL_STEPS") ? qEnvironmentVariableIntValue("LOGMODEL_STEPS") : 10;
    for (unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_NO_FATAL_FAILURE(runSequence(seed, steps));
        if (HasFailure()) {
            ADD_FAILURE() << "failing seed " << seed << " (" << testing_support::logName(kind) << " log)";
            return;
        }
        stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, LogModel, ::testing::Values(Log::Data, Log::Power, Log::Alarm),
                         [](const auto& i) { return std::string(testing_support::logName(i.param)); });

}  // namespace
