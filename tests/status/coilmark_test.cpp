// The evaporator add-on window against the simulated unit on a pseudo-terminal, on the virtual
// clock: its channel buttons, settings cells, request cycle, replies by model kind and report.
#include "platform/Printer.h"
#include "platform/SpinControl.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmstatus.h"
#include "mainwindow/frmsmarthlp.h"
#include "tests/support/LinkedUnit.h"
#include "status/tables/PrintedAt.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

// Runs the add-on window through its request cycle: a channel click sends a request, the unit
// answers with a start reply and then a data reply, and the cycle repeats until stopped or timed
// out. Two kinds of time are kept apart: run() moves the virtual clock, while the until helpers
// pump real I/O with that clock standing still. Tests alternate them, so that bytes have arrived
// before the next timer is allowed to fall due. Settings, pictures and simulated replies are
// prepared between start() and the step that reads them.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QColor kGreen(0, 255, 0), kPaleYellow(255, 255, 192), kYellow(255, 255, 0);
// Columns of a channel's set point record. The value 7 in column 209 marks a channel as having the
// add-on, as addons() writes it.
constexpr int kControlType = 209, kLabel = 24, kDescription = 25;

// Keeps the window pointer, the names of the handlers the dispatcher called, and the time from
// which requests are counted. openWindow() sets the pointer and the time and hooks the dispatcher,
// so it must run before any helper that uses them.
class Coilmark : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    void TearDown() override {
        // Cleared before the program is stopped, so the fixture holds no pointer to a window that
        // may be gone.
        c = nullptr;
        stop();
    }
    // Tests speak of channels from 1 and the base class counts records from 0, so channel 7 is
    // written to record 6.
    void setpoint(int channel, int column, const QVariant& v) { LinkedUnit::setpoint(channel - 1, column, v); }
    QStringList titles() const { return program->ui.titles(); }
    void addons(std::initializer_list<int> channels) {
        for (int ch : channels) setpoint(ch, kControlType, 7);
    }
    void pictures() {
        // QFile::copy never overwrites, so this works once per fresh folder and must come after
        // start(). Call it before openWindow(), which looks for the pictures.
        for (const char* name : {"Evap.bmp", "EvapQ.bmp"}) {
            const QString n = QString::fromLatin1(name);
            ASSERT_TRUE(QFile::copy(testing_support::staged(n), folder->file(n))) << name;
        }
    }
    void openWindow() {
        frame->mnucoilmarkon->trigger();
        c = program->forms->find<frmcoilmark>();
        ASSERT_TRUE(c);
        t0 = program->clock.msecs();
        // Every handler name the dispatcher reports is appended here; ask() and the waits compare
        // counts of these names to know that a reply was processed, not merely received.
        UnitLine::of(sel->forms).traceDispatch = [this](const QString& h) { handled << h; };
    }
    // Times of the add-on requests the unit received, from t0.
    std::vector<qint64> requests() const {
        std::vector<qint64> out;
        // Other polls share the line, so a frame counts only with the long preamble of 85 and a
        // body starting with J.
        for (const auto& f : unit->frames())
            if (f.preamble == 85 && f.body.startsWith('J')) out.push_back(f.at - t0);
        return out;
    }
    // Clicks a channel and lets the cycle run until its data reply has been handled.
    void ask(int channel) {
        // Takes the count before clicking, so ask() can be used repeatedly in one test and still
        // wait for a new reply.
        const int before = int(handled.count(QStringLiteral("frmcoilmark.status_do")));
        c->Command1[channel]->click();
        // Moves on in steps of 100 ms, at most 5 s of virtual time, and stops at the first data
        // reply, well short of the default 15 s repeat.
        for (int i = 0; i < 50 && handled.count(QStringLiteral("frmcoilmark.status_do")) == before; ++i) run(100);
        // A fatal assertion leaves only this helper. A caller that must stop as well wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_GT(handled.count(QStringLiteral("frmcoilmark.status_do")), before);
    }
    // Real I/O, virtual time standing still, until the unit has taken n requests, or the
    // dispatcher has called the window's handler n times since the window opened.
    void untilRequests(size_t n) {
        ASSERT_TRUE(testing_support::pumpUntil([&] { return requests().size() >= n; })) << requests().size();
    }
    void untilHandled(const char* handler, int n) {
        ASSERT_TRUE(testing_support::pumpUntil([&] { return handled.count(QString::fromLatin1(handler)) >= n; }))
            << handled.join(',').toStdString();
    }
    // isVisibleTo() asks whether the widget would show if the window did, so the answer doesn't
    // depend on the window being on screen.
    bool visible(QWidget* w) const { return w->isVisibleTo(c); }
    // Which panels show: older table, QV table, both QV pictures, Q graphic.
    std::vector<bool> panels() const {
        // The third entry needs both QV pictures; one alone reads as false.
        return {visible(c->Picture2), visible(c->Picture3), visible(c->Picture1[0]) && visible(c->Picture1[1]),
                visible(c->Picture4)};
    }
    unitsim::EvaporatorModel& evap() { return unit->evaporator; }

    frmcoilmark* c = nullptr;
    QStringList handled;
    qint64 t0 = 0;
};

