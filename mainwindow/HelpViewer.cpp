#include "mainwindow/HelpViewer.h"

#include <QDir>
#include <QFileInfo>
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
    resize(640, 520);
}

bool HelpViewer::showPage(const QString& path, const QString& at) {
    anchor = at;
    if (!QFileInfo(path).isFile()) {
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

QString helpFolder(const Forms& forms) { return forms.programFolder + QStringLiteral("/help"); }

bool ShowHtmlHelp(Forms& forms, const QString& path, const QString& anchor) {
    HelpViewer& v = forms.Load<HelpViewer>();
    const bool shown = v.showPage(path, anchor);
    v.show();
    v.raise();
    v.activateWindow();
    return shown;
}
