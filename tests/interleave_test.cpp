// The operator and the line at the same time. Boxes and dialogs with events under them (a
// window closed, a notice, a reply, the clock): nothing is freed under its own box and nothing
// crashes. Clicks during long work (uploads): the controls that would move or replace the table
// are disabled, so nothing stored is lost; they come back when the work ends. Beside an upload
// the selection window asks the unit (judged on the unit's side: none of its requests may reach
// the unit while the upload holds the line).
#include "channels/display/channels.h"
#include "logs/frmPrint.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "logs/frmupload.h"
#include "logs/selectchannels.h"
#include "platform/Ui.h"
#include "status/graphics/SetupDialog.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "tests/entry/EntryFixture.h"
#include "tests/support/LinkedUnit.h"

#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using platform::Database;
using testing_support::flushDeletes;
using testing_support::LinkedUnit;
using testing_support::pumpUntil;

namespace {

// ---------------------------------------------------------------- the deferred close

enum class Modal { Box, BoxInBox, Open, Save, Colour };
struct ModalCase {
    const char* name;
    Modal kind;
};
void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class DeferredClose : public ::testing::TestWithParam<ModalCase> {};

// Unloaded under a box or dialog, a window is gone for every find at once and freed only once
// the last box has returned, whatever the box's own event loop delivers meanwhile.
TEST_P(DeferredClose, AWindowUnloadedUnderABoxIsFreedAfterIt) {
    testing_support::ProgramFolder folder;
    testing_support::Program p(folder.path());
    platform::RecordingUi& ui = p.ui;
    QPointer<frmupload> w(&p.forms->Load<frmupload>());
    bool aliveUnder = false, foundUnder = true;
    auto closeIt = [&] {
        p.forms->Unload(w.data());
        flushDeletes();  // what the box's event loop does with deferred deletions
        aliveUnder = !w.isNull();
        foundUnder = p.forms->find<frmupload>() != nullptr;
    };
    const Modal kind = GetParam().kind;
    ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (kind == Modal::BoxInBox && b.title == "outer") {
            ui.MsgBox(QStringLiteral("inner"), QStringLiteral("x"));
            flushDeletes();
            EXPECT_FALSE(w.isNull()) << "freed when the inner box returned, under the outer one";
        } else {
            closeIt();
        }
    };
    ui.whileDialog = [&](const QString&) { closeIt(); };
    switch (kind) {
    case Modal::Box: ui.MsgBox(QStringLiteral("t"), QStringLiteral("x")); break;
    case Modal::BoxInBox: ui.MsgBox(QStringLiteral("outer"), QStringLiteral("x")); break;
    case Modal::Open: ui.OpenFile({}); break;
    case Modal::Save: ui.SaveFile({}); break;
    case Modal::Colour: ui.PickColor(Qt::red); break;
    }
    EXPECT_TRUE(aliveUnder);
    EXPECT_FALSE(foundUnder);
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(ui.openBoxes(), 0);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

INSTANTIATE_TEST_SUITE_P(Modals, DeferredClose,
                         ::testing::Values(ModalCase{"box", Modal::Box}, ModalCase{"box in a box", Modal::BoxInBox},
                                           ModalCase{"open dialog", Modal::Open}, ModalCase{"save dialog", Modal::Save},
                                           ModalCase{"colour dialog", Modal::Colour}),
                         [](const auto& i) {
                             std::string n = i.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// ---------------------------------------------------------------- graphic set-up dialogs

enum class Closer { CloseMenu, NewAlarm };
struct SetupCase {
    const char* name;
    bool plant;
    bool colourPage;  // else the "Invalid Number" box of the set-up page (room only)
    Closer closer;
};
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class SetupUnderEvents : public ::testing::TestWithParam<SetupCase>, protected LinkedUnit {};

// The colour dialog and the "Invalid Number" box of a set-up dialog with the graphic window
// closed under them: the window, the set-up dialog and the colour dialog's owner stay whole
// until the dialog returns, and go after it. A new-alarm notice under them waits, under the
// set-up dialog too (a dialog of its window), and opens the alarm log once that has closed.
TEST_P(SetupUnderEvents, TheWindowClosesAfterTheDialog) {
    const SetupCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    frame->resize(1200, 900);
    (c.plant ? frame->mnustatuspgon : frame->mnustatusgon)->trigger();
    QCoreApplication::processEvents();
    auto window = [&]() -> graphics::GraphicWindow* {
        return c.plant ? static_cast<graphics::GraphicWindow*>(program->forms->find<frmstatuspg>())
                       : static_cast<graphics::GraphicWindow*>(program->forms->find<frmstatusg>());
    };
    ASSERT_TRUE(window());
    QPointer<graphics::GraphicWindow> w(window());
    // Its first reply in: a notice waits while a status reply is on the line.
    for (int i = 0; i < 100 && UnitLine::of(*program->forms).exchangeHolds(); ++i) run(100);
    ASSERT_FALSE(UnitLine::of(*program->forms).exchangeHolds());
    QTest::mouseClick(w->cmdSetup, Qt::LeftButton);
    ASSERT_TRUE(w->setupMode());
    if (c.colourPage) {
        QTest::mouseClick(w->colorSet, Qt::LeftButton);
    } else {
        w->fillPane(0, 0);  // the colour of the new panel, then the set-up page
    }
    QPointer<graphics::SetupDialog> d(w->setupDialog());
    ASSERT_TRUE(d);
    // The frame owns the dialog: it cannot fall behind it.
    EXPECT_EQ(d->parentWidget(), frame);
    EXPECT_TRUE(d->isWindow());

    bool closed = false;
    auto close = [&] {
        switch (c.closer) {
        case Closer::CloseMenu: (c.plant ? frame->mnustatuspgoff : frame->mnustatusgoff)->trigger(); break;
        case Closer::NewAlarm:
            // The notice as the unit sends it, read by the program.
            unit->newAlarmNotice();
            EXPECT_TRUE(rest());
            QCoreApplication::processEvents();
            EXPECT_FALSE(program->forms->find<frmalarm>()) << "acted on under a dialog";
            break;
        }
        flushDeletes();
        closed = !window();
        EXPECT_TRUE(w) << "freed under its own dialog";
        EXPECT_TRUE(d) << "set-up dialog freed under its own dialog";
    };
    program->ui.colors = {QColor(1, 2, 3)};
    program->ui.whileDialog = [&](const QString&) { close(); };
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title == "Invalid Number") close();
    };
    if (c.colourPage) {
        QTest::mouseClick(d->forGround[0], Qt::LeftButton);
    } else {
        QTest::mouseClick(d->Option1[0], Qt::LeftButton);  // a room: the channel box shows
        entry::typeOver(d->Text1, QStringLiteral("0"));
    }
    program->ui.whileDialog = nullptr;
    program->ui.whileOpen = nullptr;
    if (c.closer == Closer::NewAlarm) {
        run(1000);
        EXPECT_FALSE(program->forms->find<frmalarm>()) << "acted on under the set-up dialog";
        EXPECT_TRUE(w && d);
        // The set-up dialog closed with its window: the notice is acted on.
        (c.plant ? frame->mnustatuspgoff : frame->mnustatusgoff)->trigger();
        run(1000);
        EXPECT_TRUE(program->forms->find<frmalarm>());
        closed = !window();
    }
    EXPECT_TRUE(closed) << program->ui.titles().join(", ").toStdString();
    flushDeletes();
    EXPECT_FALSE(w);
    EXPECT_FALSE(d);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SetupUnderEvents,
    ::testing::Values(SetupCase{"room_colour_close", false, true, Closer::CloseMenu},
                      SetupCase{"room_colour_almnew", false, true, Closer::NewAlarm},
                      SetupCase{"plant_colour_close", true, true, Closer::CloseMenu},
                      SetupCase{"plant_colour_almnew", true, true, Closer::NewAlarm},
                      SetupCase{"room_number_close", false, false, Closer::CloseMenu},
                      SetupCase{"room_number_almnew", false, false, Closer::NewAlarm}),
    [](const auto& i) { return std::string(i.param.name); });

// A status reply under the graphic windows' load-time "No DataBase" box finds no database and
// does nothing; the load ends with the program.
TEST(GraphicLoad, AStatusReplyUnderTheNoDataBaseBoxIsLeftAlone) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        LinkedUnit u;
        ASSERT_NO_FATAL_FAILURE(u.start());
        QFile::remove(u.folder->file(QStringLiteral("t-1.mdb")));
        bool replied = false;
        u.program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
            if (b.title != "No DataBase") return;
            if (plant)
                u.unit->plant.answer(*u.unit);
            else
                u.unit->status.answer(*u.unit, 14);
            // The reply is read and handed to the window under the box.
            QStringList handled;
            UnitLine::of(u.sel->forms).traceDispatch = [&handled](const QString& h) { handled << h; };
            replied = pumpUntil([&] { return !handled.isEmpty(); }, 1000) && u.settle();
            UnitLine::of(u.sel->forms).traceDispatch = nullptr;
            EXPECT_EQ(handled, QStringList{plant ? "frmstatuspg.statuspg_do" : "frmstatusg.status_do"});
        };
        (plant ? u.frame->mnustatuspgon : u.frame->mnustatusgon)->trigger();
        EXPECT_TRUE(u.program->ui.titles().contains("No DataBase"));
        EXPECT_TRUE(u.program->ui.ended());
        EXPECT_TRUE(replied);
    }
}