// ---------------------------------------------------------------- the window

TEST_F(Coilmark, AddonChannelsAreYellowAndEmptyCellsGetTheirDefaults) {
    start();
    addons({3, 100});
    setpoint(1, kLabel, "L-1");
    setpoint(1, kDescription, "Room 1");
    openWindow();
    EXPECT_EQ(c->Command1.count(), 100);
    for (int ch : {3, 100}) EXPECT_EQ(c->Command1[ch]->BackColor(), kYellow) << ch;
    for (int ch : {1, 4, 99}) EXPECT_EQ(c->Command1[ch]->BackColor(), colours::buttonFace()) << ch;
    EXPECT_EQ(c->SSTab2->count(), 3);
    EXPECT_EQ(c->SSTab2->tabText(2), "80- 100");
    EXPECT_EQ(c->Text2->text(), "15");
    // The default is written back to the database, not just displayed, and the same holds for the
    // caption mode in column 40.
    EXPECT_EQ(folder->info("1", 0, 34).toInt(), 15);
    EXPECT_EQ(folder->info("1", 0, 40).toInt(), 1);
    EXPECT_EQ(c->Command1[1]->text(), "Room 1");
    EXPECT_EQ(c->Text10[0]->text(), "1");
    // The unit's date and time stay at question marks until a data reply brings them.
    EXPECT_EQ(c->Text10[2]->text(), "????");
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(visible(c->ProgressBar1));
    EXPECT_TRUE(visible(c->ComCancel));

    // Label and description are switched in both directions, and each press is stored at once,
    // without sending anything to the unit.
    c->Cmdselchan->click();
    EXPECT_EQ(c->Command1[1]->text(), "L-1");
    EXPECT_EQ(folder->info("1", 0, 40).toInt(), 0);
    c->Cmdseldis->click();
    EXPECT_EQ(c->Command1[1]->text(), "Room 1");
    EXPECT_EQ(folder->info("1", 0, 40).toInt(), 1);
    EXPECT_TRUE(program->ui.boxes.empty()) << titles().join(',').toStdString();
    EXPECT_TRUE(unit->frames().empty()) << "opening sends nothing";
}

// The spin steps from the stored seconds, within 15-60, and stores each step.
TEST_F(Coilmark, SpinStartsAtTheStoredSeconds) {
    struct Case {
        QVariant stored;
        bool up;
        const char* shown;
    } cases[] = {
        {QVariant(), true, "16"}, {40, true, "41"}, {40, false, "39"}, {60, true, "60"}, {15, false, "15"}, {10, true, "16"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored.toString().toStdString());
        start();
        // An empty cell becomes 15 and a stored 10 is raised to 15 before the step, so one step up
        // gives 16 from both. At 60 and at 15 the step beyond the limit changes nothing.
        folder->setInfo("1", 0, 34, k.stored);
        openWindow();
        (k.up ? c->UpDown1->upArrow() : c->UpDown1->downArrow())->click();
        EXPECT_EQ(c->Text2->text(), k.shown);
        EXPECT_EQ(folder->info("1", 0, 34).toString(), k.shown);
    }
}

