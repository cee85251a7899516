// Set point writes from the value boxes of the channel window against the simulated unit:
// the command on the line, the store, the echo and its acknowledgement, the time-outs.
#include "tests/entry/EntryFixture.h"
#include "tests/support/UnitChannels.h"

namespace {

constexpr std::int32_t kGreen = 0xFF00;
constexpr int kHighAlarmDelay = 43, kLowAlarmDelay = 44;  // channel values, columns 18 and 23
constexpr int kBankCount = 72;                              // plant-wide, column 83

}  // namespace

TEST_F(SetpointEntry, ChannelValueIsStoredSentAndAcceptedOnItsEcho) {
    start();
    open();
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    EXPECT_EQ(setpoint(4, 18).toInt(), 45);
    ASSERT_TRUE(writesSeen(1));
    const auto& write = unit->setpointWrites.writes.at(0);
    EXPECT_EQ(write.preamble, 61);
    EXPECT_EQ(write.body, QByteArray("P11,4,0,0,45,1,"));
    EXPECT_EQ(w->sent_to_frostrel->text(), QStringLiteral("11,4,0,0,45,1,sret"));
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_EQ(unit->setpointWrites.state, unitsim::ParamEcho::State::Accepted);
    EXPECT_EQ(platform::backColour(w->Text1[kHighAlarmDelay]), w->normal_colour);
    EXPECT_FALSE(w->Timer4->Enabled() || w->Timer1->Enabled() || w->write_pending);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(SetpointEntry, PlantWideValueGoesToRowZeroAsChannelZero) {
    start();
    open();
    w->Command1[37]->click();
    w->SSTab1->setCurrentIndex(1);
    change(kBankCount, QStringLiteral("3"), w->Text1[67]);
    EXPECT_EQ(setpoint(0, 83).toInt(), 3);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 36);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, QByteArray("P86,0,0,0,3,1,"));
    EXPECT_EQ(w->bank_change_index, kBankCount);
}

// The wait for the echo, at each line speed: how the echo comes back, and what the unit hears.
struct EchoCase {
    const char* name;
    unitsim::ParamEcho::Echo echo;
    bool accepted;
};
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class EchoWait : public SetpointEntry, public ::testing::WithParamInterface<std::tuple<int, EchoCase>> {};

TEST_P(EchoWait, AcceptsOnlyTheExactEchoElseAbandonsAfterTheTimeOut) {
    const auto [factor, c] = GetParam();
    start();
    program->forms->link.baud_factor = factor;
    open();
    unit->setpointWrites.next.push_back(c.echo);
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    const qint64 sentAt = unit->setpointWrites.writes.at(0).at;
    if (c.accepted) {
        // The unit's chunks follow each other on the test's clock, after any pieces the line
        // hands over in real time: time moves in small steps until the echo has been taken.
        for (int i = 0; i < 50 && unit->setpointWrites.acks.empty(); ++i) {
            run(10);
            testing_support::pumpUntil([&] { return !unit->setpointWrites.acks.empty(); }, 20);
        }
        ASSERT_TRUE(acksSeen(1));
        EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
        EXPECT_EQ(platform::backColour(w->Text1[kHighAlarmDelay]), w->normal_colour);
        run(factor * 1000 + 500);
        EXPECT_EQ(unit->setpointWrites.acks.size(), 1u);
        EXPECT_TRUE(titles().isEmpty());
        return;
    }
    run(100);
    settle();
    const qint64 replyAt = c.echo.silent ? sentAt : program->clock.msecs();
    run(factor * 1000 - 150);
    EXPECT_TRUE(unit->setpointWrites.acks.empty());
    EXPECT_TRUE(titles().isEmpty());
    run(300);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    EXPECT_NEAR(double(unit->setpointWrites.acks.at(0).at - replyAt), factor * 1000.0, 260.0);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    EXPECT_EQ(program->ui.boxes.at(0).lines,
              (QStringList{QStringLiteral("The value was not updated to the Frostrel,"),
                           QStringLiteral("Re do the last set point")}));
    EXPECT_EQ(setpoint(4, 18).toInt(), 45);  // the store stays
    EXPECT_EQ(platform::backColour(w->Text1[kHighAlarmDelay]), kGreen);
    EXPECT_FALSE(w->write_pending);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[kHighAlarmDelay]);
}

