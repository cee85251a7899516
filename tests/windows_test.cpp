// The function windows the replies are routed to: their loading, their database and what
// their own unloading does to the window-open flags, the menus and the selection window.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "link/upload.h"
#include "frontpanel/frmfront.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "logs/frmupload.h"
#include "logs/selectchannels.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/WindowFlags.h"
#include "platform/Ui.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/Harness.h"
#include "tests/support/Paints.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::Program;
using testing_support::ProgramFolder;

namespace {

using F = MDIForm1;
const QStringList kInvalidLines = {"There was an error in this Frostrels data base,",
                                   "Verify the data base to correct any errors."};

// A started program with unit 1 selected.
struct Started {
    // The folder must exist before the program is built on its path, and unit 1 is put into it
    // before frmSplash loads. The accessors below count on ccForm1 and MDIForm1 being loaded once
    // this constructor is done.
    Started() : program(folder.path()) {
        folder.addUnit("1", "Demo Unit");
        program.forms->Load<frmSplash>();
    }
    Forms& forms() { return *program.forms; }
    // The result of find is dereferenced unchecked, and find gives null for a window that is not
    // loaded, so call this only while the selection window is loaded. The same holds for frame()
    // and the main window.
    ccForm1& sel() { return *program.forms->find<ccForm1>(); }
    MDIForm1& frame() { return *program.forms->find<MDIForm1>(); }
    // As a View handler leaves it: the selection window disabled and out of sight.
    void hideSelection() {
        sel().setFormEnabled(false);
        // showNormal comes before hide so that the maximized state is gone too. Otherwise
        // selectionBack() could find the window still maximized from before and credit the code
        // under test with it.
        sel().subWindow()->showNormal();
        sel().subWindow()->hide();
    }
    // Looks for the reverse of the three things hideSelection() did: enabled, visible and
    // maximized. After hideSelection() it can be true only when all three have been restored; a
    // window merely shown again does not count.
    bool selectionBack() {
        return sel().formEnabled() && sel().subWindow()->isVisible() && sel().subWindow()->isMaximized();
    }
    // A unit database that is not the selected unit's: the test breaks it as it likes.
    QString selectUnit(const QString& id) {
        // Typing the id into the selection window is what selects the unit. The returned path
        // follows from the id, so "9" gives t-9.mdb in the program's folder, and the caller writes
        // that file itself.
        sel().Text1[0]->setText(id);
        return folder.file(QStringLiteral("t-%1.mdb").arg(id));
    }
    ProgramFolder folder;  // declared first: the program's files live in it
    // Members are destroyed in reverse order, so the program is gone before the folder it works
    // in.
    Program program;
};

}  // namespace

// One program serves all the cases, so the windows pile up and each loads beside the ones before
// it. The message boxes are checked once at the end, for the whole run.
TEST(FunctionWindows, EachLoadsUnderItsNameInItsPlace) {
    struct Case {
        const char* name;
        // A plain function pointer is enough here because the lambdas in the table capture
        // nothing.
        Form& (*load)(Forms&);
        // True for a window that lives in a subwindow of the main window's MDI area, false for the
        // last three in the table, which have no subwindow at all.
        bool child;
    };
    const Case cases[] = {
        {"channels", [](Forms& f) -> Form& { return f.Load<channels>(); }, true},
        {"frmloadshed", [](Forms& f) -> Form& { return f.Load<frmloadshed>(); }, true},
        {"frmstatus", [](Forms& f) -> Form& { return f.Load<frmstatus>(); }, true},
        {"frmmultiprobes", [](Forms& f) -> Form& { return f.Load<frmmultiprobes>(); }, true},
        {"frmstatusp", [](Forms& f) -> Form& { return f.Load<frmstatusp>(); }, true},
        {"frmcoilmark", [](Forms& f) -> Form& { return f.Load<frmcoilmark>(); }, true},
        {"frmstatusg", [](Forms& f) -> Form& { return f.Load<frmstatusg>(); }, true},
        {"frmstatuspg", [](Forms& f) -> Form& { return f.Load<frmstatuspg>(); }, true},
        {"frmfront", [](Forms& f) -> Form& { return f.Load<frmfront>(); }, true},
        {"frmhistory", [](Forms& f) -> Form& { return f.Load<frmhistory>(); }, true},
        {"frmpower", [](Forms& f) -> Form& { return f.Load<frmpower>(); }, true},
        {"frmalarm", [](Forms& f) -> Form& { return f.Load<frmalarm>(); }, true},
        {"upload", [](Forms& f) -> Form& { return f.Load<upload>(); }, false},
        {"frmupload", [](Forms& f) -> Form& { return f.Load<frmupload>(); }, false},
        {"selectchannels", [](Forms& f) -> Form& { return f.Load<selectchannels>(); }, false},
    };
    Started run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form& w = c.load(run.forms());
        EXPECT_EQ(w.objectName(), QLatin1String(c.name));
        EXPECT_EQ(w.isMdiChild(), c.child);
        EXPECT_EQ(w.subWindow() != nullptr, c.child);
        // Without a subwindow the left side is false before mdiArea() is called, which is what a
        // case with child false expects. With one, it must sit in this frame's own area.
        EXPECT_EQ(w.subWindow() && w.subWindow()->mdiArea() == run.frame().mdiArea, c.child);
    }
    EXPECT_TRUE(run.program.ui.boxes.empty()) << run.program.ui.titles().join(",").toStdString();
}

