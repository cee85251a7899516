// The line has one owner: while long work holds it, another window's request is not sent; a
// restart or "nocomp" ends the work before the one box that says so; a new-alarm notice waits
// while anything holds the line, a box of the work included. Over the pty, replies split by the
// simulated unit, the controls pressed as the operator presses them.
#include "channels/display/channels.h"
#include "frontpanel/frmfront.h"
#include "link/UnitLine.h"
#include "link/upload.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "mainwindow/frmAbout.h"
#include "platform/Ui.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QApplication>
#include <QTabWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using platform::Database;
using testing_support::LinkedUnit;
using testing_support::pumpUntil;
using namespace testing_support::unitchannels;

namespace {

enum class Transfer { UploadAll, DownloadAll };

class LineOwner : public LinkedUnit {
protected:
    QPointer<channels> c;

    QString unitFile() const { return folder->file(QStringLiteral("t-1.mdb")); }
    QList<QVariantList> rows(const QString& table) const {
        auto db = Database::Open(unitFile());
        return db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
    UnitLine& line() { return UnitLine::of(*program->forms); }

    // The unit logs `alarms` alarms of rooms 200 on, each answered after 10 ms (an upload going
    // silent after `silentAfter` of them); the alarm log opens from the menu and the line rests.
    frmalarm* openAlarmLog(int alarms, int silentAfter = -1) {
        logRoomAlarms(alarms);
        unit->alarmLog.silentAfter = silentAfter;
        frame->mnualarmon->trigger();
        frmalarm* a = program->forms->find<frmalarm>();
        if (!a) return nullptr;
        runUntil([&] { return !lineAwaitsReply(); }, 5000);
        program->ui.boxes.clear();
        return a;
    }

    // The plant pressure table and the channel window open side by side, tiled, the unit's
    // channel store filled.
    void openSideBySide() {
        beforeLoad = [](testing_support::ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
        ASSERT_NO_FATAL_FAILURE(start());
        fillUnit(*unit, descriptorBounds(unitFile()));
        // Replies on the virtual clock: the transfer lasts long enough to be tried mid-way.
        unit->transferDelayMs = 20;
        frame->mnustatuspon->trigger();
        ASSERT_TRUE(program->forms->find<frmstatusp>());
        // Its first poll and reply are over before the channel window opens.
        runUntil([&] { return unit->plant.polls > 0; }, 20000);
        run(3000, 50);
        frame->mnuchannelson->trigger();
        c = program->forms->find<channels>();
        ASSERT_TRUE(c);
        ASSERT_TRUE(program->forms->find<frmstatusp>()) << "the plant table stays open beside the channel window";
        frame->WindowTileHor->trigger();
        program->ui.boxes.clear();
    }
    // Channels whose stored row differs from the unit's store in any field (all of them when the
    // table is short).
    int channelsDifferingFromUnit() const {
        const auto stored = rows(QStringLiteral("setpoints"));
        if (stored.size() < kChannels) return kChannels;
        int differing = 0;
        for (int i = 0; i < kChannels; ++i) differing += !differences(stored[i], *unit, i, 14).isEmpty();
        return differing;
    }
    bool transferring() const { return c && c->transfer_state != channels::Transfer::Idle; }
    int channelRequests() const {
        int n = 0;
        for (const auto& f : unit->frames()) n += f.preamble == 61;
        return n;
    }
    // Connect pressed on a unit that ignores the first request ("Connecting"), the unit's channel
    // store filled, the channel window opened meanwhile.
    void connectingBesideTheChannelWindow() {
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
        fillUnit(*unit, descriptorBounds(unitFile()));
        unit->transferDelayMs = 20;
        unit->ignoreFirst = 1;
        testing_support::click(sel->Command3);
        run(200, 50);
        ASSERT_EQ(sel->Label1[2]->text(), "Connecting");
        frame->mnuchannelson->trigger();
        c = program->forms->find<channels>();
        ASSERT_TRUE(c);
    }
    // Time and the line move on while the transfer runs (or until `until`).
    void runTransfer(const std::function<bool()>& until = [] { return false; }) {
        for (int i = 0; i < 6000 && transferring() && !until(); ++i) {
            const size_t seen = unit->frames().size();
            run(10, 10);
            pumpUntil([&] { return unit->frames().size() > seen || !transferring() || until(); }, 20);
        }
    }
};

// ---------------------------------------------------------------- other windows' requests

// What the operator presses in the plant pressure table while the channel window's transfer of
// every channel runs.
enum class Press { Now, Start, StartThenNow, EverySecond };
struct PressCase {
    const char* name;
    Transfer transfer;
    Press press;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class OtherWindowDuringTransfer : public ::testing::TestWithParam<PressCase>, protected LineOwner {};

// The table's requests are not sent while the transfer holds the line; the transfer completes
// with the unit and the database whole and no box; the table polls again once it is over.
TEST_P(OtherWindowDuringTransfer, TheTransferCompletesAndNothingElseIsSent) {
    const PressCase& p = GetParam();
    ASSERT_NO_FATAL_FAILURE(openSideBySide());
    frmstatusp* plant = program->forms->find<frmstatusp>();
    ASSERT_TRUE(plant);
    (p.transfer == Transfer::UploadAll ? c->uploadall : c->downloadall)->click();
    ASSERT_TRUE(transferring());
    runTransfer([&] { return channelRequests() >= 40; });
    ASSERT_TRUE(transferring()) << "the transfer ended before the other window was tried";
    const int pollsBefore = unit->plant.polls, monitorBefore = unit->plant.monitorPolls;
    if (p.press == Press::EverySecond) {
        // A poll falls due many times during the transfer.
        QLineEdit* seconds = plant->Text10[1];
        seconds->setFocus();
        seconds->selectAll();
        QTest::keyClicks(seconds, QStringLiteral("1"));
    }
    if (p.press != Press::Now) QTest::mouseClick(plant->startstatus, Qt::LeftButton);
    if (p.press != Press::Start) QTest::mouseClick(plant->nowstatus, Qt::LeftButton);
    runTransfer();
    ASSERT_FALSE(transferring());
    EXPECT_EQ(unit->plant.polls, pollsBefore) << "a poll went out during the transfer";
    EXPECT_EQ(unit->plant.monitorPolls, monitorBefore) << "an add-on request went out during the transfer";
    EXPECT_TRUE(program->ui.titles().isEmpty()) << program->ui.titles().join(", ").toStdString();
    EXPECT_EQ(channelsDifferingFromUnit(), 0);
    EXPECT_FALSE(program->forms->frameHeld());
    // The line free again: the table's next press (or its period) polls.
    if (p.press == Press::Now) {
        EXPECT_TRUE(plant->nowstatus->isEnabled());
        QTest::mouseClick(plant->nowstatus, Qt::LeftButton);
    }
    EXPECT_TRUE(runUntil([&] { return unit->plant.polls > pollsBefore; }, 70000));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, OtherWindowDuringTransfer,
    ::testing::Values(PressCase{"upload_all_now", Transfer::UploadAll, Press::Now},
                      PressCase{"upload_all_start", Transfer::UploadAll, Press::Start},
                      PressCase{"upload_all_start_then_now", Transfer::UploadAll, Press::StartThenNow},
                      PressCase{"download_all_now", Transfer::DownloadAll, Press::Now},
                      PressCase{"download_all_start", Transfer::DownloadAll, Press::Start},
                      PressCase{"upload_all_every_second", Transfer::UploadAll, Press::EverySecond},
                      PressCase{"download_all_every_second", Transfer::DownloadAll, Press::EverySecond}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the connect request again

// The unit has not answered the connect request when the operator starts a transfer: the
// selection window's next connect request waits for the line instead of cutting into the work,
// and connects once the transfer is over.
class ConnectAgain : public ::testing::Test, protected LineOwner {};

TEST_F(ConnectAgain, WaitsWhileATransferHoldsTheLine) {
    ASSERT_NO_FATAL_FAILURE(connectingBesideTheChannelWindow());
    c->uploadall->click();
    // The transfer waits for the connect attempt's own exchange, then goes before the next attempt.
    ASSERT_TRUE(runUntil([&] { return transferring(); }, kConnectRetryMs, 10));
    const size_t first = unit->frames().size();
    const qint64 began = program->clock.msecs();
    runTransfer();
    ASSERT_FALSE(transferring());
    const size_t last = unit->frames().size();
    ASSERT_GT(program->clock.msecs() - began, 3000) << "the transfer lasts past the connect request's time";
    for (size_t i = first; i < last; ++i)
        EXPECT_FALSE(unit->frames()[i].body.startsWith("CONNECT")) << "a connect request crossed the transfer";
    EXPECT_TRUE(program->ui.titles().isEmpty()) << program->ui.titles().join(", ").toStdString();
    EXPECT_EQ(channelsDifferingFromUnit(), 0);
    EXPECT_TRUE(runUntil([&] { return sel->Label1[2]->text() == "Connected To"; }, 10000));
}

// On the modem line the unit is asked who it is two seconds after the call connects, and the call
// is given up when it has not answered 40 s after. A transfer started in those two seconds holds
// the line: the question and its time-out wait for it.
TEST_F(ConnectAgain, TheIdentityQuestionOnTheModemLineWaitsForATransfer) {
    modemLine = true;
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    fillUnit(*unit, descriptorBounds(unitFile()));
    // Long enough to outlast the time-out on the answer as well.
    unit->transferDelayMs = 200;
    testing_support::click(sel->dial_num);
    ASSERT_TRUE(runUntil([&] { return sel->Timer9->Enabled(); }, modem->answerAfterMs + 5000, 50)) << "the call connects";
    frame->mnuchannelson->trigger();
    c = program->forms->find<channels>();
    ASSERT_TRUE(c);
    c->uploadall->click();
    ASSERT_TRUE(transferring());
    ASSERT_TRUE(sel->Timer9->Enabled()) << "pressed before the question is due";
    const size_t first = unit->frames().size();
    const qint64 began = program->clock.msecs();
    ASSERT_TRUE(runUntil([&] { return !transferring(); }, 120000, 100));
    ASSERT_GT(program->clock.msecs() - began, 42000) << "the transfer lasts past the question's time-out";
    for (size_t i = first; i < unit->frames().size(); ++i)
        EXPECT_NE(unit->frames()[i].body, "K") << "the identity question crossed the transfer";
    EXPECT_TRUE(program->ui.titles().isEmpty()) << program->ui.titles().join(", ").toStdString();
    EXPECT_EQ(channelsDifferingFromUnit(), 0);
    EXPECT_TRUE(runUntil([&] { return dialled(); }, 10000)) << "the unit is asked who it is once the transfer is over";
}

// ---------------------------------------------------------------- a stopped table under the guard's box

class GuardOverThePlantTable : public ::testing::Test, protected LineOwner {};

// A set point written in the channel window while the plant table polls: the table is stopped
// and "Current Status Active" says so. Pressed just after a plant reply, with the table's
// compressor request of that reply still to go: under the box, time going on, the unit reads
// nothing of the stopped table.
TEST_F(GuardOverThePlantTable, TheStoppedTableAsksNothingUnderTheBox) {
    ASSERT_NO_FATAL_FAILURE(openSideBySide());
    frmstatusp* p = program->forms->find<frmstatusp>();
    ASSERT_TRUE(p);
    p->startstatus->click();
    // A plant reply has just been read whole: its highlight runs, the compressor request after it.
    const int polls = unit->plant.polls;
    ASSERT_TRUE(runUntil([&] { return unit->plant.polls > polls; }, 20000, 10));
    ASSERT_TRUE(runUntil([&] { return p->cycle->highlight->Enabled(); }, 10000, 10));
    ASSERT_TRUE(p->stopstatus->isEnabled());
    // A channel's high alarm delay, its low alarm delay the control the pointer passes to.
    constexpr int kHighAlarmDelay = 43, kLowAlarmDelay = 44;
    c->Command1[5]->click();
    c->Text20->setFocus();
    QLineEdit* box = c->Text1[kHighAlarmDelay];
    ASSERT_TRUE(box);
    for (QTabWidget* strip : c->findChildren<QTabWidget*>())
        for (int page = 0; page < strip->count(); ++page)
            if (strip->widget(page)->isAncestorOf(box)) strip->setCurrentIndex(page);
    const QString value = QString::number(box->text().toInt() + 1);
    size_t readBeforeBox = 0;
    std::vector<unitsim::Frame> underBox;
    bool boxShown = false;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("Current Status Active") || boxShown) return;
        boxShown = true;
        readBeforeBox = unit->frames().size();
        run(3000, 50);
        underBox.assign(unit->frames().begin() + std::ptrdiff_t(readBeforeBox), unit->frames().end());
    };
    frame->mdiArea->setActiveSubWindow(c->subWindow());
    ASSERT_TRUE(testing_support::entry::activate(c));
    testing_support::entry::hover(box);
    testing_support::entry::typeOver(box, value);
    testing_support::entry::leaveTo(c->Text1[kLowAlarmDelay]);
    run(500, 50);
    program->ui.whileOpen = nullptr;
    ASSERT_TRUE(boxShown) << program->ui.titles().join(", ").toStdString() << " box " << box->objectName().toStdString()
                          << " now " << box->text().toStdString() << " typed " << value.toStdString() << " focus "
                          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_FALSE(p->stopstatus->isEnabled());
    for (const unitsim::Frame& f : underBox)
        ADD_FAILURE() << "the unit read " << f.preamble << " \"" << f.body.toStdString() << "\" under the box";
}

// ---------------------------------------------------------------- unit events end the work

struct EventCase {
    const char* name;
    Transfer transfer;
    const char* event;
    const char* box;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class EventDuringTransfer : public ::testing::TestWithParam<EventCase>, protected LineOwner {};

// The unit's event alone on the line mid-transfer, time going on under its box: the transfer
// has ended before the box shows (timers, progress window, frame), and no box follows it.
TEST_P(EventDuringTransfer, EndsTheTransferBeforeItsOneBox) {
    const EventCase& e = GetParam();
    ASSERT_NO_FATAL_FAILURE(openSideBySide());
    (e.transfer == Transfer::UploadAll ? c->uploadall : c->downloadall)->click();
    runTransfer([&] { return channelRequests() >= 10; });
    ASSERT_TRUE(transferring()) << program->ui.titles().join(", ").toStdString();
    // The next request goes unanswered: the event comes alone.
    unit->silentTransfers = unit->transferRequests() + 1000;
    const int asked = unit->transferRequests();
    runUntil([&] { return unit->transferRequests() > asked; }, 10000, 10);
    run(200, 10);
    settle();
    ASSERT_TRUE(transferring());
    bool endedUnderBox = false;
    QObject whys;
    std::vector<LineGone> gone;
    QObject::connect(&UnitLine::of(*program->forms), &UnitLine::lineGone, &whys, [&](LineGone why) { gone.push_back(why); });
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String(e.box)) return;
        endedUnderBox = !transferring() && c && !c->Timer5->Enabled() && !c->Timer6->Enabled() &&
                        !program->forms->find<upload>() && !program->forms->frameHeld();
        run(12000, 100);
    };
    unit->send(e.event);
    pumpUntil([&] { return !program->ui.boxes.empty(); }, 3000);
    program->ui.whileOpen = nullptr;
    run(12000, 100);
    EXPECT_EQ(program->ui.titles(), QStringList{QString::fromLatin1(e.box)});
    EXPECT_TRUE(endedUnderBox);
    ASSERT_FALSE(gone.empty());
    EXPECT_EQ(gone.front(), QByteArray(e.event) == "nocomp" ? LineGone::NoComputerComms : LineGone::Restart);
    EXPECT_FALSE(transferring());
    EXPECT_FALSE(program->forms->frameHeld());
}

INSTANTIATE_TEST_SUITE_P(
    Events, EventDuringTransfer,
    ::testing::Values(EventCase{"upload_all_nocomp", Transfer::UploadAll, "nocomp", "Frostrel Invaild"},
                      EventCase{"download_all_nocomp", Transfer::DownloadAll, "nocomp", "Frostrel Invaild"},
                      EventCase{"upload_all_restart", Transfer::UploadAll, "AT&FE0", "No Response"},
                      EventCase{"download_all_restart", Transfer::DownloadAll, "AT&FE0", "No Response"}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- polls under the line's end

struct LineEndCase {
    const char* name;
    const char* event;
    const char* box;
};
void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

class PollsAtTheLinesEnd : public ::testing::TestWithParam<LineEndCase>, protected LineOwner {};

// The plant table polls every second when the unit's event ends the line, time going on under the
// event's box: the line is gone from the moment the event is read, so the unit hears nothing more
// (no poll, no add-on request) under the box or after it.
TEST_P(PollsAtTheLinesEnd, TheUnitHearsNothingMore) {
    const LineEndCase& e = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    frame->mnustatuspon->trigger();
    frmstatusp* plant = program->forms->find<frmstatusp>();
    ASSERT_TRUE(plant);
    QLineEdit* seconds = plant->Text10[1];
    seconds->setFocus();
    seconds->selectAll();
    QTest::keyClicks(seconds, QStringLiteral("1"));
    QTest::mouseClick(plant->startstatus, Qt::LeftButton);
    const int pollsAtStart = unit->plant.polls;
    ASSERT_TRUE(runUntil([&] { return unit->plant.polls >= pollsAtStart + 3; }, 20000));
    // The event comes once the line is quiet, between two polls.
    runUntil([&] { return !lineAwaitsReply(); }, 5000, 10);
    program->ui.boxes.clear();
    size_t heardAtBox = 0;
    std::optional<size_t> heardUnderBox;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String(e.box)) return;
        rest();  // the hang-up written before the box, if any, read
        heardAtBox = unit->frames().size();
        run(12000, 100);
        heardUnderBox = unit->frames().size() - heardAtBox;
    };
    unit->send(e.event);
    ASSERT_TRUE(runUntil([&] { return !program->ui.boxes.empty(); }, 3000, 10));
    program->ui.whileOpen = nullptr;
    run(12000, 100);
    EXPECT_EQ(program->ui.titles(), QStringList{QString::fromLatin1(e.box)});
    EXPECT_EQ(heardUnderBox, std::optional<size_t>(0));
    EXPECT_EQ(unit->frames().size(), heardAtBox) << "the unit heard a request after the line's end";
    EXPECT_FALSE(UnitLine::of(sel->forms).portOpen());
}

INSTANTIATE_TEST_SUITE_P(Events, PollsAtTheLinesEnd,
                         ::testing::Values(LineEndCase{"nocomp", "nocomp", "Frostrel Invaild"},
                                           LineEndCase{"restart", "AT&FE0", "No Response"}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- notices behind the line's end

struct NoticeBehindCase {
    const char* name;
    const char* event;
    const char* box;
};
void PrintTo(const NoticeBehindCase& c, std::ostream* os) { *os << c.name; }

class NoticeBehindALineEvent : public ::testing::TestWithParam<NoticeBehindCase>, protected LineOwner {};

// An upload of new alarms waits for a record; the unit's event comes and "alm-new" right behind it,
// time going on under the event's box: the line is gone, so no upload of new alarms starts on it
// (it would fail on the closed port with a box of its own).
TEST_P(NoticeBehindALineEvent, GoesWithTheLine) {
    const NoticeBehindCase& e = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    frmalarm* a = openAlarmLog(4, 2);
    ASSERT_TRUE(a);
    QTest::mouseClick(a->uploadnew, Qt::LeftButton);
    runUntil([&] { return unit->alarmLog.nextRecords >= 2; }, 5000, 10);
    run(200, 10);
    ASSERT_TRUE(a->alarm_upload_running);
    const int requests = unit->alarmLog.requests;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box&) { run(3000, 50); };
    unit->send(e.event);
    unit->newAlarmNotice();
    runUntil([&] { return !program->ui.boxes.empty(); }, 5000, 10);
    run(12000, 100);
    program->ui.whileOpen = nullptr;
    EXPECT_EQ(program->ui.titles().join(", ").toStdString(), e.box);
    EXPECT_EQ(unit->alarmLog.requests, requests);
    ASSERT_TRUE(a = program->forms->find<frmalarm>());
    EXPECT_FALSE(a->alarm_upload_running);
    EXPECT_FALSE(program->forms->frameHeld());
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
}

INSTANTIATE_TEST_SUITE_P(Events, NoticeBehindALineEvent,
                         ::testing::Values(NoticeBehindCase{"behind_nocomp", "nocomp", "Frostrel Invaild"},
                                           NoticeBehindCase{"behind_a_restart", "AT&FE0", "No Response"}),
                         [](const auto& i) { return std::string(i.param.name); });

class NoticeAheadOfALineEvent : public ::testing::TestWithParam<NoticeBehindCase>, protected LineOwner {};

// "alm-new" and the unit's event read in one pass, the line idle: the notice goes with the line,
// no request for new alarms goes out to be cut by the event behind it.
TEST_P(NoticeAheadOfALineEvent, GoesWithTheLine) {
    const NoticeBehindCase& e = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    runUntil([&] { return !lineAwaitsReply(); }, 5000);
    program->ui.boxes.clear();
    const int requests = unit->alarmLog.requests;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box&) { run(3000, 50); };
    // One write, so that one read takes both.
    unit->clearSplit();
    unit->send(QByteArray("alm-new") + e.event);
    runUntil([&] { return !program->ui.boxes.empty(); }, 5000, 10);
    run(3000, 100);
    program->ui.whileOpen = nullptr;
    EXPECT_EQ(program->ui.titles().join(", ").toStdString(), e.box);
    EXPECT_EQ(unit->alarmLog.requests, requests);
    EXPECT_FALSE(program->forms->find<frmalarm>());
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
}

INSTANTIATE_TEST_SUITE_P(Events, NoticeAheadOfALineEvent,
                         ::testing::Values(NoticeBehindCase{"ahead_of_nocomp", "nocomp", "Frostrel Invaild"},
                                           NoticeBehindCase{"ahead_of_a_restart", "AT&FE0", "No Response"}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- notices under boxes of work

class NoticeUnderABoxOfWork : public ::testing::Test, protected LineOwner {};

// "alm-new" under the alarm log's own "Load all Alarms" confirmation: held until the confirmed
// upload asks for every alarm, which answers it; nothing crosses the upload and nothing more is
// asked after it (a second request would only find no new alarm).
TEST_F(NoticeUnderABoxOfWork, TheAlarmLogsConfirmation) {
    ASSERT_NO_FATAL_FAILURE(start());
    frmalarm* a = openAlarmLog(6);
    ASSERT_TRUE(a);
    const int requests = unit->alarmLog.requests;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("Load all Alarms")) return;
        unit->newAlarmNotice();
        rest();  // the notice taken in
        run(500, 50);
    };
    program->ui.answers = {platform::Answer::OK};
    QStringList trace;
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) { trace << h; };
    QTest::mouseClick(a->upload, Qt::LeftButton);
    program->ui.whileOpen = nullptr;
    ASSERT_TRUE(a->alarm_upload_running);
    // Through the upload the notice waits: nothing is asked until its sixth record is in.
    for (int i = 0; i < 400 && a && trace.count(QStringLiteral("frmalarm.alarm_do")) < 6; ++i) {
        run(20, 20);
        if (trace.count(QStringLiteral("frmalarm.alarm_do")) < 6) {
            EXPECT_EQ(unit->alarmLog.requests, requests + 1) << "a request crossed the upload " << trace.join(",").toStdString();
        }
    }
    ASSERT_TRUE(a);
    runUntil([&] { return !a->alarm_upload_running; }, 5000, 50);
    ASSERT_FALSE(a->alarm_upload_running);
    // The upload stored every alarm once, and it answered the notice.
    QStringList channels;
    for (const QVariantList& r : rows(QStringLiteral("Alarm Log")))
        if (!r.value(1).toString().isEmpty()) channels << r.value(1).toString();
    QStringList expected;
    for (int i = 0; i < 6; ++i) expected << QStringLiteral("Ch %1").arg(200 + i);
    EXPECT_EQ(channels, expected);
    run(3000, 50);
    EXPECT_EQ(unit->alarmLog.requests, requests + 1);
    EXPECT_EQ(program->ui.titles().value(0), QStringLiteral("Load all Alarms"));
    EXPECT_FALSE(program->ui.titles().contains(QStringLiteral("No Alarms Logged")))
        << program->ui.titles().join(", ").toStdString();
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
}

// "alm-new" under the box that ends a cut data log upload: the alarm log does not open under
// it; once it is answered the notice is acted on, once.
TEST_F(NoticeUnderABoxOfWork, TheBoxThatEndsACutLogUpload) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < 6; ++i) {
        unitsim::LogEntry e;
        e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        e.values = {{1, "55"}};
        unit->dataLog.records.push_back(e);
    }
    unit->dataLog.delayMs = 10;
    unit->dataLog.silentAfter = 3;
    frame->mnuhistoryon->trigger();
    frmhistory* h = program->forms->find<frmhistory>();
    ASSERT_TRUE(h);
    program->ui.boxes.clear();
    const int requests = unit->alarmLog.requests;
    bool openedUnderBox = false;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("Communications Fail")) return;
        unit->newAlarmNotice();
        run(3000, 50);
        openedUnderBox = frame->alarm_open || unit->alarmLog.requests > requests;
    };
    QTest::mouseClick(h->uploadnew, Qt::LeftButton);
    runUntil([&] { return !program->ui.boxes.empty(); }, 20000, 50);
    program->ui.whileOpen = nullptr;
    ASSERT_EQ(program->ui.titles().value(0), QStringLiteral("Communications Fail"));
    EXPECT_FALSE(openedUnderBox);
    runUntil([&] { return unit->alarmLog.requests > requests; }, 5000, 50);
    run(3000, 50);
    EXPECT_TRUE(frame->alarm_open);
    EXPECT_EQ(unit->alarmLog.requests, requests + 1);
}

