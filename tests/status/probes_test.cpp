// The multi-probe rooms against the simulated unit on a pseudo-terminal: rooms and probes
// chosen with the channel buttons, the set-up, readings, the polling time-out and the report.
#include "status/tables/PrintedAt.h"
#include "status/tables/frmmultiprobes.h"
#include "tests/status/StatusFixture.h"

#include <QLocale>
#include <QMdiSubWindow>

namespace {

// One table is indexed two ways. Row r, column 11 holds the room on panel r. A room's probes sit
// in columns 12 to 21 of the row for its own channel, so room 7 keeps its list in row 6 whichever
// panel shows it.
constexpr int kLabel = 24, kRoomColumn = 11, kFirstProbeColumn = 12;

// Fixture for the window: tests write rooms and probes to the folder, open the window, click, then
// compare the folder with what the widgets show. The window is found through the program's forms,
// so p only borrows it.
class Probes : public StatusTable {
protected:
    // Rooms and probes that the window should show from the start must be written before this
    // call. Resetting t0 makes the times from polls() count from the opening.
    void openProbes() {
        frame->mnumultiprobeson->trigger();
        p = program->forms->find<frmmultiprobes>();
        t0 = program->clock.msecs();
    }
    // p is dropped before the base class tears down, so the fixture keeps no pointer to a window
    // that may be gone.
    void TearDown() override {
        p = nullptr;
        StatusTable::TearDown();
    }
    // Panel row -> room, and a room's probes, written before the window opens.
    void room(int panel, int channel) { folder->setInfo("1", panel, kRoomColumn, channel); }
    // The list is taken by value and resized to ten, with 0 for an empty slot. All ten columns are
    // written, so probes(7, {150}) also clears the nine slots after the first.
    void probes(int roomChannel, std::vector<int> channels) {
        channels.resize(10, 0);
        for (int k = 0; k < 10; ++k) folder->setInfo("1", roomChannel - 1, kFirstProbeColumn + k, channels[size_t(k)]);
    }
    // An empty panel row reads as 0, so the position in the result is the panel number and gaps
    // stay visible.
    std::vector<int> panelRooms() const {
        std::vector<int> out;
        for (int r = 0; r < 20; ++r) out.push_back(folder->info("1", r, kRoomColumn).toInt());
        return out;
    }
    std::vector<int> probeSlots(int roomChannel) const {
        std::vector<int> out;
        for (int k = 0; k < 10; ++k) out.push_back(folder->info("1", roomChannel - 1, kFirstProbeColumn + k).toInt());
        return out;
    }
    // Buttons are indexed by channel from 1, and hidden ones are scanned too. Green marks the
    // rooms on panels in normal use, but the chosen room's probes during set-up.
    std::vector<int> green() const {
        std::vector<int> out;
        for (int c = 1; c <= 200; ++c)
            if (p->Command1[c]->BackColor() == QColor(0, 255, 0)) out.push_back(c);
        return out;
    }
    // isVisibleTo(p) tells whether the widget would show if p did, so the result does not depend
    // on the main window being on screen. It is false for anything on a tab page that is not
    // current, which is why the channel buttons are checked with isHidden() instead.
    bool shown(QWidget* w) const { return w->isVisibleTo(p); }
    // The probe captions a panel shows, "" for a hidden slot.
    QStringList panel(int index) const {
        QStringList out;
        for (int j = 0; j < 10; ++j) {
            // Slots of all panels lie in one flat array: panel 2 owns 20 to 29, so chan[20] and
            // Temp[20] are its first probe.
            ColourBox* c = p->chan[10 * index + j];
            out << (shown(c) ? c->text() : QString());
        }
        return out;
    }
    bool replied() {
        // A reply counts once something has arrived and nothing is left unread on the line. datain
        // keeps the previous reply, so a test waiting for a second one must clear it first.
        return testing_support::pumpUntil([&] { return !p->datain.isEmpty() && LineProbe(sel->forms).unreadChars() == 0; });
    }
    void label(int c, const QString& text) { setpoint(c, kLabel, text); }
    std::vector<qint64> pollsSince(qint64 from) const {
        std::vector<qint64> out;
        for (qint64 t : polls())
            if (t >= from) out.push_back(t);
        return out;
    }

