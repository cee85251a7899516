// Long work starts on a free line and every close of the line ends it. The unit paced at 9600 baud
// with its replies split; the plant pressure table's reply on the line when the work is pressed,
// the channel window open beside the table, a log window opened over it (closing it) just before
// the press: the work waits for that reply, which the table gets if it is still open. A port
// error, a lost device or the database failure that closes every window ends the work before its
// one box. Judged on the unit's side too: a request of another window read while the work held
// the line, or the work's request read before the unit had sent the whole reply, fails.
#include "channels/display/channels.h"
#include "link/UnitLine.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "platform/Ui.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QPointer>
#include <gtest/gtest.h>
#include "tests/support/LineProbe.h"

using platform::Database;
using testing_support::LinkedUnit;
using testing_support::pumpUntil;
using namespace testing_support::unitchannels;

namespace {

enum class Work {
    UploadOne, UploadAll, DownloadOne, DownloadAll,
    DataNew, DataReload, DataReset, PowerNew, PowerReset,
    AlarmNew, AlarmReload, AlarmReset, AlarmResetEmpty,  // the last with no alarm in the unit's log
};
struct WorkRow {
    const char* name;
    Work work;
};
const WorkRow kWorks[] = {
    {"upload_channel", Work::UploadOne}, {"upload_all", Work::UploadAll},
    {"download_channel", Work::DownloadOne}, {"download_all", Work::DownloadAll},
    {"data_new", Work::DataNew}, {"data_reload", Work::DataReload},
    {"data_reset", Work::DataReset}, {"power_new", Work::PowerNew},
    {"power_reset", Work::PowerReset}, {"alarms_new", Work::AlarmNew},
    {"alarms_reload", Work::AlarmReload}, {"alarms_reset", Work::AlarmReset},
    {"alarms_reset_empty", Work::AlarmResetEmpty},
};

bool plantRequest(const unitsim::Frame& f) {
    return f.eot && ((f.preamble == 0 && f.body == "T") || (f.preamble == 85 && f.body == "t"));
}

class FreeLine : public LinkedUnit {
protected:
    Work work = Work::UploadOne;
    QPointer<Form> w;
    QPointer<frmstatusp> plant;
    int oldRows = 0;
    QStringList trace;
    // What the unit read while the work held the line, from the press on.
    bool pressed = false, workEnded = false;
    QStringList crossings;      // the plant table's requests
    int workRequests = 0;       // the work's own

