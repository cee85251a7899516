// The load shedding window against the simulated unit: its loading, the set-up of the
// shedding order, the report, the value writes, the order write and the echo.
#include "channels/entry/frmloadshed.h"
#include "status/tables/frmstatus.h"
#include "tests/entry/EntryFixture.h"

#include <QDir>
#include <QFile>

namespace {

// Colours hold red in the lowest byte and blue in the highest, so 0xFF is red and 0xC00000 a dark
// blue.
constexpr std::int32_t kGreen = 0xFF00, kRed = 0xFF, kDarkBlue = 0xC00000, kMarker = 0xC0E0FF;
// The shedding order is kept in column 95, one channel number per row, with 0 for an empty slot.
// The other four are indexes into Text1 and not columns: box 82, for example, is stored in column
// 96.
constexpr int kSlotColumn = 95, kTime = 82, kWatts = 83, kRate = 84, kDelay = 85;

class LoadShed : public SetpointEntry {
protected:
    // Writes rows first to last, both included, through a connection of its own. The tests call it
    // before openLoadShed, so that the window loads the new numbers. fillSlots(0, 100, 0) clears
    // 101 rows.
    void fillSlots(int first, int last, int value) {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        platform::Recordset rs(db, QStringLiteral("setpoints"));
        for (int r = first; r <= last; ++r) {
            // The order matters: the field is changed in the edit buffer of the current row and
            // reaches the table with Update.
            rs.setAbsolutePosition(r);
            rs.Edit();
            rs.setField(kSlotColumn, value);
            rs.Update();
        }
    }
    void changeBox(int box, const QString& text, QWidget* next) {
        entry::hover(ls->Text1[box]);
        entry::typeOver(ls->Text1[box], text);
        entry::leaveTo(next);
    }
    // The answer is queued before the click, because the click asks its question right away; with
    // none queued the default button, No, is taken.
    void startSetup() {
        program->ui.answers.push_back(platform::Answer::Yes);
        ls->Command2[0]->click();
    }
};

}  // namespace