unitsim::ParamEcho::Echo echo(int chunk = 0, QByteArray before = {}, QByteArray after = {}, bool silent = false,
                              int changeAt = -1) {
    unitsim::ParamEcho::Echo e;
    e.chunk = chunk;
    e.chunkGapMs = 10;
    e.before = before;
    e.after = after;
    e.silent = silent;
    e.changeAt = changeAt;
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    , EchoWait,
    ::testing::Combine(::testing::Values(4, 2, 1),
                       ::testing::Values(EchoCase{"exact", echo(), true}, EchoCase{"inThreeChunks", echo(7), true},
                                         EchoCase{"strayByteBefore", echo(0, "?"), false},
                                         EchoCase{"carriageReturnAfter", echo(0, {}, "\r"), true},
                                         EchoCase{"oneCharacterChanged", echo(0, {}, {}, false, 3), false},
                                         EchoCase{"silence", echo(0, {}, {}, true), false})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) + "At" + std::to_string(std::get<0>(info.param));
    });

TEST_F(SetpointEntry, OfflineChangesAreStoredOnlyAndNothingWaits) {
    start(false);
    open();
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    change(kLowAlarmDelay, QStringLiteral("46"), w->Text1[kHighAlarmDelay]);
    EXPECT_EQ(setpoint(4, 18).toInt(), 45);
    EXPECT_EQ(setpoint(4, 23).toInt(), 46);
    EXPECT_EQ(platform::backColour(w->Text1[kHighAlarmDelay]), w->normal_colour);
    EXPECT_FALSE(w->write_pending || w->Timer4->Enabled());
    run(5000);
    EXPECT_TRUE(unit->frames().empty());
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(SetpointEntry, ALaterWriteIsNotReportedForAnEarlierMismatch) {
    start();
    open();
    unit->setpointWrites.next.push_back(echo(0, "?"));
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    run(100);
    settle();
    EXPECT_TRUE(w->Timer1->Enabled());  // the wait goes on under Timer1
    run(500);
    // The second write is silent: only its own time-out may report, once.
    unit->setpointWrites.next.push_back(echo(0, {}, {}, true));
    change(kLowAlarmDelay, QStringLiteral("46"), w->Text1[kHighAlarmDelay]);
    ASSERT_TRUE(writesSeen(2));
    const qint64 secondAt = unit->setpointWrites.writes.at(1).at;
    run(3000);
    ASSERT_TRUE(acksSeen(1));
    ASSERT_EQ(unit->setpointWrites.acks.size(), 1u);
    EXPECT_GE(unit->setpointWrites.acks.at(0).at - secondAt, 950);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[kLowAlarmDelay]);
}

TEST_F(SetpointEntry, ALateEchoAfterTheAbandonIsStillAccepted) {
    start();
    open();
    unitsim::ParamEcho::Echo late;
    late.delayMs = 1500;
    unit->setpointWrites.next.push_back(late);
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    run(1200);
    ASSERT_TRUE(acksSeen(1));
    run(600);
    ASSERT_TRUE(acksSeen(2));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    EXPECT_EQ(unit->setpointWrites.acks.at(1).letter, 'X');
    EXPECT_EQ(platform::backColour(w->Text1[kHighAlarmDelay]), w->normal_colour);
}

// The echo of a write comes while the operator reads another box ("Invalid Value" of the next
// field): it is answered there, or the unit would time the write out.
TEST_F(SetpointEntry, AnEchoThatComesUnderAnotherBoxIsAnsweredUnderIt) {
    start();
    open();
    unitsim::ParamEcho::Echo later;
    later.delayMs = 600;
    unit->setpointWrites.next.push_back(later);
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    bool shown = false;
    std::vector<unitsim::ParamEcho::Ack> underBox;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("Invalid Value") || shown) return;
        shown = true;
        run(900);
        underBox = unit->setpointWrites.acks;
    };
    change(kLowAlarmDelay, QStringLiteral("9999"), w->Text1[kHighAlarmDelay]);
    program->ui.whileOpen = nullptr;
    ASSERT_TRUE(shown) << titles().join(", ").toStdString();
    ASSERT_EQ(underBox.size(), 1u);
    EXPECT_EQ(underBox.at(0).letter, 'X');
    EXPECT_EQ(unit->setpointWrites.state, unitsim::ParamEcho::State::Accepted);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Invalid Value")});
}

