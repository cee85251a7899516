// The power log window over real unit databases: loading with its settings cells and their
// repairs, the chart's read-outs, display type and bar width, the power read-out.
#include "logs/frmpower.h"
#include "platform/Chart.h"
#include "platform/Ui.h"
#include "tests/support/LinkedUnit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using platform::Database;
using testing_support::LinkedUnit;
using testing_support::ProgramFolder;

namespace {

// Starts a whole program over a prepared unit folder and holds the power window it opens. The
// window pointer is borrowed from the program's own form list, and it stays null if no such window
// is found, so the tests assert it before using it.
struct PowerWindow {
    // Cells and rows written before the program starts; the window opened from the View menu.
    explicit PowerWindow(std::function<void(ProgramFolder&)> setUp = {}, std::vector<QVariant> watts = {}) {
        // The hook has to be in place before start is called. It captures the set-up function and
        // the readings by value, so it holds its own copies, and it runs the test's set-up first,
        // then adds the rows.
        u.beforeLoad = [setUp, watts](ProgramFolder& f) {
            if (setUp) setUp(f);
            auto db = Database::Open(f.file(QStringLiteral("t-1.mdb")));
            int m = 0;
            for (const QVariant& v : watts) {
                // The running minute serves twice, as the two-digit minutes of the date text and
                // as the Xposition value. The second reading is therefore stored as 10:15:00 with
                // position 15. An empty QVariant is passed on as it is, which gives a row without
                // a reading.
                db->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Xposition\", \"Period\", \"Watts\") VALUES(?,?,900,?)"),
                         {QStringLiteral("05/01/2026 10:%1:00").arg(m, 2, 10, QLatin1Char('0')), m, v});
                m += 15;
            }
        };
        u.start(QStringLiteral("14"), false);
        u.frame->mnupoweron->trigger();
        // The lookup comes after the menu action because that action is what opens the window.
        w = u.program->forms->find<frmpower>();
    }
    QVariant info(int row, int column) { return u.folder->info(QStringLiteral("1"), row, column); }
    QStringList titles() const { return u.program->ui.titles(); }
    LinkedUnit u;
    frmpower* w = nullptr;
};

// Takes the folder rather than a PowerWindow because it is called from set-up functions, which run
// while the PowerWindow is still being constructed.
void setInfo(ProgramFolder& f, int row, int column, const QVariant& v) { f.setInfo(QStringLiteral("1"), row, column, v); }

}  // namespace

