#pragma once
// The program's help: a small set of HTML pages in the help folder of the program folder,
// shown in a window of their own.
#include "common/Forms.h"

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

// The help folder of the program folder.
QString helpFolder(const Forms& forms);

// Opens the help window (or brings it forward) at a page; false when the page is missing.
// Nothing else is reported: the window itself tells the operator.
bool ShowHtmlHelp(Forms& forms, const QString& path, const QString& anchor = {});
