#pragma once
// The plant-room status graphic: plant indicators in split panes on tabs.
#include "common/Forms.h"

#include <QPushButton>

class frmstatuspg : public Form {
    Q_OBJECT
public:
    explicit frmstatuspg(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();

    // Plant status reply.
    void statuspg_do();

    QPushButton* stopstatus;  // enabled while the window polls periodically
};
