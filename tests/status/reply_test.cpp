// The temperature status reply as the table shows it, sent by the simulated unit.
#include "status/tables/TemperatureStatus.h"
#include "tests/status/StatusFixture.h"

namespace {

const QColor kRed(255, 192, 192), kGreen(0, 255, 0), kYellow(255, 255, 0);

class StatusReply : public StatusTable {
protected:
    // Opens the table with rows chosen; its first poll is answered from the unit's model.
    void openAndSettle() {
        open();
        ASSERT_TRUE(w);
        ASSERT_TRUE(replied());
        ASSERT_EQ(polls().size(), 1u);
    }
    void poll() {
        w->datain.clear();
        w->nowstatus->click();
        ASSERT_TRUE(replied());
    }
    // Real I/O until the table has taken a reply, virtual time standing still.
    bool replied() {
        return testing_support::pumpUntil([&] { return !w->datain.isEmpty() && LineProbe(sel->forms).unreadChars() == 0; });
    }
    unitsim::StatusModel& m() { return unit->status; }
};

TEST_F(StatusReply, ReadingsAndCodes) {
    start();
    const std::pair<int, int> readings[] = {{1, -255}, {2, 0}, {3, -1004}, {4, -1003}, {5, -1000},
                                            {6, -1001}, {7, -1002}, {8, 5},    {9, 1234}};
    for (auto [c, v] : readings) m().reading[size_t(c - 1)] = v;
    choose({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}});
    openAndSettle();
    const char* shown[] = {"-25.5", "0.0", "Ld Shd", "-100.3", "Not Con", "Ovr Rge", "No Sen", "0.5", "123.4"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(w->Temp[i]->text(), shown[i]) << i;
    EXPECT_EQ(w->Temp[9]->text(), "????");
    EXPECT_FALSE(w->chanframe[9]->isVisibleTo(w));
    EXPECT_TRUE(w->chanframe[8]->isVisibleTo(w));
    EXPECT_EQ(w->Text10[2]->text(), "08:00:00 05/01/2026");
    EXPECT_EQ(w->Text10[2]->BackColor(), kGreen);
}

// Bank values from version 8, bank temperatures from 8.8; the record ends after the last field
// of the unit's version.
TEST_F(StatusReply, BankGridByVersion) {
    struct Case {
        const char* version;
        const char* suction;
        const char* level;
        const char* bankTemp;
    } cases[] = {
        {"7.5", "N/A", "N/A", "N/A"}, {"8.5", "N-C", "77", "N/A"}, {"8.8", "N-C", "77", "-3.5"}, {"14", "N-C", "77", "-3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        start(QString::fromLatin1(c.version));
        m().bank[0] = -1000;
        m().bank[1] = -1001;
        m().bank[2] = 345;
        m().bank[15] = 77;
        m().reading[195] = -35;
        m().reading[196] = -1000;
        m().reading[197] = -1001;
        choose({{0, 1}});
        openAndSettle();
        EXPECT_EQ(w->suc[0]->text(), c.suction);
        EXPECT_EQ(w->suc[15]->text(), c.level);
        EXPECT_EQ(w->TempP[0]->text(), c.bankTemp);
        if (QString::fromLatin1(c.version).toDouble() >= 8) {
            EXPECT_EQ(w->suc[1]->text(), "O-R");
            EXPECT_EQ(w->suc[2]->text(), "345");
        }
        if (QString::fromLatin1(c.version).toDouble() >= 8.8) {
            EXPECT_EQ(w->TempP[1]->text(), "N-C");
            EXPECT_EQ(w->TempP[2]->text(), "O-R");
        }
        EXPECT_EQ(w->Text10[2]->BackColor(), kGreen);
    }
}

// PID and fan texts by control type on a version-14 unit; a percentage exists only inside its
// block (type 4: channels 1-66, type 5: 1-32), elsewhere the row shows the plain captions.
TEST_F(StatusReply, PidAndFanTextsByType) {
    struct Case {
        int channel, type;
        const char* pid;
        const char* fans;
    } cases[] = {
        {12, 0, "PID", "Fan"},      {12, 4, "PID 55 %", "Fan"}, {12, 5, "PID 45 %", "Fan 67 %"},
        {12, 7, "PID", "Fan"},      {70, 4, "PID", "Fan"},      {40, 5, "PID", "Fan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("channel %1 type %2").arg(c.channel).arg(c.type).toStdString());
        start();
        setpoint(c.channel, 209, c.type);
        m().pid4[11] = 55;
        m().pid5[11] = 45;
        m().fan5[11] = 67;
        // What would sit where an outside channel's percentage was taken from.
        m().pid5[3] = 91;  // type-4 channel 70 would read here
        m().fan5[7] = 92;  // type-5 channel 40 would read here
        m().reading[size_t(c.channel - 1)] = 41;
        m().reading[29] = 300;
        choose({{0, c.channel}, {1, 30}});
        openAndSettle();
        EXPECT_EQ(w->pid[0]->text(), c.pid);
        EXPECT_EQ(w->fans[0]->text(), c.fans);
        EXPECT_EQ(w->Temp[0]->text(), "4.1");
        EXPECT_EQ(w->Temp[1]->text(), "30.0");  // the parse went on past the row
        EXPECT_EQ(w->Text10[2]->BackColor(), kGreen);
    }
    // The positions of channel 12's percentages.
    EXPECT_EQ(tempstatus::pidType5At(12), 2378);
    EXPECT_EQ(tempstatus::fanType5At(12), 2570);
}

TEST_F(StatusReply, OutputFlagsAndAssociatedChannels) {
    start();
    setpoint(1, 209, 0);
    setpoint(2, 209, 4);
    setpoint(1, 26, 215);
    setpoint(1, 27, 203);
    setpoint(1, 28, 4);
    m().reading[4] = -123;
    m().outputs[0] = {true, true, true, true};
    m().outputs[1] = {true, false, false, false};
    m().alarm[0] = true;
    m().alarm[149] = true;
    m().reading[149] = 77;
    choose({{0, 1}, {1, 2}, {2, 150}});
    openAndSettle();
    EXPECT_FALSE(w->assoc1[0]->isVisibleTo(w));
    EXPECT_TRUE(w->assoc2[0]->isVisibleTo(w));
    EXPECT_EQ(w->assoc2[0]->text(), "Press");
    EXPECT_EQ(w->assoc3[0]->text(), "-12.3");
    EXPECT_EQ(w->liquid[0]->BackColor(), kRed);
    EXPECT_EQ(w->pid[0]->BackColor(), colours::buttonFace());
    EXPECT_EQ(w->fans[0]->BackColor(), kGreen);
    EXPECT_EQ(w->defrost[0]->BackColor(), kYellow);
    EXPECT_EQ(w->suction[0]->BackColor(), kRed);
    EXPECT_EQ(w->alarm[0]->BackColor(), kRed);
    EXPECT_EQ(w->liquid[1]->BackColor(), kRed);
    EXPECT_EQ(w->pid[1]->BackColor(), kRed);
    EXPECT_EQ(w->fans[1]->BackColor(), colours::buttonFace());
    EXPECT_EQ(w->alarm[1]->BackColor(), colours::buttonFace());
    // Channel 150: its temperature and alarm, nothing of a room.
    EXPECT_EQ(w->Temp[2]->text(), "7.7");
    EXPECT_EQ(w->alarm[2]->BackColor(), kRed);
    EXPECT_EQ(w->assoc1[2]->text(), "????");
    EXPECT_EQ(w->liquid[2]->BackColor(), colours::buttonFace());
}

// A reply cut short, or with an unreadable field: what was read is shown, the rest keeps what
// it had, the last update is not highlighted, the watchdog is re-armed.
TEST_F(StatusReply, UnreadableFieldEndsTheReading) {
    struct Case {
        const char* what;
        int truncateAt;
        int position;
        const char* text;
    } cases[] = {
        {"cut inside channel 3", tempstatus::readingAt(3) + 2, 0, nullptr},
        {"blank reading of channel 3", -1, tempstatus::readingAt(3), "      "},
        {"lettered reading of channel 3", -1, tempstatus::readingAt(3), "  12a4"},
        {"alarm flag a letter", -1, tempstatus::alarmAt(3), "x"},
        {"sign inside the digits", -1, tempstatus::readingAt(3), " 1-234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        for (int ch : {1, 3, 5}) m().reading[size_t(ch - 1)] = 10 * ch;
        choose({{0, 1}, {1, 3}, {2, 5}});
        openAndSettle();
        ASSERT_EQ(w->Temp[2]->text(), "5.0");
        run(30000);
        for (int ch : {1, 3, 5}) m().reading[size_t(ch - 1)] = 20 * ch;
        m().truncateAt = c.truncateAt;
        if (c.text) m().overwrites.push_back({c.position, QByteArray(c.text)});
        run(600);
        ASSERT_EQ(w->Text10[2]->BackColor(), QColor(255, 255, 192));
        poll();
        EXPECT_EQ(w->Temp[0]->text(), "2.0");
        EXPECT_EQ(w->Temp[2]->text(), "5.0");
        EXPECT_EQ(w->Text10[2]->BackColor(), QColor(255, 255, 192));
        EXPECT_EQ(program->clock.dueIn(w->Timer4), 60000);
        EXPECT_TRUE(program->ui.boxes.empty());
    }
}

TEST_F(StatusReply, AlarmFlash) {
    start();
    m().alarm[0] = true;
    choose({{0, 1}, {1, 2}});
    openAndSettle();
    EXPECT_EQ(w->alarm[0]->BackColor(), kRed);
    EXPECT_EQ(w->alarm[1]->BackColor(), colours::buttonFace());
    std::vector<QColor> seen;
    for (int k = 0; k < 3; ++k) {
        run(1000);
        seen.push_back(w->alarm[0]->BackColor());
        EXPECT_EQ(w->alarm[1]->BackColor(), colours::buttonFace());
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_TRUE((seen[0] == kRed && seen[1] == kYellow) || (seen[0] == kYellow && seen[1] == kRed));
    // A reply that clears the flag ends the flash.
    m().alarm[0] = false;
    poll();
    EXPECT_EQ(w->alarm[0]->BackColor(), colours::buttonFace());
    run(2000);
    EXPECT_EQ(w->alarm[0]->BackColor(), colours::buttonFace());
}

// A stray prefix shifts every position: the reading stops where a field stops being a number.
TEST_F(StatusReply, StrayPrefixIsNotResynchronised) {
    start();
    m().prefix = "xyz";
    m().reading[0] = 100;
    choose({{0, 1}});
    openAndSettle();
    EXPECT_NE(w->Temp[0]->text(), "10.0");
}

}  // namespace
