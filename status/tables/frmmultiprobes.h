#pragma once
// The multi-probe rooms: room panels filled from the temperature status reply.
#include "common/Forms.h"

#include <QString>

class frmmultiprobes : public Form {
    Q_OBJECT
public:
    explicit frmmultiprobes(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Temperature status reply.
    void status_do();

    QString datain;  // the reply being shown
};
