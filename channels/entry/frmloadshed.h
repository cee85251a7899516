#pragma once
// The load shedding window: the order in which rooms are shed and the plant-wide values.
#include "common/Forms.h"

#include <QLineEdit>

class frmloadshed : public Form {
    Q_OBJECT
public:
    explicit frmloadshed(Forms& forms);
    bool isMdiChild() const override { return true; }

    // Echo of this window's last write.
    void ret_handel();

    QLineEdit* sent_to_frostrel;  // hidden: the echo expected back from the unit
    QLineEdit* return_string;     // hidden: copy of the reply being checked
};
