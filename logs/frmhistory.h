#pragma once
// The data log: upload of the unit's data log into the unit database and its chart.
#include "common/Forms.h"
#include "platform/Clock.h"

#include <QString>

class frmhistory : public Form {
    Q_OBJECT
public:
    explicit frmhistory(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // One data-log record.
    void history_do();

    QString datain;            // the record being stored
    platform::Timer* Timer3;  // upload watchdog
};
