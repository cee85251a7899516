#include "logs/frmupload.h"

#include <QVBoxLayout>

frmupload::frmupload(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmupload"));
    setCaption(QStringLiteral("Upload"));
    auto* top = new QVBoxLayout(this);
    progresslabel = new QLabel(QStringLiteral("Up Loading Data Logged"), this);
    Label1 = new QLabel(this);
    progressbar = new QProgressBar(this);
    top->addWidget(progresslabel);
    top->addWidget(progressbar);
    top->addWidget(Label1);
    resize(420, 120);
}