// ---------------------------------------------------------------- data and power log uploads

enum class Log { Data, Power };

struct LogFixture : LinkedUnit {
    Log log = Log::Data;
    LogWindow* w = nullptr;

    // A log window closes every other window: beside its upload the selection window asks,
    // connecting `late` (the unit left the connect request unanswered, asked again every 3 s).
    void startLog(Log l, bool late = true) {
        log = l;
        beforeLoad = [](testing_support::ProgramFolder& f) {
            f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1"));
        };
        start(QStringLiteral("14"), !late);
        if (late) connectLate();
    }
    void open() {
        (log == Log::Data ? frame->mnuhistoryon : frame->mnupoweron)->trigger();
        w = log == Log::Data ? static_cast<LogWindow*>(program->forms->find<frmhistory>())
                             : static_cast<LogWindow*>(program->forms->find<frmpower>());
    }
    unitsim::LogReply& unitLog() { return log == Log::Data ? unit->dataLog : unit->powerLog; }
    QString table() const { return log == Log::Data ? QStringLiteral("History") : QStringLiteral("Power"); }
    QString unitFile() const { return folder->file(QStringLiteral("t-1.mdb")); }
    int rowCount() {
        auto db = Database::Open(unitFile());
        return db->select(QStringLiteral("SELECT count(*) FROM \"") + table() + QStringLiteral("\"")).value(0).value(0).toInt();
    }
    void addRows(int n) {
        auto db = Database::Open(unitFile());
        for (int i = 0; i < n; ++i) {
            const QString date = QStringLiteral("01/01/2026 09:%1:00").arg(i, 2, 10, QLatin1Char('0'));
            if (log == Log::Power)
                db->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Period\", \"Watts\") VALUES(?, 900, 1)"), {date});
            else
                db->exec(QStringLiteral("INSERT INTO History(\"Date\") VALUES(?)"), {date});
        }
    }
    void records(int n) {
        for (int i = 0; i < n; ++i) {
            unitsim::LogEntry e;
            e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            e.values = {{1, "55"}};
            e.watts = QByteArray::number(100 + i);
            unitLog().records.push_back(e);
        }
    }
    // The upload runs record by record, the selection window's connect request due a moment
    // after the press; `during` runs once, after the second record.
    void runUpload(QPushButton* button, const std::function<void()>& during) {
        unitLog().delayMs = 10;
        ASSERT_TRUE(untilConnectRetryIn(10));
        QTest::mouseClick(button, Qt::LeftButton);
        // The connect attempt's exchange holds the line until its time: the press waits for it and
        // goes before the next attempt.
        ASSERT_TRUE(runUntil([&] { return w && w->log_upload_running; }, kConnectRetryMs, 10));
        bool done = false;
        for (int i = 0; i < 400 && w && w->log_upload_running; ++i) {
            const size_t seen = unit->frames().size();
            run(10, 10);
            pumpUntil([&] { return unit->frames().size() > seen || !w->log_upload_running; }, 300);
            if (!done && w->records_done >= 2) {
                done = true;
                during();
            }
        }
        EXPECT_TRUE(done);
        // Asked again once the upload is over, the unit answers.
        EXPECT_TRUE(runUntil([&] { return connectedToUnit(); }, 2 * kConnectRetryMs, 50));
    }
    std::vector<QWidget*> busyControls() const {
        return {w->upload, w->uploadnew, w->Command3, w->printgraph, w->Command1,
                w->Command2, w->savedb, w->Command4, w->Command5};
    }
};

