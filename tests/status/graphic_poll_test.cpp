// Polling of the graphic status windows: the first poll, Now, Start, Stop, the resend, the
// watchdog and the status-polling guard, timed on the virtual clock against the simulated unit.
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/status/GraphicFixture.h"

namespace {

using Polls = std::vector<qint64>;

Polls every(qint64 first, qint64 step, qint64 last) {
    Polls out;
    for (qint64 t = first; t <= last; t += step) out.push_back(t);
    return out;
}

std::vector<platform::Timer*> pollTimers(graphics::GraphicWindow* w) {
    return {w->Timer1, w->Timer3, w->Timer4, w->Timer5, w->Timer6, w->Timer20};
}

// The first poll goes out during the load, also just after another window's poll whose reply
// is in, or never on a closed port.
TEST_F(GraphicStatus, FirstPollAtOnceLaterOrNever) {
    struct Case {
        const char* what;
        bool plant, connected, afterTable;
        Polls polls;
    } cases[] = {
        {"room, connected", false, true, false, {0}},
        {"plant-room, connected", true, true, false, {0}},
        {"room, 3 s after the table polled", false, true, true, {0}},
        {"plant-room, 3 s after the table polled", true, true, true, {0}},
        {"room, port closed", false, false, false, {}},
        {"plant-room, port closed", true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(lu.start(QStringLiteral("14"), c.connected));
        if (c.afterTable) {
            lu.frame->mnustatuson->trigger();
            lu.run(3000);
            lu.unit->clearLog();
        }
        open(c.plant);
        ASSERT_TRUE(w);
        if (!c.connected) {
            for (platform::Timer* t : pollTimers(w)) EXPECT_FALSE(t->Enabled());
        }
        lu.run(9000);
        EXPECT_EQ(polls(), c.polls);
        EXPECT_TRUE(ui().boxes.empty());
        EXPECT_EQ(w->nowstatus->isEnabled(), c.connected);
        if (!c.connected) {
            for (platform::Timer* t : pollTimers(w)) EXPECT_FALSE(t->Enabled());
        }
    }
}

// An unanswered Now: the room window says "No Response" after the line-speed time-out; the
// plant-room window just lets Now be pressed again.
TEST_F(GraphicStatus, NowUnansweredTimesOutByTheLineSpeed) {
    for (bool plant : {false, true})
        for (int factor : {4, 2, 1}) {
            SCOPED_TRACE(std::string(plant ? "plant-room " : "room ") + std::to_string(factor));
            ASSERT_NO_FATAL_FAILURE(lu.start());
            open(plant);
            lu.run(1000);
            lu.program->forms->link.baud_factor = factor;
            (plant ? lu.unit->plant.silentPolls : lu.unit->status.silentPolls) = 1;
            restart();
            stampBoxes();
            w->nowstatus->click();
            EXPECT_FALSE(w->nowstatus->isEnabled());
            lu.run(factor * 4000 - 100);
            EXPECT_EQ(polls(), Polls{0});
            EXPECT_FALSE(w->nowstatus->isEnabled());
            EXPECT_TRUE(boxTimes.empty());
            lu.run(100);
            EXPECT_TRUE(w->nowstatus->isEnabled());
            EXPECT_FALSE(w->Timer3->Enabled());
            if (plant) {
                EXPECT_TRUE(ui().boxes.empty());
            } else {
                EXPECT_EQ(boxTimes, Polls{factor * 4000});
                ASSERT_EQ(ui().boxes.size(), 1u);
                EXPECT_EQ(ui().boxes[0].title, "No Response");
                EXPECT_EQ(ui().boxes[0].text(), "The Frostrel failed to respond,\r\nRe do the last command.");
            }
        }
}

// Start polls one period later; the period is read from the seconds at every restart.
TEST_F(GraphicStatus, StartPollsEveryPeriodReadAtEachRestart) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant-room" : "room");
        ASSERT_NO_FATAL_FAILURE(lu.start());
        open(plant);
        lu.run(1000);
        restart();
        w->startstatus->click();
        EXPECT_TRUE(buttons(false, false, true));
        EXPECT_TRUE(polls().empty());
        lu.run(10500);
        w->Text10[1]->setText(QStringLiteral("15"));
        lu.run(25000);
        EXPECT_EQ(polls(), (Polls{10000, 20000, 35000}));
        EXPECT_TRUE(ui().boxes.empty());
        EXPECT_FALSE(w->Text1->isVisibleTo(w));
        w->Text10[1]->setText(QStringLiteral("10"));
        stop()->click();
        EXPECT_TRUE(buttons(true, true, false));
        lu.run(30000);
        EXPECT_EQ(polls().size(), 3u);
    }
}