// Loads the channel window on the demo unit, then looks at its record sets, its control arrays and
// its show and hide methods in turn. The later steps work on the row and the groups that the
// earlier ones left.
TEST(ChannelWindow, LoadOpensTheUnitTablesAndSetsThePreamble) {
    Started run;
    channels& w = run.forms().Load<channels>();
    EXPECT_TRUE(run.program.ui.boxes.empty());
    // Fatal, because both record sets are dereferenced below.
    ASSERT_TRUE(w.setpoints && w.info);
    EXPECT_EQ(QFileInfo(w.db->path()).fileName(), QStringLiteral("t-1.mdb"));
    EXPECT_EQ(w.setpoints->RecordCount(), 216);
    // Positions count from 0 while the channel number in field 0 counts from 1, so position 0
    // holds channel 1.
    EXPECT_EQ(w.setpoints->AbsolutePosition(), 0);
    EXPECT_EQ(w.setpoints->Fields(0).toInt(), 1);
    EXPECT_GE(w.info->RecordCount(), 227);
    EXPECT_EQ(w.info->AbsolutePosition(), 0);
    // Sixty-one letters Z, the run the What's This test expects ahead of the command when the
    // upload button is clicked.
    EXPECT_EQ(w.Preamble, QByteArray(61, 'Z'));
    EXPECT_FALSE(w.skip_field_commit);
    EXPECT_FALSE(w.Timer5->Enabled());
    EXPECT_FALSE(w.Timer6->Enabled());

    EXPECT_EQ(w.Command1.count(), 216);
    // The buttons are numbered from 1: 216 of them with 1 and 216 present and 0 absent, matching
    // the 216 setpoint rows. Text1 is numbered from 0 instead, so its 209 boxes end at 208.
    EXPECT_TRUE(w.Command1.has(1) && w.Command1.has(216) && !w.Command1.has(0));
    EXPECT_EQ(w.Text1.count(), 209);
    EXPECT_TRUE(w.Text1.has(0) && w.Text1.has(208));
    EXPECT_EQ(w.uploadchan->text(), QStringLiteral("Upload channel from Frostrel"));
    EXPECT_EQ(w.uploadall->text(), QStringLiteral("Upload all from Frostrel"));
    EXPECT_EQ(w.downloadchan->text(), QStringLiteral("Download channel to Frostrel"));
    EXPECT_EQ(w.downloadall->text(), QStringLiteral("Download all to Frostrel"));
    // isHidden reads the widget's own hidden state, so it gives an answer here although the test
    // never shows the channel window.
    EXPECT_TRUE(w.sent_to_frostrel->isHidden());
    EXPECT_TRUE(w.return_string->isHidden());

    // The print and data-log types of the row shown, the row left where it was.
    w.setpoints->setAbsolutePosition(4);
    // chan_show() has to leave the record set on row 4. The two comparisons after it read fields
    // 85 and 90 from the current row, so a moved row would compare the boxes with another
    // channel's values.
    w.chan_show();
    EXPECT_EQ(w.setpoints->AbsolutePosition(), 4);
    EXPECT_EQ(w.Text1[76]->text(), w.setpoints->Fields(85).toString());
    EXPECT_EQ(w.Text1[77]->text(), w.setpoints->Fields(90).toString());

    // The print-time and data-log-time groups come and go on their own.
    w.fn52_group_hide();
    w.fn29_group_show();
    // The fn52 group is Text2 and UpDwn1 24 to 27 with Label18 10 to 13; the fn29 group is Text2
    // and UpDwn1 28 to 31 with Label18 15 to 18. Label18 14 belongs to neither run, so the label
    // offsets differ by five where the others differ by four.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(w.Text2[24 + i]->isHidden() && w.UpDwn1[24 + i]->isHidden() && w.Label18[10 + i]->isHidden());
        EXPECT_FALSE(w.Text2[28 + i]->isHidden() || w.UpDwn1[28 + i]->isHidden() || w.Label18[15 + i]->isHidden());
    }
    // The opposite state from before, so both methods of both groups have been run. The last
    // member of each group is sampled: Text2 27 for fn52 and Label18 18 for fn29.
    w.fn52_group_show();
    w.fn29_group_hide();
    EXPECT_FALSE(w.Text2[27]->isHidden());
    EXPECT_TRUE(w.Label18[18]->isHidden());
}