TEST_F(LoadShed, LoadShowsSlotsValuesAndBanks) {
    start();
    for (auto [row, v] : {std::pair{0, 5}, {1, 12}, {2, 100}, {3, 0}, {4, 33}, {5, 36}}) setpoint(row, kSlotColumn, v);
    // Columns 78 to 82 hold the counts of the five banks, and running totals give the ranges: 10
    // makes 1 to 10, 20 more make 11 to 30, 0 makes None, 5 make 31 to 35. Channel 33 is therefore
    // in bank 4, while 36 and 100 lie past the last range and show bank 0.
    for (auto [column, v] : {std::pair{78, 10}, {79, 20}, {80, 0}, {81, 5}, {82, 0}, {96, 60}, {97, 250}, {208, 90}, {99, 7}})
        setpoint(0, column, v);
    openLoadShed();
    EXPECT_EQ(ls->windowTitle(), QStringLiteral("Set up Load Shed Channels"));
    // One-digit numbers get an extra blank so that they line up with two-digit ones, and a stored
    // 0 reads Skip.
    const QString texts[] = {"Ch  5", "Ch 12", "Ch 100", "Skip", "Ch 33", "Ch 36"};
    const QString banks[] = {"1", "2", "0", "0", "4", "0"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ls->Text6[i]->text(), texts[i]) << i;
        EXPECT_EQ(ls->Label40[i]->text(), banks[i]) << i;
    }
    EXPECT_EQ(platform::foreColour(ls->Text6[3]), kRed);
    const QString ranges[] = {"1 to 10", "11 to 30", "None", "31 to 35", "None"};
    for (int b = 0; b < 5; ++b) EXPECT_EQ(ls->Label18[19 + b]->text(), ranges[b]);
    EXPECT_EQ(ls->Text1[kTime]->text(), "60");
    EXPECT_EQ(ls->Text1[kWatts]->text(), "250");
    EXPECT_EQ(ls->Text1[kRate]->text(), "90");
    EXPECT_EQ(ls->Text1[kDelay]->text(), "7");
    EXPECT_EQ(ls->Text10->text(), "1");
    EXPECT_TRUE(ls->Command3->isEnabled());
    // Green because the unit was connected when the window opened; opened offline, the window
    // takes the window background instead.
    EXPECT_EQ(ls->pending_colour, kGreen);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(LoadShed, CaptionModeEmptyMeansDescriptionsAndTheChoiceComesBack) {
    start(false);
    // No choice stored yet. The window has to treat this as descriptions and write 1 back.
    folder->setInfo(QStringLiteral("1"), 5, 40, QVariant());
    setpoint(2, 24, QStringLiteral("LBL3"));
    setpoint(2, 25, QStringLiteral("Desc3"));
    openLoadShed();
    EXPECT_EQ(folder->info(QStringLiteral("1"), 5, 40).toInt(), 1);
    EXPECT_EQ(ls->Command1[3]->text(), "Desc3");
    ls->Cmdselchan->click();
    EXPECT_EQ(ls->Command1[3]->text(), "LBL3");
    // The new choice is stored with the click, not on closing, and the reopened window below reads
    // it from there.
    EXPECT_EQ(folder->info(QStringLiteral("1"), 5, 40).toInt(), 0);
    frame->mnuloadshedoff->trigger();
    // The closed form has to be really gone before the next opening, so that the window checked
    // afterwards is a newly loaded one.
    testing_support::flushDeletes();
    openLoadShed();
    EXPECT_FALSE(ls->captions_by_description);
    EXPECT_EQ(ls->Command1[3]->text(), "LBL3");
    // Offline when opened: the send button stays off even once a unit is connected.
    EXPECT_FALSE(ls->Command3->isEnabled());
    EXPECT_EQ(ls->pending_colour, platform::kWindowBackground);
    // The selection window is disabled under this one: the handler stands in for a modem call
    // that is answered after the window opened.
    sel->Command3_Click();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
    // Looked up again, so that a window closed by the connecting fails the ASSERT and is not used
    // through an old pointer.
    ls = program->forms->find<frmloadshed>();
    ASSERT_TRUE(ls);
    EXPECT_FALSE(ls->Command3->isEnabled());
}