// A write made while the window's own channel upload, given up on, keeps the line for its late
// record: it waits for the line (its late record would be read into the write's wait) and goes
// once the late window has passed, not lost.
TEST_F(SetpointEntry, AWriteWaitsOutItsWindowsTransferLateWindow) {
    start();
    open();
    w->Command1[5]->click();
    unit->silentTransfers = unit->transferRequests() + 1;
    w->uploadchan->click();
    ASSERT_TRUE(link.runUntil([&] { return titles().contains(QStringLiteral("Comunications Failed")); }, 30000, 50));
    const auto upload = LineProbe(*program->forms).stated();
    ASSERT_TRUE(upload && link.lineAwaitsReply());
    // The first leave after a transfer's button only clears its mark.
    change(kHighAlarmDelay, QStringLiteral("44"), w->Text1[kLowAlarmDelay]);
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(link.runUntil([&] { return !unit->setpointWrites.writes.empty(); }, 20000, 50));
    EXPECT_GE(unit->setpointWrites.writes.at(0).at, upload->deadline + upload->lateMs);
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, QByteArray("P11,4,0,0,45,1,"));
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
}

// The unit cut its echo of a write short; the write times out with its text still unread. The
// next write waits for the line to drop that text: sent behind it, its echo would be read glued
// to it, a mismatch, and time out though the unit answered it whole.
TEST_F(SetpointEntry, AWriteWaitsForTheCutEchoOfTheLastToBeDropped) {
    start();
    open();
    unitsim::ParamEcho::Echo silent;
    silent.silent = true;
    unit->setpointWrites.next.push_back(silent);
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    ASSERT_TRUE(link.unitSends(QByteArray("11,4,0,0")));
    ASSERT_TRUE(link.runUntil([&] { return !titles().isEmpty(); }, 5000, 50));
    change(kLowAlarmDelay, QStringLiteral("46"), w->Text1[kHighAlarmDelay]);
    ASSERT_TRUE(link.runUntil([&] { return unit->setpointWrites.acks.size() >= 2 || titles().size() > 1; }, 10000, 50));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    ASSERT_EQ(unit->setpointWrites.writes.size(), 2u);
    EXPECT_EQ(unit->setpointWrites.writes.at(1).body, QByteArray("P12,4,0,0,46,1,"));
    ASSERT_EQ(unit->setpointWrites.acks.size(), 2u);
    EXPECT_EQ(unit->setpointWrites.acks.at(1).letter, 'X');
}

// A write given up on, its echo late; the next write goes in its late window and the unit never
// answers it. The first write's echo, come in the second's wait or after its time-out, is the
// first's, behind text left unread too: the second reports once, at its own time-out, and
// nothing is accepted.
struct EarlierEchoCase {
    const char* name;
    int delayMs;
    QByteArray before;
};
class EarlierEcho : public SetpointEntry, public ::testing::WithParamInterface<EarlierEchoCase> {};

