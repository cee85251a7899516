#include "status/tables/frmcoilmark.h"

#include "mainwindow/WindowFlags.h"
#include "mainwindow/frmsmarthlp.h"

frmcoilmark::frmcoilmark(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmcoilmark"));
    setCaption(QStringLiteral("Current Temperature Status"));
}

void frmcoilmark::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmcoilmark::start_do() {}
void frmcoilmark::status_do() {}
void frmcoilmark::smarthelp_Click(int Index) {
    ShowHelpTopic(forms, {QStringLiteral("Channel Status Commands"), QStringLiteral("Channel Status Selection"),
                          QStringLiteral("Channel Status Detail")},
                  Index);
}
