#pragma once
// The remote front panel of the unit: its keys, four-line display and LEDs.
#include "common/Forms.h"

#include <QString>

class frmfront : public Form {
    Q_OBJECT
public:
    explicit frmfront(Forms& forms);
    bool isMdiChild() const override { return true; }

    // Front panel screen reply; reads data_in.
    void Front_do();

    QString data_in;  // the reply being shown
};