TEST_F(LoadShed, MissingDatabaseIsLocatedByItsOwnNameOnly) {
    start(false);
    QDir(folder->path()).mkdir(QStringLiteral("elsewhere"));
    // The same name in capitals and in another folder: upper and lower case must not matter in the
    // comparison.
    const QString moved = folder->path() + QStringLiteral("/elsewhere/T-1.MDB");
    ASSERT_TRUE(QFile::rename(folder->file(QStringLiteral("t-1.mdb")), moved));
    // The copy has the same content, so it can be turned down for its name alone. It is offered
    // first, which is why two dialogs are expected.
    QFile::copy(moved, folder->path() + QStringLiteral("/elsewhere/t-2.mdb"));
    program->ui.openFiles = {folder->path() + QStringLiteral("/elsewhere/t-2.mdb"), moved};
    openLoadShed();
    EXPECT_EQ(program->ui.dialogs.size(), 2u);
    EXPECT_EQ(program->ui.dialogs.at(0).title, QStringLiteral("Unable to find the t-1.mdb file location"));
    EXPECT_EQ(ls->db->path(), moved);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(LoadShed, CancelledLocateIsAnInvalidDatabaseAndEverythingCloses) {
    start(false);
    ASSERT_TRUE(QFile::remove(folder->file(QStringLiteral("t-1.mdb"))));
    // An empty file name is what a cancelled file dialog returns.
    program->ui.openFiles = {QString()};
    frame->mnuloadshedon->trigger();
    EXPECT_FALSE(program->forms->find<frmloadshed>());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Data Base Invalid")});
    EXPECT_TRUE(sel->dbase_error->Enabled());
    // The closing is left to the dbase_error timer. 1100 ms let it fire, after which the open flag
    // is down and the timer off.
    run(1100);
    EXPECT_FALSE(frame->loadshed_open);
    EXPECT_FALSE(sel->dbase_error->Enabled());
}

TEST_F(LoadShed, SetUpClearsTheSlotsAndPicksFillThemInOrder) {
    start();
    // A number other than 0 in the slots makes the clearing visible.
    fillSlots(0, 99, 9);
    openLoadShed();
    ls->Command2[0]->click();  // answered with the default button, No
    EXPECT_FALSE(ls->doing_priority);
    EXPECT_EQ(setpoint(0, kSlotColumn).toInt(), 9);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Priority Reset")});
    EXPECT_EQ(program->ui.boxes.at(0).buttons, platform::Buttons::YesNoDefaultNo);

    startSetup();
    ASSERT_TRUE(ls->doing_priority);
    for (int r : {0, 50, 99}) EXPECT_EQ(setpoint(r, kSlotColumn).toInt(), 0) << r;
    // While a set-up runs, an unfilled slot reads None in dark blue; it turns into Skip in red
    // when the set-up ends.
    EXPECT_EQ(ls->Text6[5]->text(), "None");
    EXPECT_EQ(platform::foreColour(ls->Text6[5]), kDarkBlue);
    EXPECT_EQ(platform::backColour(ls->Text6[0]), kMarker);
    EXPECT_TRUE(ls->Label41[1]->isVisibleTo(ls));
    ls->Command2[0]->click();
    EXPECT_EQ(program->ui.beeps, 1);

    // Each pick goes into the current slot, hides its button so that the channel cannot be picked
    // twice, and moves the marker on. 7, 12 and 3 land in slots 0, 1 and 2, and the marker waits
    // at slot 3.
    for (int n : {7, 12, 3}) ls->Command1[n]->click();
    EXPECT_EQ(ls->Text6[0]->text(), "Ch  7");
    EXPECT_EQ(setpoint(0, kSlotColumn).toInt(), 7);
    EXPECT_EQ(setpoint(1, kSlotColumn).toInt(), 12);
    EXPECT_FALSE(ls->Command1[7]->isVisibleTo(ls));
    EXPECT_EQ(platform::backColour(ls->Text6[0]), ls->normal_colour);
    EXPECT_EQ(platform::backColour(ls->Text6[3]), kMarker);
    EXPECT_EQ(ls->current_slot, 3);

    // Ends the set-up early: slots not reached become Skip, the hidden buttons come back, and the
    // send button turns green because the new order has not been sent.
    ls->Command2[1]->click();
    EXPECT_FALSE(ls->doing_priority);
    EXPECT_FALSE(ls->Label41[1]->isVisibleTo(ls));
    EXPECT_EQ(ls->Text6[2]->text(), "Ch  3");
    for (int i : {3, 50, 99}) {
        EXPECT_EQ(ls->Text6[i]->text(), "Skip") << i;
        EXPECT_EQ(platform::foreColour(ls->Text6[i]), kRed);
        EXPECT_EQ(setpoint(i, kSlotColumn).toInt(), 0);
    }
    EXPECT_TRUE(ls->Command1[7]->isVisibleTo(ls));
    EXPECT_EQ(platform::backColour(ls->Command3), kGreen);
    ls->Command2[1]->click();
    // One beep came from starting a set-up twice, the other from ending one that was not running.
    EXPECT_EQ(program->ui.beeps, 2);
    // Outside a set-up a channel button only says so.
    ls->Command1[20]->click();
    EXPECT_EQ(titles().last(), QStringLiteral("Not Available"));
    EXPECT_EQ(setpoint(3, kSlotColumn).toInt(), 0);
}

TEST_F(LoadShed, HundredthPickFinishesTheSetUp) {
    start(false);
    openLoadShed();
    startSetup();
    // Picking from 100 down puts channel 100 - i into slot i, so a wrong direction would show at
    // both ends: slot 0 must hold 100 and slot 99 must hold 1.
    for (int n = 100; n >= 1; --n) ls->Command1[n]->click();
    // Command2[1] was not clicked; filling the last slot ends the set-up by itself.
    EXPECT_FALSE(ls->doing_priority);
    EXPECT_EQ(ls->Text6[0]->text(), "Ch 100");
    EXPECT_EQ(ls->Text6[99]->text(), "Ch  1");
    EXPECT_EQ(setpoint(99, kSlotColumn).toInt(), 1);
    for (int i = 0; i < 100; ++i) EXPECT_NE(ls->Text6[i]->text(), "None");
    // Compared with pending_colour and not with green, since this window was opened offline.
    EXPECT_EQ(platform::backColour(ls->Command3), ls->pending_colour);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Priority Reset")});
}

TEST_F(LoadShed, ReportPrintsValuesAndFiftyLinesOfTwoSlots) {
    start(false);
    fillSlots(0, 100, 0);
    setpoint(0, kSlotColumn, 5);
    setpoint(99, kSlotColumn, 12);
    // A count of 20 makes bank 1 cover channels 1 to 20, so channels 5 and 12 both belong to it.
    setpoint(0, 78, 20);
    setpoint(0, 96, 60);
    openLoadShed();
    ls->printloadshed->click();
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const std::vector<QString> lines = platform::RecordingPrinter::text(program->printer.jobs.at(0));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.at(0), "");
    EXPECT_EQ(lines.at(1), "[Arial 7]");
    EXPECT_EQ(lines.at(2), "Orbel Instruments Frostrel Load Shed Set Points Report    Page 1");
    // Gives the index of the first line with this beginning, or lines.size() if there is none,
    // which is why the results are checked with ASSERT_LT before they are used as an index.
    auto at = [&](const QString& start) {
        return int(std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); }) -
                   lines.begin());
    };
    const int time = at(QStringLiteral("Load Time in Seconds"));
    ASSERT_LT(time, int(lines.size()));
    EXPECT_EQ(lines.at(time), QStringLiteral("Load Time in Seconds").leftJustified(24) + "60");
    EXPECT_EQ(lines.at(time + 1), QStringLiteral("Watts Per Pulse").leftJustified(24) + ls->Text1[kWatts]->text());
    const int heading = at(QStringLiteral("Channel Number"));
    ASSERT_LT(heading, int(lines.size()));
    EXPECT_EQ(lines.at(heading), QStringLiteral("Channel Number").leftJustified(21) + QStringLiteral("Priority").leftJustified(13) +
                                     QStringLiteral("Bank Number").leftJustified(40) + QStringLiteral("Channel Number").leftJustified(22) +
                                     QStringLiteral("Priority").leftJustified(20) + "Bank Number");
    // The heading ends with a blank line, then 50 lines of two slots and nothing after them.
    EXPECT_EQ(lines.at(heading + 1), "");
    ASSERT_GE(int(lines.size()), heading + 2 + 50);
    // The 50 slot lines take up heading + 2 to heading + 51, so whatever follows from heading + 52
    // on has to be empty.
    for (size_t k = size_t(heading) + 52; k < lines.size(); ++k) EXPECT_TRUE(lines.at(k).isEmpty()) << k;
    const QString first = lines.at(heading + 2), last = lines.at(heading + 51);
    // Two neighbouring slots share a line, so 100 slots make 50 lines, the last with 99 and 100.
    // Slot 1 holds channel 5 in bank 1; slot 2 is empty and prints Skip with bank 0.
    EXPECT_EQ(first, QString(4, ' ') + QStringLiteral("Ch  5").leftJustified(20) + QStringLiteral("1").leftJustified(15) +
                         QStringLiteral("1").leftJustified(39) + QStringLiteral("Skip").leftJustified(21) +
                         QStringLiteral("2").leftJustified(22) + "0");
    EXPECT_TRUE(last.contains("99") && last.contains("100") && last.contains("Ch 12"));
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(LoadShed, FailingPrinterDropsTheJobWithItsBox) {
    start(false);
    openLoadShed();
    // The failure comes partway through the report; the lines already printed must not be kept as
    // a job.
    program->printer.failAtLine = 5;
    ls->printloadshed->click();
    EXPECT_TRUE(program->printer.jobs.empty());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Printer Fail")});
}

