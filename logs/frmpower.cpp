#include "logs/frmpower.h"

#include "logs/frmhistory.h"
#include "mainwindow/WindowFlags.h"

frmpower::frmpower(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmpower"));
    setCaption(QStringLiteral("Power Used History"));
    Timer3 = new platform::Timer(clock(), this, 0, false);
}

void frmpower::Form_Unload() {
    runWindowUnload(forms, objectName(), [this] { forms.Unload<frmhistory>(); });
}

void frmpower::power_do() {}
