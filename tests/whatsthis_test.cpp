// What's This help: the toolbar's mode on the selection window and the open windows, the
// topics of every window's controls and the help pages written from them.
#include "channels/display/channels.h"
#include "common/HelpTopics.h"
#include "link/ccForm1.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmPrint.h"
#include "mainwindow/HelpViewer.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/WhatsThis.h"
#include "platform/SpinControl.h"
#include "status/tables/frmstatus.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/TextFits.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::pumpUntil;

namespace {

void copyHelp(ProgramFolder& folder) {
    const QString from = testing_support::staged(QStringLiteral("help"));
    QDir().mkpath(folder.path() + QStringLiteral("/help"));
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile::copy(it.filePath(), folder.path() + QStringLiteral("/help/") + it.fileName());
    }
}

// The window a widget belongs to: the nearest window class above it.
Form* ownerOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<Form*>(w)) return f;
    return nullptr;
}

class WhatsThisHelp : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    void SetUp() override { beforeLoad = copyHelp; }
    void TearDown() override { stop(); }

    QToolButton* toolButton(const char* key) {
        QAction* a = frame->Toolbar1->findChild<QAction*>(QLatin1String(key));
        return a ? qobject_cast<QToolButton*>(frame->Toolbar1->widgetForAction(a)) : nullptr;
    }
    void whatsThis() {
        QTest::mouseClick(toolButton("tlbwth"), Qt::LeftButton);
        ASSERT_TRUE(whatsThisOf(*frame) && whatsThisOf(*frame)->active());
    }
    bool inMode() const { return whatsThisOf(*frame) && whatsThisOf(*frame)->active(); }
    WhatsThisTopic* topic() const { return program->forms->find<WhatsThisTopic>(); }
    // Nothing reaches the unit while the line is read for a moment.
    bool lineQuiet() {
        return !pumpUntil([&] { return !unit->frames().empty(); }, 300);
    }
};

TEST_F(WhatsThisHelp, ClickOnConnectShowsItsTopicSendsNothingAndLeadsToItsPage) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    ASSERT_TRUE(sel->subWindow()->isMaximized());
    ASSERT_NO_FATAL_FAILURE(whatsThis());

    QTest::mouseClick(sel->Command3, Qt::LeftButton);
    ASSERT_NE(topic(), nullptr);
    EXPECT_TRUE(topic()->isVisible());
    // Headed with the caption the operator sees, not the control's internal name.
    EXPECT_EQ(topic()->Label1->text(), QStringLiteral("<b>Connect</b>"));
    // A frame round it sets it apart from the window under it: its edge is drawn in another
    // colour than its face.
    EXPECT_EQ(topic()->Border->frameShape(), QFrame::Box);
    EXPECT_EQ(topic()->Border->geometry(), topic()->rect());
    const QImage shot = topic()->grab().toImage();
    const QColor face = shot.pixelColor(shot.width() / 2, 2 * topic()->Border->frameWidth() + 1);
    for (const QPoint edge : {QPoint(0, shot.height() / 2), QPoint(shot.width() - 1, shot.height() / 2),
                              QPoint(shot.width() / 2, 0), QPoint(shot.width() / 2, shot.height() - 1)})
        EXPECT_NE(shot.pixelColor(edge), face) << edge.x() << "," << edge.y();
    EXPECT_TRUE(topic()->Label2->text().startsWith(QStringLiteral("Connect: opens the port")));
    EXPECT_FALSE(inMode());
    EXPECT_TRUE(lineQuiet());
    EXPECT_EQ(sel->Text3[2]->text(), QStringLiteral("Port Closed"));

    // From the topic to the window's help page, at that control.
    QTest::mouseClick(topic()->More, Qt::LeftButton);
    HelpViewer* viewer = program->forms->find<HelpViewer>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(QFileInfo(viewer->page).fileName(), QStringLiteral("ccForm1.html"));
    EXPECT_EQ(viewer->anchor, QStringLiteral("Command3"));
    EXPECT_EQ(viewer->browser->source().fragment(), QStringLiteral("Command3"));
    EXPECT_TRUE(viewer->browser->toPlainText().contains(QStringLiteral("Connect: opens the port")));

    // The mode is over: the next click connects.
    QTest::mouseClick(sel->Command3, Qt::LeftButton);
    EXPECT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == QStringLiteral("Connected To"); }));
}

