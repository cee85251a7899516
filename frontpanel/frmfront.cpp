#include "frontpanel/frmfront.h"

frmfront::frmfront(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmfront"));
    setCaption(QStringLiteral("Frostrel Front Panel."));
}

void frmfront::Front_do() {}