struct ClickCase {
    const char* name;
    Log log;
    // The control the operator clicks mid-upload, with what its boxes and dialogs answer.
    QWidget* (*control)(LogFixture&);
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ClickDuringUpload : public ::testing::TestWithParam<ClickCase>, protected LogFixture {};

// A "new records" upload of 4 records behind 3 stored rows with a click after the second
// record: the 7 rows are all there, and the controls come back when the upload ends.
TEST_P(ClickDuringUpload, NothingStoredIsLost) {
    const ClickCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startLog(c.log));
    addRows(3);
    records(4);
    open();
    ASSERT_TRUE(w);
    if (c.log == Log::Data) {
        QTest::mouseClick(static_cast<frmhistory*>(w)->chanselect, Qt::LeftButton);
        ASSERT_TRUE(program->forms->find<selectchannels>());
    }
    program->ui.boxes.clear();
    program->ui.saveFiles = {folder->file(QStringLiteral("copy.mdb"))};
    program->ui.openFiles = {folder->file(QStringLiteral("fr.mdb"))};
    std::vector<bool> before;
    for (QWidget* b : busyControls()) before.push_back(b->isEnabled());
    bool disabledDuring = true;
    runUpload(w->uploadnew, [&] {
        for (QWidget* b : busyControls()) disabledDuring = disabledDuring && !b->isEnabled();
        QTest::mouseClick(c.control(*this), Qt::LeftButton);
    });
    EXPECT_TRUE(disabledDuring);
    EXPECT_FALSE(w->log_upload_running);
    EXPECT_EQ(rowCount(), 7);
    std::vector<bool> after;
    for (QWidget* b : busyControls()) after.push_back(b->isEnabled());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(program->ui.hourglass);
}