TEST_F(WhatsThisHelp, EscapeOrAClickOutsideTheControlsLeavesTheModeWithNothingLost) {
    struct Way {
        const char* what;
        std::function<void(ccForm1&)> leave;
    };
    const Way ways[] = {
        {"Escape", [](ccForm1& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"click on the window itself", [](ccForm1& s) { QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(2, 2)); }},
        {"click on a label", [](ccForm1& s) { QTest::mouseClick(s.Label1[2], Qt::LeftButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
        const QString text = sel->Text1[8]->text();
        ASSERT_NO_FATAL_FAILURE(whatsThis());
        way.leave(*sel);
        EXPECT_FALSE(inMode());
        EXPECT_EQ(topic(), nullptr);
        EXPECT_EQ(sel->Text1[8]->text(), text);
        EXPECT_TRUE(lineQuiet());
        QTest::mouseClick(sel->Command3, Qt::LeftButton);
        EXPECT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == QStringLiteral("Connected To"); }));
    }
}

// In an open window, from the toolbar: the topic, nothing on the line; then the same click acts.
TEST_F(WhatsThisHelp, OpenWindowsShowTheTopicOfAClickedControlAndSendNothing) {
    struct Case {
        const char* toolbarKey;
        std::function<QWidget*(Forms&)> control;
        const char* caption;  // the topic's heading
        int preamble;  // what the click sends when it acts: its run of "Z" and first letter
        char command;
    };
    const Case cases[] = {
        {"tlbchannelson", [](Forms& f) { return static_cast<QWidget*>(f.find<channels>()->uploadchan); }, "Upload channel from Frostrel", 61,
         'a'},
        {"tlbstatuson", [](Forms& f) { return static_cast<QWidget*>(f.find<frmstatus>()->nowstatus); }, "Get Current Status Now", 0, 'F'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbarKey);
        ASSERT_NO_FATAL_FAILURE(start());
        QTest::mouseClick(toolButton(c.toolbarKey), Qt::LeftButton);
        QWidget* control = c.control(*program->forms);
        ASSERT_NE(control, nullptr);
        // Whatever the window asks when it opens is answered first: the line at rest and no
        // reply awaited. A press made while one is, waits for the line on the clock.
        ASSERT_TRUE(rest());
        ASSERT_TRUE(runUntil([&] { return !lineAwaitsReply(); }, 5000));
        unit->clearLog();
        ASSERT_NO_FATAL_FAILURE(whatsThis());
        EXPECT_TRUE(frame->whats_this_windows.contains(ownerOf(control)));
        QTest::mouseClick(control, Qt::LeftButton);
        ASSERT_NE(topic(), nullptr);
        EXPECT_EQ(topic()->Label1->text(), QStringLiteral("<b>%1</b>").arg(QLatin1String(c.caption)));
        EXPECT_FALSE(inMode());
        EXPECT_TRUE(lineQuiet());

        // Escape on a fresh start of the mode leaves it; the next click acts.
        ASSERT_NO_FATAL_FAILURE(whatsThis());
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(inMode());
        EXPECT_TRUE(lineQuiet());
        QTest::mouseClick(control, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return !unit->frames().empty(); }));
        EXPECT_EQ(unit->frames().front().preamble, c.preamble);
        EXPECT_TRUE(unit->frames().front().body.startsWith(c.command)) << unit->frames().front().body.toStdString();
    }
}

// ---------------------------------------------------------------- every window's topics

// Controls an operator clicks to make something happen or to type into.
bool takesClick(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const platform::UpDown*>(w);
}