    QString unitFile() const { return folder->file(QStringLiteral("t-1.mdb")); }
    QList<QVariantList> rows(const QString& table) const {
        auto db = Database::Open(unitFile());
        return db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
    UnitLine& line() { return UnitLine::of(*program->forms); }
    bool lineAtRest() { return !lineAwaitsReply() && !unit->inFlight(); }
    bool channelsWork() const { return work <= Work::DownloadAll; }
    bool dataWork() const { return work == Work::DataNew || work == Work::DataReload || work == Work::DataReset; }
    bool powerWork() const { return work == Work::PowerNew || work == Work::PowerReset; }
    bool alarmWork() const {
        return work == Work::AlarmNew || work == Work::AlarmReload || work == Work::AlarmReset || work == Work::AlarmResetEmpty;
    }
    bool reset() const {
        return work == Work::DataReset || work == Work::PowerReset || work == Work::AlarmReset || work == Work::AlarmResetEmpty;
    }
    // The box that tells the unit's answer to a reset.
    QString resetAnswerBox() const {
        switch (work) {
        case Work::DataReset:
        case Work::PowerReset: return QStringLiteral("Data Log Reset");
        case Work::AlarmReset: return QStringLiteral("Alarm Log Reset");
        case Work::AlarmResetEmpty: return QStringLiteral("No Alarms");
        default: return {};
        }
    }
    // The unit's alarm log, empty for the reset that finds none.
    void logAlarms() {
        if (work == Work::AlarmResetEmpty)
            unit->alarmLog.delayMs = 10;
        else
            logRoomAlarms(6);
    }

    // The plant table polled once (its add-on too), the channel window opened beside it, tiled;
    // the line at rest.
    void open(Work wk) {
        work = wk;
        beforeLoad = [](testing_support::ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
        ASSERT_NO_FATAL_FAILURE(start());
        fillUnit(*unit, descriptorBounds(unitFile()));
        for (unitsim::LogReply* log : {&unit->dataLog, &unit->powerLog})
            for (int i = 0; i < 6; ++i) {
                unitsim::LogEntry e;
                e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
                e.values = {{1, QByteArray::number(50 + i)}};
                e.watts = QByteArray::number(100 + i);
                log->records.push_back(e);
            }
        logAlarms();
        {
            auto db = Database::Open(unitFile());
            for (int i = 0; i < 3; ++i) {
                const QString date = QStringLiteral("01/01/2026 09:%1:00").arg(i, 2, 10, QLatin1Char('0'));
                db->exec(QStringLiteral("INSERT INTO History(\"Date\") VALUES(?)"), {date});
                db->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Period\", \"Watts\") VALUES(?, 900, 1)"), {date});
            }
        }
        oldRows = int(rows(logTable()).size());
        unit->setLinePacing(9600);
        frame->mnustatuspon->trigger();
        plant = program->forms->find<frmstatusp>();
        ASSERT_TRUE(plant);
        ASSERT_TRUE(runUntil([&] { return unit->plant.monitorPolls > 0 && lineAtRest(); }, 30000, 50));
        if (channelsWork()) {
            ASSERT_NO_FATAL_FAILURE(openWorkWindow());
            ASSERT_TRUE(program->forms->isLoaded(plant)) << "the plant table stays open beside the channel window";
            frame->WindowTileHor->trigger();
        }
        ASSERT_TRUE(runUntil([&] { return lineAtRest(); }, 30000, 50));
        run(500, 50);
        program->ui.boxes.clear();
        unit->clearLog();
        UnitLine::of(sel->forms).traceDispatch = [this](const QString& h) { trace << h; };
        QObject::connect(unit.get(), &unitsim::SimUnit::frameReceived, scheduled.get(), [this](const unitsim::Frame& f) {
            if (plantRequest(f) && !pressed) replyEndBytes = unit->bytesWritten() + replyLength(f);
            if (!pressed || workEnded) return;
            if (plantRequest(f)) {
                crossings << QString::fromLatin1(unitsim::printable(f.body));
                return;
            }
            if (workRequests++ == 0) {
                firstRequestAt = f.at;
                if (unit->bytesWritten() < replyEndBytes) early = true;
            }
        });
    }
    // The window of the work, from its View item.
    void openWorkWindow() {
        if (channelsWork()) {
            frame->mnuchannelson->trigger();
            w = program->forms->find<channels>();
        } else if (dataWork()) {
            frame->mnuhistoryon->trigger();
            w = program->forms->find<frmhistory>();
        } else if (powerWork()) {
            frame->mnupoweron->trigger();
            w = program->forms->find<frmpower>();
        } else {
            frame->mnualarmon->trigger();
            w = program->forms->find<frmalarm>();
        }
        ASSERT_TRUE(w);
    }
    int replyLength(const unitsim::Frame& f) const {
        return f.body == "t" ? int(unit->plant.alarmRecord(14).size()) + 6 : int(unit->plant.record().size()) + 6;
    }
    qint64 replyEndBytes = 0;  // the unit's bytes written once the reply on the line is all out
    qint64 replyEndAt = -1;    // when that was
    qint64 firstRequestAt = -1;
    bool early = false;        // the work's first request read before then
    QString logTable() const { return powerWork() ? QStringLiteral("Power") : QStringLiteral("History"); }