QWidget* pickerUpdate(LogFixture& f) { return f.program->forms->find<selectchannels>()->selectdone; }
QWidget* pickerUpdateClose(LogFixture& f) { return f.program->forms->find<selectchannels>()->Command3; }

INSTANTIATE_TEST_SUITE_P(
    Controls, ClickDuringUpload,
    ::testing::Values(ClickCase{"data_print", Log::Data, [](LogFixture& f) -> QWidget* { return f.w->printgraph; }},
                      ClickCase{"data_sort", Log::Data, [](LogFixture& f) -> QWidget* { return f.w->Command2; }},
                      ClickCase{"data_clear", Log::Data, [](LogFixture& f) -> QWidget* { return f.w->Command1; }},
                      ClickCase{"data_save", Log::Data, [](LogFixture& f) -> QWidget* { return f.w->savedb; }},
                      ClickCase{"data_open", Log::Data, [](LogFixture& f) -> QWidget* { return f.w->Command4; }},
                      ClickCase{"data_back", Log::Data, [](LogFixture& f) -> QWidget* { return f.w->Command5; }},
                      ClickCase{"data_picker_update", Log::Data, pickerUpdate},
                      ClickCase{"data_picker_update_close", Log::Data, pickerUpdateClose},
                      ClickCase{"power_print", Log::Power, [](LogFixture& f) -> QWidget* { return f.w->printgraph; }},
                      ClickCase{"power_sort", Log::Power, [](LogFixture& f) -> QWidget* { return f.w->Command2; }},
                      ClickCase{"power_save", Log::Power, [](LogFixture& f) -> QWidget* { return f.w->savedb; }}),
    [](const auto& i) { return std::string(i.param.name); });

class LogWindowEvents : public ::testing::Test, protected LogFixture {};