TEST_F(Coilmark, PicturesComeFromTheProgramFolderWhenThere) {
    for (bool present : {false, true}) {
        SCOPED_TRACE(present);
        start();
        if (present) pictures();
        // Only the exact names count.
        for (const char* other : {"evap.bmp", "Evap.bmp.old", "EvapQ.BMP"})
            ASSERT_TRUE(QFile::copy(testing_support::staged(QStringLiteral("Evap.bmp")), folder->file(QString::fromLatin1(other))));
        openWindow();
        // In the first pass the folder holds only the near-miss names, so both flags must stay
        // false. In the second the exact files lie beside them.
        EXPECT_EQ(c->evap_picture_present, present);
        EXPECT_EQ(c->q_picture_present, present);
        for (int i : {0, 1}) EXPECT_EQ(c->Picture1[i]->loadedFromFile, present);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c->Picture5[i]->loadedFromFile, present);
    }
}

// A missing unit database may be located as in the other status windows: Cancel closes the
// window without a box; a file whose settings cannot be read gives "Data Base Invalid" and
// every window closes a second later.
TEST_F(Coilmark, MissingOrDamagedDatabase) {
    start(QStringLiteral("14"), false);
    QDir(folder->path()).mkpath(QStringLiteral("elsewhere"));
    const QString moved = folder->file(QStringLiteral("elsewhere/t-1.mdb"));
    // The file is moved, not deleted, so that the second half of the test can offer its new place
    // to the file dialog.
    ASSERT_TRUE(QFile::rename(folder->file(QStringLiteral("t-1.mdb")), moved));
    program->ui.openFiles = {QString()};
    frame->mnucoilmarkon->trigger();
    ASSERT_EQ(program->ui.dialogs.size(), 1u);
    EXPECT_EQ(program->ui.dialogs[0].title, "Unable to find the t-1.mdb file location");
    testing_support::flushDeletes();
    EXPECT_FALSE(program->forms->find<frmcoilmark>());
    EXPECT_FALSE(frame->coilmark_open);
    EXPECT_TRUE(titles().isEmpty());

    // The file still opens as a database, but its settings rows are gone. That takes the path past
    // the dialog and into the settings check.
    platform::Database::Open(moved)->exec(QStringLiteral("DELETE FROM info"));
    program->ui.openFiles = {moved};
    frame->mnucoilmarkon->trigger();
    EXPECT_EQ(titles(), QStringList{"Data Base Invalid"});
    // Just over the one second the window stays open after the box.
    run(1100);
    testing_support::flushDeletes();
    EXPECT_FALSE(program->forms->find<frmcoilmark>());
}

TEST_F(Coilmark, HelpButtonsNameTheirTopics) {
    start();
    openWindow();
    // The button array has gaps, so an index must be tested with has() before it is used.
    EXPECT_FALSE(c->smarthelp.has(1));
    c->smarthelp[2]->click();
    auto* help = program->forms->find<frmsmarthlp>();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->SmartHelp2->Topic, "Channel Status Detail");
}

