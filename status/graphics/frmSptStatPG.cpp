// The plant-room status graphic's set-up dialog: a pane just filled shows a caption, a
// compressor, a condenser or the pressures of a bank.
#include "status/graphics/SetupDialog.h"
#include "status/graphics/frmstatuspg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <iterator>
#include <QVBoxLayout>

using namespace graphics;

namespace {

const SetupDialogDesign kDesign = {
    "frmSptStatPG",
    6480,
    6315,
    "Type a name to indicate what is displayed in each Tab (maximum of 16 charactures). Type \"Blank\" to blank the "
    "Tab.",
    &plantColourRows,
    [](const Forms& f) -> GraphicWindow* { return f.find<frmstatuspg>(); },
};

// The values serve as index into kKindDesigns and Option1 and are also written as a digit into the
// panel's tag, so the order must not change in one place alone.
enum Kind { kOther, kCompressor, kCondenser, kPressures, kKinds };

// What the set-up page shows and accepts for one kind. A null numberLabel hides the number box and
// also skips the number check, so highest and message then go unused.
struct KindDesign {
    const char* option;
    const char* numberLabel;  // null: no number box
    int highest;              // of the number
    const char* message;      // first line of the refusal
};

const KindDesign kKindDesigns[kKinds] = {
    {"Other (Isle etc.)", nullptr, 0, nullptr},
    {"Compressor", "Compressor Number from 1 to 27", 27, "You must enter a number between 1 and 27,"},
    {"Condenser", "Condenser Number from 1 to 12", 12, "You must enter a number between 1 and 12,"},
    {"Pressures", nullptr, 0, nullptr},
};

struct Box {
    const char* caption;
    const char* tip;
};
// The position here is the index in Check1 and the grid row beside the banks.
const Box kChecks[] = {
    {"Suction Pressure", "Check to display suction pressure."},
    {"Discharge Pressure", "Check to display discharge pressure."},
    {"Liquid Pump Press and Liquid Pump", "Check to display liquid pump pressure."},
};
constexpr int kBanks = 5;

}  // namespace

frmSptStatPG::frmSptStatPG(Forms& f) : SetupDialog(f, kDesign) { build(); }

void frmSptStatPG::buildSetupPage(QVBoxLayout* page) {
    auto* row = new QHBoxLayout;
    QStringList kinds;
    for (const KindDesign& k : kKindDesigns) kinds << QString::fromLatin1(k.option);
    row->addWidget(buildKinds(kinds));

    // Needs Frame3 to exist already. The bank buttons have this frame as parent, which makes them
    // exclusive among themselves and leaves the kind chosen in the "Type" group alone.
    Frame7 = new QGroupBox(QStringLiteral("Pressure Selection"), Frame3);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    auto* pressures = new QGridLayout(Frame7);
    for (int b = 0; b < kBanks; ++b) {
        auto* o = new QRadioButton(QStringLiteral("Bank %1").arg(b + 1), Frame7);
        o->setObjectName(QStringLiteral("Option2_%1").arg(b));
        o->setToolTip(QStringLiteral("Click to select bank %1.").arg(b + 1));
        Option2.add(b, o);
        pressures->addWidget(o, b, 0);
    }
    for (int c = 0; c < int(std::size(kChecks)); ++c) {
        auto* box = new QCheckBox(QString::fromLatin1(kChecks[c].caption), Frame7);
        box->setObjectName(QStringLiteral("Check1_%1").arg(c));
        box->setToolTip(QString::fromLatin1(kChecks[c].tip));
        Check1.add(c, box);
        pressures->addWidget(box, c, 1);
    }
    Frame7->hide();
    row->addWidget(Frame7);
    page->addLayout(row);

    // A starting label; Option1_Click replaces it whenever a kind with a number is chosen.
    buildNumberAndCaption(page, QStringLiteral("Compressor number from 1 to 27"));
}

void frmSptStatPG::loadSetupPage() { chooseOther(kOther); }

// Shows the controls that belong to the kind and puts them back to their defaults, so nothing
// entered for the previous kind carries over.
void frmSptStatPG::Option1_Click(int index) {
    const KindDesign& kind = kKindDesigns[index];
    const bool number = kind.numberLabel != nullptr;
    Text1->setVisible(number);
    // The kinds have different upper limits: a 27 typed for a compressor would be out of range for
    // a condenser, while 1 suits both.
    if (number) Text1->setText(QStringLiteral("1"));
    Label1[0]->setVisible(number);
    if (number) Label1[0]->setText(QString::fromLatin1(kind.numberLabel));
    Text2->setVisible(index == kOther);
    Label1[1]->setVisible(index == kOther);
    Frame7->setVisible(index == kPressures);
    if (index == kPressures) {
        Option2[0]->setChecked(true);
        for (const auto& [c, box] : Check1) box->setChecked(true);
    }
}

void frmSptStatPG::Command1_Click() {
    // With no option checked the panel counts as kOther.
    int kind = kOther;
    for (int i = 0; i < kKinds; ++i)
        if (Option1[i]->isChecked()) kind = i;
    const KindDesign& design = kKindDesigns[kind];
    // On false nothing more may be touched, as the dialog may have gone during the message.
    if (design.numberLabel && !checkText1(1, design.highest, QString::fromLatin1(design.message), true)) return;

    // The defaults fill the tag's fields for kinds that do not use them, so that bank and flags
    // keep their places whatever the kind.
    QString number = kTextOnly, caption = kBlank;
    QString bank = QStringLiteral("0"), flags = QStringLiteral("000");
    switch (kind) {
    case kOther:
        caption = Text2->text();
        break;
    case kCompressor:
    case kCondenser:
        number = Text1->text().rightJustified(3, QLatin1Char('0'));
        break;
    case kPressures:
        number = kBankPressures;
        // Banks are stored counting from 1, which keeps 0 free for panels without a bank.
        for (int b = 0; b < kBanks; ++b)
            if (Option2[b]->isChecked()) bank = QString::number(b + 1);
        // The default "000" has to go first, or the three characters added below would make six.
        flags.clear();
        for (const auto& [c, box] : Check1) flags += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        break;
    }
    // The caption comes last because its length varies. Compressor 5 gives "NEW", "005", kind "1",
    // bank "0", flags "000" and the blank caption; bank 2 with all pressures gives kind "3", bank
    // "2" and flags "111" after the bank-pressures marker.
    acceptPanel(QStringLiteral("NEW") + number + QString::number(kind) + bank + flags + caption);
}
