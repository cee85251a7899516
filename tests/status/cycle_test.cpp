// The temperature status table's polling cycle on the virtual clock against the simulated unit.
#include "tests/status/StatusFixture.h"

namespace {

std::vector<qint64> every(qint64 first, qint64 step, qint64 last) {
    std::vector<qint64> out;
    for (qint64 t = first; t <= last; t += step) out.push_back(t);
    return out;
}

// Periodic polling on a silent line: an unanswered poll is asked again every resend interval
// (4 s direct, 7 s by modem), but never inside the last poll's exchange: its reply may come until
// its late window has passed (twice the reply time-out), and the resend waits for that with the
// busy cursor. The watchdog 60 s after the start stops the polling and shows the banner.
TEST_F(StatusTable, SilentLineResendsUntilTheWatchdog) {
    struct Case {
        const char* what;
        int resend, factor;
        std::vector<qint64> polls;
    } cases[] = {
        {"direct", 4000, 1, every(10000, 8000, 58000)},
        {"modem", 7000, 1, every(10000, 8000, 58000)},
        {"direct at 4800 baud", 4000, 2, every(10000, 16000, 58000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        program->forms->link.resend_interval = c.resend;
        program->forms->link.baud_factor = c.factor;
        open();
        ASSERT_TRUE(w);
        run(20000);
        unit->status.silentPolls = 1000;
        unit->clearLog();
        program->ui.boxes.clear();
        t0 = program->clock.msecs();
        w->startstatus->click();
        EXPECT_TRUE(buttons(false, false, true));
        // The first resend falls due inside the first poll's exchange: it waits, seen.
        run(10000 + c.resend + 500);
        EXPECT_EQ(polls(), std::vector<qint64>{10000});
        EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
        run(59900 - (10000 + c.resend + 500));
        EXPECT_EQ(polls(), c.polls);
        EXPECT_FALSE(w->Text1->isVisibleTo(w));
        run(200);
        EXPECT_TRUE(buttons(true, true, false));
        EXPECT_TRUE(w->Text1->isVisibleTo(w));
        EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(program->ui.boxes.empty());
        run(20000);
        EXPECT_EQ(polls().size(), c.polls.size());
    }
}

TEST_F(StatusTable, ReplyStopsTheResendAndThePeriodGoesOn) {
    start();
    program->forms->link.resend_interval = 4000;
    open();
    run(1000);
    ASSERT_EQ(polls(), std::vector<qint64>{0});
    EXPECT_TRUE(buttons(true, true, false));
    unit->status.delayMs = 300;
    unit->clearLog();
    t0 = program->clock.msecs();
    w->startstatus->click();
    run(10300);
    EXPECT_EQ(w->Text10[2]->BackColor(), QColor(0, 255, 0));
    run(500);
    EXPECT_EQ(w->Text10[2]->BackColor(), QColor(255, 255, 192));
    run(9300);
    EXPECT_EQ(polls(), (std::vector<qint64>{10000, 20000}));
    EXPECT_TRUE(program->ui.boxes.empty());
}

TEST_F(StatusTable, PollNowTimesOutByTheLineSpeed) {
    for (int factor : {4, 2, 1}) {
        SCOPED_TRACE(factor);
        start();
        open();
        run(20000);
        program->ui.boxes.clear();
        program->forms->link.baud_factor = factor;
        unit->status.silentPolls = 1;
        unit->clearLog();
        t0 = program->clock.msecs();
        w->nowstatus->click();
        EXPECT_TRUE(buttons(false, true, false));
        run(factor * 4000 - 100);
        EXPECT_TRUE(program->ui.boxes.empty());
        run(100);
        EXPECT_EQ(titles(), QStringList{"No Response"});
        EXPECT_EQ(program->ui.boxes.at(0).text(), "The Frostrel failed to respond,\r\nRe do the last command.");
        EXPECT_TRUE(buttons(true, true, false));
        EXPECT_EQ(polls(), std::vector<qint64>{0});
    }
}

// A window that opens moments after another poll polls at once when that poll's reply is in:
// only a reply still coming in puts the first poll off.
TEST_F(StatusTable, FirstPollWaitsOnlyWhileAnotherPollsReplyComesIn) {
    start();
    open();
    run(1000);
    frame->mnustatusoff->trigger();
    run(2000);
    unit->clearLog();
    open();
    run(100);
    EXPECT_EQ(polls(), std::vector<qint64>{0});
    // The reply at 9600 baud takes about 2.8 s: a window opened while it comes in polls once it
    // has been read.
    frame->mnustatusoff->trigger();
    run(9000);
    unit->status.baud = 9600;
    unit->clearLog();
    open();
    const qint64 polled = t0;
    run(500);
    frame->mnustatusoff->trigger();
    open();
    t0 = polled;
    for (int i = 0; i < 60 && polls().size() < 2; ++i) run(100);
    ASSERT_EQ(polls().size(), 2u);
    EXPECT_EQ(polls()[0], 0);
    EXPECT_GE(polls()[1], 2700);
    EXPECT_LE(polls()[1], 3100);
}

// Now pressed while the first poll's exchange holds the line waits for it; that poll, never
// answered, still gets its own "No Response" at its time-out, and the press's poll goes once its
// late window has passed, answered with no box of its own.
TEST_F(StatusTable, NowWaitingForTheLineLeavesTheEarlierPollItsTimeOut) {
    start();
    unit->status.silentPolls = 1;
    open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return polls().size() == 1; }));
    program->ui.boxes.clear();
    run(100);
    ASSERT_TRUE(w->nowstatus->isEnabled());
    w->nowstatus->click();
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    run(4000);
    EXPECT_EQ(program->ui.titles(), QStringList{"No Response"});
    EXPECT_EQ(polls().size(), 1u) << "nothing asked inside the first poll's late window";
    ASSERT_TRUE(runUntil([&] { return polls().size() == 2; }, 10000, 50));
    EXPECT_GE(polls()[1], 8000);
    run(5000);
    EXPECT_EQ(program->ui.titles(), QStringList{"No Response"});
    EXPECT_TRUE(w->nowstatus->isEnabled());
    EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);
}