TEST_F(Coilmark, ReportHeadingWithTheUnitTime) {
    start();
    openWindow();
    // Printed before any request was made, which is why the unit's time appears as question marks
    // in the heading.
    c->printgraph->click();
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const platform::PrintDocument& doc = program->printer.jobs[0];
    ASSERT_FALSE(doc.lines.empty());
    EXPECT_EQ(doc.lines[0].font, platform::PrintFont{});
    const QDateTime now = program->clock.now();
    // The expected date uses the system locale's short form, so the comparison holds on a machine
    // with any regional setting.
    const QLocale l = QLocale::system();
    // Each CR LF of the heading ends a line.
    const std::vector<QString> expected = {
        "", "[Arial 8]", "Orbel Instruments Frostrel Current Temperature Status", "", "Frostrel ID  1", "",
        "Printed at  " + l.toString(now.date(), QLocale::ShortFormat) + "   " + statusTimeText(now.time()),
        "", "Frostrel Date and Time  ????", ""};
    EXPECT_EQ(platform::RecordingPrinter::text(doc), expected);

    program->printer.noPrinter = true;
    c->printgraph->click();
    EXPECT_EQ(titles(), QStringList{"Printer Fail"});
    EXPECT_EQ(program->printer.jobs.size(), 1u);
    program->printer.noPrinter = false;
    c->printgraph->click();
    // The job after the failure is compared whole with the first one, so a leftover line or a
    // missing one would show.
    ASSERT_EQ(program->printer.jobs.size(), 2u);
    EXPECT_EQ(platform::RecordingPrinter::text(program->printer.jobs[1]), expected) << "nothing of the failed job is left over";
}

// ---------------------------------------------------------------- the exchange

TEST_F(Coilmark, RequestIsTheChannelInThreeDigits) {
    start();
    addons({7, 100});
    openWindow();
    // With both requests unanswered the unit's log holds just what each click sent, and no repeat
    // can add to it.
    evap().silentRequests = 2;
    c->Command1[7]->click();
    run(1000);
    // The frame is 85 filler characters, J, the channel padded to three digits, and the
    // end-of-transmission character 4.
    EXPECT_EQ(unit->received(), QByteArray(85, 'Z') + "J007" + char(4));
    ASSERT_EQ(requests().size(), 1u);
    c->ComCancel->click();
    run(3000);  // the first request's start no longer due, nor late
    unit->clearLog();
    c->Command1[100]->click();
    run(1000);
    EXPECT_EQ(unit->received(), QByteArray(85, 'Z') + "J100" + char(4));
    // The evaporator model keeps its own list of requested channels, which clearLog() leaves
    // alone, so both channels are still in it.
    EXPECT_EQ(evap().requests, (std::vector<int>{7, 100}));
}

TEST_F(Coilmark, RefusedClicks) {
    start();
    addons({7});
    openWindow();
    c->Command1[8]->click();
    EXPECT_EQ(titles(), QStringList{"Not an Coilmark Channel"});
    // Silence keeps the first request pending, so the second press on channel 7 meets a busy
    // window.
    evap().silentRequests = 2;
    c->Command1[7]->click();
    c->Command1[7]->click();
    run(500);
    EXPECT_EQ(titles(), (QStringList{"Not an Coilmark Channel", "Getting Data"}));
    // The refused presses reached the screen only: one for a channel without the add-on, one
    // during the exchange.
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(Coilmark, NoStartReplyGivesNoFrostrelAtTwoSeconds) {
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected);
        // Without a connection the window must behave the same and give the same box, but the unit
        // receives no request.
        start(QStringLiteral("14"), connected);
        addons({7});
        openWindow();
        evap().silentRequests = 1;
        c->Command1[7]->click();
        run(1900);
        EXPECT_TRUE(titles().isEmpty());
        run(100);
        EXPECT_EQ(titles(), QStringList{"No Frostrel"});
        // Long enough for a repeat to have come round, had the time-out left one running.
        run(30000);
        EXPECT_EQ(requests().size(), connected ? 1u : 0u);
        EXPECT_EQ(titles().size(), 1);
        EXPECT_FALSE(c->request_pending);
    }
}

