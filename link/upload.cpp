/*
 * Lays out a progress window whose texts and bar value stay as set here until its user changes
 * them. The widgets are children of the window and are deleted with it.
 */
#include "link/upload.h"

#include <QVBoxLayout>

upload::upload(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("upload"));
    auto* top = new QVBoxLayout(this);
    Label1.add(0, new QLabel(QStringLiteral("Uploading all Set points from Frostrel"), this));
    Label1.add(1, new QLabel(QStringLiteral("Channel 10 of 216 Channels Uploaded"), this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 216);  // 216 channels fill the bar
    ProgressBar1->setValue(0);
    top->addWidget(Label1[0]);
    top->addWidget(ProgressBar1);
    top->addWidget(Label1[1]);
    resize(420, 120);
}
