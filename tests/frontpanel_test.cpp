// The front panel window against the simulated unit on a pseudo-terminal, its set point
// function list, and the dispatcher rules for the replies that carry free text.
#include "frontpanel/SetpointList.h"
#include "frontpanel/frmfront.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "mainwindow/HelpViewer.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/WhatsThis.h"
#include "sim/R48Unit.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <array>

using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::pumpUntil;

namespace {

// Compared with the whole list of box titles, so a match also proves that no other box was shown.
const QStringList kCommsFail = {"Communications Fail"};

// Joins the linked program and simulated unit of LinkedUnit to a front panel window. Two clocks
// matter here: the panel's timers move only when a test advances the program clock, while bytes on
// the line need pumpUntil to be carried. A test therefore advances first and pumps afterwards, and
// a wait on the line alone never makes a timer fire.
class FrontPanel : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    // Tests that run several cases call this by hand after each one, and the framework calls it
    // once more at the end, so stop() has to stand being called twice in a row.
    void TearDown() override { stop(); }

    // Unit 1 selected, the simulated unit at `version` on COM1, connected when asked, and
    // the front panel opened from the toolbar.
    void start(const QString& version = QStringLiteral("14"), bool connect = true, bool open = true) {
        // This start hides the one of LinkedUnit, hence the qualified call. A fatal failure inside
        // a helper returns only from that helper, so the wrapper is needed to leave here too
        // instead of going on with a half-built program.
        ASSERT_NO_FATAL_FAILURE(LinkedUnit::start(version, connect));
        if (connect) {
            ASSERT_EQ(program->forms->link.unit_version, version);
        }
        // With open false w stays null, so a test that asks for this must not use settleOpening,
        // pressAndSettle or w.
        if (open) openPanel();
    }
    // Goes through the toolbar action, as an operator would, and looks the window up again. After
    // a panel has been closed w points to a deleted window until this has run, so reopening must
    // come through here.
    void openPanel() {
        QAction* button = frame->Toolbar1->findChild<QAction*>("tlbfronton");
        ASSERT_TRUE(button);
        button->trigger();
        w = program->forms->find<frmfront>();
        ASSERT_TRUE(w);
    }
    // The first refresh of the opening has gone out and its screen is shown.
    void settleOpening() {
        // The opening refresh is due 500 ms after the window opens; until the clock has moved that
        // far no pumping brings the key.
        program->clock.advance(500);
        // An absolute count: it holds only while the unit's log has no key yet, which is why this
        // helper belongs right after start().
        ASSERT_TRUE(pumpUntil([&] { return keys().size() == 1; }));
        ASSERT_TRUE(pumpUntil([&] { return !w->key_pending; }));
        // Later tests count keys from zero, so the opening refresh must not stay in the log.
        unit->clearLog();
    }
    // Every frame the unit took as a key, as written on the line.
    QList<QByteArray> keys() const {
        // The preamble is kept by the unit as a count of leading Z characters; they are put back
        // here so that a key in the long form can be compared byte for byte. Frames that do not
        // decode as a key, such as those of the connection, are left out.
        QList<QByteArray> out;
        for (const auto& f : unit->frames())
            if (unitsim::FrontPanel::decode(f)) out << QByteArray(f.preamble, 'Z') + f.body;
        return out;
    }
    // Uses the same filter as keys(), so entry i here is the time of entry i there. The times are
    // on the program clock, and can be compared with clock.msecs().
    QList<qint64> keyTimes() const {
        QList<qint64> out;
        for (const auto& f : unit->frames())
            if (unitsim::FrontPanel::decode(f)) out << f.at;
        return out;
    }
    // A key that the unit answers at once: sent, then its screen shown.
    void pressAndSettle(QPushButton* key) {
        // The count is relative, so this works with keys already in the log. With a null key the
        // first wait is met at once and only the end of key_pending is waited for. The clock is
        // not moved, so a unit with a reply delay would never settle here.
        const auto before = keys().size();
        if (key) key->click();  // none: pressed already
        ASSERT_TRUE(pumpUntil([&] { return keys().size() == before + (key ? 1 : 0); }));
        ASSERT_TRUE(pumpUntil([&] { return !w->key_pending; }));
    }
    void run(qint64 ms, qint64 step = 50) { LinkedUnit::run(ms, step); }
    QStringList titles() const { return program->ui.titles(); }

    // Not owned: the window belongs to the program's forms and goes when it is closed or the
    // program stops.
    frmfront* w = nullptr;
};

// The long key form: 41 Z characters, g for the left hand or h for the right, then the key index
// counted up from the character 0. Index 12 gives '<' and index 15 gives '?', as the characters
// after '9' simply follow on.
QByteArray zKey(char hand, char key) { return QByteArray(41, 'Z') + hand + key; }

}  // namespace

// ---------------------------------------------------------------- keys

TEST_F(FrontPanel, KeysGoOutInTheFormTheVersionNeeds) {
    start();
    settleOpening();
    // Both forms are mixed on purpose, since the choice does not follow the version number in
    // order: 8.9, 9.1, 9.6 and 9.8 take the long form, while 9.0, 10 and 14 take one byte. That
    // byte is 0xA4 plus the index on the left and 0x94 plus the index on the right: left 3 is
    // 0xA7, right 15 is 0xA3.
    struct Case {
        QString version;
        bool left;
        int index;  // 15 on the right: "Update Now"
        QByteArray bytes;
    } cases[] = {
        {"9.1", true, 3, zKey('g', '3')},   {"9.1", false, 12, zKey('h', '<')},
        {"8.9", true, 10, zKey('g', ':')},  {"9.8", false, 15, zKey('h', '?')},
        {"9.6", false, 0, zKey('h', '0')},  {"9.0", true, 3, QByteArray(1, char(0xA7))},
        {"14", false, 15, QByteArray(1, char(0xA3))}, {"10", true, 15, QByteArray(1, char(0xB3))},
        {"14", false, 0, QByteArray(1, char(0x94))}, {"9.8", true, 14, zKey('g', '>')},
    };
    for (const Case& c : cases) {
        // Changing the version kept by the link is enough to switch the key form, so one
        // connection serves all cases. The simulated unit decodes both forms whatever its own
        // version is.
        program->forms->link.unit_version = c.version;
        unit->clearLog();
        // RightKey[15] is hidden, and its key is sent by Command1 instead.
        QPushButton* key = c.left ? w->LeftKey[c.index] : (c.index == 15 ? w->Command1 : w->RightKey[c.index]);
        pressAndSettle(key);
        ASSERT_EQ(keys().size(), 1) << c.version.toStdString();
        EXPECT_EQ(keys()[0], c.bytes) << c.version.toStdString() << " " << c.index;
        // The bytes were compared above; this checks that the unit understands them as the same
        // hand and index.
        EXPECT_EQ(unit->front.keys.back(), (unitsim::FrontPanel::Key{c.left, c.index})) << c.version.toStdString();
    }
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(FrontPanel, OnlyRightKeysFourteenAndFifteenAreHidden) {
    start();
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(w->LeftKey[i]->isVisibleTo(w)) << i;
        // isVisibleTo asks whether the key would show if the panel did, so the result does not
        // depend on the panel itself being on screen.
        EXPECT_EQ(w->RightKey[i]->isVisibleTo(w), i < 14) << i;
    }
    EXPECT_EQ(w->LeftKey[14]->text(), "SET\nFUNCTIONS");
    EXPECT_EQ(w->RightKey[13]->text(), "ENTER");
}

// ---------------------------------------------------------------- opening

TEST_F(FrontPanel, OpenedConnectedRefreshesOnceAfterHalfASecond) {
    start();
    // Before the first screen arrives the line holds 20 question marks as a placeholder.
    EXPECT_EQ(w->TxtLcd[0]->text(), QString(20, '?'));
    EXPECT_TRUE(w->CmdAutoStart->isEnabled());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->CmdAutoStop->isEnabled());
    EXPECT_EQ(w->panelColor(0), QColor(255, 255, 255));
    // 499 ms and then 1 ms more pin the delay to exactly 500 ms: a timer set shorter would send
    // before the first check, a longer one would fail the wait after it.
    program->clock.advance(499);
    // The condition is never true, so the pump runs to its limit. That gives a key sent too early
    // the time to reach the unit and be seen.
    pumpUntil([] { return false; }, 50);
    EXPECT_TRUE(keys().isEmpty());
    program->clock.advance(1);
    ASSERT_TRUE(pumpUntil([&] { return keys().size() == 1; }));
    EXPECT_EQ(keys()[0], QByteArray(1, char(0xA3)));
    ASSERT_TRUE(pumpUntil([&] { return !w->key_pending; }));
    EXPECT_EQ(w->TxtLcd[0]->text(), QString("FROSTREL R-48").leftJustified(20));
    // Five more seconds without a second key show that the refresh is a single one and that no
    // automatic updates have started.
    run(5000);
    EXPECT_EQ(keys().size(), 1);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(FrontPanel, OpenedWithoutAConnectionSendsNothingAndKeysAreSilent) {
    start("14", false);
    EXPECT_FALSE(w->CmdAutoStart->isEnabled());
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->CmdAutoStop->isEnabled());
    run(1000);
    w->LeftKey[3]->click();
    w->RightKey[13]->click();
    // Longer than the ten seconds of a key's time-out, so a key that had wrongly started its timer
    // would show its box here.
    run(11000);
    EXPECT_TRUE(unit->frames().empty());
    EXPECT_EQ(program->ui.beeps, 0);
    EXPECT_FALSE(w->key_pending);
    EXPECT_TRUE(titles().isEmpty());
}

