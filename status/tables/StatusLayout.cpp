/*
 * Builds the widgets that status windows have in common: the channel picker, a channel's frame and
 * the info panel with its spin and banner. Each widget gets a Qt parent, which deletes it, while
 * the caller reaches it through the control arrays, reference parameters and return values filled
 * here. Click handlers and live values are left to the caller, so wiring has to follow building.
 */
#include "status/tables/StatusLayout.h"

#include "platform/TextRoom.h"

#include <QGroupBox>
#include <QLabel>

namespace status_layout {

namespace {

constexpr int kChannels = 200;
constexpr int kPerPage = 40;
// One caption for each page: the page loop indexes this with 200 / 40 = 5 pages, so it must change
// along with the two constants above.
const char* const kPages[] = {"1 - 40", "41 - 80", "81-120", "121-160", "161-200"};

struct InfoBox {
    const char* label;
    const char* tip;
};
// The order is the box index: buildInfoPanel makes 1 editable and 2 yellow, and PolledTable reads
// 1 as the seconds. A null tip leaves the box without one.
const InfoBox kInfoBoxes[] = {
    {"Frostrel ID", nullptr},
    {"Seconds Between Updates", "The time in seconds between updates from the Frostrel"},
    {"Last Update", "The (Frostrel) time of the last update from the Frostrel"},
};

}  // namespace

ColourBox* box(QWidget* parent, const QString& text, const char* tip) {
    auto* b = new ColourBox(text, parent);
    b->setAlignment(Qt::AlignCenter);
    if (tip) b->setToolTip(QString::fromLatin1(tip));
    return b;
}

QTabWidget* buildPicker(QWidget* parent, platform::ControlArray<ColourButton>& buttons) {
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(QStringLiteral("SSTab2"));
    for (int page = 0; page < kChannels / kPerPage; ++page) {
        auto* frame = new QGroupBox(tabs);
        frame->setToolTip(QStringLiteral("Select/De select Frostrel channel numbers"));
        auto* grid = new QGridLayout(frame);
        grid->setSpacing(1);
        for (int k = 0; k < kPerPage; ++k) {
            // The array index is the channel number itself, from 1. Page 2 with k = 13 gives 2 *
            // 40 + 13 + 1 = channel 94, on tab "81-120" at row 1, column 5.
            const int c = page * kPerPage + k + 1;
            auto* b = new ColourButton(QStringLiteral("Ch %1").arg(c), frame);
            b->setBackColor(colours::buttonFace());
            // As narrow as the caption allows, not the style's wide default.
            b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Ch 200")) + 8);
            buttons.add(c, b);
            grid->addWidget(b, k / 8, k % 8);
        }
        tabs->addTab(frame, QString::fromLatin1(kPages[page]));
    }
    return tabs;
}

// Here i counts from 0, unlike the picker: frames[0] reads "Ch 1". The grid comes back empty and
// already set on its frame; placing the frame is up to the caller.
QGridLayout* buildChannelFrame(QWidget* parent, platform::ControlArray<QGroupBox>& frames, int i, int spacing) {
    auto* frame = new QGroupBox(QStringLiteral("Ch %1").arg(i + 1), parent);
    frames.add(i, frame);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(spacing);
    return grid;
}

// The returned layout has no parent yet, so the caller must install it.
QGridLayout* buildInfoPanel(QWidget* parent, platform::ControlArray<ColourBox>& boxes, platform::UpDown*& spin,
                            QLineEdit*& banner, int spinMin, int spinMax) {
    auto* panel = new QGridLayout;
    for (int k = 0; k < 3; ++k) {
        // Each label takes an even row and its box the odd row below: the seconds box (k = 1)
        // lands on row 3, where the spin joins it in column 1, and the banner follows on row 6.
        panel->addWidget(new QLabel(QString::fromLatin1(kInfoBoxes[k].label), parent), 2 * k, 0, 1, 2);
        ColourBox* b = box(parent, {}, kInfoBoxes[k].tip);
        boxes.add(k, b);
        panel->addWidget(b, 2 * k + 1, 0);
    }
    boxes[1]->setReadOnly(false);
    boxes[2]->setBackColor(colours::kPaleYellow);
    // The sample text is only measured, to fit a time and date with two blanks to spare.
    boxes[2]->setMinimumWidth(boxes[2]->fontMetrics().horizontalAdvance(QStringLiteral("08:00:00 05/01/2026  ")));
    spin = new platform::UpDown(parent);
    spin->setObjectName(QStringLiteral("UpDown1"));
    spin->setToolTip(boxes[1]->toolTip());
    spin->setMin(spinMin);
    spin->setMax(spinMax);
    // No change handler is attached yet, so this start value does not reach the seconds box.
    spin->setValue(spinMin);
    panel->addWidget(spin, 3, 1);
    banner = new QLineEdit(QStringLiteral("COMMUNICATIONS HAVE CEASED"), parent);
    banner->setReadOnly(true);
    QPalette warn = banner->palette();
    warn.setColor(QPalette::Text, Qt::red);
    banner->setPalette(warn);
    // Hidden explicitly, so that showing the window does not reveal it.
    banner->setVisible(false);
    platform::keepRoomFor(banner, banner->text());
    panel->addWidget(banner, 6, 0, 1, 2);
    return panel;
}

}  // namespace status_layout
