// Replies that come after their wait has ended, replies whose end is lost on the line, a notice
// cut by a timer's clear, and the first poll of a status window, over the pseudo-terminal with
// the replies split by the simulated unit. A reply's text never acts as a notice: every reply
// kind with fields of its own carries each notice word, late and cut before its keyword, and the
// link stays up with no box but the window's own time-out.
#include "channels/display/channels.h"
#include "frontpanel/frmfront.h"
#include "logs/frmalarm.h"
#include "sim/AlarmReply.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/entry/EntryFixture.h"

#include <QAction>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using testing_support::pumpUntil;

namespace {

// Each notice word as a reply's text field may hold it: whole where the field is wide enough or
// the word runs on into the next field, else its start.
const char* const kNoticeWords[] = {"alm-new", "AT&FE0", "nocomp"};

constexpr int kIndex = 215;  // the shortest channel record: block 1 only
constexpr int kDescriptionField = 7, kFieldAfterDescription = 8;
constexpr int kDescriptionColumn = 25;
constexpr int kDescriptionBox = 81, kHighAlarmDelayBox = 43;

class LateReply : public SetpointEntry {
protected:
    // One reply kind with a layout: the window that asks for it, how the operator asks, how the
    // unit is made to answer late or to fall silent, where a word goes in the reply, and how the
    // window gives up on it.
    struct Kind {
        const char* name;
        const char* timeoutTitle;
        qint64 timeoutMs;  // from the request to the window's time-out
        std::function<void(LateReply&)> open;
        // Puts `word` in a text field of the next reply and makes the unit answer `late` ms after
        // the request (0: at once), or not at all (-1).
        std::function<void(LateReply&, const QString& word, qint64 late)> prepare;
        std::function<void(LateReply&)> ask;
        // The reply the unit would send for the last request, keyword and all.
        std::function<QByteArray(LateReply&)> reply;
        const char* keyword;
        std::function<bool(LateReply&)> answered;  // the last request has been answered whole
        std::function<bool(LateReply&)> window;    // the window that asks is open
    };

    void connectAndOpen(const Kind& k) {
        ASSERT_NO_FATAL_FAILURE(start());
        k.open(*this);
        unit->clearLog();
        program->ui.boxes.clear();
    }

    channels* chan() const { return program->forms->find<channels>(); }
    frmalarm* alarm() const { return program->forms->find<frmalarm>(); }
    frmfront* front() const { return program->forms->find<frmfront>(); }
    void trigger(const char* toolbarButton) {
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String(toolbarButton)) a->trigger();
    }
    bool linkUp() const { return UnitLine::of(*program->forms).portOpen() && sel->Text3[2]->text() == QLatin1String("Port Open"); }
    // Virtual time until `condition`, the line read between the steps.
    bool runUntil(const std::function<bool()>& condition, qint64 boundMs) { return link.runUntil(condition, boundMs, 50); }
    int framesLike(int preamble, const QByteArray& body) const {
        int n = 0;
        for (const auto& f : unit->frames())
            if (f.preamble == preamble && f.body == body) ++n;
        return n;
    }

    static const std::vector<Kind>& kinds();
    void comesLate(const Kind& k, const char* word);
    void endIsLost(const Kind& k, const char* word);
    void nextIsAnswered(const Kind& k);
    QString pendingWord;  // the description the set point kind types at its ask
};

