// One exchange on the line at a time, over the pty and through the controls: a request's reply
// ends only its own exchange, a press waits (seen, bounded) while another holds the line, and the
// line closing leaves nothing of before for the next request to wait out.
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "logs/frmupload.h"
#include "status/graphics/frmstatusg.h"
#include "status/tables/frmmultiprobes.h"
#include "tests/support/LinkedUnit.h"

#include <QAction>
#include <gtest/gtest.h>

using testing_support::click;
using testing_support::LinkedUnit;
using testing_support::pumpUntil;

namespace {

enum class Log { Data, Power };

struct LogExchange : LinkedUnit, ::testing::TestWithParam<Log> {
    LogWindow* w = nullptr;

    void open() {
        beforeLoad = [](testing_support::ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
        ASSERT_NO_FATAL_FAILURE(start());
        addRecords();
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
    void openWindow() {
        if (GetParam() == Log::Data) {
            frame->mnuhistoryon->trigger();
            w = program->forms->find<frmhistory>();
        } else {
            frame->mnupoweron->trigger();
            w = program->forms->find<frmpower>();
        }
        ASSERT_TRUE(w);
        program->ui.boxes.clear();
    }
    void addRecords() {
        for (int i = 0; i < 4; ++i) {
            unitsim::LogEntry e;
            e.time = QStringLiteral("10:%1").arg(10 + i).toLatin1();
            e.values = {{1, QByteArray::number(50 + i)}};
            e.watts = QByteArray::number(100 + i);
            log().records.push_back(e);
        }
    }
    unitsim::LogReply& log() { return GetParam() == Log::Data ? unit->dataLog : unit->powerLog; }
    bool idle() const {
        return !w->log_upload_running && !w->Timer3->Enabled() && w->uploadnew->isEnabled() && !program->forms->frameHeld();
    }
};

// The clear of the unit's log is long work until its answer: "Upload New Data" pressed while
// the answer is still to come does not go out beside it, and the answer, late as it is, ends no
// upload's wait: an upload the unit then leaves unanswered gives up with its box.
TEST_P(LogExchange, TheClearHoldsTheLineUntilItsAnswer) {
    ASSERT_NO_FATAL_FAILURE(open());
    log().delayMs = 3000;
    click(w->Command3);  // confirmed
    ASSERT_TRUE(runUntil([&] { return log().clears == 1; }, 2000, 20));
    run(100, 20);
    EXPECT_TRUE(program->forms->frameHeld()) << "the clear holds the line while its answer is to come";
    click(w->uploadnew);
    run(100, 20);
    EXPECT_EQ(log().requests, 0) << "an upload went out beside the clear";
    ASSERT_TRUE(runUntil([&] { return program->ui.boxes.size() == 2; }, 10000, 50));
    EXPECT_TRUE(program->ui.titles().contains(QStringLiteral("Data Log Reset")));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 1000, 20));
    // Now asked, the upload's request is left unanswered: the upload gives up, and the window
    // is free again.
    addRecords();
    log().silentAfter = 0;
    program->ui.boxes.clear();
    click(w->uploadnew);
    ASSERT_TRUE(runUntil([&] { return log().requests == 1; }, 5000, 20));
    EXPECT_TRUE(runUntil([&] { return program->ui.titles().contains(QStringLiteral("Communications Fail")); }, 20000, 100))
        << program->ui.titles().join(',').toStdString();
    EXPECT_TRUE(runUntil([&] { return idle(); }, 1000, 20)) << "the upload hangs: its wait was ended by the clear's answer";
}

// After an upload gives up, its record may still come for as long again: a press meanwhile waits
// for the line, and the window says so (the busy cursor) until its request goes out, within that
// time. The line closing ends that wait: after a reconnect a press goes out at once.
TEST_P(LogExchange, APressAfterAGiveUpWaitsSeenAndBounded) {
    for (bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect ? "reconnected" : "the same line");
        ASSERT_NO_FATAL_FAILURE(open());
        log().silentAfter = 0;
        click(w->uploadnew);
        ASSERT_TRUE(runUntil([&] { return program->ui.titles().contains(QStringLiteral("Communications Fail")); }, 20000, 100));
        const qint64 gaveUp = program->clock.msecs();
        const int waitMs = 8000;  // an upload of new records at 9600 baud
        if (reconnect) {
            // Every window closes with the link; connected again, the log is opened again.
            testing_support::clickDisconnect(*frame);
            ASSERT_FALSE(UnitLine::of(*program->forms).portOpen());
            click(sel->Command3);
            ASSERT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
            ASSERT_NO_FATAL_FAILURE(openWindow());
        }
        log().silentAfter = -1;
        click(w->uploadnew);
        if (reconnect) {
            ASSERT_TRUE(runUntil([&] { return log().requests == 2; }, 500, 20))
                << "the press waited out a closed line's time";
        } else {
            run(200, 20);
            EXPECT_EQ(log().requests, 1);
            EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor) << "the press waits with nothing to say so";
            ASSERT_TRUE(runUntil([&] { return log().requests == 2; }, waitMs + 1000, 50));
            EXPECT_LE(program->clock.msecs() - gaveUp, waitMs + 100);
            // The unit dropped the request given up on, but the line cannot know it until it has
            // stayed silent after the first record for the gap between two replies back to back:
            // the next record is asked then, seen.
            EXPECT_TRUE(runUntil([&] { return w->cursor().shape() != Qt::BusyCursor; }, 1100, 50));
        }
        EXPECT_TRUE(runUntil([&] { return idle(); }, 20000, 50));
        stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, LogExchange, ::testing::Values(Log::Data, Log::Power),
                         [](const auto& i) { return i.param == Log::Data ? "Data" : "Power"; });