// Unloads a window directly, without its close menu item, and checks what the window itself cleans
// up. Whether the selection window returns depends on which other windows are flagged open, and
// that list differs by window: an open statusp_open holds it back for frmhistory but not for
// frmalarm.
TEST(FunctionWindows, OwnUnloadClearsTheFlagAndBringsTheSelectionBackWhenNothingIsOpen) {
    struct Case {
        const char* window;
        Form& (*load)(Forms&);
        // A pointer to a member of the main window, as are the menu items, so that one loop can
        // set and read a different flag and pair of actions for each case.
        OpenFlag flag;
        MenuItem view, close;
        // Flags raised for the case without loading the windows they stand for; the flags alone
        // must decide the outcome.
        std::vector<OpenFlag> alsoOpen;
        bool hasUnload;      // the window clears its flag and menu checks itself
        bool selectionBack;  // expected
    };
    // The argument is a typed null pointer that is never dereferenced; it only carries the
    // window's type into the lambda. The unary plus turns the inner lambda, which captures
    // nothing, into the function pointer that load needs.
    auto loader = [](auto* tag) {
        using W = std::remove_pointer_t<decltype(tag)>;
        return +[](Forms& f) -> Form& { return f.Load<W>(); };
    };
    const Case cases[] = {
        {"frmstatus", loader((frmstatus*)nullptr), &F::status_open, &F::mnustatuson, &F::mnustatusoff, {}, true, true},
        {"frmstatus", loader((frmstatus*)nullptr), &F::status_open, &F::mnustatuson, &F::mnustatusoff,
         {&F::alarm_open}, true, false},
        // The plant pressure table is not among the windows the temperature table waits for.
        {"frmstatus", loader((frmstatus*)nullptr), &F::status_open, &F::mnustatuson, &F::mnustatusoff,
         {&F::statusp_open}, true, true},
        {"frmstatusp", loader((frmstatusp*)nullptr), &F::statusp_open, &F::mnustatuspon, &F::mnustatuspoff,
         {&F::channels_open}, true, false},
        {"frmstatusp", loader((frmstatusp*)nullptr), &F::statusp_open, &F::mnustatuspon, &F::mnustatuspoff,
         {&F::front_open}, true, true},
        // The plant table stays open beside the load shedding window, which keeps the selection away.
        {"frmstatusp", loader((frmstatusp*)nullptr), &F::statusp_open, &F::mnustatuspon, &F::mnustatuspoff,
         {&F::loadshed_open}, true, false},
        {"frmmultiprobes", loader((frmmultiprobes*)nullptr), &F::multiprobes_open, &F::mnumultiprobeson,
         &F::mnumultiprobesoff, {}, true, true},
        {"frmcoilmark", loader((frmcoilmark*)nullptr), &F::coilmark_open, &F::mnucoilmarkon, &F::mnucoilmarkoff,
         {&F::power_open}, true, false},
        {"frmstatusg", loader((frmstatusg*)nullptr), &F::statusg_open, &F::mnustatusgon, &F::mnustatusgoff,
         {&F::alarm_open, &F::statusp_open}, true, true},
        {"frmstatusg", loader((frmstatusg*)nullptr), &F::statusg_open, &F::mnustatusgon, &F::mnustatusgoff,
         {&F::multiprobes_open}, true, false},
        {"frmstatuspg", loader((frmstatuspg*)nullptr), &F::statuspg_open, &F::mnustatuspgon, &F::mnustatuspgoff,
         {&F::history_open}, true, false},
        {"frmstatuspg", loader((frmstatuspg*)nullptr), &F::statuspg_open, &F::mnustatuspgon, &F::mnustatuspgoff,
         {}, true, true},
        {"frmhistory", loader((frmhistory*)nullptr), &F::history_open, &F::mnuhistoryon, &F::mnuhistoryoff,
         {&F::statusp_open}, true, false},
        {"frmhistory", loader((frmhistory*)nullptr), &F::history_open, &F::mnuhistoryon, &F::mnuhistoryoff,
         {&F::loadshed_open}, true, true},
        {"frmpower", loader((frmpower*)nullptr), &F::power_open, &F::mnupoweron, &F::mnupoweroff,
         {&F::coilmark_open}, true, false},
        {"frmalarm", loader((frmalarm*)nullptr), &F::alarm_open, &F::mnualarmon, &F::mnualarmoff,
         {&F::statusp_open}, true, true},
        {"frmalarm", loader((frmalarm*)nullptr), &F::alarm_open, &F::mnualarmon, &F::mnualarmoff,
         {&F::statuspg_open}, true, false},
        // Windows without an unload procedure leave everything to the main window.
        {"channels", loader((channels*)nullptr), &F::channels_open, &F::mnuchannelson, &F::mnuchannelsoff, {}, false,
         false},
        {"frmloadshed", loader((frmloadshed*)nullptr), &F::loadshed_open, &F::mnuloadshedon, &F::mnuloadshedoff, {},
         false, false},
        {"frmfront", loader((frmfront*)nullptr), &F::front_open, &F::mnufronton, &F::mnufrontoff, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // A fresh program for each case, so no flag or menu check left by one case can decide the
        // next.
        Started run;
        MDIForm1& frame = run.frame();
        Form& w = c.load(run.forms());
        // The open state is put together by hand, since loading the window through the table does
        // not go through its View item.
        frame.*(c.flag) = true;
        (frame.*(c.view))->setChecked(true);
        (frame.*(c.close))->setChecked(true);
        for (OpenFlag f : c.alsoOpen) frame.*f = true;
        // The selection window starts out of sight in every case, so finding it back afterwards is
        // the work of the unload.
        run.hideSelection();

        run.forms().Unload(&w);

        // With hasUnload true the flag and both checks must be cleared; with it false, as for
        // channels, they must still be set after the window is gone.
        EXPECT_EQ(frame.*(c.flag), !c.hasUnload);
        EXPECT_EQ((frame.*(c.view))->isChecked(), !c.hasUnload);
        EXPECT_EQ((frame.*(c.close))->isChecked(), !c.hasUnload);
        for (OpenFlag f : c.alsoOpen) EXPECT_TRUE(frame.*f);
        EXPECT_EQ(run.selectionBack(), c.selectionBack);
        // selectionBack() is already false when one of its three conditions fails. This asks in
        // addition that the window is still disabled.
        if (!c.selectionBack) {
            EXPECT_FALSE(run.sel().formEnabled());
        }
    }
}

namespace {
template <typename W>
QString firstButton(Forms& f) {
    // A window that did not open gives a text that matches neither "L1" nor "D1", so the
    // comparison fails with a readable message instead of a null dereference.
    W* w = f.find<W>();
    return w ? w->Command1[1]->text() : QStringLiteral("(not open)");
}
}  // namespace

// Each window's caption mode as its View item opens it: only a cell that is 0 gives the unit's
// labels; an empty cell gives descriptions and is stored as 1, and so does a cell holding no number.
TEST(FunctionWindows, CaptionModeCellAtLoad) {
    struct Window {
        const char* name;
        MenuItem view;
        // The row of the unit's info table whose column 40 holds this window's caption mode. Each
        // window has a row of its own.
        int row;
        QString (*caption)(Forms&);
    };
    const Window windows[] = {
        {"channels", &F::mnuchannelson, 4, firstButton<channels>},
        {"frmloadshed", &F::mnuloadshedon, 5, firstButton<frmloadshed>},
        {"frmstatus", &F::mnustatuson, 2, firstButton<frmstatus>},
        {"frmmultiprobes", &F::mnumultiprobeson, 1, firstButton<frmmultiprobes>},
        {"frmcoilmark", &F::mnucoilmarkon, 0, firstButton<frmcoilmark>},
    };
    struct Cell {
        const char* what;
        // A QVariant, so that a number, a text and an empty cell can all be stored through the
        // same call.
        QVariant stored;
        bool descriptions;
    } const cells[] = {
        {"empty", QVariant(), true},
        {"0", 0, false},
        {"1", 1, true},
        {"2", 2, true},
        {"text 0", QStringLiteral("0"), false},
        {"no number", QStringLiteral("x"), true},
        {"blank", QStringLiteral(" "), true},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.what);
        Started run;
        // Field 24 of the first setpoint row gets the unit's label and field 25 the description.
        // The caption of button 1 then tells which of the two the window chose.
        run.folder.setSetpoint("1", 0, 24, QStringLiteral("L1"));
        run.folder.setSetpoint("1", 0, 25, QStringLiteral("D1"));
        // All five cells are written before the first window opens, so no window sees a
        // half-prepared table.
        for (const Window& w : windows) run.folder.setInfo("1", w.row, 40, cell.stored);
        for (const Window& w : windows) {
            SCOPED_TRACE(w.name);
            (run.frame().*(w.view))->trigger();
            // The number 0 and the text "0" both give "L1". The texts "x" and " " are no numbers
            // and give "D1", just as 1 and 2 do.
            EXPECT_EQ(w.caption(run.forms()).toStdString(), cell.descriptions ? "D1" : "L1");
            // Only the default QVariant is null. The blank text is a stored value, so that case is
            // not checked for being rewritten as 1.
            if (cell.stored.isNull()) {
                EXPECT_EQ(run.folder.info("1", w.row, 40).toInt(), 1);
            }
        }
        EXPECT_TRUE(run.program.ui.boxes.empty()) << run.program.ui.titles().join(",").toStdString();
    }
}

