// Replies with free text on a line that hands them over in pieces: a keyword inside a front panel
// screen, an alarm description or a set point echo never acts before its reply is whole, and a
// notice sharing the read with such a reply is acted on.
#include "frontpanel/frmfront.h"
#include "logs/frmalarm.h"
#include "tests/entry/EntryFixture.h"
#include "tests/support/LinkedUnit.h"

#include <QTest>
#include <gtest/gtest.h>
#include "tests/support/LineProbe.h"

using testing_support::LinkedUnit;
using testing_support::pumpUntil;

namespace {

// One read of the receive path: the chunk appended to the buffer, then the dispatcher.
void feed(ccForm1* sel, const QByteArray& chunk) {
    LineProbe(sel).append(QString::fromLatin1(chunk));
    LineProbe(sel).dispatch();
}
// A reply cut in two at `at` (whole when `at` is its length).
void feedCut(ccForm1* sel, const QByteArray& reply, int at) {
    feed(sel, reply.left(at));
    if (at < reply.size()) feed(sel, reply.mid(at));
}

// Every frame the unit received, as written on the line.
QList<QByteArray> traffic(const unitsim::SimUnit& unit) {
    QList<QByteArray> out;
    for (const auto& f : unit.frames()) out << QByteArray(f.preamble, 'Z') + f.body + (f.eot ? "\x04" : "");
    return out;
}

class SplitScreen : public ::testing::Test, protected LinkedUnit {
protected:
    void TearDown() override { stop(); }
    void openPanel(const QString& version) {
        ASSERT_NO_FATAL_FAILURE(start(version));
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String("tlbfronton")) a->trigger();
        w = program->forms->find<frmfront>();
        ASSERT_TRUE(w);
        program->clock.advance(500);  // the opening refresh and its screen
        ASSERT_TRUE(pumpUntil([&] { return !w->key_pending && unit->front.keys.size() == 1; }));
        unit->clearLog();
    }
    frmfront* w = nullptr;
};

TEST_F(SplitScreen, AScreenReadingFrostrelIsShownWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openPanel(QStringLiteral("9.1")));
    unit->front.lines = {QStringLiteral("Frostrel  R-48 V9.1"), QStringLiteral("power status presss"),
                         QStringLiteral("almlog nocomp AT&FE0"), QStringLiteral("NO CARRIER  alm-new")};
    const QString first = QStringLiteral("Frostrel  R-48 V9.1").leftJustified(20);
    unit->front.silentKeys = 1 << 20;  // the test hands over the screens
    const QByteArray screen = unit->front.screen(9.1);
    int keys = 0;
    for (int at = int(screen.size()); at >= 1; --at) {
        w->Command1->click();
        ASSERT_TRUE(w->key_pending) << at;
        ++keys;
        feedCut(sel, screen, at);
        EXPECT_FALSE(w->key_pending) << at;
        EXPECT_EQ(w->TxtLcd[0]->text(), first) << at;
        EXPECT_EQ(w->TxtLcd[3]->text(), QStringLiteral("NO CARRIER  alm-new ")) << at;
        EXPECT_TRUE(program->ui.titles().isEmpty()) << at << program->ui.titles().join(",").toStdString();
        ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << at;
        EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << at;
        unit->readNow();  // the line is drained as it would be
    }
    // The line carried the keys and nothing else: no hang-up, no second request.
    ASSERT_TRUE(pumpUntil([&] { return int(unit->front.keys.size()) >= keys + 1; }));
    const QList<QByteArray> sent = traffic(*unit);
    EXPECT_EQ(sent.size(), keys);
    EXPECT_EQ(sent.count(QByteArray(41, 'Z') + "h?"), keys);
    // And in random pieces, as the unit itself sends them over the line.
    unit->front.silentKeys = 0;
    for (quint64 seed = 1; seed <= 10; ++seed) {
        unit->setSplit({seed, 1, 64, 2});
        w->Command1->click();
        ASSERT_TRUE(pumpUntil([&] { return !w->key_pending; })) << seed;
        EXPECT_EQ(w->TxtLcd[0]->text(), first) << seed;
        EXPECT_TRUE(program->ui.titles().isEmpty()) << seed;
    }
    EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
}