// Closing the window while its request waits for the first record gives the pointer back.
TEST_F(LogWindowEvents, ClosedWhileWaitingForTheFirstRecord) {
    for (Log l : {Log::Data, Log::Power}) {
        ASSERT_NO_FATAL_FAILURE(startLog(l));
        records(2);
        unitLog().silentAfter = 0;
        open();
        ASSERT_TRUE(w);
        ASSERT_TRUE(untilConnectRetryIn(10));
        QTest::mouseClick(w->uploadnew, Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return w && w->log_upload_running; }, kConnectRetryMs, 10));
        ASSERT_TRUE(program->ui.hourglass);
        // The Close item waits for the upload; the close of every window after a database
        // failure does not.
        QAction* closeItem = l == Log::Data ? frame->mnuhistoryoff : frame->mnupoweroff;
        EXPECT_FALSE(closeItem->isEnabled());
        closeItem->trigger();
        ASSERT_TRUE(program->forms->isLoaded(w));
        ASSERT_TRUE(databaseFails());
        EXPECT_FALSE(program->forms->isLoaded(w));
        EXPECT_FALSE(program->ui.hourglass);
        EXPECT_FALSE(program->forms->find<frmupload>());
        stop();
    }
}

// The progress box cannot be closed from its title bar mid-upload: it would come back at the
// next record with a bar of 100.
TEST_F(LogWindowEvents, TheProgressBoxStaysUntilTheUploadEnds) {
    ASSERT_NO_FATAL_FAILURE(startLog(Log::Data));
    records(4);
    open();
    int maximum = -1;
    bool stayed = false;
    runUpload(w->uploadnew, [&] {
        frmupload* box = program->forms->find<frmupload>();
        ASSERT_TRUE(box);
        maximum = box->progressbar->maximum();
        box->close();
        stayed = program->forms->find<frmupload>() == box && box->progressbar->maximum() == maximum;
    });
    EXPECT_EQ(maximum, 4);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rowCount(), 4);
}

// "Data Log Reset" left open for 6 s at 9600 baud: the watchdog stopped before the box.
TEST_F(LogWindowEvents, TheResetBoxDoesNotRaceTheWatchdog) {
    for (Log l : {Log::Data, Log::Power}) {
        ASSERT_NO_FATAL_FAILURE(startLog(l, false));
        open();
        program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
            if (b.title == "Data Log Reset") run(6000, 100);
        };
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return program->ui.titles().contains("Data Log Reset"); }));
        program->ui.whileOpen = nullptr;
        EXPECT_FALSE(program->ui.titles().contains("Communications Fail")) << program->ui.titles().join(", ").toStdString();
        stop();
    }
}

