#pragma once
// The temperature status table: chosen channels with their temperatures, alarms and outputs.
#include "common/Forms.h"
#include "platform/ControlArray.h"

#include <QGroupBox>
#include <QPushButton>

class frmstatus : public Form {
    Q_OBJECT
public:
    explicit frmstatus(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();

    // Temperature status reply.
    void status_do();

    QPushButton* nowstatus;
    QPushButton* stopstatus;  // enabled while the table polls periodically
    platform::ControlArray<QGroupBox> chanframe;  // one frame per channel box; its caption names the channel

    // Handed to the set point sheet: the channel box last clicked (channel 1-216) and its index.
    qint16 sheet_channel = 0;
    qint16 sheet_index = 0;
    bool sheet_open = false;  // set by the sheet when it loads from this window
};