TEST_F(SplitScreen, ANoticeInTheSameReadAsAScreenIsActedOn) {
    ASSERT_NO_FATAL_FAILURE(openPanel(QStringLiteral("14")));
    unit->front.silentKeys = 1;
    unit->clearSplit();
    unit->front.lines[0] = QStringLiteral("ALARM HIGH TEMP");
    // The upload of the new alarms stays unanswered: only the notice and the screen are read.
    unit->alarmLog.records = {unitsim::AlarmEntry{}};
    unit->alarmLog.silentAfter = 0;
    QStringList seen;
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) { seen << h + ":" + LineProbe(sel).buffer(); };
    w->Command1->click();
    const QByteArray screen = unit->front.screen(14);
    unit->send("alm-new" + screen);
    // The notice waits for the screen the key awaits: the screen is shown, then the notice opens
    // the alarm log (closing the front panel), which asks for the new alarms.
    ASSERT_TRUE(pumpUntil([&] { return program->forms->find<frmalarm>() != nullptr; }));
    ASSERT_EQ(seen.size(), 2) << seen.join("\n").toStdString();
    EXPECT_EQ(seen[0], "frmfront.Front_do:" + QString::fromLatin1(screen));
    EXPECT_EQ(seen[1], "UnitLine.newAlarmsWanted:");
    EXPECT_EQ(program->forms->find<frmfront>(), nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& f : unit->frames())
            if (f.preamble == 85 && f.body == "b") return true;
        return false;
    }));
    EXPECT_TRUE(program->ui.titles().isEmpty()) << program->ui.titles().join(",").toStdString();
}

class SplitAlarm : public ::testing::Test, protected LinkedUnit {
protected:
    void TearDown() override { stop(); }
    void openLog() {
        ASSERT_NO_FATAL_FAILURE(start());
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String("tlbalarmon")) a->trigger();
        w = program->forms->find<frmalarm>();
        ASSERT_TRUE(w);
        program->ui.boxes.clear();
        unit->clearLog();
    }
    QStringList lastRow() {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        const auto rows = db->select(QStringLiteral(
            "SELECT time, channelnumber, channeldiscription, type, value FROM \"Alarm Log\" ORDER BY rowid DESC LIMIT 1"));
        QStringList l;
        if (!rows.empty())
            for (const QVariant& v : rows.front()) l << v.toString();
        return l;
    }
    frmalarm* w = nullptr;
};

TEST_F(SplitAlarm, AnAlarmDescribedByAKeywordIsStoredWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openLog());
    unitsim::AlarmEntry e;
    e.channel = 12;
    e.value = -125;
    unit->alarmLog.records = {e};
    unit->alarmLog.silentAfter = 0;  // the test hands over the records
    const QStringList expected = {"November 5   12:43", "Ch 12", "", "Temperature", "-12.5"};
    int uploads = 0;
    const QByteArray words[] = {"power", "status", "presss", "nocomp", "AT&FE0", "sret"};
    for (const QByteArray& word : {words[0]}) {
        e.description = word;
        const QByteArray record = unitsim::AlarmReply::record(e, 1, true);
        QStringList want = expected;
        want[2] = QString::fromLatin1(word).leftJustified(6);
        for (int at = int(record.size()); at >= 1; --at) {
            w->uploadnew->click();
            ASSERT_TRUE(w->alarm_upload_running) << word.data() << at;
            ++uploads;
            feedCut(sel, record, at);
            EXPECT_FALSE(w->alarm_upload_running) << word.data() << at;
            EXPECT_EQ(lastRow(), want) << word.data() << at;
            EXPECT_TRUE(program->ui.titles().isEmpty()) << word.data() << at << program->ui.titles().join(",").toStdString();
            ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << word.data() << at;
            EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << word.data() << at;
            unit->readNow();  // the line is drained as it would be
        }
    }
    // One request for the new alarms per upload, and nothing else.
    ASSERT_TRUE(pumpUntil([&] { return int(unit->alarmLog.requests) >= uploads; }));
    const QList<QByteArray> sent = traffic(*unit);
    EXPECT_EQ(sent.size(), uploads);
    EXPECT_EQ(sent.count(QByteArray(85, 'Z') + "b\x04"), uploads);
    // And in random pieces, as the unit itself sends them over the line.
    unit->alarmLog.silentAfter = -1;
    for (quint64 seed = 1; seed <= 12; ++seed) {
        e.description = words[seed % std::size(words)];
        unit->alarmLog.records = {e};
        unit->alarmLog.newMark = 0;
        unit->setSplit({seed, 1, 64, 2});
        w->uploadnew->click();
        ASSERT_TRUE(pumpUntil([&] { return !w->alarm_upload_running; })) << seed;
        EXPECT_EQ(lastRow().value(2), QString::fromLatin1(e.description).leftJustified(6)) << seed;
        EXPECT_TRUE(program->ui.titles().isEmpty()) << seed << program->ui.titles().join(",").toStdString();
    }
}

