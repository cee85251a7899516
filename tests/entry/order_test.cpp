// The compressor and condenser turn-on orders of the channel window: the order mode, its
// picks and refusals, and the order writes against the simulated unit.
#include "tests/entry/EntryFixture.h"

namespace {

constexpr int kCompressorPage = 2, kCondenserPage = 3;
// Columns of the setpoints table as setpoint(row, column) takes them. The orders fill one row per
// device from row 0, while the bank sizes and the bank count all sit in row 0.
constexpr int kCompOrder = 207, kCondOrder = 206, kBankCountColumn = 83;
// Green marks an order that is stored but not yet sent: the update button takes it at the last
// pick and loses it when the unit's echo arrives.
constexpr std::int32_t kGreen = 0xFF00;

// Fixture for the order tests. A test writes sizes and orders to the table first, then opens the
// window, enters the mode with compressorSet and picks by clicking Command1 buttons. column() then
// reads the result from the table rather than from the window.
class Order : public SetpointEntry {
protected:
    // Compressor (condenser) bank sizes in row 0 and the order 1..27 (1..12) in the rows.
    void banks(int firstColumn, std::initializer_list<int> sizes) {
        setpoint(0, kBankCountColumn, 5);  // every bank tab open
        int c = firstColumn;
        // One column per bank: banks(155, {3, 2, 0, 0, 0}) puts 3 in column 155 and 2 in 156. Pass
        // no more than five sizes, because the condenser sizes start at 160, right after the
        // compressor ones.
        for (int s : sizes) setpoint(0, c++, s);
    }
    void plainOrder() {
        for (int r = 0; r < 27; ++r) setpoint(r, kCompOrder, r + 1);
        for (int r = 0; r < 12; ++r) setpoint(r, kCondOrder, r + 1);
    }
    // Selects the page, then the bank tab, then starts the mode. Call it only while no mode runs,
    // since a running mode refuses all three steps.
    void compressorSet(int bank) {
        w->SSTab1->setCurrentIndex(kCompressorPage);
        w->SSTab6[0]->setCurrentIndex(bank);
        w->comporderset[bank]->click();
    }
    QList<int> shownButtons() const {
        QList<int> shown;
        for (int k = 1; k <= 40; ++k)
            if (w->Command1[k]->isVisibleTo(w)) shown << k;
        return shown;
    }
    QList<int> column(int col, int first, int count) const {
        QList<int> v;
        for (int r = first; r < first + count; ++r) v << setpoint(r, col).toInt();
        return v;
    }
};

}  // namespace

