// The room graphic painted from a temperature status reply that the simulated unit sends and
// the dispatcher routes.
#include "platform/Colors.h"
#include "status/tables/TemperatureStatus.h"
#include "tests/status/GraphicFixture.h"
#include "status/tables/PrintedAt.h"

#include <QLocale>

namespace {

using namespace graphics;

constexpr int kAssoc = 26;  // set point columns 26-28
constexpr std::int32_t kTimeBase = 0xC0FFFF, kGreen = 0x00FF00;

class RoomPainting : public GraphicStatus {
protected:
    // Pane row -> room channel ("000" a text-only pane); the panel index is row + 1.
    void panes(const std::vector<std::pair<int, QString>>& rows) {
        for (const auto& [row, channel] : rows) {
            const QString id = QStringLiteral("1");
            lu.folder->setInfo(id, row, room_pane_used, "1");
            lu.folder->setInfo(id, row, room_pane_channel, channel);
            lu.folder->setInfo(id, row, room_pane_panel, QString::number(row + 1));
            lu.folder->setInfo(id, row, room_pane_backcolor, "12632256");
            lu.folder->setInfo(id, row, room_pane_caption, channel == "000" ? "Isle" : "Blank");
        }
    }
    void assoc(int channel, int a1, int a2, int a3) {
        const int a[] = {a1, a2, a3};
        for (int k = 0; k < 3; ++k) lu.setpoint(channel - 1, kAssoc + k, a[k]);
    }
    // A reading field as the unit sends it, in place of what its model would print.
    void raw(int channel, const char* text) {
        lu.unit->status.overwrites.push_back({tempstatus::readingAt(channel), QByteArray(text)});
    }
    // Now pressed once the opening poll, unanswered, has had its own time-out and its one box:
    // the press still waits for that poll's late window, and what follows is the painting's.
    void now() {
        if (w->Timer3->Enabled()) {
            ASSERT_TRUE(lu.runUntil([&] { return !w->Timer3->Enabled(); }, 20000, 50));
            EXPECT_EQ(ui().titles(), QStringList{"No Response"}) << "the opening poll's time-out";
            ui().boxes.clear();
        }
        ASSERT_NO_FATAL_FAILURE(nowAndItsReply());
    }
    QStringList shown(int i) const {
        frmstatusg* r = room();
        QStringList out;
        for (QLabel* l : {r->lblUser[i], r->lblAsoc1[i], r->lblAsoc2[i], r->lblAsoc3[i]})
            out << (l->isHidden() ? QStringLiteral("-") : l->text());
        return out;
    }
    // Marks liquid, fans, defrost, suction and alarm as 0/1.
    QString marks(int i) const {
        frmstatusg* r = room();
        QString out;
        for (QLabel* l : {r->lblLiq[i], r->lblFan[i], r->lblDef[i], r->lblSuc[i], r->lblAlm[i]})
            out += l->isHidden() ? '0' : '1';
        return out;
    }
};

TEST_F(RoomPainting, ReadingsCodesAssociatedChannelsAndMarks) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    struct Row {
        int channel;
        const char* raw;  // the reading's six characters, or null: the model's value
        int value;
        std::array<int, 3> assoc;
        const char* alarmAndOutputs;  // alarm, liquid, fans, defrost, suction
        QStringList shows;            // control, assoc 1-3 ("-" hidden)
        const char* marks;            // liquid, fans, defrost, suction, alarm
    };
    const Row rows[] = {
        {1, "+00235", 0, {0, 199, 215}, "10000", {"23.5", "23.5", "-12.5", "-"}, "00001"},
        {2, "-00012", 0, {200, -1, 1}, "01000", {"-1.2", "Press", "-", "-1.2"}, "10000"},
        {3, "000000", 0, {2, 214, 300}, "00100", {"0.0", "0.0", "Press", "Press"}, "01000"},
        {4, nullptr, -1000, {3, 215, 215}, "00010", {"NotCon", "Not Con", "-", "-"}, "00100"},
        {5, nullptr, -1001, {4, 215, 215}, "00001", {"OvrRge", "Ovr Rge", "-", "-"}, "00010"},
        {6, nullptr, -1002, {5, 215, 215}, "11111", {"No Sen", "No Sen", "-", "-"}, "11111"},
        {7, nullptr, -1004, {6, 215, 215}, "00000", {"Ld Shd", "Ld Shd", "-", "-"}, "00000"},
        {8, nullptr, -1003, {7, 215, 215}, "00000", {"-100.3", "-100.3", "-", "-"}, "00000"},
    };
    // Rows 0-7 on tabs 0 and 1; row 8 a text-only pane; row 9 unused.
    std::vector<std::pair<int, QString>> records;
    for (int r = 0; r < 8; ++r) records.push_back({r, QString::number(rows[r].channel).rightJustified(3, '0')});
    records.push_back({8, "000"});
    panes(records);
    lu.folder->setInfo("1", 9, room_pane_used, "0");
    lu.folder->setInfo("1", 9, room_pane_channel, "9");
    lu.folder->setInfo("1", 9, room_pane_panel, "10");
    auto& model = lu.unit->status;
    model.reading[199] = -125;
    for (const Row& r : rows) {
        assoc(r.channel, r.assoc[0], r.assoc[1], r.assoc[2]);
        if (r.raw)
            raw(r.channel, r.raw);
        else
            model.reading[size_t(r.channel - 1)] = r.value;
        model.alarm[size_t(r.channel - 1)] = r.alarmAndOutputs[0] == '1';
        for (int f = 0; f < 4; ++f) model.outputs[size_t(r.channel - 1)][size_t(f)] = r.alarmAndOutputs[f + 1] == '1';
    }
    model.date = QStringLiteral("14:05:09 13/12/2026");
    model.silentPolls = 1;  // the opening poll goes unanswered
    open();
    lu.run(1000);
    frmstatusg* r = room();
    ASSERT_TRUE(r->SSPanel1.has(9));
    EXPECT_FALSE(r->lblUser.has(9));
    const QString textPane = r->SSPanel1[9]->Caption();
    stampBoxes();
    ASSERT_NO_FATAL_FAILURE(now());

    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shown(k + 1), rows[k].shows);
        EXPECT_EQ(marks(k + 1), rows[k].marks);
    }
    EXPECT_EQ(r->SSPanel1[9]->Caption(), textPane);
    EXPECT_FALSE(r->SSPanel1.has(10));
    EXPECT_EQ(w->cmdTimeBase->text(), "14:05:09 13/12/2026");
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), kGreen);
    EXPECT_TRUE(w->nowstatus->isEnabled());
    EXPECT_FALSE(w->Timer3->Enabled());
    EXPECT_TRUE(w->Timer4->Enabled());
    EXPECT_TRUE(ui().boxes.empty());
    lu.run(500);
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), kTimeBase);
    EXPECT_TRUE(ui().boxes.empty());

    // The next reply sets every label again: an alarm that ended hides its mark.
    model.alarm[0] = false;
    model.outputs[5] = {};
    ASSERT_NO_FATAL_FAILURE(now());
    EXPECT_EQ(marks(1), "00000");
    EXPECT_EQ(marks(6), "00001");
}

