#pragma once
// The plant-room status graphic: plant indicators in split panes on tabs.
#include "common/Forms.h"

class frmstatuspg : public Form {
    Q_OBJECT
public:
    explicit frmstatuspg(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Plant status reply.
    void statuspg_do();
};
