#pragma once
// The main frame: menus, toolbar, the window area that holds the selection window and the
// function windows, and the window-open flags by which replies are routed.
// It opens maximised on its screen's work area (a restore gives its normal size). The windows
// are opened and closed from one table (MDIForm1_windows.cpp), the one place that names every
// window class; MDIForm1_face.cpp is the frame's side of common/FrameFace, which it installs in
// Forms (installMainFrame).
#include "common/Forms.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

class MDIForm1 : public Form {
    Q_OBJECT
public:
    explicit MDIForm1(Forms& forms);

    void Form_Load() override;    // MDIForm_Load
    void Form_Unload() override;  // MDIForm_Unload

    bool FileExists(const QString& path) const;
    void WindowCascade_Click();
    void WindowTileHor_Click();
    void WindowTileVer_Click();
    void mnuexit_Click();

    void addChild(Form* child);

    // While long work runs the controls that would close or replace its window (every toolbar
    // button, the View and Close items, Exit) are disabled, and the close boxes refuse; each
    // comes back as it was when the last run ends (common/FrameHold).
    void holdClosingControls(bool held);

    // Runs the Close handler and then the View handler of the window with that flag.
    void reopenWindow(ReplyQuestion flag);

    // View handlers open a function window, Close handlers close it (MDIForm1_windows.cpp).
    void mnuchannelson_Click();
    void mnuloadshedon_Click();
    void mnuhistoryon_Click();
    void mnupoweron_Click();
    void mnualarmon_Click();
    void mnustatuson_Click();
    void mnustatusgon_Click();
    void mnumultiprobeson_Click();
    void mnustatuspon_Click();
    void mnustatuspgon_Click();
    void mnufronton_Click();
    void mnucoilmarkon_Click();
    void mnuchannelsoff_Click();
    void mnuloadshedoff_Click();
    void mnuhistoryoff_Click();
    void mnupoweroff_Click();
    void mnualarmoff_Click();
    void mnustatusoff_Click();
    void mnustatusgoff_Click();
    void mnumultiprobesoff_Click();
    void mnustatuspoff_Click();
    void mnustatuspgoff_Click();
    void mnufrontoff_Click();
    void mnucoilmarkoff_Click();
    // Closes every function window, brings the selection window back and drops the link.
    void mnualloff_Click();

    // Toolbar (MDIForm1_toolbar.cpp).
    void Toolbar1_ButtonClick(QAction* Button);
    // Puts the selection window (when maximised) and the open function windows into What's
    // This mode; whats_this_windows lists the windows that entered it.
    void WhatsThisMode();
    QList<Form*> whats_this_windows;

    // Help and about box (MDIForm1_help.cpp).
    void mnuhelp_Click();
    void mnuabout_Click();
    void Picture1_Click();
    void Picture2_Click();

    // Window-open flags.
    bool channels_open = false, loadshed_open = false, history_open = false, power_open = false,
         alarm_open = false, status_open = false, statusg_open = false, multiprobes_open = false,
         statusp_open = false, statuspg_open = false, front_open = false, coilmark_open = false;

    QMenuBar* menuBar;
    QMenu *file, *view, *close, *WindowMenu, *mnuhelptitle;
    QAction* mnuexit;
    QAction *mnuchannelson, *mnuloadshedon, *mnuhistoryon, *mnupoweron, *mnualarmon, *mnustatuson, *mnustatusgon,
        *mnumultiprobeson, *mnustatuspon, *mnustatuspgon, *mnufronton, *mnucoilmarkon;
    QAction *mnuchannelsoff, *mnuloadshedoff, *mnuhistoryoff, *mnupoweroff, *mnualarmoff, *mnustatusoff,
        *mnustatusgoff, *mnumultiprobesoff, *mnustatuspoff, *mnustatuspgoff, *mnufrontoff, *mnucoilmarkoff;
    QAction *WindowCascade, *WindowTileHor, *WindowTileVer;
    QAction *mnuhelp, *mnusep1, *mnuabout;
    QLabel *Picture1, *Picture2;  // the logos
    QToolBar* Toolbar1;  // the toolbar (keys "tlb...": MDIForm1_toolbar.cpp)
    QMdiArea* mdiArea;

    QString helpFile;  // the help that F1 and What's This use

protected:
    // The frame's own close box waits for long work, as Exit does.
    bool QueryUnload() override;
    // A child window's title-bar close runs the frame's own Close handler for it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearFlags();
    void unloadByName(const QStringList& names);
    // Every other window of the program goes: loaded windows first, then any other
    // top-level window still on screen.
    void closeEveryOtherWindow();
    void buildToolbar();
    std::vector<std::pair<QPointer<QAction>, bool>> closing_held_;

    // Opening and closing by the window's row in the function window table.
    void viewWindow(int row, void (MDIForm1::*open)());
    void closeWindow(int row);
    void openExclusive(int row);
    void bringForward(Form& w);
    bool closeFromTitleBar(Form* child);

    void open_history();
    void open_alarm();
    void open_status();
    void open_channels();
    void open_statusp();
    void open_power();
    void open_loadshed();
    void open_statusg();
    void open_statuspg();
    void open_front();
    void open_coilmark();
    void open_multiprobes();
};

// Makes the frame the parent of every child window loaded through forms.
void installMainFrame(Forms& forms);

// The maker's web page, opened by the logos.
inline const QUrl kMakerPage = QUrl(QStringLiteral("https://example.com/"));