// The windows with their way of opening.
struct Window {
    const char* name;
    QAction* MDIForm1::*view;  // its View item; null: loaded from the start
    void (*then)(Forms&) = nullptr;  // a window opened from that one
};
const Window kWindows[] = {
    {"MDIForm1", nullptr},
    {"ccForm1", nullptr},
    {"channels", &MDIForm1::mnuchannelson},
    {"frmloadshed", &MDIForm1::mnuloadshedon},
    {"frmstatus", &MDIForm1::mnustatuson},
    {"frmmultiprobes", &MDIForm1::mnumultiprobeson},
    {"frmstatusp", &MDIForm1::mnustatuspon},
    {"frmcoilmark", &MDIForm1::mnucoilmarkon},
    {"frmfront", &MDIForm1::mnufronton},
    {"frmhistory", &MDIForm1::mnuhistoryon},
    {"frmpower", &MDIForm1::mnupoweron},
    {"frmalarm", &MDIForm1::mnualarmon},
    {"frmPrint", &MDIForm1::mnuhistoryon,
     [](Forms& f) { f.Load<frmPrint>().show(); }},
    {"frmstatusg", &MDIForm1::mnustatusgon},
    {"frmstatuspg", &MDIForm1::mnustatuspgon},
};

// Anchors of a help page written by the build.
QStringList anchorsOf(const QString& page) {
    QFile f(page);
    if (!f.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression id(QStringLiteral("id=\"([^\"]+)\""));
    QStringList out;
    for (auto it = id.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) out << it.next().captured(1);
    return out;
}

TEST_F(WhatsThisHelp, EveryControlThatTakesAClickHasATopicAndEveryAnchorAControl) {
    // The frame, the selection window, the twelve function windows and the print window, each
    // with its table.
    ASSERT_EQ(std::size(kWindows), 15u);
    ASSERT_EQ(help::topicTables().size(), std::size(kWindows));
    for (const Window& win : kWindows) {
        SCOPED_TRACE(win.name);
        ASSERT_NO_FATAL_FAILURE(start());
        if (win.view) (frame->*(win.view))->trigger();
        if (win.then) win.then(*program->forms);
        Form* window = nullptr;
        for (Form* f : program->forms->loaded())
            if (f->objectName() == QLatin1String(win.name)) window = f;
        ASSERT_NE(window, nullptr);
        const help::TopicTable* table = help::topicTable(window->objectName());
        ASSERT_NE(table, nullptr);

        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!takesClick(w) || ownerOf(w) != window || !w->isVisibleTo(window)) continue;
            EXPECT_NE(help::topicOf(*table, *window, w), nullptr)
                << w->metaObject()->className() << " " << w->objectName().toStdString() << " "
                << w->toolTip().toStdString();
        }

        // Every topic is headed with what the operator sees of its control, never its name.
        for (const help::Topic* t : help::topicsOf(*table)) {
            const QList<QWidget*> widgets = help::widgetsOf(*t, *window);
            const QString seen = help::controlCaption(*t, *window, widgets.isEmpty() ? nullptr : widgets.front());
            EXPECT_NE(seen, help::controlName(*t));
            EXPECT_NE(help::heading(*t), help::controlName(*t));
        }

        const QStringList anchors = anchorsOf(testing_support::staged(QStringLiteral("help/") + help::pageName(*table)));
        EXPECT_EQ(anchors.size(), help::topicsOf(*table).size());
        for (const QString& a : anchors) {
            const help::Topic* named = nullptr;
            for (const help::Topic* t : help::topicsOf(*table))
                if (help::anchor(*t) == a) named = t;
            ASSERT_NE(named, nullptr) << a.toStdString();
            EXPECT_FALSE(help::widgetsOf(*named, *window).isEmpty()) << a.toStdString();
        }
    }
}

}  // namespace

// In the mode nothing but the topic comes of a double click or a key on a control.
TEST_F(WhatsThisHelp, ADoubleClickOrAKeyOnConnectInTheModeSendsNothing) {
    struct Way {
        const char* what;
        bool topicShown;
        std::function<void(ccForm1&)> act;
    };
    const Way ways[] = {
        {"double click", true,
         [](ccForm1& s) {
             QWindow* window = s.window()->windowHandle();
             const QPoint at = window->mapFromGlobal(s.Command3->mapToGlobal(s.Command3->rect().center()));
             QTest::mouseDClick(window, Qt::LeftButton, {}, at);
         }},
        {"space on the focused button", false,
         [](ccForm1& s) {
             s.Command3->setFocus();
             QTest::keyClick(s.Command3, Qt::Key_Space);
         }},
        {"enter on the focused button", false,
         [](ccForm1& s) {
             s.Command3->setFocus();
             QTest::keyClick(s.Command3, Qt::Key_Return);
             QTest::keyClick(s.Command3, Qt::Key_Enter);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
        ASSERT_NO_FATAL_FAILURE(whatsThis());
        way.act(*sel);
        EXPECT_TRUE(lineQuiet());
        EXPECT_EQ(sel->Text3[2]->text(), QStringLiteral("Port Closed"));
        EXPECT_EQ(topic() != nullptr, way.topicShown);
        // A key leaves the mode on; Escape ends it, and then the button connects again.
        EXPECT_EQ(inMode(), !way.topicShown);
        QTest::keyClick(sel, Qt::Key_Escape);
        EXPECT_FALSE(inMode());
        if (topic()) program->forms->Unload(topic());
        QTest::mouseClick(sel->Command3, Qt::LeftButton);
        EXPECT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == QStringLiteral("Connected To"); }));
    }
}

