#pragma once
// The main frame: menus, toolbar, the window area that holds the selection window and the
// function windows, and the window-open flags by which replies are routed.
#include "common/Forms.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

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
    void mnualloff_Click();

    void addChild(Form* child);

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
    QLabel *Picture1, *Picture2;
    QToolBar* Toolbar1;
    QMdiArea* mdiArea;

    QString helpFile;  // the help that F1 and What's This use

protected:
    bool QueryUnload() override { return true; }

private:
    void clearFlags();
    void unloadByName(const QStringList& names);
};

// Makes the frame the parent of every child window loaded through forms.
void installMainFrame(Forms& forms);