const std::vector<LateReply::Kind>& LateReply::kinds() {
    static const std::vector<Kind> all = {
        {"channel record", "Comunications Failed", 4000,
         [](LateReply& t) {
             t.frame->mnuchannelson->trigger();
             ASSERT_TRUE(t.chan());
             t.chan()->Command1[kIndex + 1]->click();
         },
         [](LateReply& t, const QString& word, qint64 late) {
             t.unit->channels.setField(kIndex, kDescriptionField, word.left(6));
             t.unit->channels.setField(kIndex, kFieldAfterDescription, word.size() > 6 ? word.mid(6) : QStringLiteral("1"));
             t.unit->transferDelayMs = std::max<qint64>(late, 0);
             t.unit->silentTransfers = late < 0 ? t.unit->transferRequests() + 1 : 0;
         },
         [](LateReply& t) { t.chan()->uploadchan->click(); },
         [](LateReply& t) { return t.unit->channels.uploadRecord(kIndex, 14) + "schanupload"; }, "schanupload",
         [](LateReply& t) { return t.chan()->transfer_state == channels::Transfer::Idle; },
         [](LateReply& t) { return t.chan() != nullptr; }},

        {"download echo", "Comunications Failed", 4000,
         [](LateReply& t) {
             t.frame->mnuchannelson->trigger();
             ASSERT_TRUE(t.chan());
             t.chan()->Command1[kIndex + 1]->click();
             t.unit->setQuietGap(5);  // the store request "e" goes without EOT
         },
         [](LateReply& t, const QString& word, qint64 late) {
             channels* w = t.chan();
             w->setpoints->setAbsolutePosition(kIndex);
             w->setpoints->Edit();
             w->setpoints->setField(kDescriptionColumn, word.left(6).leftJustified(6));
             w->setpoints->Update();
             t.unit->transferDelayMs = std::max<qint64>(late, 0);
             t.unit->silentTransfers = late < 0 ? t.unit->transferRequests() + 1 : 0;
         },
         [](LateReply& t) { t.chan()->downloadchan->click(); },
         [](LateReply& t) {
             for (auto f = t.unit->frames().rbegin(); f != t.unit->frames().rend(); ++f)
                 if (f->preamble == 61 && f->body.startsWith('d')) return f->body.mid(1) + "downcheck";
             return QByteArray();
         },
         "downcheck", [](LateReply& t) { return t.chan()->transfer_state == channels::Transfer::Idle; },
         [](LateReply& t) { return t.chan() != nullptr; }},

        {"set point echo", "Update Not Completed", 1000,
         [](LateReply& t) {
             t.open();
             t.w->Command1[1]->click();
         },
         [](LateReply& t, const QString& word, qint64 late) {
             unitsim::ParamEcho::Echo e;
             e.delayMs = std::max<qint64>(late, 0);
             e.silent = late < 0;
             t.unit->setpointWrites.next = {e};
             t.pendingWord = word.left(6);
         },
         [](LateReply& t) {
             t.change(kDescriptionBox, t.pendingWord, t.w->Text1[kHighAlarmDelayBox]);
         },
         [](LateReply& t) { return t.w->sent_to_frostrel->text().toLatin1(); }, "sret",
         [](LateReply& t) { return !t.w->write_pending; }, [](LateReply& t) { return t.chan() != nullptr; }},

        {"alarm record", "Communications Fail", 2000,
         [](LateReply& t) {
             t.trigger("tlbalarmon");
             ASSERT_TRUE(t.alarm());
         },
         [](LateReply& t, const QString& word, qint64 late) {
             unitsim::AlarmEntry e;
             e.channel = 12;
             e.description = word.left(6).toLatin1();
             if (word.size() > 6) {
                 e.overwriteAt = 7;  // the description runs on into the count
                 e.overwrite = word.toLatin1();
             }
             t.unit->alarmLog.records = {e};
             t.unit->alarmLog.newMark = 0;
             t.unit->alarmLog.delayMs = std::max<qint64>(late, 0);
             t.unit->alarmLog.silentAfter = late < 0 ? 0 : -1;
         },
         [](LateReply& t) { t.alarm()->uploadnew->click(); },
         [](LateReply& t) { return unitsim::AlarmReply::record(t.unit->alarmLog.records.front(), 1, true); }, "almlog",
         [](LateReply& t) { return !t.alarm()->alarm_upload_running; },
         [](LateReply& t) { return t.alarm() != nullptr; }},

        {"front panel screen", "Communications Fail", 10000,
         [](LateReply& t) {
             t.trigger("tlbfronton");
             ASSERT_TRUE(t.front());
             t.program->clock.advance(500);  // the opening refresh and its screen
             ASSERT_TRUE(pumpUntil([&] { return !t.front()->key_pending && t.unit->front.keys.size() == 1; }));
         },
         [](LateReply& t, const QString& word, qint64 late) {
             t.unit->front.lines[1] = QStringLiteral("CH 1 ") + word;
             t.unit->front.delayMs = std::max<qint64>(late, 0);
             t.unit->front.silentKeys = late < 0 ? 1 : 0;
         },
         [](LateReply& t) { t.front()->Command1->click(); },
         [](LateReply& t) { return t.unit->front.screen(14); }, "frosfront",
         [](LateReply& t) { return !t.front()->key_pending; }, [](LateReply& t) { return t.front() != nullptr; }},
    };
    return all;
}