TEST(PowerLogWindow, OpensWithItsControlsOnAnEmptyTable) {
    PowerWindow p;
    ASSERT_TRUE(p.w);
    frmpower& w = *p.w;
    EXPECT_TRUE(p.titles().isEmpty()) << p.titles().join(',').toStdString();
    EXPECT_EQ(w.windowTitle(), "Power Used History");
    EXPECT_TRUE(p.u.frame->power_open);
    // The fixture inserted no rows, yet the table holds one record once the window is open. The
    // data label below counts that record while still showing no start or end.
    EXPECT_EQ(Database::Open(p.u.folder->file("t-1.mdb"))->select("SELECT count(*) FROM Power").value(0).value(0).toInt(), 1);
    EXPECT_EQ(w.Chart->header(), "Power Used Data Logged");
    EXPECT_EQ(w.Chart->footer(), "Orbel Instruments Frostrel");
    EXPECT_EQ(w.Chart->group(1).axisTitle, "Watts");
    EXPECT_EQ(w.Chart->group(1).fields, QStringList{"Watts"});
    // Without a reading, maximum and minimum turn into words, but the span stays a number padded
    // to two digits.
    EXPECT_EQ(w.Chart->label(1).text,
              "   Maximum  =  No Data  Watts\r\n   Minimum   =  No Data  Watts\r\n   Span           =   00  Watts");
    EXPECT_EQ(w.Chart->label(2).text, "Number of Data Points = 1\r\nFrom No Data\r\nTo ");
    EXPECT_TRUE(w.Chart->label(2).visible);
    EXPECT_FALSE(w.Text3->isVisibleTo(&w));  // Sort Data's hidden box
    EXPECT_EQ(w.Chart->label(4).text, "Frostrel ID = 1");
    EXPECT_EQ(w.Label4->text(), "No Point Selected");
    EXPECT_FALSE(w.upload->isEnabled());
    EXPECT_FALSE(w.uploadnew->isEnabled());
    EXPECT_FALSE(w.Chart->isBatched());
    struct Text {
        QWidget* control;
        const char* caption;
        const char* tip;
    };
    const Text texts[] = {
        {w.Check2[1], "Power  Marker", "Turn the  Y marker on and off"},
        {w.Option1[2], "Area", ""},
        {w.Label1, "Bar Cluster Width", ""},
        {w.Text2, nullptr, "Alters the cluster value of a BAR type graph display."},
        {w.UpDown1, nullptr, "Alters the cluster value of a BAR type graph display."},
        {w.upload, "Reload Data from Frostrel", "Reloads all data from the Frostrel data log deleting records not used"},
        {w.uploadnew, "Upload New Data From Frostrel", "Loads all new data logged from the Frostrel's memory"},
        {w.savedb, "Save Data Base", "Save the power used data base to an Access file"},
    };
    // A null caption means only the tool tip is compared. Otherwise the cast finds out whether the
    // control is a button or a label, since each has its own text call.
    for (const Text& t : texts) {
        if (t.caption) {
            if (auto* b = qobject_cast<QAbstractButton*>(t.control)) {
                EXPECT_EQ(b->text(), t.caption);
            }
            if (auto* l = qobject_cast<QLabel*>(t.control)) {
                EXPECT_EQ(l->text(), t.caption);
            }
        }
        EXPECT_EQ(t.control->toolTip(), QString::fromUtf8(t.tip));
    }
    // No message had appeared up to here, so the single title in the list must come from this
    // click.
    w.printgraph->click();
    EXPECT_EQ(p.titles(), QStringList{"No Data"});
}