TEST_F(Coilmark, NoDataGivesNoResponseAndTheRepeatStops) {
    start();
    addons({7});
    openWindow();
    evap().startDelayMs = 500;
    evap().startOnly = 1;
    c->Command1[7]->click();
    ASSERT_NO_FATAL_FAILURE(untilRequests(1));
    // The start reply is due 500 ms after the request. The clock is moved there first and the
    // bytes are pumped afterwards, so the handler runs at exactly that moment and the later times
    // can be counted from it.
    run(500);
    ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.start_do", 1));
    run(4500);
    EXPECT_TRUE(visible(c->ProgressBar1));
    EXPECT_TRUE(visible(c->Label2));
    // The maximum is one less than the 15 s in the seconds box. The bar advances once a second
    // from the start reply, so 4.5 s later it stands at 4.
    EXPECT_EQ(c->ProgressBar1->maximum(), 14);
    EXPECT_EQ(c->ProgressBar1->value(), 4);
    // 4.5 s and 9.3 s make 13.8 s, a tenth before the time-out; the next 100 ms reach it.
    run(9300);
    EXPECT_TRUE(titles().isEmpty()) << "not before 13.9 s after the start reply";
    run(100);
    EXPECT_EQ(titles(), QStringList{"No Response"});
    EXPECT_FALSE(visible(c->ProgressBar1));
    EXPECT_FALSE(visible(c->Label2));
    run(30000);
    EXPECT_EQ(requests().size(), 1u);

    // A data reply that comes after the time-out changes nothing, the unit's time included.
    unit->send(evap().record(7));
    // The handler does run for the late reply and takes it off the line; it just must not display
    // it.
    ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.status_do", 1));
    EXPECT_EQ(c->Text10[2]->text(), "????");
    EXPECT_EQ(c->Text3[0]->text(), "????");
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(Coilmark, PromptRepliesRepeatFromEachStartReply) {
    start();
    addons({7});
    openWindow();
    evap().startDelayMs = 500;
    evap().dataDelayMs = 300;
    c->Command1[7]->click();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(untilRequests(size_t(k)));
        // One round is 500 + 300 + 500 + 14200 = 15500 ms: the delay of the start reply plus the
        // 15 s counted from it. The waits in between use no virtual time, so the rounds don't
        // drift.
        run(500);
        ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.start_do", k));
        run(300);
        ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.status_do", k));
        EXPECT_EQ(c->Text10[2]->text(), "08:00:00 05/01/2026");
        // Green marks a fresh reply, and half a second later the box is pale yellow again.
        EXPECT_EQ(c->Text10[2]->BackColor(), kGreen);
        run(500);
        EXPECT_EQ(c->Text10[2]->BackColor(), kPaleYellow);
        // The repeat: 15 s from the start reply, which the unit sends 0.5 s after the request.
        run(14200);
    }
    ASSERT_NO_FATAL_FAILURE(untilRequests(4));
    EXPECT_EQ(requests(), (std::vector<qint64>{0, 15500, 31000, 46500}));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
}

// The seconds box as the exchange reads it: held within 2-65, a text that is no number counts
// as 15. It sets the progress bar's maximum, the data time-out and the repeat.
TEST_F(Coilmark, SecondsBoxAsTheExchangeReadsIt) {
    struct Case {
        const char* typed;
        int maximum;
        qint64 noResponseAfter;  // the start reply
    } cases[] = {{"abc", 14, 13900}, {"1", 1, 900}, {"2", 1, 900}, {"20", 19, 18900}, {"100", 64, 63900}};
    // With s the seconds after limiting, the bar's maximum is s - 1 and the time-out is 0.1 s
    // short of s - 1 seconds. "1" is raised to 2 and gives 1 and 900 ms; "100" is lowered to 65
    // and gives 64 and 63900 ms.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        start();
        addons({7});
        openWindow();
        c->Text2->clear();
        // Typed key by key, as an operator would, so whatever the box does on each keystroke takes
        // part.
        QTest::keyClicks(c->Text2, QString::fromLatin1(k.typed));
        evap().startOnly = 1;
        evap().startDelayMs = 100;
        c->Command1[7]->click();
        ASSERT_NO_FATAL_FAILURE(untilRequests(1));
        run(100);
        ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.start_do", 1));
        run(k.noResponseAfter - 100);
        EXPECT_TRUE(titles().isEmpty());
        run(100);
        EXPECT_EQ(titles(), QStringList{"No Response"});
        EXPECT_EQ(c->ProgressBar1->maximum(), k.maximum);
        EXPECT_EQ(folder->info("1", 0, 34).toString(), "15") << "typing stores nothing";
    }
    // Over 65 s the repeat waits 65 s.
    start();
    addons({7});
    openWindow();
    c->Text2->setText(QStringLiteral("100"));
    c->Command1[7]->click();
    ASSERT_NO_FATAL_FAILURE(untilRequests(1));
    ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.start_do", 1));
    // Ends 100 ms before the 65 s are up, and the next run goes 100 ms past them.
    run(64900);
    EXPECT_EQ(requests().size(), 1u);
    run(200);
    ASSERT_NO_FATAL_FAILURE(untilRequests(2));
}

