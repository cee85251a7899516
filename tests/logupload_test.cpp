// The data and power log uploads against the simulated unit over a pseudo-terminal on the
// virtual clock: the handshake, the rows they leave, the progress texts, storage of the fields,
// the watchdog, the clear of the unit's log, and Clear Data Base and Sort Data.
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "logs/frmupload.h"
#include "platform/Chart.h"
#include "platform/Ui.h"
#include "tests/support/LinkedUnit.h"

#include <QApplication>
#include <QImage>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTest>
#include <gtest/gtest.h>

using platform::Answer;
using platform::Database;
using testing_support::LinkedUnit;
using testing_support::pumpUntil;
using unitsim::LogEntry;
using unitsim::LogReply;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

enum class Log { Data, Power };

const QString kFail = QStringLiteral("Data Logged Upload Fail");

// A stamp of the progress box each time its bar moves.
struct Step {
    QString stage;
    int value, maximum;
};

struct Uploads : ::testing::Test {
    LinkedUnit u;

    void start(Log log, bool connect = true, const QString& speed = QStringLiteral("9600")) {
        log_ = log;
        u.beforeLoad = [speed](testing_support::ProgramFolder& f) {
            f.setInfo(QStringLiteral("1"), 2, 41, speed + QStringLiteral(",n,8,1"));
        };
        ASSERT_NO_FATAL_FAILURE(u.start(QStringLiteral("14"), connect));
    }
    void open() {
        if (log_ == Log::Data)
            u.frame->mnuhistoryon->trigger();
        else
            u.frame->mnupoweron->trigger();
        w = log_ == Log::Data ? static_cast<LogWindow*>(u.program->forms->find<frmhistory>())
                              : static_cast<LogWindow*>(u.program->forms->find<frmpower>());
        ASSERT_TRUE(w);
    }
    LogReply& unitLog() { return log_ == Log::Data ? u.unit->dataLog : u.unit->powerLog; }
    QString table() const { return log_ == Log::Data ? QStringLiteral("History") : QStringLiteral("Power"); }
    std::shared_ptr<Database> db() { return Database::Open(u.folder->file(QStringLiteral("t-1.mdb"))); }
    QList<QVariantList> rows(const QString& columns = QStringLiteral("*")) {
        return db()->select(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM \"") + table() +
                            QStringLiteral("\" ORDER BY rowid"));
    }
    // The dates of the rows that have one, in stored order.
    QStringList dates() {
        QStringList out;
        for (const QVariantList& r : rows(QStringLiteral("\"Date\"")))
            if (!r.value(0).toString().isEmpty()) out << r.value(0).toString();
        return out;
    }
    // What the unit's database is made of: every object with its statement.
    QStringList schema() {
        QStringList out;
        for (const QVariantList& r : db()->select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
            out << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString() + QStringLiteral(": ") + r.value(2).toString();
        return out;
    }
    static QStringList tables(const QString& path) {
        QStringList out;
        for (const QVariantList& r :
             Database::Open(path)->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            out << r.value(0).toString();
        return out;
    }
    // Rows written before the window opens: dated (with minutes) or blank.
    void addRows(const std::vector<QVariant>& dates) {
        auto d = db();
        for (const QVariant& date : dates) {
            if (log_ == Log::Power)
                d->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Period\", \"Watts\") VALUES(?, 900, 1)"), {date});
            else
                d->exec(QStringLiteral("INSERT INTO History(\"Date\") VALUES(?)"), {date});
        }
    }
    static LogEntry entry(int minute) {
        LogEntry e;
        e.time = QStringLiteral("10:%1").arg(minute, 2, 10, QLatin1Char('0')).toLatin1();
        e.values = {{1, "55"}};
        e.watts = QByteArray::number(100 + minute);
        return e;
    }
    void records(int n, int from = 0) {
        for (int i = 0; i < n; ++i) unitLog().records.push_back(entry(from + i));
    }
    // The boxes shown, but the confirmation of a request of all records.
    QStringList titles() const {
        QStringList out = u.program->ui.titles();
        out.removeAll(QStringLiteral("Load all Data Logged"));
        out.removeAll(QStringLiteral("Load all Power Used Data Logged"));
        return out;
    }

    // Clicks the button and lets the upload run to its end, record by record; the count text
    // after each record and every move of the bar are kept.
    void runUpload(QPushButton* button) {
        unitLog().delayMs = 10;
        button->click();
        for (int i = 0; i < 400 && w && w->log_upload_running; ++i) {
            const size_t seen = u.unit->frames().size();
            u.run(10, 10);
            // A unit that has fallen silent ends the run here; the watchdog is the test's.
            const bool moved = pumpUntil([&] { return u.unit->frames().size() > seen || !w->log_upload_running; }, 300);
            if (frmupload* box = u.program->forms->find<frmupload>()) {
                if (watched != box) {
                    watched = box;
                    QObject::connect(box->progressbar, &QProgressBar::valueChanged, box, [this, box](int v) {
                        steps.push_back({box->progresslabel->text(), v, box->progressbar->maximum()});
                    });
                }
                if (w->log_upload_running && (counts.isEmpty() || counts.back() != box->Label1->text()))
                    counts << box->Label1->text();
                if (w->log_upload_running && barMaximum < 0) barMaximum = box->progressbar->maximum();
            }
            if (moved) continue;
            // The line holds the next request for the gap between two replies back to back when an
            // answer was owed (the unit may have dropped the request given up on): a unit still
            // silent after that has fallen silent.
            u.run(1100, 50);
            if (u.unit->frames().size() == seen) break;
        }
    }
    int deletionMaximum() const {
        int m = -1;
        for (const Step& s : steps)
            if (s.stage == QLatin1String("Deleting unused records")) m = s.maximum;
        return m;
    }


    Log log_ = Log::Data;
    LogWindow* w = nullptr;
    QPointer<frmupload> watched;
    std::vector<Step> steps;
    QStringList counts;
    int barMaximum = -1;  // while uploading
};

