/*
 * Shows local HTML help pages in a text browser with a Close button. openHelpViewer gets the
 * window from Forms, has showPage load the page, then shows and raises the window. The button and
 * the Escape key both end in cmdClose_Click, which hands the unloading to Forms.
 */
#include "mainwindow/HelpViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Frostrel Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new QTextBrowser(this);
    // The pages link only to each other; nothing leaves the help folder.
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch(1);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    resize(640, 520);
}

void HelpViewer::cmdClose_Click() { forms.Unload(this); }

void HelpViewer::keyPressEvent(QKeyEvent* e) {
    // Escape closes the help as it closes a dialog; the page itself does nothing with it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdClose_Click();
        return;
    }
    Form::keyPressEvent(e);
}

bool HelpViewer::showPage(const QString& path, const QString& at) {
    anchor = at;
    if (!QFileInfo(path).isFile()) {
        // Clearing page keeps an earlier file from being taken for the one shown; anchor still
        // holds what was asked for.
        page.clear();
        browser->setPlainText(QStringLiteral("Help is not available: %1 was not found.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    page = path;
    QUrl url = QUrl::fromLocalFile(path);
    if (!at.isEmpty()) url.setFragment(at);
    browser->setSource(url);
    return true;
}

bool openHelpViewer(Forms& forms, const QString& path, const QString& anchor) {
    HelpViewer& v = forms.Load<HelpViewer>();
    // The window is shown whatever the result, since on failure it carries the message.
    const bool shown = v.showPage(path, anchor);
    v.show();
    v.raise();
    v.activateWindow();
    return shown;
}