// ---------------------------------------------------------------- screen replies

TEST_F(FrontPanel, ScreenLayoutsByVersion) {
    struct Case {
        QString version;
        QString line1;
        QString led;
        QString ledShown;
        std::array<char, 8> flags;
        std::array<QColor, 8> colors;
    };
    const QColor W(255, 255, 255), R(255, 0, 0), G(0, 255, 0), Y(255, 255, 0);
    // Each flag has a colour of its own when set: yellow for 0, 1 and 4, red for 2, 3, 6 and 7,
    // green for 5. A 9 counts as set just like a 1. The value "L12" is turned into "L - S h" at
    // version 14, while "l12" at 6.5 is shown as it came.
    const Case cases[] = {
        {"7", "  SET  POINT  6     ", "  -18.5", "  -18.5", {'1', '0', '0', '0', '0', '0', '0', '1'}, {Y, W, W, W, W, W, W, R}},
        {"14", "ABCDEFGHIJKLMNOPQRST", "L12    ", "L - S h", {'0', '1', '1', '1', '1', '1', '1', '0'}, {W, Y, R, R, Y, G, R, W}},
        {"6.5", "ABCDEFGHIJKLMNOP", "l12    ", "l12    ", {'0', '0', '0', '0', '0', '9', '0', '0'}, {W, W, W, W, W, G, W, W}},
    };
    for (const Case& c : cases) {
        start(c.version);
        // The unit's screen has to be set between start() and settleOpening(), because the opening
        // refresh is the key that fetches it.
        unit->front.lines[0] = c.line1;
        unit->front.ledValue = c.led;
        unit->front.channel = "  123";
        unit->front.flags = c.flags;
        settleOpening();
        // Versions below 7 send lines of 16 characters, the others lines of 20. The first line of
        // each case already has the full width and needs no padding.
        const int width = c.version.toDouble() >= 7 ? 20 : 16;
        EXPECT_EQ(w->TxtLcd[0]->text(), c.line1) << c.version.toStdString();
        EXPECT_EQ(w->TxtLcd[1]->text(), QString("CHANNEL   1").leftJustified(width));
        EXPECT_EQ(w->TxtLcd[3]->text(), QString("KEY REFRESH").leftJustified(width));
        EXPECT_EQ(w->LedValue->text(), c.ledShown) << c.version.toStdString();
        EXPECT_EQ(w->ChanNum->text(), "  123");
        for (int k = 0; k < 8; ++k) EXPECT_EQ(w->panelColor(k), c.colors[k]) << c.version.toStdString() << " " << k;
        EXPECT_TRUE(w->LblLastUp->text().startsWith("Last Up Date\r\n08:00:00\r\nComputer Time"));
        EXPECT_EQ(w->lastUpColor(), Y);
        EXPECT_TRUE(titles().isEmpty());
        TearDown();
    }
}

TEST_F(FrontPanel, FlagsAtTheirPositionsInTheTwentyColumnLayout) {
    // Positions 95 and 102 hold 1, 96-101 hold 0, straight from the dispatcher.
    start();
    settleOpening();
    // Four lines of 20 make 80 characters, then come 7 of LED value, a blank, 5 of channel number
    // and a blank: 94 in all, so the first flag has index 94, which is position 95 counted from
    // one.
    QString reply = QString(80, 'x') + "  -18.0" + " " + "    7" + " " + "10000001" + "frosfront";
    ASSERT_EQ(reply.indexOf("10000001"), 94);
    program->forms->link.unit_version = "7";
    // The reply is put straight into the receive buffer and dispatched by hand, so the result
    // depends on the positions alone and not on what the simulated unit would send.
    LineProbe(sel).buffer() = reply;
    LineProbe(sel).dispatch();
    EXPECT_EQ(w->panelColor(0), QColor(255, 255, 0));
    EXPECT_EQ(w->panelColor(7), QColor(255, 0, 0));
    for (int k = 1; k < 7; ++k) EXPECT_EQ(w->panelColor(k), QColor(255, 255, 255)) << k;
    EXPECT_EQ(w->ChanNum->text(), "    7");
    // Without a version nothing is read: the boxes stay and the kept flags are painted again.
    program->forms->link.unit_version = "";
    LineProbe(sel).buffer() = QString(80, 'y') + "  -19.0" + " " + "    8" + " " + "01000000" + "frosfront";
    LineProbe(sel).dispatch();
    EXPECT_EQ(w->TxtLcd[0]->text(), QString(20, 'x'));
    EXPECT_EQ(w->ChanNum->text(), "    7");
    // The reply just dispatched had flag 0 off and flag 1 on. Panel 0 still yellow and panel 1
    // still white prove that its flags were not taken.
    EXPECT_EQ(w->panelColor(0), QColor(255, 255, 0));
    EXPECT_EQ(w->panelColor(1), QColor(255, 255, 255));
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(FrontPanel, ABadReplyStopsWhereItFailsAndTheKeyTimeOutStillRuns) {
    struct Case {
        const char* what;
        // -1 leaves the screen uncut. The flags begin after 94 characters, so a cut at 97 lets
        // three of them through and a cut at 60 none.
        int cutTo;    // characters of the screen before the keyword
        int badFlag;  // flag sent as a blank
        int newPanels;
    } cases[] = {
        {"short", 97, -1, 3},   // flags 0-2 arrive
        {"blank flag", -1, 4, 4},
        {"no flags", 60, -1, 0},
    };
    for (const Case& c : cases) {
        start();
        settleOpening();  // every panel white, CNTL 1 red, at 500 ms
        const QColor white(255, 255, 255);
        const QString lastUp = w->LblLastUp->text();
        // What is left of the minute after which the last update counts as old. It is read before
        // the bad reply so that the check below can tell whether that reply restarted the timer.
        const qint64 stale = program->clock.dueIn(w->Timer4);
        run(2000);
        unit->front.lines[0] = "NEW LINE";
        // Flag 6 is the opposite of the others because panel 6 is the one the opening left red.
        // Each panel would change colour if its flag were read, so an unchanged colour marks a
        // flag that was not reached.
        unit->front.flags = {'1', '1', '1', '1', '1', '1', '0', '1'};
        unit->front.cutTo = c.cutTo;
        unit->front.badFlag = c.badFlag;
        // A short screen is taken as it stands once the line has been silent for a second: up
        // to then the rest of it may still come.
        const qint64 silent = c.cutTo >= 0 ? 1000 : 0;
        if (silent) {
            w->LeftKey[1]->click();
            // The keyword is in and the unit has nothing more to send, yet the screen is too
            // short, so the key must still be pending at this point.
            ASSERT_TRUE(pumpUntil([&] { return LineProbe(sel).buffer().endsWith("frosfront") && !unit->inFlight(); })) << c.what;
            EXPECT_TRUE(w->key_pending) << c.what;
            run(silent);
        }
        // For a short screen the key was clicked above; passing null avoids a second key and only
        // waits for the pending one to end.
        pressAndSettle(silent ? nullptr : w->LeftKey[1]);
        const qint64 sent = keyTimes().last();
        EXPECT_EQ(titles(), kCommsFail) << c.what;
        // The fields are filled in the order in which they stand in the reply. The first line is
        // therefore new even where the flags behind it fail.
        if (c.cutTo < 0 || c.cutTo >= 20) {
            EXPECT_EQ(w->TxtLcd[0]->text(), QString("NEW LINE").leftJustified(20)) << c.what;
        }
        for (int k = 0; k < 8; ++k) {
            const bool fresh = k < c.newPanels;
            // White is expected only for a panel that was not reached and is not panel 6, which
            // keeps its red from the opening.
            EXPECT_EQ(w->panelColor(k) == white, !(fresh || k == 6)) << c.what << " " << k;
        }
        EXPECT_EQ(w->LblLastUp->text(), lastUp) << c.what;
        // The timer has simply run on through the 2000 ms and, for a short screen, the silent
        // second: a reply that fails does not count as an update.
        EXPECT_EQ(program->clock.dueIn(w->Timer4), stale - 2000 - silent) << c.what;
        EXPECT_FALSE(w->key_pending);
        // The key's own time-out still comes, 10 s after the key.
        ASSERT_TRUE(w->Timer1->Enabled());
        // The time-out is counted from the moment the key was sent. The bad reply ends the pending
        // state but neither stops nor restarts Timer1.
        EXPECT_EQ(program->clock.dueIn(w->Timer1), 10000 - (program->clock.msecs() - sent)) << c.what;
        run(10000);
        // Two boxes in all: one from the bad reply, one from the key's time-out that was left
        // running.
        EXPECT_EQ(titles(), QStringList({"Communications Fail", "Communications Fail"})) << c.what;
        TearDown();
    }
}

// ---------------------------------------------------------------- time-outs and updates

TEST_F(FrontPanel, NoReplyGivesOneMessageAfterTenSecondsThenTheNextKeyGoes) {
    start();
    settleOpening();
    // The unit takes the next key and logs it but sends no screen for it.
    unit->front.silentKeys = 1;
    w->LeftKey[5]->click();
    ASSERT_TRUE(pumpUntil([&] { return keys().size() == 1; }));
    const qint64 sent = program->clock.msecs();
    EXPECT_TRUE(w->key_pending);
    EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
    // A second click while the first is out only beeps.
    w->LeftKey[6]->click();
    // Pumping here gives the second click's key, had it been sent, time to show up in the unit's
    // log.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(keys().size(), 1);
    EXPECT_EQ(program->ui.beeps, 1);
    program->clock.advance(9999);
    EXPECT_TRUE(titles().isEmpty());
    // The key is still pending while the box is open, and is released only once the box has been
    // answered, as the check after the box shows.
    program->ui.whileOpen = [&](const platform::RecordingUi::Box&) { EXPECT_TRUE(w->key_pending); };
    program->clock.advance(1);
    EXPECT_EQ(titles(), kCommsFail);
    EXPECT_EQ(program->clock.msecs() - sent, 10000);
    const auto& box = program->ui.boxes.back();
    EXPECT_EQ(box.text(), "Communications with the Frostrel failed.\r\nDisconnect and reconnect and try again.");
    EXPECT_EQ(box.icon, platform::Icon::Exclamation);
    EXPECT_FALSE(w->key_pending);
    EXPECT_NE(w->cursor().shape(), Qt::WaitCursor);
    run(20000);
    EXPECT_EQ(titles(), kCommsFail);  // once
    pressAndSettle(w->LeftKey[7]);
    // The log was not cleared since the silent key, so the count is that key and this one.
    EXPECT_EQ(keys().size(), 2);
    EXPECT_EQ(unit->front.keys.back(), (unitsim::FrontPanel::Key{true, 7}));
}

TEST_F(FrontPanel, AutomaticUpdatesOnASlowUnitBeepWhileAKeyIsOut) {
    start();
    settleOpening();
    unit->front.delayMs = 1500;
    const qint64 t0 = program->clock.msecs();
    w->CmdAutoStart->click();
    EXPECT_FALSE(w->CmdAutoStart->isEnabled());
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->CmdAutoStop->isEnabled());
    // Each second: a key when the last screen is in, else a beep. Screens come 1.5 s after a key.
    ASSERT_TRUE(pumpUntil([&] { return keys().size() == 1; }));
    // Moves to an absolute time, so the steps of one cycle cannot add up to a drift in the next.
    auto advanceTo = [&](qint64 at) { program->clock.advance(at - program->clock.msecs()); };
    for (int cycle = 0; cycle < 3; ++cycle) {
        // One cycle lasts two seconds. For the first: key at 0, beep at 1000 because that key is
        // still out, screen at 1500, next key at 2000.
        const qint64 base = t0 + cycle * 2000;
        advanceTo(base + 1000);  // the key is still out: a beep
        EXPECT_EQ(program->ui.beeps, cycle + 1);
        advanceTo(base + 1500);
        ASSERT_TRUE(pumpUntil([&] { return !w->key_pending; })) << cycle;
        advanceTo(base + 2000);
        ASSERT_TRUE(pumpUntil([&] { return keys().size() == cycle + 2; })) << cycle;
    }
    ASSERT_TRUE(pumpUntil([&] { return keys().size() == 4; }));
    QList<qint64> expected;
    for (qint64 at : {0, 2000, 4000, 6000}) expected << t0 + at;
    // The time is stamped when the unit reads the key, so a small tolerance is allowed for the way
    // there.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(keyTimes()[i], expected[i], 60) << i;
    EXPECT_EQ(program->ui.beeps, 3);  // at 1, 3 and 5 s
    EXPECT_TRUE(titles().isEmpty());
    w->CmdAutoStop->click();
    EXPECT_TRUE(w->CmdAutoStart->isEnabled());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->CmdAutoStop->isEnabled());
    run(5000, 250);
    EXPECT_EQ(keys().size(), 4);
}