bool idle(LogWindow& w, testing_support::Program& p) {
    return !w.log_upload_running && w.upload->isEnabled() && w.uploadnew->isEnabled() && w.Command3->isEnabled() &&
           !p.ui.hourglass && !p.forms->find<frmupload>() && !w.Timer3->Enabled();
}

}  // namespace

// ---- the handshake and the rows it leaves ----

TEST_F(Uploads, RowsAfterAnUploadAndItsProgress) {
    struct Case {
        const char* name;
        Log log;
        bool fresh;
        std::vector<QVariant> before;  // rows before the window opens
        int records;
        const char* count;  // sent in place of the number of records; null: the number
        int rowsAfter;
        int deletionMaximum;  // -1: no deletion stage
        QStringList counts;   // texts of the count after each record but the last
        int barMaximum;       // of the upload, -1 not checked
    };
    const QString d = QStringLiteral("01/01/2026 09:00:00");
    const Case cases[] = {
        {"3 into 10", Log::Data, false, std::vector<QVariant>(10, d), 3, nullptr, 3, 7,
         {"1 of 3 Done", "2 of 3 Done"}, 3},
        {"2 into 1", Log::Data, false, {d}, 2, nullptr, 2, 1, {"1 of 2 Done"}, -1},
        {"new behind a dated row", Log::Data, true, {d, d}, 2, nullptr, 4, -1, {"1 of 2 Done"}, -1},
        {"new into the blank row", Log::Data, true, {}, 2, nullptr, 2, -1, {"1 of 2 Done"}, -1},
        {"count 2, four records", Log::Data, false, {}, 4, "2", 4, 1,
         {"1 of 2 Done", "Adding new uncounted data 0 Done", "Adding new uncounted data 1 Done"}, 2},
        {"count 0", Log::Data, false, {}, 2, "0", 2, 1, {"Adding new uncounted data 0 Done"}, 1},
        {"count 40000", Log::Data, false, {}, 2, "40000", 2, 1, {"1 of 40000 Done"}, 32767},
        {"power count 0", Log::Power, false, {}, 2, "0", 2, 1, {"1 of 0 Done"}, 100},
        {"power 2 into the blank row", Log::Power, false, {}, 2, nullptr, 2, 1, {"1 of 2 Done"}, 2},
        {"power, more than announced", Log::Power, true, {}, 4, "2", 4, -1,
         {"1 of 2 Done", "2 of 2 Done", "3 of 2 Done"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        counts.clear();
        watched = nullptr;
        ASSERT_NO_FATAL_FAILURE(start(c.log));
        addRows(c.before);
        records(c.records);
        if (c.count) unitLog().count = QByteArray(c.count);
        ASSERT_NO_FATAL_FAILURE(open());
        barMaximum = -1;
        runUpload(c.fresh ? w->uploadnew : w->upload);
        ASSERT_TRUE(w && idle(*w, *u.program)) << titles().join(',').toStdString();
        EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
        const auto after = rows(QStringLiteral("\"Date\", \"Xposition\""));
        ASSERT_EQ(after.size(), c.rowsAfter);
        // The records sit behind the rows kept, re-timed against the first row.
        const int kept = c.fresh ? int(c.before.size()) : 0;
        for (int i = 0; i < c.records; ++i)
            EXPECT_EQ(after[kept + i][0].toString(), QStringLiteral("12/01/2026 10:%1:00").arg(i, 2, 10, QLatin1Char('0')));
        if (!c.fresh) {
            EXPECT_EQ(after.back()[1].toInt(), c.records - 1);
        }
        EXPECT_EQ(deletionMaximum(), c.deletionMaximum);
        EXPECT_EQ(counts, c.counts);
        if (c.barMaximum >= 0) {
            EXPECT_EQ(barMaximum, c.barMaximum);
        }
        // The unit has handed everything over: a request of new records finds nothing.
        EXPECT_EQ(unitLog().newMark, unitLog().records.size());
        u.stop();
    }
}

// The screen paints the chart when it likes: while a box is up (whose own event loop holds
// back the deletes the last code asked for), or as a window that closed over it (the progress
// box) uncovers it. A picture painted then is what the window keeps showing.
TEST_F(Uploads, ChartOnScreenAfterAnUploadIsTheChartAsItStands) {
    struct Case {
        const char* name;
        bool fresh;
        std::vector<QVariant> before;
    };
    const QString d = QStringLiteral("01/01/2026 09:00:00");
    const Case cases[] = {
        {"new records into the blank row", true, {}},
        {"new records behind stored rows", true, {d, d}},
        {"all records over stored rows", false, {d, d, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start(Log::Data));
        addRows(c.before);
        records(6);
        ASSERT_NO_FATAL_FAILURE(open());
        auto* history = static_cast<frmhistory*>(w);
        // No channel chosen: the pressure axis shows its title alone.
        ASSERT_EQ(history->Chart->label(5).text.trimmed(), QStringLiteral("No Channel Selected"));
        ASSERT_TRUE(history->Chart->group(2).fields.isEmpty());
        ASSERT_TRUE(history->Chart->isVisible());
        const QPointer<platform::Chart> chart = history->Chart;
        auto paintNow = [chart] {
            if (chart) chart->repaint();
        };
        u.program->ui.whileOpen = [paintNow](const platform::RecordingUi::Box&) { paintNow(); };
        struct Uncovered : QObject {
            std::function<void()> paint;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Hide && qobject_cast<frmupload*>(o)) paint();
                return false;
            }
        } uncovered;
        uncovered.paint = paintNow;
        qApp->installEventFilter(&uncovered);
        runUpload(c.fresh ? w->uploadnew : w->upload);
        qApp->removeEventFilter(&uncovered);
        u.program->ui.whileOpen = nullptr;
        ASSERT_TRUE(w && idle(*w, *u.program)) << titles().join(',').toStdString();
        testing_support::flushDeletes();
        ASSERT_FALSE(chart->xTicks().empty());
        EXPECT_NE(chart->xTicks().front().second.trimmed(), QString());  // the log's times
        // What the window shows is the chart as drawn afresh (as Copy Picture draws it).
        const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = chart->picture().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), fresh.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0);
        u.stop();
    }
}

