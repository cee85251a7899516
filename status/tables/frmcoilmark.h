#pragma once
// The evaporator add-on window: one add-on controller's data, refreshed while it is shown.
#include "common/Forms.h"

#include <QString>

class frmcoilmark : public Form {
    Q_OBJECT
public:
    explicit frmcoilmark(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // First add-on reply and the add-on data reply; both read datain.
    void start_do();
    void status_do();
    // Help buttons 0-2.
    void smarthelp_Click(int Index);

    QString datain;  // the reply being handled
};
