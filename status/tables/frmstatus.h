#pragma once
// The temperature status table: chosen channels with their temperatures, alarms and outputs.
#include "common/Forms.h"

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
};