// Stop Updating while the request waits for its start reply ends that request for good.
TEST_F(Coilmark, StopWhileWaitingForTheStartReply) {
    for (bool lateStart : {false, true}) {
        SCOPED_TRACE(lateStart);
        start();
        addons({7});
        openWindow();
        // A late start reply comes 500 ms after the stop and must not revive the request. In the
        // other pass no reply comes at all, and the two-second time-out must not raise its box.
        if (lateStart)
            evap().startDelayMs = 1000;
        else
            evap().silentRequests = 1;
        c->Command1[7]->click();
        ASSERT_NO_FATAL_FAILURE(untilRequests(1));
        run(500);
        c->ComCancel->click();
        run(500);
        if (lateStart) {
            // Without this wait the checks could pass simply because the late reply had not been
            // read yet.
            ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.start_do", 1));
        }
        EXPECT_FALSE(visible(c->ProgressBar1));
        // Longer than the start time-out, the data time-out and the repeat at 15 s, so a timer
        // left running would show itself.
        run(20000);
        EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
        EXPECT_EQ(c->Text10[2]->text(), "????");
        EXPECT_EQ(requests().size(), 1u);
        EXPECT_TRUE(visible(c->ComCancel));
    }
}

// The add-on's data names no channel: a record still to come for an earlier request is never
// shown for the channel asked next, however that request ended (stopped before or after its
// start reply, its window closed). The next request waits for it (or its time-out), as a press
// waits for the window's own.
TEST_F(Coilmark, AnEarlierRequestsDataIsNotTakenForTheNextChannels) {
    enum class End { StopBeforeStart, StopAfterStart, WindowClosed };
    for (const End end : {End::StopBeforeStart, End::StopAfterStart, End::WindowClosed}) {
        SCOPED_TRACE(int(end));
        start();
        addons({7, 9});
        // The two channels get different first readings, -11.1 and -22.2, so the box tells whose
        // record was displayed.
        evap().addon(7)[0] = -111;
        evap().addon(9)[0] = -222;
        openWindow();
        evap().startDelayMs = 800;
        // Channel 7's start reply comes at 0.8 s and its record 6 s later, at 6.8 s. The three
        // ways of ending the request all have to fit before that.
        evap().dataDelayMs = 6000;
        c->Command1[7]->click();
        ASSERT_NO_FATAL_FAILURE(untilRequests(1));
        if (end == End::StopBeforeStart) {
            run(400);
            c->ComCancel->click();
        } else {
            run(800);
            ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.start_do", 1));
            run(1000);
            if (end == End::StopAfterStart) {
                c->ComCancel->click();
            } else {
                frame->mnucoilmarkoff->trigger();
                ASSERT_FALSE(program->forms->find<frmcoilmark>());
                run(500);
                openWindow();
            }
        }
        // Channel 9 asked 1.3 s before channel 7's record comes.
        run(end == End::StopBeforeStart ? 5100 : end == End::StopAfterStart ? 3700 : 3200);
        // All three paths now stand at 5.5 s: 0.4 + 5.1, 1.8 + 3.7, or 1.8 + 0.5 + 3.2. The short
        // delay is set only here, so it applies to channel 9 and not to the record still on its
        // way.
        evap().dataDelayMs = 300;
        c->Command1[9]->click();
        // Brings the clock to 6.8 s, when channel 7's record is due, which is the moment it could
        // be mistaken for channel 9's.
        run(1300);
        ASSERT_NO_FATAL_FAILURE(untilHandled("frmcoilmark.status_do", 1));
        EXPECT_NE(c->Text3[0]->text(), "-11.1") << "channel 7's data shown for channel 9";
        // Channel 9 asked again if its press waited: its own data.
        if (titles().contains(QStringLiteral("Getting Data"))) {
            // If the press was refused, only channel 7's request may have gone out. The box and
            // the cycle are then cleared so that ask() starts cleanly.
            EXPECT_EQ(requests().size(), 1u);
            program->ui.boxes.clear();
            c->ComCancel->click();
        }
        ASSERT_NO_FATAL_FAILURE(ask(9));
        EXPECT_EQ(c->Text3[0]->text(), "-22.2");
        EXPECT_EQ(unit->evaporator.requests.back(), 9);
        EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
    }
}