    void press() {
        using testing_support::click;
        program->ui.answers = {platform::Answer::OK};
        pressed = true;
        switch (work) {
        case Work::UploadOne: click(static_cast<channels*>(w.data())->uploadchan); break;
        case Work::UploadAll: click(static_cast<channels*>(w.data())->uploadall); break;
        case Work::DownloadOne: click(static_cast<channels*>(w.data())->downloadchan); break;
        case Work::DownloadAll: click(static_cast<channels*>(w.data())->downloadall); break;
        case Work::DataNew:
        case Work::PowerNew: click(static_cast<LogWindow*>(w.data())->uploadnew); break;
        case Work::DataReload: click(static_cast<LogWindow*>(w.data())->upload); break;
        case Work::DataReset:
        case Work::PowerReset: click(static_cast<LogWindow*>(w.data())->Command3); break;
        case Work::AlarmNew: click(static_cast<frmalarm*>(w.data())->uploadnew); break;
        case Work::AlarmReload: click(static_cast<frmalarm*>(w.data())->upload); break;
        case Work::AlarmReset:
        case Work::AlarmResetEmpty: click(static_cast<frmalarm*>(w.data())->Command3); break;
        }
    }

    // The work has run far enough to be judged: a transfer of one channel or an upload over, a
    // transfer of all channels four channels in, a reset answered.
    bool done() {
        if (!w) return true;
        switch (work) {
        case Work::UploadOne:
        case Work::DownloadOne: return workRequests > 0 && static_cast<channels*>(w.data())->transfer_state == channels::Transfer::Idle;
        case Work::UploadAll: return unit->recordsSent.size() >= 5;
        case Work::DownloadAll: return unit->downloadsStored.size() >= 4 || unit->downloadsReceived.size() >= 5;
        case Work::DataNew:
        case Work::DataReload:
        case Work::PowerNew: return workRequests > 0 && !static_cast<LogWindow*>(w.data())->log_upload_running;
        case Work::AlarmNew:
        case Work::AlarmReload: return workRequests > 0 && !static_cast<frmalarm*>(w.data())->alarm_upload_running;
        case Work::DataReset: return unit->dataLog.clears > 0 && program->ui.titles().contains(resetAnswerBox());
        case Work::PowerReset: return unit->powerLog.clears > 0 && program->ui.titles().contains(resetAnswerBox());
        case Work::AlarmReset:
        case Work::AlarmResetEmpty: return unit->alarmLog.clears > 0 && program->ui.titles().contains(resetAnswerBox());
        }
        return true;
    }
    void runToDone() {
        for (int i = 0; i < 6000 && !done(); ++i) {
            run(10, 10);
            if (replyEndAt < 0 && unit->bytesWritten() >= replyEndBytes) replyEndAt = program->clock.msecs();
        }
        workEnded = true;
    }

    // The boxes the work shows when all goes well: its confirmation, the unit's answer to a reset.
    QStringList ownBoxes() const {
        switch (work) {
        case Work::DataReload: return {QStringLiteral("Load all Data Logged")};
        case Work::AlarmReload: return {QStringLiteral("Load all Alarms")};
        case Work::DataReset:
        case Work::PowerReset: return {QStringLiteral("Reset Data Logged logged"), resetAnswerBox()};
        case Work::AlarmReset:
        case Work::AlarmResetEmpty: return {QStringLiteral("Reset Alarms"), resetAnswerBox()};
        default: return {};
        }
    }

