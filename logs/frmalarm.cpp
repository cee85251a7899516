#include "logs/frmalarm.h"

#include "mainwindow/WindowFlags.h"

#include <QVBoxLayout>

frmalarm::frmalarm(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmalarm"));
    setCaption(QStringLiteral("Alarms"));
    auto* top = new QVBoxLayout(this);
    uploadnew = new QPushButton(QStringLiteral("&Upload new Alarms from Frostrel"), this);
    uploadnew->setToolTip(QStringLiteral("Loads all new Alarms from the Frostrel."));
    top->addWidget(uploadnew);
    top->addStretch();
    connect(uploadnew, &QPushButton::clicked, this, [this] { uploadnew_Click(); });
    Timer2 = new platform::Timer(clock(), this, 0, false);
}

void frmalarm::Form_Unload() { runWindowUnload(forms, objectName()); }

void frmalarm::alarm_do() {}
void frmalarm::uploadnew_Click() {}
