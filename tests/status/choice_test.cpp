// The temperature status table's channel choice, captions, banks, set point sheet and report,
// driven through its buttons and boxes against a real unit database.
#include "status/tables/PrintedAt.h"
#include "frontpanel/frmcurset.h"
#include "tests/status/StatusFixture.h"

#include <QLocale>

namespace {

// Drives the status table through its own buttons and compares three views of the result: the unit
// database, the widgets and the message boxes. A test calls start(), writes the database, and then
// open()s the table, which takes its rows, captions and banks from those stored cells. After that,
// clicks must change the stored rows and the screen together. The report tests also let the
// simulated unit answer over the line first, because the printed rows come from what the table
// shows at that moment.
constexpr int kLabel = 24, kDescription = 25, kBankChannels = 78, kBankCount = 83;

// Adds two independent readings of the same choice: rows() takes it from the database,
// chosenButtons() from the button colours. Tests check both, so a click that only repaints or only
// stores is caught.
class StatusChoice : public StatusTable {
protected:
    // An empty cell converts to 0, the same value padded() puts in the expected list, so rows
    // never written and rows cleared compare equal.
    std::vector<int> rows() const {
        std::vector<int> out;
        for (int r = 0; r < 20; ++r) out.push_back(folder->info("1", r, 7).toInt());
        return out;
    }
    std::vector<int> chosenButtons() const {
        // Scans by channel number, so the result is ascending whatever the row order: rows {5, 40,
        // 12} give {5, 12, 40}.
        std::vector<int> out;
        for (int c = 1; c <= 200; ++c)
            if (w->Command1[c]->BackColor() == QColor(0, 255, 0)) out.push_back(c);
        return out;
    }
    void click(int channel) { w->Command1[channel]->click(); }
    bool shown(QWidget* box) const { return box->isVisibleTo(w); }
    // The bank sizes and the bank count are unit-wide values kept in channel 1's record, in
    // columns 78 to 82 and 83. Call it before open(), or follow it with chanBanks() when the table
    // is already open.
    void banks(std::array<int, 5> sizes, int count) {
        for (int k = 0; k < 5; ++k) setpoint(1, kBankChannels + k, sizes[size_t(k)]);
        setpoint(1, kBankCount, count);
    }
};

// Extends a short expectation with zeros to the table's 20 rows, so a case lists only the rows it
// cares about.
std::vector<int> padded(std::vector<int> v) {
    v.resize(20, 0);
    return v;
}

TEST_F(StatusChoice, ChoosingAndDroppingChannels) {
    struct Case {
        const char* what;
        std::vector<int> stored;  // rows before the table opens
        std::vector<int> clicks;
        std::vector<int> rows;    // afterwards
        std::vector<int> green;
        bool full;
    } cases[] = {
        {"a new channel fills the lowest free row", {5, 9, 12}, {9, 40}, {5, 40, 12}, {5, 12, 40}, false},
        {"a channel held in two rows leaves both", {5, 9, 9, 12}, {9}, {5, 0, 0, 12}, {5, 12}, false},
        {"unusable cells count as free", {-3, 250, 7}, {8}, {8, 250, 7}, {7, 8}, false},
        {"a 21st channel", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {21},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true},
    };
    // In the first case the click on 9 empties row 1, and 40 then goes into that gap rather than
    // into row 3. In the third, -3 and 250 are both unusable; 8 takes row 0 because it is the
    // lower, and 250 stays stored without a green button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts afresh because clicks are written to the database and would otherwise
        // carry into the next case.
        start("14", false);
        for (size_t r = 0; r < c.stored.size(); ++r) folder->setInfo("1", int(r), 7, c.stored[r]);
        open();
        ASSERT_TRUE(w);
        for (int ch : c.clicks) click(ch);
        EXPECT_EQ(rows(), padded(c.rows));
        EXPECT_EQ(chosenButtons(), c.green);
        // Compares the whole list of titles, so the three ordinary cases also prove that choosing
        // and dropping raise no box.
        EXPECT_EQ(titles(), c.full ? QStringList{"Channel Display Full"} : QStringList{});
        if (c.full) {
            EXPECT_EQ(program->ui.boxes.back().text(),
                      "There is already 20 channels (maximum) selected,\r\n"
                      "De select at least 1 channel by clicking on the channel number.\r\n"
                      "Then select the new channel number to display.");
        }
        // A frame shows exactly when its row holds a channel from 1 to 200. The row that still
        // stores 250 therefore has to be hidden, although its cell is not empty.
        for (int r = 0; r < 20; ++r) {
            const int ch = padded(c.rows)[size_t(r)];
            EXPECT_EQ(shown(w->chanframe[r]), ch >= 1 && ch <= 200) << r;
        }
    }
}