// ---- storage of the fields ----

TEST_F(Uploads, DataLogFieldsAsStored) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Data));
    LogEntry e;
    e.dayMonth = "12/01/";
    e.year = "  2005";
    e.time = "14:30";
    e.values = {{5, "  -185"}, {7, "-1002"}, {8, "5"}, {205, "350"}, {216, "-1001"}};
    unitLog().records = {e};
    ASSERT_NO_FATAL_FAILURE(open());
    runUpload(w->upload);
    ASSERT_TRUE(idle(*w, *u.program));
    const auto r = rows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "12/01/2005 14:30:00");
    EXPECT_EQ(r[0][1].toInt(), 0);
    struct Cell {
        int channel;
        double value;
    };
    for (const Cell& c : {Cell{5, -18.5}, Cell{6, -1000}, Cell{7, -1000}, Cell{8, 0.5}, Cell{205, 350},
                          Cell{216, -1000}, Cell{1, -1000}})
        EXPECT_DOUBLE_EQ(r[0][c.channel + 1].toDouble(), c.value) << c.channel;
}

// A record read only in part is not stored at all: the columns before its unreadable field
// are not written either, over a blank row or over a stored one.
TEST_F(Uploads, BlankFlagEndsTheUploadAndChangesNoRow) {
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "over a stored row" : "into a blank row");
        ASSERT_NO_FATAL_FAILURE(start(Log::Data));
        if (over) addRows({QStringLiteral("01/12/2025 09:00:00"), QStringLiteral("01/12/2025 09:15:00")});
        const auto before = rows();
        records(3);
        unitLog().records[1].values = {{5, "-185"}, {150, "300"}};
        unitLog().records[1].blankFlag = 100;
        ASSERT_NO_FATAL_FAILURE(open());
        runUpload(w->upload);
        EXPECT_EQ(titles(), QStringList{kFail});
        ASSERT_TRUE(idle(*w, *u.program));
        const auto r = rows();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0][0].toString(), "12/01/2026 10:00:00");
        EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 5.5);
        // The second row as it was: blank, or the stored row with every field.
        if (over)
            EXPECT_EQ(r[1], before[1]);
        else
            for (const QVariant& v : r[1]) EXPECT_TRUE(v.isNull());
        // No further record was asked for.
        EXPECT_EQ(unitLog().nextRecords, 1);
        u.stop();
    }
}