TEST_P(EarlierEcho, IsNotTheNextWritesReply) {
    const int delayMs = GetParam().delayMs;
    start();
    open();
    unitsim::ParamEcho::Echo late;
    late.delayMs = delayMs;
    late.before = GetParam().before;
    unitsim::ParamEcho::Echo silent;
    silent.silent = true;
    unit->setpointWrites.next = {late, silent};
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    const qint64 firstAt = unit->setpointWrites.writes.at(0).at;
    ASSERT_TRUE(link.runUntil([&] { return !titles().isEmpty(); }, 5000, 50));
    run(firstAt + 1200 - program->clock.msecs());
    change(kHighAlarmDelay, QStringLiteral("46"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(2));
    const qint64 secondAt = unit->setpointWrites.writes.at(1).at;
    ASSERT_LT(secondAt, firstAt + delayMs);
    run(firstAt + delayMs + 3000 - program->clock.msecs());
    ASSERT_EQ(unit->setpointWrites.acks.size(), 2u);
    EXPECT_EQ(unit->setpointWrites.acks.at(1).letter, 'V');
    EXPECT_LT(unit->setpointWrites.acks.at(1).at, secondAt + 1100);
    EXPECT_EQ(titles(), QStringList(2, QStringLiteral("Update Not Completed")));
}

INSTANTIATE_TEST_SUITE_P(SetpointEntry, EarlierEcho,
                         ::testing::Values(EarlierEchoCase{"InTheWait", 1500, {}},
                                           EarlierEchoCase{"InTheWaitBehindText", 1500, "KEY REFRESH"},
                                           EarlierEchoCase{"AfterTheTimeOut", 2500, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write pressed while the last one's cut echo lies unread waits for the line; the last write's
// time-out runs on meanwhile and reports, or its failure would never be seen.
TEST_F(SetpointEntry, AWriteWaitingForTheLineLeavesTheLastOnesTimeOutRunning) {
    start();
    open();
    unitsim::ParamEcho::Echo silent;
    silent.silent = true;
    unit->setpointWrites.next.push_back(silent);
    w->Command1[5]->click();
    change(kHighAlarmDelay, QStringLiteral("45"), w->Text1[kLowAlarmDelay]);
    ASSERT_TRUE(writesSeen(1));
    const qint64 firstAt = unit->setpointWrites.writes.at(0).at;
    ASSERT_TRUE(link.unitSends(QByteArray("11,4,0,0")));
    // The first leave while the echo is awaited only clears its mark; the second writes.
    change(kLowAlarmDelay, QStringLiteral("46"), w->Text1[kHighAlarmDelay]);
    change(kLowAlarmDelay, QStringLiteral("47"), w->Text1[kHighAlarmDelay]);
    ASSERT_LT(program->clock.msecs(), firstAt + 1000);
    ASSERT_EQ(unit->setpointWrites.writes.size(), 1u);
    ASSERT_TRUE(link.runUntil([&] { return !titles().isEmpty(); }, 5000, 50));
    EXPECT_LT(program->clock.msecs(), firstAt + 1100);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    ASSERT_TRUE(link.runUntil([&] { return unit->setpointWrites.acks.size() >= 2; }, 10000, 50));
    EXPECT_EQ(unit->setpointWrites.writes.at(1).body, QByteArray("P12,4,0,0,47,1,"));
    EXPECT_EQ(unit->setpointWrites.acks.at(1).letter, 'X');
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
}

// A transfer button pressed right after typing a value: leaving the box for the button sent the
// write. The transfer waits, seen (the busy cursor), until the write's exchange is over: its echo
// answered with "X", or its time-out said with "V" and its box. Then it goes; neither press is
// lost, and the unit is never left without the write's answer.
struct PressedButton {
    const char* name;
    QPushButton* channels::*button;
    char request;  // the first letter of the transfer's first request
};
void PrintTo(const PressedButton& b, std::ostream* os) { *os << b.name; }

class TransferAfterWrite : public SetpointEntry, public ::testing::WithParamInterface<std::tuple<PressedButton, bool>> {};

TEST_P(TransferAfterWrite, WaitsForTheWritesAnswerThenGoes) {
    // Named apart, not bound: a lambda below takes them.
    const PressedButton b = std::get<0>(GetParam());
    const bool echoed = std::get<1>(GetParam());
    start();
    // Valid records: an upload stores them with no box of its own.
    using namespace testing_support::unitchannels;
    fillUnit(*unit, descriptorBounds(folder->file(QStringLiteral("t-1.mdb"))));
    open();
    unitsim::ParamEcho::Echo echo;
    echo.delayMs = 600;
    echo.silent = !echoed;
    unit->setpointWrites.next.push_back(echo);
    w->Command1[5]->click();
    entry::hover(w->Text1[kHighAlarmDelay]);
    entry::typeOver(w->Text1[kHighAlarmDelay], QStringLiteral("45"));
    testing_support::click(w->*b.button);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.at(0).body, QByteArray("P11,4,0,0,45,1,"));
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    const auto request = [&]() -> const unitsim::Frame* {
        for (const auto& f : unit->frames())
            if (f.preamble == 61 && f.body.startsWith(b.request)) return &f;
        return nullptr;
    };
    ASSERT_TRUE(link.runUntil([&] { return request() != nullptr; }, 30000, 50)) << titles().join(", ").toStdString();
    ASSERT_EQ(unit->setpointWrites.acks.size(), 1u);
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, echoed ? 'X' : 'V');
    EXPECT_LE(unit->setpointWrites.acks.at(0).at, request()->at);
    EXPECT_EQ(titles(), echoed ? QStringList{} : QStringList{QStringLiteral("Update Not Completed")});
}

INSTANTIATE_TEST_SUITE_P(
    EachButton, TransferAfterWrite,
    ::testing::Combine(::testing::Values(PressedButton{"uploadchan", &channels::uploadchan, 'a'},
                                         PressedButton{"uploadall", &channels::uploadall, 'c'},
                                         PressedButton{"downloadchan", &channels::downloadchan, 'd'},
                                         PressedButton{"downloadall", &channels::downloadall, 'd'}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Echoed" : "_Silent");
    });