// Automatic updates run until the operator stops them or the window closes: through minutes
// of screens, a screen that never comes (its time-out's box) and one that comes late, on a line
// that hands the screens over in pieces at 9600 baud.
TEST_F(FrontPanel, AutomaticUpdatesRunOnUntilStopped) {
    start();
    settleOpening();
    unit->setLinePacing(9600);
    w->CmdAutoStart->click();
    // The updates count as running only when the timer and all three buttons agree. A stopped
    // timer with the buttons still in their running state would fail here as well.
    auto running = [&] {
        return w->Timer3->Enabled() && !w->CmdAutoStart->isEnabled() && w->CmdAutoStop->isEnabled() &&
               !w->Command1->isEnabled();
    };
    // Counts the keys that reach the unit during the given time. The clock moves in steps of 250
    // ms so that the screens in between can come in and free the next key.
    auto keysIn = [&](qint64 ms) {
        const auto before = keys().size();
        run(ms, 250);
        return keys().size() - before;
    };
    // About one key a second is expected, so 90 seconds give close to 90; the lower bound leaves
    // room for a few seconds lost to a screen still on its way.
    EXPECT_GE(keysIn(90000), 85);
    EXPECT_TRUE(running());
    EXPECT_TRUE(titles().isEmpty());
    // What the operator may do meanwhile brings the same window forward, its updates still on:
    // the toolbar button and the View item of the open window, keys typed where the click on
    // the button left the focus, What's This on "Stop Automatic Updates".
    frmfront* const opened = w;
    frame->Toolbar1->findChild<QAction*>("tlbfronton")->trigger();
    frame->mnufronton->trigger();
    ASSERT_EQ(program->forms->find<frmfront>(), opened);
    EXPECT_TRUE(running());
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    // The updates are stopped first so that CmdAutoStart is enabled again and can be started with
    // a real mouse click, which also moves the focus as it does for an operator.
    w->CmdAutoStop->click();
    QTest::mouseClick(w->CmdAutoStart, Qt::LeftButton);
    ASSERT_TRUE(running());
    // Starting disables the button that was just clicked, and Qt then passes the focus on. If it
    // landed on CmdAutoStop, one of these keys would press it and end the updates.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, key);
    EXPECT_TRUE(running());
    frame->Toolbar1->findChild<QAction*>("tlbwth")->trigger();
    // With What's This switched on the click must ask for help on the button and not press it. The
    // topic window it may open is unloaded before the test goes on.
    QTest::mouseClick(w->CmdAutoStop, Qt::LeftButton);
    program->forms->Unload<WhatsThisTopic>();
    EXPECT_TRUE(running());
    EXPECT_GE(keysIn(10000), 9);
    EXPECT_TRUE(titles().isEmpty());
    // A screen that never comes: one box after its ten seconds, then the updates go on.
    unit->front.silentKeys = 1;
    run(11000, 250);
    EXPECT_EQ(titles(), kCommsFail);
    EXPECT_TRUE(running());
    EXPECT_GE(keysIn(30000), 28);
    // Screens a second and a half late: a key every other second, no box.
    unit->front.delayMs = 1500;
    // With a delay of 1.5 s every other tick finds the key still out, which leaves about 15 keys
    // in 30 seconds.
    EXPECT_GE(keysIn(30000), 14);
    unit->front.delayMs = 0;
    EXPECT_GE(keysIn(60000), 55);
    EXPECT_TRUE(running());
    EXPECT_EQ(titles(), kCommsFail);
    w->CmdAutoStop->click();
    EXPECT_FALSE(w->Timer3->Enabled());
    EXPECT_EQ(keysIn(5000), 0u);
}

TEST_F(FrontPanel, LastUpdateTurnsRedAfterAMinuteAndYellowOnTheNextScreen) {
    start();
    settleOpening();
    const QColor red(255, 0, 0), yellow(255, 255, 0);
    EXPECT_EQ(w->lastUpColor(), yellow);
    // No time has passed since the opening screen was shown, so the minute is counted from here;
    // 59999 ms and 1 ms more fix the change to exactly one minute.
    program->clock.advance(59999);
    EXPECT_EQ(w->lastUpColor(), yellow);
    program->clock.advance(1);
    EXPECT_EQ(w->lastUpColor(), red);
    pressAndSettle(w->Command1);
    EXPECT_EQ(w->lastUpColor(), yellow);
    EXPECT_TRUE(w->LblLastUp->text().contains("\r\n08:01:00\r\n"));
    // The new screen starts a whole new minute and does not let the old one run on.
    EXPECT_EQ(program->clock.dueIn(w->Timer4), 60000);
}

