#pragma once
// The plant pressure status table: banks, compressors, condensers and pumps.
#include "common/Forms.h"

class frmstatusp : public Form {
    Q_OBJECT
public:
    explicit frmstatusp(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Plant status reply.
    void statusp_do();
    // Compressor add-on reply.
    void statuspa_do();
};