// ---------------------------------------------------------------- where the topic opens

// A topic opens where its control was clicked, moved in from any edge of the screen's work area
// it would cross: clicked at the outer side of the controls at the left, right, top and bottom of
// windows that fill the screen, every topic lies wholly inside.
TEST_F(WhatsThisHelp, TopicsOfControlsAtTheScreensEdgesStayInsideIt) {
    struct Edge {
        const char* name;
        // How far out a visible part lies (the larger, the nearer the edge), and the point of it
        // next to that edge.
        int (*outward)(const QRect&);
        QPoint (*at)(const QRect&);
    };
    const Edge edges[] = {
        {"left", [](const QRect& r) { return -r.left(); }, [](const QRect& r) { return QPoint(r.left() + 1, r.center().y()); }},
        {"right", [](const QRect& r) { return r.right(); }, [](const QRect& r) { return QPoint(r.right() - 1, r.center().y()); }},
        {"top", [](const QRect& r) { return -r.top(); }, [](const QRect& r) { return QPoint(r.center().x(), r.top() + 1); }},
        {"bottom", [](const QRect& r) { return r.bottom(); }, [](const QRect& r) { return QPoint(r.center().x(), r.bottom() - 1); }},
    };
    struct Window {
        const char* name;
        const char* toolbarKey;  // null: the selection window
    };
    for (const Window& win : {Window{"ccForm1", nullptr}, Window{"frmhistory", "tlbhistoryon"}, Window{"frmalarm", "tlbalarmon"}}) {
        SCOPED_TRACE(win.name);
        ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
        if (win.toolbarKey) QTest::mouseClick(toolButton(win.toolbarKey), Qt::LeftButton);
        Form* window = nullptr;
        for (Form* f : program->forms->loaded())
            if (f->objectName() == QLatin1String(win.name)) window = f;
        ASSERT_NE(window, nullptr);
        const help::TopicTable* table = help::topicTable(window->objectName());
        ASSERT_NE(table, nullptr);
        const QRect area = window->screen()->availableGeometry();

        // The visible part of every control with a topic, in screen coordinates.
        std::vector<std::pair<QWidget*, QRect>> parts;
        for (const help::Topic* t : help::topicsOf(*table))
            for (QWidget* w : help::widgetsOf(*t, *window)) {
                const QRect seen = w->visibleRegion().boundingRect();
                if (!w->isVisible() || !w->isEnabled() || seen.width() < 4 || seen.height() < 4) continue;
                parts.push_back({w, QRect(w->mapToGlobal(seen.topLeft()), seen.size())});
            }
        ASSERT_FALSE(parts.empty());
        for (const Edge& edge : edges) {
            SCOPED_TRACE(edge.name);
            const auto& [control, part] = *std::max_element(parts.begin(), parts.end(), [&](const auto& a, const auto& b) {
                return edge.outward(a.second) < edge.outward(b.second);
            });
            const QPoint at = edge.at(part);
            ASSERT_NO_FATAL_FAILURE(whatsThis());
            QTest::mouseClick(control, Qt::LeftButton, {}, control->mapFromGlobal(at));
            ASSERT_NE(topic(), nullptr) << control->objectName().toStdString();
            EXPECT_TRUE(topic()->isVisible());
            const QRect shown = topic()->frameGeometry();
            EXPECT_TRUE(area.contains(shown)) << control->objectName().toStdString() << " clicked at " << at.x() << ","
                                              << at.y() << ": topic at " << shown.x() << "," << shown.y() << " "
                                              << shown.width() << "x" << shown.height();
            // Still near the click: it moved no further than it had to.
            EXPECT_LE(std::abs(shown.left() - at.x()), shown.width());
            EXPECT_LE(std::abs(shown.top() - at.y()), shown.height());
            // Its heading, text and button shown whole.
            const QStringList cut = testing_support::textMisfits(*topic());
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            program->forms->Unload(topic());
        }
    }
}

