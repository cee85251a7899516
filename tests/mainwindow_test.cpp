// The main frame: one function window at a time, closing one or all of them, the toolbar,
// context help, the help pages, the about box and exit.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "frontpanel/frmfront.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "logs/frmupload.h"
#include "logs/selectchannels.h"
#include "mainwindow/HelpViewer.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/WhatsThis.h"
#include "mainwindow/WindowFlags.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmsmarthlp.h"
#include "platform/Ui.h"
#include "sim/R48Unit.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"
#include "tests/support/SplitReplies.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include "tests/support/LineProbe.h"

using testing_support::clickDisconnect;
using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::pumpUntil;

namespace {

using F = MDIForm1;

// The twelve function windows: name, flag, View and Close items.
struct Win {
    // Must equal the form's objectName, because Started::find looks windows up by it. It also
    // becomes the suffix of the parameterised test names.
    const char* name;
    // A pointer to a member of the frame, so it serves two purposes: frame.*(flag) reads the
    // state, and comparing it with, say, &F::channels_open tells which window a row stands for.
    OpenFlag flag;
    MenuItem viewItem, closeItem;
};
// openWindows and expectOnly walk this table, so a function window without a row here would go
// unnoticed when it stays open. The position in the table is also the parameter of
// OverEveryWindow.
const Win kWins[] = {
    {"channels", &F::channels_open, &F::mnuchannelson, &F::mnuchannelsoff},
    {"frmloadshed", &F::loadshed_open, &F::mnuloadshedon, &F::mnuloadshedoff},
    {"frmhistory", &F::history_open, &F::mnuhistoryon, &F::mnuhistoryoff},
    {"frmpower", &F::power_open, &F::mnupoweron, &F::mnupoweroff},
    {"frmalarm", &F::alarm_open, &F::mnualarmon, &F::mnualarmoff},
    {"frmstatus", &F::status_open, &F::mnustatuson, &F::mnustatusoff},
    {"frmstatusg", &F::statusg_open, &F::mnustatusgon, &F::mnustatusgoff},
    {"frmmultiprobes", &F::multiprobes_open, &F::mnumultiprobeson, &F::mnumultiprobesoff},
    {"frmstatusp", &F::statusp_open, &F::mnustatuspon, &F::mnustatuspoff},
    {"frmstatuspg", &F::statuspg_open, &F::mnustatuspgon, &F::mnustatuspgoff},
    {"frmfront", &F::front_open, &F::mnufronton, &F::mnufrontoff},
    {"frmcoilmark", &F::coilmark_open, &F::mnucoilmarkon, &F::mnucoilmarkoff},
};

// Looks a row up by window name. An unknown name throws instead of yielding some default, so a
// misspelt name in a test's case table fails that test at once.
const Win& win(const QString& name) {
    for (const Win& w : kWins)
        if (name == QLatin1String(w.name)) return w;
    throw std::logic_error("no such window");
}

// Written in the same form that OnTheLine::sent() rebuilds: the run of Z characters, then the
// body, and no 0x04 at the end because this request carries no end mark.
const QByteArray kDisconnect = QByteArray(34, 'Z') + "ATH";

// Copies a staged folder of the build into the program folder.
void copyStaged(const QString& name, const QString& to) {
    const QString from = testing_support::staged(name);
    // QFile::copy does not create folders, so the target folder has to exist before the loop
    // starts.
    QDir().mkpath(to + QLatin1Char('/') + name);
    // Without the Subdirectories flag the iterator stays in the top level of the staged folder, so
    // files in nested folders are not copied.
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile::copy(it.filePath(), to + QLatin1Char('/') + name + QLatin1Char('/') + it.fileName());
    }
}

// A started program with unit 1 selected and the help pages in its folder.
struct Started {
    // The order matters: the unit and the help pages are put into the folder before the program is
    // built on it, and loading frmSplash comes last because it starts the program. Afterwards the
    // frame and the selection window can be fetched with frame() and sel().
    Started() {
        folder.addUnit("1", "Demo Unit");
        copyStaged(QStringLiteral("help"), folder.path());
        program = std::make_unique<Program>(folder.path());
        program->forms->Load<frmSplash>();
    }
    Forms& forms() { return *program->forms; }
    // Dereferences the result of find without a check, as frame() does, so both may be called only
    // while their form is loaded. After the Exit item has unloaded everything they must not be
    // used.
    ccForm1& sel() { return *forms().find<ccForm1>(); }
    MDIForm1& frame() { return *forms().find<MDIForm1>(); }
    // Searches the forms that are loaded at this moment and returns nullptr when none has the
    // name. The pointer is good only until that form is unloaded, so tests ask again after each
    // step that may close it.
    Form* find(const QString& name) {
        for (Form* f : forms().loaded())
            if (f->objectName() == name) return f;
        return nullptr;
    }
    // Reports the function windows of kWins alone. The selection window, frmupload, selectchannels
    // and the help windows may be loaded without appearing in the result.
    std::set<QString> openWindows() {
        std::set<QString> open;
        for (const Win& w : kWins)
            if (find(w.name)) open.insert(w.name);
        return open;
    }
    // The state the program returns to when no function window is left: the selection window is
    // enabled, visible and maximised. All three must hold, so an enabled but merely restored
    // window counts as not back.
    bool selectionBack() {
        return sel().formEnabled() && sel().subWindow()->isVisible() && sel().subWindow()->isMaximized();
    }
    // Flags and both check marks agree with what is loaded.
    void expectOnly(const std::set<QString>& open) {
        // Compares the loaded forms first and then, row by row, what the frame claims about them.
        // Rows outside the expected set are checked too, so a flag or check mark left over from a
        // closed window fails here.
        EXPECT_EQ(openWindows(), open);
        for (const Win& w : kWins) {
            const bool on = open.count(w.name) > 0;
            EXPECT_EQ(frame().*(w.flag), on) << w.name;
            EXPECT_EQ((frame().*(w.viewItem))->isChecked(), on) << w.name;
            EXPECT_EQ((frame().*(w.closeItem))->isChecked(), on) << w.name;
        }
    }
    QToolButton* toolButton(const QString& key) { return testing_support::frameButton(frame(), key); }
    // Declared before program, so it is destroyed after it: the folder still exists while the
    // program shuts down.
    ProgramFolder folder;
    std::unique_ptr<Program> program;
};

}  // namespace

