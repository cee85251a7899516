#include "status/graphics/frmstatuspg.h"

#include "mainwindow/WindowFlags.h"
#include "status/tables/StatusGuard.h"

frmstatuspg::frmstatuspg(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmstatuspg"));
    stopstatus = new QPushButton(QStringLiteral("St&op Updating Current Status"), this);
    stopstatus->setObjectName(QStringLiteral("stopstatus"));
    stopstatus->setEnabled(false);
    connect(stopstatus, &QPushButton::clicked, this, [this] { stopstatus_Click(); });
}

void frmstatuspg::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmstatuspg::stopstatus_Click() {
    if (!stop_status_polling(forms, GuardCaller::Statuspg)) return;
    stopstatus->setEnabled(false);
}

void frmstatuspg::statuspg_do() {}