// ---------------------------------------------------------------- closing and the dispatcher

TEST_F(FrontPanel, TitleBarCloseRunsTheCloseMenuAndALateScreenIsDropped) {
    start();
    settleOpening();
    w->CmdAutoStart->click();
    ASSERT_TRUE(pumpUntil([&] { return keys().size() == 1; }));
    // Set only after the unit has taken the first automatic key, whose screen still comes at once;
    // the delay applies to the key sent a second later.
    unit->front.delayMs = 300;
    ASSERT_TRUE(pumpUntil([&] { return !w->key_pending; }));
    program->clock.advance(1000);  // the next refresh goes; its screen comes 300 ms later
    ASSERT_TRUE(pumpUntil([&] { return keys().size() == 2; }));
    w->subWindow()->close();
    // The closed window is deleted later through the event loop; without this the lookup below
    // could still find it.
    testing_support::flushDeletes();
    EXPECT_EQ(program->forms->find<frmfront>(), nullptr);
    EXPECT_FALSE(frame->front_open);
    EXPECT_FALSE(frame->mnufronton->isChecked());
    EXPECT_FALSE(frame->mnufrontoff->isChecked());
    EXPECT_TRUE(sel->formEnabled());
    program->clock.advance(300);
    // The transcript keeps what came in even when nobody reads it: the opening screen, the first
    // automatic one and the late one make three.
    ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.count("frosfront") == 3; }));
    // The late screen has no window to go to and must leave the buffer completely, or the next
    // reply would be read with its text in front.
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
    run(3000);
    // Still two keys after three seconds: closing the window has stopped the automatic updates
    // too.
    EXPECT_EQ(keys().size(), 2);
    // The next reply is read by itself.
    unit->send("The Data Log has gone dlres");
    ASSERT_TRUE(pumpUntil([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), QStringList{"Data Log Reset"});
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
}

// A slow unit's screen for a key of a panel closed before it came reaches the panel opened next:
// that panel's key waits for it, or the screen would be taken for the key's own and every screen
// after it would answer the key before.
TEST_F(FrontPanel, AScreenStillComingForAClosedPanelIsNotTakenForTheNextPanelsKey) {
    start();
    settleOpening();
    unit->front.delayMs = 1500;
    // The fourth line of a screen names the key that it answers, so comparing it with the unit's
    // own fourth line tells whether the panel is one screen behind. Both lambdas read w when they
    // are called, so they follow the reopened panel.
    const auto shown = [&] { return w->TxtLcd[3]->text().toStdString(); };
    const auto unitShows = [&] { return unit->front.lines[3].leftJustified(20).toStdString(); };
    w->LeftKey[5]->click();
    ASSERT_TRUE(runUntil([&] { return keys().size() == 1; }, 2000, 20));
    frame->mnufrontoff->trigger();
    testing_support::flushDeletes();
    ASSERT_EQ(program->forms->find<frmfront>(), nullptr);
    openPanel();
    // Pressed before the closed panel's screen is in, and again after each beep until it goes;
    // the screen shown once its wait ends is the one the unit made for it.
    for (int key : {1, 9, 4}) {
        const auto before = keys().size();
        // Clicks again every 200 ms until a key has reached the unit. A click made while the old
        // screen is awaited sends nothing, so the loop ends with the first one that goes out.
        ASSERT_TRUE(runUntil([&] {
            w->LeftKey[key]->click();
            return keys().size() > before;
        }, 5000, 200)) << key;
        ASSERT_TRUE(runUntil([&] { return !w->key_pending; }, 12000, 20)) << key;
        EXPECT_EQ(shown(), unitShows()) << "key " << key;
    }
    // Time for a screen that is still on its way to arrive; if one were left over, it would
    // replace the right one here.
    run(5000, 50);
    EXPECT_EQ(shown(), unitShows());
    EXPECT_TRUE(titles().isEmpty());
}

// The same on a slow line, the panel closed while its screen was half in: the half that came is
// dropped with the closing, and the rest, with its keyword, is no screen for the next panel.
TEST_F(FrontPanel, TheRestOfAScreenCutByTheClosingIsNotTheNextPanelsScreen) {
    start();
    settleOpening();
    // At about ten bits a character, 300 baud takes some 33 ms for each, or nearly four seconds
    // for a screen of 111 characters. That leaves ample time to close the panel in the middle of
    // it.
    unit->setLinePacing(300);
    w->LeftKey[5]->click();
    // Thirty characters are in, less than a third of the screen and without its keyword.
    ASSERT_TRUE(runUntil([&] { return LineProbe(sel->forms).unreadChars() >= 30; }, 5000, 20));
    frame->mnufrontoff->trigger();
    testing_support::flushDeletes();
    openPanel();
    const auto before = keys().size();
    ASSERT_TRUE(runUntil([&] {
        w->LeftKey[1]->click();
        return keys().size() > before;
    }, 10000, 200));
    ASSERT_TRUE(runUntil([&] { return !w->key_pending; }, 12000, 20));
    EXPECT_EQ(w->TxtLcd[3]->text().toStdString(), unit->front.lines[3].leftJustified(20).toStdString());
    // The first line is checked as well, because a screen put together from the old remainder and
    // the new reply would have its lines shifted.
    EXPECT_EQ(w->TxtLcd[0]->text(), QString("FROSTREL R-48").leftJustified(20));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
}

TEST_F(FrontPanel, LateScreensNeverHoldUpTheRepliesAfterThem) {
    start("14", true, false);
    // The history window and its flag give the "histy" replies a receiver; no front panel is open,
    // so the screens have none.
    program->forms->Load<frmhistory>();
    frame->history_open = true;
    QStringList seen;
    // Notes the handler together with the buffer as it stands at that moment. This shows that a
    // screen in front has been cut away before the handler reads.
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) { seen << h + ":" + LineProbe(sel).buffer(); };
    // 102 characters are four lines of 20 and the 22 of the fields behind them, a complete screen
    // in the wide layout.
    const QString screen = QString(102, ' ') + "frosfront";
    struct Case {
        QStringList chunks;  // each dispatched as it arrives
        QStringList handlers;
        QString after;
    } cases[] = {
        {{screen}, {}, ""},
        {{screen, "0001,histy"}, {"frmhistory.history_do:0001,histy"}, ""},
        {{screen.left(50), screen.mid(50), "0002,", "histy"}, {"frmhistory.history_do:0002,histy"}, ""},
        {{screen + screen + "12"}, {}, "12"},
    };
    for (const Case& c : cases) {
        seen.clear();
        LineProbe(sel).buffer().clear();
        for (const QString& chunk : c.chunks) {
            LineProbe(sel).buffer() += chunk;
            LineProbe(sel).dispatch();
        }
        // No handler is expected for a screen alone. A reply behind it is handed over once its own
        // keyword is in, also when it came in two pieces such as "0002," and "histy".
        EXPECT_EQ(seen, c.handlers) << c.chunks.join("|").toStdString();
        EXPECT_EQ(LineProbe(sel).buffer(), c.after) << c.chunks.join("|").toStdString();
    }
}

TEST_F(FrontPanel, AScreenLineThatReadsFrostrelIsShownAndTheLinkStays) {
    start("9.1");
    // The text must only be shown. Acted on as a reply of its own it could change the port, its
    // caption or the version, which are all checked below.
    unit->front.lines[0] = "Frostrel  R-48 V9.1";
    settleOpening();
    EXPECT_EQ(w->TxtLcd[0]->text(), QString("Frostrel  R-48 V9.1").leftJustified(20));
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
    EXPECT_EQ(sel->Text3[2]->text(), "Port Open");
    EXPECT_EQ(program->forms->link.unit_version, "9.1");
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
}

TEST_F(FrontPanel, AnAlarmRecordDescribedPowerReachesTheAlarmLog) {
    start("14", false, false);
    program->forms->Load<frmalarm>();
    program->forms->Load<frmpower>();
    frame->alarm_open = true;
    frame->power_open = true;
    QStringList seen;
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) { seen << h; };
    // The channel's description holds the word that ends a power reply, and it stands before the
    // record's own keyword. If the first match decided, the alarm record would go to the power
    // log.
    LineProbe(sel).buffer() = "12/01/26 10:15  012 power  HIGH   -12.5almlog";
    LineProbe(sel).dispatch();
    EXPECT_EQ(seen, QStringList{"frmalarm.alarm_do"});
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
    // Replies that do not end with the keyword are read in the order they came.
    seen.clear();
    // Two replies in one buffer, the first ending with "almlog" and the second with "power". A
    // single dispatch has to hand over both, in that order.
    LineProbe(sel).buffer() = "almlog 001power";
    LineProbe(sel).dispatch();
    EXPECT_EQ(seen, QStringList({"frmalarm.alarm_do", "frmpower.power_do"}));
}