// ---------------------------------------------------------------- opening

// Window x opened over each window in turn (itself included).
class OverEveryWindow : public ::testing::TestWithParam<int> {};

// With twelve rows in kWins this runs twelve times, and each run goes through all twelve earlier
// windows in one program, which makes 144 ordered pairs.
TEST_P(OverEveryWindow, LeavesOnlyItOpen) {
    const Win& x = kWins[GetParam()];
    Started run;
    MDIForm1& frame = run.frame();
    for (const Win& before : kWins) {
        SCOPED_TRACE(std::string(x.name) + " over " + before.name);
        (frame.*(before.viewItem))->trigger();
        Form* first = run.find(before.name);
        ASSERT_NE(first, nullptr);
        (frame.*(x.viewItem))->trigger();

        // The set point and load shedding windows leave the plant pressure table open.
        std::set<QString> open{x.name};
        // The exception works in one direction. With x = channels over frmstatusp the expected set
        // is both windows; with x = frmstatusp over channels the first condition fails and the set
        // is frmstatusp alone.
        const bool keepsPlant =
            (x.flag == &F::channels_open || x.flag == &F::loadshed_open) && before.flag == &F::statusp_open;
        if (keepsPlant) open.insert(before.name);
        run.expectOnly(open);
        Form* shown = run.find(x.name);
        ASSERT_NE(shown, nullptr);
        // The pointers are compared just for a window opened over itself, where the same form must
        // survive. For other pairs the earlier form has normally been unloaded, and first no
        // longer points at anything usable.
        if (x.flag == before.flag) {
            EXPECT_EQ(shown, first);
        }  // only maximised
        EXPECT_TRUE(shown->subWindow()->isMaximized());
        // Checked in addition to the maximised state because the plant pressure table may still be
        // open behind the new window, and the new one has to be in front.
        EXPECT_EQ(frame.mdiArea->activeSubWindow(), shown->subWindow());
        EXPECT_FALSE(run.sel().formEnabled());
        EXPECT_TRUE(run.sel().subWindow()->isVisible());  // disabled, not hidden
        EXPECT_FALSE(run.program->ui.hourglass);

        // Disconnect closes what is open and brings the selection window back, so the next pair
        // starts from the same state as the first.
        clickDisconnect(frame);
        run.expectOnly({});
        EXPECT_TRUE(run.selectionBack());
    }
    // No pair may raise a message box. If one did, the joined titles in the failure text show
    // which.
    EXPECT_TRUE(run.program->ui.boxes.empty()) << run.program->ui.titles().join(",").toStdString();
}

// Range excludes its end, so the parameters are 0 to 11 and index kWins directly. The generator
// turns them into names such as LeavesOnlyItOpen/channels, which requires the window names to be
// unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(ExclusiveOpening, OverEveryWindow, ::testing::Range(0, int(std::size(kWins))),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kWins[i.param].name); });

TEST(ExclusiveOpening, PlantPressureTableBesideSetPointsAndLoadShedding) {
    struct Case {
        QStringList opened;  // in this order
        // The windows expected after the last opening. It can be shorter than the opened list
        // because most openings close what was there before.
        std::set<QString> open;
    };
    // In the third row, channels opens beside frmstatusp, then frmloadshed replaces channels but
    // keeps frmstatusp, leaving two windows. In the row that opens channels first, frmstatusp
    // replaces it and stands alone. A window outside this pair, such as frmalarm, closes both.
    const Case cases[] = {
        {{"frmstatusp", "channels"}, {"frmstatusp", "channels"}},
        {{"frmstatusp", "frmloadshed"}, {"frmstatusp", "frmloadshed"}},
        {{"frmstatusp", "channels", "frmloadshed"}, {"frmstatusp", "frmloadshed"}},
        {{"frmstatusp", "frmloadshed", "channels"}, {"frmstatusp", "channels"}},
        {{"frmstatusp", "channels", "frmstatusp"}, {"frmstatusp", "channels"}},
        {{"frmstatusp", "channels", "channels"}, {"frmstatusp", "channels"}},
        {{"channels", "frmstatusp"}, {"frmstatusp"}},
        {{"frmstatusp", "channels", "frmalarm"}, {"frmalarm"}},
        {{"frmstatusp", "frmloadshed", "frmstatuspg"}, {"frmstatuspg"}},
        {{"frmstatusp", "channels", "frmpower"}, {"frmpower"}},
    };
    Started run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened.join(" then ").toStdString());
        for (const QString& name : c.opened) (run.frame().*(win(name).viewItem))->trigger();
        run.expectOnly(c.open);
        EXPECT_FALSE(run.sel().formEnabled());
        // The last window picked must be the active one even if it was already open behind
        // another, as in the row that picks frmstatusp, channels and frmstatusp again.
        Form* last = run.find(c.opened.last());
        EXPECT_EQ(run.frame().mdiArea->activeSubWindow(), last->subWindow());
        clickDisconnect(run.frame());
    }
}

