#pragma once
// The context-help popup: names a topic, offers its help page and closes by itself after 5 s.
// While it is loaded help_showing is set, and the entry windows keep the focus where it is
// when the mouse passes over their fields.
#include "common/Forms.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QPushButton>

// A button that opens one topic of the help: HelpFile is the help folder, Topic the title.
class HelpButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString HelpFile;
    QString Topic;
};

class frmsmarthlp : public Form {
    Q_OBJECT
public:
    explicit frmsmarthlp(Forms& forms);
    void Form_Load() override;
    // However the popup goes (timer, Cancel, its close button, exit), the flag goes with it.
    void Form_Unload() override;

    void Timer1_Timer();
    void Cancel_Click();
    // Opens the topic's page; the popup stays until its time is up.
    void SmartHelp2_Click();

    QLabel* Label1;
    HelpButton* SmartHelp2;
    QPushButton* Cancel;
    platform::Timer* Timer1;
};

// The help page of a topic title in a help folder: the title in lower case with every run of
// other characters than letters and digits made one "-", then ".html"; the index when the
// folder has no such page.
QString helpTopicPage(const QString& folder, const QString& title);

// What a window's help button does: titles are the window's topics by button index (an index
// without one gives an empty title). Shows the popup (loading it when needed; a popup already
// shown keeps its time) with that topic.
void ShowHelpTopic(Forms& forms, const QStringList& titles, int Index);
