// Replies read by what was asked for, over the pseudo-terminal: a reply whose fields hold any
// keyword, cut by the line at any point, leaves the same rows, screen and line traffic as the
// reply sent whole; the unit's notices around a reply are acted on once, wherever the line cuts
// them; bytes that come while a reply is handled are read.
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "frontpanel/frmfront.h"
#include "logs/frmalarm.h"
#include "platform/Database.h"
#include "sim/AlarmReply.h"
#include "tests/entry/EntryFixture.h"
#include "tests/support/LinkedUnit.h"

#include <QAction>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <set>

using testing_support::LinkedUnit;
using testing_support::pumpUntil;

namespace {

// Every keyword of the dispatcher as a six-character field holds it: whole where it fits, else
// its start.
const char* const kWholeWords[] = {"BUSY",   "sret",   "AT&FE0", "dlres",  "histy",  "plres",
                                   "power",  "status", "presss", "motorv", "almlog", "nocomp"};
const char* const kWordStarts[] = {"NO DIA", "NO CAR", "CONNEC", "Frostr", "schanu", "downch", "donedo",
                                   "realar", "noalar", "alm-ne", "frosfr", "dxstar", "evapfr"};

// Where the line cuts a reply holding `field` and ending with `keyword`: with R48_ALL_CUTS=1
// every byte boundary; else the reply whole, every boundary in and around the field and the
// keyword, and eight others drawn from the run's split seed (R48_SPLIT_SEED replays them).
std::vector<int> cutPoints(const QByteArray& reply, const QByteArray& field, const QByteArray& keyword) {
    std::set<int> at{0};
    const int size = int(reply.size());
    if (qEnvironmentVariable("R48_ALL_CUTS") == QLatin1String("1")) {
        for (int i = 1; i < size; ++i) at.insert(i);
        return {at.begin(), at.end()};
    }
    const auto around = [&](int from, int length) {
        for (int i = std::max(1, from - 1); i <= std::min(size - 1, from + length + 1); ++i) at.insert(i);
    };
    around(int(reply.indexOf(field)), int(field.size()));
    around(size - int(keyword.size()), int(keyword.size()));
    std::mt19937_64 random(testing_support::splitSeed() + quint64(qHash(reply)));
    std::uniform_int_distribution<int> any(1, size - 1);
    for (int k = 0; k < 8; ++k) at.insert(any(random));
    return {at.begin(), at.end()};
}

// The keywords a swept reply's field holds: the twelve that fit whole, and three of the starts of
// the longer ones drawn from the run's split seed (every one with R48_ALL_CUTS=1).
std::vector<const char*> sweepWords() {
    std::vector<const char*> words(std::begin(kWholeWords), std::end(kWholeWords));
    std::vector<const char*> starts(std::begin(kWordStarts), std::end(kWordStarts));
    if (qEnvironmentVariable("R48_ALL_CUTS") != QLatin1String("1")) {
        std::mt19937_64 random(testing_support::splitSeed());
        std::shuffle(starts.begin(), starts.end(), random);
        starts.resize(3);
    }
    words.insert(words.end(), starts.begin(), starts.end());
    return words;
}

class ReplyReader : public ::testing::Test, protected LinkedUnit {
protected:
    void TearDown() override { stop(); }