// A field that does not read ends the painting: the rooms before it are painted, the rest keep
// what they showed, the time label shows the new time without turning green, the watchdog
// starts again and a pending Now is over.
TEST_F(RoomPainting, AnUnreadableFieldEndsThePainting) {
    struct Case {
        const char* what;
        std::function<void(unitsim::StatusModel&)> damage;
        QStringList room2;      // what room 2 shows afterwards
        const char* room2Marks;
    } cases[] = {
        {"reply cut inside room 2's marks", [](unitsim::StatusModel& m) { m.truncateAt = 1425; },
         {"2.0", "-", "-", "-"}, "00110"},
        {"a blank reading", [](unitsim::StatusModel& m) { m.overwrites.push_back({tempstatus::readingAt(2), "      "}); },
         {"????", "????", "????", "????"}, "11111"},
        {"a sign inside the number", [](unitsim::StatusModel& m) { m.overwrites.push_back({tempstatus::readingAt(2), "  1-20"}); },
         {"????", "????", "????", "????"}, "11111"},
        {"a letter for an output digit", [](unitsim::StatusModel& m) { m.overwrites.push_back({tempstatus::outputAt(2, 0), "x"}); },
         {"2.0", "-", "-", "-"}, "11110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(lu.start());
        panes({{0, "001"}, {1, "002"}, {2, "003"}});
        for (int ch = 1; ch <= 3; ++ch) assoc(ch, 215, 215, 215);
        auto& model = lu.unit->status;
        for (int ch = 1; ch <= 3; ++ch) model.reading[size_t(ch - 1)] = ch * 10;
        model.silentPolls = 1;
        open();
        lu.run(1000);
        c.damage(model);
        model.date = QStringLiteral("09:00:00 14/12/2026");
        ASSERT_NO_FATAL_FAILURE(now());
        EXPECT_EQ(shown(1), (QStringList{"1.0", "-", "-", "-"}));
        EXPECT_EQ(marks(1), "00000");
        EXPECT_EQ(shown(2), c.room2);
        EXPECT_EQ(marks(2), c.room2Marks);
        EXPECT_EQ(shown(3), (QStringList{"????", "????", "????", "????"}));
        EXPECT_EQ(w->cmdTimeBase->text(), "09:00:00 14/12/2026");
        EXPECT_EQ(platform::backColour(w->cmdTimeBase), kTimeBase);
        EXPECT_TRUE(w->nowstatus->isEnabled());
        EXPECT_FALSE(w->Timer3->Enabled());
        // The watchdog counts from this reply.
        lu.run(59000);
        EXPECT_FALSE(w->Text1->isVisibleTo(w));
        lu.run(1000);
        EXPECT_TRUE(w->Text1->isVisibleTo(w));
        EXPECT_TRUE(ui().boxes.empty());
    }
}

// A row whose panel has no labels, or whose associated channel cell is empty, ends the painting
// the same way.
TEST_F(RoomPainting, ARowThatCannotBePaintedEndsThePainting) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    panes({{0, "001"}, {1, "002"}, {2, "003"}});
    for (int ch = 1; ch <= 3; ++ch) assoc(ch, 215, 215, 215);
    lu.setpoint(1, kAssoc + 1, QVariant());
    auto& model = lu.unit->status;
    for (int ch = 1; ch <= 3; ++ch) model.reading[size_t(ch - 1)] = ch * 10;
    model.silentPolls = 1;
    open();
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(now());
    EXPECT_EQ(shown(1), (QStringList{"1.0", "-", "-", "-"}));
    EXPECT_EQ(shown(2), (QStringList{"2.0", "-", "????", "????"}));
    EXPECT_EQ(shown(3), (QStringList{"????", "????", "????", "????"}));
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), kTimeBase);
    EXPECT_TRUE(w->Timer4->Enabled());
}

