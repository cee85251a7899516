#include "status/graphics/frmstatusg.h"

#include "mainwindow/WindowFlags.h"

frmstatusg::frmstatusg(Forms& f) : Form(f) { setObjectName(QStringLiteral("frmstatusg")); }

void frmstatusg::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmstatusg::status_do() {}