// "alm-new" under the data log's "Load all Data Logged" confirmation: the alarm log does not open
// under it (it would close the data log behind the box); the confirmed reload runs whole, then the
// new alarms are asked for, once.
TEST_F(NoticeUnderABoxOfWork, TheDataLogsConfirmation) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < 6; ++i) {
        unitsim::LogEntry e;
        e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        e.values = {{1, "55"}};
        unit->dataLog.records.push_back(e);
    }
    unit->dataLog.delayMs = 10;
    frame->mnuhistoryon->trigger();
    const QPointer<frmhistory> h = program->forms->find<frmhistory>();
    ASSERT_TRUE(h);
    runUntil([&] { return !lineAwaitsReply(); }, 5000);
    program->ui.boxes.clear();
    const int requests = unit->alarmLog.requests;
    bool openedUnderBox = false;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("Load all Data Logged")) return;
        unit->newAlarmNotice();
        rest();  // the notice taken in
        run(1000, 50);
        openedUnderBox = frame->alarm_open || unit->alarmLog.requests > requests;
    };
    // The unit hears the alarm log's request only once the reload is over (the program's own
    // step may end the reload and send it at once, so a count taken after would not tell).
    int crossings = 0;
    const QMetaObject::Connection watch =
        QObject::connect(unit.get(), &unitsim::SimUnit::frameReceived, [&](const unitsim::Frame& f) {
            if (f.preamble == 85 && f.eot && (f.body == "D" || f.body == "b") && h && h->log_upload_running)
                ++crossings;
        });
    program->ui.answers = {platform::Answer::OK};
    QTest::mouseClick(h->upload, Qt::LeftButton);
    program->ui.whileOpen = nullptr;
    EXPECT_FALSE(openedUnderBox);
    ASSERT_TRUE(program->forms->isLoaded(h));
    ASSERT_TRUE(h->log_upload_running);
    // The alarm log that opens once the reload is over closes the data log, maybe in the same step.
    runUntil([&] { return !h || !h->log_upload_running; }, 10000, 50);
    ASSERT_TRUE(!h || !h->log_upload_running);
    QObject::disconnect(watch);
    EXPECT_EQ(crossings, 0) << "a request crossed the reload";
    QStringList stored;
    for (const QVariantList& r : rows(QStringLiteral("History")))
        if (!r.value(0).toString().isEmpty()) stored << r.value(0).toString();
    EXPECT_EQ(stored.size(), 6);
    runUntil([&] { return unit->alarmLog.requests > requests; }, 5000, 50);
    run(3000, 50);
    EXPECT_TRUE(frame->alarm_open);
    EXPECT_EQ(unit->alarmLog.requests, requests + 1);
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- polls are awaited replies