TEST_F(StatusChoice, ClearAllAndRowLayout) {
    start("14", false);
    choose({{0, 150}, {1, 100}, {3, 7}});
    open();
    // A channel above 100 shows only its temperature; a room shows all eleven boxes.
    for (auto a : {&frmstatus::assoc1, &frmstatus::assoc2, &frmstatus::assoc3, &frmstatus::liquid, &frmstatus::fans,
                    &frmstatus::pid, &frmstatus::defrost, &frmstatus::suction, &frmstatus::alarm, &frmstatus::bank}) {
        // Each member pointer picks one control array and the index is the row. Row 0 holds
        // channel 150; row 1 holds channel 100, the last number that still counts as a room.
        EXPECT_FALSE(shown((w->*a)[0]));
        EXPECT_TRUE(shown((w->*a)[1]));
    }
    EXPECT_TRUE(shown(w->Temp[0]));
    EXPECT_TRUE(shown(w->Temp[1]));
    EXPECT_FALSE(shown(w->chanframe[2]));

    // Clearing must empty the stored rows, the button colours and the frames together, and it asks
    // for no confirmation.
    w->Command2->click();
    EXPECT_EQ(rows(), padded({}));
    EXPECT_TRUE(chosenButtons().empty());
    for (int r = 0; r < 20; ++r) EXPECT_FALSE(shown(w->chanframe[r])) << r;
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(StatusChoice, BanksOfRowsAndTheBankGrid) {
    start("14", false);
    // Sizes are counted off in order: channels 1-10 belong to bank 1, bank 2 is empty, 11-15 fall
    // in bank 3, and 16 lies past the last bank. The count of 2 limits the bank grid only; the
    // rows still name bank 3.
    banks({10, 0, 5, 0, 0}, 2);
    choose({{0, 10}, {1, 11}, {2, 15}, {3, 16}, {4, 150}});
    open();
    const char* expected[] = {"Bank 1", "Bank 3", "Bank 3", "None", "None"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(w->bank[r]->text(), expected[r]) << r;
    std::vector<int> suc;
    for (int k = 0; k < 16; ++k)
        if (shown(w->suc[k])) suc.push_back(k);
    // Each bank column uses three of these boxes, so two banks show 0 to 5. Box 15 belongs to no
    // column and stays visible at any count.
    EXPECT_EQ(suc, (std::vector<int>{0, 1, 2, 3, 4, 5, 15}));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(shown(w->Label2[k]), k < 2) << k;
        EXPECT_EQ(shown(w->TempP[k]), k < 2) << k;
    }

    // The count outside its entry range: no bank column, or all five.
    for (auto [count, columns] : {std::pair{-1, 0}, std::pair{9, 5}, std::pair{0, 0}}) {
        setpoint(1, kBankCount, count);
        // The table is already open, so the changed count has to be read again explicitly. A count
        // of -1 acts as 0 and 9 acts as 5.
        w->chanBanks();
        int n = 0;
        for (int k = 0; k < 5; ++k) n += shown(w->TempP[k]);
        EXPECT_EQ(n, columns) << count;
        EXPECT_TRUE(shown(w->suc[15]));
        // Box 14 is the last of five columns of three, so it shows only when all five banks do.
        EXPECT_EQ(shown(w->suc[14]), columns == 5);
    }
}

TEST_F(StatusChoice, CaptionModeIsStoredAndRewritesEveryCaption) {
    start("14", false);
    // Label and description differ for each channel, so a caption tells which of the two it was
    // taken from.
    for (int c : {1, 12, 150, 200}) {
        setpoint(c, kLabel, QStringLiteral("L%1").arg(c));
        setpoint(c, kDescription, QStringLiteral("D%1").arg(c));
    }
    choose({{0, 150}, {2, 12}});
    // The caption mode lives in row 2, column 40 of the settings: 0 for labels, 1 for
    // descriptions. It is set before opening so that the test starts from labels.
    folder->setInfo("1", 2, 40, 0);
    open();
    EXPECT_EQ(w->chanframe[0]->title(), "L150");
    EXPECT_EQ(w->chanframe[1]->title(), "Ch 2") << "an empty row keeps its caption";
    EXPECT_EQ(w->Command1[200]->text(), "L200");

    w->Cmdseldis->click();
    EXPECT_EQ(folder->info("1", 2, 40).toInt(), 1);
    for (int c : {1, 12, 150, 200}) EXPECT_EQ(w->Command1[c]->text(), QStringLiteral("D%1").arg(c));
    EXPECT_EQ(w->chanframe[0]->title(), "D150");
    EXPECT_EQ(w->chanframe[2]->title(), "D12");
    // Rewriting the captions may show the busy cursor; it must be gone when the click returns.
    EXPECT_FALSE(program->ui.hourglass);

    w->Cmdselchan->click();
    EXPECT_EQ(folder->info("1", 2, 40).toInt(), 0);
    EXPECT_EQ(w->Command1[1]->text(), "L1");
    EXPECT_EQ(w->chanframe[2]->title(), "L12");
}

TEST_F(StatusChoice, ClosingBringsTheSelectionWindowBack) {
    start("14", false);
    open();
    ASSERT_TRUE(w);
    // The selection window is locked while the table is open, which is what the checks after
    // closing must find undone.
    EXPECT_FALSE(sel->isEnabled());
    frame->mnustatusoff->trigger();
    // Qt carries out deleteLater() only when deferred deletions are processed, so they are run
    // here before looking for the window.
    testing_support::flushDeletes();
    EXPECT_FALSE(program->forms->find<frmstatus>());
    EXPECT_FALSE(frame->status_open);
    EXPECT_TRUE(sel->isEnabled());
    EXPECT_TRUE(sel->isVisible());
    EXPECT_FALSE(frame->mnustatusoff->isChecked());
}

TEST_F(StatusChoice, RowHandsItsChannelToTheSetPointSheet) {
    start("14", false);
    setpoint(12, kLabel, QStringLiteral("R12"));
    setpoint(40, kLabel, QStringLiteral("Chiller"));
    choose({{0, 12}, {3, 40}});
    folder->setInfo("1", 2, 40, 0);  // unit labels
    open();
    QTest::mouseClick(w->Temp[0], Qt::LeftButton);
    frmcurset* first = program->forms->find<frmcurset>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "R12  Set Points");
    EXPECT_EQ(first->channel, 12);
    EXPECT_TRUE(w->sheet_open);
    EXPECT_EQ(w->sheet_index, 0);

    // QPointer turns null when its object is destroyed, so the check below proves the old sheet is
    // really gone and not merely hidden.
    QPointer<frmcurset> old(first);
    QTest::mouseClick(w->Temp[3], Qt::LeftButton);
    testing_support::flushDeletes();
    EXPECT_TRUE(old.isNull()) << "the first sheet is closed";
    frmcurset* second = program->forms->find<frmcurset>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->windowTitle(), "Chiller  Set Points");
    EXPECT_EQ(second->channel, 40);
    // The table follows the newest sheet by channel and by row: channel 40 sits in row 3.
    EXPECT_EQ(w->sheet_channel, 40);
    EXPECT_EQ(w->sheet_index, 3);

    // The sheet is closed from its own side, and the table has to notice and drop its open flag.
    second->Command1->click();
    testing_support::flushDeletes();
    EXPECT_FALSE(w->sheet_open);
}