// A whole reply that comes after its window gave up on it is taken or dropped whole: no notice
// word in it acts, the link stays up and no box follows the time-out's own.
TEST_F(LateReply, EveryReplyKindHoldingANoticeWordIsTakenWholeWhenItComesLate) {
    for (const Kind& k : kinds())
        for (const char* word : kNoticeWords) {
            SCOPED_TRACE(std::string(k.name) + " / " + word);
            comesLate(k, word);
            link.stop();
        }
}

// An awaited reply whose keyword the line lost waits for its window's own time-out, however long
// that is, and is then dropped whole: no notice word in it acts, and the next reply is read
// where it starts.
TEST_F(LateReply, EveryReplyKindHoldingANoticeWordWaitsForItsTimeOutWhenItsEndIsLost) {
    for (const Kind& k : kinds())
        for (const char* word : kNoticeWords) {
            SCOPED_TRACE(std::string(k.name) + " / " + word);
            endIsLost(k, word);
            link.stop();
        }
}

void LateReply::comesLate(const Kind& k, const char* word) {
    ASSERT_NO_FATAL_FAILURE(connectAndOpen(k));
    k.prepare(*this, QString::fromLatin1(word), k.timeoutMs + 1500);
    const size_t sentBefore = unit->frames().size();
    k.ask(*this);
    ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() > sentBefore; }));
    ASSERT_TRUE(runUntil([&] { return titles().contains(QLatin1String(k.timeoutTitle)); }, k.timeoutMs + 500));
    // The reply comes whole, in the pieces the line cuts it into, long after.
    sel->terminal_transcript.clear();
    ASSERT_TRUE(runUntil([&] { return sel->terminal_transcript.contains(QLatin1String(k.keyword)) && !unit->inFlight(); }, 3000));
    link.run(2500, 50);  // the line's silence changes nothing
    EXPECT_TRUE(linkUp());
    EXPECT_EQ(titles(), QStringList{QString::fromLatin1(k.timeoutTitle)}) << titles().join(",").toStdString();
    EXPECT_EQ(LineProbe(sel->forms).unreadChars(), 0);
    ASSERT_NO_FATAL_FAILURE(nextIsAnswered(k));
}

void LateReply::endIsLost(const Kind& k, const char* word) {
    ASSERT_NO_FATAL_FAILURE(connectAndOpen(k));
    k.prepare(*this, QString::fromLatin1(word), -1);
    const size_t sentBefore = unit->frames().size();
    const qint64 asked = program->clock.msecs();
    k.ask(*this);
    ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() > sentBefore; }));
    const QByteArray whole = k.reply(*this);
    ASSERT_TRUE(whole.endsWith(k.keyword)) << whole.toStdString();
    const QByteArray cut = whole.chopped(qstrlen(k.keyword));
    ASSERT_TRUE(cut.contains(QByteArray(word).left(6))) << cut.toStdString();
    sel->terminal_transcript.clear();
    unit->send(cut);
    ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.size() >= cut.size() && !unit->inFlight(); }));
    // Silence up to the time-out: nothing is read in the held reply.
    while (program->clock.msecs() - asked < k.timeoutMs - 100) link.run(100, 100);
    EXPECT_TRUE(titles().isEmpty()) << titles().join(",").toStdString();
    EXPECT_TRUE(linkUp());
    ASSERT_TRUE(runUntil([&] { return titles().contains(QLatin1String(k.timeoutTitle)); }, 600));
    link.run(2500, 50);
    EXPECT_TRUE(linkUp());
    EXPECT_EQ(titles(), QStringList{QString::fromLatin1(k.timeoutTitle)}) << titles().join(",").toStdString();
    EXPECT_EQ(LineProbe(sel->forms).unreadChars(), 0);
    ASSERT_NO_FATAL_FAILURE(nextIsAnswered(k));
}

