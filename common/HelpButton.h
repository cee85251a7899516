#pragma once
// A button that opens one topic of the help, and where the help's pages are.
#include <QPushButton>
#include <QString>

class Forms;

// A button that opens one topic of the help: HelpFile is the help folder, Topic the title.
class HelpButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString HelpFile;
    QString Topic;
};

// The help folder of the program folder.
QString helpFolder(const Forms& forms);

// The help page of a topic title in a help folder: the title in lower case with every run of
// other characters than letters and digits made one "-", then ".html"; the index when the
// folder has no such page.
QString helpTopicPage(const QString& folder, const QString& title);
