// Set-up mode of the room window with the unit on the line: no poll, time-out or watchdog
// while in set-up, and the window polling again once the set-up is saved.
#include "tests/setup/SetupFixture.h"

// The unit connected; the room window opened from its View menu item.
class SetupModeOnTheLine : public GraphicStatus {
public:
    using GraphicStatus::forms;  // for the pane menu drivers

protected:
    void startLinked() {
        ASSERT_NO_FATAL_FAILURE(lu.start());
        lu.frame->resize(1200, 900);
    }
    frmstatusg& openRoom() {
        lu.frame->mnustatusgon->trigger();
        QCoreApplication::processEvents();
        return *room();
    }
    // Temperature status polls the unit received since its log was cleared.
    int statusPolls() const {
        int n = 0;
        for (const auto& f : lu.unit->frames())
            if (f.body == "F" && f.eot) ++n;
        return n;
    }
};

TEST_F(SetupModeOnTheLine, NoPollTimeOutOrWatchdogInSetupMode) {
    // The first poll put off because another window polled moments before.
    {
        ASSERT_NO_FATAL_FAILURE(startLinked());
        lu.frame->mnustatuson->trigger();
        lu.run(1000);
        lu.settle();
        frmstatusg& w = openRoom();
        lu.unit->clearLog();
        enterSetup(w);
        lu.run(70000, 500);
        EXPECT_EQ(statusPolls(), 0);
        EXPECT_TRUE(lu.program->ui.boxes.empty()) << lu.program->ui.titles().join(",").toStdString();
        EXPECT_TRUE(w.Text1->isHidden());
    }
    // A refresh with Now still waiting for its reply.
    {
        ASSERT_NO_FATAL_FAILURE(startLinked());
        frmstatusg& w = openRoom();
        lu.run(9000);
        lu.settle();
        lu.unit->status.silentPolls = 10;
        QTest::mouseClick(w.nowstatus, Qt::LeftButton);
        lu.run(500);
        lu.unit->clearLog();
        enterSetup(w);
        lu.run(70000, 500);
        EXPECT_EQ(statusPolls(), 0);
        EXPECT_TRUE(lu.program->ui.boxes.empty()) << lu.program->ui.titles().join(",").toStdString();
    }
}

TEST_F(SetupModeOnTheLine, RoundTrip) {
    ASSERT_NO_FATAL_FAILURE(startLinked());
    lu.setpoint(11, 25, "Twelve");
    ASSERT_TRUE(saveLayoutFile(lu.folder->file("s0-1.slf"), row(3)));
    frmstatusg& w = openRoom();
    lu.run(1000);
    lu.settle();
    enterSetup(w);
    EXPECT_TRUE(w.nowstatus->isHidden());
    EXPECT_TRUE(w.stopstatus->isHidden());
    lu.unit->clearLog();
    lu.run(30000, 500);
    EXPECT_EQ(statusPolls(), 0);

    paneCommand(*this, w, 1, &frmMenu::mnuSplitHT);
    EXPECT_EQ(names(w.SSSplitter1[0]), QStringList({"1", "2", "3", "4"}));
    paneCommand(*this, w, 2, &frmMenu::mnuplaceroom);
    auto* d = forms().find<frmSptCont>();
    ASSERT_NE(d, nullptr);
    d->Option1[0]->click();
    d->Text1->selectAll();
    QTest::keyClicks(d->Text1, "12");
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    lu.unit->clearLog();
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();

    frmstatusg* again = forms().find<frmstatusg>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->setupMode());
    EXPECT_FALSE(again->nowstatus->isHidden());
    EXPECT_EQ(again->SSSplitter1[0]->control(2), again->SSPanel1[1]);
    EXPECT_EQ(again->lblChan[1]->text(), "Twelve");
    const auto saved = loadLayoutFile(lu.folder->file("s0-1.slf"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(paneCount(*saved), 4);
    EXPECT_EQ(lu.folder->info("1", 2, room_pane_channel).toString(), "012");
    // Nothing polled for half a minute: the reopened window's first poll goes out at once.
    const qint64 reopened = lu.program->clock.msecs();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return statusPolls() == 1; }));
    EXPECT_EQ(lu.unit->frames().back().at, reopened);
    EXPECT_TRUE(lu.program->ui.boxes.empty()) << lu.program->ui.titles().join(",").toStdString();
}