// The window is still there and its next request is answered as if nothing had gone wrong.
void LateReply::nextIsAnswered(const Kind& k) {
    ASSERT_TRUE(linkUp());
    ASSERT_TRUE(k.window(*this)) << "the window closed";
    program->ui.boxes.clear();
    k.prepare(*this, QStringLiteral("ab"), 0);
    k.ask(*this);
    EXPECT_TRUE(runUntil([&] { return k.answered(*this); }, 3000));
    link.run(1500, 50);
    EXPECT_TRUE(titles().isEmpty()) << titles().join(",").toStdString();
    EXPECT_EQ(LineProbe(sel->forms).unreadChars(), 0);
}

// ---------------------------------------------------------------- a timer's clear

// The alarm log gives up on its upload (its watchdog, then "Communications Fail") while a
// new-alarm notice is on its way: the notice's start already read, or the notice unread in the
// port under the box. The clear after the box keeps both: the notice is acted on once, and the
// log asks for the new alarms once more.
class ClearedNotice : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    void TearDown() override { stop(); }
    QStringList titles() const { return program->ui.titles(); }
    int asks() const {
        int n = 0;
        for (const auto& f : unit->frames())
            if (f.preamble == 85 && f.body == "b") ++n;
        return n;
    }
    // The bytes are in the port, not read: no event is handled while the box is up.
    void sendUnread(const QByteArray& bytes) {
        unit->clearSplit();
        unit->send(bytes);
        QThread::msleep(50);
    }
};

TEST_F(ClearedNotice, ANoticeCutByTheAlarmLogsClearIsActedOnOnce) {
    struct Case {
        const char* what;
        QByteArray before;      // read while the upload waits
        QByteArray underBox;    // unread in the port when the box is answered
        QByteArray afterBox;    // comes later
    } cases[] = {
        {"its start read, its rest after the box", "alm-", "", "new"},
        {"all of it unread under the box", "", "alm-new", ""},
        {"its start read, its rest unread under the box", "al", "m-new", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(start());
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String("tlbalarmon")) a->trigger();
        frmalarm* w = program->forms->find<frmalarm>();
        ASSERT_TRUE(w);
        unit->alarmLog.records = {unitsim::AlarmEntry{}};
        unit->alarmLog.silentAfter = 0;  // the upload is never answered
        unit->clearLog();
        program->ui.boxes.clear();
        w->uploadnew->click();
        ASSERT_TRUE(pumpUntil([&] { return asks() == 1; }));
        run(1500);  // the watchdog gives up 2 s after the request
        if (!c.before.isEmpty()) {
            sel->terminal_transcript.clear();
            unit->send(c.before);
            ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.size() >= c.before.size() && !unit->inFlight(); }));
        }
        program->ui.whileOpen = [&](const platform::RecordingUi::Box& box) {
            if (box.title == QLatin1String("Communications Fail") && !c.underBox.isEmpty()) sendUnread(c.underBox);
        };
        ASSERT_TRUE(runUntil([&] { return titles().size() == 1; }, 1000));
        program->ui.whileOpen = nullptr;
        EXPECT_EQ(titles(), QStringList{"Communications Fail"});
        if (!c.afterBox.isEmpty()) unit->send(c.afterBox);
        // Once the given-up record's time to come late has passed.
        EXPECT_TRUE(runUntil([&] { return asks() == 2; }, 5000)) << asks();
        run(1500);
        EXPECT_EQ(asks(), 2);
        EXPECT_EQ(titles(), QStringList{"Communications Fail"});
        EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
        stop();
    }
}

// ---------------------------------------------------------------- the first poll

// The temperature table and the plant window on a line at 9600 baud, where the table's reply
// takes about 2.8 s: a poll waits only while another reply is coming in, and a reply coming in
// answers a poll now of its own kind.
class FirstPoll : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    void TearDown() override { stop(); }
    void startPaced() {
        ASSERT_NO_FATAL_FAILURE(start());
        unit->status.baud = 9600;
        unit->plant.baud = 9600;
        t0 = program->clock.msecs();
        UnitLine::of(sel->forms).traceDispatch = [this](const QString& handler) { handled.push_back({handler, program->clock.msecs() - t0}); };
    }
    // Times of the requests `body` the unit received, from t0.
    std::vector<qint64> asked(const QByteArray& body) const {
        std::vector<qint64> out;
        for (const auto& f : unit->frames())
            if (f.preamble == 0 && f.body == body && f.eot) out.push_back(f.at - t0);
        return out;
    }
    // Times the handler took a reply, from t0.
    std::vector<qint64> took(const QString& handler) const {
        std::vector<qint64> out;
        for (const auto& [h, at] : handled)
            if (h == handler) out.push_back(at);
        return out;
    }
    qint64 t0 = 0;
    std::vector<std::pair<QString, qint64>> handled;
};