// A unit at line speed, its screens in pieces: screens whose lines hold reply keywords are shown
// whole and nothing else acts.
TEST_F(FrontPanel, ScreensHoldingKeywordsOnAPacedLineInPieces) {
    start();
    settleOpening();
    unit->setSplit({testing_support::splitSeed(), 1, 64, 2});
    unit->setLinePacing(9600);
    // The fourth line shows the key pressed.
    const std::array<QString, 4> screens[] = {
        {"status power histy", "nocomp AT&FE0 sret", "almlog frosfront", ""},
        {"NO CARRIER BUSY", "schanupload alm-new", "Frostrel CONNECT", ""},
    };
    for (const auto& lines : screens) {
        // The third line of the first screen even holds the screen's own keyword, long before the
        // real one at the end. A reader that stopped at the first match would take a short screen.
        unit->front.lines = lines;
        const auto before = keys().size();
        w->LeftKey[1]->click();
        ASSERT_TRUE(pumpUntil([&] { return keys().size() == before + 1; }));
        // Bounded at two seconds of clock time, well below the ten of the key's time-out, so a
        // screen that was missed fails here and is not hidden by the time-out.
        for (int i = 0; i < 40 && w->key_pending; ++i) run(50);  // 111 characters: about 120 ms
        EXPECT_FALSE(w->key_pending);
        // Three lines only, because the unit writes the name of the pressed key over the fourth.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w->TxtLcd[i]->text(), lines[size_t(i)].leftJustified(20)) << i;
    }
    EXPECT_TRUE(titles().isEmpty()) << titles().join(",").toStdString();
    EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
    EXPECT_EQ(keys().size(), 2);
}

// ---------------------------------------------------------------- the simulated panel itself

TEST(SimulatedFrontPanel, ScreenFieldsAtTheirPositionsAndBothKeyForms) {
    unitsim::FrontPanel p;
    p.lines = {"L1", "L2", "L3", "L4"};
    p.ledValue = "LED";
    p.channel = "CH";
    p.flags = {'1', '2', '3', '4', '5', '6', '7', '8'};
    struct Case {
        double version;
        int width;
    } cases[] = {{7, 20}, {14, 20}, {6.5, 16}, {6.9, 16}};
    for (const Case& c : cases) {
        const QByteArray s = p.screen(c.version);
        const int w = c.width;
        // The 22 characters are 7 of LED value, a blank, 5 of channel, a blank and 8 flags; the 9
        // are the keyword. That makes 111 characters for wide lines and 95 for narrow ones.
        ASSERT_EQ(s.size(), 4 * w + 22 + 9) << c.version;
        // 1-based positions from the reply layout.
        auto at = [&](int from, int length) { return s.mid(from - 1, length); };
        EXPECT_EQ(at(1, w), QByteArray("L1").leftJustified(w)) << c.version;
        EXPECT_EQ(at(3 * w + 1, w), QByteArray("L4").leftJustified(w)) << c.version;
        EXPECT_EQ(at(4 * w + 1, 7), "LED    ") << c.version;
        EXPECT_EQ(at(4 * w + 9, 5), "CH   ") << c.version;
        EXPECT_EQ(at(4 * w + 15, 8), "12345678") << c.version;
        EXPECT_TRUE(s.endsWith("12345678frosfront")) << c.version;
    }
    p.cutTo = 90;
    // The cut applies to the version 7 screen as well, so left(90) only takes the keyword off
    // again before it is added back.
    EXPECT_EQ(p.screen(14), p.screen(7).left(90) + "frosfront");
    p.cutTo = -1;
    p.badFlag = 2;
    p.badFlagChar = 'x';
    EXPECT_TRUE(p.screen(14).endsWith("12x45678frosfront"));

    // Builds a frame with time 0. The preamble is the number of Z characters read before the body,
    // and eot tells whether the frame was closed by that character.
    auto frame = [](int preamble, QByteArray body, bool eot = false) { return unitsim::Frame{0, preamble, body, eot}; };
    using K = unitsim::FrontPanel::Key;
    EXPECT_EQ(unitsim::FrontPanel::decode(frame(41, "g3")), (K{true, 3}));
    EXPECT_EQ(unitsim::FrontPanel::decode(frame(41, "h?")), (K{false, 15}));
    EXPECT_EQ(unitsim::FrontPanel::decode(frame(0, QByteArray(1, char(0xA7)))), (K{true, 3}));
    EXPECT_EQ(unitsim::FrontPanel::decode(frame(0, QByteArray(1, char(0xA3)))), (K{false, 15}));
    EXPECT_EQ(unitsim::FrontPanel::decode(frame(0, QByteArray(1, char(0x94)))), (K{false, 0}));
    EXPECT_FALSE(unitsim::FrontPanel::decode(frame(0, "K")));
    // '@' follows '?' and would be index 16, one past the last key.
    EXPECT_FALSE(unitsim::FrontPanel::decode(frame(41, "g@")));
    // The byte is a valid key, but a frame with eot set is a request of another kind and must not
    // be read as one.
    EXPECT_FALSE(unitsim::FrontPanel::decode(frame(0, QByteArray(1, char(0xA3)), true)));

    p.silentKeys = 1;
    // A silent key returns no answer but is still carried out: the fourth line changes and the key
    // is recorded, which is why the count at the end is two.
    EXPECT_FALSE(p.answer(frame(41, "h<"), 9.1));
    EXPECT_EQ(p.lines[3], "KEY CLEAR");
    EXPECT_TRUE(p.answer(frame(0, QByteArray(1, char(0xB2))), 14));
    EXPECT_EQ(p.lines[3], "KEY SET FUNCTIONS");
    EXPECT_EQ(p.keys.size(), 2u);
}

// ---------------------------------------------------------------- set point function list

TEST(SetpointList, ScreenAndPrintedCopies) {
    const QStringList screen = setpoint_list::screenEntries();
    const QStringList printed = setpoint_list::printedEntries();
    ASSERT_EQ(screen.size(), 119);
    ASSERT_EQ(printed.size(), 119);
    int differences = 0;
    for (int n = 1; n <= 119; ++n) {
        EXPECT_EQ(screen[n - 1].size(), 22) << n;
        EXPECT_EQ(printed[n - 1].size(), 22) << n;
        // The entries marked with a star on the screen are 72 to 81, 84 and 85. The printed copy
        // also marks 82, whose text differs from the one on the screen.
        const bool star = (n >= 72 && n <= 81) || n == 84 || n == 85;
        EXPECT_EQ(screen[n - 1].left(6), (QString::number(n) + (star ? "*" : "")).leftJustified(6)) << n;
        EXPECT_EQ(printed[n - 1].left(6), (QString::number(n) + (star || n == 82 ? "*" : "")).leftJustified(6)) << n;
        if (screen[n - 1] != printed[n - 1]) ++differences;
    }
    // The two copies are kept apart on purpose of this check: exactly 11 of the 119 entries
    // differ, so making one list serve for both would change what is shown or printed.
    EXPECT_EQ(differences, 11);
    EXPECT_EQ(screen[0], "1     Chan's Connected");
    EXPECT_EQ(screen[5], "6     Set Temperature ");
    EXPECT_EQ(screen[96], "97    Print Now       ");
    EXPECT_EQ(screen[118], "119   Liq Lev Diff'al ");
    EXPECT_EQ(screen[81], "82    Comp Stages Invt");
    EXPECT_EQ(printed[81], "82*   Start Real T CLK");
    EXPECT_EQ(printed[8], "9     Soft Defr YES/NO");
    EXPECT_EQ(printed[113], "114   PidChDly,DxPg,SH");
    // The apostrophe is the typographic one, U+2019, so the literal has to be read as UTF-8; it
    // still counts as one of the 22 characters.
    EXPECT_EQ(screen[100], QString::fromUtf8("101   Load Shed Prio\u2019y"));
    EXPECT_EQ(screen[100][20], QChar(0x2019));
    const QString text = setpoint_list::screenText();
    // The separator stands between entries only. One at the end would add an empty entry and break
    // the comparison.
    EXPECT_EQ(text.split("\r\n"), screen);
    EXPECT_FALSE(text.endsWith("\r\n"));
}

