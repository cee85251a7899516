#include "status/tables/frmstatus.h"

#include "mainwindow/WindowFlags.h"
#include "status/tables/StatusGuard.h"

#include <QVBoxLayout>

frmstatus::frmstatus(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmstatus"));
    setCaption(QStringLiteral("Current Temperature Status"));
    auto* top = new QVBoxLayout(this);
    nowstatus = new QPushButton(QStringLiteral("&Get Current Status Now"), this);
    nowstatus->setToolTip(QStringLiteral("Upload the current status of the Frostrel NOW"));
    stopstatus = new QPushButton(QStringLiteral("St&op Updating Current Status"), this);
    stopstatus->setToolTip(QStringLiteral("Stops loading current data from the Frostrel"));
    stopstatus->setEnabled(false);
    top->addWidget(nowstatus);
    top->addWidget(stopstatus);
    top->addStretch();
}

void frmstatus::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmstatus::stopstatus_Click() {
    if (!stop_status_polling(forms, GuardCaller::Status)) return;
    stopstatus->setEnabled(false);
}

void frmstatus::status_do() {}