    // Asks (by `ask`, as the operator does) for a reply that the unit hands over in two writes
    // cut at `at` (0: whole): the program reads the first part on its own before the rest comes.
    // False when the unit did not answer.
    bool cutReply(int at, const std::function<void()>& ask) {
        unit->clearSplit();
        sel->terminal_transcript.clear();
        if (at > 0) unit->holdNextAfter(at);
        ask();
        // The first part has been read (and dispatched) once the program's transcript holds it.
        if (at > 0) {
            if (!pumpUntil([&] { return sel->terminal_transcript.size() >= at; })) return false;
            unit->releaseHeld();
        }
        return true;
    }
    // The line is quiet and the program has read everything.
    void drain() { pumpUntil([&] { return !unit->inFlight() && !portBytes(); }); }
    QStringList titles() const { return program->ui.titles(); }
    // Every frame the unit received, as written on the line.
    QList<QByteArray> traffic() const {
        QList<QByteArray> out;
        for (const auto& f : unit->frames()) out << QByteArray(f.preamble, 'Z') + f.body + (f.eot ? "\x04" : "");
        return out;
    }
    QVariantList row(const QString& table, const QString& order, int offset) {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        const auto rows = db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2 LIMIT 1 OFFSET %3").arg(table, order).arg(offset));
        return rows.empty() ? QVariantList{} : rows.front();
    }
    int framesLike(int preamble, const QByteArray& body) const {
        int n = 0;
        for (const auto& f : unit->frames())
            if (f.preamble == preamble && f.body == body) ++n;
        return n;
    }
};

// ---------------------------------------------------------------- channel transfers

class CutTransfer : public ReplyReader {
protected:
    static constexpr int kIndex = 215;  // the shortest record: block 1 only
    void openChannel() {
        ASSERT_NO_FATAL_FAILURE(start());
        frame->mnuchannelson->trigger();
        w = program->forms->find<channels>();
        ASSERT_TRUE(w);
        w->Command1[kIndex + 1]->click();
        unit->setQuietGap(5);  // the store request "e" goes without EOT
        unit->clearLog();
        program->ui.boxes.clear();
    }
    bool idle() const { return w->transfer_state == channels::Transfer::Idle; }
    channels* w = nullptr;
};

TEST_F(CutTransfer, AnUploadRecordHoldingAKeywordIsStoredWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openChannel());
    for (const char* word : sweepWords()) {
        unit->channels.setField(kIndex, 7, QString::fromLatin1(word));
        unit->channels.setField(kIndex, 2, QStringLiteral("1"));
        const QByteArray record = unit->channels.uploadRecord(kIndex, 14) + "schanupload";
        QVariantList whole;
        QStringList wholeTitles;
        QList<QByteArray> wholeTraffic;
        for (const int at : cutPoints(record, word, "schanupload")) {
            unit->clearLog();
            program->ui.boxes.clear();
            ASSERT_TRUE(cutReply(at, [&] { w->uploadchan->click(); })) << word << " " << at;
            ASSERT_TRUE(pumpUntil([&] { return idle(); })) << word << " " << at;
            drain();
            const QVariantList stored = row(QStringLiteral("setpoints"), QStringLiteral("rowid"), kIndex);
            if (at == 0) {
                whole = stored;
                wholeTitles = titles();
                wholeTraffic = traffic();
                EXPECT_EQ(stored.value(25).toString(), QString::fromLatin1(word).leftJustified(6)) << word;
                EXPECT_TRUE(wholeTitles.isEmpty()) << word << wholeTitles.join(",").toStdString();
                continue;
            }
            EXPECT_EQ(stored, whole) << word << " " << at;
            EXPECT_EQ(titles(), wholeTitles) << word << " " << at << titles().join(",").toStdString();
            EXPECT_EQ(traffic(), wholeTraffic) << word << " " << at;
            ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << word << " " << at;
            EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << word << " " << at;
        }
    }
}