class NoticeDuringAPoll : public ::testing::Test, protected LineOwner {};

// The plant table's add-on request is out and its reply slow: "alm-new" waits for that reply
// (the alarm log's request would queue behind it at the unit), then opens the alarm log once.
TEST_F(NoticeDuringAPoll, WaitsForTheAddonReply) {
    ASSERT_NO_FATAL_FAILURE(start());
    frame->mnustatuspon->trigger();
    ASSERT_TRUE(program->forms->find<frmstatusp>());
    ASSERT_TRUE(runUntil([&] { return unit->plant.polls > 0; }, 20000, 50));
    unit->plant.delayMs = 1500;
    const int monitor = unit->plant.monitorPolls;
    ASSERT_TRUE(runUntil([&] { return unit->plant.monitorPolls > monitor; }, 10000, 50));
    const int requests = unit->alarmLog.requests;
    unit->newAlarmNotice();
    rest();  // the notice taken in
    run(1000, 50);
    EXPECT_FALSE(frame->alarm_open) << "the notice crossed the add-on reply";
    EXPECT_TRUE(runUntil([&] { return frame->alarm_open && unit->alarmLog.requests > requests; }, 6000, 50));
    run(3000, 50);
    EXPECT_EQ(unit->alarmLog.requests, requests + 1);
    EXPECT_FALSE(program->ui.titles().contains(QStringLiteral("Communications Fail")));
}