TEST_F(Uploads, PowerRowWithUnreadableWattsIsRemovedAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Power));
    addRows({QStringLiteral("01/01/2026 09:00:00")});
    records(3);
    unitLog().records[1].watts = "abc";
    ASSERT_NO_FATAL_FAILURE(open());
    runUpload(w->uploadnew);
    ASSERT_EQ(titles(), QStringList{"Corrupt Data"});
    EXPECT_EQ(u.program->ui.boxes[0].text(), "Some data was corrupt or invalid, 1 record(s) deleted.");
    ASSERT_TRUE(idle(*w, *u.program));
    const auto r = rows(QStringLiteral("\"Date\", \"Xposition\", \"Period\", \"Watts\""));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1][0].toString(), "12/01/2026 10:00:00");
    EXPECT_EQ(r[2][0].toString(), "12/01/2026 10:02:00");
    EXPECT_EQ(r[2][2].toInt(), 900);
    EXPECT_DOUBLE_EQ(r[2][3].toDouble(), 102);
}

// ---- time-outs ----

TEST_F(Uploads, WatchdogTimesByLineSpeed) {
    struct Case {
        bool fresh;
        qint64 ms;
    };
    for (const Case c : {Case{false, 20000}, Case{true, 32000}}) {
        SCOPED_TRACE(c.ms);
        ASSERT_NO_FATAL_FAILURE(start(Log::Data, true, QStringLiteral("2400")));
        ASSERT_EQ(u.program->forms->link.baud_factor, 4);
        records(2);
        unitLog().silentAfter = 0;
        ASSERT_NO_FATAL_FAILURE(open());
        (c.fresh ? w->uploadnew : w->upload)->click();
        u.run(c.ms - 1, 1000);
        EXPECT_TRUE(titles().isEmpty());
        EXPECT_TRUE(w->log_upload_running);
        u.run(1);
        EXPECT_EQ(titles(), QStringList{"Communications Fail"});
        EXPECT_TRUE(idle(*w, *u.program));
        u.stop();
    }
}

