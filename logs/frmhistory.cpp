#include "logs/frmhistory.h"

#include "mainwindow/WindowFlags.h"

frmhistory::frmhistory(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmhistory"));
    setCaption(QStringLiteral("History"));
    Timer3 = new platform::Timer(clock(), this, 0, false);
}

void frmhistory::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmhistory::history_do() {}