// ---------------------------------------------------------------- writes

class LoadShedWrite : public LoadShed, public ::testing::WithParamInterface<int> {};

TEST_P(LoadShedWrite, ValueIsStoredSentAndAcceptedOnItsEcho) {
    const int factor = GetParam();
    start();
    // Set before the window opens. The reply time-out is factor * 500 ms, so the parameters 1 and
    // 4 give 500 and 2000 ms.
    program->forms->link.baud_factor = factor;
    openLoadShed();
    unit->setpointWrites.standing.delayMs = 100;
    changeBox(kTime, QStringLiteral("61"), ls->Text1[kWatts]);
    EXPECT_EQ(setpoint(0, 96).toInt(), 61);
    ASSERT_TRUE(writesSeen(1));
    const auto& write = unit->setpointWrites.writes.at(0);
    EXPECT_EQ(write.preamble, 105);
    EXPECT_EQ(write.body, QByteArray("P101,0,0,1,61,1,"));
    // The text has the form of an echo: the body without its leading P and with sret at the end.
    EXPECT_EQ(ls->sent_to_frostrel->text(), "101,0,0,1,61,1,sret");
    // While the echo is awaited, Timer4 runs and the box is green. The right echo stops the timer,
    // clears write_pending and gives the box its normal colour back.
    EXPECT_TRUE(ls->Timer4->Enabled());
    EXPECT_EQ(ls->Timer4->Interval(), factor * 500);
    EXPECT_EQ(platform::backColour(ls->Text1[kTime]), kGreen);
    EXPECT_EQ(ls->reply_code, 101);
    run(150);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_EQ(platform::backColour(ls->Text1[kTime]), ls->normal_colour);
    EXPECT_FALSE(ls->Timer4->Enabled() || ls->Timer1->Enabled() || ls->write_pending);
    // Runs past the full time-out to show that an accepted write brings no late message.
    run(factor * 500 + 100);
    EXPECT_TRUE(titles().isEmpty());
}

