#include "status/tables/frmstatusp.h"

#include "mainwindow/WindowFlags.h"
#include "status/tables/StatusGuard.h"

frmstatusp::frmstatusp(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmstatusp"));
    stopstatus = new QPushButton(QStringLiteral("St&op Updating Current Status"), this);
    stopstatus->setObjectName(QStringLiteral("stopstatus"));
    stopstatus->setEnabled(false);
    connect(stopstatus, &QPushButton::clicked, this, [this] { stopstatus_Click(); });
}

void frmstatusp::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmstatusp::stopstatus_Click() {
    if (!stop_status_polling(forms, GuardCaller::Statusp)) return;
    stopstatus->setEnabled(false);
}

void frmstatusp::statusp_do() {}
void frmstatusp::statuspa_do() {}
