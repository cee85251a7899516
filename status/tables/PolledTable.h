#pragma once
// What the temperature status table and the multi-probe rooms share: the unit's ID, the refresh
// seconds with their spin, the last update and the "COMMUNICATIONS HAVE CEASED" banner; Now,
// Start and Stop on one polling cycle; the unit's tables, opened twice; the caption mode and the
// picker's colours.
#include "common/Forms.h"
#include "link/UnitDatabase.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "status/tables/ColourBox.h"
#include "status/tables/PollCycle.h"

#include <QPushButton>
#include <QString>
#include <QTabWidget>

namespace platform {
class UpDown;
}

class PolledTable : public Form {
    Q_OBJECT
public:
    using Form::Form;
    bool isMdiChild() const override { return true; }

    // ---- polling ----
    void nowstatus_Click();
    void startstatus_Click();
    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();
    void send_status_poll();
    void UpDown1_MouseUp();

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (<window>_topics.cpp) say what each does.
    platform::ControlArray<ColourBox> Text10;       // 0 ID, 1 seconds, 2 last update
    platform::UpDown* UpDown1;                      // the seconds between updates
    QLineEdit* Text1;                               // "COMMUNICATIONS HAVE CEASED"
    QString datain;                                 // the last reply
    // "Get Current Status Now", "Start Updateing Current Status", "Stop Updating Current Status"
    QPushButton *nowstatus, *startstatus, *stopstatus;
    QTabWidget* SSTab2;                             // the channel picker
    platform::ControlArray<ColourButton> Command1;  // 1-200

    PollCycle* cycle = nullptr;
    // The cycle's: Timer1 period, Timer3 reply time-out, Timer4 watchdog, Timer5 highlight,
    // Timer6 resend, Timer20 delayed first poll.
    platform::Timer *Timer1, *Timer3, *Timer4, *Timer5, *Timer6, *Timer20;

    // ---- window state ----
    UnitTables setpointsTables, infoTables;  // one connection each
    platform::Recordset* setpoints = nullptr;
    platform::Recordset* info = nullptr;
    bool show_descriptions = false;
    // The channels' captions again, from labels or descriptions as show_descriptions says.
    virtual void Changechannels() = 0;
    bool window_loading = false;
    bool single_poll_pending() const { return cycle->single_poll_pending; }
    QColor selected_colour, normal_colour;

protected:
    QWidget* buildPicker();
    // The polling cycle on the window's buttons and boxes, asking "F" + EOT with the window's
    // guard, time-out base and whether Start shows its period; its timers under the window's
    // names, Now, Start and Stop and the spin wired.
    void startCycle(GuardCaller guard, int replyTimeoutMs, bool startWritesSeconds);
    // Step of the load: the unit's tables with the refresh seconds; false when the load ended.
    bool openDatabase();
    // Labels or descriptions as captions, stored in the window's info row.
    void setCaptionMode(bool descriptions, int modeRow);
};