TEST_F(SplitAlarm, ANoticeInTheSameReadAsAnAlarmRecordAsksForTheNewAlarmsAfterTheUpload) {
    ASSERT_NO_FATAL_FAILURE(openLog());
    unitsim::AlarmEntry e;
    unit->alarmLog.records = {e};
    unit->alarmLog.silentAfter = 0;
    unit->clearSplit();
    w->uploadnew->click();
    unit->send(unitsim::AlarmReply::record(e, 1, true) + "alm-new");
    ASSERT_TRUE(pumpUntil([&] {
        int asks = 0;
        for (const auto& f : unit->frames())
            if (f.preamble == 85 && f.body == "b") ++asks;
        return asks == 2;
    }));
    EXPECT_TRUE(program->ui.titles().isEmpty()) << program->ui.titles().join(",").toStdString();
}

// A description that holds a reply keyword comes back in its own echo.
class SplitEcho : public SetpointEntry {};

constexpr int kDescription = 81, kHighAlarmDelay = 43;

TEST_F(SplitEcho, ADescriptionHoldingAKeywordIsAcceptedWhereverTheLineCutsItsEcho) {
    start();
    open();
    w->Command1[1]->click();
    unit->setpointWrites.standing.silent = true;  // the test hands over the echoes
    const char* words[] = {"power", "status", "presss", "histy", "dlres", "plres", "motorv", "nocomp", "AT&FE0", "almlog"};
    int writes = 0;
    for (const char* word : words) {
        // The write itself goes out as the description's leave sends it (the operator's way
        // is below); its echo is handed over cut at every point.
        ASSERT_TRUE(w->param_write(49, 0, 0, QString::fromLatin1(word).leftJustified(6), 6, false));
        const QByteArray echo = w->sent_to_frostrel->text().toLatin1();
        ASSERT_TRUE(echo.contains(word) && echo.endsWith("sret")) << echo.data();
        for (int at = int(echo.size()); at >= 1; --at) {
            if (at < echo.size()) {
                ASSERT_TRUE(w->param_write(49, 0, 0, QString::fromLatin1(word).leftJustified(6), 6, false));
            }
            ++writes;
            feedCut(sel, echo, at);
            EXPECT_FALSE(w->write_pending) << word << at;
            EXPECT_TRUE(titles().isEmpty()) << word << at << titles().join(",").toStdString();
            ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << word << at;
            EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << word << at;
            unit->readNow();  // the line is drained as it would be
        }
    }
    // Every write was taken: the unit heard "X" after each, and nothing else went out.
    ASSERT_TRUE(acksSeen(size_t(writes)));
    EXPECT_EQ(unit->setpointWrites.writes.size(), size_t(writes));
    for (const auto& a : unit->setpointWrites.acks) EXPECT_EQ(a.letter, 'X');
    // And in random pieces, as the unit itself sends them over the line.
    unit->setpointWrites.standing.silent = false;
    quint64 seed = 0;
    for (const char* word : words) {
        link.unit->setSplit({++seed, 1, 64, 2});
        const size_t before = unit->setpointWrites.acks.size();
        change(kDescription, QStringLiteral("ab"), w->Text1[kHighAlarmDelay]);
        ASSERT_TRUE(acksSeen(before + 1)) << word;
        change(kDescription, QString::fromLatin1(word), w->Text1[kHighAlarmDelay]);
        ASSERT_TRUE(acksSeen(before + 2)) << word;
        EXPECT_EQ(unit->setpointWrites.acks.back().letter, 'X') << word;
        EXPECT_TRUE(titles().isEmpty()) << word << titles().join(",").toStdString();
    }
}

}  // namespace