// Row 10 of column 41 holds the display type and row 11 the bar width. A value that can't be used
// is replaced both on screen and in the cell: type 7 becomes 0, a bar chart, and width 150 becomes
// 50. A width of 0 is valid and stays.
TEST(PowerLogWindow, SettingsCellsAtLoad) {
    struct Case {
        const char* name;
        QVariant type, width;
        int option;
        platform::ChartType chart;
        QVariant typeAfter, widthAfter;
        int barWidth;
    };
    using T = platform::ChartType;
    const Case cases[] = {
        {"type 7, width empty", 7, QVariant(), 0, T::Bar, 0, 50, 50},
        {"type empty text", QString(""), 30, 0, T::Bar, 0, 30, 30},
        {"area", 2, 75, 2, T::Area, 2, 75, 75},
        {"plot", 1, 0, 1, T::Plot, 1, 0, 0},
        {"width not a number", 0, QString("wide"), 0, T::Bar, 0, 50, 50},
        {"width out of range", 0, 150, 0, T::Bar, 0, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing the case by reference works because the window lives only for this pass of the
        // loop, so the case outlasts it.
        PowerWindow p([&](ProgramFolder& f) {
            setInfo(f, 10, 41, c.type);
            setInfo(f, 11, 41, c.width);
        });
        ASSERT_TRUE(p.w);
        EXPECT_TRUE(p.titles().isEmpty());
        EXPECT_TRUE(p.w->Option1[c.option]->isChecked());
        EXPECT_EQ(p.w->Chart->group(1).type, c.chart);
        EXPECT_EQ(p.info(10, 41).toInt(), c.typeAfter.toInt());
        EXPECT_EQ(p.info(11, 41).toInt(), c.widthAfter.toInt());
        // One width has to reach three places: the text box, the up-down control and the chart
        // itself.
        EXPECT_EQ(p.w->Text2->text(), QString::number(c.barWidth));
        EXPECT_EQ(p.w->UpDown1->Value(), c.barWidth);
        EXPECT_EQ(p.w->Chart->barWidth(), c.barWidth);
    }
}

TEST(PowerLogWindow, OptionBoxesFollowTheirCells) {
    PowerWindow p([](ProgramFolder& f) {
        setInfo(f, 30, 10, 0);
        setInfo(f, 31, 10, 0);
        setInfo(f, 32, 10, 2);
        setInfo(f, 33, 10, 1);
    });
    ASSERT_TRUE(p.w);
    EXPECT_FALSE(p.w->Check1->isChecked());
    EXPECT_EQ(p.w->Chart->group(1).styles[0].symbol, 1);
    EXPECT_FALSE(p.w->Chart->legendVisible());
    EXPECT_TRUE(p.w->Check2[0]->isChecked());
    // The 2 written before loading counts as ticked and is stored back as 1.
    EXPECT_EQ(p.info(32, 10).toInt(), 1);
    EXPECT_TRUE(p.w->Chart->marker("X").visible);
    EXPECT_TRUE(p.w->Chart->marker("Y").visible);
}

// Unlike an empty type or width cell, which gets a default, an empty option cell is not repaired:
// a message appears and the error timer or control is switched on.
TEST(PowerLogWindow, EmptyOptionCellMakesTheLoadFail) {
    PowerWindow p([](ProgramFolder& f) { setInfo(f, 31, 10, QVariant()); });
    EXPECT_EQ(p.titles(), QStringList{"Data Base Invalid"});
    EXPECT_TRUE(p.u.sel->dbase_error->Enabled());
}

TEST(PowerLogWindow, MaximumMinimumAndSpan) {
    struct Case {
        std::vector<QVariant> watts;
        const char* max;
        const char* min;
        const char* span;
    };
    // In the first case the empty reading and the -1000 are left out, so the span is 1200 - 75 =
    // 1125. In the third, 12.5 - 10 = 2.5 is shown as 03, so halves round up. In the last,
    // rounding the raw difference would give 01, not 02.
    const Case cases[] = {
        {{250, -1000, QVariant(), 1200, 75}, "1200", "75", "1125"},
        {{4, 9}, "9", "4", "05"},
        {{12.5, 10}, "12.5", "10", "03"},
        {{2.3, 0.8}, "2.3", "0.8", "02"},  // 1.5 as shown, a hair less as computed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        PowerWindow p({}, c.watts);
        ASSERT_TRUE(p.w);
        EXPECT_EQ(p.w->Chart->label(1).text, QStringLiteral("   Maximum  =  %1  Watts\r\n   Minimum   =  %2  Watts\r\n"
                                                            "   Span           =   %3  Watts")
                                                 .arg(c.max, c.min, c.span));
        EXPECT_EQ(p.w->Chart->runs(1, 1).empty(), false);
    }
}

TEST(PowerLogWindow, DisplayTypeAndWidthAreStoredAsChosen) {
    PowerWindow p({}, {100, 200});
    ASSERT_TRUE(p.w);
    frmpower& w = *p.w;
    w.Option1[1]->click();
    EXPECT_EQ(w.Chart->group(1).type, platform::ChartType::Plot);
    EXPECT_EQ(p.info(10, 41).toInt(), 1);
    w.Option1[2]->click();
    EXPECT_EQ(w.Chart->group(1).type, platform::ChartType::Area);
    EXPECT_EQ(p.info(10, 41).toInt(), 2);

    // Taken after the type clicks, so that the later comparison counts only redraws caused by
    // typing.
    const int redraws = w.Chart->redraws();
    w.Text2->setFocus();
    w.Text2->selectAll();
    // All text was selected, so the 7 replaces the old width. Each key takes effect at once: 7 is
    // stored and drawn before the 5 turns it into 75, hence at least two redraws.
    QTest::keyClicks(w.Text2, "7");
    EXPECT_EQ(p.info(11, 41).toString(), "7");
    EXPECT_EQ(w.Chart->barWidth(), 7);
    QTest::keyClicks(w.Text2, "5");
    EXPECT_EQ(p.info(11, 41).toString(), "75");
    EXPECT_EQ(w.Chart->barWidth(), 75);
    EXPECT_GE(w.Chart->redraws(), redraws + 2);
    // Past 100 the box takes no more.
    QTest::keyClicks(w.Text2, "0");
    // The extra 0 would have made 750, so the key is refused and the text stays as it was.
    EXPECT_EQ(w.Text2->text(), "75");
    QTest::mouseClick(w.UpDown1->upArrow(), Qt::LeftButton);
    EXPECT_EQ(w.Text2->text(), "76");
    EXPECT_EQ(p.info(11, 41).toString(), "76");
    EXPECT_EQ(w.Chart->barWidth(), 76);
}

namespace {
// Two records 15 minutes apart over a plot from pixel 100 to 700.
struct TwoPoints : platform::ChartGeometry {
    // One pixel stands for one minute, counted from pixel 100. A position is returned even outside
    // the plot, as -50 for pixel 50, so the caller must look at the region.
    platform::ChartDataAt pixelToData(int, int px, int py) const override {
        const bool inside = px >= 100 && px <= 700 && py >= 20 && py <= 420;
        return {double(px - 100), 0, inside ? platform::kRegionPlot : platform::kRegionOutside};
    }
    // The points lie at pixels 100 and 115, so 108 is the first whole pixel nearer to the second
    // one. A point is returned even for a pixel outside the plot.
    std::optional<platform::ChartNearest> nearestPoint(int, int px, int) const override {
        return platform::ChartNearest{1, px < 108 ? 1 : 2, 0};
    }
    std::optional<double> xValue(int, int, int point) const override { return point == 1 ? 0 : 15; }
    std::optional<double> yValue(int, int, int point) const override { return point == 1 ? 4.5 : -1000; }
    // Turns minutes into a time after 10:00, so 15 becomes 900 seconds and gives 10:15:00. UTC
    // keeps the result free of the machine's time zone.
    QDateTime timeOf(double v) const override {
        return QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC).addSecs(qint64(v * 60));
    }
    int plotTop() const override { return 20; }
};
}  // namespace

