/*
 * Builds the progress window and hands it out through progressBox and clearingBox. A caller sets
 * the maximum first and then pushes values, because each value is clamped to the range the bar has
 * at that moment.
 */
#include "logs/frmupload.h"

#include <QVBoxLayout>
#include <algorithm>

frmupload::frmupload(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmupload"));
    setCaption(QStringLiteral("Upload"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* top = new QVBoxLayout(this);
    progresslabel = new QLabel(QStringLiteral("Up Loading Data Logged"), this);
    progresslabel->setObjectName(QStringLiteral("progresslabel"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    progressbar = new QProgressBar(this);
    progressbar->setObjectName(QStringLiteral("progressbar"));
    top->addWidget(progresslabel);
    top->addWidget(progressbar);
    top->addWidget(Label1);
    resize(420, 120);
}

// Clamping comes before the cast to int, so a 64-bit count cannot wrap: 40000 rows give 32767, and
// a negative count gives 0, which Qt draws as a busy bar.
void frmupload::setMaximum(qint64 m) { progressbar->setMaximum(int(std::clamp<qint64>(m, 0, kMaximum))); }

void frmupload::setValue(qint64 v) {
    progressbar->setValue(int(std::clamp<qint64>(v, progressbar->minimum(), progressbar->maximum())));
}

frmupload& progressBox(Forms& forms) {
    frmupload& box = forms.Load<frmupload>();
    box.show();
    return box;
}

frmupload& clearingBox(Forms& forms, qint64 rows) {
    frmupload& box = progressBox(forms);
    box.setCaption(QStringLiteral("Clear Data Base"));
    box.Label1->setVisible(false);
    box.setMaximum(rows);
    box.progresslabel->setText(QStringLiteral("Clearing Data Base"));
    return box;
}