TEST(ExclusiveOpening, GraphicSetUpClosesAndReopensItsWindow) {
    Started run;
    MDIForm1& frame = run.frame();
    // Takes the Close and View actions of both graphic windows, so the same off and on steps are
    // run for each pair.
    for (auto [off, on, name] : {std::tuple{frame.mnustatusgoff, frame.mnustatusgon, "frmstatusg"},
                                 std::tuple{frame.mnustatuspgoff, frame.mnustatuspgon, "frmstatuspg"}}) {
        on->trigger();
        Form* before = run.find(name);
        // Marks the form with a dynamic property. Comparing pointers would prove nothing here,
        // because a newly loaded form may be given the address of the one just unloaded.
        before->setProperty("earlier", true);
        // From here on before points at an unloaded form, so the checks below look the window up
        // by name again.
        off->trigger();
        EXPECT_EQ(run.find(name), nullptr);
        EXPECT_TRUE(run.selectionBack());
        on->trigger();
        ASSERT_NE(run.find(name), nullptr);
        EXPECT_FALSE(run.find(name)->property("earlier").isValid());  // loaded afresh
        run.expectOnly({name});
        EXPECT_FALSE(run.sel().formEnabled());
        clickDisconnect(frame);
    }
}

// ---------------------------------------------------------------- closing

TEST(Closing, CloseItemAndTitleBarTakeTheSamePath) {
    struct Case {
        const char* window;
        // Whether closing this window also unloads frmupload and selectchannels. The first row
        // takes both along, most take frmupload alone, and four rows leave both loaded.
        bool closesProgress, closesPicker;
    };
    const Case cases[] = {
        {"frmhistory", true, true},   {"frmalarm", true, false},    {"frmstatus", true, false},
        {"channels", true, false},    {"frmstatusp", true, false},  {"frmpower", true, false},
        {"frmloadshed", false, false}, {"frmstatusg", true, false}, {"frmstatuspg", true, false},
        {"frmfront", false, false},   {"frmcoilmark", false, false}, {"frmmultiprobes", false, false},
    };
    // Both ways run over the same case table with the same expectations, each in a program of its
    // own, so a difference between the two paths shows up as a failure in one of them.
    for (bool titleBar : {false, true}) {
        Started run;
        MDIForm1& frame = run.frame();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.window) + (titleBar ? " by its title bar" : " by its Close item"));
            const Win& w = win(c.window);
            (frame.*(w.viewItem))->trigger();
            // Loaded after the function window has opened, so if either form is missing at the
            // end, it was the closing that removed it.
            run.forms().Load<frmupload>();
            run.forms().Load<selectchannels>();
            // Makes sure the selection window is not already back, otherwise the same check after
            // the closing would pass without the closing having done anything.
            ASSERT_FALSE(run.selectionBack());

            // QWidget::close returns false when the close event is refused. Here it must be
            // refused and the form must still be gone afterwards, which means the program unloads
            // the window itself instead of leaving that to Qt.
            if (titleBar)
                EXPECT_FALSE(run.find(c.window)->subWindow()->close());
            else
                (frame.*(w.closeItem))->trigger();

            run.expectOnly({});
            // Comparing the null test with the expected value checks both directions: a form that
            // should go must be gone, and one that should stay must still be loaded.
            EXPECT_EQ(run.forms().find<frmupload>() == nullptr, c.closesProgress);
            EXPECT_EQ(run.forms().find<selectchannels>() == nullptr, c.closesPicker);
            EXPECT_TRUE(run.selectionBack());
            // Removes whatever the closing left loaded, so that the next row starts without either
            // form. It runs for rows where they have already gone as well.
            run.forms().Unload<frmupload>();
            run.forms().Unload<selectchannels>();
        }
    }
}

TEST(Closing, SelectionWindowStaysBehindThePlantPressureTable) {
    for (bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "title bar" : "Close item");
        Started run;
        MDIForm1& frame = run.frame();
        frame.mnustatuspon->trigger();
        // Opened second on purpose: in this order the plant pressure table stays open beneath the
        // set points.
        frame.mnuchannelson->trigger();
        if (titleBar)
            run.find("channels")->subWindow()->close();
        else
            frame.mnuchannelsoff->trigger();
        run.expectOnly({"frmstatusp"});
        // Closing the set points must not bring the selection window back while another function
        // window is still open. That happens when the last one, frmstatusp, closes below.
        EXPECT_FALSE(run.sel().formEnabled());
        frame.mnustatuspoff->trigger();
        EXPECT_TRUE(run.selectionBack());
    }
}

TEST(Closing, ClosingAWindowThatIsNotOpenStillTidiesUp) {
    Started run;
    // Disabled by hand, as an open function window would leave it, so the check at the end shows
    // that the Close item enabled it again.
    run.sel().setFormEnabled(false);
    run.forms().Load<frmupload>();
    // No alarm window is loaded, yet the handler has to do the rest of its work: unload frmupload
    // and bring the selection window back.
    run.frame().mnualarmoff->trigger();
    EXPECT_EQ(run.forms().find<frmupload>(), nullptr);
    EXPECT_TRUE(run.selectionBack());
}

// The menus as the operator picks them: each item reaches its handler, and a pick never
// toggles a check mark of its own.
TEST(Menus, EveryViewAndCloseItemOpensOrClosesItsWindow) {
    Started run;
    MDIForm1& frame = run.frame();
    for (const Win& w : kWins) {
        SCOPED_TRACE(w.name);
        // Triggering a checkable QAction flips its mark before the handler's result is seen.
        // Picking the same item twice in a row is what would reveal a mark that follows the clicks
        // instead of the state of the window.
        QAction* viewItem = frame.*(w.viewItem);
        QAction* closeItem = frame.*(w.closeItem);
        viewItem->trigger();
        run.expectOnly({w.name});
        EXPECT_FALSE(run.sel().formEnabled());
        viewItem->trigger();  // already open: stays open, both still checked
        run.expectOnly({w.name});
        closeItem->trigger();
        run.expectOnly({});
        EXPECT_TRUE(run.selectionBack());
        closeItem->trigger();  // already closed: nothing gets checked
        run.expectOnly({});
    }
    // The plant pressure table beside the set points: both pairs checked, and closing one
    // leaves the other's marks alone.
    frame.mnustatuspon->trigger();
    frame.mnuchannelson->trigger();
    run.expectOnly({"frmstatusp", "channels"});
    frame.mnuchannelsoff->trigger();
    run.expectOnly({"frmstatusp"});
    EXPECT_FALSE(run.sel().formEnabled());
    EXPECT_TRUE(run.program->ui.boxes.empty()) << run.program->ui.titles().join(",").toStdString();
}

