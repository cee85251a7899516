#pragma once
// The program's help: a small set of HTML pages in the help folder of the program folder,
// shown in a window of their own.
#include "common/Forms.h"
#include "common/FrameFace.h"
#include "common/HelpButton.h"

#include <QPushButton>
#include <QTextBrowser>

class HelpViewer : public Form {
    Q_OBJECT
public:
    explicit HelpViewer(Forms& forms);

    // Shows a page (at an anchor when given); when the file is not there the window says so
    // instead. False then.
    bool showPage(const QString& path, const QString& anchor = {});

    // Closes the window (Escape does the same).
    void cmdClose_Click();

    QTextBrowser* browser;
    QPushButton* cmdClose;
    QString page;  // the file shown; empty when none was found
    QString anchor;  // the place on it

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The frame's side of ShowHtmlHelp (common/FrameFace): opens the help window (or brings it
// forward) at a page; false when the page is missing.
bool openHelpViewer(Forms& forms, const QString& path, const QString& anchor);