// An unanswered periodic poll: the room window resends it every resend interval once the last
// poll's exchange has let the line go (its late window ends 8 s after it), each resend putting
// the next period off; the plant-room window waits for the next period, and for the line. 60 s after Start the
// watchdog stops the polling and shows the notice.
TEST_F(GraphicStatus, SilentLineResendsUntilTheWatchdog) {
    struct Case {
        const char* what;
        bool plant;
        int resend;
        Polls polls;
    } cases[] = {
        {"room, direct", false, 4000, every(10000, 8000, 58000)},
        {"room, modem", false, 7000, every(10000, 8000, 58000)},
        // Its poll's reply is long: its exchange holds the line 10.3 s, past the period.
        {"plant-room", true, 4000, every(10000, 10300, 51200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(lu.start());
        lu.program->forms->link.resend_interval = c.resend;
        open(c.plant);
        lu.run(1000);
        (c.plant ? lu.unit->plant.silentPolls : lu.unit->status.silentPolls) = 1000;
        restart();
        stampBoxes();
        w->startstatus->click();
        lu.run(59900);
        EXPECT_EQ(polls(), c.polls);
        EXPECT_FALSE(w->Text1->isVisibleTo(w));
        EXPECT_TRUE(buttons(false, false, true));
        lu.run(200);
        EXPECT_TRUE(buttons(true, true, false));
        EXPECT_TRUE(w->Text1->isVisibleTo(w));
        EXPECT_TRUE(ui().boxes.empty());
        for (platform::Timer* t : {w->Timer1, w->Timer4, w->Timer6}) EXPECT_FALSE(t->Enabled());
        lu.run(20000);
        EXPECT_EQ(polls().size(), c.polls.size());
        // Now hides the notice again.
        w->nowstatus->click();
        EXPECT_FALSE(w->Text1->isVisibleTo(w));
    }
}

// The watchdog also runs while idle: 60 s after the last reply the notice shows; a Now whose
// reply never comes still says "No Response" after that stop.
TEST_F(GraphicStatus, WatchdogWhileIdleKeepsAPendingNoResponse) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    lu.program->forms->link.baud_factor = 4;
    open();
    lu.run(1000);
    restart(t0);
    stampBoxes();
    lu.unit->status.silentPolls = 1;
    lu.run(54000);
    w->nowstatus->click();  // at 55 s, answered never
    lu.run(4800);
    EXPECT_FALSE(w->Text1->isVisibleTo(w));
    lu.run(1200);
    EXPECT_TRUE(w->Text1->isVisibleTo(w));
    EXPECT_TRUE(w->Timer3->Enabled());
    EXPECT_TRUE(boxTimes.empty());
    lu.run(10100);
    EXPECT_EQ(boxTimes, Polls{55000 + 16000});
    EXPECT_TRUE(buttons(true, true, false));
}

// Start while a Now awaits its reply polls one period later like any Start, and the Now's
// reply leaves the buttons as polling.
TEST_F(GraphicStatus, StartDuringAPendingNowPollsOnePeriodLater) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant-room" : "room");
        ASSERT_NO_FATAL_FAILURE(lu.start());
        open(plant);
        lu.run(1000);
        (plant ? lu.unit->plant.delayMs : lu.unit->status.delayMs) = 2000;
        restart();
        w->nowstatus->click();
        lu.run(500);
        w->startstatus->click();
        EXPECT_TRUE(buttons(false, false, true));
        lu.run(3000);  // the Now's reply came in
        EXPECT_TRUE(buttons(false, false, true));
        lu.run(7100);
        EXPECT_EQ(polls(), (Polls{0, 10500}));
        lu.run(60000);
        EXPECT_FALSE(w->Text1->isVisibleTo(w));
        EXPECT_EQ(polls().size(), 8u);
    }
}

// A reply at 2400 baud takes longer than the resend interval and the period: nothing is
// sent while it arrives, and every reply is painted whole.
TEST_F(GraphicStatus, SlowRepliesAreNotCutIntoByPolls) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    lu.program->forms->link.resend_interval = 4000;
    lu.program->forms->link.baud_factor = 4;
    for (int row = 0; row < 4; ++row) {
        lu.folder->setInfo(QStringLiteral("1"), row, graphics::room_pane_used, "1");
        lu.folder->setInfo(QStringLiteral("1"), row, graphics::room_pane_channel, QString::number(row + 1));
        lu.folder->setInfo(QStringLiteral("1"), row, graphics::room_pane_panel, QString::number(row + 1));
        lu.folder->setInfo(QStringLiteral("1"), row, graphics::room_pane_backcolor, "12632256");
        lu.folder->setInfo(QStringLiteral("1"), row, graphics::room_pane_caption, "Blank");
    }
    open();
    lu.run(1000);
    lu.unit->status.baud = 2400;  // about 2,700 characters: 11 s on the line
    for (int c = 0; c < 4; ++c) lu.unit->status.reading[size_t(c)] = 100 * (c + 1) + 5;
    restart();
    stampBoxes();
    w->startstatus->click();
    lu.run(60000);
    const Polls p = polls();
    ASSERT_GE(p.size(), 2u);
    // Each poll waits until the reply before it is complete (11.25 s after its poll).
    for (size_t k = 1; k < p.size(); ++k) EXPECT_GE(p[k] - p[k - 1], 11250) << k;
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(room()->lblUser[c]->text(), QString::number(c * 10) + ".5");
    EXPECT_TRUE(ui().boxes.empty());
    EXPECT_FALSE(w->Text1->isVisibleTo(w));
    EXPECT_EQ(lu.unit->status.polls, int(p.size()) + 1);
}