TEST(Closing, SelectionWindowHasNoCloseButtonAndCannotBeClosed) {
    Started run;
    QMdiSubWindow* sub = run.sel().subWindow();
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // Leaving out the button is not enough, as a close can also arrive by other routes such as the
    // keyboard. The request itself must be refused, which close() reports as false.
    EXPECT_FALSE(sub->close());
    // Comparing addresses shows that the form was not unloaded and loaded again as a reaction to
    // the close request.
    EXPECT_EQ(run.forms().find<ccForm1>(), &run.sel());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(run.program->ui.ended());
}

// ---------------------------------------------------------------- close all and exit

namespace {

// A started program with the simulated unit on the line as port 1.
class OnTheLine : public ::testing::Test {
protected:
    // The unit reads the program's own clock, so moments on the line and in the program are
    // measured on one time scale. linkAs places the unit in the program folder as port 1, which
    // has to happen before a test connects.
    void SetUp() override {
        unit = std::make_unique<unitsim::R48Unit>([this] { return run.program->clock.msecs(); });
        QString error;
        ASSERT_TRUE(unit->open(&error)) << error.toStdString();
        ASSERT_TRUE(unit->linkAs(run.folder.path(), 1, &error)) << error.toStdString();
        testing_support::splitReplies(*unit);
    }
    // Connects through the button and waits for both ends: the label on the selection window and
    // the request in the unit's log. It expects exactly one logged frame, so the log must be empty
    // when it is called.
    void connectDirect() {
        testing_support::click(run.sel().Command3);
        ASSERT_TRUE(pumpUntil([&] { return run.sel().Label1[2]->text() == "Connected To"; }));
        ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() == 1; }));
    }
    // Lets the line settle: a frame without EOT ends after a quiet gap.
    void settle() { pumpUntil([] { return false; }, unitsim::SimUnit::QuietGapMs + 100); }
    // Rebuilds the bytes of each logged frame from its parts. A frame with a preamble of 34, the
    // body ATH and no end mark gives kDisconnect; one without preamble, with body T and an end
    // mark, gives T followed by 0x04.
    std::vector<QByteArray> sent() const {
        std::vector<QByteArray> out;
        for (const auto& f : unit->frames()) out.push_back(QByteArray(f.preamble, 'Z') + f.body + (f.eot ? "\x04" : ""));
        return out;
    }
    // Declared before unit and therefore destroyed after it: the unit's clock function reaches
    // into run.program.
    Started run;
    std::unique_ptr<unitsim::R48Unit> unit;
};

}  // namespace