// A busy unit answers a poll given up on ("No Response", its late window passed in silence) and
// then the next Now's poll, back to back, cut anywhere in the second. Now pressed once the first
// has been read waits, seen, for the second: its poll goes only then and has its own reply; the
// one box is the first poll's.
TEST_F(StatusTable, TwoRepliesBackToBackEachGoToTheirOwnPoll) {
    for (const int cut : {0, 1, 60}) {  // characters of the second reply sent with the first
        SCOPED_TRACE(cut);
        start();
        open();
        ASSERT_TRUE(runUntil([&] { return polls().size() == 1 && buttons(true, true, false); }, 3000, 50));
        program->ui.boxes.clear();
        unit->stall();
        w->nowstatus->click();
        ASSERT_TRUE(runUntil([&] { return titles() == QStringList{"No Response"}; }, 10000, 50));
        ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 20000, 100));
        ASSERT_TRUE(runUntil([&] { return w->nowstatus->isEnabled(); }, 5000, 50));
        w->nowstatus->click();
        ASSERT_TRUE(runUntil([&] { return unit->heldRequests() == 2; }, 10000, 50));
        unit->gather();
        unit->answerHeld();
        const QByteArray both = unit->takeGathered();
        ASSERT_EQ(both.size() % 2, 0);
        const qsizetype first = both.size() / 2;
        ASSERT_TRUE(unitSends(both.left(first + cut)));
        run(200, 50);
        ASSERT_TRUE(runUntil([&] { return w->nowstatus->isEnabled(); }, 3000, 50));
        w->nowstatus->click();
        run(300, 50);
        EXPECT_EQ(polls().size(), 3u) << "a poll went out between the two replies";
        EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
        ASSERT_TRUE(unitSends(both.mid(first + cut)));
        ASSERT_TRUE(runUntil([&] { return polls().size() == 4 && !lineAwaitsReply(); }, 5000, 50));
        run(5000, 100);
        EXPECT_EQ(polls().size(), 4u);
        EXPECT_EQ(titles(), QStringList{"No Response"});
        EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);
    }
}

// The watchdog runs from the last reply also when no periodic polling runs.
TEST_F(StatusTable, WatchdogAfterASinglePoll) {
    start();
    open();
    run(1000);
    EXPECT_EQ(polls(), std::vector<qint64>{0});
    EXPECT_EQ(w->Text10[2]->text(), "08:00:00 05/01/2026");
    run(59000 - 100);
    EXPECT_FALSE(w->Text1->isVisibleTo(w));
    run(200);
    EXPECT_TRUE(w->Text1->isVisibleTo(w));
    EXPECT_TRUE(buttons(true, true, false));
    EXPECT_TRUE(program->ui.boxes.empty());
}

