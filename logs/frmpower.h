#pragma once
// The power-used log: upload of the unit's power log into the unit database and its chart.
#include "common/Forms.h"
#include "platform/Clock.h"

class frmpower : public Form {
    Q_OBJECT
public:
    explicit frmpower(Forms& forms);
    bool isMdiChild() const override { return true; }
    // Takes the data log window with it.
    void Form_Unload() override;

    // One power-used record.
    void power_do();

    platform::Timer* Timer3;  // upload watchdog
};
