#include "channels/display/channels.h"

#include "link/ccForm1.h"
#include "link/UnitDatabase.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using platform::DbError;

namespace {

constexpr int kChannels = 216;
constexpr int kEntryBoxes = 209;  // Text1(0) .. Text1(208)
constexpr int kPrintTypeBox = 76, kDatalogTypeBox = 77;
constexpr int kPrintTypeColumn = 85, kDatalogTypeColumn = 90;

}  // namespace

channels::channels(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("channels"));
    Timer5 = new platform::Timer(clock(), this, 0, false);
    Timer6 = new platform::Timer(clock(), this, 0, false);
    buildLayout();
    wireTransfer();
}

channels::~channels() = default;

void channels::buildLayout() {
    auto* top = new QVBoxLayout(this);

    auto* buttons = new QGroupBox(this);
    auto* bg = new QGridLayout(buttons);
    bg->setSpacing(1);
    for (int i = 1; i <= kChannels; ++i) {
        auto* b = new QPushButton(QString::number(i), buttons);
        Command1.add(i, b);
        bg->addWidget(b, (i - 1) / 24, (i - 1) % 24);
    }
    top->addWidget(buttons);

    auto* fields = new QGroupBox(this);
    auto* fg = new QGridLayout(fields);
    fg->setSpacing(1);
    for (int i = 0; i < kEntryBoxes; ++i) {
        auto* e = new QLineEdit(fields);
        Text1.add(i, e);
        fg->addWidget(e, i / 19, i % 19);
    }
    top->addWidget(fields);

    // Print times (function 52) and data-log times (function 29).
    auto* times = new QWidget(this);
    auto* tg = new QGridLayout(times);
    for (int i = 0; i < 8; ++i) {
        const int box = 24 + i;
        const int label = i < 4 ? 10 + i : 15 + (i - 4);
        Label18.add(label, new QLabel(times));
        Text2.add(box, new QLineEdit(times));
        UpDwn1.add(box, new QSpinBox(times));
        tg->addWidget(Label18[label], i, 0);
        tg->addWidget(Text2[box], i, 1);
        tg->addWidget(UpDwn1[box], i, 2);
    }
    top->addWidget(times);

    auto* transfer = new QHBoxLayout;
    uploadchan = new QPushButton(QStringLiteral("Upload channel from Frostrel"), this);
    uploadall = new QPushButton(QStringLiteral("Upload all from Frostrel"), this);
    downloadchan = new QPushButton(QStringLiteral("Download channel to Frostrel"), this);
    downloadall = new QPushButton(QStringLiteral("Download all to Frostrel"), this);
    for (QPushButton* b : {uploadchan, uploadall, downloadchan, downloadall}) transfer->addWidget(b);
    top->addLayout(transfer);

    sent_to_frostrel = new QLineEdit(this);
    return_string = new QLineEdit(this);
    sent_to_frostrel->hide();
    return_string->hide();
}

void channels::openDatabase() {
    setpoints.reset();
    info.reset();
    db.reset();
    try {
        UnitTables t = openUnitTables(forms);
        db = std::move(t.db);
        setpoints = std::move(t.setpoints);
        info = std::move(t.info);
    } catch (const DbError&) {
        showDataBaseInvalid(ui());
    }
}

void channels::Form_Load() {
    Preamble = QByteArray(61, 'Z');
    skip_field_commit = false;
    saved_position = 0;
    openDatabase();
}

void channels::Form_Unload() { transfer_reset(); }

void channels::chan_show() {
    if (!setpoints || setpoints->AbsolutePosition() < 0) return;
    Text1[kPrintTypeBox]->setText(setpoints->Fields(kPrintTypeColumn).toString());
    Text1[kDatalogTypeBox]->setText(setpoints->Fields(kDatalogTypeColumn).toString());
}

void channels::setGroupVisible(int firstBox, int firstLabel, bool on) {
    for (int i = 0; i < 4; ++i) {
        Text2[firstBox + i]->setVisible(on);
        UpDwn1[firstBox + i]->setVisible(on);
        Label18[firstLabel + i]->setVisible(on);
    }
}

void channels::fn52_group_show() { setGroupVisible(24, 10, true); }
void channels::fn52_group_hide() { setGroupVisible(24, 10, false); }
void channels::fn29_group_show() { setGroupVisible(28, 15, true); }
void channels::fn29_group_hide() { setGroupVisible(28, 15, false); }