TEST_F(Uploads, UnitFallingSilentMidUploadTimesOut) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Power, true, QStringLiteral("2400")));
    records(5);
    unitLog().silentAfter = 2;
    ASSERT_NO_FATAL_FAILURE(open());
    runUpload(w->upload);
    ASSERT_TRUE(w->log_upload_running);
    ASSERT_EQ(unitLog().nextRecords, 2);
    qint64 lastEot = 0;
    for (const auto& f : u.unit->frames())
        if (f.eot && f.body.isEmpty()) lastEot = f.at;
    const qint64 due = lastEot + 4 * 5000;
    u.run(due - u.program->clock.msecs() - 1, 500);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_FALSE(w->Command3->isEnabled());
    u.run(1);
    EXPECT_EQ(titles(), QStringList{"Communications Fail"});
    EXPECT_TRUE(idle(*w, *u.program));
}

TEST_F(Uploads, UnitAnsweringAtOnceLosesNoRecord) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Data));
    records(20);
    ASSERT_NO_FATAL_FAILURE(open());
    w->upload->click();
    ASSERT_TRUE(pumpUntil([&] { return !w->log_upload_running; }, 5000));
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(rows().size(), 20);
}

TEST_F(Uploads, NoDataLogEndsTheRequest) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Power));
    ASSERT_NO_FATAL_FAILURE(open());
    u.frame->Toolbar1->setEnabled(false);
    w->uploadnew->click();
    ASSERT_TRUE(pumpUntil([&] { return !w->log_upload_running; }));
    EXPECT_EQ(titles(), QStringList{"No Data Logged"});
    EXPECT_TRUE(idle(*w, *u.program));
    EXPECT_TRUE(u.frame->Toolbar1->isEnabled());
    EXPECT_EQ(rows().size(), 1);
}

// ---- requests refused, and the clear ----

TEST_F(Uploads, RequestsAndClearWithoutAConnection) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Data, false));
    ASSERT_NO_FATAL_FAILURE(open());
    // The upload is greyed: a click on it does nothing.
    EXPECT_FALSE(w->upload->isEnabled());
    testing_support::click(w->upload);
    w->Command3->click();
    EXPECT_EQ(titles(), (QStringList{"Reset Data Logged logged", "No Comm's"}));
    EXPECT_FALSE(w->log_upload_running);
    EXPECT_FALSE(w->Timer3->Enabled());
}

TEST_F(Uploads, ClearOfTheUnitsLog) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Data));
    records(3);
    ASSERT_NO_FATAL_FAILURE(open());
    u.program->ui.answers = {Answer::Cancel};
    w->Command3->click();
    u.run(100);
    EXPECT_EQ(unitLog().clears, 0);
    w->Command3->click();
    ASSERT_TRUE(pumpUntil([&] { return titles().size() == 3; }));
    EXPECT_EQ(titles(), (QStringList{"Reset Data Logged logged", "Reset Data Logged logged", "Data Log Reset"}));
    EXPECT_EQ(u.program->ui.boxes[2].text(), "The Data Log has been reset");
    EXPECT_TRUE(unitLog().records.empty());
    u.run(30000, 1000);
    EXPECT_EQ(titles().size(), 3);
}