// Now, Start and Stop of a graphic window first stop a polling status window of their list:
// that window's Stop runs, the box names it, and nothing is sent.
TEST_F(GraphicStatus, GuardStopsAPollingWindowAndAbandons) {
    enum Other { Table, PlantTable, RoomGraphic };
    struct Case {
        const char* what;
        bool plant;
        Other other;
        const char* text;
        bool stopped;
    } cases[] = {
        {"room: plant table", false, PlantTable, "Current Pressure Status is active,", true},
        {"room: temperature table", false, Table, "Current Temperature Status is active,", true},
        {"plant-room: plant table", true, PlantTable, "Current Pressure Status is active,", true},
        {"plant-room: temperature table", true, Table, "Current Temperature Status is active,", true},
        {"plant-room: room graphic", true, RoomGraphic, "Current Temperature Status Graphic is active,", true},
        {"room: the plant-room graphic is not looked at", false, RoomGraphic, nullptr, false},
    };
    for (const Case& c : cases)
        for (int button = 0; button < 3; ++button) {
            SCOPED_TRACE(std::string(c.what) + " button " + std::to_string(button));
            ASSERT_NO_FATAL_FAILURE(lu.start());
            open(c.plant);
            lu.run(1000);
            // The other window side by side, polling, its flag set as its opening would.
            QPushButton* otherStop = nullptr;
            MDIForm1& f = *lu.frame;
            if (c.other == Table) {
                otherStop = forms().Load<frmstatus>().stopstatus;
                f.status_open = true;
            } else if (c.other == PlantTable) {
                otherStop = forms().Load<frmstatusp>().stopstatus;
                f.statusp_open = true;
            } else if (c.plant) {
                otherStop = forms().Load<frmstatusg>().stopstatus;
                f.statusg_open = true;
            } else {
                otherStop = forms().Load<frmstatuspg>().stopstatus;
                f.statuspg_open = true;
            }
            lu.settle();
            lu.run(1000);
            otherStop->setEnabled(true);
            // Our window polling too, so that Stop can be pressed.
            if (button == 2) stop()->setEnabled(true);
            if (button == 1) w->startstatus->setEnabled(true);
            if (button == 0) w->nowstatus->setEnabled(true);
            restart();
            ui().boxes.clear();
            QPushButton* pressed[] = {w->nowstatus, w->startstatus, stop()};
            pressed[button]->click();
            lu.run(100);
            // The room window's Stop: the other window's own guard stops the room window first
            // and that window keeps polling.
            const bool chain = c.stopped && button == 2 && !c.plant;
            if (chain) {
                ASSERT_EQ(ui().boxes.size(), 2u);
                EXPECT_EQ(ui().boxes[0].text(),
                          "Current Temp graphic Status is active,\r\nIt will be stopped to allow other proceedures.");
                EXPECT_EQ(ui().boxes[1].text(),
                          QString::fromLatin1(c.text) + "\r\nIt will be stopped to allow other proceedures.");
                EXPECT_TRUE(otherStop->isEnabled());
                EXPECT_FALSE(stop()->isEnabled());
            } else if (c.stopped) {
                EXPECT_TRUE(polls().empty());
                EXPECT_FALSE(otherStop->isEnabled());
                ASSERT_EQ(ui().boxes.size(), 1u);
                EXPECT_EQ(ui().boxes[0].title, "Current Status Active");
                EXPECT_EQ(ui().boxes[0].text(),
                          QString::fromLatin1(c.text) + "\r\nIt will be stopped to allow other proceedures.");
                // The action was abandoned.
                EXPECT_FALSE(w->Timer1->Enabled());
                EXPECT_FALSE(w->Timer3->Enabled());
                if (button == 2) {
                    EXPECT_TRUE(stop()->isEnabled());
                }
            } else {
                EXPECT_TRUE(otherStop->isEnabled());
                EXPECT_TRUE(ui().boxes.empty());
                EXPECT_EQ(polls(), button == 0 ? Polls{0} : Polls{});
            }
        }
}

}  // namespace