TEST_F(OnTheLine, CloseAllClosesEverythingThenDropsTheLink) {
    enum class Link { None, Direct, Modem };
    struct Case {
        const char* what;
        // How the program is connected before the button is clicked. The rows run in this order in
        // one program, so each has to leave the line closed for the next.
        Link link;
        bool disconnectSent;
    };
    const Case cases[] = {
        {"no connection", Link::None, false},
        {"direct connection", Link::Direct, true},
        // The modem box wins: the hang-up runs and the direct request is not sent.
        {"modem connection", Link::Modem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the log of the previous row. connectDirect waits for a log of exactly one frame
        // and would never see that with old frames still in it.
        unit->clearLog();
        if (c.link == Link::Direct) connectDirect();
        if (c.link == Link::Modem) {
            // Sets up the modem state by hand instead of dialling: the port is opened and the
            // modem box is given the text that marks it as connected. No frame is sent for this.
            ASSERT_TRUE(UnitLine::of(*run.program->forms).openPort());
            run.sel().Text3[3]->setText(QStringLiteral("Port Open"));
        }
        // Counted after connecting and before any window opens: 1 for the direct connection, which
        // is the connect request, and 0 for the other two rows.
        const size_t before = unit->frames().size();
        MDIForm1& frame = run.frame();
        frame.mnustatuspon->trigger();
        frame.mnuchannelson->trigger();
        run.forms().Load<frmupload>();
        run.forms().Load<selectchannels>();

        // One click must do all of it: unload the two function windows and both helper forms,
        // bring the selection window back and then close the port.
        QTest::mouseClick(run.toolButton("tlbccform1on"), Qt::LeftButton);

        run.expectOnly({});
        EXPECT_EQ(run.forms().find<frmupload>(), nullptr);
        EXPECT_EQ(run.forms().find<selectchannels>(), nullptr);
        EXPECT_TRUE(run.selectionBack());
        // Checked before events are pumped again, so the port must already be closed when the
        // click returns and not at some later moment.
        EXPECT_FALSE(UnitLine::of(*run.program->forms).portOpen());
        // The disconnect has no end mark: the unit takes it as a frame after its quiet gap, read
        // however late.
        if (c.disconnectSent) {
            ASSERT_TRUE(pumpUntil([&] { return std::ranges::count(sent(), kDisconnect) == 1; }));
        }
        // Gives a frame that should not have been sent the time to reach the log. Without the
        // wait, the rows that expect no disconnect could pass too early.
        settle();
        // The plant window polls once as it opens on a live line; that is no part of the closing.
        auto frames = sent();
        // For the direct row the log may hold the connect request, the poll and the disconnect.
        // Dropping the poll leaves 2 frames, which is before + 1.
        std::erase(frames, QByteArray("T\x04"));
        if (c.disconnectSent) {
            ASSERT_EQ(frames.size(), before + 1);
            EXPECT_EQ(frames.back(), kDisconnect);
            EXPECT_FALSE(UnitLine::of(*run.program->forms).portOpen());
            EXPECT_EQ(run.sel().Text3[2]->text(), QStringLiteral("Port Closed"));
        } else {
            // Looks at the frames logged since before was taken. The loop may have nothing to
            // visit, which is a pass as well, since what matters is that no disconnect is among
            // them.
            for (size_t i = before; i < frames.size(); ++i) EXPECT_NE(frames[i], kDisconnect);
        }
        EXPECT_TRUE(run.program->ui.boxes.empty()) << run.program->ui.titles().join(",").toStdString();
        // The rows share one program, so the text set by hand for the modem row is taken back.
        // Left in place it would make a later row look like a modem connection.
        run.sel().Text3[3]->setText(QStringLiteral("Port Closed"));
        LineProbe(*run.program->forms).portFails();
    }
}

TEST_F(OnTheLine, ExitClosesEveryWindowAndSendsNothing) {
    // Leaves exactly one frame in the unit's log, the figure that the check after the exit relies
    // on.
    connectDirect();
    MDIForm1& frame = run.frame();
    frame.mnuchannelson->trigger();
    frame.mnuabout->trigger();
    ShowHelpTopic(run.forms(), {"Channel Status Commands"}, 0);
    run.forms().find<frmsmarthlp>()->SmartHelp2->click();  // the help window as well
    run.forms().Load<frmupload>();
    // A plain widget and not a Form, so it never appears in loaded(). Whether the exit reached it
    // can be seen only from its visibility.
    QWidget dialog;  // a window of some other part of the program
    dialog.show();
    // These preconditions show that the about box, the help window and the popup flag were really
    // there, so finding them gone after the exit means something.
    ASSERT_NE(run.forms().find<frmAbout>(), nullptr);
    ASSERT_NE(run.forms().find<HelpViewer>(), nullptr);
    ASSERT_TRUE(run.program->forms->link.help_showing);

    frame.mnuexit->trigger();

    EXPECT_TRUE(run.program->ui.ended());
    // Every form is unloaded now, the frame included, so the reference frame may no longer be
    // used. The remaining checks go through run.program, run.forms() and the unit.
    EXPECT_TRUE(run.forms().loaded().empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(run.program->forms->link.help_showing);
    // Waits out the quiet gap, so that a disconnect without an end mark would have been logged
    // before the frames are counted.
    settle();
    EXPECT_EQ(unit->frames().size(), 1u);  // the connect request alone
    EXPECT_FALSE(unit->peerOpen());        // the port was released
    EXPECT_TRUE(run.program->ui.boxes.empty());
}

// ---------------------------------------------------------------- toolbar

TEST(Toolbar, PositionsKeysTipsAndActions) {
    struct Position {
        // A null key marks a separator; tip and opens are then null too and are not looked at.
        const char* key;  // null: separator
        const char* tip;
        // Null as well for buttons that open no function window: the disconnect, room contents and
        // help buttons. The loop stops after checking their appearance.
        OpenFlag opens;   // the flag the button sets, if any
    };
    // Lines up with the toolbar's actions index by index, separators included, so moving, adding
    // or removing a button means changing the same row here.
    const Position positions[] = {
        {nullptr, nullptr, nullptr},
        {"tlbccform1on", "Disconnect Frostrel && return to selection window.", nullptr},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {"tlbchannelson", "Open all set points (not load shedding) window", &F::channels_open},
        {"tlbloadshedon", "Open load shedding set points", &F::loadshed_open},
        {"tlbfronton", "Open Frostrel front panel for setting functions.", &F::front_open},
        {nullptr, nullptr, nullptr},
        {"tlbhistoryon", "Open  temperature/pressure data logged", &F::history_open},
        {"tlbpoweron", "Open power used data logged", &F::power_open},
        {nullptr, nullptr, nullptr},
        {"tlbalarmon", "Open alarms logged", &F::alarm_open},
        {nullptr, nullptr, nullptr},
        {"tlbstatuson", "Open current temperatures & status.", &F::status_open},
        {"tlbstatusgon", "Open current temperatures & status graphic.", &F::statusg_open},
        {"tlbmultiprobeson", "Open multi probes per room window", &F::multiprobes_open},
        {nullptr, nullptr, nullptr},
        {"tlbstatuspon", "Open compressor/condenser and pressures status", &F::statusp_open},
        {"tlbstatuspgon", "Open compressor/condenser/pressures status graphic", &F::statuspg_open},
        {nullptr, nullptr, nullptr},
        {"tlbcoilmarkon", "Individual Coilmark Data", &F::coilmark_open},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {"tlbContents", "Open room contents", nullptr},
        {nullptr, nullptr, nullptr},
        {"tlbwth", "Whats this help", nullptr},
    };
    Started run;
    MDIForm1& frame = run.frame();
    const QList<QAction*> buttons = frame.Toolbar1->actions();
    // A fatal check, because the loop below indexes both the actions and the table up to 26 and
    // must not run with fewer actions.
    ASSERT_EQ(buttons.size(), 27);
    for (int i = 0; i < 27; ++i) {
        const Position& p = positions[i];
        SCOPED_TRACE("position " + std::to_string(i + 1));
        QAction* a = buttons[i];
        EXPECT_EQ(a->isSeparator(), p.key == nullptr);
        if (!p.key) continue;
        EXPECT_EQ(a->objectName(), QLatin1String(p.key));
        EXPECT_EQ(a->toolTip(), QLatin1String(p.tip));
        // A toolbar creates a widget of its own for each action. The tip is checked on both, since
        // the operator sees the button's, and the click needs the button.
        auto* button = qobject_cast<QToolButton*>(frame.Toolbar1->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QLatin1String(p.tip));
        EXPECT_TRUE(a->text().isEmpty());  // pictures only
        EXPECT_FALSE(a->icon().isNull());
        EXPECT_FALSE(a->icon().pixmap(16, 16).toImage().isNull());
        if (!p.opens) continue;

        // Each window button opens its window; while the toolbar is disabled none acts.
        frame.Toolbar1->setEnabled(false);
        // Qt delivers no click to a disabled button, so this alone would not test the handler. The
        // direct call on the next line does, and it has to refuse by itself.
        QTest::mouseClick(button, Qt::LeftButton);
        frame.Toolbar1_ButtonClick(a);
        run.expectOnly({});
        frame.Toolbar1->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(frame.*(p.opens));
        // Together with the flag this shows that the button opened its own window and nothing else
        // beside it.
        EXPECT_EQ(run.openWindows().size(), 1u);
        // Closes the window again, so the next button is tried from an empty frame.
        QTest::mouseClick(run.toolButton("tlbccform1on"), Qt::LeftButton);
        run.expectOnly({});
        EXPECT_TRUE(run.selectionBack());
    }
    // The room contents button has nothing behind it.
    QAction* contents = frame.Toolbar1->findChild<QAction*>("tlbContents");
    // Calls the handler directly with the action. It must accept this key without opening a window
    // or showing a message.
    frame.Toolbar1_ButtonClick(contents);
    run.expectOnly({});
    EXPECT_TRUE(run.program->ui.boxes.empty());
}

TEST(Toolbar, WhatsThisTakesTheSelectionWindowAndTheOpenWindows) {
    struct Case {
        const char* what;
        QStringList open;
        // Switches the WhatsThisHelp property of the set point window off. The expected list then
        // lacks that window although it is open.
        bool channelsHelpOff;
        bool selectionMaximised;
        // The windows in the order in which the frame entered them, starting with the selection
        // window. It is not the order of opening: the fourth row opens frmstatusp first and
        // expects it last.
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing open", {}, false, true, {"ccForm1"}},
        {"selection window not maximised", {}, false, false, {}},
        {"set points open", {"channels"}, false, true, {"ccForm1", "channels"}},
        {"set points and plant pressure", {"frmstatusp", "channels"}, false, true, {"ccForm1", "channels", "frmstatusp"}},
        {"set points with its help off", {"channels"}, true, true, {"ccForm1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each row, because the property, the window state and the help mode set
        // here would otherwise carry over to the next.
        Started run;
        MDIForm1& frame = run.frame();
        for (const QString& name : c.open) (frame.*(win(name).viewItem))->trigger();
        if (c.channelsHelpOff) run.find("channels")->setProperty("WhatsThisHelp", false);
        // Set explicitly after the windows have been opened, so that the row alone decides the
        // state. When the selection window is not maximised, nothing is entered and the mode must
        // not start.
        if (c.selectionMaximised)
            run.sel().subWindow()->showMaximized();
        else
            run.sel().subWindow()->showNormal();
        QTest::mouseClick(run.toolButton("tlbwth"), Qt::LeftButton);
        QStringList entered;
        for (Form* f : frame.whats_this_windows) entered << f->objectName();
        EXPECT_EQ(entered, c.expected);
        // whatsThisOf may return null when the mode was not entered, so it is tested before
        // active() is called. Null counts as inactive, which matches an empty list.
        EXPECT_EQ(whatsThisOf(frame) && whatsThisOf(frame)->active(), !c.expected.isEmpty());
        if (whatsThisOf(frame)) whatsThisOf(frame)->leave();
    }
}

// ---------------------------------------------------------------- help

TEST(ContextHelp, PopupClosesFiveSecondsAfterItWasFirstShown) {
    Started run;
    LinkState& link = run.program->forms->link;
    const QStringList titles = {"Channel Status Commands", "Channel Status Selection", "Channel Status Detail"};
    // The index counts from 0, so 2 picks the third title, Channel Status Detail.
    ShowHelpTopic(run.forms(), titles, 2);
    frmsmarthlp* popup = run.forms().find<frmsmarthlp>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isWindow());
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Smart Help"));
    EXPECT_EQ(popup->Label1->text(), QStringLiteral("Click the Help button for information on this topic else click "
                                                    "Cancel. This window will close after 5 seconds."));
    EXPECT_EQ(popup->SmartHelp2->text(), QStringLiteral("Help"));
    EXPECT_EQ(popup->Cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(popup->SmartHelp2->Topic, QStringLiteral("Channel Status Detail"));
    EXPECT_EQ(popup->SmartHelp2->HelpFile, run.folder.path() + "/help");
    EXPECT_TRUE(link.help_showing);

    // The Help button opens the topic's page and leaves the popup in place.
    run.program->clock.advance(2000);
    QTest::mouseClick(popup->SmartHelp2, Qt::LeftButton);
    HelpViewer* viewer = run.forms().find<HelpViewer>();
    ASSERT_NE(viewer, nullptr);
    // The file name is the topic in lower case with hyphens for the spaces.
    EXPECT_EQ(QFileInfo(viewer->page).fileName(), QStringLiteral("channel-status-detail.html"));
    EXPECT_TRUE(viewer->browser->toPlainText().contains("Channel Status Detail"));

    // Asked again meanwhile: another topic, the same popup and the same time.
    run.program->clock.advance(1000);
    // Index 7 lies beyond the three titles. The popup must accept that and end up with an empty
    // topic, while staying the same form.
    ShowHelpTopic(run.forms(), titles, 7);
    EXPECT_EQ(run.forms().find<frmsmarthlp>(), popup);
    EXPECT_EQ(popup->SmartHelp2->Topic, QString());
    // The clock now stands at 2000 + 1000 + 1999 = 4999 ms since the popup was first shown. One
    // more millisecond makes 5000 and must close it, which shows that the second request did not
    // restart the time.
    run.program->clock.advance(1999);
    EXPECT_NE(run.forms().find<frmsmarthlp>(), nullptr);
    EXPECT_TRUE(link.help_showing);
    run.program->clock.advance(1);
    EXPECT_EQ(run.forms().find<frmsmarthlp>(), nullptr);
    EXPECT_FALSE(link.help_showing);
    // The help window was opened from the popup but does not depend on it, so it stays when the
    // popup closes.
    EXPECT_NE(run.forms().find<HelpViewer>(), nullptr);
}

TEST(ContextHelp, CancelOrItsCloseButtonEndIt) {
    // Both ways must unload the popup and also clear help_showing. Hiding the popup alone would
    // leave the flag set.
    for (bool byCancel : {true, false}) {
        Started run;
        ShowHelpTopic(run.forms(), {"Channel Status Commands"}, 0);
        frmsmarthlp* popup = run.forms().find<frmsmarthlp>();
        if (byCancel)
            QTest::mouseClick(popup->Cancel, Qt::LeftButton);
        else
            popup->close();
        EXPECT_EQ(run.forms().find<frmsmarthlp>(), nullptr);
        EXPECT_FALSE(run.program->forms->link.help_showing);
        // Well past the 5000 ms after which the popup would have closed by itself.
        run.program->clock.advance(10000);  // its timer went with it
        EXPECT_FALSE(run.program->forms->link.help_showing);
    }
}

TEST(ContextHelp, TopicPagesAndTheHelpMenu) {
    struct Case {
        const char* title;
        // The page expected for the title. An empty title, an unknown one and one that contains a
        // path all lead to index.html, so a title cannot lead out of the help folder.
        const char* page;
    };
    const Case cases[] = {
        {"Channel Status Commands", "channel-status-commands.html"},
        {"Channel Status Selection", "channel-status-selection.html"},
        {"Channel Status Detail", "channel-status-detail.html"},
        {"", "index.html"},
        {"No Such Topic", "index.html"},
        {"../../etc/passwd", "index.html"},
    };
    Started run;
    const QString help = run.folder.path() + "/help";
    for (const Case& c : cases) EXPECT_EQ(helpTopicPage(help, c.title), help + "/" + c.page) << c.title;

    EXPECT_EQ(run.frame().helpFile, help + "/index.html");
    run.frame().mnuhelp->trigger();
    HelpViewer* viewer = run.forms().find<HelpViewer>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible() && viewer->isWindow());
    EXPECT_EQ(viewer->page, help + "/index.html");
    EXPECT_TRUE(viewer->browser->toPlainText().contains("Frostrel Help"));
    // Every page of the help opens, and its links stay inside the help folder.
    for (const Case& c : cases) {
        const QString page = help + "/" + c.page;
        // Returns true when the page could be opened. The following check shows that one window is
        // reused for all pages and that no second one is loaded.
        EXPECT_TRUE(ShowHtmlHelp(run.forms(), page)) << c.page;
        EXPECT_EQ(run.forms().find<HelpViewer>(), viewer);
    }

    // Without the pages the window says so; nothing else is shown.
    QDir(help).removeRecursively();
    run.frame().mnuhelp->trigger();
    EXPECT_TRUE(viewer->page.isEmpty());
    EXPECT_TRUE(viewer->browser->toPlainText().startsWith("Help is not available"));
    EXPECT_TRUE(run.program->ui.boxes.empty());
}

// The help window closes with Escape, wherever in it the focus is, or with its Close button; it
// opens again from the Help menu.
TEST(ContextHelp, TheHelpWindowClosesWithEscapeOrItsCloseButton) {
    Started run;
    struct Way {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. It takes
        // the window as an argument, since each pass loads a new one.
        void (*close)(HelpViewer&);
    };
    const Way ways[] = {
        {"Escape on the page",
         [](HelpViewer& v) {
             // The key goes to the child that has the focus and not to the window, so this shows
             // that the text browser does not keep Escape to itself.
             v.browser->setFocus();
             QTest::keyClick(v.browser, Qt::Key_Escape);
         }},
        {"Escape on the button",
         [](HelpViewer& v) {
             v.cmdClose->setFocus();
             QTest::keyClick(v.cmdClose, Qt::Key_Escape);
         }},
        {"Close", [](HelpViewer& v) { QTest::mouseClick(v.cmdClose, Qt::LeftButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        run.frame().mnuhelp->trigger();
        HelpViewer* viewer = run.forms().find<HelpViewer>();
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->cmdClose->text(), QStringLiteral("Close"));
        EXPECT_TRUE(viewer->cmdClose->isVisible());
        way.close(*viewer);
        // The window is unloaded and viewer no longer valid, so the check looks it up by type
        // again. The next pass then opens a new one from the menu.
        EXPECT_EQ(run.forms().find<HelpViewer>(), nullptr);
        EXPECT_TRUE(run.program->ui.boxes.empty());
    }
}

// ---------------------------------------------------------------- about box and logos

TEST(AboutBox, ShowsTheProgramAndClosesOnItsTexts) {
    Started run;
    run.frame().mnuabout->trigger();
    frmAbout* about = run.forms().find<frmAbout>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible() && about->isWindow());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Frostrel"));
    EXPECT_EQ(about->lblTitle->text(), QStringLiteral("Frostrel"));
    // The expected text comes from the version macros of the build, so it follows a version change
    // by itself. With 1, 2 and 3 it would be Version 1.2.3.
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("Version %1.%2.%3").arg(R48_VERSION_MAJOR).arg(R48_VERSION_MINOR).arg(R48_VERSION_PATCH));
    EXPECT_EQ(about->lblDescription->text(),
              QStringLiteral("App Description:-   Frostrel is a complete temperature controller capable of controlling "
                             "up to 100 rooms, 27 compressors, 12 condensers and 5 liquid pumps with 200 temperature "
                             "sensors and 15 pressure transducers."));
    EXPECT_FALSE(about->lblDisclaimer->text().isEmpty());
    EXPECT_EQ(about->cmdOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(about->cmdSysInfo->text(), QStringLiteral("&System Info..."));

    // Chosen again it comes forward as it is.
    about->lblVersion->setText("kept");
    run.frame().mnuabout->trigger();
    EXPECT_EQ(run.forms().find<frmAbout>(), about);
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("kept"));
    // Removes the marked box, so that the cases below begin with a newly loaded one.
    run.forms().Unload(about);

    struct Case {
        const char* what;
        // Fetches the widget from the box of the current pass. A stored pointer would not do,
        // because the box is loaded again for each row.
        QWidget* (*target)(frmAbout&);
        bool closes;
    };
    const Case cases[] = {
        {"OK", [](frmAbout& a) -> QWidget* { return a.cmdOK; }, true},
        {"the box", [](frmAbout& a) -> QWidget* { return &a; }, true},
        {"title", [](frmAbout& a) -> QWidget* { return a.lblTitle; }, true},
        {"version", [](frmAbout& a) -> QWidget* { return a.lblVersion; }, true},
        {"description", [](frmAbout& a) -> QWidget* { return a.lblDescription; }, true},
        {"warning", [](frmAbout& a) -> QWidget* { return a.lblDisclaimer; }, true},
        {"Image1", [](frmAbout& a) -> QWidget* { return a.Image1; }, true},
        {"Picture1", [](frmAbout& a) -> QWidget* { return a.Picture1; }, true},
        {"Picture2", [](frmAbout& a) -> QWidget* { return a.Picture2; }, false},
        {"the line", [](frmAbout& a) -> QWidget* { return a.Line1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.frame().mnuabout->trigger();
        frmAbout& box = *run.forms().find<frmAbout>();
        QWidget* target = c.target(box);
        // An empty QPoint makes QTest click the centre of the widget. For the box itself a point
        // near the corner is given instead, away from the texts and pictures placed on it.
        QTest::mouseClick(target, Qt::LeftButton, {}, target == &box ? QPoint(2, 2) : QPoint());
        EXPECT_EQ(run.forms().find<frmAbout>() == nullptr, c.closes);
        // Picture2 and the line do not close the box, so it has to be unloaded here before the
        // next row opens it afresh.
        run.forms().Unload<frmAbout>();
    }
    EXPECT_TRUE(run.program->ui.boxes.empty());
}

TEST(AboutBox, SystemInfo) {
    struct Case {
        const char* what;
        // The programs that the recording interface reports as installed. Nothing is really
        // started in this test.
        QStringList onPath;
        bool startFails;
        QString started;  // empty: the message instead
    };
    // In the first row two programs are available and hardinfo2 is started although cpu-x is
    // listed first, so the choice follows the program's own order of preference. The last row
    // finds a program that fails to start and must end in the same message as finding none.
    const Case cases[] = {
        {"first choice", {"cpu-x", "hardinfo2"}, false, "/usr/bin/hardinfo2"},
        {"a later choice", {"lshw-gtk"}, false, "/usr/bin/lshw-gtk"},
        {"none installed", {"xterm"}, false, ""},
        {"does not start", {"hardinfo"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Started run;
        platform::RecordingUi& ui = run.program->ui;
        ui.programsOnPath = c.onPath;
        ui.startProgramFails = c.startFails;
        run.frame().mnuabout->trigger();
        QTest::mouseClick(run.forms().find<frmAbout>()->cmdSysInfo, Qt::LeftButton);
        if (!c.started.isEmpty()) {
            // Comparing the whole list shows that one program was started and that no further
            // candidate was tried after it.
            EXPECT_EQ(ui.startedPrograms, std::vector<QString>{c.started});
            EXPECT_TRUE(ui.boxes.empty());
        } else {
            // A failed start leaves no entry either, so this holds for the row in which a program
            // is found but does not start.
            EXPECT_TRUE(ui.startedPrograms.empty());
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Frostrel"));
            EXPECT_EQ(ui.boxes[0].lines, QStringList{"System Information Is Unavailable At This Time"});
            EXPECT_EQ(ui.boxes[0].buttons, platform::Buttons::OK);
        }
        EXPECT_NE(run.forms().find<frmAbout>(), nullptr);  // the box stays
    }
}

TEST(Logos, OpenTheMakersPageAndIgnoreFailures) {
    for (bool fails : {false, true}) {
        Started run;
        run.program->ui.openUrlFails = fails;
        QTest::mouseClick(run.frame().Picture1, Qt::LeftButton);
        QTest::mouseClick(run.frame().Picture2, Qt::LeftButton);
        // Two entries, one for each picture. They are expected in the failing pass as well, so the
        // attempt is recorded whatever its outcome, and the program stays silent about the
        // failure.
        EXPECT_EQ(run.program->ui.urls, (std::vector<QUrl>{kMakerPage, kMakerPage}));
        EXPECT_TRUE(run.program->ui.boxes.empty());
    }
}

// ---------------------------------------------------------------- picture

TEST(MainFrame, RendersWithToolbarAndMenus) {
    Started run;
    MDIForm1& frame = run.frame();
    frame.mnustatuspon->trigger();
    // Lets pending layout and paint events run before the frame is checked and its picture taken.
    QApplication::processEvents();
    ASSERT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.menuBar->isVisible());
    EXPECT_TRUE(frame.Toolbar1->isVisible());
    EXPECT_GT(frame.Toolbar1->height(), 0);
    const QImage shot = frame.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is measured in device pixels and the frame in logical ones. At a ratio of 2, a
    // frame of 800 by 600 gives a picture of 1600 by 1200.
    EXPECT_EQ(shot.size(), frame.size() * shot.devicePixelRatio());
    std::set<QRgb> colours;
    // Samples every seventh pixel in both directions and stops after the row in which 16 colours
    // have been reached. A blank or unpainted frame would yield very few colours and fail the
    // check below.
    for (int y = 0; y < shot.height() && colours.size() < 16; y += 7)
        for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
    EXPECT_GE(colours.size(), 16u);
    // Kept beside the test program for a look, not compared.
    const QString dir = QCoreApplication::applicationDirPath() + "/artefacts";
    // QImage::save does not create folders, so the folder is made first.
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + "/mainwindow.png"));
}