    frmmultiprobes* p = nullptr;
};

// Fills with zeros so that a short list can be compared with all 20 panel rows or all ten slots.
std::vector<int> padded(std::vector<int> v, size_t n) {
    v.resize(n, 0);
    return v;
}

TEST_F(Probes, RoomsComeAndGoAndKeepTheirProbes) {
    start("14", false);
    for (int c : {5, 7, 20, 33, 150}) label(c, QStringLiteral("L%1").arg(c));
    folder->setInfo("1", 1, 40, 0);  // unit labels
    room(0, 5);
    room(1, 7);
    // The 0 in the middle is a hole, not an end: slot 1 stays hidden and channel 150 keeps slot 2.
    probes(5, {33, 0, 150});
    probes(20, {7, 5});
    openProbes();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle().isEmpty() ? p->subWindow()->windowTitle() : p->windowTitle(), "Current Temperature Status");
    EXPECT_EQ(green(), (std::vector<int>{5, 7}));
    EXPECT_EQ(p->chanframe[0]->title(), "L5");
    EXPECT_EQ(panel(0), QStringList({"L33", "", "L150", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(shown(p->chanframe[1]));
    EXPECT_EQ(panel(1), QStringList(10, QString())) << "a room without probes shows only its title and bank";
    EXPECT_FALSE(shown(p->chanframe[2]));
    EXPECT_TRUE(p->Command1[101]->isHidden()) << "rooms are channels 1-100";
    EXPECT_EQ(p->SSTab2->tabText(2), "81-100");
    EXPECT_FALSE(p->SSTab2->isTabVisible(3));

    // Room 5 leaves its panel; room 20 takes the gap and shows its probes at once.
    p->Command1[5]->click();
    p->Command1[20]->click();
    // The first click turns {5, 7} into {0, 7}; the second puts room 20 in the first free row,
    // giving {20, 7}.
    EXPECT_EQ(panelRooms(), padded({20, 7}, 20));
    EXPECT_EQ(p->chanframe[0]->title(), "L20");
    EXPECT_EQ(panel(0), QStringList({"L7", "L5", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(p->Temp[0]->text(), "????") << "values wait for the next reply";
    // Room 5 comes back with its probe list.
    p->Command1[5]->click();
    // Rows 0 and 1 are taken, so room 5 lands in row 2. Its probes were never moved, because they
    // are stored under the room and not under the panel.
    EXPECT_EQ(panelRooms(), padded({20, 7, 5}, 20));
    EXPECT_EQ(panel(2), QStringList({"L33", "", "L150", "", "", "", "", "", "", ""}));
    EXPECT_EQ(probeSlots(5), padded({33, 0, 150}, 10));

    // A room held by two panel rows leaves both.
    folder->setInfo("1", 5, kRoomColumn, 7);
    p->Command1[7]->click();
    // Room 7 stood in rows 1 and 5. Had only the first been cleared, index 5 would still read 7
    // here.
    EXPECT_EQ(panelRooms(), padded({20, 0, 5}, 20));
    EXPECT_FALSE(shown(p->chanframe[1]));

    // Captions follow the caption mode, which is stored.
    label(33, "L33");
    // Column 25 holds the other caption. It is written with the window already open, so the click
    // has to look the captions up afresh.
    setpoint(33, 25, QStringLiteral("D33"));
    setpoint(5, 25, QStringLiteral("D5"));
    p->Cmdseldis->click();
    EXPECT_EQ(folder->info("1", 1, 40).toInt(), 1);
    EXPECT_EQ(p->chanframe[2]->title(), "D5");
    EXPECT_EQ(p->chan[20]->text(), "D33");
    EXPECT_EQ(p->Command1[5]->text(), "D5");
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(Probes, ATwentyFirstRoomIsRefused) {
    start("14", false);
    // Panels 0 to 19 get rooms 1 to 20, leaving no free row; the last row must still hold 20 after
    // the refusal.
    for (int k = 0; k < 20; ++k) room(k, k + 1);
    openProbes();
    p->Command1[50]->click();
    EXPECT_EQ(titles(), QStringList{"Channel Display Full"});
    EXPECT_EQ(program->ui.boxes.back().text(),
              "There is already 20 channels (maximum) selected,\r\n"
              "De select at least 1 channel by clicking on the channel number.\r\n"
              "Then select the new channel number to display.");
    EXPECT_EQ(panelRooms()[19], 20);
    // The refused button must not stay chosen, or the buttons would disagree with the panels.
    EXPECT_FALSE(p->Command1[50]->chosen());
}

TEST_F(Probes, SetUpOfARoomsProbes) {
    start();
    room(0, 7);
    probes(7, {150});
    openProbes();
    // The answer to the opening poll has to be in before set-up begins, so that it cannot be
    // mistaken for the poll sent on finishing.
    ASSERT_TRUE(replied());
    p->dbaseload->click();
    EXPECT_EQ(titles(), QStringList{"Select a Channel/Room No."});
    EXPECT_EQ(program->ui.boxes.back().text(),
              "Select 1 Channel/Room/Zone number from the buttons on the left of screen.\r\n"
              "This will be the Channel/Room/Zone panel that displays the block of,\r\n"
              "up to 10 channels of temperature for each Channel/Room/Zone.\r\n"
              "Up to 20 Channel/Room/Zone panels may be displayed on the screen at any time on 2 tabs");
    EXPECT_TRUE(green().empty());
    EXPECT_FALSE(p->nowstatus->isEnabled());
    EXPECT_FALSE(p->startstatus->isEnabled());
    EXPECT_FALSE(shown(p->Command2));
    // Frame 20 lies past the room panels 0 to 19 and is up only while set-up waits for a room. The
    // finish button appears once one is picked.
    EXPECT_TRUE(shown(p->chanframe[20]));

    // In set-up the first click picks the room to edit and does not take it off its panel; later
    // clicks add or drop its probes. Probes may be any channel up to 200, so the buttons and tabs
    // above 100 open up.
    p->Command1[7]->click();
    EXPECT_EQ(program->ui.boxes.back().title, "Select a channel Number");
    EXPECT_EQ(program->ui.boxes.back().text(),
              "Select or de select 0 to 10 Channels to display in the Channel/Room/Zone panel No. 7");
    EXPECT_TRUE(shown(p->Command2));
    EXPECT_FALSE(shown(p->chanframe[20]));
    EXPECT_FALSE(p->Command1[200]->isHidden());
    EXPECT_TRUE(p->SSTab2->isTabVisible(4));
    EXPECT_EQ(p->SSTab2->tabText(2), "81-120");
    EXPECT_EQ(green(), (std::vector<int>{150}));

    // Nine more probes fill the room; an eleventh is refused.
    for (int c : {1, 2, 3, 4, 5, 6, 8, 9, 199}) p->Command1[c]->click();
    // Probes fill free slots in the order clicked and are not sorted; 150 and the nine new ones
    // make ten.
    EXPECT_EQ(probeSlots(7), (std::vector<int>{150, 1, 2, 3, 4, 5, 6, 8, 9, 199}));
    p->Command1[10]->click();
    EXPECT_EQ(program->ui.boxes.back().title, "Channel Display Full");
    EXPECT_TRUE(program->ui.boxes.back().text().startsWith("There is already 10 channels (maximum) selected,\r\n"));
    EXPECT_FALSE(p->Command1[10]->chosen());
    // Dropping a probe frees its slot for the next.
    p->Command1[3]->click();
    p->Command1[10]->click();
    // Channel 3 sat at index 3. Dropping it leaves a 0 there, which 10 takes, while the probes
    // after it keep their slots.
    EXPECT_EQ(probeSlots(7), (std::vector<int>{150, 1, 2, 10, 4, 5, 6, 8, 9, 199}));

    // Finish: panels rebuilt, a poll at once.
    const qint64 before = program->clock.msecs() - t0;
    const size_t sent = polls().size();
    p->Command2->click();
    EXPECT_TRUE(testing_support::pumpUntil([&] { return polls().size() == sent + 1; })) << "F goes out at once";
    // The simulated clock stands still while real I/O is pumped, so the poll carries exactly the
    // time taken before the click.
    EXPECT_EQ(polls().back(), before);
    EXPECT_FALSE(shown(p->Command2));
    EXPECT_TRUE(p->Command1[101]->isHidden());
    EXPECT_EQ(green(), (std::vector<int>{7}));
    EXPECT_TRUE(shown(p->Temp[9]));
    EXPECT_TRUE(p->nowstatus->isEnabled());
    EXPECT_TRUE(p->startstatus->isEnabled());
    EXPECT_FALSE(p->stopstatus->isEnabled());
}

// The set-up polls nothing; a watchdog due meanwhile must not end it.
TEST_F(Probes, SetUpWithTheWatchdogDue) {
    start();
    room(0, 7);
    openProbes();
    ASSERT_TRUE(replied());
    run(30000);
    p->dbaseload->click();
    // 30 s before set-up and 40 s in it make 70 s since the last reply, past the 60 s at which the
    // watchdog would have ended the polling.
    run(40000);
    EXPECT_FALSE(shown(p->Text1));
    EXPECT_FALSE(p->nowstatus->isEnabled());
    EXPECT_FALSE(p->startstatus->isEnabled());
    EXPECT_TRUE(p->setup_mode);

    // Finish arms it again: 60 s without a reply end the polling.
    p->Command1[7]->click();
    // The unit ignores the poll sent on finishing, so no reply can re-arm the watchdog; 59 s and
    // then 1.5 s more straddle its 60 s limit.
    unit->status.silentPolls = 100;
    p->Command2->click();
    run(59000);
    EXPECT_FALSE(shown(p->Text1));
    run(1500);
    EXPECT_TRUE(shown(p->Text1));
}

// Set-up polls nothing and shows nothing: neither a first poll put off because another window
// polled moments before, nor the time-out of a poll now that is never answered.
TEST_F(Probes, SetUpStopsTheFirstPollAndThePollNow) {
    for (bool pendingNow : {false, true}) {
        SCOPED_TRACE(pendingNow ? "poll now pending" : "first poll put off");
        start();
        room(0, 7);
        if (pendingNow) {
            openProbes();
            ASSERT_TRUE(replied());
            // Just one poll goes unanswered, so its time-out is still pending when set-up begins a
            // second later.
            unit->status.silentPolls = 1;
            p->nowstatus->click();
            run(1000);
        } else {
            frame->mnustatuson->trigger();
            // The other window polls and is closed just before this one opens, which puts the
            // first poll off; it is still waiting after the next second.
            run(2000);
            frame->mnustatusoff->trigger();
            openProbes();
            run(1000);
        }
        unit->clearLog();
        program->ui.boxes.clear();
        t0 = program->clock.msecs();
        p->dbaseload->click();
        ASSERT_EQ(titles(), QStringList{"Select a Channel/Room No."});
        // 70 s outlasts both the 60 s watchdog and the longest poll time-out, 20 s, so anything
        // left running would show itself.
        run(70000, 500);
        EXPECT_TRUE(polls().empty());
        EXPECT_EQ(titles().size(), 1);
        EXPECT_FALSE(p->nowstatus->isEnabled());
        EXPECT_FALSE(p->startstatus->isEnabled());
        EXPECT_FALSE(shown(p->Text1));
        EXPECT_TRUE(p->setup_mode);
    }
}

TEST_F(Probes, ReadingsOfTheProbes) {
    start();
    room(0, 7);
    room(2, 40);
    probes(7, {12, 0, 150});
    probes(40, {1});
    // Readings are in tenths and indexed by channel less one. Channel 12 gets a code, shown as
    // text, while -1003 beside it is an ordinary -100.3.
    unit->status.reading[11] = -1004;
    unit->status.reading[149] = -1003;
    unit->status.reading[0] = -255;
    unit->status.date = QStringLiteral("12:34:56 14/12/2026");
    openProbes();
    ASSERT_TRUE(replied());
    EXPECT_EQ(p->Temp[0]->text(), "Ld Shd");
    EXPECT_EQ(p->Temp[1]->text(), "????");
    EXPECT_EQ(p->Temp[2]->text(), "-100.3");
    EXPECT_EQ(p->Temp[20]->text(), "-25.5");
    EXPECT_EQ(p->Text10[2]->text(), "12:34:56 14/12/2026");
    EXPECT_EQ(p->Text10[2]->BackColor(), QColor(0, 255, 0));

    // A reply that breaks off at a probe field keeps the boxes after it and is not highlighted.
    run(1000);
    unit->status.reading[149] = 55;
    unit->status.reading[0] = 66;
    // The letter makes the field of channel 150 unreadable, so the new 5.5 and 6.6 must not
    // appear.
    unit->status.overwrites.push_back({7 * 150 + 13, "  x   "});
    p->datain.clear();
    p->nowstatus->click();
    ASSERT_TRUE(replied());
    EXPECT_EQ(p->Temp[2]->text(), "-100.3");
    // Channel 1 keeps its old value although its number is lower: fields are read in panel and
    // slot order, and panel 2 comes after the bad field.
    EXPECT_EQ(p->Temp[20]->text(), "-25.5");
    EXPECT_NE(p->Text10[2]->BackColor(), QColor(0, 255, 0));
}

TEST_F(Probes, PollNowTimesOutByLineSpeed) {
    // The time-out is 5 s times the factor. With factor 4 there must be no box at 19.9 s and one
    // at 20.1 s.
    for (auto [factor, seconds] : {std::pair{4, 20}, std::pair{2, 10}, std::pair{1, 5}}) {
        SCOPED_TRACE(factor);
        start();
        room(0, 7);
        unit->status.silentPolls = 100;
        openProbes();
        program->forms->link.baud_factor = factor;
        run(20000);  // the poll at the load has timed out by now
        program->ui.boxes.clear();
        p->nowstatus->click();
        run(seconds * 1000 - 100);
        EXPECT_TRUE(titles().isEmpty());
        run(200);
        EXPECT_EQ(titles(), QStringList{"No Response"});
        EXPECT_TRUE(p->nowstatus->isEnabled());
    }
}

TEST_F(Probes, StartKeepsTheSecondsAsTyped) {
    start();
    room(0, 7);
    openProbes();
    ASSERT_TRUE(replied());
    p->Text10[1]->clear();
    QTest::keyClicks(p->Text10[1], QStringLiteral("12.5"));
    unit->clearLog();
    // Times now count from the click on start. The first poll comes after one full interval of
    // 12.5 s, not at once, and 25.1 s takes in the second.
    t0 = program->clock.msecs();
    p->startstatus->click();
    EXPECT_EQ(p->Text10[1]->text(), "12.5");
    run(25100);
    EXPECT_EQ(polls(), (std::vector<qint64>{12500, 25000}));
    EXPECT_TRUE(p->stopstatus->isEnabled());
    p->stopstatus->click();
    EXPECT_FALSE(p->stopstatus->isEnabled());
}

TEST_F(Probes, ClosingBringsTheSelectionWindowBack) {
    start("14", false);
    openProbes();
    ASSERT_TRUE(p);
    frame->mnumultiprobesoff->trigger();
    // Runs the deferred deletion of the closed window; p must not be used after this, so the
    // checks go through the frame and the selection window.
    testing_support::flushDeletes();
    EXPECT_FALSE(frame->multiprobes_open);
    EXPECT_TRUE(sel->isEnabled());
    EXPECT_FALSE(frame->mnumultiprobesoff->isChecked());
}

// ---------------------------------------------------------------- report

class ProbesReport : public Probes {
protected:
    // The default locale is process-wide and can change how dates are printed, so it is fixed here
    // and put back to the system's after the base teardown.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override {
        Probes::TearDown();
        QLocale::setDefault(QLocale::system());
    }
};

// Columns count from 1. "Room No." at 1 is padded to 12 characters so that "Bank No." starts at
// 13. Padding never cuts, so text running past the next column simply pushes it along.
QString at(std::initializer_list<std::pair<int, QString>> items) {
    QString s;
    for (const auto& [column, text] : items) s = s.leftJustified(column - 1, ' ') + text;
    return s;
}

TEST_F(ProbesReport, PrintsShownPanels) {
    start();
    // With ten channels to a bank, rooms 12 and 16 both fall in 11 to 20, hence "Bank 2" in both
    // blocks.
    setpoint(1, 78, 10);  // banks of 10 channels

    setpoint(1, 79, 10);
    for (int c : {12, 14, 15, 16}) label(c, QStringLiteral("R%1").arg(c));
    folder->setInfo("1", 1, 40, 0);
    room(0, 12);
    room(2, 16);  // the panel between holds no room: it is hidden and not printed
    probes(12, {14, 0, 15, 16});
    probes(16, {14});
    unit->status.reading[13] = -185;
    unit->status.reading[14] = 30;
    unit->status.reading[15] = -1000;
    openProbes();
    ASSERT_TRUE(replied());
    p->printgraph->click();
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const std::vector<QString> lines = platform::RecordingPrinter::text(program->printer.jobs[0]);
    const QDateTime now = program->clock.now();
    const QString blank = QStringLiteral("  ");
    auto row = [&](const QString& a, const QString& b, QStringList probes) {
        std::initializer_list<std::pair<int, QString>> head = {{1, a}, {13, b}};
        QString s = at(head);
        // Probe j starts at column 26 + 13j: 26, 39, 52 and so on. Unused slots still print two
        // blanks, so each row ends at column 144 and the comparison covers trailing spaces.
        for (int j = 0; j < 10; ++j) s = s.leftJustified(26 + 13 * j - 1, ' ') + (j < probes.size() ? probes[j] : blank);
        return s;
    };
    const std::vector<QString> expected = {
        "",
        "[Arial 8]",
        "Orbel Instruments Frostrel Current Temperature Status",
        "Frostrel ID   1",
        "Printed at (Computer Time)  " + printedAt(now),
        "Frostrel Date and Time    08:00:00 05/01/2026",
        "",
        "",
        row("Room No.", "Bank No.", {"R14", blank, "R15", "R16"}),
        row("R12", "Bank 2", {"-18.5", blank, "3.0", "Not Con"}),
        "",
        "",
        row("Room No.", "Bank No.", {"R14"}),
        row("R16", "Bank 2", {"-18.5"}),
        "",
        "",
    };
    EXPECT_EQ(lines, expected);

    // Fails at its third line: the box, and nothing of it left for the next job.
    program->printer.failAtLine = 3;
    p->printgraph->click();
    EXPECT_EQ(titles(), QStringList{"Printer Fail"});
    // The failed job is not recorded. The failure happens once, so the next print succeeds, and
    // with the clock unmoved its text, time included, equals the first.
    EXPECT_EQ(program->printer.jobs.size(), 1u);
    p->printgraph->click();
    ASSERT_EQ(program->printer.jobs.size(), 2u);
    EXPECT_EQ(platform::RecordingPrinter::text(program->printer.jobs[1]), expected);
}

}  // namespace