// ---------------------------------------------------------------- replies by model kind

TEST_F(Coilmark, KindsWithThePictures) {
    start();
    pictures();
    addons({7});
    openWindow();
    // A reference into the simulated unit: values assigned later in the test go into the next
    // reply, while unchanged fields keep their earlier values.
    auto& f = evap().addon(7);
    f[0] = -1000;
    f[19] = 55;
    f[20] = 66;
    f[25] = -45;
    f[26] = -1002;
    // Model codes choose the panel: 1 the QV table with its pictures, 2 the Q graphic, -1000 the
    // older table.
    evap().modelCode = 1;
    ask(7);
    EXPECT_EQ(panels(), (std::vector<bool>{false, true, true, false}));
    // In a temperature field -1000 is not a reading of -100.0 but stands for "Not Con". Field 0
    // feeds several boxes at once.
    for (int k : {0, 50, 51}) EXPECT_EQ(c->Text4[k]->text(), "Not Con") << k;
    EXPECT_EQ(c->Text3[0]->text(), "Not Con") << "the hidden older table is filled too";
    EXPECT_EQ(c->Text4[19]->text(), "55");
    EXPECT_EQ(c->Text4[69]->text(), "55");
    EXPECT_EQ(c->Text4[70]->text(), "66");
    EXPECT_EQ(c->Text4[23]->text(), "-4.5");
    // The same number is not decoded everywhere: field 26 is shown here as plain -1002, while the
    // Q graphic below turns it into "No Sens".
    EXPECT_EQ(c->Text4[24]->text(), "-1002");
    EXPECT_EQ(c->Text4[21]->text(), "R 404A");
    EXPECT_EQ(c->Text4[17]->text(), "Auto");

    // Stops the running cycle, so the next click begins a request of its own with the new model
    // code.
    c->ComCancel->click();
    evap().modelCode = -1000;
    f[0] = 123;
    ask(7);
    EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(c->Text3[0]->text(), "12.3");
    EXPECT_EQ(c->Text4[0]->text(), "Not Con") << "the QV boxes keep what they showed";

    c->ComCancel->click();
    evap().modelCode = 2;
    f[0] = -1001;
    f[11] = 41;   // coil 1, its light red box
    f[3] = -1002; // coil 1, top right box of the row
    f[23] = 77;
    ask(7);
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(c->Text9[0]->text(), "Over Rg");
    // For the boxes checked here the index is the field number less 3: field 11 in box 8, field 3
    // in box 0, field 15 in box 12.
    EXPECT_EQ(c->Text5[8]->text(), "4.1");
    EXPECT_EQ(c->Text5[0]->text(), "No Sen");
    EXPECT_EQ(c->Text5[12]->text(), "45") << "field 15";
    EXPECT_EQ(c->Text9[3]->text(), "77");
    // Field 25 appears undivided here, although the QV table showed the same -45 as -4.5.
    EXPECT_EQ(c->Text9[4]->text(), "-45");
    EXPECT_EQ(c->Text9[5]->text(), "No Sens");

    c->ComCancel->click();
    evap().modelCode = 3;
    f[0] = 250;
    ask(7);
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(c->Text9[0]->text(), "25.0") << "an unknown model code refreshes the kind shown";
    EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
}

