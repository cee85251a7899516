/*
 * Lays out the about box and closes it on a click nearly anywhere. Clicks on the texts and two of
 * the pictures arrive through the event filter, clicks on the bare box through its own mouse
 * handlers, and both end in Form_Click, which unloads the form. The constructor builds the widgets
 * and connections, while Form_Load fills in title and version. The system information button
 * starts an external program or reports that there is none.
 */
#include "mainwindow/frmAbout.h"

#include "mainwindow/ToolbarIcons.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

frmAbout::frmAbout(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Frostrel"));
    setWindowFlags(Qt::Dialog);

    Picture1 = new QLabel(this);
    Picture1->setPixmap(logoEmblem(48));
    Picture2 = new QLabel(this);
    Picture2->setPixmap(logoEmblem(24));
    Image1 = new QLabel(this);
    Image1->setPixmap(logoName(32));
    lblTitle = new QLabel(this);
    // Sized relative to the label's own font, so a default of 9 points gives a title of 15.
    QFont big = lblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(this);
    lblDescription = new QLabel(
        QStringLiteral("App Description:-   Frostrel is a complete temperature controller capable of controlling up to "
                       "100 rooms, 27 compressors, 12 condensers and 5 liquid pumps with 200 temperature sensors and "
                       "15 pressure transducers."),
        this);
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(
        QStringLiteral("Warning: this program and the text and pictures of its help are protected by copyright. "
                       "Copying them, in whole or in part, without the written permission of the maker is not allowed."),
        this);
    lblDisclaimer->setWordWrap(true);
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);

    auto* grid = new QGridLayout(this);
    // Spans two rows, so the picture stands beside both the title and the version.
    grid->addWidget(Picture1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(Image1, 3, 1, Qt::AlignLeft);
    grid->addWidget(Line1, 4, 0, 1, 3);
    grid->addWidget(Picture2, 5, 0, Qt::AlignTop);
    grid->addWidget(lblDisclaimer, 5, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    // Takes up the spare height below the buttons and keeps them at the top of their cell.
    buttons->addStretch();
    grid->addLayout(buttons, 5, 2);
    // The text column gets all the extra width; the wrapped texts widen while pictures and buttons
    // keep their size.
    grid->setColumnStretch(1, 1);
    resize(480, 300);

    // Clicks on these close the box; the small picture and the line take clicks and do nothing.
    for (QLabel* l : {Image1, Picture1, lblTitle, lblVersion, lblDescription, lblDisclaimer}) l->installEventFilter(this);
    // A plain label or frame ignores the mouse, and the event would go on to the form, whose
    // release handler closes the box. This attribute stops it at the widget.
    Picture2->setAttribute(Qt::WA_NoMousePropagation);
    Line1->setAttribute(Qt::WA_NoMousePropagation);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
}

void frmAbout::Form_Load() {
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(R48_VERSION_MAJOR).arg(R48_VERSION_MINOR).arg(R48_VERSION_PATCH));
    lblTitle->setText(QStringLiteral("Frostrel"));
}

void frmAbout::cmdOK_Click() { forms.Unload(this); }
void frmAbout::Form_Click() { forms.Unload(this); }
void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

// The message appears in both cases of failure: no listed program was found, or the one found did
// not start.
void frmAbout::StartSysInfo() {
    const QString path = ui().FindProgram(kSystemInfoPrograms);
    if (!path.isEmpty() && ui().StartProgram(path)) return;
    ui().MsgBox(platform::kProgramTitle, QStringLiteral("System Information Is Unavailable At This Time"));
}

// Returning true ends the event here, so the label itself sees neither press nor release. The
// mouse button is not looked at: any of them closes the box.
bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // The press is taken too, so that the release comes back to the same label.
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* w = static_cast<QWidget*>(watched);
        // The position is in the label's own coordinates. A press dragged off the label and
        // released outside it does not close the box, which lets the user change their mind.
        if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) Form_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmAbout::mousePressEvent(QMouseEvent* e) { e->accept(); }

// Reached for clicks on the form's bare areas, with the same rule as for the labels: the release
// must fall inside.
void frmAbout::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint())) Form_Click();
}
