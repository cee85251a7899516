#include "status/tables/frmstatusp.h"

#include "mainwindow/WindowFlags.h"

frmstatusp::frmstatusp(Forms& f) : Form(f) { setObjectName(QStringLiteral("frmstatusp")); }

void frmstatusp::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmstatusp::statusp_do() {}
void frmstatusp::statuspa_do() {}