TEST_F(CutTransfer, ADownloadEchoHoldingAKeywordIsTakenWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openChannel());
    for (const char* word : sweepWords()) {
        // The computer's description of the channel, as an edit would have stored it.
        w->setpoints->setAbsolutePosition(kIndex);
        w->setpoints->Edit();
        w->setpoints->setField(25, QString::fromLatin1(word).leftJustified(6));
        w->setpoints->Update();
        unit->clearLog();
        program->ui.boxes.clear();
        ASSERT_TRUE(cutReply(0, [&] { w->downloadchan->click(); }));
        ASSERT_TRUE(pumpUntil([&] { return idle(); })) << word;
        drain();
        const QByteArray echo = traffic().value(0).mid(62).chopped(1) + "downcheck";
        const QList<QByteArray> wholeTraffic = traffic();
        const QStringList wholeTitles = titles();
        ASSERT_EQ(wholeTraffic.size(), 2) << word;
        EXPECT_TRUE(wholeTitles.isEmpty()) << word << wholeTitles.join(",").toStdString();
        const size_t stored = unit->downloadsStored.size();
        size_t downloads = 0;
        for (const int at : cutPoints(echo, word, "downcheck")) {
            if (at == 0) continue;
            ++downloads;
            unit->clearLog();
            program->ui.boxes.clear();
            ASSERT_TRUE(cutReply(at, [&] { w->downloadchan->click(); })) << word << " " << at;
            ASSERT_TRUE(pumpUntil([&] { return idle(); })) << word << " " << at;
            drain();
            EXPECT_EQ(traffic(), wholeTraffic) << word << " " << at;
            EXPECT_EQ(titles(), wholeTitles) << word << " " << at << titles().join(",").toStdString();
            EXPECT_EQ(unit->downloadsStored.size(), stored + downloads) << word << " " << at;
            ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << word << " " << at;
        }
    }
}

// ---------------------------------------------------------------- alarm records

class CutAlarm : public ReplyReader {
protected:
    void openLog() {
        ASSERT_NO_FATAL_FAILURE(start());
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String("tlbalarmon")) a->trigger();
        w = program->forms->find<frmalarm>();
        ASSERT_TRUE(w);
        program->ui.boxes.clear();
        unit->clearLog();
    }
    QVariantList lastRow() {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        const auto rows = db->select(QStringLiteral("SELECT time, channelnumber, channeldiscription, type, value "
                                                    "FROM \"Alarm Log\" ORDER BY rowid DESC LIMIT 1"));
        return rows.empty() ? QVariantList{} : rows.front();
    }
    // The new alarms asked for (85 "Z", "b", EOT).
    int asks() const { return framesLike(85, "b"); }
    frmalarm* w = nullptr;
};

TEST_F(CutAlarm, AnAlarmRecordHoldingAKeywordIsStoredWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openLog());
    unitsim::AlarmEntry e;
    e.channel = 12;
    e.value = -125;
    for (const char* word : sweepWords()) {
        e.description = word;
        const QByteArray record = unitsim::AlarmReply::record(e, 1, true);
        QVariantList whole;
        QStringList wholeTitles;
        QList<QByteArray> wholeTraffic;
        for (const int at : cutPoints(record, word, "almlog")) {
            unit->alarmLog.records = {e};
            unit->alarmLog.newMark = 0;
            unit->clearLog();
            program->ui.boxes.clear();
            ASSERT_TRUE(cutReply(at, [&] { w->uploadnew->click(); })) << word << " " << at;
            ASSERT_TRUE(pumpUntil([&] { return !w->alarm_upload_running; })) << word << " " << at;
            drain();
            if (at == 0) {
                whole = lastRow();
                wholeTitles = titles();
                wholeTraffic = traffic();
                EXPECT_EQ(whole.value(2).toString(), QString::fromLatin1(word).leftJustified(6)) << word;
                EXPECT_TRUE(wholeTitles.isEmpty()) << word << wholeTitles.join(",").toStdString();
                continue;
            }
            EXPECT_EQ(lastRow(), whole) << word << " " << at;
            EXPECT_EQ(titles(), wholeTitles) << word << " " << at << titles().join(",").toStdString();
            EXPECT_EQ(traffic(), wholeTraffic) << word << " " << at;
            ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << word << " " << at;
            EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << word << " " << at;
        }
    }
}

