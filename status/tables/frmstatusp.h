#pragma once
// The plant pressure status table: banks, compressors, condensers and pumps.
#include "common/Forms.h"

#include <QPushButton>

class frmstatusp : public Form {
    Q_OBJECT
public:
    explicit frmstatusp(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();

    // Plant status reply.
    void statusp_do();
    // Compressor add-on reply.
    void statuspa_do();

    QPushButton* stopstatus;  // enabled while the window polls periodically
};