TEST(PowerLogWindow, ReadOutOfThePointUnderThePointer) {
    PowerWindow p({}, {4.5, -1000});
    ASSERT_TRUE(p.w);
    TwoPoints geometry;
    // With this fixed layout the read-out no longer depends on where the real chart places its
    // points.
    p.w->zoom.geometry = &geometry;
    auto hover = [&](int px) {
        // The event is sent straight to the chart with no button held, and sendEvent returns only
        // after it is handled, so the label can be checked right away.
        QMouseEvent e(QEvent::MouseMove, QPointF(px, 200), p.w->Chart->mapToGlobal(QPointF(px, 200)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(p.w->Chart, &e);
    };
    hover(101);
    // The reading 4.5 is rounded up and padded to two digits, giving 05.
    EXPECT_EQ(p.w->Label4->text(), "  Date & Time  = 05/01/2026 10:00:00 = 05  Watts");
    hover(200);
    // A stored -1000 stands for a missing reading: the time is still shown, but no number.
    EXPECT_EQ(p.w->Label4->text(), "  Date & Time  = 05/01/2026 10:15:00 (No Data)");
    hover(50);
    EXPECT_EQ(p.w->Label4->text(), "No Point Selected");
}

TEST(PowerLogWindow, SpanSaysNoDataWhenTheLastRowHasNoMinutes) {
    PowerWindow p([](ProgramFolder& f) {
        auto db = Database::Open(f.file(QStringLiteral("t-1.mdb")));
        db->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Xposition\", \"Period\", \"Watts\") VALUES(?,?,900,?)"),
                 {QStringLiteral("05/01/2026 10:00:00"), 0, 100});
        // Xposition is left out here, which the fixture's own rows can't do, so this test inserts
        // its rows itself. The end date can still be shown because it comes from the row's date
        // text, while the span has no minutes to work with and full_end stays 0.
        db->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Period\", \"Watts\") VALUES(?,900,?)"),
                 {QStringLiteral("05/01/2026 10:15:00"), 120});
    });
    ASSERT_TRUE(p.w);
    EXPECT_EQ(p.w->Chart->label(2).text, "Number of Data Points = 2\r\nFrom No Data\r\nTo 05/01/2026 10:15:00");
    EXPECT_TRUE(p.w->Chart->label(2).visible);  // the rows are counted even without a span
    EXPECT_EQ(p.w->full_end, 0);
}
