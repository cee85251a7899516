// A set point write is the line's exchange until its "X": another window's request waits for it,
// and it waits for another window's, over the pty with the unit's answers late. The plant table
// stays open beside the channel window and polls ("T", then its add-on's "t").
#include "link/UnitLine.h"
#include "mainwindow/MDIForm1.h"
#include "status/tables/frmstatusp.h"
#include "tests/entry/EntryFixture.h"

namespace {

constexpr int kHighAlarmDelay = 43, kLowAlarmDelay = 44;  // channel values, columns 18 and 23

class WriteBesideThePlantTable : public SetpointEntry {
protected:
    // The plant table, its opening poll and add-on request answered, then the channel window.
    void openBoth() {
        ASSERT_NO_FATAL_FAILURE(start());
        frame->mnustatuspon->trigger();
        plant = program->forms->find<frmstatusp>();
        ASSERT_TRUE(plant);
        ASSERT_TRUE(link.runUntil([&] { return times("t").size() == 1; }, 15000, 50));
        run(1000);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(program->forms->find<frmstatusp>()) << "the plant table stays open beside the channel window";
        unit->clearLog();
        program->ui.boxes.clear();
    }
    // When the unit read each request with this body (the plant poll "T", the add-on's "t").
    std::vector<qint64> times(const QByteArray& body) const {
        std::vector<qint64> out;
        for (const auto& f : unit->frames())
            if (f.eot && f.body == body) out.push_back(f.at);
        return out;
    }
    frmstatusp* plant = nullptr;
};

}  // namespace

// A value left while the plant table's poll is still to be answered waits for that reply, then
// goes and is accepted.
TEST_F(WriteBesideThePlantTable, AWriteDuringAPollWaitsForItsReply) {
    ASSERT_NO_FATAL_FAILURE(openBoth());
    unit->plant.delayMs = 600;
    plant->nowstatus->click();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return times("T").size() == 1; }));
    const qint64 polledAt = times("T").at(0);
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    EXPECT_EQ(setpoint(4, 18).toInt(), 45);
    testing_support::pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(unit->setpointWrites.writes.empty()) << "the write went out beside the poll";
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(link.runUntil([&] { return !unit->setpointWrites.writes.empty(); }, 2000, 50));
    EXPECT_GE(unit->setpointWrites.writes.at(0).at, polledAt + 600);
    ASSERT_TRUE(link.runUntil([&] { return !unit->setpointWrites.acks.empty(); }, 1000, 50));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_EQ(platform::backColour(w->Text1[kHighAlarmDelay]), w->normal_colour);
    EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
}

// The add-on's request that follows a poll's reply does not go out while a write's echo is still
// to come: nothing reaches the unit between the write and its "X".
TEST_F(WriteBesideThePlantTable, NoRequestGoesBetweenAWriteAndItsX) {
    ASSERT_NO_FATAL_FAILURE(openBoth());
    unitsim::ParamEcho::Echo late;
    late.delayMs = 800;
    late.chunk = 6;
    unit->setpointWrites.next.push_back(late);
    plant->nowstatus->click();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return times("T").size() == 1; }));
    // The poll's reply is read (its exchange closed); the add-on's request is due 500 ms on.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !UnitLine::of(*program->forms).exchangeHolds(); }));
    ASSERT_TRUE(settle());
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    run(1500);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    const qint64 from = unit->setpointWrites.writes.at(0).at, to = unit->setpointWrites.acks.at(0).at;
    for (const auto& f : unit->frames())
        EXPECT_FALSE(f.at > from && f.at < to && f.eot) << "\"" << f.body.toStdString() << "\" at " << f.at
                                                         << " between the write at " << from << " and its X at " << to;
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
}

// A value left for a transfer button while the plant table's poll is still to be answered: the
// write waits for the poll's reply, the transfer pressed after it for the write's "X". Neither is
// lost, and they go in the order pressed.
TEST_F(WriteBesideThePlantTable, AWriteWaitingForAPollGoesBeforeTheTransferPressedAfterIt) {
    ASSERT_NO_FATAL_FAILURE(openBoth());
    unit->plant.delayMs = 600;
    plant->nowstatus->click();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return times("T").size() == 1; }));
    w->Command1[5]->click();
    entry::hover(w->Text1[kHighAlarmDelay]);
    entry::typeOver(w->Text1[kHighAlarmDelay], QStringLiteral("45"));
    testing_support::click(w->downloadchan);
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    // The store "e" goes without an end of frame.
    const auto stored = [&] {
        for (const auto& f : unit->frames())
            if (f.body == "e") return true;
        return false;
    };
    ASSERT_TRUE(link.runUntil([&] { return stored() && !unit->setpointWrites.acks.empty(); }, 10000, 50))
        << titles().join(", ").toStdString();
    ASSERT_EQ(unit->setpointWrites.writes.size(), 1u);
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, QByteArray("P11,4,0,0,45,1,"));
    ASSERT_EQ(unit->setpointWrites.acks.size(), 1u);
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    const qint64 from = unit->setpointWrites.writes.at(0).at, to = unit->setpointWrites.acks.at(0).at;
    QList<QByteArray> order;
    for (const auto& f : unit->frames()) {
        EXPECT_FALSE(f.at > from && f.at < to && f.eot) << "\"" << f.body.toStdString() << "\" between the write and its X";
        if (f.body == "X" || f.body.startsWith('d')) order << f.body.left(1);
    }
    EXPECT_EQ(order, (QList<QByteArray>{"X", "d"}));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
}