// The wheel turns nothing in the mode: over a list it does not change the choice.
TEST_F(WhatsThisHelp, TheWheelIsSwallowedInTheMode) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    QComboBox* box = sel->cboDataBits;
    ASSERT_TRUE(box->isVisible() && box->isEnabled());
    box->setCurrentIndex(box->count() / 2);
    // The wheel as the window system gives it: to the window, under the pointer.
    auto wheel = [&] {
        QWindow* window = sel->window()->windowHandle();
        const QPoint global = box->mapToGlobal(box->rect().center());
        QWheelEvent e(window->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &e);
    };
    const int before = box->currentIndex();
    ASSERT_NO_FATAL_FAILURE(whatsThis());
    wheel();
    EXPECT_EQ(box->currentIndex(), before);
    EXPECT_TRUE(inMode());
    EXPECT_EQ(topic(), nullptr);
    QTest::keyClick(sel, Qt::Key_Escape);
    EXPECT_FALSE(inMode());
    // Out of the mode the same wheel steps the list.
    wheel();
    EXPECT_NE(box->currentIndex(), before);
}

// A control without a caption of its own is headed with what the operator sees of it, in the
// popup and on the window's help page alike.
TEST_F(WhatsThisHelp, ControlsWithoutACaptionAreHeadedWithTheirLabel) {
    struct Case {
        std::function<QWidget*(ccForm1&)> control;
        const char* anchor;
        const char* heading;
    };
    const Case cases[] = {
        {[](ccForm1& s) -> QWidget* { return s.Text3[1]; }, "Text3-1", "Connected To"},
        {[](ccForm1& s) -> QWidget* { return s.DBCombo1; }, "DBCombo1", "The list of Frostrels"},
        {[](ccForm1& s) -> QWidget* { return s.version; }, "version", "Version"},
        {[](ccForm1& s) -> QWidget* { return s.Text1[7]; }, "Text1-7", "Frostrel Phone No"},
    };
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    QFile page(testing_support::staged(QStringLiteral("help/ccForm1.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ASSERT_NO_FATAL_FAILURE(whatsThis());
        QTest::mouseClick(c.control(*sel), Qt::LeftButton);
        ASSERT_NE(topic(), nullptr);
        EXPECT_EQ(topic()->Label1->text(), QStringLiteral("<b>%1</b>").arg(QLatin1String(c.heading)));
        const QString section = QStringLiteral("<h3 id=\"%1\"><a name=\"%1\"></a>%2</h3>")
                                    .arg(QLatin1String(c.anchor), QString::fromUtf8(c.heading).toHtmlEscaped());
        EXPECT_TRUE(html.contains(section)) << section.toStdString();
        program->forms->Unload(topic());
    }
}

// A control without a caption is headed with its topic's name, never its own internal name.
TEST_F(WhatsThisHelp, TheAlarmGridIsHeadedWithItsTopicsName) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    QTest::mouseClick(toolButton("tlbalarmon"), Qt::LeftButton);
    frmalarm* alarms = program->forms->find<frmalarm>();
    ASSERT_NE(alarms, nullptr);
    ASSERT_NO_FATAL_FAILURE(whatsThis());
    QTest::mouseClick(alarms->DBGrid1->viewport(), Qt::LeftButton);
    ASSERT_NE(topic(), nullptr);
    EXPECT_EQ(topic()->Label1->text(), QStringLiteral("<b>Alarm Log</b>"));
    EXPECT_TRUE(topic()->Label2->text().startsWith(QStringLiteral("Alarm Log: the alarms stored")));
}

// ---------------------------------------------------------------- the topic's text shown whole

// Every line of the topic's text can be read: the text area holds the text at its width, lies
// between the heading and the button, and where it is shorter than the text it scrolls to the end.
QString textUnreadable(const WhatsThisTopic& t) {
    const QLabel* text = t.Label2;
    const int need = text->heightForWidth(text->width());
    if (text->height() < need) return QStringLiteral("the text has %1 px of the %2 it needs").arg(text->height()).arg(need);
    // Where the text is seen: the view of the area that scrolls it, else the label itself.
    const auto* scroll = qobject_cast<const QAbstractScrollArea*>(text->parentWidget()->parentWidget());
    const QWidget* view = scroll ? scroll->viewport() : text;
    const QRect area(view->mapTo(&t, QPoint(0, 0)), view->size());
    const QRect heading(t.Label1->mapTo(&t, QPoint(0, 0)), t.Label1->size());
    const QRect button(t.More->mapTo(&t, QPoint(0, 0)), t.More->size());
    if (area.intersects(heading) || area.intersects(button)) return QStringLiteral("the text lies under its heading or button");
    if (!t.rect().contains(area)) return QStringLiteral("the text area reaches out of the popup");
    const int hidden = text->height() - area.height();
    if (hidden <= 0) return {};
    const QScrollBar* bar = scroll ? scroll->verticalScrollBar() : nullptr;
    if (!bar || !bar->isVisible() || bar->maximum() < hidden)
        return QStringLiteral("%1 px of the text hidden, the scroll bar reaches %2").arg(hidden).arg(bar && bar->isVisible() ? bar->maximum() : 0);
    return {};
}

// The chart's topic, clicked at the chart's top left as the operator does, shows all its text,
// and keeps it when the window system then hands the popup a smaller size.
TEST_F(WhatsThisHelp, TheChartsTopicShowsAllItsText) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    QTest::mouseClick(toolButton("tlbpoweron"), Qt::LeftButton);
    Form* window = nullptr;
    for (Form* f : program->forms->loaded())
        if (f->objectName() == QLatin1String("frmpower")) window = f;
    ASSERT_NE(window, nullptr);
    auto* chart = window->findChild<QWidget*>(QStringLiteral("Chart"));
    ASSERT_NE(chart, nullptr);
    ASSERT_NO_FATAL_FAILURE(whatsThis());
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(12, 12));
    ASSERT_NE(topic(), nullptr);
    ASSERT_EQ(topic()->Label1->text(), QStringLiteral("<b>The chart</b>"));
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(textUnreadable(*topic()).toStdString(), "");
    if (const QString shots = qEnvironmentVariable("R48_TEXTFITS_SHOTS"); !shots.isEmpty())
        topic()->grab().save(shots + QStringLiteral("/whatsthis-power-chart.png"));
    // As a window system may: the popup at the least its layout allows.
    topic()->resize(topic()->minimumSizeHint());
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(textUnreadable(*topic()).toStdString(), "");
}

