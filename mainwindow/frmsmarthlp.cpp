/*
 * Runs the smart help popup, whose lifetime is tied to the shared help_showing flag. openSmartHelp
 * loads and shows the form, then stores topic and folder on the Help button, where
 * SmartHelp2_Click reads them. Form_Load starts the countdown and sets the flag; the timer and
 * Cancel clear it and unload the form, and Form_Unload clears it once more for other ways of
 * closing.
 */
#include "mainwindow/frmsmarthlp.h"

#include "mainwindow/HelpViewer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

frmsmarthlp::frmsmarthlp(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmsmarthlp"));
    setWindowTitle(QStringLiteral("Smart Help"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Click the Help button for information on this topic else click Cancel. "
                                       "This window will close after 5 seconds."),
                        this);
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    SmartHelp2 = new HelpButton(QStringLiteral("Help"), this);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(SmartHelp2);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    resize(300, 110);
    Timer1 = new platform::Timer(clock(), this, 5000, false);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    connect(SmartHelp2, &QPushButton::clicked, this, [this] { SmartHelp2_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
}

void frmsmarthlp::Form_Load() {
    Timer1->setInterval(5000);
    Timer1->setEnabled(true);
    link().help_showing = true;
}

void frmsmarthlp::Form_Unload() { link().help_showing = false; }

void frmsmarthlp::Timer1_Timer() {
    link().help_showing = false;
    Timer1->setEnabled(false);
    forms.Unload(this);
}

void frmsmarthlp::Cancel_Click() {
    link().help_showing = false;
    forms.Unload(this);
}

void frmsmarthlp::SmartHelp2_Click() {
    ShowHtmlHelp(forms, helpTopicPage(SmartHelp2->HelpFile, SmartHelp2->Topic));
}

// An index outside the list gives an empty topic instead of an error: with three titles, -1 and 3
// both do, and the popup still appears.
void openSmartHelp(Forms& forms, const QStringList& titles, int Index) {
    const QString title = Index >= 0 && Index < titles.size() ? titles[Index] : QString();
    frmsmarthlp& popup = forms.Load<frmsmarthlp>();
    popup.show();
    popup.raise();
    // Set after show() but within the same call, so a click handled later finds the new topic,
    // also on a popup that was already open.
    popup.SmartHelp2->Topic = title;
    popup.SmartHelp2->HelpFile = helpFolder(forms);
    popup.SmartHelp2->setFocus();
}