    // What the work stored (or the unit stored, for a download) is whole and right.
    void checkWhole() {
        switch (work) {
        case Work::UploadOne:
        case Work::UploadAll:
        case Work::DownloadOne:
        case Work::DownloadAll: {
            const auto stored = rows(QStringLiteral("setpoints"));
            ASSERT_GE(stored.size(), kChannels);
            const int n = work == Work::UploadOne || work == Work::DownloadOne ? 1 : 3;
            for (int i = 0; i < n; ++i)
                EXPECT_TRUE(differences(stored[i], *unit, i, 14).isEmpty())
                    << "channel " << i + 1 << ": " << differences(stored[i], *unit, i, 14).join("; ").toStdString();
            break;
        }
        case Work::DataNew:
        case Work::DataReload:
        case Work::PowerNew: {
            QStringList dates;
            for (const QVariantList& r : rows(logTable()))
                if (!r.value(0).toString().isEmpty()) dates << r.value(0).toString();
            const int expected = work == Work::DataReload ? 6 : oldRows + 6;
            EXPECT_EQ(dates.size(), expected) << dates.join(", ").toStdString();
            EXPECT_EQ(dates.removeDuplicates(), 0);
            for (int i = 0; i < 6; ++i)
                EXPECT_TRUE(dates.filter(QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'))).size() == 1)
                    << "record " << i << " of the unit";
            break;
        }
        case Work::AlarmNew:
        case Work::AlarmReload: {
            QStringList stored;
            for (const QVariantList& r : rows(QStringLiteral("Alarm Log")))
                if (!r.value(1).toString().isEmpty()) stored << r.value(1).toString();
            QStringList expected;
            for (int i = 0; i < 6; ++i) expected << QStringLiteral("Ch %1").arg(200 + i);
            EXPECT_EQ(stored, expected);
            break;
        }
        case Work::DataReset: EXPECT_EQ(unit->dataLog.clears, 1); break;
        case Work::PowerReset: EXPECT_EQ(unit->powerLog.clears, 1); break;
        case Work::AlarmReset:
        case Work::AlarmResetEmpty: EXPECT_EQ(unit->alarmLog.clears, 1); break;
        }
    }
};

// ---------------------------------------------------------------- work starts on a free line

enum class OnLine { Now, Periodic, Addon };
enum class Moment { Start, Middle, End };
struct FreeCase {
    std::string name;
    Work work;
    OnLine onLine;
    Moment moment;
};
void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.name; }

std::vector<FreeCase> freeCases() {
    std::vector<FreeCase> out;
    const std::pair<const char*, OnLine> replies[] = {{"now", OnLine::Now}, {"periodic", OnLine::Periodic}, {"addon", OnLine::Addon}};
    const std::pair<const char*, Moment> moments[] = {{"start", Moment::Start}, {"middle", Moment::Middle}, {"end", Moment::End}};
    for (const WorkRow& wr : kWorks)
        for (const auto& [rn, r] : replies)
            for (const auto& [mn, m] : moments) {
                out.push_back({std::string(wr.name) + "_" + rn + "_" + mn, wr.work, r, m});
            }
    return out;
}

class WorkStartsOnAFreeLine : public ::testing::TestWithParam<FreeCase>, protected FreeLine {};

// The press holds the frame at once; the table, if still open, gets its reply whole; the work's
// first request reaches the unit only once the unit has sent all of that reply, and soon after it
// has been read (read by nobody, for a table closed by the log window), nothing of the table's
// while the work holds the line; the work stores what it should and no box blames the unit.
TEST_P(WorkStartsOnAFreeLine, TheReplyOnTheLineIsReadFirst) {
    const FreeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(c.work));
    const int polls = unit->plant.polls, monitors = unit->plant.monitorPolls;
    const auto plantReplies = [&] { return int(trace.count(QStringLiteral("frmstatusp.statusp_do"))); };
    const int repliesBefore = plantReplies();
    using testing_support::click;
    // The table's request goes out; the unit has read it once its count moves.
    std::function<bool()> asked;
    switch (c.onLine) {
    case OnLine::Now:
        ASSERT_TRUE(plant->nowstatus->isEnabled());
        click(plant->nowstatus);
        asked = [&] { return unit->plant.polls > polls; };
        break;
    case OnLine::Periodic:
        click(plant->startstatus);
        // The period's own poll, after the first and its add-on.
        ASSERT_TRUE(runUntil([&] { return plantReplies() > repliesBefore; }, 30000, 10));
        ASSERT_TRUE(runUntil([&] { return unit->plant.monitorPolls > monitors; }, 30000, 10));
        ASSERT_TRUE(runUntil([&] { return lineAtRest(); }, 30000, 10));
        asked = [&, p = unit->plant.polls] { return unit->plant.polls > p; };
        break;
    case OnLine::Addon:
        ASSERT_TRUE(plant->nowstatus->isEnabled());
        click(plant->nowstatus);
        ASSERT_TRUE(runUntil([&] { return plantReplies() > repliesBefore; }, 30000, 10));
        asked = [&] { return unit->plant.monitorPolls > monitors; };
        break;
    }
    const QString handler = c.onLine == OnLine::Addon ? QStringLiteral("frmstatusp.statuspa_do") : QStringLiteral("frmstatusp.statusp_do");
    ASSERT_TRUE(runUntil(asked, 70000, 10));
    const int length = int(replyEndBytes - unit->bytesWritten());
    // The moment of the press: the reply not begun, half in, all but its last pieces in.
    const int want = c.moment == Moment::Start ? 0 : c.moment == Moment::Middle ? length / 2 : length - 100;
    for (int i = 0; i < 2000 && LineProbe(sel->forms).unreadChars() < want; ++i) {
        program->clock.advance(10);
        pumpUntil([&] { return !unit->inFlight(); });
    }
    ASSERT_GE(LineProbe(sel->forms).unreadChars(), want);
    ASSERT_LT(unit->bytesWritten(), replyEndBytes) << "the reply was all out before the press";
    const int taken = int(trace.count(handler));
    if (!channelsWork()) {
        ASSERT_NO_FATAL_FAILURE(openWorkWindow());
    }
    press();
    EXPECT_TRUE(program->forms->frameHeld()) << "the press does not hold the frame at once";
    runToDone();
    EXPECT_TRUE(done()) << "the work did not run";
    EXPECT_FALSE(early) << "the work's request reached the unit while the reply on the line was still going out";
    EXPECT_TRUE(crossings.isEmpty()) << "the table's request crossed the work: " << crossings.join(", ").toStdString();
    EXPECT_GE(replyEndAt, 0);
    EXPECT_LE(firstRequestAt - replyEndAt, 500) << "the work waited past the reply";
    if (channelsWork()) {
        EXPECT_EQ(trace.count(handler), taken + 1) << "the table did not get its reply once";
    }
    QStringList boxes = program->ui.titles();
    for (const QString& t : ownBoxes()) boxes.removeOne(t);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(", ").toStdString();
    checkWhole();
}

INSTANTIATE_TEST_SUITE_P(Presses, WorkStartsOnAFreeLine, ::testing::ValuesIn(freeCases()),
                         [](const auto& i) { return i.param.name; });

// The plant table's reply never comes: a transfer pressed meanwhile waits for the poll's
// time-out, then for the operator to answer its "No Response" box: nothing of the transfer
// goes out under the box, and it runs whole once the box has closed.
class WorkAfterATimeOut : public ::testing::Test, protected FreeLine {};

TEST_F(WorkAfterATimeOut, WaitsForItsBoxToClose) {
    ASSERT_NO_FATAL_FAILURE(open(Work::UploadAll));
    unit->plant.silentPolls = 1;
    const int polls = unit->plant.polls;
    ASSERT_TRUE(plant->nowstatus->isEnabled());
    testing_support::click(plant->nowstatus);
    ASSERT_TRUE(runUntil([&] { return unit->plant.polls > polls; }, 10000, 10));
    press();
    ASSERT_TRUE(program->forms->frameHeld());
    bool shown = false;
    int beforeBox = -1, underBox = -1;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String("No Response") || shown) return;
        shown = true;
        beforeBox = workRequests;
        run(3000, 50);
        underBox = workRequests - beforeBox;
    };
    runToDone();
    program->ui.whileOpen = nullptr;
    ASSERT_TRUE(shown) << program->ui.titles().join(", ").toStdString();
    EXPECT_EQ(beforeBox, 0) << "the transfer asked before the poll had timed out";
    EXPECT_EQ(underBox, 0) << "the transfer asked under the box";
    EXPECT_TRUE(done()) << "the transfer did not run after the box";
    EXPECT_TRUE(crossings.isEmpty()) << crossings.join(", ").toStdString();
    checkWhole();
}