// The unit database renamed while the window is open: Sort, Save or Open whose reopen fails
// leaves the window usable; the next Print Data, Sort Data and Clear Data Base give a box.
struct GoneCase {
    const char* name;
    Log log;
    QPushButton* LogWindow::*first;
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
class FileGone : public ::testing::TestWithParam<GoneCase>, protected LogFixture {};

TEST_P(FileGone, TheWindowStaysUsable) {
    const GoneCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startLog(c.log, false));
    addRows(3);
    open();
    ASSERT_TRUE(w);
    QFile junk(folder->file(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    ASSERT_TRUE(QFile::rename(unitFile(), folder->file(QStringLiteral("moved.mdb"))));
    program->ui.saveFiles = {folder->file(QStringLiteral("copy.mdb"))};
    program->ui.openFiles = {junk.fileName()};
    program->ui.answers = {};
    QTest::mouseClick(w->*c.first, Qt::LeftButton);
    for (QPushButton* b : {w->printgraph, w->Command2, w->Command1}) {
        program->ui.answers = {platform::Answer::Cancel};
        QTest::mouseClick(b, Qt::LeftButton);
        program->forms->Unload<frmPrint>();
    }
    EXPECT_TRUE(program->forms->isLoaded(w));
    EXPECT_FALSE(program->ui.ended());
}

INSTANTIATE_TEST_SUITE_P(Reopens, FileGone,
                         ::testing::Values(GoneCase{"data_sort", Log::Data, &LogWindow::Command2},
                                           GoneCase{"data_save", Log::Data, &LogWindow::savedb},
                                           GoneCase{"data_open", Log::Data, &LogWindow::Command4},
                                           GoneCase{"power_sort", Log::Power, &LogWindow::Command2},
                                           GoneCase{"power_save", Log::Power, &LogWindow::savedb}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the alarm log

unitsim::AlarmEntry alarmAt(int channel, int minute) {
    unitsim::AlarmEntry e;
    e.channel = channel;
    e.description = "Room" + QByteArray::number(channel);
    e.value = 250;
    e.minute = minute;
    return e;
}

class AlarmEvents : public ::testing::Test, protected LinkedUnit {
protected:
    frmalarm* w = nullptr;
    // With `late` the selection window asks beside the alarm log: the unit left its connect
    // request unanswered.
    void open(bool late = false) {
        start(QStringLiteral("14"), !late);
        if (late) connectLate();
        frame->mnualarmon->trigger();
        w = program->forms->find<frmalarm>();
        ASSERT_TRUE(w);
        program->ui.boxes.clear();
    }
    QStringList channelsStored() {
        auto db = Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        QStringList out;
        for (const QVariantList& r : db->select(QStringLiteral("SELECT channelnumber FROM \"Alarm Log\" ORDER BY rowid")))
            out << r.value(0).toString();
        return out;
    }
    void addRows(int n) {
        auto db = Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        for (int i = 0; i < n; ++i)
            db->exec(QStringLiteral("INSERT INTO \"Alarm Log\"(time, channelnumber) VALUES('x', ?)"), {QStringLiteral("old%1").arg(i)});
    }
    bool waitIdle() {
        for (int i = 0; i < 400 && w->alarm_upload_running; ++i) {
            run(10, 10);
            pumpUntil([] { return false; }, 5);
        }
        return !w->alarm_upload_running;
    }
};

// A click on the grid mid-upload cannot move the row the next alarm goes into.
TEST_F(AlarmEvents, TheGridIsDisabledDuringAnUpload) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    addRows(5);
    w->Data1->Refresh();
    for (int i = 0; i < 3; ++i) unit->alarmLog.records.push_back(alarmAt(200 + i, i));
    unit->alarmLog.delayMs = 10;
    w->resize(800, 600);
    w->show();
    ASSERT_TRUE(untilConnectRetryIn(10));
    QTest::mouseClick(w->upload, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return w && w->alarm_upload_running; }, kConnectRetryMs, 10));
    bool clicked = false, gridDisabled = false;
    for (int i = 0; i < 400 && w->alarm_upload_running; ++i) {
        run(10, 10);
        pumpUntil([] { return false; }, 5);
        if (!clicked && unit->alarmLog.nextRecords >= 1) {
            clicked = true;
            gridDisabled = !w->DBGrid1->isEnabled() && !w->Data1->isEnabled();
            const QRect r = w->DBGrid1->visualRect(w->DBGrid1->model()->index(4, 0));
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        }
    }
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(gridDisabled);
    EXPECT_EQ(channelsStored(), (QStringList{"Ch 200", "Ch 201", "Ch 202"}));
    EXPECT_TRUE(w->DBGrid1->isEnabled());
    EXPECT_TRUE(w->upload->isEnabled());
    EXPECT_TRUE(runUntil([&] { return connectedToUnit(); }, 2 * kConnectRetryMs, 50));
}

// "alm-new" under a confirmation box is held: the confirmed request runs alone, the notice's
// after it (or at once when the box is cancelled).
struct ConfirmCase {
    const char* name;
    const char* title;
    QPushButton* frmalarm::*button;
    platform::Answer answer;
    int requestsAfterBox;  // requests the unit had when the box closed
};
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }
class AlarmConfirm : public AlarmEvents, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(AlarmConfirm, TheNoticeWaitsForTheBox) {
    const ConfirmCase& c = GetParam();
    // The load confirmed runs beside the selection window's connect request, due just after it.
    const bool loads = c.button == &frmalarm::upload && c.answer == platform::Answer::OK;
    ASSERT_NO_FATAL_FAILURE(open(loads));
    for (int i = 0; i < 3; ++i) unit->alarmLog.records.push_back(alarmAt(200 + i, i));
    unit->alarmLog.delayMs = 10;
    int requestsUnder = -1;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QLatin1String(c.title)) return;
        unit->newAlarmNotice();
        run(200, 10);
        pumpUntil([&] { return false; }, 50);
        requestsUnder = unit->alarmLog.requests;
        if (loads) {
            EXPECT_TRUE(untilConnectRetryIn(10));
        }
    };
    program->ui.answers = {c.answer};
    QTest::mouseClick(w->*c.button, Qt::LeftButton);
    program->ui.whileOpen = nullptr;
    EXPECT_EQ(requestsUnder, 0) << "a request went out under the box";
    for (int i = 0; i < 20; ++i) {
        run(100, 10);
        pumpUntil([] { return false; }, 5);
        waitIdle();
    }
    ASSERT_TRUE(waitIdle());
    if (loads) {
        // All three alarms once, then the held request finds no new ones (a blank row ready).
        const QStringList stored = channelsStored();
        EXPECT_EQ(stored.mid(0, 3), (QStringList{"Ch 200", "Ch 201", "Ch 202"}));
        EXPECT_LE(stored.size(), 4);
    }
    EXPECT_GE(unit->alarmLog.requests, 1) << "the held notice never asked";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AlarmConfirm,
    ::testing::Values(ConfirmCase{"load_all_ok", "Load all Alarms", &frmalarm::upload, platform::Answer::OK, 1},
                      ConfirmCase{"load_all_cancel", "Load all Alarms", &frmalarm::upload, platform::Answer::Cancel, 0},
                      ConfirmCase{"reset_ok", "Reset Alarms", &frmalarm::Command3, platform::Answer::OK, 0},
                      ConfirmCase{"reset_cancel", "Reset Alarms", &frmalarm::Command3, platform::Answer::Cancel, 0},
                      ConfirmCase{"clear_ok", "Clear Data Base", &frmalarm::Command1, platform::Answer::OK, 0},
                      ConfirmCase{"clear_cancel", "Clear Data Base", &frmalarm::Command1, platform::Answer::Cancel, 0}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

// ---------------------------------------------------------------- the channel window

class ChannelEvents : public SetpointEntry {};

// A short setpoints table: a button or list entry without its row gives the window's box and
// the window stays on its channel.
TEST_F(ChannelEvents, AChannelWithoutItsRowGivesABox) {
    link.beforeLoad = [](testing_support::ProgramFolder& f) {
        auto db = Database::Open(f.file(QStringLiteral("t-1.mdb")));
        db->exec(QStringLiteral("DELETE FROM setpoints WHERE rowid > 10"));
    };
    start();
    open();
    w->Command1[20]->click();
    EXPECT_EQ(titles(), QStringList{"Frostrel"});
    EXPECT_EQ(program->ui.boxes.back().text(), "Unexpected Error: No current record.");
    EXPECT_EQ(w->selected_channel, 1);
    entry::choose(w->Combo1[0], 30);
    EXPECT_EQ(program->ui.boxes.size(), 2u);
    EXPECT_EQ(w->selected_channel, 1);
    EXPECT_EQ(w->Combo1[0]->currentIndex(), 0);
    w->Command1[5]->click();
    EXPECT_EQ(w->selected_channel, 5);
}

// Closing the window with an edited value box focused: the change is no leave, nothing is
// stored or sent and no reply timer runs on the closed window.
TEST_F(ChannelEvents, ClosedWithAnEditedBoxFocused) {
    constexpr int kHighAlarmDelay = 43;
    start();
    open();
    w->Command1[5]->click();
    auto rowFive = [&] {
        return Database::Open(folder->file(QStringLiteral("t-1.mdb")))->select(QStringLiteral("SELECT * FROM setpoints WHERE rowid = 5"));
    };
    const auto stored = rowFive();
    entry::hover(w->Text1[kHighAlarmDelay]);
    entry::typeOver(w->Text1[kHighAlarmDelay], QStringLiteral("77"));
    const size_t frames = unit->frames().size();
    frame->mnuchannelsoff->trigger();
    EXPECT_FALSE(program->forms->find<channels>());
    run(3000);
    settle();
    EXPECT_EQ(unit->frames().size(), frames);
    EXPECT_TRUE(unit->setpointWrites.writes.empty());
    EXPECT_EQ(rowFive(), stored);
}
