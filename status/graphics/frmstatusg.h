#pragma once
// The room status graphic: room panels in split panes on tabs.
#include "common/Forms.h"

#include <QString>

class frmstatusg : public Form {
    Q_OBJECT
public:
    explicit frmstatusg(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Temperature status reply.
    void status_do();

    QString datain;  // the reply being painted
};