// A topic of any length, shown at any corner of the screen, stays inside the work area and shows
// all its text, scrolling it where the popup cannot grow.
TEST_F(WhatsThisHelp, ATopicOfAnyLengthAtAnyCornerShowsAllItsText) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false));
    const QRect area = sel->screen()->availableGeometry();
    const std::string sentence = "A sentence of the topic, long enough to wrap over more than one line of the popup. ";
    std::string middle, longest;
    for (int i = 0; i < 8; ++i) middle += sentence;
    for (int i = 0; i < 200; ++i) longest += sentence;
    for (const std::string& text : {sentence, middle, longest}) {
        const help::Topic row{"Text1", 0, nullptr, text.c_str(), "A topic"};
        const help::TopicTable table{"ccForm1", "Selection window", std::span<const help::Topic>(&row, 1)};
        for (const QPoint at : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(), area.center()}) {
            SCOPED_TRACE(testing::Message() << text.size() << " characters at " << at.x() << "," << at.y());
            WhatsThisTopic& t = program->forms->Load<WhatsThisTopic>();
            t.showTopic(table, row);
            t.showAt(at);
            pumpUntil([] { return false; }, 50);
            EXPECT_TRUE(area.contains(t.frameGeometry()));
            EXPECT_EQ(textUnreadable(t).toStdString(), "");
            if (const QString shots = qEnvironmentVariable("R48_TEXTFITS_SHOTS"); !shots.isEmpty() && at == area.bottomRight())
                t.grab().save(shots + QStringLiteral("/whatsthis-long-%1.png").arg(text.size()));
            program->forms->Unload(&t);
        }
    }
}
