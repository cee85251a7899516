/*
 * Builds the main frame and governs how windows are opened, arranged and closed in it. One table
 * of function windows drives the View and Close menus, the open flags and the answers given to the
 * dispatcher about those flags. Menu clicks run a handler and then set the check marks from the
 * flag, while title-bar closes of child windows pass through eventFilter. Long work disables the
 * closing controls through holdClosingControls and makes the close paths refuse. installMainFrame
 * has to run before child windows can be attached to the frame.
 */
#include "mainwindow/MDIForm1.h"

#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "mainwindow/HelpViewer.h"
#include "mainwindow/ToolbarIcons.h"
#include "mainwindow/WindowFlags.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMdiSubWindow>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The function windows in menu order: View item, Close item, caption, open flag, handlers.
using F = MDIForm1;
// A row ties the two menu items of one window to its flag and handlers. The flag and handlers are
// pointers to members, so they are applied to a frame with this->*.
struct FunctionWindow {
    const char* view;
    const char* close;
    const char* caption;
    bool MDIForm1::*flag;
    ReplyQuestion isOpen;  // how the dispatcher asks for the flag
    void (MDIForm1::*onView)();
    void (MDIForm1::*onClose)();
};
// The constructor pairs these rows by index with its views and closes arrays, so a row added,
// removed or moved here needs the same change in both. Row 0, for example, fills mnuchannelson and
// mnuchannelsoff.
const FunctionWindow kFunctionWindows[] = {
    {"mnuchannelson", "mnuchannelsoff", "Set Points", &F::channels_open, ReplyQuestion::ChannelsOpen, &F::mnuchannelson_Click, &F::mnuchannelsoff_Click},
    {"mnuloadshedon", "mnuloadshedoff", "Set Load Shedding", &F::loadshed_open, ReplyQuestion::LoadShedOpen, &F::mnuloadshedon_Click,
     &F::mnuloadshedoff_Click},
    {"mnuhistoryon", "mnuhistoryoff", "Temp/Press Data Logged", &F::history_open, ReplyQuestion::HistoryOpen, &F::mnuhistoryon_Click,
     &F::mnuhistoryoff_Click},
    {"mnupoweron", "mnupoweroff", "Power Used Data Logged", &F::power_open, ReplyQuestion::PowerOpen, &F::mnupoweron_Click, &F::mnupoweroff_Click},
    {"mnualarmon", "mnualarmoff", "Alarms", &F::alarm_open, ReplyQuestion::AlarmOpen, &F::mnualarmon_Click, &F::mnualarmoff_Click},
    {"mnustatuson", "mnustatusoff", "Current Status Temperature", &F::status_open, ReplyQuestion::StatusOpen, &F::mnustatuson_Click,
     &F::mnustatusoff_Click},
    {"mnustatusgon", "mnustatusgoff", "Current Status Temp Graphic", &F::statusg_open, ReplyQuestion::StatusgOpen, &F::mnustatusgon_Click,
     &F::mnustatusgoff_Click},
    {"mnumultiprobeson", "mnumultiprobesoff", "Current Status Multi Probes", &F::multiprobes_open, ReplyQuestion::MultiprobesOpen,
     &F::mnumultiprobeson_Click, &F::mnumultiprobesoff_Click},
    {"mnustatuspon", "mnustatuspoff", "Current Status Pressure", &F::statusp_open, ReplyQuestion::StatuspOpen, &F::mnustatuspon_Click,
     &F::mnustatuspoff_Click},
    {"mnustatuspgon", "mnustatuspgoff", "Current Status Press Graphic", &F::statuspg_open, ReplyQuestion::StatuspgOpen, &F::mnustatuspgon_Click,
     &F::mnustatuspgoff_Click},
    {"mnufronton", "mnufrontoff", "Frostrel Front Panel", &F::front_open, ReplyQuestion::FrontOpen, &F::mnufronton_Click, &F::mnufrontoff_Click},
    {"mnucoilmarkon", "mnucoilmarkoff", "Current Coilmark's Data", &F::coilmark_open, ReplyQuestion::CoilmarkOpen, &F::mnucoilmarkon_Click,
     &F::mnucoilmarkoff_Click},
};