// A wrong echo does not end the wait: Timer4 stops and Timer1 takes over with an interval of the
// same length. When that runs out too, the window answers V and tells the operator.
TEST_P(LoadShedWrite, WrongEchoHandsTheWaitToTimer1ThenAbandons) {
    const int factor = GetParam();
    start();
    program->forms->link.baud_factor = factor;
    openLoadShed();
    unitsim::ParamEcho::Echo wrong;
    wrong.changeAt = 5;
    unit->setpointWrites.next.push_back(wrong);
    changeBox(kWatts, QStringLiteral("250"), ls->Text1[kTime]);
    ASSERT_TRUE(writesSeen(1));
    run(50);
    settle();
    EXPECT_TRUE(ls->Timer1->Enabled());
    EXPECT_FALSE(ls->Timer4->Enabled());
    EXPECT_EQ(ls->Timer1->Interval(), factor * 500);
    run(factor * 500 + 100);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    // The value was stored when the box was left and stays in the table, although the unit did not
    // confirm it.
    EXPECT_EQ(setpoint(0, 97).toInt(), 250);
    EXPECT_FALSE(ls->write_pending);
}

INSTANTIATE_TEST_SUITE_P(, LoadShedWrite, ::testing::Values(1, 4));

// What the boxes take while typed: the message, and the box emptied.
struct Typed {
    int box;
    int column;
    const char* text;
    const char* refusal;  // null: taken
};
void PrintTo(const Typed& t, std::ostream* os) { *os << t.box << " " << t.text; }
class LoadShedRange : public LoadShed, public ::testing::WithParamInterface<Typed> {};