// ---------------------------------------------------------------- nothing asked under a box

// While the operator reads a box, the unit is asked nothing but long work's own requests: every
// window that asks by itself (a status table's polls and the request after its reply, the front
// panel's automatic updates, the selection window's connect request) lets its turn go while the
// box is open, and asks again once it has closed. The box is another window's: the channel
// window's "Invalid Value", the about window's word that it has no system information.
enum class Asker { PlantPolls, PlantAfterReply, FrontPanelUpdates, ConnectRequest };
struct QuietCase {
    const char* name;
    Asker asker;
};

class QuietUnderABox : public ::testing::TestWithParam<QuietCase>, protected LineOwner {
protected:
    // The channel window's high alarm delay given a value out of its range: "Invalid Value".
    void typeOutOfRange() {
        constexpr int kHighAlarmDelay = 43, kLowAlarmDelay = 44;
        c->Command1[5]->click();
        QLineEdit* box = c->Text1[kHighAlarmDelay];
        for (QTabWidget* strip : c->findChildren<QTabWidget*>())
            for (int page = 0; page < strip->count(); ++page)
                if (strip->widget(page)->isAncestorOf(box)) strip->setCurrentIndex(page);
        frame->mdiArea->setActiveSubWindow(c->subWindow());
        ASSERT_TRUE(testing_support::entry::activate(c));
        testing_support::entry::hover(box);
        testing_support::entry::typeOver(box, QStringLiteral("9999"));
        testing_support::entry::leaveTo(c->Text1[kLowAlarmDelay]);
    }
    // How far the program's writes reach, as the unit reads them.
    qint64 programWrote() {
        unit->readNow();
        return unit->bytesRead() + (port_ && port_->isOpen() ? port_->bytesToWrite() : 0);
    }
};

