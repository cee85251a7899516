#include "status/tables/frmmultiprobes.h"

#include "mainwindow/WindowFlags.h"

frmmultiprobes::frmmultiprobes(Forms& f) : Form(f) { setObjectName(QStringLiteral("frmmultiprobes")); }

void frmmultiprobes::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmmultiprobes::status_do() {}