// ---- records nobody asked for ----

TEST_F(Uploads, StrayRecordWhileIdleIsDropped) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Data));
    addRows({QStringLiteral("01/01/2026 09:00:00")});
    ASSERT_NO_FATAL_FAILURE(open());
    u.unit->send(unitLog().record(entry(5), "1", false));
    ASSERT_TRUE(pumpUntil([&] { return LineProbe(u.sel->forms).unreadChars() == 0 && u.portBytes() == 0 &&
                                       u.unit->received().isEmpty(); }));
    u.run(200);
    const auto r = rows(QStringLiteral("\"Date\""));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "01/01/2026 09:00:00");
    EXPECT_TRUE(u.unit->frames().empty());  // no request for more
}

TEST_F(Uploads, UnreadablePowerCountFailsAndTheNextUploadWorks) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Power));
    records(2);
    unitLog().count = QByteArray("x1");
    ASSERT_NO_FATAL_FAILURE(open());
    runUpload(w->upload);
    EXPECT_EQ(titles(), QStringList{kFail});
    EXPECT_TRUE(idle(*w, *u.program));
    EXPECT_TRUE(LineProbe(u.sel->forms).unreadChars() == 0);
    unitLog().count.reset();
    runUpload(w->upload);
    EXPECT_EQ(titles(), QStringList{kFail});
    EXPECT_EQ(rows().size(), 2);
}

// ---- Clear Data Base and Sort Data ----

TEST_F(Uploads, SortRetimesRows) {
    struct Case {
        const char* name;
        Log log;
        std::vector<QVariant> dates;
        std::vector<QVariant> minutes;  // after Sort Data, in table order; empty: untouched
        QStringList titles;
    };
    const QVariant null;
    const Case cases[] = {
        {"blank row removed, earlier row negative", Log::Data,
         {"05/01/2026 10:00:00", "", "05/01/2026 09:45:00"}, {0, -15}, {}},
        {"an hour and a half", Log::Data, {"05/01/2026 10:00:00", "05/01/2026 11:30:00"}, {0, 90}, {}},
        {"seconds do not count", Log::Data, {"05/01/2026 10:00:59", "05/01/2026 10:01:00"}, {0, 1}, {}},
        {"across a clock change: wall-clock minutes", Log::Data,
         {"28/03/2026 23:00:00", "29/03/2026 04:00:00"}, {0, 300}, {}},
        {"power: first row undated", Log::Power, {null, "05/01/2026 10:00:00"}, {}, {"No Data"}},
        {"power: a later null date", Log::Power, {"05/01/2026 10:00:00", null, "05/01/2026 10:05:00"},
         {0, null, 5}, {}},
        {"power: a later empty date", Log::Power, {"05/01/2026 10:00:00", "", "05/01/2026 10:05:00"}, {0},
         {"Data Base Corrupt"}},
        {"power: not a date", Log::Power, {"05/01/2026 10:00:00", "soon"}, {0}, {"Data Base Corrupt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start(c.log, false));
        addRows(c.dates);
        ASSERT_NO_FATAL_FAILURE(open());
        w->Command2->click();
        EXPECT_EQ(titles(), c.titles);
        EXPECT_FALSE(u.program->forms->find<frmupload>());
        EXPECT_FALSE(w->Chart->isBatched());
        const auto r = rows(QStringLiteral("\"Xposition\""));
        if (c.minutes.empty()) {
            ASSERT_EQ(r.size(), qsizetype(c.dates.size()));
            for (const auto& row : r) EXPECT_TRUE(row[0].isNull());
        } else {
            if (c.titles.isEmpty()) {
                ASSERT_EQ(r.size(), qsizetype(c.minutes.size()));
            }
            for (size_t i = 0; i < c.minutes.size(); ++i) {
                EXPECT_EQ(r[qsizetype(i)][0].isNull(), c.minutes[i].isNull()) << i;
                if (!c.minutes[i].isNull()) {
                    EXPECT_EQ(r[qsizetype(i)][0].toInt(), c.minutes[i].toInt()) << i;
                }
            }
        }
        if (c.titles.isEmpty()) {
            EXPECT_EQ(w->full_end, c.minutes.back().toInt());
            EXPECT_EQ(w->Chart->timeBase(), readLogDate(c.dates[0].toString()));
        }
        u.stop();
    }
}

TEST_F(Uploads, ClearDataBaseThenSortKeepsOneBlankRow) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Data, false));
    addRows(std::vector<QVariant>(5, QStringLiteral("05/01/2026 10:00:00")));
    ASSERT_NO_FATAL_FAILURE(open());
    u.program->ui.answers = {Answer::Cancel};
    w->Command1->click();
    EXPECT_EQ(rows().size(), 5);
    w->Command1->click();
    auto r = rows();
    ASSERT_EQ(r.size(), 1);
    for (const QVariant& v : r[0]) EXPECT_TRUE(v.isNull());
    EXPECT_EQ(w->Chart->label(2).text, "Number of Data Points = 1\r\nFrom No Data\r\nTo ");
    EXPECT_FALSE(u.program->forms->find<frmupload>());
    w->Command2->click();
    EXPECT_EQ(titles(), (QStringList{"Clear Data Base", "Clear Data Base", "No Data"}));
    r = rows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0][0].isNull());
    // Print Data still finds its row.
    w->printgraph->click();
    EXPECT_EQ(titles().back(), "No Data");
    EXPECT_EQ(u.program->ui.boxes.back().lines.value(0), "There is no data to print,");
}