// Without a connection Now is greyed and a click on it does nothing; a port lost under the open
// table answers Now with the time-out's box.
TEST_F(StatusTable, PollNowOnAClosedPortReportsNoResponse) {
    start(QStringLiteral("14"), false);
    open();
    EXPECT_TRUE(buttons(false, false, false));
    testing_support::click(w->nowstatus);
    run(5000);
    EXPECT_TRUE(program->ui.boxes.empty());
    EXPECT_TRUE(polls().empty());

    start();
    open();
    ASSERT_TRUE(runUntil([&] { return polls().size() == 1 && buttons(true, true, false); }, 3000));
    LineProbe(sel).portFails();  // a communications error closed it under the link
    testing_support::click(w->nowstatus);
    run(3900);
    EXPECT_TRUE(program->ui.boxes.empty());
    run(100);
    EXPECT_EQ(titles(), QStringList{"No Response"});
    EXPECT_EQ(polls().size(), 1u);
}

// The seconds between updates: stored values outside 10-120 (or unreadable) become 10 and are
// written back; the box shows the cell as stored; the spin takes the value only inside its own 10-30.
TEST_F(StatusTable, StoredRefreshSeconds) {
    struct Case {
        QVariant stored;
        const char* shown;
        QVariant kept;
        int spin;
    } cases[] = {
        {5, "10", 10, 10},   {121, "10", 10, 10}, {120, "120", 120, 10},
        {25, "25", 25, 25},  {QVariant(), "10", 10, 10}, {QStringLiteral("abc"), "10", 10, 10},
        {QStringLiteral("015"), "015", 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        start();
        folder->setInfo(QStringLiteral("1"), 29, 7, c.stored);
        open();
        EXPECT_EQ(w->Text10[1]->text(), c.shown);
        EXPECT_EQ(folder->info(QStringLiteral("1"), 29, 7).toInt(), c.kept.toInt());
        EXPECT_EQ(w->UpDown1->Value(), c.spin);
        EXPECT_TRUE(program->ui.boxes.empty());
    }
}

// The period a Start takes from the seconds box (halves to even, at most 65 s; text that is no
// number or under 1 s keeps the last period), what the box then shows, and when the first
// periodic poll reaches the unit.
TEST_F(StatusTable, StartPeriodFromTheSecondsBox) {
    struct Case {
        const char* typed;
        int period;
        const char* shown;
    } cases[] = {
        {"70", 65000, "65"},  {"12", 12000, "12"},      {"abc", 12000, "12"},           {"0.5", 12000, "12"},
        {"", 12000, "12"},    {"10.0005", 10000, "10"}, {"10.0015", 10002, "10.002"}, {"-4", 10002, "10.002"},
    };
    start();
    open();
    run(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->Text10[1]->clear();
        QTest::keyClicks(w->Text10[1], QString::fromLatin1(c.typed));
        unit->clearLog();
        t0 = program->clock.msecs();
        w->startstatus->click();
        EXPECT_EQ(w->Text10[1]->text(), c.shown);
        run(c.period - 100);
        EXPECT_TRUE(polls().empty());
        run(200);
        ASSERT_EQ(polls().size(), 1u);
        EXPECT_GE(polls()[0], c.period);
        w->stopstatus->click();
        run(1000);
    }
    EXPECT_TRUE(program->ui.boxes.empty());
}

// Start while a poll now is never answered: the poll now still says "No Response" at its
// time-out, and periodic polling goes on beside it with the buttons as polling.
TEST_F(StatusTable, StartKeepsAPendingPollNowsTimeOut) {
    start();
    open();
    run(1000);
    unit->status.silentPolls = 1;
    w->nowstatus->click();
    run(1000);
    unit->clearLog();
    t0 = program->clock.msecs();
    w->startstatus->click();
    EXPECT_TRUE(buttons(false, false, true));
    EXPECT_TRUE(w->Timer3->Enabled());
    run(2900);
    EXPECT_TRUE(program->ui.boxes.empty());
    run(200);
    EXPECT_EQ(titles(), QStringList{"No Response"});
    EXPECT_TRUE(buttons(false, false, true));
    run(7000);
    EXPECT_EQ(polls(), std::vector<qint64>{10000});
    EXPECT_TRUE(buttons(false, false, true));
    EXPECT_TRUE(w->Timer4->Enabled());
}

// A resend or a time-out that falls while a slow reply is still arriving waits for it.
TEST_F(StatusTable, SlowReplyIsNotCutIntoByAResend) {
    start();
    program->forms->link.resend_interval = 4000;
    program->forms->link.baud_factor = 2;
    open();
    run(3000);
    unit->status.baud = 4800;
    unit->clearLog();
    t0 = program->clock.msecs();
    w->startstatus->click();
    run(19900);
    EXPECT_EQ(polls(), std::vector<qint64>{10000});
    EXPECT_TRUE(program->ui.boxes.empty());
    EXPECT_FALSE(w->Timer6->Enabled());
    EXPECT_EQ(w->Temp[0]->text(), "????");  // no row chosen: nothing to show, but read whole
    run(200);
    EXPECT_EQ(polls(), (std::vector<qint64>{10000, 20000}));
}

TEST_F(StatusTable, SlowReplyIsNotReportedAsNoResponse) {
    start();
    open();
    run(3000);
    unit->status.baud = 4800;  // 5.6 s on the line, the time-out at 9600 is 4 s
    program->ui.boxes.clear();
    w->nowstatus->click();
    run(8000);
    EXPECT_TRUE(program->ui.boxes.empty());
    EXPECT_TRUE(buttons(true, true, false));
    EXPECT_FALSE(w->Timer3->Enabled());
}

// Text arriving in pieces when no poll is out (after the last one's reply was read) may be the
// rest of a reply: unread, it holds the line until the line falls silent, when it goes as
// nobody's, and the period's poll follows at once.
TEST_F(StatusTable, TextNoPollAskedForPutsTheTickOffTillTheLineIsSilent) {
    start();
    program->forms->link.resend_interval = 4000;
    open();
    run(1000);
    unit->clearLog();
    t0 = program->clock.msecs();
    w->startstatus->click();
    run(9700);
    for (const char* piece : {"no", "is", "e"}) {
        unit->send(piece);
        run(100);
    }
    run(1500);
    ASSERT_FALSE(polls().empty());
    EXPECT_GT(polls()[0], 10000);
    EXPECT_LE(polls()[0], 11000);  // the line's silence after the last piece, and a look
    EXPECT_TRUE(program->ui.boxes.empty());
}

// Text that is no reply of the window's kind puts a poll or a time-out off for a short look
// at most: stray text does not hold the next poll back a whole period, and a stream that never
// ends still gets its "No Response".
TEST_F(StatusTable, StrayTextHoldsNothingBackLong) {
    start();
    program->forms->link.resend_interval = 4000;
    open();
    run(1000);
    unit->clearLog();
    t0 = program->clock.msecs();
    w->startstatus->click();
    run(5000);
    unit->send("noise");
    run(6100);
    EXPECT_EQ(polls().size(), 1u);
    ASSERT_FALSE(polls().empty());
    EXPECT_LE(polls()[0], 11000);  // one look later at most
    w->stopstatus->click();
    run(2000);

    ASSERT_EQ(LineProbe(sel).unreadChars(), 0);  // the stray text went at the silence
    unit->status.silentPolls = 1;
    program->ui.boxes.clear();
    t0 = program->clock.msecs();
    w->nowstatus->click();
    for (int k = 0; k < 150; ++k) unit->send("x", 200);
    run(3900);
    EXPECT_TRUE(program->ui.boxes.empty());
    run(5000);
    EXPECT_EQ(titles(), QStringList{"No Response"});
}

// A step of the spin writes the box; its release stores the box; typing stores nothing.
TEST_F(StatusTable, SpinStepsWriteTheBoxAndTheReleaseStores) {
    start();
    open();
    QTest::mouseClick(w->UpDown1->upArrow(), Qt::LeftButton);
    EXPECT_EQ(w->Text10[1]->text(), "11");
    EXPECT_EQ(folder->info(QStringLiteral("1"), 29, 7).toInt(), 11);
    QTest::mouseClick(w->UpDown1->downArrow(), Qt::LeftButton);
    QTest::mouseClick(w->UpDown1->downArrow(), Qt::LeftButton);
    EXPECT_EQ(w->Text10[1]->text(), "10");
    EXPECT_EQ(folder->info(QStringLiteral("1"), 29, 7).toInt(), 10);
    w->Text10[1]->clear();
    QTest::keyClicks(w->Text10[1], QStringLiteral("44"));
    EXPECT_EQ(folder->info(QStringLiteral("1"), 29, 7).toInt(), 10);
}

// The stop button's state is what the new-alarm notice reads.
TEST_F(StatusTable, NewAlarmWhilePollingIsHeldBack) {
    start();
    open();
    run(1000);
    w->startstatus->click();
    unit->newAlarmNotice();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !program->ui.boxes.empty(); }));
    EXPECT_EQ(titles(), QStringList{"Alarm Active"});
}

}  // namespace
