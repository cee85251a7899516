#include "status/graphics/frmstatuspg.h"

#include "mainwindow/WindowFlags.h"

frmstatuspg::frmstatuspg(Forms& f) : Form(f) { setObjectName(QStringLiteral("frmstatuspg")); }

void frmstatuspg::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmstatuspg::statuspg_do() {}