TEST_F(FirstPoll, AWindowOpenedWhileAnotherReplyComesInPollsOnceItIsRead) {
    ASSERT_NO_FATAL_FAILURE(startPaced());
    frame->mnustatuson->trigger();
    run(1000);
    // The plant window takes the temperature table's place; the table's reply still comes in.
    frame->mnustatuspon->trigger();
    frmstatusp* plant = program->forms->find<frmstatusp>();
    ASSERT_TRUE(plant);
    EXPECT_EQ(plant->Text10[2]->text(), QStringLiteral("????"));
    sel->terminal_transcript.clear();
    ASSERT_TRUE(runUntil([&] { return sel->terminal_transcript.contains(QLatin1String("status")); }, 3000, 50));
    const qint64 read = program->clock.msecs() - t0;
    ASSERT_TRUE(runUntil([&] { return !took("frmstatusp.statusp_do").empty(); }, 9000, 50));
    EXPECT_EQ(asked("F"), std::vector<qint64>{0});
    // The plant poll goes once the table's reply has been read, not into it nor 8 s later.
    ASSERT_EQ(asked("T").size(), 1u);
    EXPECT_GE(asked("T")[0], read - 100);  // `read` is seen at the end of a 50 ms step
    EXPECT_LE(asked("T")[0], read + 200);
    EXPECT_NE(plant->Text10[2]->text(), QStringLiteral("????"));
    // Its values within one round trip of the plant poll, as a later poll now takes.
    const qint64 firstTrip = took("frmstatusp.statusp_do")[0] - asked("T")[0];
    run(3000);
    plant->nowstatus->click();
    ASSERT_TRUE(runUntil([&] { return took("frmstatusp.statusp_do").size() == 2; }, 5000, 50));
    const qint64 laterTrip = took("frmstatusp.statusp_do")[1] - asked("T")[1];
    EXPECT_LE(firstTrip, laterTrip + 100);
    EXPECT_TRUE(program->ui.boxes.empty()) << program->ui.titles().join(",").toStdString();
}

// The reply coming in says nothing of the moment of the press: the press waits for it, then polls.
TEST_F(FirstPoll, PollNowWhileTheOpeningPollsReplyComesInPollsOnceItIsIn) {
    for (const qint64 press : {300, 1000, 1900}) {
        SCOPED_TRACE(press);
        ASSERT_NO_FATAL_FAILURE(startPaced());
        frame->mnustatuson->trigger();
        frmstatus* w = program->forms->find<frmstatus>();
        ASSERT_TRUE(w);
        run(press);
        ASSERT_TRUE(w->nowstatus->isEnabled());
        ASSERT_TRUE(took("frmstatus.status_do").empty());
        w->nowstatus->click();
        EXPECT_FALSE(w->nowstatus->isEnabled());
        EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
        ASSERT_TRUE(runUntil([&] { return took("frmstatus.status_do").size() == 2; }, 8000, 50));
        EXPECT_EQ(asked("F").size(), 2u);
        EXPECT_GE(asked("F")[1], took("frmstatus.status_do")[0]) << "the press's poll went out beside the reply";
        EXPECT_TRUE(w->nowstatus->isEnabled());
        EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);
        run(6000);
        EXPECT_EQ(asked("F").size(), 2u);
        EXPECT_TRUE(program->ui.boxes.empty()) << program->ui.titles().join(",").toStdString();
        // Once the line is quiet a press polls at once.
        w->nowstatus->click();
        ASSERT_TRUE(runUntil([&] { return took("frmstatus.status_do").size() == 3; }, 4000, 50));
        ASSERT_EQ(asked("F").size(), 3u);
        EXPECT_LE(took("frmstatus.status_do")[2] - asked("F")[2], took("frmstatus.status_do")[0] + 100);
        stop();
        handled.clear();
    }
}

}  // namespace
