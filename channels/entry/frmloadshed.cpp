#include "channels/entry/frmloadshed.h"

#include <QVBoxLayout>

frmloadshed::frmloadshed(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmloadshed"));
    auto* top = new QVBoxLayout(this);
    sent_to_frostrel = new QLineEdit(this);
    return_string = new QLineEdit(this);
    sent_to_frostrel->hide();
    return_string->hide();
    top->addStretch();
}

void frmloadshed::ret_handel() {}
