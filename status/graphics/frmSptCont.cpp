// The room status graphic's set-up dialog: a pane just filled shows a room or a caption.
#include "status/graphics/SetupDialog.h"
#include "status/graphics/frmstatusg.h"

#include <QVBoxLayout>

using namespace graphics;

namespace {

const SetupDialogDesign kDesign = {
    "frmSptCont",
    5490,
    5352,
    "Type a name to indicate the room numbers ect. in each box (maximum of 16 charactures). Type \"Blank\" to "
    "blank the Tab.",
    &roomColourRows,
    [](const Forms& f) -> GraphicWindow* { return f.find<frmstatusg>(); },
};

constexpr int kCoolRoom = 0, kOther = 1;

}  // namespace

frmSptCont::frmSptCont(Forms& f) : SetupDialog(f, kDesign) { build(); }

void frmSptCont::buildSetupPage(QVBoxLayout* page) {
    Frame1 = new QGroupBox(QStringLiteral("Type"), Frame3);
    auto* type = new QVBoxLayout(Frame1);
    const char* const options[] = {"Cool Room", "Other"};
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(options[i]), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        type->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    page->addWidget(Frame1);
    Label1.add(0, new QLabel(QStringLiteral("Frostrel Channel Number"), Frame3));
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1.add(1, new QLabel(QStringLiteral("Name, 20 Charactures Max. Type \"Blank\" to hide tab (without the \"\")."),
                             Frame3));
    Label1[1]->setWordWrap(true);
    Text2 = new QLineEdit(Frame3);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(kTextLength);
    for (QWidget* w : {static_cast<QWidget*>(Label1[0]), static_cast<QWidget*>(Text1),
                       static_cast<QWidget*>(Label1[1]), static_cast<QWidget*>(Text2)})
        page->addWidget(w);
    page->addStretch();
}

void frmSptCont::loadSetupPage() {
    Option1[kCoolRoom]->setChecked(false);
    Option1[kOther]->setChecked(true);
    Option1_Click(kOther);
    Text1->hide();
    Label1[0]->hide();
    Text1->setText(QStringLiteral("1"));
    Text2->setText(QStringLiteral("Isle"));
}

void frmSptCont::Option1_Click(int index) {
    const bool room = index == kCoolRoom;
    Text1->setVisible(room);
    Label1[0]->setVisible(room);
    Text2->setVisible(!room);
    Label1[1]->setVisible(!room);
}

void frmSptCont::Command1_Click() {
    const bool room = Option1[kCoolRoom]->isChecked();
    if (room && !checkText1(1, 100, kChannelRange, true)) return;
    QString channel = room ? Text1->text() : kTextOnly;
    const QString caption = room ? kBlank : Text2->text();
    if (channel != kTextOnly) channel = channel.rightJustified(3, QLatin1Char('0'));
    acceptPanel(QStringLiteral("NEW") + channel + caption);
}
