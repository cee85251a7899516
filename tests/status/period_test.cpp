// Every status window on the line at long refresh periods: the operator types the seconds and
// presses Start, and the simulated unit's log shows the polls; the watchdog counts silence only
// while polls go out.
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/status/StatusFixture.h"

namespace {

using Polls = std::vector<qint64>;

// What a test needs of a window: its menu item, its poll and its controls.
struct Controls {
    QLineEdit* seconds;
    QPushButton *now, *start, *stop;
    QLineEdit* banner;
    platform::Timer* timeout;
};

template <class W>
Controls controlsOf(Forms& forms) {
    W* w = forms.find<W>();
    if (!w) return {};
    return {w->Text10[1], w->nowstatus, w->startstatus, w->stopstatus, w->Text1, w->Timer3};
}

struct Window {
    const char* what;
    QAction* MDIForm1::*menu;
    char poll;
    bool resends;        // an unanswered periodic poll goes again every resend interval
    int longestSeconds;  // the longest period Start takes
    Controls (*controls)(Forms&);
};

const Window kWindows[] = {
    {"temperature table", &MDIForm1::mnustatuson, 'F', true, 65, &controlsOf<frmstatus>},
    {"multi-probe", &MDIForm1::mnumultiprobeson, 'F', true, 65, &controlsOf<frmmultiprobes>},
    {"plant table", &MDIForm1::mnustatuspon, 'T', false, 65, &controlsOf<frmstatusp>},
    {"room graphic", &MDIForm1::mnustatusgon, 'F', true, 120, &controlsOf<frmstatusg>},
    {"plant-room graphic", &MDIForm1::mnustatuspgon, 'T', false, 120, &controlsOf<frmstatuspg>},
};

class LongPeriods : public StatusTable {
protected:
    // Opened from the View menu; its first poll answered.
    void openWindow(const Window& win) {
        w_ = &win;
        (frame->*win.menu)->trigger();
        c = win.controls(*program->forms);
        run(2000, 500);
    }
    void typeAndStart(int seconds) {
        c.seconds->clear();
        QTest::keyClicks(c.seconds, QString::number(seconds));
        ASSERT_EQ(c.seconds->text(), QString::number(seconds));
        unit->clearLog();
        t0 = program->clock.msecs();
        c.start->click();
    }
    Polls windowPolls() const {
        Polls out;
        for (const auto& f : unit->frames())
            if (f.preamble == 0 && f.body == QByteArray(1, w_->poll) && f.eot) out.push_back(f.at - t0);
        return out;
    }
    int& silent() { return w_->poll == 'T' ? unit->plant.silentPolls : unit->status.silentPolls; }

    const Window* w_ = nullptr;
    Controls c{};
};

// Typed seconds up to the window's longest period poll at that period, longer ones at the
// longest; a unit that answers never brings the banner.
TEST_F(LongPeriods, EveryAcceptedPeriodPollsAtThatPeriod) {
    for (const Window& win : kWindows)
        for (int typed : {60, 65, 90, 120, 200}) {
            SCOPED_TRACE(std::string(win.what) + " " + std::to_string(typed));
            start();
            program->forms->link.resend_interval = 4000;
            openWindow(win);
            ASSERT_TRUE(c.start);
            ASSERT_NO_FATAL_FAILURE(typeAndStart(typed));
            const qint64 period = 1000 * std::min(typed, win.longestSeconds);
            run(2 * period + 1000, 500);
            EXPECT_EQ(windowPolls(), (Polls{period, 2 * period}));
            EXPECT_FALSE(c.banner->isVisibleTo(c.banner->window()));
            EXPECT_TRUE(c.stop->isEnabled());
            EXPECT_TRUE(program->ui.boxes.empty());
            stop();
        }
}

// A silent unit at a period longer than the watchdog: no banner 60 s after Start, as nothing
// was asked yet; the first poll that then goes unanswered for its time-out brings it.
TEST_F(LongPeriods, WatchdogCountsSilenceWhilePollsGoOut) {
    for (const Window& win : kWindows) {
        SCOPED_TRACE(win.what);
        start();
        program->forms->link.resend_interval = 4000;
        openWindow(win);
        silent() = 1000;
        ASSERT_NO_FATAL_FAILURE(typeAndStart(90));
        const qint64 period = 1000 * std::min(90, win.longestSeconds);
        run(period + 2500, 500);
        EXPECT_FALSE(c.banner->isVisibleTo(c.banner->window()));
        EXPECT_TRUE(c.stop->isEnabled());
        EXPECT_EQ(windowPolls(), Polls{period});
        run(4000, 500);
        EXPECT_TRUE(c.banner->isVisibleTo(c.banner->window()));
        EXPECT_FALSE(c.stop->isEnabled());
        EXPECT_TRUE(program->ui.boxes.empty());
        stop();
    }
}

// Every status report prints its time in one form, the system's time with seconds: checked
// under a locale whose short and long time forms differ from it.
TEST_F(LongPeriods, EveryReportPrintsTheTimeAlike) {
    struct Report {
        const char* what;
        QAction* MDIForm1::*menu;
        QPushButton* (*button)(Forms&);
    } reports[] = {
        {"temperature table", &MDIForm1::mnustatuson, [](Forms& f) { return f.find<frmstatus>()->printgraph; }},
        {"multi-probe", &MDIForm1::mnumultiprobeson, [](Forms& f) { return f.find<frmmultiprobes>()->printgraph; }},
        {"plant table", &MDIForm1::mnustatuspon, [](Forms& f) { return f.find<frmstatusp>()->printgraph; }},
        {"evaporator", &MDIForm1::mnucoilmarkon, [](Forms& f) { return f.find<frmcoilmark>()->printgraph; }},
        {"room graphic", &MDIForm1::mnustatusgon, [](Forms& f) { return f.find<frmstatusg>()->printgraph; }},
        {"plant-room graphic", &MDIForm1::mnustatuspgon, [](Forms& f) { return f.find<frmstatuspg>()->printgraph; }},
    };
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Report& r : reports) {
        SCOPED_TRACE(r.what);
        start();
        (frame->*r.menu)->trigger();
        run(1000);
        r.button(*program->forms)->click();
        ASSERT_EQ(program->printer.jobs.size(), 1u);
        const QDateTime now = program->clock.now();
        const QString expected = QLocale().toString(now.date(), QLocale::ShortFormat) + "   " +
                                 now.time().toString(QStringLiteral("h:mm:ss AP"));
        QStringList printedAt;
        for (const QString& line : platform::RecordingPrinter::text(program->printer.jobs[0]))
            if (line.startsWith("Printed at")) printedAt << line.mid(line.indexOf("  ")).trimmed();
        EXPECT_EQ(printedAt, QStringList{expected});
        stop();
    }
    QLocale::setDefault(kept);
}

}  // namespace