TEST_F(FrontPanel, TheListIsShownPrintedAndInTheHelp) {
    start("14", false);
    EXPECT_EQ(w->RichTextBox1->toPlainText().split('\n'), setpoint_list::screenEntries());
    EXPECT_EQ(w->RichTextBox1->toolTip(), "The setpoints and numbers.");

    w->printset->click();
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const auto lines = program->printer.jobs[0].lines;
    // An empty line, the title, two empty lines, 60 rows and a closing empty line: 65 in all.
    ASSERT_EQ(lines.size(), 1u + 1 + 2 + 60 + 1);
    EXPECT_TRUE(lines[0].runs.empty());
    EXPECT_EQ(lines[0].font, platform::PrintFont{});
    ASSERT_EQ(lines[1].runs.size(), 1u);
    EXPECT_EQ(lines[1].runs[0].text, "Orbel Instruments Frostrel Set Point Numbers");
    EXPECT_EQ(lines[1].runs[0].font, (platform::PrintFont{"Arial", 8}));
    EXPECT_TRUE(lines[2].runs.empty() && lines[3].runs.empty() && lines[64].runs.empty());
    // Rows are counted from 1, so row 1 is lines[4]. Each run is given as its column and its text.
    auto row = [&](int i) {
        QStringList out;
        for (const auto& r : lines[3 + i].runs) out << QString::number(r.column) + "|" + r.text;
        return out;
    };
    EXPECT_EQ(row(1), QStringList({"1|1     Chan's Connected", "50|60    Fast Load Suc Pr"}));
    EXPECT_EQ(row(23), QStringList({"1|23    Comp'ors in Bank", "50|82*   Start Real T CLK"}));
    // The left column holds entries 1 to 59 and the right one 60 to 119, so the last row has
    // nothing on the left and prints 22 blanks there.
    EXPECT_EQ(row(60), QStringList({"1|" + QString(22, ' '), "50|119   Liqd Lev Diff'tl"}));
    EXPECT_TRUE(titles().isEmpty());

    program->printer.noPrinter = true;
    w->printset->click();
    // The failed attempt leaves no job behind. The next click, with the printer back, prints the
    // whole list again.
    EXPECT_EQ(program->printer.jobs.size(), 1u);
    EXPECT_EQ(titles(), QStringList{"Printer Fail"});
    EXPECT_EQ(program->ui.boxes.back().text(), "Their was a problem sending to the printer.\r\nCheck printer setup and if turned on.");
    EXPECT_EQ(program->ui.boxes.back().icon, platform::Icon::Exclamation);
    program->printer.noPrinter = false;
    w->printset->click();
    ASSERT_EQ(program->printer.jobs.size(), 2u);
    EXPECT_EQ(program->printer.jobs[1].lines.size(), lines.size());
}

TEST_F(FrontPanel, ShowSetpointNumbersOpensTheirHelpPage) {
    start("14", false);
    const QString help = folder->path() + "/help";
    QDir().mkpath(help);
    const QString page = help + "/all-set-point-function-numbers.html";
    // The page is copied into the program's own folder, because that is where the viewer is
    // expected to open it from.
    ASSERT_TRUE(QFile::copy(testing_support::staged("help/all-set-point-function-numbers.html"), page));
    w->CmdSetpointShow->click();
    auto* viewer = program->forms->find<HelpViewer>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->page, page);
    const QString shown = viewer->browser->toPlainText();
    EXPECT_TRUE(shown.contains("All Set Point Function Numbers"));
    // The search goes on behind the last match, so the entries must stand in the page in the order
    // of the list. After a miss the position stays, and the entries that follow are still judged.
    int from = 0;
    for (const QString& entry : setpoint_list::screenEntries()) {
        const int at = shown.indexOf(entry, from);
        EXPECT_GE(at, 0) << entry.toStdString();
        if (at >= 0) from = at + entry.size();
    }
}

// ---------------------------------------------------------------- set point sheet

#include "frontpanel/frmcurset.h"
#include "platform/Database.h"
#include "status/graphics/frmstatusg.h"
#include "status/tables/frmstatus.h"

#include <QTest>
#include <map>
#include "tests/support/LineProbe.h"

namespace {

using Cells = std::map<int, QVariant>;

// Unit 1 selected; the program clock at a chosen time of day (the clock starts on a Monday, 08:00).
class SetPointSheet : public ::testing::Test {
protected:
    void SetUp() override {
        // Some tests call SetUp again for each case, so a program may still be running; it has to
        // end before the folder it works in is replaced.
        program.reset();
        folder = std::make_unique<ProgramFolder>();
        folder->addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
        program = std::make_unique<Program>(folder->path());
        program->forms->Load<frmSplash>();
        frame = program->forms->find<MDIForm1>();
        ASSERT_TRUE(frame);
    }
    void TearDown() override {
        // The program goes first, since it still uses the files of the folder.
        program.reset();
        folder.reset();
    }

    // A room channel whose set point 1 (-18.0, alarms -10.0 and -25.0) is active all week.
    Cells room() const {
        // Columns 2 to 5 hold the four set points, 6 to 9 their start times in minutes, 14 to 17
        // the high and 19 to 22 the low alarms, and 54 to 60 the day codes. Temperatures are in
        // tenths, so -180 is shown as -18.0, and each further set point lies one degree lower.
        Cells c;
        for (int col = 54; col <= 60; ++col) c[col] = 1;
        for (int n = 0; n < 4; ++n) {
            c[2 + n] = -180 - 10 * n;
            c[6 + n] = 0;
            c[14 + n] = -100 - 10 * n;
            c[19 + n] = -250 - 10 * n;
        }
        c[10] = 5;
        c[11] = 0;
        c[12] = 15;
        c[13] = 30;
        c[210] = 10;
        // Eight defrost times an hour apart, from 240 (04:00) to 660 (11:00), all different so
        // that none is hidden as a repeat.
        for (int k = 0; k < 8; ++k) c[35 + k] = 240 + 60 * k;
        for (int col : {43, 45, 46, 48, 49, 50, 52, 98}) c[col] = 1;
        c[51] = 0;
        c[209] = 0;
        return c;
    }
    void setRow(int channel, const Cells& cells) {
        auto db = platform::Database::Open(folder->file("t-1.mdb"));
        platform::Recordset rs(db, "setpoints");
        // Positions count from zero, so channel 12 is the row at position 11. Columns that are not
        // in the cells keep their old values; a test that reuses a channel should pass a complete
        // row.
        rs.setAbsolutePosition(channel - 1);
        rs.Edit();
        for (const auto& [col, v] : cells) rs.setField(col, v);
        rs.Update();
    }
    // Moves the clock on to the next hh:mm (today when still ahead).
    void at(int minutes) {
        const QDateTime now = program->clock.now();
        // A time already past falls on the next day: from 08:00, minute 359 is 121 minutes back
        // and becomes 21 h 59 min ahead, on Tuesday. The day codes must therefore be filled for
        // that day too.
        qint64 ahead = minutes * 60000LL - now.time().msecsSinceStartOfDay();
        if (ahead < 0) ahead += 24 * 3600000LL;
        program->clock.advance(ahead);
    }
    // Opened as the temperature status table opens it, from a channel box captioned `caption`.
    frmcurset* fromTable(int channel, const QString& caption = {}) {
        auto& table = program->forms->Load<frmstatus>();
        frame->status_open = true;
        const int index = 7;
        // The sheet takes its title from the caption of the channel's box, so a box has to exist
        // even when the table has not made one.
        if (!table.chanframe.has(index)) table.chanframe.add(index, new QGroupBox(&table));
        table.chanframe[index]->setTitle(caption.isEmpty() ? QStringLiteral("Channel %1").arg(channel) : caption);
        table.sheet_index = index;
        table.sheet_channel = qint16(channel);
        // The result is null when the sheet could not be filled and has closed itself, so callers
        // check it before use.
        return OpenSetPointSheet(*program->forms);
    }
    frmcurset* sheet() const { return program->forms->find<frmcurset>(); }
    QStringList titles() const { return program->ui.titles(); }
    QStringList values(frmcurset* s) const { return {s->Text1[0]->text(), s->Text1[1]->text(), s->Text1[2]->text()}; }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Program> program;
    MDIForm1* frame = nullptr;
};

const QStringList kDisplayFail = {"Display Setpoints"};

// Set point n of room(): set point, high and low alarm as shown.
QStringList setPoint(int n) {
    // The same arithmetic as room(): for n = 2 this is -19.0, -11.0 and -26.0.
    return {QString::number((-180 - 10 * (n - 1)) / 10.0, 'f', 1), QString::number((-100 - 10 * (n - 1)) / 10.0, 'f', 1),
            QString::number((-250 - 10 * (n - 1)) / 10.0, 'f', 1)};
}

}  // namespace

TEST(SetPointSheetTime, hhmm) {
    EXPECT_EQ(frmcurset::hhmm(0), "00:00");
    EXPECT_EQ(frmcurset::hhmm(545), "09:05");
    EXPECT_EQ(frmcurset::hhmm(1439), "23:59");
    // Minute 1440 is written as 24:00 and is not wrapped round to 00:00.
    EXPECT_EQ(frmcurset::hhmm(1440), "24:00");
}

