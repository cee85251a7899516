// The write engine both set point windows share, driven through each window's own controls
// against the simulated unit: the same cases must hold in the channel window and in the load
// shedding window.
#include "channels/entry/frmloadshed.h"
#include "status/tables/frmstatus.h"
#include "tests/entry/EntryFixture.h"

#include <QToolButton>

namespace {

// Each value selects one branch of the switch in HoldTheWriteRules and has one Row in the
// instantiation. A new case needs both: the switch has no default, so a value without a branch
// would pass after merely opening the window.
enum class Case { SecondWriteAfterWrongEcho, ChangeDuringAwaitedEcho, ChangeStoppedByGuard, SpinStepping, Enter };

// What differs between the two windows, kept as data so that the cases need no branches of their
// own. Boxes are indexes into Text1, columns belong to the setpoints table.
struct Window {
    const char* name;
    bool loadshed;
    int row;          // the setpoints row the boxes store into
    int a, b;         // two value boxes
    int columnA, columnB;
    int spinBox;      // a box with a spin, and its column
    int spinColumn;
    // The cases scale their delays by this: base * 6 / 10 is 600 ms in the channel window and 300
    // ms in the load shedding window.
    int replyBaseMs;
};
const Window kChannels{"channels", false, 4, 43, 44, 18, 23, 0, 2, 1000};
const Window kLoadShed{"loadshed", true, 0, 82, 83, 96, 97, 84, 208, 500};

struct Row {
    const char* name;
    Case c;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class BothWindows : public SetpointEntry, public ::testing::WithParamInterface<std::tuple<Window, Row>> {
protected:
    // The values are stored before the window opens, so its boxes start from 30, 40 and 25 and
    // typing 31 or 41 is a real change. Row 4 belongs to button 5, hence row + 1. The wrappers are
    // needed because a failed ASSERT in a helper returns from that helper alone.
    void openWindow(bool connect = true) {
        ASSERT_NO_FATAL_FAILURE(start(connect));
        setpoint(win.row, win.columnA, 30);
        setpoint(win.row, win.columnB, 40);
        setpoint(win.row, win.spinColumn, 25);
        if (win.loadshed) {
            ASSERT_NO_FATAL_FAILURE(openLoadShed());
        } else {
            ASSERT_NO_FATAL_FAILURE(open());
            w->Command1[win.row + 1]->click();
        }
    }
    QLineEdit* box(int i) const { return win.loadshed ? ls->Text1[i] : w->Text1[i]; }
    // The box the operator types into and reads for field i.
    QLineEdit* shown(int i) const { return !win.loadshed && w->Text2.has(i) ? w->Text2[i] : box(i); }
    platform::UpDown* spin(int i) const { return win.loadshed ? ls->UpDwn1[i] : w->UpDwn1[i]; }
    platform::Timer* timer1() const { return win.loadshed ? ls->Timer1 : w->Timer1; }
    platform::Timer* timer4() const { return win.loadshed ? ls->Timer4 : w->Timer4; }
    std::int32_t normalColour() const { return win.loadshed ? ls->normal_colour : w->normal_colour; }
    // Leaving the box is what commits the text, so next has to be a different box.
    void change(int i, const QString& text, int next) {
        entry::hover(box(i));
        entry::typeOver(box(i), text);
        entry::leaveTo(box(next));
    }
    QVariant stored(int column) const { return setpoint(win.row, column); }
    QByteArray sentValue(size_t k) const { return unit->setpointWrites.writes.at(k).fields.value(4); }
    // The whole sequence is returned so that a comparison also catches a stray time-out letter or
    // a second acceptance.
    QList<char> letters() const {
        QList<char> out;
        for (const auto& a : unit->setpointWrites.acks) out << a.letter;
        return out;
    }
    // Sets up what the guard looks for: the status window loaded, its open flag set, its stop
    // button enabled. The window under test is then brought back to the front, since the change is
    // typed there. The returned button lets the case see the guard disable it.
    QPushButton* pollingTemperatureTable() {
        program->forms->Load<frmstatus>();
        frame->status_open = true;
        QPushButton* stop = program->forms->find<frmstatus>()->stopstatus;
        stop->setEnabled(true);
        QWidget* front = win.loadshed ? static_cast<Form*>(ls) : static_cast<Form*>(w);
        frame->mdiArea->setActiveSubWindow(static_cast<Form*>(front)->subWindow());
        entry::activate(front);
        return stop;
    }

    Window win;
};

}  // namespace

TEST_P(BothWindows, HoldTheWriteRules) {
    win = std::get<0>(GetParam());
    const Case c = std::get<1>(GetParam()).c;
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const int base = win.replyBaseMs;
    switch (c) {
    case Case::SecondWriteAfterWrongEcho: {
        // The first echo is wrong: the wait goes on under Timer1. A second write goes out
        // before that runs out, and its own right echo comes a little later.
        unitsim::ParamEcho::Echo wrong;
        wrong.changeAt = 5;
        // Queued answers are used up one per write: the first write gets the altered echo, the
        // second the slow one.
        unit->setpointWrites.next.push_back(wrong);
        unitsim::ParamEcho::Echo slow;
        slow.delayMs = base * 6 / 10;
        unit->setpointWrites.next.push_back(slow);
        change(win.a, QStringLiteral("31"), win.b);
        ASSERT_TRUE(writesSeen(1));
        run(50);
        settle();
        EXPECT_TRUE(timer1()->Enabled());
        // The second echo is timed to outlast the first wait. With base 500 the second write
        // leaves at about 350 ms and its echo comes at about 650 ms, when the first write's 500 ms
        // are over. A first wait still running would show as an extra letter or a message.
        run(base * 6 / 10);
        change(win.b, QStringLiteral("41"), win.a);
        ASSERT_TRUE(writesSeen(2));
        run(base * 8 / 10);
        settle();
        EXPECT_EQ(letters(), QList<char>{'X'});
        EXPECT_TRUE(titles().isEmpty());
        EXPECT_EQ(platform::backColour(box(win.b)), normalColour());
        EXPECT_FALSE(timer1()->Enabled() || timer4()->Enabled());
        run(base * 2);
        EXPECT_EQ(letters(), QList<char>{'X'});
        break;
    }
    case Case::ChangeDuringAwaitedEcho: {
        // Half the base keeps the echo outstanding during the second change, yet brings it before
        // the time-out.
        unit->setpointWrites.standing.delayMs = base / 2;
        change(win.a, QStringLiteral("31"), win.b);
        ASSERT_TRUE(writesSeen(1));
        // Changed while the echo is awaited: neither stored nor sent, and the box says so.
        change(win.b, QStringLiteral("41"), win.a);
        EXPECT_EQ(box(win.b)->text(), QStringLiteral("40"));
        EXPECT_EQ(stored(win.columnB).toInt(), 40);
        run(base);
        ASSERT_TRUE(acksSeen(1));
        EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
        EXPECT_EQ(stored(win.columnA).toInt(), 31);
        break;
    }
    case Case::ChangeStoppedByGuard: {
        QPushButton* stop = pollingTemperatureTable();
        program->ui.boxes.clear();
        change(win.a, QStringLiteral("31"), win.b);
        EXPECT_FALSE(stop->isEnabled());
        ASSERT_EQ(titles(), QStringList{QStringLiteral("Current Status Active")});
        EXPECT_EQ(box(win.a)->text(), QStringLiteral("30"));
        // The guard's mark swallows the next leave: that change is put back too.
        change(win.b, QStringLiteral("41"), win.a);
        EXPECT_EQ(box(win.b)->text(), QStringLiteral("40"));
        EXPECT_EQ(stored(win.columnA).toInt(), 30);
        EXPECT_EQ(stored(win.columnB).toInt(), 40);
        // A write sent by mistake gets 200 ms to turn up before its absence is checked.
        run(200);
        EXPECT_TRUE(unit->setpointWrites.writes.empty());
        // Then a change goes through.
        change(win.a, QStringLiteral("32"), win.b);
        EXPECT_EQ(stored(win.columnA).toInt(), 32);
        ASSERT_TRUE(writesSeen(1));
        break;
    }
    case Case::SpinStepping: {
        // Three arrow clicks and one leave: one write of the last value.
        entry::hover(shown(win.spinBox));
        entry::hover(spin(win.spinBox));
        for (int k = 0; k < 3; ++k) QTest::mouseClick(spin(win.spinBox)->upArrow(), Qt::LeftButton);
        // The arrows must not take the focus from the box; otherwise a click would count as a
        // leave and send a value before the stepping is over.
        EXPECT_EQ(QApplication::focusWidget(), shown(win.spinBox));
        EXPECT_EQ(box(win.spinBox)->text(), QStringLiteral("28"));
        run(100);
        EXPECT_TRUE(unit->setpointWrites.writes.empty());
        entry::leaveTo(box(win.b == win.spinBox ? win.a : win.b));
        ASSERT_TRUE(writesSeen(1));
        run(base / 2);
        EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
        EXPECT_EQ(sentValue(0), QByteArray("28"));
        EXPECT_EQ(stored(win.spinColumn).toInt(), 28);
        break;
    }
    case Case::Enter: {
        entry::hover(box(win.a));
        entry::typeOver(box(win.a), QStringLiteral("33"));
        entry::enter(box(win.a));
        ASSERT_TRUE(writesSeen(1));
        EXPECT_EQ(stored(win.columnA).toInt(), 33);
        // ENTER has already stored and sent 33, so this leave must not add a second write.
        entry::leaveTo(box(win.b));
        run(base / 2);
        ASSERT_TRUE(acksSeen(1));
        EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
        EXPECT_EQ(sentValue(0), QByteArray("33"));
        EXPECT_EQ(box(win.a)->text(), QStringLiteral("33"));
        break;
    }
    }
}

// Two windows times five cases give ten tests, named like channels_enter. GoogleTest wants names
// that are unique and made of letters, digits and underscores, so the name fields have to keep to
// that.
INSTANTIATE_TEST_SUITE_P(
    , BothWindows,
    ::testing::Combine(::testing::Values(kChannels, kLoadShed),
                       ::testing::Values(Row{"secondWriteAfterWrongEcho", Case::SecondWriteAfterWrongEcho},
                                         Row{"changeDuringAwaitedEcho", Case::ChangeDuringAwaitedEcho},
                                         Row{"changeStoppedByGuard", Case::ChangeStoppedByGuard},
                                         Row{"spinStepping", Case::SpinStepping}, Row{"enter", Case::Enter})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });
