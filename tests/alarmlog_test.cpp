// The alarm log window against the simulated unit over a pseudo-terminal on the virtual clock:
// the record conversion, uploads of all and of new alarms with their progress, the endings
// (last record, "no data log", watchdog, unreadable record), the clear of the unit's log, the
// status guard, the new-alarm notice, Clear Data Base, the print and the locate dialog.
#include "common/PollingGuard.h"
#include "link/UnitDatabase.h"
#include "link/UnitLine.h"
#include "link/frmSplash.h"
#include "link/layouts/AlarmRecords.h"
#include "logs/frmalarm.h"
#include "logs/frmupload.h"
#include "platform/Ui.h"
#include "status/graphics/frmstatusg.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/LinkedUnit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include "tests/support/LineProbe.h"

using platform::Database;
using testing_support::LinkedUnit;
using testing_support::pumpUntil;
using unitsim::AlarmEntry;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QByteArray kExample = "+00008Ch 8  +00001+01236+00005+00011+00012+00043-010010almlog";
const QByteArray kZ(85, 'Z');
const QString kCommsFail = QStringLiteral("Communications Fail");

QStringList row(const char* time, const char* ch, const char* desc, const char* type, const char* value) {
    return {QString::fromLatin1(time), QString::fromLatin1(ch), QString::fromLatin1(desc), QString::fromLatin1(type),
            QString::fromLatin1(value)};
}

AlarmEntry alarm(int channel, int value, int minute = 43) {
    AlarmEntry e;
    e.channel = channel;
    e.description = "Room" + QByteArray::number(channel);
    e.value = value;
    e.minute = minute;
    return e;
}

// A stamp of the progress box each time its bar moves.
struct Step {
    QString stage;
    int value, maximum;
};

class AlarmLog : public ::testing::Test, protected LinkedUnit {
protected:
    void startAt(const QString& speed = QStringLiteral("9600"), bool connect = true) {
        beforeLoad = [speed](testing_support::ProgramFolder& f) {
            f.setInfo(QStringLiteral("1"), 2, 41, speed + QStringLiteral(",n,8,1"));
        };
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), connect));
    }
    // The toolbar button, as the operator opens the window.
    void open() {
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String("tlbalarmon")) a->trigger();
        w = program->forms->find<frmalarm>();
        ASSERT_TRUE(w);
        program->ui.boxes.clear();
    }
    unitsim::AlarmReply& alarms() { return unit->alarmLog; }
    std::shared_ptr<Database> db() { return Database::Open(folder->file(QStringLiteral("t-1.mdb"))); }
    std::vector<QStringList> rows() {
        std::vector<QStringList> out;
        for (const QVariantList& r :
             db()->select(QStringLiteral("SELECT time, channelnumber, channeldiscription, type, value FROM "
                                         "\"Alarm Log\" ORDER BY rowid"))) {
            QStringList l;
            for (const QVariant& v : r) l << (v.isNull() ? QString() : v.toString());
            out.push_back(l);
        }
        return out;
    }
    // Rows written before the window opens: an alarm ("x" in every field) or, for false, blank.
    void addRows(const std::vector<bool>& alarms) {
        auto d = db();
        for (bool a : alarms)
            d->exec(QStringLiteral("INSERT INTO \"Alarm Log\"(time, channelnumber) VALUES(?, ?)"),
                    {a ? QVariant(QStringLiteral("x")) : QVariant(), a ? QVariant(QStringLiteral("x")) : QVariant()});
    }
    // Frames the unit received, as bytes, from the n-th on.
    std::vector<QByteArray> sent(size_t from = 0) const {
        std::vector<QByteArray> out;
        const auto& f = unit->frames();
        for (size_t i = from; i < f.size(); ++i)
            out.push_back(QByteArray(f[i].preamble, 'Z') + f[i].body + (f[i].eot ? "\x04" : ""));
        return out;
    }
    QStringList titles() const { return program->ui.titles(); }
    bool idle() const {
        return !w->alarm_upload_running && w->upload->isEnabled() && w->uploadnew->isEnabled() &&
               w->Command3->isEnabled() && w->Command1->isEnabled() && w->printgraph->isEnabled() &&
               frame->Toolbar1->isEnabled() && toolbarLive() && !program->ui.hourglass && !program->forms->find<frmupload>() &&
               !w->Timer2->Enabled();
    }
    bool busy() const {
        return w->alarm_upload_running && !w->upload->isEnabled() && !w->uploadnew->isEnabled() &&
               !w->Command3->isEnabled() && !w->Command1->isEnabled() && !w->printgraph->isEnabled() &&
               !toolbarLive() && !frame->mnualarmoff->isEnabled() && program->ui.hourglass;
    }
    // Whether any toolbar button would act.
    bool toolbarLive() const {
        for (QAction* a : frame->Toolbar1->actions())
            if (!a->isSeparator() && a->isEnabled()) return true;
        return false;
    }
    void watchBox() {
        frmupload* box = program->forms->find<frmupload>();
        if (!box || watched == box) return;
        watched = box;
        QObject::connect(box->progressbar, &QProgressBar::valueChanged, box, [this, box](int v) {
            steps.push_back({box->progresslabel->text(), v, box->progressbar->maximum()});
        });
    }
    // Clicks the button and lets the upload run record by record; the count text after each
    // record that asked for more is kept.
    void runUpload(QPushButton* button) {
        alarms().delayMs = 10;
        // The box is sampled once per request for the next record: each record comes whole, so
        // that no two requests fall between two looks.
        unit->clearSplit();
        // The box the upload will use, watched from its start.
        program->forms->Load<frmupload>();
        watchBox();
        watched->progressbar->reset();
        button->click();
        // After a cut upload the press waits out the time its late record may still come in.
        for (int i = 0; i < 100 && workWaitsIn(w); ++i) run(100, 10);
        for (int i = 0; i < 400 && w->alarm_upload_running; ++i) {
            const int asked = alarms().nextRecords;
            const size_t seen = unit->frames().size();
            run(10, 10);
            pumpUntil([&] { return unit->frames().size() > seen || !w->alarm_upload_running; }, 300);
            watchBox();
            if (alarms().nextRecords > asked)
                if (frmupload* box = program->forms->find<frmupload>()) counts << box->Label1->text();
        }
    }
    // Virtual time in small steps, the line read between them, until the condition holds.
    bool waitFor(const std::function<bool()>& condition, int steps = 300) {
        for (int i = 0; i < steps && !condition(); ++i) {
            run(10, 10);
            pumpUntil(condition, 20);
        }
        return condition();
    }
    bool shown(const QString& title) const { return titles().contains(title); }
    int maximumOf(const QString& stage) const {
        int m = -1;
        for (const Step& s : steps)
            if (s.stage == stage) m = s.maximum;
        return m;
    }

    frmalarm* w = nullptr;
    QPointer<frmupload> watched;
    std::vector<Step> steps;
    QStringList counts;
};

}  // namespace

// ---- the record ----

TEST(AlarmRecord, Conversion) {
    auto record = [](int channel, int value, int month = 11) {
        AlarmEntry e = alarm(channel, value);
        e.month = month;
        return QString::fromLatin1(unitsim::AlarmReply::record(e, 1, true));
    };
    struct Case {
        const char* what;
        QString reply;
        QStringList fields;  // time, channelnumber, channeldiscription, type, value
    };
    const Case cases[] = {
        {"the example", QString::fromLatin1(kExample), row("November 5   12:43", "Ch 8", "Ch 8  ", "Temperature", "Over Range")},
        {"pressure", record(203, 250), row("November 5   12:43", "Ch 203", "Room20", "Pressure", "250")},
        {"temperature in tenths", record(12, -185), row("November 5   12:43", "Ch 12", "Room12", "Temperature", "-18.5")},
        {"a tenth", record(1, 5), row("November 5   12:43", "Ch 1", "Room1 ", "Temperature", "0.5")},
        {"liquid level", record(216, 40), row("November 5   12:43", "Ch 216", "Room21", "Liquid Level", "40")},
        {"digital", record(230, 1), row("November 5   12:43", "Ch 230", "Room23", "Digital", "1")},
        {"channel 0", record(0, 7), row("November 5   12:43", "Ch 0", "Room0 ", "Not Valid", "7")},
        {"channel 300", record(300, 7), row("November 5   12:43", "Ch 300", "Room30", "Not Valid", "7")},
        {"not connected", record(12, -1000), row("November 5   12:43", "Ch 12", "Room12", "Temperature", "Not Connected")},
        {"month 13", record(12, 7, 13), row("Month not valid", "Ch 12", "Room12", "Temperature", "0.7")},
        {"january", record(12, 7, 1), row("January 5   12:43", "Ch 12", "Room12", "Temperature", "0.7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = alarmrecords::decode(c.reply);
        ASSERT_TRUE(a);
        EXPECT_EQ((QStringList{a->time, a->channelnumber, a->channeldiscription, a->type, a->value}), c.fields);
        EXPECT_EQ(a->count, 1);
        EXPECT_FALSE(a->more);
    }
    // Minutes keep no leading zero.
    EXPECT_EQ(alarmrecords::decode(QString::fromLatin1(unitsim::AlarmReply::record(alarm(1, 0, 5), 3, false)))->time,
              "November 5   12:5");
    EXPECT_TRUE(alarmrecords::decode(QString::fromLatin1(unitsim::AlarmReply::record(alarm(1, 0), 3, false)))->more);
    // A number field that is no number, or character 20 that is no digit: unreadable.
    for (int at : {1, 13, 20, 25, 31, 37, 43, 49}) {
        SCOPED_TRACE(at);
        QString bad = QString::fromLatin1(kExample);
        bad[at == 20 ? 19 : at + 1] = QLatin1Char('x');
        EXPECT_FALSE(alarmrecords::decode(bad));
    }
}

// ---- uploads ----

TEST_F(AlarmLog, UploadsIntoTheTable) {
    struct Case {
        const char* what;
        bool fresh;
        std::vector<bool> before;  // rows before the window opens (a blank one is added to none)
        int records;
        int count;  // announced; -1: the number sent
        size_t rowsAfter;
        int uploadMaximum, deletionMaximum;  // -1: not seen
        QStringList counts;
    };
    const Case cases[] = {
        {"the example into the blank row", false, {}, 1, -1, 1, 2, -1, {}},
        {"3 into 5 rows", false, {true, true, true, true, true}, 3, -1, 3, 4, 3, {"1 of 3 Done", "2 of 3 Done"}},
        {"new behind an alarm row", true, {true}, 2, -1, 3, 3, -1, {"1 of 2 Done"}},
        {"new into the blank last row", true, {true, false}, 1, -1, 2, 2, -1, {}},
        {"more than announced", false, {}, 4, 1, 4, 2, 1, {"1 of 1 Done", "2 of 1 Done", "2 of 1 Done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steps.clear();
        counts.clear();
        watched = nullptr;
        ASSERT_NO_FATAL_FAILURE(startAt());
        addRows(c.before);
        if (c.records == 1 && !c.fresh) {
            alarms().records.push_back(AlarmEntry{});
        } else {
            for (int i = 0; i < c.records; ++i) alarms().records.push_back(alarm(200 + i, 250 + i, i));
        }
        if (c.count >= 0) alarms().count = c.count;
        ASSERT_NO_FATAL_FAILURE(open());
        runUpload(c.fresh ? w->uploadnew : w->upload);
        ASSERT_TRUE(idle()) << titles().join(',').toStdString();
        EXPECT_EQ(titles(), c.fresh ? QStringList{} : QStringList{"Load all Alarms"});
        const auto after = rows();
        ASSERT_EQ(after.size(), c.rowsAfter);
        const size_t kept = c.fresh ? size_t(std::count(c.before.begin(), c.before.end(), true)) : 0;
        if (c.records == 1 && !c.fresh) {
            EXPECT_EQ(after[0], row("November 5   12:43", "Ch 8", "Ch 8  ", "Temperature", "Over Range"));
        } else {
            for (size_t i = 0; i < kept; ++i) EXPECT_EQ(after[i][0], "x");
            for (int i = 0; i < c.records; ++i) {
                // Channel 200 is the last temperature channel, in tenths; 201 on are pressures.
                const QStringList expected = {QStringLiteral("November 5   12:%1").arg(i), QStringLiteral("Ch %1").arg(200 + i),
                                              QStringLiteral("Room%1").arg(200 + i).left(6),
                                              i == 0 ? QStringLiteral("Temperature") : QStringLiteral("Pressure"),
                                              i == 0 ? QStringLiteral("25.0") : QString::number(250 + i)};
                EXPECT_EQ(after[kept + size_t(i)], expected);
            }
        }
        EXPECT_EQ(maximumOf("Uploading Alarms Logged"), c.uploadMaximum);
        EXPECT_EQ(maximumOf("Deleting Unused Records"), c.deletionMaximum);
        EXPECT_EQ(counts, c.counts);
        // The grid shows the table as it stands, from its first row.
        EXPECT_EQ(w->DBGrid1->rowCount(), int(c.rowsAfter));
        EXPECT_EQ(w->Text1[1]->text(), after[0][1]);
        stop();
    }
}

// A unit at line speed handing its records over in pieces: descriptions that are reply keywords
// are stored as sent, and nothing else acts.
TEST_F(AlarmLog, RecordsHoldingKeywordsOnAPacedLineInPieces) {
    startAt();
    open();
    unit->setSplit({testing_support::splitSeed(), 1, 64, 2});
    unit->setLinePacing(9600);
    const QByteArray words[] = {"almlog", "status", "nocomp", "AT&FE0", "power"};
    for (int i = 0; i < 5; ++i) {
        AlarmEntry e = alarm(i + 1, -100 - i);
        e.description = words[i];
        alarms().records.push_back(e);
    }
    w->uploadnew->click();
    for (int i = 0; i < 40 && !idle(); ++i) run(100);  // five records of 61 characters
    ASSERT_TRUE(idle());
    const std::vector<QStringList> r = rows();
    ASSERT_EQ(r.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[size_t(i)][2], QString::fromLatin1(words[i]).leftJustified(6)) << i;
    EXPECT_TRUE(titles().isEmpty()) << titles().join(",").toStdString();
    EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
}

TEST_F(AlarmLog, NewAlarmsWhenNoneAreLoggedKeepTheBlankRow) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    addRows({true});
    ASSERT_NO_FATAL_FAILURE(open());
    w->uploadnew->click();
    EXPECT_TRUE(busy());
    ASSERT_TRUE(waitFor([&] { return shown("No Alarms Logged"); }));
    EXPECT_EQ(program->ui.boxes.back().text(), "Their are no (new) Alarms logged,\r\nThis Operation will cease.");
    EXPECT_EQ(program->ui.boxes.back().icon, platform::Icon::Exclamation);
    EXPECT_TRUE(idle());
    const auto after = rows();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0][0], "x");
    EXPECT_EQ(after[1], row("", "", "", "", ""));
}

TEST_F(AlarmLog, RequestsAsSent) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    ASSERT_NO_FATAL_FAILURE(open());
    const size_t from = unit->frames().size();
    w->upload->click();
    ASSERT_TRUE(waitFor([&] { return shown("No Alarms Logged"); }));
    w->uploadnew->click();
    ASSERT_TRUE(waitFor([&] { return titles().count("No Alarms Logged") == 2; }));
    w->Command3->click();
    ASSERT_TRUE(waitFor([&] { return shown("No Alarms"); }));
    EXPECT_EQ(sent(from), (std::vector<QByteArray>{kZ + "D\x04", kZ + "b\x04", kZ + "E\x04"}));
}

// The unit falls silent after its first record: the watchdog, 2000 ms after that record at any
// line speed, abandons the upload; the rows stored so far stay.
TEST_F(AlarmLog, WatchdogAfterARecord) {
    for (const char* speed : {"9600", "2400"}) {
        SCOPED_TRACE(speed);
        ASSERT_NO_FATAL_FAILURE(startAt(QString::fromLatin1(speed)));
        for (int i = 0; i < 3; ++i) alarms().records.push_back(alarm(200 + i, 250, i));
        alarms().silentAfter = 1;
        ASSERT_NO_FATAL_FAILURE(open());
        w->upload->click();
        ASSERT_TRUE(waitFor([&] { return alarms().nextRecords == 1; }));
        const qint64 record = unit->frames().back().at;
        program->clock.advance(record + 1999 - program->clock.msecs());
        pumpUntil([] { return false; }, 20);
        EXPECT_FALSE(shown(kCommsFail));
        EXPECT_TRUE(busy());
        program->clock.advance(1);
        ASSERT_TRUE(shown(kCommsFail));
        EXPECT_EQ(program->ui.boxes.back().text(), "The last command was not completed,\r\nRe do the last command.");
        EXPECT_EQ(program->ui.boxes.back().icon, platform::Icon::Exclamation);
        EXPECT_TRUE(idle());
        ASSERT_TRUE(pumpUntil([&] { return sent().back() == "V"; }));
        EXPECT_EQ(alarms().abandons, 1);
        EXPECT_EQ(rows().front()[1], "Ch 200");
        stop();
    }
}

// A request of all alarms at 2400 baud waits four times as long for its first record.
TEST_F(AlarmLog, FirstRecordOfAllAlarmsAt2400Baud) {
    ASSERT_NO_FATAL_FAILURE(startAt(QStringLiteral("2400")));
    alarms().records.push_back(AlarmEntry{});
    alarms().silentAfter = 0;
    ASSERT_NO_FATAL_FAILURE(open());
    w->upload->click();
    ASSERT_TRUE(pumpUntil([&] { return alarms().requests == 1; }));
    const qint64 request = unit->frames().back().at;
    program->clock.advance(request + 7999 - program->clock.msecs());
    EXPECT_FALSE(shown(kCommsFail));
    program->clock.advance(1);
    EXPECT_TRUE(shown(kCommsFail));
    EXPECT_TRUE(idle());
}

// An unreadable record ends the upload as the watchdog does; the next upload runs.
TEST_F(AlarmLog, UnreadableRecordEndsTheUpload) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    for (int i = 0; i < 3; ++i) alarms().records.push_back(alarm(200 + i, 250, i));
    alarms().records[1].overwriteAt = 31;
    alarms().records[1].overwrite = "+0x011";
    ASSERT_NO_FATAL_FAILURE(open());
    w->upload->click();
    ASSERT_TRUE(waitFor([&] { return shown(kCommsFail); }));
    EXPECT_TRUE(idle());
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
    ASSERT_TRUE(pumpUntil([&] { return sent().back() == "V"; }));

    alarms().records[1].overwriteAt = 0;
    program->ui.boxes.clear();
    runUpload(w->upload);
    EXPECT_TRUE(idle());
    EXPECT_EQ(titles(), QStringList{"Load all Alarms"});
    const auto after = rows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1][1], "Ch 201");
}

// A record that comes when no upload waits for it is not stored.
TEST_F(AlarmLog, RecordAfterTheWatchdogIsDropped) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    ASSERT_NO_FATAL_FAILURE(open());
    QStringList handled;
    UnitLine::of(sel->forms).traceDispatch = [&handled](const QString& h) { handled << h; };
    unit->send(unitsim::AlarmReply::record(AlarmEntry{}, 1, true));
    ASSERT_TRUE(waitFor([&] { return handled.contains("frmalarm.alarm_do"); }));
    UnitLine::of(sel->forms).traceDispatch = nullptr;
    EXPECT_EQ(rows(), std::vector<QStringList>{row("", "", "", "", "")});
    EXPECT_TRUE(program->forms->find<frmupload>() == nullptr);
}

// ---- the clear of the unit's alarm log ----

TEST_F(AlarmLog, ClearOfTheUnitsAlarms) {
    struct Case {
        const char* what;
        bool alarms, silent;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"reset", true, false, "Alarm Log Reset",
         "The Alarm or Alarms have been reset\r\nCheck current status or reload alarms for verification."},
        {"none", false, false, "No Alarms", "There were no alarms logged to reset"},
        {"no answer", true, true, "Communications Fail", "The last command was not completed,\r\nRe do the last command."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startAt());
        if (c.alarms) alarms().records.push_back(AlarmEntry{});
        alarms().silentClear = c.silent;
        ASSERT_NO_FATAL_FAILURE(open());
        w->Command3->click();
        ASSERT_TRUE(waitFor([&] { return program->ui.boxes.size() == 2; }));
        EXPECT_EQ(program->ui.boxes[0].title, "Reset Alarms");
        EXPECT_EQ(program->ui.boxes[0].text(),
                  "Are you sure !,\r\nThis will clear all the Alarms logged in the Frostrel.\r\nThe Frostrel will "
                  "start control if required and no alarms re start");
        EXPECT_EQ(program->ui.boxes[1].title, c.title);
        EXPECT_EQ(program->ui.boxes[1].text(), c.text);
        EXPECT_FALSE(w->Timer2->Enabled());
        EXPECT_EQ(alarms().clears, 1);
        EXPECT_TRUE(alarms().records.empty());
        // The abandon the watchdog wrote before its box, read by the unit however slowly.
        if (c.silent) pumpUntil([&] { return sent().back() == "V"; });
        pumpUntil([] { return false; }, 50);
        EXPECT_EQ(sent().back() == "V", c.silent);
        EXPECT_EQ(rows().size(), 1u);
        stop();
    }
}

// ---- the status guard ----

TEST_F(AlarmLog, PollingStatusWindowIsStoppedAndTheCommandAbandoned) {
    struct Case {
        const char* what;
        int window;  // 0 temperature table, 1 plant table, 2 room graphic
        const char* text;
    };
    const Case cases[] = {
        {"temperature table", 0, "Current Temperature Status is active,"},
        {"plant table", 1, "Current Pressure Status is active,"},
        {"room graphic", 2, "Current Temp graphic Status is active,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startAt());
        ASSERT_NO_FATAL_FAILURE(open());
        Forms& f = *program->forms;
        QPushButton* stopButton = nullptr;
        switch (c.window) {
        case 0: stopButton = f.Load<frmstatus>().stopstatus, frame->status_open = true; break;
        case 1: stopButton = f.Load<frmstatusp>().stopstatus, frame->statusp_open = true; break;
        default: stopButton = f.Load<frmstatusg>().stopstatus, frame->statusg_open = true; break;
        }
        stopButton->setEnabled(true);
        program->ui.boxes.clear();
        const int requests = alarms().requests;
        w->upload->click();
        ASSERT_EQ(titles(), QStringList{"Current Status Active"});
        EXPECT_EQ(program->ui.boxes[0].text(),
                  QString::fromLatin1(c.text) + "\r\nIt will be stopped to allow other proceedures.");
        EXPECT_FALSE(buttonEnabled(stopButton));
        EXPECT_TRUE(w->upload->isEnabled());
        EXPECT_FALSE(w->Timer2->Enabled());
        pumpUntil([] { return false; }, 50);
        EXPECT_EQ(alarms().requests, requests);

        w->upload->click();
        EXPECT_EQ(titles(), (QStringList{"Current Status Active", "Load all Alarms"}));
        ASSERT_TRUE(pumpUntil([&] { return alarms().requests == requests + 1; }));
        stop();
    }
}

// ---- the new-alarm notice ----

TEST_F(AlarmLog, NewAlarmOpensTheWindowAndAsksForNewAlarms) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    alarms().records.push_back(AlarmEntry{});
    alarms().announce(*unit);
    ASSERT_TRUE(waitFor([&] { return program->forms->find<frmalarm>() && alarms().requests == 1; }));
    w = program->forms->find<frmalarm>();
    EXPECT_TRUE(frame->alarm_open);
    EXPECT_TRUE(frame->mnualarmon->isChecked());
    EXPECT_TRUE(w->subWindow()->isMaximized());
    EXPECT_EQ(sent().back(), kZ + "b\x04");
    ASSERT_TRUE(waitFor([&] { return !w->alarm_upload_running; }));
    EXPECT_TRUE(idle());
    EXPECT_EQ(rows(), std::vector<QStringList>{row("November 5   12:43", "Ch 8", "Ch 8  ", "Temperature", "Over Range")});
}

// A notice during an upload is kept until the upload ends; its request goes out then, once.
TEST_F(AlarmLog, NewAlarmDuringAnUploadWaitsForItsEnd) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    for (int i = 0; i < 3; ++i) alarms().records.push_back(alarm(200 + i, 250, i));
    alarms().delayMs = 10;
    alarms().announceBefore = 1;
    ASSERT_NO_FATAL_FAILURE(open());
    QStringList handled;
    UnitLine::of(sel->forms).traceDispatch = [&handled](const QString& h) { handled << h; };
    w->upload->click();
    ASSERT_TRUE(waitFor([&] { return shown("No Alarms Logged"); }));
    UnitLine::of(sel->forms).traceDispatch = nullptr;
    // The notice is not handed on while the upload holds the line.
    EXPECT_EQ(handled, (QStringList{"frmalarm.alarm_do", "frmalarm.alarm_do", "frmalarm.alarm_do",
                                    "UnitLine.newAlarmsWanted", "frmalarm.alarm_do"}));
    std::vector<QByteArray> requests;
    for (const QByteArray& f : sent())
        if (f.startsWith(kZ)) requests.push_back(f);
    EXPECT_EQ(requests, (std::vector<QByteArray>{kZ + "D\x04", kZ + "b\x04"}));
    // The request of new alarms came after the last record was taken.
    EXPECT_EQ(sent().back(), kZ + "b\x04");
    EXPECT_EQ(alarms().nextRecords, 2);
    const auto after = rows();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2][1], "Ch 202");
    EXPECT_EQ(after[3], row("", "", "", "", ""));
    EXPECT_TRUE(idle());
}

// A notice read while a pressed upload of new alarms waits for the line (the late window of a
// given-up upload) is answered by that press: its request goes out after the notice, so no second
// upload follows with a "No Alarms Logged" box.
TEST_F(AlarmLog, NoticeWhileAPressWaitsIsAnsweredByThePress) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    for (int i = 0; i < 3; ++i) alarms().records.push_back(alarm(200 + i, 250, i));
    alarms().delayMs = 10;
    alarms().silentAfter = 1;
    ASSERT_NO_FATAL_FAILURE(open());
    w->uploadnew->click();
    ASSERT_TRUE(waitFor([&] { return shown(kCommsFail); }));
    alarms().silentAfter = -1;
    program->ui.boxes.clear();
    const int asked = alarms().requests;
    w->uploadnew->click();
    ASSERT_TRUE(workWaitsIn(w));
    // The unit logs one more alarm and says so while the press waits.
    alarms().records.push_back(alarm(203, 250, 3));
    unit->newAlarmNotice();
    ASSERT_TRUE(waitFor([&] { return LineProbe(*program->forms).noticeHeld(); }));
    ASSERT_TRUE(workWaitsIn(w)) << "the notice came after the press had gone";
    ASSERT_TRUE(waitFor([&] { return alarms().requests > asked && !workWaitsIn(w) && !w->alarm_upload_running; }, 1000));
    run(5000, 50);
    EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
    EXPECT_EQ(alarms().requests, asked + 1);
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
    std::vector<QString> channels;
    for (const QStringList& r : rows())
        if (!r[1].isEmpty()) channels.push_back(r[1]);
    EXPECT_EQ(channels, (std::vector<QString>{"Ch 200", "Ch 201", "Ch 202", "Ch 203"}));
    EXPECT_TRUE(idle());
}

// ---- the table ----

TEST_F(AlarmLog, ClearDataBaseOfManyRows) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    {
        auto d = db();
        QList<QVariantList> binds;
        for (int i = 0; i < 40000; ++i) binds.push_back({QStringLiteral("t%1").arg(i)});
        platform::Transaction t(d);
        d->execEach(QStringLiteral("INSERT INTO \"Alarm Log\"(time) VALUES(?)"), binds);
        t.commit();
    }
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(w->DBGrid1->rowCount(), 40000);
    program->forms->Load<frmupload>();
    watchBox();
    w->Command1->click();
    EXPECT_EQ(titles(), QStringList{"Clear Data Base"});
    EXPECT_EQ(program->ui.boxes[0].text(), "Are you sure !,\r\nThis will clear all the data in the data base.");
    EXPECT_EQ(maximumOf("Clearing Data Base"), 32767);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().value, 32767);
    EXPECT_EQ(rows(), std::vector<QStringList>{row("", "", "", "", "")});
    EXPECT_EQ(w->DBGrid1->rowCount(), 1);
    EXPECT_EQ(program->forms->find<frmupload>(), nullptr);
    EXPECT_EQ(alarms().requests + alarms().clears, 0);
}

TEST_F(AlarmLog, PrintOfTheAlarms) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    {
        auto d = db();
        d->exec(QStringLiteral("INSERT INTO \"Alarm Log\"(time, channelnumber, channeldiscription, type, value) "
                               "VALUES(?, ?, ?, ?, ?)"),
                {"November 5   12:43", "Ch 8", "Ch 8  ", "Temperature", "Over Range"});
        d->exec(QStringLiteral("INSERT INTO \"Alarm Log\"(time, channelnumber, channeldiscription, type, value) "
                               "VALUES(?, ?, ?, ?, ?)"),
                {"May 1   3:5", "Ch 203", "Comp 1", "Pressure", "250"});
    }
    ASSERT_NO_FATAL_FAILURE(open());
    w->printgraph->click();
    EXPECT_TRUE(program->ui.boxes.empty());
    ASSERT_EQ(program->printer.jobs.size(), 1u);
    const std::vector<QString> lines = platform::RecordingPrinter::text(program->printer.jobs[0]);
    const QString printed = QLocale().toString(program->clock.now().date(), QLocale::ShortFormat) + "   " +
                            QLocale().toString(program->clock.now().time(), QLocale::ShortFormat);
    const std::vector<QString> expected = {
        "",
        "[Arial 8]",
        "Orbel Instruments Frostrel Alarms Logged",
        "",
        "Frostrel ID  1",
        "",
        "Printed at  " + printed,
        "",
        "Date and Time of Alarm                 Channel Number      Channel Discription      Type of Alarm            Value of Alarm",
        "November 5   12:43                     Ch 8                Ch 8                     Temperature              Over Range",
        "May 1   3:5                            Ch 203              Comp 1                   Pressure                 250",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(w->Data1->recordset()->AbsolutePosition(), 0);

    // A printer that fails: the message, and nothing of the job is kept.
    program->printer.noPrinter = true;
    w->printgraph->click();
    EXPECT_EQ(titles(), QStringList{"Printer Fail"});
    EXPECT_EQ(program->ui.boxes[0].text(), "Their was a problem sending to the printer.\r\nCheck printer setup and if turned on.");
    EXPECT_EQ(program->ui.boxes[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(program->printer.jobs.size(), 1u);
}

TEST_F(AlarmLog, PrintOfOnlyTheBlankRowSaysNoData) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    ASSERT_NO_FATAL_FAILURE(open());
    w->printgraph->click();
    EXPECT_EQ(titles(), QStringList{"No Data"});
    EXPECT_EQ(program->ui.boxes[0].text(), "Their is no data to print");
    EXPECT_TRUE(program->printer.jobs.empty());
}

// ---- loading ----

TEST_F(AlarmLog, LoadShowsTheTableAndSetsTheButtonsByTheLink) {
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected);
        ASSERT_NO_FATAL_FAILURE(startAt(QStringLiteral("9600"), connected));
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(w->windowTitle(), "Alarms");
        EXPECT_EQ(w->Text10[0]->text(), "1");
        EXPECT_EQ(w->Text10[1]->text(), "Demo Unit");
        for (QPushButton* b : {w->upload, w->uploadnew, w->Command3}) EXPECT_EQ(b->isEnabled(), connected);
        for (QPushButton* b : {w->Command1, w->printgraph}) EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(w->upload->text(), "&Reload Alarms from Frostrel");
        EXPECT_EQ(w->Command3->toolTip(),
                  "Clears the Alarms in the Frostrel and allows the Frostrel to start if no alarms still exist.");
        const QStringList captions = {"Date and Time of Alarm", "Channel Number", "Channel Discription", "Type of Alarm",
                                      "Value of Alarm"};
        for (int c = 0; c < 5; ++c) EXPECT_EQ(w->DBGrid1->columnCaption(c), captions[c]);
        EXPECT_EQ(w->Timer2->Interval(), 2000);
        EXPECT_FALSE(w->Timer2->Enabled());
        EXPECT_EQ(w->preamble, QString(85, QLatin1Char('Z')));
        // An empty table gains one blank row.
        EXPECT_EQ(rows(), std::vector<QStringList>{row("", "", "", "", "")});
        EXPECT_EQ(w->DBGrid1->rowCount(), 1);
        EXPECT_TRUE(program->ui.boxes.empty());
        stop();
    }
}

namespace {

// Unit 42 selected, its database not in the program folder.
struct Locate : ::testing::Test {
    void SetUp() override {
        folder.addUnit(QStringLiteral("42"), QStringLiteral("Owner"));
        program = std::make_unique<testing_support::Program>(folder.path());
        program->forms->Load<frmSplash>();
        frame = program->forms->find<MDIForm1>();
        sel = program->forms->find<ccForm1>();
        ASSERT_TRUE(frame && sel);
        ASSERT_EQ(sel->Text1[0]->text(), "42");
        // Gone after the unit was selected.
        ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("t-42.mdb"))));
        QDir(folder.path()).mkdir(QStringLiteral("saved"));
    }
    QString saved(const char* name) {
        const QString path = folder.file(QStringLiteral("saved/") + QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(folder.file(QStringLiteral("fr.mdb")), path));
        return path;
    }
    bool selectionBack() {
        return sel->formEnabled() && sel->subWindow()->isVisible() && sel->subWindow()->isMaximized();
    }
    testing_support::ProgramFolder folder;
    std::unique_ptr<testing_support::Program> program;
    MDIForm1* frame = nullptr;
    ccForm1* sel = nullptr;
};

}  // namespace

// Only this unit's file is taken: another unit's whose name ends in the same digits is not.
TEST_F(Locate, MissingDatabaseIsAskedForUntilThisUnitsFileIsChosen) {
    const QString other = saved("t-142.mdb");
    const QString own = saved("T-42.MDB");
    program->ui.openFiles = {other, own};
    frame->mnualarmon->trigger();
    frmalarm* w = program->forms->find<frmalarm>();
    ASSERT_TRUE(w);
    ASSERT_EQ(program->ui.dialogs.size(), 2u);
    const platform::FileDialog& d = program->ui.dialogs[0];
    EXPECT_EQ(d.title, "Unable to find the Suplier ID.mdb file location");
    EXPECT_EQ(d.filter, "(*.mdb)|*.mdb");
    EXPECT_EQ(d.fileName, "42.mdb");
    EXPECT_EQ(d.folder, folder.path());
    EXPECT_TRUE(d.mustExist);
    EXPECT_TRUE(program->ui.boxes.empty());
    EXPECT_EQ(w->Data1->DatabaseName(), own);
    EXPECT_EQ(Database::Open(own)->select("SELECT count(*) FROM \"Alarm Log\"").value(0).value(0).toInt(), 1);
    EXPECT_EQ(Database::Open(other)->select("SELECT count(*) FROM \"Alarm Log\"").value(0).value(0).toInt(), 0);
    EXPECT_TRUE(frame->alarm_open);
}

TEST_F(Locate, NameRule) {
    EXPECT_TRUE(isUnitDatabaseName("42.mdb", "42"));
    EXPECT_TRUE(isUnitDatabaseName("t-42.MDB", "42"));
    EXPECT_TRUE(isUnitDatabaseName("copy-42.mdb", "42"));
    EXPECT_FALSE(isUnitDatabaseName("t-142.mdb", "42"));
    EXPECT_FALSE(isUnitDatabaseName("t-42.mdb.bak", "42"));
    EXPECT_FALSE(isUnitDatabaseName("t-42.mdb", ""));
}

TEST_F(Locate, CancelledDialogClosesTheWindowAndBringsTheSelectionBack) {
    program->ui.openFiles = {QString()};
    frame->mnualarmon->trigger();
    testing_support::flushDeletes();
    EXPECT_EQ(program->forms->find<frmalarm>(), nullptr);
    EXPECT_FALSE(frame->alarm_open);
    EXPECT_FALSE(frame->mnualarmon->isChecked());
    EXPECT_TRUE(selectionBack());
    EXPECT_FALSE(program->ui.ended());
}

// Closed while it waits for the unit: the frame's toolbar and pointer come back.
TEST_F(AlarmLog, ClosedDuringAnUploadGivesTheToolbarBack) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    alarms().records.push_back(AlarmEntry{});
    alarms().silentAfter = 0;
    ASSERT_NO_FATAL_FAILURE(open());
    w->uploadnew->click();
    EXPECT_TRUE(busy());
    // The Close item waits for the upload; the close of every window after a database failure
    // does not.
    frame->mnualarmoff->trigger();
    ASSERT_TRUE(program->forms->find<frmalarm>());
    ASSERT_TRUE(databaseFails());
    testing_support::flushDeletes();
    EXPECT_EQ(program->forms->find<frmalarm>(), nullptr);
    EXPECT_TRUE(frame->Toolbar1->isEnabled());
    EXPECT_TRUE(toolbarLive());
    EXPECT_TRUE(frame->mnualarmoff->isEnabled());
    EXPECT_FALSE(program->ui.hourglass);
    EXPECT_EQ(program->forms->find<frmupload>(), nullptr);
}

// The grid is read-only; a click on a row shows that row in the bound boxes.
TEST_F(AlarmLog, GridRowClickedShowsItsAlarm) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    {
        auto d = db();
        for (const char* ch : {"Ch 8", "Ch 203"})
            d->exec(QStringLiteral("INSERT INTO \"Alarm Log\"(time, channelnumber) VALUES('May 1   3:5', ?)"),
                    {QString::fromLatin1(ch)});
    }
    ASSERT_NO_FATAL_FAILURE(open());
    w->resize(900, 600);
    w->show();
    platform::DataGrid& grid = *w->DBGrid1;
    EXPECT_EQ(w->Text1[1]->text(), "Ch 8");
    const QModelIndex second = grid.model()->index(1, 1);
    EXPECT_EQ(grid.model()->data(second).toString(), "Ch 203");
    EXPECT_FALSE(grid.model()->flags(second) & Qt::ItemIsEditable);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(second).center());
    EXPECT_EQ(w->Text1[1]->text(), "Ch 203");
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(second).center());
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(rows()[1][1], "Ch 203");
}

// The unit moves its mark of new alarms only when its last record has gone: an upload of new
// alarms cut before that is handed the same alarms again, and they are stored over the rows the
// cut one wrote, not behind them. Cut by silence, by silence with the window closed and opened
// again, by the unit's restart with the line made again, and by silence with the program ended
// and started again. The cut upload's first alarm has the texts of one stored before it.
TEST_F(AlarmLog, NewAlarmsAfterACutUploadAreStoredOnce) {
    enum class Cut { Silence, SilenceAndReopen, Restart, ProgramRestarted };
    for (const Cut cut : {Cut::Silence, Cut::SilenceAndReopen, Cut::Restart, Cut::ProgramRestarted}) {
        SCOPED_TRACE(int(cut));
        ASSERT_NO_FATAL_FAILURE(startAt());
        addRows({true});
        alarms().records.push_back(alarm(200, 250, 0));
        ASSERT_NO_FATAL_FAILURE(open());
        runUpload(w->uploadnew);
        ASSERT_TRUE(idle()) << titles().join(',').toStdString();
        ASSERT_EQ(rows().size(), 2u);
        for (int i = 0; i < 4; ++i) alarms().records.push_back(alarm(200 + i, 250 + i, i));
        // The unit stops after the second record.
        alarms().silentAfter = 2;
        const int asked = alarms().nextRecords;
        w->uploadnew->click();
        ASSERT_TRUE(waitFor([&] { return alarms().nextRecords == asked + 2; }));
        if (cut == Cut::Restart) {
            unit->restartNotice();
            ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("No Response")); }));
            alarms().silentAfter = -1;
            frame->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on"))->trigger();
            sel->Command3->click();
            ASSERT_TRUE(waitFor([&] { return sel->Label1[2]->text() == QLatin1String("Connected To"); }));
            ASSERT_NO_FATAL_FAILURE(open());
        } else {
            ASSERT_TRUE(waitFor([&] { return shown(kCommsFail); }));
            alarms().silentAfter = -1;
            if (cut == Cut::SilenceAndReopen) {
                frame->mnualarmoff->trigger();
                testing_support::flushDeletes();
                ASSERT_EQ(program->forms->find<frmalarm>(), nullptr);
                ASSERT_NO_FATAL_FAILURE(open());
            } else if (cut == Cut::ProgramRestarted) {
                ASSERT_NO_FATAL_FAILURE(restartProgram());
                ASSERT_NO_FATAL_FAILURE(open());
            }
        }
        // Two alarms stored and the blank row the third was to go in.
        EXPECT_EQ(rows().size(), 5u);
        runUpload(w->uploadnew);
        ASSERT_TRUE(idle()) << titles().join(',').toStdString();
        const auto after = rows();
        ASSERT_EQ(after.size(), 6u);
        EXPECT_EQ(after[0][0], "x");
        EXPECT_EQ(after[1], after[2]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[size_t(i) + 2][1], QStringLiteral("Ch %1").arg(200 + i));
        // Handed over whole: the next request asks only for what came after.
        alarms().records.push_back(alarm(210, 260, 9));
        runUpload(w->uploadnew);
        ASSERT_EQ(rows().size(), 7u);
        EXPECT_EQ(rows().back()[1], "Ch 210");
        stop();
    }
}

// A unit file from before the place of a cut upload was kept in it (the template as built) opens
// unchanged and takes uploads as before; the place adds a table of its own and changes none of
// the others, and the next upload takes the cut one up.
TEST_F(AlarmLog, AnOlderUnitFileOpensAndUploadsAsBefore) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    // Every object of the file with its statement.
    const auto schema = [&] {
        QStringList out;
        for (const QVariantList& r : db()->select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
            out << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString() + QStringLiteral(": ") + r.value(2).toString();
        return out;
    };
    const auto before = schema();
    for (int i = 0; i < 2; ++i) alarms().records.push_back(alarm(200 + i, 250 + i, i));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(schema(), before);
    runUpload(w->uploadnew);
    ASSERT_TRUE(idle()) << titles().join(',').toStdString();
    EXPECT_EQ(rows().size(), 2u);

    for (int i = 2; i < 5; ++i) alarms().records.push_back(alarm(200 + i, 250 + i, i));
    alarms().silentAfter = 1;
    w->uploadnew->click();
    ASSERT_TRUE(waitFor([&] { return shown(kCommsFail); }));
    const auto cut = schema();
    EXPECT_EQ(cut.size(), before.size() + 1);
    for (const QString& object : before) EXPECT_TRUE(cut.contains(object)) << object.toStdString();
    alarms().silentAfter = -1;
    runUpload(w->uploadnew);
    ASSERT_TRUE(idle()) << titles().join(',').toStdString();
    const auto after = rows();
    ASSERT_EQ(after.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(after[size_t(i)][1], QStringLiteral("Ch %1").arg(200 + i));
}

// A new alarm announced just as a status window polled: the alarm log opens and asks once
// that window's reply has come (2.8 s at 9600 baud), so the records do not queue behind it and
// the 2 s watchdog does not give up on them.
TEST_F(AlarmLog, NewAlarmWaitsForTheStatusReplyOnTheLine) {
    ASSERT_NO_FATAL_FAILURE(startAt());
    for (int i = 0; i < 2; ++i) alarms().records.push_back(alarm(200 + i, 250 + i, i));
    alarms().delayMs = 10;
    unit->setLinePacing(9600);
    unit->status.delayMs = 200;
    frame->Toolbar1->findChild<QAction*>(QStringLiteral("tlbstatusgon"))->trigger();
    ASSERT_TRUE(program->forms->find<frmstatusg>());
    // Written by the unit before it has read the poll: the notice comes first, the reply behind it.
    unit->newAlarmNotice();
    const auto loaded = [&] {
        w = program->forms->find<frmalarm>();
        return w && alarms().requests == 1 && !w->alarm_upload_running && rows().size() == 2;
    };
    ASSERT_TRUE(waitFor(loaded, 1000)) << titles().join(',').toStdString();
    EXPECT_FALSE(shown(kCommsFail)) << titles().join(',').toStdString();
    EXPECT_EQ(rows()[0][1], "Ch 200");
    EXPECT_EQ(rows()[1][1], "Ch 201");
    EXPECT_EQ(program->forms->find<frmstatusg>(), nullptr);
}
