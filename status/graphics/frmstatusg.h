#pragma once
// The room status graphic: room panels in split panes on tabs.
#include "common/Forms.h"

#include <QPushButton>

#include <QString>

class frmstatusg : public Form {
    Q_OBJECT
public:
    explicit frmstatusg(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Unload() override;

    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();

    // Temperature status reply.
    void status_do();

    QPushButton* stopstatus;  // enabled while the window polls periodically
    QString datain;  // the reply being painted

    // Handed to the set point sheet: the room panel last clicked and its channel label's caption.
    qint16 sheet_channel = 0;
    QString sheet_title;
    bool sheet_open = false;  // set by the sheet when it loads from this window
};
