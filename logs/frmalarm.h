#pragma once
// The alarm log: upload of the unit's alarms into the unit database.
#include "common/Forms.h"
#include "platform/Clock.h"

#include <QPushButton>
#include <QString>

class frmalarm : public Form {
    Q_OBJECT
public:
    explicit frmalarm(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // One alarm record; reads datain.
    void alarm_do();
    // Asks the unit for the alarms not yet uploaded.
    void uploadnew_Click();

    QString datain;  // the record being stored
    QPushButton* uploadnew;
    platform::Timer* Timer2;  // upload watchdog
};