// A record paused by the line for longer than its silence (within the record's deadline) is
// stored whole once the rest comes, whatever its description holds: one beginning with the
// record's own word is no short record at the pause, by its layout.
TEST_F(CutAlarm, ARecordPausedRightAfterItsWordInItsDescriptionIsStoredWhole) {
    ASSERT_NO_FATAL_FAILURE(openLog());
    for (const char* description : {"Rm0012", "almlog"}) {
        unitsim::AlarmEntry e;
        e.channel = 12;
        e.value = -125;
        e.description = description;
        const QByteArray record = unitsim::AlarmReply::record(e, 1, true);
        unit->alarmLog.records = {e};
        unit->alarmLog.newMark = 0;
        unit->clearLog();
        program->ui.boxes.clear();
        sel->terminal_transcript.clear();
        const int pause = int(record.indexOf(description)) + 6;
        unit->holdNextAfter(pause);
        w->uploadnew->click();
        ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.size() >= pause; })) << description;
        program->clock.advance(1500);
        pumpUntil([] { return false; }, 100);
        unit->releaseHeld();
        ASSERT_TRUE(pumpUntil([&] { return !w->alarm_upload_running; })) << description;
        EXPECT_EQ(lastRow().value(2).toString(), QString::fromLatin1(description)) << description;
        EXPECT_TRUE(titles().isEmpty()) << description << " " << titles().join(",").toStdString();
        drain();
    }
}

// A new-alarm notice cut by the line at every point right after an alarm record is acted on once:
// the log asks for the new alarms once more.
TEST_F(CutAlarm, ANewAlarmNoticeRightAfterARecordIsActedOnOnceWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openLog());
    unitsim::AlarmEntry e;
    const QByteArray read = unitsim::AlarmReply::record(e, 1, true) + "alm-new";
    for (int at = 0; at < read.size(); ++at) {
        unit->alarmLog.records = {e};
        unit->alarmLog.newMark = 0;
        unit->alarmLog.silentAfter = 0;  // the test hands the record over with the notice
        unit->clearLog();
        program->ui.boxes.clear();
        EXPECT_FALSE(lineAwaitsReply()) << at;
        w->uploadnew->click();
        ASSERT_TRUE(pumpUntil([&] { return asks() == 1; })) << at;
        EXPECT_TRUE(lineAwaitsReply()) << at;
        sel->terminal_transcript.clear();
        if (at > 0) {
            unit->send(read.left(at));
            ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.size() >= at; })) << at;
        }
        unit->send(read.mid(at));
        // From the second round on the last round's upload was owed its record: the line waits
        // for the gap between two replies back to back before the notice may ask.
        ASSERT_TRUE(runUntil([&] { return asks() == 2; }, 1100, 50)) << at;
        ASSERT_TRUE(pumpUntil([&] { return LineProbe(sel->forms).unreadChars() == 0; })) << at;
        run(1500, 500);  // the line's silence changes nothing
        EXPECT_EQ(asks(), 2) << at;
        EXPECT_TRUE(titles().isEmpty()) << at << titles().join(",").toStdString();
        run(1000, 500);  // the second upload, which the unit leaves unanswered, ends on its watchdog
        ASSERT_FALSE(w->alarm_upload_running) << at;
        run(2000, 500);  // and its record's time to come late passes
        EXPECT_FALSE(lineAwaitsReply()) << at;
    }
}

// A notice that comes while an earlier reply of the same read is handled is read after it.
TEST_F(CutAlarm, ANoticeSentWhileARecordIsHandledIsActedOn) {
    ASSERT_NO_FATAL_FAILURE(openLog());
    unitsim::AlarmEntry e;
    unit->alarmLog.records = {e};
    unit->alarmLog.silentAfter = 0;
    bool sent = false;
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& handler) {
        if (handler != QLatin1String("frmalarm.alarm_do") || sent) return;
        sent = true;
        // The unit restarts while the program stores the record: the bytes wait in the port.
        unit->restartNotice();
        QThread::msleep(20);
    };
    w->uploadnew->click();
    ASSERT_TRUE(pumpUntil([&] { return asks() == 1; }));
    unit->send(unitsim::AlarmReply::record(e, 1, true) + "alm-new");
    ASSERT_TRUE(pumpUntil([&] { return titles().contains(QStringLiteral("No Response")); }));
    EXPECT_TRUE(sent);
    EXPECT_FALSE(UnitLine::of(*program->forms).portOpen());
}

// ---------------------------------------------------------------- front panel screens

