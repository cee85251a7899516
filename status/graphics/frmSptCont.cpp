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

// build() is called here rather than in the base constructor, during which virtual calls would not
// yet reach this class's overrides.
frmSptCont::frmSptCont(Forms& f) : SetupDialog(f, kDesign) { build(); }

void frmSptCont::buildSetupPage(QVBoxLayout* page) {
    page->addWidget(buildKinds({QStringLiteral("Cool Room"), QStringLiteral("Other")}));
    buildNumberAndCaption(page, QStringLiteral("Frostrel Channel Number"));
}

void frmSptCont::loadSetupPage() {
    Option1[kCoolRoom]->setChecked(false);
    chooseOther(kOther);
}

// Swaps the number box for the caption box. The hidden one may keep its text, as Command1_Click
// replaces it with a constant.
void frmSptCont::Option1_Click(int index) {
    const bool room = index == kCoolRoom;
    Text1->setVisible(room);
    Label1[0]->setVisible(room);
    Text2->setVisible(!room);
    Label1[1]->setVisible(!room);
}

void frmSptCont::Command1_Click() {
    const bool room = Option1[kCoolRoom]->isChecked();
    // Leave at once on false: the dialog may have gone while the refusal was shown, and its
    // controls with it.
    if (room && !checkText1(1, 100, kChannelRange, true)) return;
    QString channel = room ? Text1->text() : kTextOnly;
    const QString caption = room ? kBlank : Text2->text();
    // Padding gives typed channels a fixed width of three: channel 7 becomes "007" and the tag
    // starts "NEW007". The text-only marker is passed on unpadded.
    if (channel != kTextOnly) channel = channel.rightJustified(3, QLatin1Char('0'));
    acceptPanel(QStringLiteral("NEW") + channel + caption);
}