// "Get Current Status Now" pressed while the window's own poll's reply is still coming at 9600
// baud is not lost: a poll goes once that reply is in.
TEST(PollNow, PressedWhileItsOwnPollsReplyComesPollsAgain) {
    LinkedUnit u;
    u.beforeLoad = [](testing_support::ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
    ASSERT_NO_FATAL_FAILURE(u.start());
    u.unit->setLinePacing(9600);
    const auto polls = [&] {
        int n = 0;
        for (const auto& f : u.unit->frames()) n += f.eot && f.body == "F";
        return n;
    };
    u.frame->mnustatusgon->trigger();
    auto* g = u.program->forms->find<frmstatusg>();
    ASSERT_TRUE(g);
    ASSERT_TRUE(u.runUntil([&] { return polls() == 1; }, 5000, 20));
    const qint64 asked = u.program->clock.msecs();
    ASSERT_TRUE(u.runUntil([&] { return g->nowstatus->isEnabled(); }, 3000, 20));
    u.run(std::max<qint64>(0, asked + 2000 - u.program->clock.msecs()), 20);
    ASSERT_GT(LineProbe(*u.program->forms).unreadChars(), 0) << "the first poll's reply is not coming in";
    click(g->nowstatus);
    EXPECT_TRUE(u.runUntil([&] { return polls() == 2; }, 10000, 50)) << "the press was lost";
}

// "Get Current Status Now" pressed after its own poll went unanswered past its deadline, while
// that poll's late window is still open: its reply may yet come, so the press waits (seen) and
// its poll goes out once the window has passed.
TEST(PollNow, PressedInItsOwnPollsLateWindowWaitsForIt) {
    LinkedUnit u;
    ASSERT_NO_FATAL_FAILURE(u.start());
    u.unit->status.silentPolls = 1;
    const auto polls = [&] {
        int n = 0;
        for (const auto& f : u.unit->frames()) n += f.eot && f.body == "F";
        return n;
    };
    u.frame->mnumultiprobeson->trigger();
    auto* m = u.program->forms->find<frmmultiprobes>();
    ASSERT_TRUE(m);
    ASSERT_TRUE(u.runUntil([&] { return polls() == 1; }, 5000, 20));
    const auto stated = LineProbe(*u.program->forms).stated();
    ASSERT_TRUE(stated);
    const qint64 lateUntil = stated->deadline + stated->lateMs;
    ASSERT_TRUE(u.runUntil([&] { return u.program->clock.msecs() > stated->deadline && m->nowstatus->isEnabled(); }, 20000, 20));
    ASSERT_LT(u.program->clock.msecs(), lateUntil - 200);
    click(m->nowstatus);
    u.run(100, 20);
    EXPECT_EQ(polls(), 1) << "a poll went out while its own poll's reply may still come";
    EXPECT_EQ(m->cursor().shape(), Qt::BusyCursor) << "the press waits with nothing to say so";
    ASSERT_TRUE(u.runUntil([&] { return polls() == 2; }, 20000, 20)) << "the press was lost";
    EXPECT_GE(u.program->clock.msecs(), lateUntil);
    EXPECT_NE(m->cursor().shape(), Qt::BusyCursor);
}

// The connect request is an exchange like any other: a new-alarm notice that comes while its
// identity is still to come (the unit missed the first request) waits for it, then acts.
TEST(ConnectExchange, ANoticeWaitsForTheIdentity) {
    LinkedUnit u;
    ASSERT_NO_FATAL_FAILURE(u.start(QStringLiteral("14"), false));
    u.unit->ignoreFirst = 1;
    click(u.sel->Command3);
    ASSERT_TRUE(u.runUntil([&] { return u.unit->requestsSeen() == 1; }, 1000, 20));
    u.unit->newAlarmNotice();
    u.run(1500, 20);
    EXPECT_EQ(u.unit->alarmLog.requests, 0) << "the notice asked beside the connect request";
    ASSERT_TRUE(u.runUntil([&] { return u.sel->Label1[2]->text() == "Connected To"; }, 5000, 20));
    EXPECT_TRUE(u.runUntil([&] { return u.unit->alarmLog.requests == 1; }, 3000, 20)) << "the notice was lost";
}

// So is the identity question after the modem's CONNECT: a notice that comes before its
// answer waits for it.
TEST(ConnectExchange, ANoticeWaitsForTheDialledUnitsIdentity) {
    LinkedUnit u;
    u.modemLine = true;
    ASSERT_NO_FATAL_FAILURE(u.start(QStringLiteral("14"), false));
    // The unit answers the question only when the test says.
    u.unit->answer = unitsim::R48Unit::Answer::Silent;
    click(u.sel->dial_num);
    ASSERT_TRUE(u.runUntil([&] { return u.unit->requestsSeen() == 1; }, u.modem->answerAfterMs + 5000, 20));
    u.unit->newAlarmNotice();
    u.run(1500, 20);
    EXPECT_EQ(u.unit->alarmLog.requests, 0) << "the notice asked beside the identity question";
    u.unit->send(u.unit->identityRecord());
    ASSERT_TRUE(u.runUntil([&] { return u.dialled(); }, 5000, 20));
    EXPECT_TRUE(u.runUntil([&] { return u.unit->alarmLog.requests == 1; }, 3000, 20)) << "the notice was lost";
}

}  // namespace
