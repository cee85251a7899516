// Every window readable on the screens the program is laid out for: each window opened the
// operator's way on a 1280x1024 screen, every caption and value whole at its font, every control
// where it can be seen; the dialogs inside the screen and the frame on 1280x1024 and 1024x768.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "link/upload.h"
#include "frontpanel/frmcurset.h"
#include "link/ccForm1.h"
#include "logs/frmPrint.h"
#include "logs/LogWindow.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "logs/frmupload.h"
#include "mainwindow/MDIForm1.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/graphics/frmMenu.h"
#include "status/graphics/SetupDialog.h"
#include "status/graphics/PaneSplitter.h"
#include "common/SetpointColumns.h"
#include "status/tables/frmstatus.h"
#include "sim/AlarmReply.h"
#include "sim/LogReply.h"
#include "platform/Ui.h"
#include "tests/support/LinkedUnit.h"
#include "platform/Fonts.h"
#include "platform/Style.h"
#include "tests/support/TextFits.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QRegularExpression>
#include <QStyle>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using testing_support::pumpUntil;
using testing_support::textMisfits;
using testing_support::textMisfitsOnEveryPage;

namespace {

// Starts the program against a simulated unit, opens its windows and dialogs as an operator would,
// and collects a list of misfits from the shared text helpers; an empty list is a pass. Two tables
// drive the long tests, naming a form and the steps that bring it up, and the opened form is then
// looked up among the loaded ones by its object name. The order in a case is start, choose the
// screen, open, let replies and events settle, then measure. Everything depends on main(), which
// sets up the two screens, index 0 with 1280x1024 and index 1 with 1024x768, and the fonts and
// style before a test runs.
Form* loadedNamed(Forms& forms, const char* name) {
    for (Form* f : forms.loaded())
        if (f->objectName() == QLatin1String(name)) return f;
    return nullptr;
}

QString lines(const QStringList& found) { return found.join(QLatin1Char('\n')); }

// R48_TEXTFITS_SHOTS=<folder> keeps a picture of every window and page checked, to look at.
void keepShot(QWidget& w, const QString& what) {
    // Static, so the numbers run on through the tests of one run and the pictures sort in the
    // order they were taken.
    static int n = 0;
    const QString folder = qEnvironmentVariable("R48_TEXTFITS_SHOTS");
    if (folder.isEmpty()) return;
    QString name = what;
    // A run of other characters becomes one hyphen, so the text can serve as a file name. The
    // seventh picture of channel 40 would be saved as 007-channel-40.png.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    w.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder).arg(++n, 3, 10, QLatin1Char('0')).arg(name));
}

class TextFits : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    // Also runs when an ASSERT has ended the test early, so a program that was started does not
    // live on into the next test.
    void TearDown() override { stop(); }

    // Moves the frame to screen `n` and maximises it there.
    void frameOnScreen(int n) {
        QScreen* screen = QGuiApplication::screens().at(n);
        // Clears the maximised state so that the geometry set below takes effect. The frame then
        // fills the work area as a window in its normal state.
        frame->setWindowState(Qt::WindowNoState);
        // windowHandle() is null until the native window has been created, so start() must have
        // shown the frame before this is called.
        frame->windowHandle()->setScreen(screen);
        frame->setGeometry(screen->availableGeometry());
        QApplication::processEvents();
        // Moved onto a screen of another size, the window keeps its old size until told again.
        frame->resize(screen->availableGeometry().size());
        QApplication::processEvents();
    }
    // Replies taken, virtual time moved on a little.
    void settleWindow() {
        run(1500);
        settle();
    }
};