// The unit moves its mark of new records only when its last record has gone: an upload of new
// records cut before that is handed the same records again, and they are stored over the rows
// the cut one wrote, not behind them, wherever a sort has moved them and whether or not the
// program was ended and started again in between. The cut upload's first record has the date of
// a row stored before it.
TEST_F(Uploads, NewRecordsAfterACutUploadAreStoredOnce) {
    for (const Log log : {Log::Data, Log::Power})
        for (const bool restart : {false, true}) {
            SCOPED_TRACE(log == Log::Data ? "data log" : "power log");
            SCOPED_TRACE(restart ? "program restarted" : "program running");
            ASSERT_NO_FATAL_FAILURE(start(log));
            const QString first = QStringLiteral("12/01/2026 10:00:00");  // the date of entry(0)
            addRows({QStringLiteral("01/12/2026 09:00:00"), first});
            records(4);
            unitLog().silentAfter = 2;
            ASSERT_NO_FATAL_FAILURE(open());
            runUpload(w->uploadnew);
            ASSERT_EQ(unitLog().nextRecords, 2);
            u.run(20000, 500);
            ASSERT_EQ(titles(), QStringList{"Communications Fail"});
            // A sort in between moves the rows; the cut upload's first record is found by its date.
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            ASSERT_EQ(titles(), QStringList{"Communications Fail"});
            unitLog().silentAfter = -1;
            if (restart) {
                ASSERT_NO_FATAL_FAILURE(u.restartProgram());
                ASSERT_NO_FATAL_FAILURE(open());
            }
            runUpload(w->uploadnew);
            ASSERT_TRUE(idle(*w, *u.program));
            EXPECT_EQ(dates(), QStringList({QStringLiteral("01/12/2026 09:00:00"), first, first,
                                            QStringLiteral("12/01/2026 10:01:00"), QStringLiteral("12/01/2026 10:02:00"),
                                            QStringLiteral("12/01/2026 10:03:00")}));
            u.stop();
        }
}