// ---------------------------------------------------------------- every close of the line ends the work

enum class Close { PortErrorCancel, PortErrorOk, DeviceLost, DatabaseFails };
struct CloseCase {
    std::string name;
    Work work;
    Close close;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

std::vector<CloseCase> closeCases() {
    std::vector<CloseCase> out;
    const std::pair<const char*, Close> closes[] = {{"port_error_cancel", Close::PortErrorCancel},
                                                    {"port_error_ok", Close::PortErrorOk},
                                                    {"device_lost", Close::DeviceLost},
                                                    {"database_fails", Close::DatabaseFails}};
    for (const WorkRow& wr : kWorks)
        for (const auto& [cn, cl] : closes) out.push_back({std::string(wr.name) + "_" + cn, wr.work, cl});
    return out;
}

class LineClosesUnderWork : public ::testing::TestWithParam<CloseCase>, protected FreeLine {
protected:
    int clears() const {
        if (!unit) return 0;
        return work == Work::DataReset ? unit->dataLog.clears : work == Work::PowerReset ? unit->powerLog.clears : unit->alarmLog.clears;
    }
    // The reset's window is usable after the close: Reset asks for its confirmation again; on a
    // line still open the unit clears its log again and its answer is told, else nothing is sent.
    void resetAgain(bool lineOpen) {
        ASSERT_TRUE(w && program->forms->isLoaded(w));
        EXPECT_TRUE(w->formEnabled());
        QPushButton* button = alarmWork() ? static_cast<frmalarm*>(w.data())->Command3 : static_cast<LogWindow*>(w.data())->Command3;
        EXPECT_TRUE(button->isEnabled());
        program->ui.boxes.clear();
        const int cleared = clears();
        const size_t read = unit ? unit->frames().size() : 0;
        press();
        run(3000, 100);
        const QString confirm = alarmWork() ? QStringLiteral("Reset Alarms") : QStringLiteral("Reset Data Logged logged");
        ASSERT_FALSE(program->ui.titles().isEmpty());
        EXPECT_EQ(program->ui.titles().first(), confirm);
        if (lineOpen) {
            // The unit's alarm log is empty by now.
            const QString answer = alarmWork() ? QStringLiteral("No Alarms") : resetAnswerBox();
            EXPECT_EQ(program->ui.titles(), (QStringList{confirm, answer}));
            EXPECT_EQ(clears(), cleared + 1);
        } else if (unit) {
            EXPECT_EQ(unit->frames().size(), read) << "a request went out on the closed line";
        }
        EXPECT_FALSE(running());
    }
    bool running() const {
        if (!w || !program->forms->isLoaded(w)) return false;
        switch (work) {
        case Work::UploadOne:
        case Work::UploadAll:
        case Work::DownloadOne:
        case Work::DownloadAll: return static_cast<const channels*>(w.data())->transfer_state != channels::Transfer::Idle;
        case Work::DataNew:
        case Work::DataReload:
        case Work::PowerNew: return static_cast<const LogWindow*>(w.data())->log_upload_running;
        case Work::DataReset:
        case Work::PowerReset: return static_cast<const LogWindow*>(w.data())->Timer3->Enabled();
        case Work::AlarmNew:
        case Work::AlarmReload: return static_cast<const frmalarm*>(w.data())->alarm_upload_running;
        case Work::AlarmReset:
        case Work::AlarmResetEmpty: return static_cast<const frmalarm*>(w.data())->Timer2->Enabled();
        }
        return false;
    }
};

// The work runs, its next reply not in yet, when the line closes: the work has ended before the
// one box of the close shows (none for the database failure), time runs on under it and after
// it, and no box of the work follows; the unit reads nothing more of the work, the frame is back.
TEST_P(LineClosesUnderWork, TheWorkEndsBeforeTheOneBox) {
    const CloseCase& c = GetParam();
    work = c.work;
    beforeLoad = [](testing_support::ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
    ASSERT_NO_FATAL_FAILURE(start());
    fillUnit(*unit, descriptorBounds(unitFile()));
    for (int i = 0; i < 6; ++i) {
        unitsim::LogEntry e;
        e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        e.values = {{1, QByteArray::number(50 + i)}};
        unit->dataLog.records.push_back(e);
        unit->powerLog.records.push_back(e);
    }
    logAlarms();
    // Each reply a while after its request: the close comes between the two. The database
    // failure closes every window a second after it: a reset's answer comes later still.
    const int answerMs = reset() && c.close == Close::DatabaseFails ? 1500 : 300;
    unit->transferDelayMs = unit->dataLog.delayMs = unit->powerLog.delayMs = unit->alarmLog.delayMs = answerMs;
    ASSERT_NO_FATAL_FAILURE(openWorkWindow());
    ASSERT_TRUE(runUntil([&] { return lineAtRest(); }, 10000, 50));
    program->ui.boxes.clear();
    unit->clearLog();
    int requests = 0;
    QObject::connect(unit.get(), &unitsim::SimUnit::frameReceived, scheduled.get(), [&](const unitsim::Frame&) { ++requests; });
    press();
    // Two requests in (one for a one-shot work), its answer still to come.
    const bool oneShot = work == Work::UploadOne || work == Work::DownloadOne || reset();
    ASSERT_TRUE(runUntil([&] { return requests >= (oneShot ? 1 : 2); }, 20000, 10));
    ASSERT_TRUE(running()) << program->ui.titles().join(", ").toStdString();
    program->ui.boxes.clear();
    int requestsAtClose = requests;
    // The windows learn why the line went.
    QObject whys;
    std::vector<LineGone> gone;
    QObject::connect(&UnitLine::of(*program->forms), &UnitLine::lineGone, &whys, [&](LineGone why) { gone.push_back(why); });
    bool endedUnderBox = true;
    const QString portBox = QStringLiteral("Click Cancel to quit, OK to ignore.");
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != portBox) return;
        endedUnderBox = !running() && !program->forms->frameHeld();
        run(12000, 100);
    };
    switch (c.close) {
    case Close::PortErrorCancel:
        // A reset's answer read under the box is told in a box of its own, answered first.
        program->ui.answers = {platform::Answer::Cancel};
        if (reset()) program->ui.answers.push_front(platform::Answer::OK);
        LineProbe(sel).onComm(platform::CommEvent::TxFull);
        break;
    case Close::PortErrorOk:
        program->ui.answers = {platform::Answer::OK};
        LineProbe(sel).onComm(platform::CommEvent::TxFull);
        break;
    case Close::DeviceLost:
        // The far end of the line goes: the port reports the device lost itself.
        scheduled.reset();
        unit.reset();
        ASSERT_TRUE(runUntil([&] { return !program->ui.boxes.empty(); }, 5000, 10));
        break;
    case Close::DatabaseFails:
        // The work goes on until the failure's timer closes every window.
        ASSERT_TRUE(databaseFails());
        requestsAtClose = requests;
        break;
    }
    program->ui.whileOpen = nullptr;
    run(12000, 100);
    QStringList expected = c.close == Close::DatabaseFails ? QStringList() : QStringList{portBox};
    // A reset's answer says the unit has cleared its log: it is told whenever it comes while the
    // port is open, under the port's box too.
    if (reset() && (c.close == Close::PortErrorOk || c.close == Close::PortErrorCancel)) expected << resetAnswerBox();
    EXPECT_EQ(program->ui.titles(), expected);
    EXPECT_TRUE(endedUnderBox) << "the work still ran under the box";
    ASSERT_FALSE(gone.empty());
    EXPECT_EQ(gone.front(), c.close == Close::DatabaseFails ? LineGone::WindowsClosing : LineGone::PortError);
    EXPECT_FALSE(running());
    EXPECT_FALSE(program->forms->frameHeld());
    if (unit) {
        EXPECT_EQ(requests, requestsAtClose) << "the unit read a request of the work after the line closed";
    }
    if (c.close != Close::PortErrorOk) {
        EXPECT_FALSE(UnitLine::of(*program->forms).portOpen());
        EXPECT_FALSE(UnitLine::of(sel->forms).portOpen());
    }
    if (reset() && c.close != Close::DatabaseFails) {
        ASSERT_NO_FATAL_FAILURE(resetAgain(c.close == Close::PortErrorOk));
    }
}

INSTANTIATE_TEST_SUITE_P(Closes, LineClosesUnderWork, ::testing::ValuesIn(closeCases()),
                         [](const auto& i) { return i.param.name; });

}  // namespace