class CutScreen : public ReplyReader {
protected:
    void openPanel() {
        ASSERT_NO_FATAL_FAILURE(start());
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String("tlbfronton")) a->trigger();
        w = program->forms->find<frmfront>();
        ASSERT_TRUE(w);
        program->clock.advance(500);  // the opening refresh and its screen
        ASSERT_TRUE(pumpUntil([&] { return !w->key_pending && unit->front.keys.size() == 1; }));
        unit->clearLog();
        program->ui.boxes.clear();
        unit->alarmLog.records = {unitsim::AlarmEntry{}};
        unit->alarmLog.silentAfter = 0;  // a new alarm's upload stays unanswered
    }
    QStringList shown() const {
        QStringList out;
        for (int i = 0; i < 4; ++i) out << w->TxtLcd[i]->text();
        return out;
    }
    frmfront* w = nullptr;
};

TEST_F(CutScreen, AScreenHoldingEveryKeywordIsShownWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openPanel());
    const std::array<QString, 4> screens[] = {
        {"NO DIALTONE BUSY", "NO CARRIER CONNECT", "Frostrel sret dlres", "schanupload histy"},
        {"downcheck donedown", "AT&FE0 plres power", "status presss motorv", "realarms noalarms"},
        {"almlog alm-new", "nocomp frosfront", "dxstart evapfrst", "frosfront"},
    };
    for (const auto& lines : screens) {
        unit->front.lines = lines;
        const int size = int(unit->front.screen(14).size());
        QStringList whole;
        QList<QByteArray> wholeTraffic;
        for (int at = 0; at < size; ++at) {
            unit->clearLog();
            program->ui.boxes.clear();
            ASSERT_TRUE(cutReply(at, [&] { w->Command1->click(); })) << at;
            ASSERT_TRUE(pumpUntil([&] { return !w->key_pending; })) << lines[0].toStdString() << " " << at;
            drain();
            if (at == 0) {
                whole = shown();
                wholeTraffic = traffic();
                EXPECT_EQ(whole.value(1), lines[1].leftJustified(20));
            }
            EXPECT_EQ(shown(), whole) << lines[0].toStdString() << " " << at;
            EXPECT_EQ(traffic(), wholeTraffic) << lines[0].toStdString() << " " << at;
            EXPECT_TRUE(titles().isEmpty()) << at << titles().join(",").toStdString();
            ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << at;
            EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << at;
        }
    }
}

// A screen cut right after its own word in one of its lines is read at the line's silence as the
// short screen it looks like (its box, and its key's time-out box after), but it is no whole
// reply: the key's exchange keeps the line to its late window's end, and the next key waits.
TEST_F(CutScreen, AScreenCutAfterItsWordInALineKeepsTheLineForItsKey) {
    ASSERT_NO_FATAL_FAILURE(openPanel());
    unit->front.lines[2] = QStringLiteral("LINE 2frosfront");
    unit->front.silentKeys = 1;
    const QByteArray screen = unit->front.screen(14);
    w->Command1->click();
    ASSERT_TRUE(pumpUntil([&] { return unit->front.keys.size() == 2; }));
    const qint64 sent = program->clock.msecs();
    unit->send(screen.left(screen.indexOf("frosfront") + 12));
    ASSERT_TRUE(runUntil([&] { return titles().size() == 2; }, 11000, 100)) << titles().join(",").toStdString();
    const qint64 late = program->clock.msecs();
    ASSERT_LT(late - sent, 11000);
    w->LeftKey[1]->click();
    run(sent + 11500 - late, 100);
    EXPECT_EQ(unit->front.keys.size(), 2u) << "a key went out inside the cut screen's exchange";
    EXPECT_TRUE(runUntil([&] { return unit->front.keys.size() == 3; }, 3000, 100));
}