TEST_P(QuietUnderABox, NothingIsAskedUntilItCloses) {
    const Asker asker = GetParam().asker;
    QString title = QStringLiteral("Invalid Value");
    frmstatusp* p = nullptr;
    QPointer<frmfront> fp;
    if (asker == Asker::ConnectRequest) {
        ASSERT_NO_FATAL_FAILURE(connectingBesideTheChannelWindow());
    } else if (asker == Asker::FrontPanelUpdates) {
        ASSERT_NO_FATAL_FAILURE(start());
        frame->mnufronton->trigger();
        fp = program->forms->find<frmfront>();
        ASSERT_TRUE(fp);
        run(2000, 50);
        testing_support::click(fp->CmdAutoStart);
        ASSERT_TRUE(runUntil([&] { return unit->front.keys.size() >= 3; }, 5000));
        // The box of the about window's system information, on a machine without the program.
        frame->mnuabout->trigger();
        title = QStringLiteral("Frostrel");
    } else {
        ASSERT_NO_FATAL_FAILURE(openSideBySide());
        p = program->forms->find<frmstatusp>();
        ASSERT_TRUE(p);
        testing_support::click(p->startstatus);
        const int polls = unit->plant.polls;
        ASSERT_TRUE(runUntil([&] { return unit->plant.polls > polls; }, 20000, 10));
        // The reply just read (the request after it still to go), or every request of it gone.
        if (asker == Asker::PlantAfterReply)
            ASSERT_TRUE(runUntil([&] { return p->cycle->highlight->Enabled(); }, 10000, 10));
        else
            ASSERT_TRUE(runUntil([&] { return !p->cycle->highlight->Enabled() && !lineAwaitsReply(); }, 10000, 10));
    }
    bool shown = false;
    qint64 wroteBefore = 0, readUnder = 0;
    size_t framesBefore = 0;
    std::vector<unitsim::Frame> heardUnder;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != title || shown) return;
        shown = true;
        wroteBefore = programWrote();
        framesBefore = unit->frames().size();
        run(25000, 50);
        unit->readNow();
        readUnder = unit->bytesRead() - wroteBefore;
        heardUnder.assign(unit->frames().begin() + std::ptrdiff_t(framesBefore), unit->frames().end());
    };
    if (asker == Asker::FrontPanelUpdates) {
        frmAbout* about = program->forms->find<frmAbout>();
        ASSERT_TRUE(about);
        testing_support::click(about->cmdSysInfo);
    } else
        typeOutOfRange();
    program->ui.whileOpen = nullptr;
    ASSERT_TRUE(shown) << program->ui.titles().join(", ").toStdString();
    EXPECT_LE(readUnder, 0) << "the unit read " << readUnder << " bytes written under the box";
    for (const unitsim::Frame& f : heardUnder)
        ADD_FAILURE() << "the unit read " << f.preamble << " \"" << f.body.toStdString() << "\" under \"" << title.toStdString()
                      << "\"";
    // Once it has closed, each asks again (the plant table is stopped after it: the value typed
    // in the channel window stops status polling, as any set point change does).
    const size_t keysAfter = unit->front.keys.size();
    if (asker == Asker::FrontPanelUpdates) {
        EXPECT_TRUE(runUntil([&] { return unit->front.keys.size() > keysAfter; }, 3000)) << "the updates go on";
        EXPECT_TRUE(fp && fp->Timer3->Enabled() && fp->CmdAutoStop->isEnabled());
    }
    if (asker == Asker::ConnectRequest) {
        EXPECT_TRUE(runUntil([&] { return sel->Label1[2]->text() == "Connected To"; }, 10000)) << "it connects";
    }
    if (p) {
        EXPECT_EQ(program->ui.titles().value(1), QStringLiteral("Current Status Active"));
    }
}

INSTANTIATE_TEST_SUITE_P(Askers, QuietUnderABox,
                         ::testing::Values(QuietCase{"PlantTablePolls", Asker::PlantPolls},
                                           QuietCase{"PlantTablesRequestAfterItsReply", Asker::PlantAfterReply},
                                           QuietCase{"FrontPanelUpdates", Asker::FrontPanelUpdates},
                                           QuietCase{"ConnectRequestAgain", Asker::ConnectRequest}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