// A row behind the last pane that still reads as a room is painted like the others; its panel
// without labels ends the painting there.
TEST_F(RoomPainting, StaleRowPointingAtATextPanelEndsThePaintingThere) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    panes({{0, "001"}, {1, "000"}, {2, "003"}});
    for (int ch : {1, 3}) assoc(ch, 215, 215, 215);
    // Row 25 lies behind the last pane and still reads as a room on panel 2 (a text panel).
    lu.folder->setInfo("1", 25, room_pane_used, "1");
    lu.folder->setInfo("1", 25, room_pane_channel, "5");
    lu.folder->setInfo("1", 25, room_pane_panel, "2");
    lu.unit->status.reading[0] = 10;
    lu.unit->status.reading[2] = 30;
    lu.unit->status.silentPolls = 1;
    open();
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(now());
    EXPECT_EQ(shown(1), (QStringList{"1.0", "-", "-", "-"}));
    EXPECT_EQ(shown(3), (QStringList{"3.0", "-", "-", "-"}));
    EXPECT_EQ(platform::backColour(w->cmdTimeBase), kTimeBase);
}

// ---------------------------------------------------------------- printed report

// A printed line: each text from its column.
QString at(std::initializer_list<std::pair<int, QString>> items) {
    QString s;
    for (const auto& [column, text] : items) s = s.leftJustified(column - 1, ' ') + text;
    return s;
}

TEST_F(RoomPainting, ReportPrintsEachRoomAsItsPanelShowsIt) {
    ASSERT_NO_FATAL_FAILURE(lu.start());
    panes({{0, "001"}, {1, "000"}, {2, "002"}});
    assoc(1, 1, 215, 215);
    assoc(2, 215, 215, 215);
    lu.setpoint(0, 25, QStringLiteral("Dairy"));
    lu.setpoint(1, 25, QStringLiteral("Freezer"));
    auto& model = lu.unit->status;
    model.reading[0] = 235;
    model.reading[1] = -12;
    model.alarm[0] = true;
    model.outputs[1] = {true, false, true, false};  // liquid and defrost
    model.date = QStringLiteral("14:05:09 13/12/2026");
    model.silentPolls = 1;
    open();
    lu.run(1000);
    ASSERT_NO_FATAL_FAILURE(now());

    w->printgraph->click();
    EXPECT_TRUE(ui().boxes.empty());
    ASSERT_EQ(lu.program->printer.jobs.size(), 1u);
    const QDateTime printed = lu.program->clock.now();
    const QLocale locale = QLocale::system();
    auto row = [](const QString& name, const QString& temps, const char* outputs, const char* alarm) {
        const QStringList t = temps.split(',');
        const char* words[] = {"OFF", "ON"};
        return at({{1, name}, {13, t[0]}, {33, t[1]}, {49, t[2]}, {65, t[3]},
                   {81, words[outputs[0] - '0']}, {95, words[outputs[1] - '0']}, {113, words[outputs[2] - '0']},
                   {128, words[outputs[3] - '0']}, {143, alarm}});
    };
    const std::vector<QString> expected = {
        "",
        "[Arial 8]",
        "Orbel Instruments Frostrel Current Temperature Status",
        "",
        "Frostrel ID  1",
        "",
        "Printed at  " + locale.toString(printed.date(), QLocale::ShortFormat) + "   " +
            statusTimeText(printed.time()),
        "",
        "Frostrel Date and Time  14:05:09 13/12/2026",
        "",
        at({{1, "Chan No."}, {13, "Channels Temp"}, {33, "Chan Assoc 1"}, {49, "Chan Assoc 2"}, {65, "Chan Assoc 3"},
            {81, "Liquid Sol"}, {95, "Fans Contactor"}, {113, "Defrost Sol"}, {128, "Suction Sol"}, {143, "Alarm"}}),
        "",
        "",
        // Hidden associated channels print what their labels last said.
        row("Dairy", "23.5,-1.2,????,????", "0000", "YES"),
        "",
        row("Freezer", "-1.2,????,????,????", "1010", "NO"),
        "",
    };
    EXPECT_EQ(platform::RecordingPrinter::text(lu.program->printer.jobs[0]), expected);
}

}  // namespace