// The low four bits of the day code switch set points 1 to 4 on. A start counts from its own
// minute: at 1080 set point 3 is active. Starts need not be in order: with code 15 and 100, 900,
// 200, 1300, minute 600 gives set point 3. Before set point 1 starts at 360, set point 4 is
// expected although code 1 does not include it. Codes 0 and 16 have none of the four bits.
TEST_F(SetPointSheet, TheActiveSetPointFollowsTheDayCodeAndTheClock) {
    struct Case {
        int code;
        int t1, t2, t3, t4;
        int now;
        int active;  // 0: none written
    } cases[] = {
        {1, 360, 0, 0, 0, 359, 4},          {1, 360, 0, 0, 0, 360, 1},
        {7, 480, 720, 1080, 0, 1000, 2},    {7, 480, 720, 1080, 0, 1080, 3},
        {15, 100, 900, 200, 1300, 600, 3},  {3, 600, 300, 0, 0, 500, 4},
        {8, 0, 0, 0, 1300, 60, 4},          {8, 0, 0, 0, 0, 1439, 4},
        {12, 900, 900, 700, 800, 750, 3},   {0, 0, 0, 0, 0, 600, 0},
        {16, 0, 0, 0, 0, 600, 0},
    };
    for (const Case& c : cases) {
        // A new program for each case puts the clock back to Monday 08:00, so the day reached by
        // at() does not depend on the cases before.
        SetUp();
        Cells row = room();
        for (int col = 54; col <= 60; ++col) row[col] = c.code;
        row[6] = c.t1, row[7] = c.t2, row[8] = c.t3, row[9] = c.t4;
        setRow(12, row);
        at(c.now);
        QStringList during;
        // The boxes can only be read while the message is open, because the sheet closes itself
        // after it.
        program->ui.whileOpen = [&](const platform::RecordingUi::Box&) { during = values(sheet()); };
        frmcurset* s = fromTable(12);
        const std::string what = std::to_string(c.code) + "@" + std::to_string(c.now);
        if (c.active) {
            ASSERT_TRUE(s) << what;
            EXPECT_EQ(values(s), setPoint(c.active)) << what;
            EXPECT_TRUE(titles().isEmpty()) << what;
        } else {
            // No set point today: the boxes keep "????" and the ON/OFF step cannot read it.
            EXPECT_EQ(s, nullptr) << what;
            EXPECT_EQ(titles(), kDisplayFail) << what;
            EXPECT_EQ(during, QStringList({"????", "????", "????"})) << what;
            EXPECT_EQ(sheet(), nullptr) << what;
        }
        TearDown();
    }
}

TEST_F(SetPointSheet, CodeEightForRoomsAndOtherChannelsAlike) {
    for (int channel : {5, 150, 205}) {
        Cells row = room();
        for (int col = 54; col <= 60; ++col) row[col] = 8;
        setRow(channel, row);
    }
    at(600);
    for (int channel : {5, 150, 205}) {
        frmcurset* s = fromTable(channel);
        ASSERT_TRUE(s) << channel;
        const QStringList expected = setPoint(4);
        EXPECT_EQ(s->Text1[1]->text(), expected[1]) << channel;
        EXPECT_EQ(s->Text1[2]->text(), expected[2]) << channel;
        // Above channel 100 the set point box is never filled and keeps its placeholder, while
        // both alarms still follow set point 4.
        EXPECT_EQ(s->Text1[0]->text(), channel <= 100 ? expected[0] : QString("????")) << channel;
        s->Command1->click();
        testing_support::flushDeletes();
    }
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(SetPointSheet, AChannelAbove100ShowsOnlyItsAlarms) {
    setRow(150, room());
    frmcurset* s = fromTable(150, "Chan 150 Freezer");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), "Chan 150 Freezer  Set Points");
    EXPECT_TRUE(program->forms->find<frmstatus>()->sheet_open);
    EXPECT_FALSE(s->isModal());
    // The sheet is a window of its own and yet not modal, so the status table stays usable beside
    // it.
    EXPECT_TRUE(s->isWindow());
    QStringList shown;
    for (QWidget* c : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(s)) shown << c->objectName();
    // Sorted, because the order of the child widgets follows their creation and is not what is
    // tested.
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Command1", "Command2", "Label1(3)", "Label1(4)", "Text1(1)", "Text1(2)"}));
}

TEST_F(SetPointSheet, OnAndOffTemperaturesByControlAndDifferential) {
    struct Case {
        const char* what;
        Cells cells;
        // In the middle setting half the differential lies on each side, and halves round to the
        // even tenth: 5 gives 0.2 (-17.8 and -18.2), 7 gives 0.4 (-17.6 and -18.4). With top 20
        // the unit switches off 2.0 below the set point, with bottom 20 on 2.0 above it. PID adds
        // column 12 instead: 2.0 and 1.5 give 3.5.
        QString on, off, onCaption;
        QStringList boxes3to6;  // "" when hidden
    } cases[] = {
        {"middle 5", {{10, 5}, {11, 0}}, "-17.8", "-18.2", "ON Temperature", {"0.5", "", "", ""}},
        {"middle 7", {{10, 7}, {11, 0}}, "-17.6", "-18.4", "ON Temperature", {"0.7", "", "", ""}},
        {"top 20", {{10, 20}, {11, 1}}, "-18.0", "-20.0", "ON Temperature", {"2.0", "", "", ""}},
        {"bottom 20", {{10, 20}, {11, 2}}, "-16.0", "-18.0", "ON Temperature", {"2.0", "", "", ""}},
        {"odd type", {{10, 20}, {11, 3}}, "", "", "ON Temperature", {"2.0", "", "", ""}},
        {"PID", {{2, 20}, {209, 4}, {12, 15}}, "3.5", "2.0", "Full ON Temp", {"0.5", "1.5", "", "10"}},
        {"DX auto", {{209, 7}, {12, 2}}, "-17.8", "-18.0", "ON Temperature", {"0.5", "0.2", "30", "10"}},
        {"DX required", {{209, 7}, {12, 3}}, "-17.7", "-18.0", "ON Temperature", {"0.5", "0.3", "30", "10"}},
        {"reserved", {{209, 2}}, "", "", "", {"", "", "", ""}},
    };
    int channel = 1;
    for (const Case& c : cases) {
        Cells row = room();
        for (const auto& [col, v] : c.cells) row[col] = v;
        setRow(channel, row);
        frmcurset* s = fromTable(channel);
        ASSERT_TRUE(s) << c.what;
        // No temperatures are expected in two cases: for the odd type the boxes are shown but
        // empty, for the reserved type they are hidden.
        const bool temps = !c.on.isEmpty();
        EXPECT_EQ(s->ontemp->isVisibleTo(s), QString(c.what) != "reserved") << c.what;
        if (temps) {
            EXPECT_EQ(s->ontemp->text(), c.on) << c.what;
            EXPECT_EQ(s->offtemp->text(), c.off) << c.what;
        } else if (QString(c.what) != "reserved") {
            EXPECT_EQ(s->ontemp->text(), "") << c.what;
        }
        if (!c.onCaption.isEmpty()) {
            EXPECT_EQ(s->Label1[1]->text(), c.onCaption) << c.what;
        }
        for (int i = 3; i <= 6; ++i) {
            const QString want = c.boxes3to6[i - 3];
            EXPECT_EQ(s->Text1[i]->isVisibleTo(s), !want.isEmpty()) << c.what << " " << i;
            if (!want.isEmpty()) {
                EXPECT_EQ(s->Text1[i]->text(), want) << c.what << " " << i;
            }
        }
        // Column 209 chooses the drawing and captions: 0 standard, 1 to 3 reserved, 4 to 6 PID and
        // 7 DX. Exactly one of the four marks checked below is visible for each.
        const int type = row[209].toInt();
        EXPECT_EQ(s->Label10->isVisibleTo(s), type >= 1 && type <= 3) << c.what;
        EXPECT_EQ(s->Line5[0]->isVisibleTo(s), type >= 4 && type <= 6) << c.what;
        EXPECT_EQ(s->Line4[0]->isVisibleTo(s), type == 7) << c.what;
        EXPECT_EQ(s->Line2->isVisibleTo(s), type == 0) << c.what;
        if (type == 4) {
            EXPECT_FALSE(s->Label1[7]->isVisibleTo(s));
        }
        if (type == 7) {
            EXPECT_EQ(s->Label1[6]->text(), row[12].toInt() == 2 ? "Super Heat = Auto" : "Super Heat Req'd");
            EXPECT_EQ(s->Label1[7]->text(), "DX Pluse Cycle");
            EXPECT_EQ(s->Label1[8]->text(), "Coilmark Prgm");
            EXPECT_TRUE(s->Label1[7]->isVisibleTo(s) && s->Label1[8]->isVisibleTo(s));
            EXPECT_EQ(s->contype->text(), "DX Coilmark Control");
        }
        if (type == 2) {
            EXPECT_EQ(s->contype->text(), "Reserved Don't use");
        }
        if (type == 4) {
            EXPECT_EQ(s->contype->text(), "1 Sensor PID 4-20ma");
        }
        if (type == 0) {
            EXPECT_EQ(s->contype->text(), "Standard ON/OFF");
        }
        s->Command1->click();
        testing_support::flushDeletes();
        ++channel;
    }
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(SetPointSheet, RoomFlagsDefrostTimesAndBank) {
    Cells row = room();
    // Two different times among eight: the boxes that repeat the time before them are hidden,
    // which leaves 04:00 in box 0 and 10:00 in box 2.
    const int times[] = {240, 240, 600, 600, 600, 600, 600, 600};
    for (int k = 0; k < 8; ++k) row[35 + k] = times[k];
    for (int col : {43, 45, 46, 48, 49, 50, 52, 98}) row[col] = 0;
    row[51] = 5;
    setRow(3, row);
    frmcurset* s = fromTable(3);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->deftimes[0]->text(), "04:00");
    EXPECT_EQ(s->deftimes[2]->text(), "10:00");
    for (int k = 0; k < 8; ++k) EXPECT_EQ(s->deftimes[k]->isVisibleTo(s), k == 0 || k == 2) << k;
    EXPECT_EQ(s->Label2[0]->text(), "Control = OFF");
    EXPECT_EQ(s->Label2[1]->text(), "Fans = Continous");
    EXPECT_EQ(s->Label2[2]->text(), "Control for Heating");
    EXPECT_EQ(s->Label2[2]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(s->Label2[3]->text(), "Long Term Store = NO");
    EXPECT_EQ(s->Label2[4]->text(), "Load Shed Only = NO");
    EXPECT_EQ(s->Label4[0]->text(), "Auto Defrost = NO");
    EXPECT_EQ(s->Label4[1]->text(), "ON if in Defrost = NO");
    EXPECT_EQ(s->Label4[2]->text(), "If in Defrost ON = NO");
    EXPECT_EQ(s->Label5->text(), "Type of Control");  // kept for a bank type above 3
    s->Command1->click();
    testing_support::flushDeletes();

    // The same channel again with the flags set. The full row is written, so nothing of the first
    // half of the test is left in it.
    row = room();
    row[51] = 2;
    setRow(3, row);
    s = fromTable(3);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Label2[0]->text(), "Control = ON");
    EXPECT_EQ(s->Label2[1]->text(), "Fans = Automatic");
    EXPECT_EQ(s->Label2[2]->text(), "Control for Cooling");
    EXPECT_EQ(s->Label2[2]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(s->Label4[2]->text(), "If in Defrost ON = YES");
    EXPECT_EQ(s->Label5->text(), "Maximum Channels ON");
    for (int k = 0; k < 8; ++k) EXPECT_EQ(s->deftimes[k]->text(), frmcurset::hhmm(qint16(240 + 60 * k))) << k;
    EXPECT_EQ(s->Text10->text(), "1");
    EXPECT_FALSE(s->Text10->isVisibleTo(s));
}

TEST_F(SetPointSheet, WednesdayReadsItsOwnDayCode) {
    Cells row = room();
    for (int col = 54; col <= 60; ++col) row[col] = 0;
    // Every other day has code 0, which leaves the sheet without a set point; reading a wrong
    // day's column would end in the message box. The week is counted from Sunday as 1, so
    // Wednesday is 4 and its column 57.
    row[57] = 8;
    setRow(20, row);
    program->clock.advance(2 * 24 * 3600000LL);
    ASSERT_EQ(program->clock.now().date().dayOfWeek(), Qt::Wednesday);
    frmcurset* s = fromTable(20);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->weekday, 4);
    EXPECT_EQ(values(s), setPoint(4));
}

