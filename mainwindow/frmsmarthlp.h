#pragma once
// The context-help popup: names a topic, offers its help page and closes by itself after 5 s.
// While it is loaded help_showing is set, and the entry windows keep the focus where it is
// when the mouse passes over their fields.
#include "common/Forms.h"
#include "common/FrameFace.h"
#include "common/HelpButton.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QPushButton>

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

    QLabel* Label1;           // "Click the Help button for information on this topic ..."
    HelpButton* SmartHelp2;   // "Help"
    QPushButton* Cancel;
    platform::Timer* Timer1;  // 5 s: the popup closes
};

// The frame's side of ShowHelpTopic (common/FrameFace): shows the popup (loading it when
// needed; a popup already shown keeps its time) with the topic of titles[Index].
void openSmartHelp(Forms& forms, const QStringList& titles, int Index);