// The check works while keys arrive and not on leaving: a refused text empties the box and the
// focus stays there. An accepted text ends the test early, with no message and the text as typed.
TEST_P(LoadShedRange, RefusesOutsideItsRangeAndNonWholeNumbers) {
    const Typed t = GetParam();
    start(false);
    openLoadShed();
    const QVariant stored = setpoint(0, t.column);
    entry::hover(ls->Text1[t.box]);
    entry::typeOver(ls->Text1[t.box], QLatin1String(t.text));
    if (!t.refusal) {
        EXPECT_TRUE(titles().isEmpty());
        EXPECT_EQ(ls->Text1[t.box]->text(), QLatin1String(t.text));
        return;
    }
    ASSERT_FALSE(titles().isEmpty());
    EXPECT_EQ(titles().first(), "Invalid Value");
    EXPECT_EQ(program->ui.boxes.front().lines, (QStringList{"Value Out of Range,", QLatin1String(t.refusal)}));
    EXPECT_NE(ls->Text1[t.box]->text(), QLatin1String(t.text));
    EXPECT_TRUE(ls->Text1[t.box]->hasFocus());
    // If 1e3 is refused at 1e, for example, the 3 still to come lands in the emptied box. The box
    // is then not empty on leaving, and the checks below would not fit.
    if (!ls->Text1[t.box]->text().isEmpty()) return;  // refused before the last key; typing went on
    // Leaving the emptied box brings the old value back; nothing is stored.
    entry::leaveTo(ls->Text1[t.box == kTime ? kWatts : kTime]);
    // The range message came first, at front(); leaving the empty box adds this second one at the
    // end of the list.
    EXPECT_EQ(program->ui.boxes.back().lines,
              (QStringList{"Not a valid number, Enter a valid number", "The old value will be used."}));
    EXPECT_EQ(ls->Text1[t.box]->text(), ls->oldvalue->text());
    EXPECT_EQ(setpoint(0, t.column), stored);
}

// The rows take both sides of the limits: 300 is accepted and 301 refused, 32000 accepted and
// 32001 refused. For the time box the lower limit is 1, so 0 is refused as well.
INSTANTIATE_TEST_SUITE_P(, LoadShedRange,
                         ::testing::Values(Typed{kTime, 96, "301", "Enter a Value Between 1 and 300"},
                                           Typed{kTime, 96, "0", "Enter a Value Between 1 and 300"},
                                           Typed{kTime, 96, "300", nullptr},
                                           Typed{kRate, 208, "32000", nullptr},
                                           Typed{kRate, 208, "32001", "Enter a Value Between 0 and 32000"},
                                           Typed{kWatts, 97, "30.5", "Enter a Value Between 0 and 32000"},
                                           Typed{kDelay, 99, "1e3", "Enter a Value Between 0 and 32000"}));

TEST_F(LoadShed, EnterSendsOnceAndASecondBoxBeforeTheEchoIsDropped) {
    start();
    openLoadShed();
    // 300 ms leave room to change another box while a write is open, and each run(400) below then
    // lets the echo arrive.
    unit->setpointWrites.standing.delayMs = 300;
    entry::hover(ls->Text1[kTime]);
    entry::typeOver(ls->Text1[kTime], QStringLiteral("45"));
    entry::enter(ls->Text1[kTime]);
    ASSERT_TRUE(writesSeen(1));
    EXPECT_EQ(setpoint(0, 96).toInt(), 45);
    // The leave after ENTER does nothing more.
    entry::leaveTo(ls->Text1[kRate]);
    run(400);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.writes.size(), 1u);
    // A box changed while a write awaits its echo is neither stored nor sent.
    changeBox(kWatts, QStringLiteral("251"), ls->Text1[kRate]);
    ASSERT_TRUE(writesSeen(2));
    changeBox(kRate, QStringLiteral("500"), ls->Text1[kDelay]);
    // The dropped value must stay out of the table too, or the table would hold a number that the
    // unit was not sent.
    EXPECT_NE(setpoint(0, 208).toInt(), 500);
    run(400);
    ASSERT_TRUE(acksSeen(2));
    EXPECT_EQ(unit->setpointWrites.writes.size(), 2u);
    // After the echo the next change goes through.
    changeBox(kDelay, QStringLiteral("11"), ls->Text1[kRate]);
    EXPECT_EQ(setpoint(0, 99).toInt(), 11);
    ASSERT_TRUE(writesSeen(3));
    // The third write carries the delay, which shows that the dropped 500 was not kept back and
    // sent later.
    EXPECT_EQ(unit->setpointWrites.writes.at(2).body, QByteArray("P110,0,0,1,11,1,"));
}