TEST_F(Order, PicksSetTheBankOrderAtTheLastPick) {
    start(false);
    banks(155, {3, 2, 0, 0, 0});
    plainOrder();
    open();
    compressorSet(0);
    ASSERT_TRUE(w->comp_order_mode);
    EXPECT_EQ(shownButtons(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(w->Command1[3]->text(), "Cmp 3");
    // Two of three picks leave the table as it was, and a picked button disappears so that it
    // cannot be picked twice.
    w->Command1[3]->click();
    w->Command1[1]->click();
    EXPECT_EQ(column(kCompOrder, 0, 3), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(w->Command1[3]->isVisibleTo(w));
    w->Command1[2]->click();
    EXPECT_FALSE(w->comp_order_mode);
    // The picks 3, 1, 2 land in rows 0 to 2. Rows 3 and 4 belong to the second bank and keep 4 and
    // 5.
    EXPECT_EQ(column(kCompOrder, 0, 5), (QList<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(w->comporder[0]->text(), "3 - 1 - 2");
    EXPECT_EQ(platform::backColour(w->compupdate), kGreen);
    // The end of the mode brings back the page's full set of compressor buttons, not just the
    // bank's three.
    EXPECT_EQ(shownButtons().size(), 27);
    EXPECT_TRUE(w->Text1[141]->isEnabled());
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(Order, SecondBankUsesTheRowsAfterTheFirst) {
    start(false);
    banks(155, {4, 3, 0, 0, 0});
    plainOrder();
    open();
    compressorSet(1);
    // A bank starts at the sum of the sizes before it. With four compressors in bank 1, bank 2
    // owns rows 4 to 6, which hold channels 5 to 7 in the plain order.
    EXPECT_EQ(w->order_first_row, 4);
    EXPECT_EQ(shownButtons(), (QList<int>{5, 6, 7}));
    for (int n : {7, 5, 6}) w->Command1[n]->click();
    // Rows 3 and 7 are the neighbours on either side of the bank, so their 4 and 8 show that the
    // write stayed inside it.
    EXPECT_EQ(column(kCompOrder, 0, 8), (QList<int>{1, 2, 3, 4, 7, 5, 6, 8}));
    EXPECT_EQ(w->comporder[1]->text(), "7 - 5 - 6");
}

// With no member to pick, no last pick could ever end the mode, so the click on the set button has
// to report the empty bank and leave the mode itself.
TEST_F(Order, EmptyBankEndsTheModeAtOnce) {
    start(false);
    banks(160, {2, 0, 0, 0, 0});
    open();
    w->SSTab1->setCurrentIndex(kCondenserPage);
    w->SSTab7->setCurrentIndex(1);
    w->condorderset[1]->click();
    EXPECT_FALSE(w->cond_order_mode);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("No Condensers")});
    EXPECT_EQ(program->ui.boxes.at(0).lines, QStringList{QStringLiteral("There are no condensers in this bank.")});
    EXPECT_EQ(shownButtons().size(), 15);
    EXPECT_EQ(w->Command1[15]->text(), "C/P 15");
}

// What a running compressor mode refuses, and where the refused control goes back to.
TEST_F(Order, ModeRefusesOtherPagesBanksAndButtons) {
    start(false);
    banks(155, {3, 2, 0, 0, 0});
    banks(160, {2, 0, 0, 0, 0});
    open();
    compressorSet(0);
    // One refused action: act tries it, back tells whether the control returned to its former
    // state, and what labels a failure.
    struct Refusal {
        const char* what;
        std::function<void()> act;
        std::function<bool()> back;
    };
    const Refusal refusals[] = {
        {"main page", [&] { w->SSTab1->setCurrentIndex(0); }, [&] { return w->SSTab1->currentIndex() == kCompressorPage; }},
        {"channel page", [&] { w->SSTab2->setCurrentIndex(1); }, [&] { return w->SSTab2->currentIndex() == 0; }},
        {"bank tab", [&] { w->SSTab6[0]->setCurrentIndex(1); }, [&] { return w->SSTab6[0]->currentIndex() == 0; }},
        {"set again", [&] { w->comporderset[0]->click(); }, [&] { return w->order_picks == 0; }},
        {"update", [&] { w->compupdate->click(); }, [&] { return w->reply_code != 105; }},
    };
    for (const Refusal& r : refusals) {
        // Emptied for each row, so that titles() holds only the box of the action just tried.
        program->ui.boxes.clear();
        r.act();
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Compressor Order")}) << r.what;
        EXPECT_EQ(program->ui.boxes.at(0).lines,
                  (QStringList{"You must complete the compressor order function first",
                               "by selecting all channel numbers on the left."}))
            << r.what;
        EXPECT_TRUE(r.back()) << r.what;
        EXPECT_TRUE(w->comp_order_mode) << r.what;
    }
    // Completing the picks ends the compressor mode. Until then the change to the condenser page
    // below would be refused.
    for (int n : {1, 2, 3}) w->Command1[n]->click();
    // A condenser mode refuses both update buttons with its own message.
    w->SSTab1->setCurrentIndex(kCondenserPage);
    w->condorderset[0]->click();
    ASSERT_TRUE(w->cond_order_mode);
    for (QPushButton* b : {w->compupdate, w->condupdate}) {
        program->ui.boxes.clear();
        b->click();
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Condenser Order")});
    }
}

TEST_F(Order, ShortcutsAndHighButtonsAreNoPicks) {
    start(false);
    banks(155, {3, 0, 0, 0, 0});
    plainOrder();
    open();
    compressorSet(0);
    w->Command2->click();  // Return to Channel 1
    w->Command3->click();  // Select Channels 201 & UP
    // Button 205 is no member of the bank, so clicking it must neither count as a pick nor hide
    // anything. The three real picks further down still complete the order.
    w->Command1[205]->click();
    EXPECT_EQ(w->order_picks, 0);
    EXPECT_TRUE(w->Command1[1]->isVisibleTo(w));
    EXPECT_EQ(w->SSTab1->currentIndex(), kCompressorPage);
    EXPECT_TRUE(w->comporder[0]->text().isEmpty());
    for (int n : {2, 3, 1}) w->Command1[n]->click();
    EXPECT_EQ(column(kCompOrder, 0, 3), (QList<int>{2, 3, 1}));
    EXPECT_TRUE(w->Command2->isEnabled());
}

TEST_F(Order, ModeLeftUnfinishedChangesNothingAndDuplicatesStillShowEveryMember) {
    start(false);
    banks(155, {3, 0, 0, 0, 0});
    plainOrder();
    open();
    compressorSet(0);
    w->Command1[3]->click();
    w->Command1[2]->click();
    frame->mnuchannelsoff->trigger();
    testing_support::flushDeletes();
    // Picks are stored only with the last one, so leaving after two of three keeps the plain
    // order.
    EXPECT_EQ(column(kCompOrder, 0, 3), (QList<int>{1, 2, 3}));

    setpoint(0, kCompOrder, 1);
    // The stored order is now 1, 1, 3, with channel 2 missing. The mode must still offer 2, or
    // there would be two buttons for three picks and it could not end.
    setpoint(1, kCompOrder, 1);
    open();
    compressorSet(0);
    EXPECT_EQ(shownButtons(), (QList<int>{1, 2, 3}));
    for (int n : {3, 2, 1}) w->Command1[n]->click();
    EXPECT_FALSE(w->comp_order_mode);
    EXPECT_EQ(column(kCompOrder, 0, 3), (QList<int>{3, 2, 1}));
}

TEST_F(Order, UpdateOfflineSendsNothing) {
    start(false);
    open();
    w->SSTab1->setCurrentIndex(kCompressorPage);
    w->compupdate->click();
    // The reply code is set even offline; only the sending is left out.
    EXPECT_EQ(w->reply_code, 105);
    w->SSTab1->setCurrentIndex(kCondenserPage);
    w->condupdate->click();
    EXPECT_EQ(w->reply_code, 106);
    // Gives a wrongly sent write time to reach the unit before the list is checked.
    run(500);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
}

TEST_F(Order, UpdateSendsEveryRowAndItsEchoRestoresTheButton) {
    start();
    banks(155, {2, 0, 0, 0, 0});
    plainOrder();
    open();
    compressorSet(0);
    for (int n : {2, 1}) w->Command1[n]->click();
    ASSERT_EQ(platform::backColour(w->compupdate), kGreen);
    w->compupdate->click();
    ASSERT_TRUE(writesSeen(1));
    const auto& comp = unit->setpointWrites.writes.at(0);
    EXPECT_EQ(comp.preamble, 61);
    EXPECT_TRUE(comp.order);
    // The write carries all 27 rows, not just the bank's two: the picks 2 and 1, then 3 to 27 from
    // the plain order.
    QList<QByteArray> expected{"2", "1"};
    for (int n = 3; n <= 27; ++n) expected << QByteArray::number(n);
    EXPECT_EQ(comp.values, expected);
    EXPECT_FALSE(w->Timer1->Enabled() || w->Timer4->Enabled());
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_EQ(platform::backColour(w->compupdate), platform::kButtonFace);

    w->SSTab1->setCurrentIndex(kCondenserPage);
    // No condenser was picked here: the stored order can be sent without running the mode first.
    w->condupdate->click();
    ASSERT_TRUE(writesSeen(2));
    EXPECT_EQ(unit->setpointWrites.writes.at(1).values.size(), 12);
    EXPECT_EQ(unit->setpointWrites.writes.at(1).body.left(5), QByteArray("P90,1"));
    ASSERT_TRUE(acksSeen(2));
    EXPECT_EQ(w->reply_code, 106);
    EXPECT_TRUE(titles().isEmpty());
}

// Stored sizes that put a bank's members past what the buttons show and the write carries.
TEST_F(Order, SizesBeyondTheOrderWriteAreRefusedWithTheirRange) {
    start(false);
    banks(155, {27, 27, 0, 0, 0});
    plainOrder();
    open();
    // Bank 1 takes all 27 order rows, so bank 2 would start at row 27, one past the last. That
    // leaves 27 - 27 = 0 places, which is the upper limit the message names.
    compressorSet(1);
    EXPECT_FALSE(w->comp_order_mode);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QStringLiteral("Value Out of Range,"), QStringLiteral("Enter a Value Between 0 and 0")}));
    EXPECT_TRUE(w->Text1[141]->isEnabled());
    // Bank 1 alone fits: its mode runs and ends.
    compressorSet(0);
    ASSERT_TRUE(w->comp_order_mode);
    // Picking downwards puts 27 into row 0, where the plain order had 1, so the check below proves
    // that the picks were stored.
    for (int n = 27; n >= 1; --n) w->Command1[n]->click();
    EXPECT_FALSE(w->comp_order_mode);
    EXPECT_EQ(setpoint(0, kCompOrder).toInt(), 27);
}

TEST_F(Order, AFailedWriteAtTheLastPickSaysSoAndKeepsTheStoredOrder) {
    start(false);
    banks(155, {3, 0, 0, 0, 0});
    plainOrder();
    open();
    // Created after the plain order is written, since the trigger makes any later update of that
    // column fail. The first to meet it is the store at the last pick.
    w->db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF compressor_order ON setpoints "
                               "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    compressorSet(0);
    for (int n : {3, 1, 2}) w->Command1[n]->click();
    EXPECT_FALSE(w->comp_order_mode);
    ASSERT_EQ(titles().size(), 1);
    EXPECT_TRUE(program->ui.boxes.at(0).text().startsWith(QStringLiteral("Unexpected Error: ")));
    EXPECT_EQ(column(kCompOrder, 0, 3), (QList<int>{1, 2, 3}));
    // The text shows the stored order, not the picks 3, 1, 2, and the button stays off green
    // because there is no new order to send.
    EXPECT_EQ(w->comporder[0]->text(), QStringLiteral("1 - 2 - 3"));
    EXPECT_NE(platform::backColour(w->compupdate), kGreen);
}

// "Update Order to Frostrel" while a value write waits for its echo, the unit silent: the value
// write still times out with "V" and its box.
TEST_F(Order, UpdateKeepsAPendingValueWritesTimeOut) {
    start();
    banks(155, {2, 0, 0, 0, 0});
    plainOrder();
    open();
    unitsim::ParamEcho::Echo silent;
    silent.silent = true;
    // One silent echo for the value write and one for the order write, so neither gets an answer.
    unit->setpointWrites.next = {silent, silent};
    w->Command1[5]->click();
    change(43, QStringLiteral("45"), w->Text1[44]);
    ASSERT_TRUE(writesSeen(1));
    ASSERT_TRUE(w->write_pending);
    w->compupdate->click();
    // The order goes out at once, without waiting for the value write to finish.
    ASSERT_TRUE(writesSeen(2));
    EXPECT_TRUE(unit->setpointWrites.writes.at(1).order);
    // Long enough for the value write to time out. Only one box may appear, and write_pending must
    // be cleared although the order write came in between.
    run(1200);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    EXPECT_FALSE(w->write_pending);
}