// Unloads only the power log and expects the data log to go with it, including its flag, its menu
// checks and the return of the selection window.
TEST(FunctionWindows, PowerLogTakesTheDataLogWithIt) {
    Started run;
    MDIForm1& frame = run.frame();
    run.forms().Load<frmhistory>();
    run.forms().Load<frmpower>();
    frame.history_open = frame.power_open = true;
    for (QAction* a : {frame.mnuhistoryon, frame.mnuhistoryoff, frame.mnupoweron, frame.mnupoweroff})
        a->setChecked(true);
    run.hideSelection();

    run.forms().Unload<frmpower>();

    // find gives null once a window is unloaded, although the test itself never unloaded this one.
    EXPECT_EQ(run.forms().find<frmhistory>(), nullptr);
    EXPECT_FALSE(frame.history_open || frame.power_open);
    for (QAction* a : {frame.mnuhistoryon, frame.mnuhistoryoff, frame.mnupoweron, frame.mnupoweroff})
        EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(run.selectionBack());
}

TEST(ChannelPicker, OpensTheUnitTables) {
    Started run;
    selectchannels& w = run.forms().Load<selectchannels>();
    EXPECT_TRUE(run.program.ui.boxes.empty());
    // Fatal, because the record sets are dereferenced in the next lines.
    ASSERT_TRUE(w.setpoints && w.info);
    EXPECT_EQ(w.setpoints->RecordCount(), 216);
    EXPECT_EQ(w.info->AbsolutePosition(), 0);
    EXPECT_FALSE(run.sel().dbase_error->Enabled());
}