TEST_F(Coilmark, KindsWithoutThePictures) {
    start();
    addons({7});
    openWindow();
    // Without its pictures the QV kind falls back to the older table instead of failing.
    evap().modelCode = 1;
    ask(7);
    EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(c->Text3[0]->text(), "-18.2");
    // Lets the green mark of this reply fade, so that the colour check after the next reply cannot
    // be misled by it.
    run(600);

    c->ComCancel->click();
    evap().modelCode = 2;
    evap().date = QStringLiteral("09:10:11 05/01/2026");
    ask(7);
    // The Q kind has no fallback without its pictures. The unit's new time is still displayed
    // before the failure, but without the green mark.
    EXPECT_EQ(titles(), QStringList{"Communications Fail"});
    EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(c->Text10[2]->text(), "09:10:11 05/01/2026");
    EXPECT_NE(c->Text10[2]->BackColor(), kGreen);
    // Two default repeat periods pass, and the count stays at one request from each ask().
    run(30000);
    EXPECT_EQ(requests().size(), 2u) << "the updates cease";
}

TEST_F(Coilmark, UnknownModelFirstShowsOnlyTheUnitTime) {
    start();
    pictures();
    addons({7});
    openWindow();
    // No kind has been shown yet, so there is no panel to refresh. The reply still counts as good:
    // the time is updated and marked green.
    evap().modelCode = 3;
    ask(7);
    EXPECT_EQ(c->Text10[2]->text(), "08:00:00 05/01/2026");
    EXPECT_EQ(c->Text10[2]->BackColor(), kGreen);
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(c->Text3[0]->text(), "????");
    EXPECT_EQ(c->Text9[0]->text(), "????");
}

TEST_F(Coilmark, UnreadableFieldMidWay) {
    start();
    addons({7});
    openWindow();
    evap().modelCode = -1000;
    // Fields are handled in order up to the bad one: box 4 gets its reading, box 5 shows the raw
    // text, and box 6 onwards is not reached.
    evap().unreadable[5] = "12a45";
    ask(7);
    EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(c->Text3[4]->text(), "-24.0");
    EXPECT_EQ(c->Text3[5]->text(), "12a45");
    EXPECT_EQ(c->Text3[6]->text(), "????");
    EXPECT_EQ(c->Text10[2]->text(), "08:00:00 05/01/2026");
    EXPECT_EQ(c->Text10[2]->BackColor(), kPaleYellow) << "no green mark";
    EXPECT_TRUE(titles().isEmpty());
}

// Add-on replies that arrive after the window closed are taken out of the receive buffer, so
// the next reply is read from its own first character.
TEST_F(Coilmark, RepliesForTheClosedWindowLeaveTheBuffer) {
    start();
    addons({7});
    folder->setInfo("1", 0, 7, 1);  // the temperature table's first row shows channel 1
    unit->status.reading[0] = -255;
    openWindow();
    // The start reply is due 1 s after the request, and the window closes after 200 ms, so both
    // replies arrive with no window to take them.
    evap().startDelayMs = 1000;
    c->Command1[7]->click();
    run(200);
    frame->mnucoilmarkoff->trigger();
    ASSERT_FALSE(program->forms->find<frmcoilmark>());
    run(2000);
    // The condition is never true, so this simply pumps real I/O for 200 ms to let the bytes cross
    // the terminal before the buffer is checked.
    testing_support::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(LineProbe(sel->forms).unreadChars(), 0);
    EXPECT_TRUE(handled.isEmpty()) << "no call for the closed window";
    frame->mnustatuson->trigger();
    frmstatus* table = program->forms->find<frmstatus>();
    ASSERT_TRUE(table);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !table->datain.isEmpty() && LineProbe(sel->forms).unreadChars() == 0; }));
    // -255 tenths read correctly shows that the table's reply was parsed from its first character,
    // with nothing of the add-on's replies in front of it.
    EXPECT_EQ(table->Temp[0]->text(), "-25.5");
}

}  // namespace
