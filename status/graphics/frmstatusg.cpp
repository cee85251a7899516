#include "status/graphics/frmstatusg.h"

#include "mainwindow/WindowFlags.h"
#include "status/tables/StatusGuard.h"

frmstatusg::frmstatusg(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmstatusg"));
    stopstatus = new QPushButton(QStringLiteral("St&op Updating Current Status"), this);
    stopstatus->setObjectName(QStringLiteral("stopstatus"));
    stopstatus->setEnabled(false);
    connect(stopstatus, &QPushButton::clicked, this, [this] { stopstatus_Click(); });
}

void frmstatusg::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmstatusg::stopstatus_Click() {
    if (!stop_status_polling(forms, GuardCaller::Statusg)) return;
    stopstatus->setEnabled(false);
}

void frmstatusg::status_do() {}