TEST(ChannelPicker, DatabaseThatCannotBeOpenedEndsTheProgram) {
    Started run;
    // Unit 9 is selected so that the broken file is t-9.mdb and the demo unit's own database stays
    // as it was.
    QFile bad(run.selectUnit("9"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database at all");
    // Closing writes out the buffered bytes, so the load below meets the whole bad file.
    bad.close();

    run.forms().Load<selectchannels>();
    // Fatal, because the first box is indexed below. Exactly one is expected: the failure must not
    // raise a second message.
    ASSERT_EQ(run.program.ui.boxes.size(), 1u);
    EXPECT_EQ(run.program.ui.boxes[0].title, platform::kProgramTitle);
    // Only the start is compared, as the rest of the text comes from the error itself.
    EXPECT_TRUE(run.program.ui.boxes[0].text().startsWith(QStringLiteral("Unexpected Error: ")));
    // The end of the program is recorded by the test's user interface, so control returns here and
    // it can be asked about.
    EXPECT_TRUE(run.program.ui.ended());
    EXPECT_FALSE(run.sel().dbase_error->Enabled());
}

// Every window with pages of channel buttons paints a page once when its tab is clicked, and
// the screen shows what a fresh paint of the window draws (the channel window's strips needed
// platform::TabStrip for that; these windows' layouts send no second paint).
TEST(TabbedWindows, EachPaintsANewPageOnceAtItsTabsClick) {
    struct Case {
        const char* name;
        Form& (*load)(Forms&);
    };
    const Case cases[] = {
        {"load shedding", [](Forms& f) -> Form& { return f.Load<frmloadshed>(); }},
        {"temperature status", [](Forms& f) -> Form& { return f.Load<frmstatus>(); }},
        {"multi-probe status", [](Forms& f) -> Form& { return f.Load<frmmultiprobes>(); }},
        {"evaporator add-on", [](Forms& f) -> Form& { return f.Load<frmcoilmark>(); }},
        {"channel picker", [](Forms& f) -> Form& { return f.Load<selectchannels>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Started run;
        // The frame has to be on screen, or the window inside it would get no paint events to
        // count.
        run.frame().show();
        Form& w = c.load(run.forms());
        w.showMaximized_();
        auto* strip = w.findChild<QTabWidget*>();
        ASSERT_TRUE(strip);
        // The clicks below go to pages 0 and 1, so both must exist.
        ASSERT_GE(strip->count(), 2);
        QWidget* top = w.window();
        // The paints of the first showing are let through before any counting begins.
        testing_support::settle();
        testing_support::PaintCounter paints;
        paints.watch(strip);
        for (int page = 0; page < strip->count(); ++page) paints.watch(strip->widget(page));
        // Starts with page 1 so that the first click already changes the page, then goes back and
        // forth: the last click returns to a page that has been painted before.
        for (int page : {1, 0, 1}) {
            SCOPED_TRACE(page);
            paints.reset();
            // The click goes to the tab bar, not to the tab widget, because tabRect is in the tab
            // bar's coordinates.
            QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(page).center());
            testing_support::settle();
            // Fatal, because the paint counts mean nothing if the click did not change the page.
            ASSERT_EQ(strip->currentIndex(), page);
            EXPECT_EQ(paints.of(strip->widget(page)), 1);
            // With page being 0 or 1, 1 - page is the one just left, which must not be painted
            // while it goes away.
            EXPECT_EQ(paints.of(strip->widget(1 - page)), 0);
            EXPECT_EQ(paints.of(strip), 1);
            // The counts alone would pass if the single paint drew something stale, so the screen
            // is also compared with a new paint of the whole top-level window.
            EXPECT_TRUE(testing_support::onScreen(top) == testing_support::paintedAfresh(top));
        }
    }
}