TEST_F(SetPointSheet, ANullAlarmStopsTheFillingAndClosesTheSheet) {
    Cells row = room();
    // The high alarm of set point 1. The set point is written before it and the low alarm after
    // it, so the boxes seen during the message show where the filling stopped.
    row[14] = QVariant();
    setRow(9, row);
    QStringList during;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        during = values(sheet());
        EXPECT_EQ(b.icon, platform::Icon::None);
        EXPECT_EQ(b.text(), "Their was a problem displaying the setpoints for this channel,\r\nCheck this channels "
                            "setpoints and the system clock to make sure it is displayed in the correct format.");
    };
    EXPECT_EQ(fromTable(9), nullptr);
    EXPECT_EQ(titles(), kDisplayFail);
    EXPECT_EQ(during, QStringList({"-18.0", "????", "????"}));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(SetPointSheet, ARowThatCannotBeReadIsReportedAndClosed) {
    struct Case {
        const char* what;
        int channel;
        bool removeDatabase;
    } cases[] = {{"channel 0", 0, false}, {"channel 217", 217, false}, {"database gone", 4, true}};
    for (const Case& c : cases) {
        SetUp();
        // Removed after the program has started, so it is the sheet's own reading of the row that
        // fails.
        if (c.removeDatabase) QFile::remove(folder->file("t-1.mdb"));
        EXPECT_EQ(fromTable(c.channel), nullptr) << c.what;
        EXPECT_EQ(titles(), kDisplayFail) << c.what;
        EXPECT_EQ(sheet(), nullptr) << c.what;
        testing_support::flushDeletes();
        TearDown();
    }
}

TEST_F(SetPointSheet, OpenedFromTheGraphicOrFromNowhere) {
    Cells row = room();
    row[2] = -55;
    setRow(42, row);
    // The graphic hands over the channel and a ready title, where the table gives the index of a
    // box. The open flags of the main window tell the sheet which of them asked.
    auto& g = program->forms->Load<frmstatusg>();
    frame->statusg_open = true;
    g.sheet_channel = 42;
    g.sheet_title = "Cool Room 42";
    frmcurset* s = OpenSetPointSheet(*program->forms);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), "Cool Room 42  Set Points");
    EXPECT_EQ(s->Text1[0]->text(), "-5.5");
    EXPECT_TRUE(g.sheet_open);
    s->Command1->click();
    testing_support::flushDeletes();

    // The graphic is still loaded, but with its flag off it no longer counts; the sheet falls back
    // to channel 1 and a title without a name.
    frame->statusg_open = false;
    setRow(1, room());
    s = OpenSetPointSheet(*program->forms);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), "Channel Set Points");
    EXPECT_EQ(s->channel, 1);
}

TEST_F(SetPointSheet, FocusOnOkAfterEachDisplayAndAnyClickCloses) {
    Cells row = room();
    row[6] = 360;
    setRow(2, row);
    at(359);  // set point 1 starts in a minute: set point 4 is active
    frmcurset* s = fromTable(2);
    ASSERT_TRUE(s);
    EXPECT_EQ(values(s), setPoint(4));
    EXPECT_NE(s->focusWidget(), s->Command1);
    // The focus reaches OK 100 ms after the display, checked on both sides of that limit.
    program->clock.advance(99);
    EXPECT_NE(s->focusWidget(), s->Command1);
    program->clock.advance(1);
    EXPECT_EQ(s->focusWidget(), s->Command1);

    // Refresh follows the clock.
    program->clock.advance(60000);
    // The focus is taken away by hand, so that finding it on OK afterwards proves that Refresh
    // starts the short wait again.
    s->Command1->clearFocus();
    s->setFocus();
    s->Command2->click();
    // The clock has passed minute 360 by now, and Refresh reads it anew: set point 1 has taken
    // over.
    EXPECT_EQ(values(s), setPoint(1));
    program->clock.advance(100);
    EXPECT_EQ(s->focusWidget(), s->Command1);

    struct Target {
        const char* what;
        std::function<QWidget*(frmcurset*)> widget;
    } targets[] = {
        {"background", [](frmcurset* w) { return static_cast<QWidget*>(w); }},
        {"caption", [](frmcurset* w) { return w->Label1[3]; }},
        {"value box", [](frmcurset* w) { return w->Text1[1]; }},
        {"defrost time", [](frmcurset* w) { return w->deftimes[0]; }},
        {"ON temperature", [](frmcurset* w) { return w->ontemp; }},
        {"OK", [](frmcurset* w) { return w->Command1; }},
    };
    s->Command1->click();
    testing_support::flushDeletes();
    // Each click closes the sheet, so a new one is opened for each target.
    for (const Target& t : targets) {
        frmcurset* w = fromTable(2);
        ASSERT_TRUE(w) << t.what;
        QWidget* target = t.widget(w);
        // For the background the point must miss all child widgets, hence a spot near the top
        // edge; for a child a point just inside its corner will do.
        QTest::mouseClick(target, Qt::LeftButton, {}, target == w ? QPoint(480, 5) : QPoint(3, 3));
        EXPECT_EQ(sheet(), nullptr) << t.what;
        testing_support::flushDeletes();
    }
    EXPECT_TRUE(titles().isEmpty());
}
