/*
 * Shows the start-up window with the product name and version while the selection window is
 * loaded, then closes it and hands the screen to that window.
 */
#include "link/frmSplash.h"

#include "link/ccForm1.h"
#include "platform/Ui.h"

#include <QVBoxLayout>

frmSplash::frmSplash(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* l = new QVBoxLayout(this);
    lblProductName = new QLabel(QStringLiteral("Frostrel"), this);
    QFont big = lblProductName->font();
    big.setPointSize(28);
    big.setBold(true);
    lblProductName->setFont(big);
    lblLegal = new QLabel(QStringLiteral("Supervisory software for the Frostrel R-48 refrigeration plant controller.\n"
                                         "This program is protected by copyright law."),
                          this);
    lblVersion = new QLabel(this);
    for (QLabel* x : {lblProductName, lblLegal, lblVersion}) {
        x->setAlignment(Qt::AlignCenter);
        l->addWidget(x);
    }
    resize(480, 240);
}

void frmSplash::Form_Load() {
    show();
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(R48_VERSION_MAJOR).arg(R48_VERSION_MINOR).arg(R48_VERSION_PATCH));
    // Paints at once; the load below runs before control returns to the event loop, so a queued
    // paint would come too late.
    repaint();
    ccForm1& selection = forms.Load<ccForm1>();
    // Loading can end the program, and then no window is to be shown.
    if (ui().ended()) return;
    // From here on only the local reference is used, no member of this form.
    forms.Unload(this);
    selection.showMaximized_();
}