// The layouts' font names are answered by the pinned fonts, whatever else the machine has.
TEST(PinnedFonts, EveryLayoutNameIsAnsweredByALiberationFont) {
    const struct {
        const char* name;
        const char* family;
    } cases[] = {{"MS Sans Serif", "Liberation Sans"},
                 {"Arial", "Liberation Sans"},
                 {"Arial Narrow", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"}};
    for (const auto& c : cases) EXPECT_EQ(platform::AnsweringFamily(QLatin1String(c.name)), QLatin1String(c.family)) << c.name;
    // QFontInfo tells which font is really used, while QFont would repeat the name that was asked
    // for.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QApplication::font().pointSize(), platform::kDefaultPointSize);
    EXPECT_EQ(QFontInfo(platform::FixedFont()).family(), QStringLiteral("Liberation Mono"));
    // Arial Narrow keeps its narrow width.
    EXPECT_LT(QFontMetrics(platform::NarrowFont(10)).horizontalAdvance(QStringLiteral("Set Point Numbers")),
              QFontMetrics(QFont(QStringLiteral("Arial"), 10)).horizontalAdvance(QStringLiteral("Set Point Numbers")) * 85 / 100);
}

// The screens are what the test set up, whatever the machine.
TEST_F(TextFits, TheFrameOpensMaximisedOnTheScreensWorkAreaAndRestoresToItsNormalHeight) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    QApplication::processEvents();
    // The fixed screens reserve no space for a panel, so the work area has the full size of the
    // screen.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(avail.size(), QSize(1280, 1024));
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->frameGeometry(), avail);
    frame->showNormal();
    QApplication::processEvents();
    // Height of the frame without its border once it is no longer maximised. The width is not
    // checked.
    EXPECT_EQ(frame->height(), 705);
}