TEST_F(LoadShed, OfflineValuesAreOnlyStored) {
    start(false);
    openLoadShed();
    changeBox(kTime, QStringLiteral("30"), ls->Text1[kWatts]);
    changeBox(kWatts, QStringLiteral("400"), ls->Text1[kTime]);
    EXPECT_EQ(setpoint(0, 96).toInt(), 30);
    EXPECT_EQ(setpoint(0, 97).toInt(), 400);
    EXPECT_FALSE(ls->Timer4->Enabled() || ls->write_pending);
    // reply_code and reply_field are set offline as well, here after the change of the watts box,
    // so they do not tell whether an echo is awaited. write_pending does.
    EXPECT_EQ(ls->reply_code, 101);
    EXPECT_EQ(ls->reply_field, kWatts);
    // Much longer than the 500 ms time-out, so a wait started by mistake would have shown its
    // message by now.
    run(3000);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(LoadShed, OrderWriteCarriesAllRowsAndItsEchoRestoresTheButton) {
    start();
    fillSlots(0, 100, 0);
    openLoadShed();
    // Coloured by hand, because no set-up was done here; the echo has to bring the button face
    // back.
    platform::setBackColour(ls->Command3, kGreen);
    ls->Command3->click();
    ASSERT_TRUE(writesSeen(1));
    const auto& write = unit->setpointWrites.writes.at(0);
    EXPECT_EQ(write.preamble, 105);
    EXPECT_TRUE(write.order);
    // Rows 0 to 100 are sent, which makes 101 values, one more than the 100 slots of a set-up.
    EXPECT_EQ(write.values, QList<QByteArray>(101, "0"));
    // The order write starts neither timer, so it has no time-out of its own.
    EXPECT_FALSE(ls->Timer1->Enabled() || ls->Timer4->Enabled());
    // Not the number in the body: the order goes out as P100 but is noted here as 103.
    EXPECT_EQ(ls->reply_code, 103);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'X');
    EXPECT_EQ(platform::backColour(ls->Command3), platform::kButtonFace);
}

// The order as the set-up leaves it: a number of its own in the first rows and the last, the
// rows between empty, sent after a value write whose echo was taken. The unit echoes exactly
// that list, whole or paced at the line's speed in pieces; the program takes it with "X".
struct OrderLine {
    int baud;  // 0: the echo whole
    // Goes with the speed of the line: 9600 has factor 1, and 2400, a quarter of it, has factor 4,
    // so the time-out grows as the line gets slower.
    int factor;
};
class LoadShedOrder : public LoadShed, public ::testing::WithParamInterface<OrderLine> {};

