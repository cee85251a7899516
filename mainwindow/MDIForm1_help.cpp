// Help menu, about box and the logos.
#include "mainwindow/MDIForm1.h"

#include "mainwindow/HelpViewer.h"
#include "mainwindow/frmAbout.h"
#include "platform/Ui.h"

void MDIForm1::mnuhelp_Click() { ShowHtmlHelp(forms, helpFolder(forms) + QStringLiteral("/index.html")); }

void MDIForm1::mnuabout_Click() {
    frmAbout& about = forms.Load<frmAbout>();
    about.show();
    about.raise();
    about.activateWindow();
}

// The browser tells the operator if the page cannot be opened; nothing is shown from here.
void MDIForm1::Picture1_Click() { ui().OpenUrl(kMakerPage); }
void MDIForm1::Picture2_Click() { ui().OpenUrl(kMakerPage); }