// "alm-new" right before or right after a screen, cut by the line at every point: acted on
// once (the alarm log opens and asks for the new alarms once), never lost.
TEST_F(CutScreen, ANewAlarmNoticeBeforeOrAfterAScreenIsActedOnOnceWhereverTheLineCutsIt) {
    for (const bool before : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(openPanel());
        unit->front.silentKeys = 1 << 20;  // the test hands the screen over with the notice
        const QByteArray screen = unit->front.screen(14);
        const QByteArray read = before ? "alm-new" + screen : screen + "alm-new";
        for (int at = 0; at < read.size(); ++at) {
            if (!program->forms->find<frmfront>()) {
                for (QAction* a : frame->Toolbar1->actions())
                    if (a->objectName() == QLatin1String("tlbfronton")) a->trigger();
                w = program->forms->find<frmfront>();
                ASSERT_TRUE(w) << at;
            }
            w->Command1->click();
            ASSERT_TRUE(w->key_pending);
            unit->clearLog();
            sel->terminal_transcript.clear();
            if (at > 0) {
                unit->send(read.left(at));
                ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.size() >= at; })) << before << " " << at;
            }
            unit->send(read.mid(at));
            ASSERT_TRUE(pumpUntil([&] { return framesLike(85, "b") == 1; })) << before << " " << at;
            // A screen behind the notice is no alarm record: read when the line falls silent.
            run(1500, 500);
            EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << before << " " << at;
            EXPECT_EQ(framesLike(85, "b"), 1) << before << " " << at;
            EXPECT_NE(program->forms->find<frmalarm>(), nullptr) << before << " " << at;
            EXPECT_TRUE(titles().isEmpty()) << before << " " << at << titles().join(",").toStdString();
            if (frmalarm* a = program->forms->find<frmalarm>()) program->forms->Unload(a);
            // The next notice waits out the time the unanswered request's record could come late.
            run(4000, 500);
            program->ui.boxes.clear();
        }
    }
}

// ---------------------------------------------------------------- set point echoes

// The operator types a description holding a keyword; its echo, cut by the line, is taken.
class CutEcho : public SetpointEntry {};

TEST_F(CutEcho, ADescriptionHoldingAKeywordIsTakenWhereverTheLineCutsItsEcho) {
    constexpr int kDescription = 81, kHighAlarmDelay = 43;
    start();
    open();
    w->Command1[1]->click();
    size_t writes = 0;
    for (const char* word : sweepWords()) {
        const QString text = QString::fromLatin1(word);
        if (!paramwrite::descriptionAllowed(text)) continue;  // never sent ("BUSY", "sret")
        // Whole first, which shows the echo's layout.
        change(kDescription, QStringLiteral("ab"), w->Text1[kHighAlarmDelay]);
        ASSERT_TRUE(acksSeen(++writes)) << word;
        change(kDescription, text, w->Text1[kHighAlarmDelay]);
        ASSERT_TRUE(acksSeen(++writes)) << word;
        const QByteArray echo = w->sent_to_frostrel->text().toLatin1();
        ASSERT_TRUE(echo.endsWith("sret")) << echo.data();
        for (const int at : cutPoints(echo, word, "sret")) {
            if (at == 0) continue;
            change(kDescription, QStringLiteral("ab"), w->Text1[kHighAlarmDelay]);
            ASSERT_TRUE(acksSeen(++writes)) << word << " " << at;
            unit->clearSplit();
            sel->terminal_transcript.clear();
            unit->holdNextAfter(at);
            change(kDescription, text, w->Text1[kHighAlarmDelay]);
            ASSERT_TRUE(testing_support::pumpUntil([&] { return sel->terminal_transcript.size() >= at; }))
                << word << " " << at;
            unit->releaseHeld();
            ASSERT_TRUE(acksSeen(++writes)) << word << " " << at;
            EXPECT_EQ(unit->setpointWrites.acks.back().letter, 'X') << word << " " << at;
            EXPECT_FALSE(w->write_pending) << word << " " << at;
            EXPECT_TRUE(titles().isEmpty()) << word << " " << at << titles().join(",").toStdString();
            ASSERT_TRUE(UnitLine::of(*program->forms).portOpen()) << word << " " << at;
        }
    }
    for (const auto& a : unit->setpointWrites.acks) EXPECT_EQ(a.letter, 'X');
    EXPECT_EQ(unit->setpointWrites.writes.size(), writes);
}

}  // namespace