// A window opens at its top-left corner, wherever the window area was left scrolled.
TEST_F(TextFits, AFunctionWindowOpensScrolledToItsTopLeftCorner) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    frameOnScreen(1);  // a small screen, so the windows scroll
    // This first window is there to make the window area scroll.
    frame->mnumultiprobeson->trigger();
    QMdiArea* area = frame->mdiArea;
    // Without something to scroll the bars would stand at 0 anyway, and the checks at the end
    // would prove nothing.
    ASSERT_TRUE(area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // The second window opens while the area stands at its far corner; both bars must return to 0.
    frame->mnupoweron->trigger();
    ASSERT_NE(program->forms->find<frmpower>(), nullptr);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

// ---------------------------------------------------------------- every window

struct Window {
    const char* name;
    // A pointer to a member and not to an action, because the table is built once while the frame
    // it is applied to belongs to the program started for the case.
    QAction* MDIForm1::*view;               // the View item that opens it; null: open from the start
    void (*prepare)(testing_support::LinkedUnit&) = nullptr;  // what the operator does first
    void (*then)(testing_support::LinkedUnit&, Form&) = nullptr;  // and in the open window
};

// Used by the second ccForm1 entry, so that window is measured as it opens and again after this
// choice.
void modemChosen(testing_support::LinkedUnit& u) {
    QTest::mouseClick(u.sel->Option2[0], Qt::LeftButton);
}
// Polling started, and the unit stops answering for a minute: the banner comes up.
void unitFallsSilent(testing_support::LinkedUnit& u, Form& w) {
    // Set before polling is started, so that the first poll already goes unanswered. The run of
    // 62000 in steps of 1000 takes virtual time just past the minute.
    u.unit->status.silentPolls = 1000;
    u.unit->plant.silentPolls = 1000;
    auto* start = w.findChild<QPushButton*>(QStringLiteral("startstatus"));
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    u.run(62000, 1000);
}
// Checks that the mode really changed, since otherwise the ordinary view would be measured under
// the name of the set-up view. The cast relies on the caller passing one of the graphic windows;
// both the window table and the set-up dialog test do so.
void setupMode(testing_support::LinkedUnit&, Form& w) {
    auto* setup = w.findChild<QPushButton*>(QStringLiteral("cmdSetup"));
    ASSERT_NE(setup, nullptr);
    QTest::mouseClick(setup, Qt::LeftButton);
    ASSERT_TRUE(static_cast<graphics::GraphicWindow&>(w).setupMode());
}
// Switches the open frmstatusp window to its other view, which the table lists as an entry of its
// own beside the plain one.
void addonView(testing_support::LinkedUnit&, Form& w) {
    auto* b = w.findChild<QPushButton*>(QStringLiteral("dbaseload"));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A form is listed once for each state to be measured, so names repeat; the test tells the entries
// apart by their function pointers. The 22 entries on two screens make 44 separate program starts.
// A new state needs its own text in the SCOPED_TRACE of that test, or its failures read like those
// of the plain window.
const Window kWindows[] = {
    {"MDIForm1", nullptr},
    {"ccForm1", nullptr},
    {"ccForm1", nullptr, modemChosen},
    {"channels", &MDIForm1::mnuchannelson},
    {"frmloadshed", &MDIForm1::mnuloadshedon},
    {"frmhistory", &MDIForm1::mnuhistoryon},
    {"frmpower", &MDIForm1::mnupoweron},
    {"frmalarm", &MDIForm1::mnualarmon},
    {"frmstatus", &MDIForm1::mnustatuson},
    {"frmstatusg", &MDIForm1::mnustatusgon},
    {"frmmultiprobes", &MDIForm1::mnumultiprobeson},
    {"frmstatusp", &MDIForm1::mnustatuspon},
    {"frmstatuspg", &MDIForm1::mnustatuspgon},
    {"frmfront", &MDIForm1::mnufronton},
    {"frmcoilmark", &MDIForm1::mnucoilmarkon},
    {"frmstatusp", &MDIForm1::mnustatuspon, nullptr, addonView},
    {"frmstatusg", &MDIForm1::mnustatusgon, nullptr, setupMode},
    {"frmstatuspg", &MDIForm1::mnustatuspgon, nullptr, setupMode},
    {"frmstatus", &MDIForm1::mnustatuson, nullptr, unitFallsSilent},
    {"frmmultiprobes", &MDIForm1::mnumultiprobeson, nullptr, unitFallsSilent},
    {"frmstatusp", &MDIForm1::mnustatuspon, nullptr, unitFallsSilent},
    {"frmstatusg", &MDIForm1::mnustatusgon, nullptr, unitFallsSilent},
};

// On 1280x1024 every window fits the frame without scrolling, outside or in; on 1024x768 a
// window may scroll in the frame, but no control is cut by its own page or group.
TEST_F(TextFits, EveryWindowShowsEveryCaptionAndValueWholeOnBothScreens) {
    for (int screen : {0, 1}) {
        for (const Window& win : kWindows) {
            SCOPED_TRACE(std::string(win.name) + (win.prepare ? " (modem)" : "") + (win.then == addonView ? " (add-on)" : "") +
                         (win.then == unitFallsSilent ? " (unit silent)" : "") + (win.then == setupMode ? " (set-up)" : "") +
                         (screen ? " on 1024x768" : ""));
            // Started afresh for each entry, so what one entry does to its window cannot reach the
            // next.
            ASSERT_NO_FATAL_FAILURE(start());
            // On index 0 nothing has to be done, because the frame opens there by itself.
            if (screen) frameOnScreen(screen);
            if (win.prepare) win.prepare(*this);
            if (win.view) (frame->*(win.view))->trigger();
            settleWindow();
            Form* window = loadedNamed(*program->forms, win.name);
            ASSERT_NE(window, nullptr);
            if (win.then) {
                // A failed ASSERT inside the step returns from that function alone; this wrapper
                // ends the test as well.
                ASSERT_NO_FATAL_FAILURE(win.then(*this, *window));
            }
            // The MDIForm1 entry is the frame itself, which does not lie in its own window area.
            if (window != frame && screen == 0) {
                const QStringList area = testing_support::fitsWindowArea(*window);
                EXPECT_TRUE(area.isEmpty()) << lines(area).toStdString();
            }
            // Filled by the callback below, which may meet the same scrolling control more than
            // once; contains() keeps a single line for it.
            QStringList scrolled;
            // On the large screen the limit is the screen. On the small one a child window is
            // measured against itself, because the frame may scroll it, while the frame must still
            // fit the screen.
            const QStringList found = textMisfitsOnEveryPage(
                *window,
                [&] {
                    settleWindow();
                    keepShot(*frame, QLatin1String(win.name) + (screen ? QStringLiteral("-small") : QString()));
                    if (screen == 0)
                        for (const QString& s : testing_support::innerScrollMisfits(*window))
                            if (!scrolled.contains(s)) scrolled << s;
                },
                screen == 0 || window == frame ? testing_support::Within::Screen : testing_support::Within::Window);
            EXPECT_TRUE(found.isEmpty()) << lines(found).toStdString();
            EXPECT_TRUE(scrolled.isEmpty()) << lines(scrolled).toStdString();
        }
    }
}

// The channel window for a channel of every control type and layout: the types of the list on
// channels 1-8, the layout of channels 33-66, a partnered channel and channels 201 and up.
TEST_F(TextFits, TheChannelWindowShowsEveryKindOfChannelWhole) {
    // Position in this list gives the stored row, counted from 0, and so the channel: the entry at
    // index 4 puts type 7 on channel 5.
    const int types[] = {0, 1, 4, 5, 7, 6};
    // Must be assigned before start(), since it changes the unit database in the program folder
    // before the program loads it. Row 39 there is channel 40.
    beforeLoad = [&](testing_support::ProgramFolder& f) {
        for (int k = 0; k < int(std::size(types)); ++k) f.setSetpoint(QStringLiteral("1"), k, setpointcol::channel_control_type, types[k]);
        f.setSetpoint(QStringLiteral("1"), 39, setpointcol::channel_control_type, 5);
        f.setSetpoint(QStringLiteral("1"), 1, setpointcol::channel_control_type, 2);  // partner of channel 68
    };
    ASSERT_NO_FATAL_FAILURE(start());
    frame->mnuchannelson->trigger();
    settleWindow();
    auto* w = program->forms->find<channels>();
    ASSERT_NE(w, nullptr);
    for (int n : {1, 2, 3, 4, 5, 6, 40, 68, 201, 216}) {
        SCOPED_TRACE(n);
        // The buttons are indexed by channel number, counted from 1, unlike the database rows
        // above.
        w->Command1[n]->click();
        settleWindow();
        QStringList scrolled;
        // Passed to the page walk for channels below 201 and called once directly for 201 and 216.
        // It settles the window first, so what is measured belongs to the channel just chosen.
        auto onPage = [&] {
            settleWindow();
            keepShot(*frame, QStringLiteral("channel-%1").arg(n));
            scrolled << testing_support::innerScrollMisfits(*w);
        };
        // Channels 201 and up keep their own page: the window refuses the others.
        const QStringList found = n < 201 ? textMisfitsOnEveryPage(*w, onPage) : (onPage(), textMisfits(*w));
        EXPECT_TRUE(found.isEmpty()) << lines(found).toStdString();
        EXPECT_TRUE(scrolled.isEmpty()) << lines(scrolled).toStdString();
        // Message boxes go to the test's record and are not shown. One that turns up is a failure;
        // clearing the record keeps it from being reported again under the next channel.
        if (!program->ui.boxes.empty()) {
            ADD_FAILURE() << program->ui.titles().join(QLatin1Char(',')).toStdString();
            program->ui.boxes.clear();
        }
    }
}

// The log windows with rows uploaded from the unit: every caption, value, grid header and cell
// whole on both screens. The widest values the unit sends: long descriptions, four-digit
// readings with a sign, a week of records.
TEST_F(TextFits, LogWindowsWithRowsShowTheirTextWhole) {
    const struct {
        const char* name;
        QAction* MDIForm1::*view;
    } windows[] = {{"frmhistory", &MDIForm1::mnuhistoryon}, {"frmpower", &MDIForm1::mnupoweron}, {"frmalarm", &MDIForm1::mnualarmon}};
    for (int screen : {0, 1}) {
        for (const auto& win : windows) {
            SCOPED_TRACE(std::string(win.name) + (screen ? " on 1024x768" : ""));
            ASSERT_NO_FATAL_FAILURE(start());
            if (screen) frameOnScreen(screen);
            // Twelve records go into each of the three logs, whichever window is being tested,
            // before the upload is started.
            for (int i = 0; i < 12; ++i) {
                unitsim::LogEntry e;
                e.dayMonth = "28/12/";
                // Gives times in the last hours of the day that differ between records: i = 5
                // makes "2" + "1" + ":4" + "5", which is 21:45.
                e.time = QByteArray("2") + QByteArray::number(i % 4) + ":4" + QByteArray::number(i % 10);
                for (int c = 1; c <= 10; ++c) e.values[c] = "-888.8";
                e.watts = "999999";
                unit->dataLog.records.push_back(e);
                unit->powerLog.records.push_back(e);
                unitsim::AlarmEntry a;
                // Channels 200 to 211, so the number has three digits in each row.
                a.channel = 200 + i;
                a.description = "WWWWWW";
                a.day = 28, a.month = 9, a.hour = 23, a.minute = 48;
                a.value = -8888;
                unit->alarmLog.records.push_back(a);
            }
            (frame->*(win.view))->trigger();
            settleWindow();
            Form* window = loadedNamed(*program->forms, win.name);
            ASSERT_NE(window, nullptr);
            auto* load = window->findChild<QPushButton*>(QStringLiteral("upload"));
            ASSERT_NE(load, nullptr);
            load->click();
            // The alarm window keeps its own flag, while the other two share the one in LogWindow.
            // The flags are read again at each call, because the upload clears them when it ends.
            auto running = [&] {
                if (auto* a = program->forms->find<frmalarm>()) return a->alarm_upload_running;
                if (auto* l = dynamic_cast<LogWindow*>(window)) return l->log_upload_running;
                return false;
            };
            // Virtual time moves on by 10 in each round and waiting events are handled in between.
            // The 2000 rounds bound the wait at 20 seconds of virtual time, and the ASSERT below
            // fails if the upload is still running then.
            for (int i = 0; i < 2000 && running(); ++i) {
                run(10, 10);
                pumpUntil([&] { return !running(); }, 20);
            }
            ASSERT_FALSE(running());
            settleWindow();
            QStringList scrolled;
            const QStringList found = textMisfitsOnEveryPage(
                *window,
                [&] {
                    // The window was settled just before the page walk, so the callback takes the
                    // picture at once.
                    keepShot(*frame, QLatin1String(win.name) + QStringLiteral("-rows"));
                    if (screen == 0) scrolled << testing_support::innerScrollMisfits(*window);
                },
                screen == 0 ? testing_support::Within::Screen : testing_support::Within::Window);
            EXPECT_TRUE(found.isEmpty()) << lines(found).toStdString();
            EXPECT_TRUE(scrolled.isEmpty()) << lines(scrolled).toStdString();
        }
    }
}

// ---------------------------------------------------------------- dialogs

struct Dialog {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and take what they
    // need from the argument. The function must return with the dialog still open, because the
    // tests look it up and measure it afterwards.
    void (*open)(testing_support::LinkedUnit&);
};

// The order matters: the test of the panel dialog sizes picks entries 6 and 7, frmSptCont and
// frmSptStatPG, by position. An entry added before them shifts those numbers.
const Dialog kDialogs[] = {
    {"frmAbout", [](testing_support::LinkedUnit& u) { u.frame->mnuabout->trigger(); }},
    {"HelpViewer", [](testing_support::LinkedUnit& u) { u.frame->mnuhelp->trigger(); }},
    {"selectchannels",
     [](testing_support::LinkedUnit& u) {
         // The channel selection is reached through a button of the history window, so that window
         // has to be open first.
         u.frame->mnuhistoryon->trigger();
         QTest::mouseClick(u.program->forms->find<frmhistory>()->chanselect, Qt::LeftButton);
     }},
    {"frmPrint",
     [](testing_support::LinkedUnit& u) {
         u.frame->mnuhistoryon->trigger();
         u.program->forms->Load<frmPrint>().show();
     }},
    {"upload", [](testing_support::LinkedUnit& u) { u.program->forms->Load<upload>().show(); }},
    {"frmupload", [](testing_support::LinkedUnit& u) { u.program->forms->Load<frmupload>().show(); }},
    {"frmSptCont",
     [](testing_support::LinkedUnit& u) {
         u.frame->mnustatusgon->trigger();
         auto* w = u.program->forms->find<frmstatusg>();
         // The window is switched to set-up mode first, and the click on colorSet then opens the
         // dialog.
         QTest::mouseClick(w->cmdSetup, Qt::LeftButton);
         QTest::mouseClick(w->colorSet, Qt::LeftButton);
     }},
    {"frmSptStatPG",
     [](testing_support::LinkedUnit& u) {
         u.frame->mnustatuspgon->trigger();
         auto* w = u.program->forms->find<frmstatuspg>();
         QTest::mouseClick(w->cmdSetup, Qt::LeftButton);
         QTest::mouseClick(w->colorSet, Qt::LeftButton);
     }},
};

TEST_F(TextFits, EveryDialogLiesInsideTheScreenAndTheFrameAndShowsItsTextWhole) {
    for (int screen : {0, 1}) {
        for (const Dialog& d : kDialogs) {
            SCOPED_TRACE(QStringLiteral("%1 on screen %2").arg(QLatin1String(d.name)).arg(screen).toStdString());
            ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
            frameOnScreen(screen);
            // The centring check below measures from the middle of the frame, so the frame must
            // first be known to fill the screen.
            ASSERT_EQ(frame->frameGeometry(), QGuiApplication::screens().at(screen)->availableGeometry());
            d.open(*this);
            QApplication::processEvents();
            // Looked up by object name, which has to equal the name given in the table.
            Form* dialog = loadedNamed(*program->forms, d.name);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            const QStringList placed = testing_support::placementMisfits(*dialog, *frame);
            EXPECT_TRUE(placed.isEmpty()) << lines(placed).toStdString();
            // Centred on the frame, unless the screen's edge moved it.
            const QPoint off = dialog->frameGeometry().center() - frame->frameGeometry().center();
            // One pixel is allowed because centres are whole numbers: when the dialog and the
            // frame differ in size by an odd number, the exact middle falls between two pixels.
            EXPECT_LE(std::abs(off.x()), 1);
            EXPECT_LE(std::abs(off.y()), 1);
            // Placement is tested on both screens, the text of the dialog on the large one alone.
            if (screen == 0) {
                const QStringList found = textMisfitsOnEveryPage(*dialog, [&] { keepShot(*dialog, QLatin1String(d.name)); });
                EXPECT_TRUE(found.isEmpty()) << lines(found).toStdString();
            }
        }
    }
}

// The panel page of both set-up dialogs, opened from the pane menu, with each kind chosen.
TEST_F(TextFits, SetUpDialogsShowEveryKindWhole) {
    for (QAction* MDIForm1::*view : {&MDIForm1::mnustatusgon, &MDIForm1::mnustatuspgon}) {
        // With a fresh program one of the two graphic windows is loaded, which the lookup below
        // relies on to tell which one the action opened.
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
        (frame->*view)->trigger();
        QApplication::processEvents();
        // Both branches are cast to the shared base class, because the two pointer types have no
        // common type of their own in a conditional expression.
        auto* w = program->forms->find<frmstatusg>() ? static_cast<graphics::GraphicWindow*>(program->forms->find<frmstatusg>())
                                                     : static_cast<graphics::GraphicWindow*>(program->forms->find<frmstatuspg>());
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(setupMode(*this, *w));
        // A right press on an empty pane, then "fill" from its menu.
        graphics::PaneSplitter* sp = w->SSSplitter1[w->current_tab];
        // Looks for the first pane without a control. If the panes were all taken, the loop would
        // stop at paneCount() and the ASSERT would end the test before that index is used.
        int empty = 0;
        while (empty < sp->paneCount() && sp->control(empty)) ++empty;
        ASSERT_LT(empty, sp->paneCount());
        QWidget* pane = sp->paneWidget(empty);
        QTest::mousePress(pane, Qt::RightButton, {}, QPoint(3, 3));
        QTest::mouseRelease(pane, Qt::RightButton, {}, QPoint(3, 3));
        frmMenu* menu = program->forms->find<frmMenu>();
        ASSERT_TRUE(menu && menu->mnuPopup->isVisible());
        // Triggering the action directly does not close the popup as a click on it would, so the
        // popup is hidden by hand on the next line; left open, it would stay in front of the
        // dialog.
        menu->mnuplaceroom->trigger();
        menu->mnuPopup->hide();
        QApplication::processEvents();
        graphics::SetupDialog* dialog = nullptr;
        // Searched by type and not by name, because the two windows bring up set-up dialogs with
        // different names.
        for (Form* f : program->forms->loaded())
            if (auto* d = qobject_cast<graphics::SetupDialog*>(f)) dialog = d;
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        for (auto& [k, option] : dialog->Option1) {
            SCOPED_TRACE(dialog->objectName().toStdString() + " " + option->text().toStdString());
            // Clicks near the left edge at half height, where the mark of an option is drawn. The
            // middle of a wide option can lie beyond a short caption, where a click may have no
            // effect.
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            QApplication::processEvents();
            keepShot(*dialog, dialog->objectName() + QStringLiteral("-kind"));
            // Measured anew after each choice, since the dialog may show other controls and take
            // another size for another kind.
            const QStringList found = textMisfits(*dialog);
            EXPECT_TRUE(found.isEmpty()) << lines(found).toStdString();
            const QStringList placed = testing_support::placementMisfits(*dialog, *frame);
            EXPECT_TRUE(placed.isEmpty()) << lines(placed).toStdString();
        }
    }
}

// The program's message boxes as the operator sees them (the real boxes, not the tests' record):
// the longest texts, with each set of buttons, inside the screen and shown whole on both screens.
TEST_F(TextFits, MessageBoxesShowTheirTextWholeInsideTheScreen) {
    const struct {
        const char* title;
        QStringList lines;
        platform::Buttons buttons;
    } boxes[] = {
        {"Load all Data Logged",
         {"This will reload all temperatures/pressures logged from the Frostrel and delete excess records.",
          "Do you wish to continue ?"},
         platform::Buttons::YesNo},
        {"Delete", {"Are you sure, this will permanatly delete this record and data base for this Frostrel"},
         platform::Buttons::YesNoDefaultNo},
        {"Comunications Failed", {"Re do the last command"}, platform::Buttons::RetryCancel},
        {"", {"Unexpected Error: the unit database could not be opened because the file is locked by another program"},
         platform::Buttons::AbortRetryIgnore},
        {"Channels 201 to 216",
         {"You cannot display other tabs while channels 201 to 216 are displayed,", "choose a channel from 1 to 200 first."},
         platform::Buttons::OKCancel},
    };
    // The program under test records its message boxes, so a separate object that shows real ones
    // is used here.
    platform::QtUi real;
    for (int screen : {0, 1}) {
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
        frameOnScreen(screen);
        frame->activateWindow();
        for (const auto& b : boxes) {
            SCOPED_TRACE(std::string(b.title) + (screen ? " on 1024x768" : ""));
            QStringList found;
            // Guards against an empty pass: if the callback found no box, the list of misfits
            // would be empty too.
            bool seen = false;
            // Queued before the box exists. MsgBox blocks until it is answered, so the callback
            // runs in the box's own event loop, where it can measure the box and close it. The
            // captured locals are still alive then, because MsgBox has not returned.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                seen = true;
                // Lets the box finish its layout before its position and text are measured.
                QApplication::processEvents();
                keepShot(*box, QStringLiteral("box"));
                found << textMisfits(*box);
                const QRect avail = QGuiApplication::screens().at(screen)->availableGeometry();
                if (!avail.contains(box->frameGeometry()))
                    found << QStringLiteral("the box at %1,%2 %3x%4 is not inside the screen")
                                 .arg(box->x())
                                 .arg(box->y())
                                 .arg(box->width())
                                 .arg(box->height());
                // Closes the box so that MsgBox returns. The answer it gives is not used.
                box->reject();
            });
            real.MsgBox(QLatin1String(b.title), b.lines, platform::Icon::Exclamation, b.buttons);
            EXPECT_TRUE(seen);
            EXPECT_TRUE(found.isEmpty()) << lines(found).toStdString();
        }
    }
}