// ---------------------------------------------------------------- report

class StatusReport : public StatusChoice {
protected:
    // The default locale is process-wide. It is fixed here so that text formatted with it doesn't
    // depend on the machine, and TearDown puts the system one back for later tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override {
        StatusChoice::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    // Waits until a reply was taken and nothing is left unread, so the boxes are not examined
    // while part of a reply is still on its way.
    bool replied() {
        return testing_support::pumpUntil([&] { return !w->datain.isEmpty() && LineProbe(sel->forms).unreadChars() == 0; });
    }
    std::vector<QString> printed(size_t job = 0) const {
        return platform::RecordingPrinter::text(program->printer.jobs.at(job));
    }
};

QString at(std::initializer_list<std::pair<int, const char*>> items) {
    QString s;
    // Columns count from 1: "Chan No." is padded to 12 characters so that "Bank No." starts at
    // column 13. An empty text still pads up to its column, which leaves trailing spaces in the
    // expected line. Text already past its column is not cut.
    for (auto [column, text] : items) s = s.leftJustified(column - 1, ' ') + QString::fromLatin1(text);
    return s;
}

TEST_F(StatusReport, PrintsWhatTheRowsShow) {
    start();
    banks({10, 5, 0, 0, 0}, 2);
    setpoint(12, kLabel, QStringLiteral("R12"));
    setpoint(3, kLabel, QStringLiteral("Dairy"));
    setpoint(7, kLabel, QStringLiteral("Old"));
    for (int k = 0; k < 3; ++k) {  // no associated channels
        setpoint(12, 26 + k, 215);
        setpoint(3, 26 + k, 215);
    }
    // Readings are tenths of a degree, indexed from 0: entry 11 is channel 12, and -185 prints as
    // -18.5.
    unit->status.reading[11] = -185;
    unit->status.outputs[11] = {false, true, false, false};
    unit->status.reading[2] = 40;
    unit->status.alarm[2] = true;
    unit->status.reading[6] = 33;
    // The rows are deliberately not in channel order; the report must follow the rows, not the
    // numbers.
    choose({{0, 12}, {1, 7}, {2, 3}});
    folder->setInfo("1", 2, 40, 0);  // unit labels
    open();
    ASSERT_TRUE(replied());
    // Channel 7 leaves its row after a reply: the row must not print its old readings.
    click(7);
    ASSERT_FALSE(shown(w->chanframe[1]));
    program->clock.advance(1500);  // the alarm box has flashed to yellow
    ASSERT_EQ(w->alarm[2]->BackColor(), QColor(255, 255, 0));

    w->printgraph->click();
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const std::vector<QString> lines = printed();
    // The virtual clock has not moved since the click, so this gives the same time as the report.
    const QString when = printedAt(program->clock.now());
    const QString heads = at({{1, "Chan No."}, {13, "Bank No."}, {26, "Channels Temp"}, {43, "Chan Assoc 1"},
                               {59, "Chan Assoc 2"}, {75, "Chan Assoc 3"}, {91, "Liquid Sol"}, {105, "Fans Contactor"},
                               {123, "Defrost Sol"}, {138, "Suction Sol"}, {153, "PID sol"}, {164, "Alarm"}});
    std::vector<QString> expected = {
        "",
        "[Arial 7]",
        "Orbel Instruments Frostrel Current Temperature Status",
        "",
        "Frostrel ID  1",
        "",
        "Printed at  " + when,
        "",
        "Frostrel Date and Time  08:00:00 05/01/2026",
        "",
        heads,
        "",
        "",
        at({{1, "R12"}, {13, "Bank 2"}, {26, "-18.5"}, {43, ""}, {59, ""}, {75, ""}, {91, "OFF"}, {105, "ON"},
            {123, "OFF"}, {138, "OFF"}, {153, "OFF"}, {164, "NO"}}),
        "",
        "",
        "",
    };
    // The flashing alarm prints "YES" in either colour.
    expected.push_back(at({{1, "Dairy"}, {13, "Bank 1"}, {26, "4.0"}, {43, ""}, {59, ""}, {75, ""}, {91, "OFF"},
                           {105, "OFF"}, {123, "OFF"}, {138, "OFF"}, {153, "OFF"}, {164, "YES"}}));
    expected.push_back("");
    ASSERT_EQ(lines.size(), 13u + 40u);  // 20 rows of two lines each after the titles
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    for (size_t i = expected.size(); i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(StatusReport, AFailurePartWayDropsTheJob) {
    start("14", false);
    choose({{0, 12}});
    open();
    // The third line is past the start of the heading, so there is already text that has to be
    // thrown away when the print fails.
    program->printer.failAtLine = 3;
    w->printgraph->click();
    EXPECT_EQ(titles(), QStringList{"Printer Fail"});
    EXPECT_EQ(program->ui.boxes.back().text(),
              "Their was a problem sending to the printer.\r\nCheck printer setup and if turned on.");
    EXPECT_EQ(program->ui.boxes.back().icon, platform::Icon::Exclamation);
    EXPECT_TRUE(program->printer.jobs.empty());

    // The next report is a page of its own, not the rest of the failed one.
    w->printgraph->click();
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const std::vector<QString> lines = printed();
    EXPECT_EQ(lines[2], "Orbel Instruments Frostrel Current Temperature Status");
    // A second copy of the title would mean lines of the failed attempt had been kept.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Orbel Instruments Frostrel Current Temperature Status"), 1);

    // Having no printer at all must end in the same box as a failure part way, and leave the
    // finished job as it was.
    program->printer.noPrinter = true;
    w->printgraph->click();
    EXPECT_EQ(titles(), (QStringList{"Printer Fail", "Printer Fail"}));
    EXPECT_EQ(program->printer.jobs.size(), 1u);
}

}  // namespace