TEST_P(LoadShedOrder, DifferentNumbersAreAcceptedOnTheirEcho) {
    start();
    program->forms->link.baud_factor = GetParam().factor;
    if (GetParam().baud) unit->setLinePacing(GetParam().baud);
    // The clearing has to come first; after the single rows below it would wipe them out.
    fillSlots(0, 100, 0);
    fillSlots(0, 0, 7);
    fillSlots(1, 1, 12);
    fillSlots(2, 2, 215);
    fillSlots(100, 100, 3);
    openLoadShed();
    changeBox(kTime, QStringLiteral("61"), ls->Text1[kWatts]);
    // Waits in steps of 50 ms for at most 5 s, since the time a paced echo takes depends on the
    // speed of the line.
    for (int i = 0; i < 100 && unit->setpointWrites.acks.empty(); ++i) run(50);
    ASSERT_EQ(unit->setpointWrites.acks.size(), 1u);
    platform::setBackColour(ls->Command3, kGreen);
    ls->Command3->click();
    ASSERT_TRUE(writesSeen(2));
    QList<QByteArray> order(101, "0");
    order[0] = "7";
    order[1] = "12";
    order[2] = "215";
    order[100] = "3";
    const auto& write = unit->setpointWrites.writes.at(1);
    EXPECT_EQ(write.preamble, 105);
    EXPECT_TRUE(write.order);
    // The values are joined by commas and one more comma closes the list, so the body ends in 0,3,
    EXPECT_EQ(write.body, "P100," + order.join(',') + ',');
    EXPECT_EQ(write.values, order);
    for (int i = 0; i < 100 && unit->setpointWrites.acks.size() < 2; ++i) run(50);
    ASSERT_EQ(unit->setpointWrites.acks.size(), 2u);
    EXPECT_EQ(unit->setpointWrites.acks.at(1).letter, 'X');
    // The echo put together again: code, 101 values and sret, 213 characters. At 2400 baud and ten
    // bits a character that takes about 0.9 s, so it has to be gathered in full before it is
    // compared.
    EXPECT_EQ(ls->return_string->text(), "100," + order.join(',') + ",sret");
    EXPECT_EQ(platform::backColour(ls->Command3), platform::kButtonFace);
    // Five quiet seconds show that the list is not acknowledged twice and that no wait is left
    // over.
    run(5000);
    EXPECT_EQ(unit->setpointWrites.acks.size(), 2u);
    EXPECT_TRUE(titles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, LoadShedOrder, ::testing::Values(OrderLine{0, 1}, OrderLine{9600, 1}, OrderLine{2400, 4}));

// The slots are only partly filled during a set-up, so sending is refused with a message and the
// unit receives nothing.
TEST_F(LoadShed, SendDuringASetUpIsRefused) {
    start();
    openLoadShed();
    startSetup();
    ls->Command3->click();
    EXPECT_EQ(titles().last(), "Doing Priority");
    EXPECT_EQ(program->ui.boxes.back().icon, platform::Icon::Information);
    run(200);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
}

TEST_F(LoadShed, PollingTemperatureTableIsStoppedAndTheSendAbandoned) {
    start();
    openLoadShed();
    program->forms->Load<frmstatus>();
    frame->status_open = true;
    QPushButton* stop = program->forms->find<frmstatus>()->stopstatus;
    stop->setEnabled(true);
    // The first of three clicks. It meets the guard, which disables the stop button, shows its
    // message and sets guard_stopped; the second uses up that mark, and the third sends the order.
    ls->Command3->click();
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Current Status Active")});
    EXPECT_TRUE(ls->guard_stopped);
    // The mark swallows the next click; the one after goes out.
    ls->Command3->click();
    EXPECT_FALSE(ls->guard_stopped);
    run(100);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
    ls->Command3->click();
    EXPECT_TRUE(writesSeen(1));
}

// The order write sent while a value write still waits for its echo, the unit silent: the
// value write's time-out still runs ("V", its box), and the next change is sent.
TEST_F(LoadShed, OrderWriteKeepsAPendingValueWritesTimeOut) {
    start();
    fillSlots(0, 100, 0);
    openLoadShed();
    unitsim::ParamEcho::Echo silent;
    silent.silent = true;
    // One silent answer for the value write and one for the order write, so no echo can end the
    // wait in place of the time-out.
    unit->setpointWrites.next = {silent, silent};
    changeBox(kTime, QStringLiteral("61"), ls->Text1[kWatts]);
    ASSERT_TRUE(writesSeen(1));
    ASSERT_TRUE(ls->write_pending);
    ls->Command3->click();
    ASSERT_TRUE(writesSeen(2));
    EXPECT_TRUE(unit->setpointWrites.writes.at(1).order);
    // 700 ms are past the 500 ms of the value write. Had the order write stopped that timer,
    // nothing would end the wait, and write_pending would stand in the way of the next change.
    run(700);
    ASSERT_TRUE(acksSeen(1));
    EXPECT_EQ(unit->setpointWrites.acks.at(0).letter, 'V');
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Update Not Completed")});
    EXPECT_FALSE(ls->write_pending);
    program->ui.boxes.clear();
    // This change is taken only because the time-out has cleared write_pending; it must be both
    // stored and sent.
    changeBox(kWatts, QStringLiteral("250"), ls->Text1[kTime]);
    ASSERT_TRUE(writesSeen(3));
    EXPECT_EQ(setpoint(0, 97).toInt(), 250);
}