// The two panel set-up dialogs have their own sizes.
TEST_F(TextFits, PanelSetUpDialogsHaveTheirSizes) {
    const struct {
        // Position of the dialog in kDialogs, counted from 0.
        int dialog;
        QSize size;
    } cases[] = {{6, QSize(366, 289)}, {7, QSize(432, 289)}};
    for (const auto& c : cases) {
        const Dialog& d = kDialogs[c.dialog];
        SCOPED_TRACE(d.name);
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
        d.open(*this);
        Form* dialog = loadedNamed(*program->forms, d.name);
        ASSERT_NE(dialog, nullptr);
        // size() leaves out the border and title bar that the window system adds.
        EXPECT_EQ(dialog->size(), c.size);
    }
}

// The load shedding window's slots: the priority and the bank beside it read as two numbers,
// a space or more apart, on both screens.
TEST_F(TextFits, LoadSheddingSlotNumbersStandApart) {
    for (int screen : {0, 1}) {
        SCOPED_TRACE(screen ? "1024x768" : "1280x1024");
        ASSERT_NO_FATAL_FAILURE(start());
        if (screen) frameOnScreen(screen);
        frame->mnuloadshedon->trigger();
        settleWindow();
        auto* window = static_cast<frmloadshed*>(loadedNamed(*program->forms, "frmloadshed"));
        ASSERT_NE(window, nullptr);
        // The two label arrays run in parallel: the same index gives the priority and the bank of
        // one slot. Messages count slots from 1.
        for (int i = 0; i < window->Label39.count(); ++i) {
            QLabel* priority = window->Label39[i];
            QLabel* bank = window->Label40[i];
            const QFontMetrics fm = priority->fontMetrics();
            // Works out where the text is drawn inside the label. The label is usually wider than
            // its text, so its own edges would not show how close the two numbers come.
            const QRect text = QStyle::alignedRect(priority->layoutDirection(), priority->alignment(),
                                                   QSize(fm.horizontalAdvance(priority->text()), fm.height()),
                                                   priority->contentsRect());
            // Both positions are mapped to the window, so they can be compared even if the labels
            // have different parents. Text that starts at 100 and is 14 wide ends at 114; a bank
            // starting at 118 leaves a gap of 4, enough if a blank is 4 wide or less.
            const int end = priority->mapTo(window, text.topLeft()).x() + text.width();  // the first pixel after it
            // Taken at the left edge of the label's contents, whatever the alignment of the bank
            // text.
            const int start = bank->mapTo(window, bank->contentsRect().topLeft()).x();
            EXPECT_GE(start - end, fm.horizontalAdvance(QLatin1Char(' ')))
                << "slot " << i + 1 << ": \"" << priority->text().toStdString() << "\" ends at " << end
                << ", \"" << bank->text().toStdString() << "\" starts at " << start;
        }
        // Saved under a fixed name, without the running number of keepShot(), so a later run into
        // the same folder replaces it.
        if (const QString shots = qEnvironmentVariable("R48_TEXTFITS_SHOTS"); !shots.isEmpty() && screen)
            frame->grab().save(shots + QStringLiteral("/loadshed-1024x768.png"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which reads the screens while it is being constructed. The
    // returned path names a file that is no longer needed once that is done, so it is removed
    // right after.
    const QString screens = testing_support::useFixedScreens({QSize(1280, 1024), QSize(1024, 768)});
    QApplication app(argc, argv);
    QFile::remove(screens);
    // The tests close windows and start the program many times; without this, closing the last
    // window would ask the application to quit in the middle of a run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Fonts and style must be in place before the first window is created, because the widths and
    // heights measured in the tests follow from them.
    platform::PinFonts();
    platform::UseProgramStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