// The machine switched off while the unit's record is on its way: the next program on the same
// folder connects and uploads, the unit answering it as before.
TEST_F(Uploads, SwitchedOffWithARecordOnItsWayTheNextProgramUploads) {
    ASSERT_NO_FATAL_FAILURE(start(Log::Data));
    records(3);
    ASSERT_NO_FATAL_FAILURE(open());
    unitLog().delayMs = 300;
    w->uploadnew->click();
    ASSERT_TRUE(pumpUntil([&] { return unitLog().requests > 0; }));
    ASSERT_NO_FATAL_FAILURE(u.startAgain());
    EXPECT_EQ(u.sel->Text3[1]->text(), "ID No. 1");
    ASSERT_NO_FATAL_FAILURE(open());
    runUpload(w->uploadnew);
    ASSERT_TRUE(idle(*w, *u.program)) << titles().join(',').toStdString();
    EXPECT_TRUE(titles().isEmpty()) << titles().join(',').toStdString();
    EXPECT_EQ(dates(), QStringList({QStringLiteral("12/01/2026 10:00:00"), QStringLiteral("12/01/2026 10:01:00"),
                                    QStringLiteral("12/01/2026 10:02:00")}));
}

// A unit file from before the place of a cut upload was kept in it (the template as built) opens
// unchanged and takes uploads as before; the place adds a table of its own and changes none of
// the others, and the next upload takes the cut one up.
TEST_F(Uploads, AnOlderUnitFileOpensAndUploadsAsBefore) {
    for (const Log log : {Log::Data, Log::Power}) {
        SCOPED_TRACE(log == Log::Data ? "data log" : "power log");
        ASSERT_NO_FATAL_FAILURE(start(log));
        const auto before = schema();
        records(2);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(schema(), before);
        runUpload(w->uploadnew);
        ASSERT_TRUE(idle(*w, *u.program)) << titles().join(',').toStdString();
        EXPECT_EQ(dates().size(), 2);

        records(3, 2);
        unitLog().silentAfter = 1;
        runUpload(w->uploadnew);
        u.run(20000, 500);
        ASSERT_EQ(titles(), QStringList{"Communications Fail"});
        const auto cut = schema();
        EXPECT_EQ(cut.size(), before.size() + 1);
        for (const QString& object : before) EXPECT_TRUE(cut.contains(object)) << object.toStdString();
        unitLog().silentAfter = -1;
        runUpload(w->uploadnew);
        ASSERT_TRUE(idle(*w, *u.program));
        EXPECT_EQ(dates().size(), 5);
        EXPECT_EQ(dates().removeDuplicates(), 0);
        u.stop();
    }
}

// Save Data Base: the copy holds the tables of an older unit file less the alarm log, without
// the place of the cut upload the unit's own file keeps.
TEST_F(Uploads, SaveDataBaseLeavesTheCutUploadOut) {
    for (const Log log : {Log::Data, Log::Power}) {
        SCOPED_TRACE(log == Log::Data ? "data log" : "power log");
        ASSERT_NO_FATAL_FAILURE(start(log));
        QStringList older = tables(u.folder->file(QStringLiteral("t-1.mdb")));
        older.removeAll(QStringLiteral("Alarm Log"));
        records(3);
        unitLog().silentAfter = 1;
        ASSERT_NO_FATAL_FAILURE(open());
        runUpload(w->uploadnew);
        u.run(20000, 500);
        ASSERT_EQ(titles(), QStringList{"Communications Fail"});
        ASSERT_EQ(tables(u.folder->file(QStringLiteral("t-1.mdb"))).size(), older.size() + 2);

        const QString copy = u.folder->file(QStringLiteral("copy.mdb"));
        u.program->ui.saveFiles = {copy};
        w->savedb->click();
        ASSERT_EQ(titles(), QStringList{"Communications Fail"});
        EXPECT_EQ(tables(copy), older);
        // The unit's own file still takes the cut upload up.
        unitLog().silentAfter = -1;
        runUpload(w->uploadnew);
        ASSERT_TRUE(idle(*w, *u.program));
        EXPECT_EQ(dates().size(), 3);
        EXPECT_EQ(dates().removeDuplicates(), 0);
        u.stop();
    }
}