// Unload orders of File Exit and of the frame's own unload.
const QStringList kExitOrder = {"frmhistory", "frmalarm",  "frmstatus",  "channels",    "frmpower",   "ccForm1",
                                "frmupload",  "upload",    "frmstatusp", "selectchannels", "frmloadshed", "frmstatusg",
                                "frmstatuspg", "frmfront", "frmcoilmark", "frmmultiprobes"};
// Names are matched against the object names of loaded windows, and a name with no loaded window
// is passed over. The list therefore need not agree with what is open.
const QStringList kUnloadOrder = {"frmhistory", "frmalarm",    "frmstatus",  "channels",  "frmupload",  "frmstatusp",
                                  "selectchannels", "frmpower", "frmloadshed", "frmstatusg", "frmMenu",   "frmstatuspg",
                                  "frmfront",   "ccForm1",     "frmcoilmark", "frmmultiprobes"};

// In pixels this is 10575 / 15 = 705, the normal height Form_Load gives the frame.
constexpr int kFrameHeightTwips = 10575;
constexpr int kTwipsPerPixel = 15;

}  // namespace

MDIForm1::MDIForm1(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Frostrel"));
    setWindowIcon(QIcon(logoEmblem(32)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);

    auto action = [](QMenu* menu, const QString& name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    file = menuBar->addMenu(QStringLiteral("File"));
    mnuexit = action(file, QStringLiteral("mnuexit"), QStringLiteral("&Exit"));
    connect(mnuexit, &QAction::triggered, this, [this] { mnuexit_Click(); });

    view = menuBar->addMenu(QStringLiteral("&View"));
    close = menuBar->addMenu(QStringLiteral("Close"));
    // These hold the addresses of the member pointers, so the loop below can assign the members
    // themselves. Both must keep the row order of kFunctionWindows and be no shorter than it.
    QAction** views[] = {&mnuchannelson, &mnuloadshedon, &mnuhistoryon, &mnupoweron, &mnualarmon, &mnustatuson,
                         &mnustatusgon,  &mnumultiprobeson, &mnustatuspon, &mnustatuspgon, &mnufronton, &mnucoilmarkon};
    QAction** closes[] = {&mnuchannelsoff, &mnuloadshedoff, &mnuhistoryoff, &mnupoweroff, &mnualarmoff, &mnustatusoff,
                          &mnustatusgoff,  &mnumultiprobesoff, &mnustatuspoff, &mnustatuspgoff, &mnufrontoff, &mnucoilmarkoff};
    for (size_t i = 0; i < std::size(kFunctionWindows); ++i) {
        const FunctionWindow& w = kFunctionWindows[i];
        // The flag is read when the question is asked, not now, so the answer is the state at that
        // moment, as 0 or 1.
        forms.replies.answer(this, w.isOpen, [this, flag = w.flag] { return int(this->*flag); });
        *views[i] = action(view, QString::fromLatin1(w.view), QString::fromLatin1(w.caption));
        *closes[i] = action(close, QString::fromLatin1(w.close), QString::fromLatin1(w.caption));
        // The View and Close items get the same click code and differ only in the handler they
        // carry.
        for (const auto& entry : {std::pair{*views[i], w.onView}, std::pair{*closes[i], w.onClose}}) {
            QAction* item = entry.first;
            const auto handler = entry.second;
            item->setCheckable(true);
            // The loop's locals are captured by value because the click comes long after the loop
            // has ended; a reference would dangle.
            connect(item, &QAction::triggered, this, [this, handler = handler, flag = w.flag, viewItem = *views[i],
                                                                closeItem = *closes[i]] {
                // The marks say whether the window is open, never what a click toggled.
                const Held<MDIForm1> self(*this);
                auto showFlag = [&] {
                    viewItem->setChecked(this->*flag);
                    closeItem->setChecked(this->*flag);
                };
                // Qt has already toggled a checkable item when triggered arrives. Clicking View on
                // an open window has just cleared its mark, so the marks are put back before the
                // handler runs.
                showFlag();
                (this->*handler)();
                // The handler may have changed the flag, so both items are set again, but only
                // while self still has the frame.
                if (self) showFlag();
            });
        }
    }

    // This callback holds a pointer to the frame, which is why Form_Unload clears it first.
    forms.frameHeldChanged = [this](bool held) { holdClosingControls(held); };

    // What the link hands the frame.
    forms.replies.take(this, ReplyKind::LineLostBoxClosed, nullptr, [this](const QString&) { Toolbar1->setEnabled(true); });
    // A new alarm while the alarm log is closed: its View item opens it.
    connect(&UnitLine::of(forms), &UnitLine::alarmLogWanted, this, [this] {
        // The flag test keeps a further alarm from running the View handler again while the log is
        // already open.
        if (forms.isLoaded(this) && !alarm_open) mnualarmon_Click();
    });
    forms.replies.take(this, ReplyKind::CloseAllWindows, nullptr, [this](const QString&) { mnualloff_Click(); });

    WindowMenu = menuBar->addMenu(QStringLiteral("Window"));
    WindowCascade = action(WindowMenu, QStringLiteral("WindowCascade"), QStringLiteral("Cascade"));
    WindowTileHor = action(WindowMenu, QStringLiteral("WindowTileHor"), QStringLiteral("Tile Horizontal"));
    WindowTileVer = action(WindowMenu, QStringLiteral("WindowTileVer"), QStringLiteral("Tile Vertical"));
    connect(WindowCascade, &QAction::triggered, this, [this] { WindowCascade_Click(); });
    connect(WindowTileHor, &QAction::triggered, this, [this] { WindowTileHor_Click(); });
    connect(WindowTileVer, &QAction::triggered, this, [this] { WindowTileVer_Click(); });

    mnuhelptitle = menuBar->addMenu(QStringLiteral("Help"));
    mnuhelp = action(mnuhelptitle, QStringLiteral("mnuhelp"), QStringLiteral("Frostrel Help"));
    mnusep1 = mnuhelptitle->addSeparator();
    mnusep1->setObjectName(QStringLiteral("mnusep1"));
    mnuabout = action(mnuhelptitle, QStringLiteral("mnuabout"), QStringLiteral("About Frostrel"));
    connect(mnuhelp, &QAction::triggered, this, [this] { mnuhelp_Click(); });
    connect(mnuabout, &QAction::triggered, this, [this] { mnuabout_Click(); });

    // The toolbar with the two logos at its right.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    buildToolbar();
    top->addWidget(Toolbar1, 1);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(logoEmblem(22));
    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setPixmap(logoName(22));
    for (QLabel* logo : {Picture1, Picture2}) {
        // A plain QLabel has no clicked signal, so eventFilter makes clicks out of the mouse
        // events of the logos.
        logo->installEventFilter(this);
        top->addWidget(logo);
    }
    layout->addLayout(top);

    mdiArea = new QMdiArea(this);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(mdiArea);
}

void MDIForm1::clearFlags() {
    for (const FunctionWindow& w : kFunctionWindows) this->*(w.flag) = false;
}

// Closing comes before viewing so that the window is opened afresh. A flag that is in no row does
// nothing.
void MDIForm1::reopenWindow(ReplyQuestion flag) {
    for (const FunctionWindow& w : kFunctionWindows)
        if (w.isOpen == flag) {
            (this->*(w.onClose))();
            (this->*(w.onView))();
            return;
        }
}

void MDIForm1::Form_Load() {
    clearFlags();
    link().help_showing = false;
    // This must come before the cursor is loaded, because its path is built from the current
    // directory.
    QDir::setCurrent(forms.programFolder);
    // The pointer over the logos is ours when its file is there; the standard one otherwise.
    const QPixmap cursor(QDir::currentPath() + QStringLiteral("/harrow.cur"));
    if (!cursor.isNull()) {
        Picture1->setCursor(QCursor(cursor));
        Picture2->setCursor(QCursor(cursor));
    }
    // The normal size is what a restore gives back; the frame opens over the whole work area,
    // also where no window manager is there to maximise it.
    resize(qMax(width(), 1000), kFrameHeightTwips / kTwipsPerPixel);
    // helpFile is set only when the index page exists; otherwise it keeps its value, which is
    // empty in a new frame.
    const QString help = helpFolder(forms) + QStringLiteral("/index.html");
    if (FileExists(help)) helpFile = help;
    setWindowState(Qt::WindowMaximized);
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
    show();
}

void MDIForm1::addChild(Form* child) {
    // Given a plain widget, addSubWindow wraps it in a new QMdiSubWindow. The title, icon, flags
    // and event filter below go on that wrapper, not on the form.
    QMdiSubWindow* sub = mdiArea->addSubWindow(child);
    // The window fills its own background: a repaint inside it then stops at it, instead of
    // going down to the title bar and frame (drawn whole at every repaint of a control).
    child->setAutoFillBackground(true);
    // Qt sets this attribute on the wrappers it creates. With it off, a close does not delete the
    // wrapper, and with it the form inside, behind the back of Forms.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(child->windowTitle());
    sub->setWindowIcon(windowIcon());
    // The selection window stays for the whole run: it has no close button.
    if (qobject_cast<ccForm1*>(child))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // Never squeezed below what its controls need: on a small screen the window area scrolls.
    if (QLayout* l = sub->layout()) l->setSizeConstraint(QLayout::SetMinimumSize);
    sub->installEventFilter(this);
}

// Returning true stops the event here, and ignore() tells Qt that the close was refused. Both are
// needed to keep a child window open. Events not handled here go on to the base class.
bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        auto* child = sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
        // Only a form that Forms still counts as loaded is held back; the close of any other
        // sub-window takes its normal course.
        if (child && forms.isLoaded(child)) {
            // Long work keeps its window until it ends.
            if (qobject_cast<ccForm1*>(child) || forms.frameHeld()) {
                event->ignore();
                return true;
            }
            // A function window closed by its title bar goes the way its Close item takes it.
            if (closeFromTitleBar(child)) {
                // The handler has dealt with the window, so Qt's own close is cancelled. When
                // closeFromTitleBar returns false, the event goes on and the window closes in the
                // ordinary way.
                event->ignore();
                return true;
            }
        }
    }
    if ((watched == Picture1 || watched == Picture2) && event->type() == QEvent::MouseButtonPress) return true;
    if ((watched == Picture1 || watched == Picture2) && event->type() == QEvent::MouseButtonRelease) {
        auto* logo = static_cast<QLabel*>(watched);
        // A release counts as a click only while the pointer is still over the logo, so dragging
        // off it before letting go cancels the click.
        if (logo->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            watched == Picture1 ? Picture1_Click() : Picture2_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

// The file name is used as a filter on its folder's listing, so wildcards work: a path ending in
// *.html is true when at least one such file is there. Folders do not count, and a path ending in
// a slash has no file name and gives false.
bool MDIForm1::FileExists(const QString& path) const {
    const QFileInfo fi(path);
    if (fi.fileName().isEmpty()) return false;
    return !fi.dir().entryList({fi.fileName()}, QDir::Files).isEmpty();
}

void MDIForm1::WindowCascade_Click() { mdiArea->cascadeSubWindows(); }

void MDIForm1::WindowTileHor_Click() {
    const auto subs = mdiArea->subWindowList();
    if (subs.isEmpty()) return;
    // The empty check above also keeps this from dividing by zero. The division rounds down: three
    // windows in a height of 700 get 233 each, at 0, 233 and 466, and one pixel row stays free at
    // the bottom.
    const int h = mdiArea->viewport()->height() / int(subs.size());
    int y = 0;
    for (QMdiSubWindow* s : subs) {
        // A maximised or minimised window has to return to its normal state first, or it would not
        // take its place as a tile.
        s->showNormal();
        s->setGeometry(0, y, mdiArea->viewport()->width(), h);
        y += h;
    }
}

void MDIForm1::WindowTileVer_Click() {
    const auto subs = mdiArea->subWindowList();
    if (subs.isEmpty()) return;
    // The same division by columns: three windows in a width of 1000 get 333 each, at 0, 333 and
    // 666.
    const int w = mdiArea->viewport()->width() / int(subs.size());
    int x = 0;
    for (QMdiSubWindow* s : subs) {
        s->showNormal();
        s->setGeometry(x, 0, w, mdiArea->viewport()->height());
        x += w;
    }
}

// The outer loop runs over the names, so windows go in the order of the list, not in the order
// they were loaded. The loaded windows are asked for again at each name, as earlier unloads change
// them.
void MDIForm1::unloadByName(const QStringList& names) {
    for (const QString& name : names)
        for (Form* f : forms.loaded())
            if (f->objectName() == name) forms.Unload(f);
}

void MDIForm1::closeEveryOtherWindow() {
    for (Form* f : forms.loaded())
        if (f != this) forms.Unload(f);
    // This pass catches windows that Forms does not know. Hidden ones are left alone, and the
    // frame is skipped in both passes because its callers are still running in it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
}

void MDIForm1::mnuexit_Click() {
    // The named windows go first, in their fixed order; the sweep below then takes whatever the
    // list does not name, and the frame itself goes last.
    unloadByName(kExitOrder);
    // Nothing is sent on the way out: the windows send nothing when they unload, and the port
    // closes with the selection window.
    closeEveryOtherWindow();
    forms.Unload(this);
    ui().EndProgram();
}

// The enabled state of each control is recorded before it is disabled, and release puts that state
// back instead of enabling everything. A toolbar button that was already grey, such as
// tlbContents, is recorded as false and so stays grey.
void MDIForm1::holdClosingControls(bool held) {
    if (!held) {
        // The stored pointers are QPointers, which turn null when an action is deleted in the
        // meantime.
        for (const auto& [a, was] : closing_held_)
            if (a) a->setEnabled(was);
        closing_held_.clear();
        return;
    }
    // A second hold must not record again: it would store every control as disabled, and the
    // release would then leave them all grey.
    if (!closing_held_.empty()) return;
    QList<QAction*> items;
    for (QAction* a : Toolbar1->actions())
        if (!a->isSeparator()) items << a;
    items << view->actions() << close->actions() << mnuexit;
    for (QAction* a : items) {
        closing_held_.emplace_back(a, a->isEnabled());
        a->setEnabled(false);
    }
}

bool MDIForm1::QueryUnload() { return !forms.frameHeld(); }

void MDIForm1::Form_Unload() {
    forms.frameHeldChanged = nullptr;
    // The flags are cleared before the windows go, so a question asked during the unloads already
    // finds them closed.
    clearFlags();
    unloadByName(kUnloadOrder);
    closeEveryOtherWindow();
    ui().EndProgram();
}

void installMainFrame(Forms& forms) {
    // Attaching a child goes through Load, while mainFrame uses find and so can give null when
    // there is no frame; its callers must allow for that.
    forms.attachChild = [&forms](Form* child) { forms.Load<MDIForm1>().addChild(child); };
    forms.mainFrame = [&forms]() -> QWidget* { return forms.find<MDIForm1>(); };
    forms.setFrame(makeFrameFace(forms));
}
