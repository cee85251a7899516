// The evaporator add-on window: its controls and panels, made from tables (the older table, the
// QV table with its two pictures, the Q graphic with its coils, the channel buttons, the unit's
// boxes with the seconds spin), and the help buttons.
#include "status/tables/frmcoilmark.h"

#include "common/FrameFace.h"
#include "platform/Clock.h"
#include "platform/SpinControl.h"
#include "platform/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Channels on one picker page. With 100 channels the three pages hold 40, 40 and 20 buttons; the
// number of entries in kPages sets the number of pages, so more channels would need another
// caption there.
constexpr int kPerPage = 40;

const char* const kPages[] = {"1 - 40", "41 - 80", "80- 100"};

// Value boxes, in twips.
constexpr int kBoxWidth = 900, kBoxHeight = 315;
// In twips, 1440 to the inch: 7200 is five inches, or 480 pixels at 96 dpi.
constexpr int kSideWidth = 7200;

// The position in this list is the Text3 index of the box beside the caption, so moving an entry
// gives its caption to another value. Entries 12 and 13, the two super heats, are coloured by
// index in buildLayout.
const char* const kOlderCaptions[23] = {
    "Air ON Temp",        "Air OFF Temp",    "Suction Temp",     "Core Temp",        "Evap Temp",
    "Ch 1 / Suc 2 Temp",  "Chan 2 Temp",     "Chan 3 Temp",      "Chan 4 Temp",      "Chan 5 Temp",
    "Suction Pressure",   "Humidity",        "Super Heat 1",     "Super Heat 2",     "Saturated Suc Temp",
    "Liquid 1 ON %",      "Liquid 2 ON %",   "Super Heat Req.",  "Pulse Time (sec)", "Fans Run %",
    "Suction ON %",       "Refrigeration Type", "Current Program",
};

// Here the index is written out, because the order on screen differs from the Text4 order: the
// last row of the table is Text4(4).
struct Captioned {
    int index;
    const char* caption;
};
// The QV table, top to bottom.
const Captioned kQvTable[] = {
    {3, "Core Probe Temp"}, {6, "Dig No 6 Temp"},   {7, "Dig No 7 Temp"},      {8, "Dig No 8 Temp"},
    {9, "PT100 No 1 Temp"}, {11, "Humidity"},       {17, "Super Heat Req."},   {18, "Pulse Time sec."},
    {21, "Refrigeration Type"}, {22, "Not Used"},   {4, "PT100 No 7 Temp"},
};

// Boxes over the two QV pictures (panel, Text4 index, left, top in twips).
struct Placed {
    int panel, index, left, top;
};
// These boxes share the Text4 array with kQvTable, so an index may appear only once across both
// tables. Together they use 0-24 and 50, 51, 69 and 70. Each box is 900 by 315 twips and has to
// stay inside its 6930 by 4050 picture; the rightmost ends at 5820 + 900 = 6720.
const Placed kQvPictureBoxes[] = {
    {0, 12, 240, 540},  {0, 14, 1800, 540}, {0, 2, 3120, 540},   {0, 10, 4260, 540}, {0, 20, 5760, 540},
    {0, 1, 4080, 2280}, {0, 19, 5820, 2280}, {0, 0, 300, 2400},  {0, 15, 5160, 3000},
    {1, 13, 180, 420},  {1, 23, 1320, 420}, {1, 5, 2400, 420},   {1, 24, 3300, 420}, {1, 70, 4500, 420},
    {1, 51, 4200, 2280}, {1, 69, 5820, 2280}, {1, 50, 300, 2400}, {1, 16, 5160, 2940},
};
constexpr int kQvPictureWidth = 6930, kQvPictureHeight = 4050;

// The Q graphic: four coil panels and, between their rows, six captioned boxes.
constexpr int kQWidth = 8472, kQHeight = 6672;
// Two coils and three margins leave a free strip across the middle of the graphic. The upper coils
// end at 60 + 2890 = 2950 and the lower ones start at 6672 - 60 - 2890 = 3722. The captioned boxes
// have to fit in those 772 twips.
constexpr int kCoilWidth = 4040, kCoilHeight = 2890, kCoilMargin = 60;
struct QBox {
    int index;
    const char* caption;
    int row, column;
};
const QBox kQBoxes[] = {
    {0, "AIR ON TEMP CONTROL", 0, 0}, {1, "CORE PROBE TEMP", 0, 1}, {4, "FANS % ON", 0, 2},
    {2, "AIR OFF TEMP", 1, 0},        {3, "HUMIDITY", 1, 1},        {5, "SUCTION SOL % ON", 1, 2},
};
constexpr int kQCaptionWidth = 1900;
// Coil n's boxes: Text5 (n + offset) at (left, top).
struct CoilBox {
    // Added to the coil number 1-4, not to the 0-based panel index, which is why one offset is -1.
    int offset, left, top;
    bool lightRed;
};
// The five offsets give each coil five boxes and fill Text5 from 0 to 19 without a gap or a clash:
// -1 yields 0-3, 3 yields 4-7, 7 yields 8-11, 11 yields 12-15 and 15 yields 16-19. Coil 1
// therefore owns 8, 4, 0, 16 and 12. A changed offset would put two coils' boxes on one index.
const CoilBox kCoilBoxes[] = {
    {7, 240, 480, true}, {3, 1200, 480, false}, {-1, 2160, 480, false}, {15, 3120, 480, false}, {11, 1680, 2470, false},
};

struct Button {
    // Where buildLayout stores the button it creates. The window's controls are public, which lets
    // tables outside the class point at them.
    QPushButton* frmcoilmark::*member;
    const char* name;
    const char* text;
    const char* tip;
};
// The table only creates the buttons, in this order from top to bottom. The click handlers are
// connected one by one in the constructor, so a new entry needs its own connect there.
const Button kButtons[] = {
    {&frmcoilmark::ComCancel, "ComCancel", "Stop Updating", "Stop getting data from Coilmark"},
    {&frmcoilmark::Cmdselchan, "Cmdselchan", "Frostrel Numbers", "Display Frostrel channel numbers"},
    {&frmcoilmark::Cmdseldis, "Cmdseldis", "Channel Discriptions", "Display User channel discriptions"},
    {&frmcoilmark::printgraph, "printgraph", "Print Current Status", "Print the current status"},
};
// Left over from the temperature table's design: along the top edge, without caption or action.
const Button kIdleButtons[] = {
    {&frmcoilmark::stopstatus, "stopstatus", "", nullptr},
    {&frmcoilmark::startstatus, "startstatus", "", nullptr},
    {&frmcoilmark::nowstatus, "nowstatus", "", nullptr},
    {&frmcoilmark::dbaseload, "dbaseload", "", nullptr},
};
// Index 1 has no button in this window, although the topic list in smarthelp_Click has three
// entries. The numbers go into the object names and on to ShowHelpTopic, so they are not to be
// renumbered as 0 and 1.
const int kHelpButtons[] = {0, 2};

}  // namespace

// ---------------------------------------------------------------- picture panel

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent) {
    // A plain QWidget subclass draws a style sheet background only with this attribute. The auto
    // fill covers the case without a style sheet, so a panel with no picture still has a filled
    // face.
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
}

void PicturePanel::setPicture(const QPixmap& p) {
    picture_ = p;
    update();
}

void PicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is stretched to the whole panel without keeping its proportions. The boxes are
    // placed in twips relative to the same panel, so they stay over the same spots of the picture
    // at any dpi.
    if (!picture_.isNull()) painter.drawPixmap(rect(), picture_);
    painter.setPen(palette().color(QPalette::Mid));
    // The frame comes after the picture, which would otherwise cover it. A one-pixel outline
    // reaches one pixel past the rectangle's width and height, so without the -1 its right and
    // bottom edges would fall outside the panel.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- layout

namespace {

// Makes a value box that shows question marks until a value is written to it. Callers add the
// position and, for some boxes, another colour.
ColourBox* valueBox(QWidget* parent) {
    auto* b = new ColourBox(QStringLiteral("????"), parent);
    b->setAlignment(Qt::AlignCenter);
    b->setBackColor(colours::kPaleYellow);
    return b;
}

}  // namespace

// Registers for the two kinds of reply, builds the controls and then wires them. buildLayout has
// to come before the connections, because the control pointers have no value until it has run. The
// timers get their intervals and handlers here; the exchange decides when they run.
frmcoilmark::frmcoilmark(Forms& f) : Form(f) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::EvaporatorStart, "frmcoilmark.start_do", [this](const QString& reply) {
        // The handlers take no argument and read the reply from datain, so it must be stored
        // before the call. Both kinds of reply use this one member, and the next one replaces it.
        datain = reply;
        start_do();
    });
    forms.replies.take(this, ReplyKind::EvaporatorStatus, "frmcoilmark.status_do", [this](const QString& reply) {
        datain = reply;
        status_do();
    });
    setObjectName(QStringLiteral("frmcoilmark"));
    setCaption(QStringLiteral("Current Temperature Status"));
    buildLayout();

    Timer1 = new platform::Timer(clock(), this, 900, false);
    Timer2 = new platform::Timer(clock(), this, 2000, false);
    Timer3 = new platform::Timer(clock(), this, 15000, false);
    Timer5 = new platform::Timer(clock(), this, 500, false);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Timer2->onTimer = [this] { Timer2_Timer(); };
    Timer3->onTimer = [this] { Timer3_Timer(); };
    Timer5->onTimer = [this] { Timer5_Timer(); };

    for (const auto& [i, b] : Command1) {
        // A copy, so that each button's handler carries its own channel number.
        const int channel = i;
        connect(b, &QPushButton::clicked, this, [this, channel] { Command1_Click(channel); });
    }
    connect(ComCancel, &QPushButton::clicked, this, [this] { ComCancel_Click(); });
    connect(Cmdselchan, &QPushButton::clicked, this, [this] { Cmdselchan_Click(); });
    connect(Cmdseldis, &QPushButton::clicked, this, [this] { Cmdseldis_Click(); });
    connect(printgraph, &QPushButton::clicked, this, [this] { printgraph_Click(); });
    for (int i : kHelpButtons) connect(smarthelp[i], &QPushButton::clicked, this, [this, i] { smarthelp_Click(i); });
    // Attached only now, so that the range and start value set in buildLayout do not run
    // UpDown1_Change while the window is still being built.
    UpDown1->onChange = [this] { UpDown1_Change(); };
}

// Fills the pages by channel and keeps the buttons in Command1 under the channel number itself,
// 1-100, not a 0-based index.
QWidget* frmcoilmark::buildPicker() {
    SSTab2 = new QTabWidget(this);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    for (int page = 0; page < int(std::size(kPages)); ++page) {
        auto* frame = new QWidget(SSTab2);
        auto* grid = new QGridLayout(frame);
        grid->setSpacing(1);
        // The second condition ends the last page early: page 2 starts at 2 * 40 + 0 + 1 = 81 and
        // stops with channel 100 at k = 19.
        for (int k = 0; k < kPerPage && page * kPerPage + k < kChannels; ++k) {
            const int c = page * kPerPage + k + 1;
            auto* b = new ColourButton(QString::number(c), frame);
            b->setBackColor(colours::buttonFace());
            Command1.add(c, b);
            grid->addWidget(b, k / 8, k % 8);
        }
        // Forty buttons in rows of eight fill rows 0-4. Row 5 takes the spare height, so the
        // buttons stay together at the top of the page.
        grid->setRowStretch(5, 1);
        SSTab2->addTab(frame, QString::fromLatin1(kPages[page]));
    }
    return SSTab2;
}

QWidget* frmcoilmark::buildOlderTable() {
    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("Picture2"));
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("MODEL Q-17"), panel), 0, 0, 1, 2, Qt::AlignHCenter);
    for (int k = 0; k < int(std::size(kOlderCaptions)); ++k) {
        ColourBox* b = valueBox(panel);
        b->setFixedWidth(platform::pixels(kBoxWidth, logicalDpiX()));
        Text3.add(k, b);
        // Row 0 holds the model name, so box k sits in row k + 1 and the stretch goes into the row
        // after the last box.
        grid->addWidget(b, k + 1, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(kOlderCaptions[k]), panel), k + 1, 1);
    }
    grid->setRowStretch(int(std::size(kOlderCaptions)) + 1, 1);
    return panel;
}

QWidget* frmcoilmark::buildQvTable() {
    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("Picture3"));
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(2);
    // The design's "&&" showed one ampersand; a label here shows its text as it is.
    grid->addWidget(new QLabel(QStringLiteral("MODEL WL-61-QV & Q"), panel), 0, 0, 1, 2, Qt::AlignHCenter);
    int row = 1;
    for (const Captioned& c : kQvTable) {
        ColourBox* b = valueBox(panel);
        b->setFixedWidth(platform::pixels(kBoxWidth, logicalDpiX()));
        Text4.add(c.index, b);
        grid->addWidget(b, row, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(c.caption), panel), row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    return panel;
}

// Builds one QV picture with its boxes as children at fixed positions, outside any layout. Only
// the table rows for this panel are used, so buildLayout has to call it for both 0 and 1 before
// every Text4 box exists.
PicturePanel* frmcoilmark::buildQvPicture(int index) {
    const double dpi = logicalDpiX();
    auto* panel = new PicturePanel(this);
    panel->setObjectName(QStringLiteral("Picture1_%1").arg(index));
    // The horizontal dpi serves for both directions, which keeps the proportions of the design. At
    // 96 dpi the panel is 462 by 270 pixels.
    panel->setFixedSize(platform::pixels(kQvPictureWidth, dpi), platform::pixels(kQvPictureHeight, dpi));
    Picture1.add(index, panel);
    for (const Placed& p : kQvPictureBoxes) {
        if (p.panel != index) continue;
        ColourBox* b = valueBox(panel);
        b->setGeometry(platform::pixels(p.left, dpi), platform::pixels(p.top, dpi), platform::pixels(kBoxWidth, dpi),
                       platform::pixels(kBoxHeight, dpi));
        Text4.add(p.index, b);
    }
    return panel;
}

// Builds the Q graphic by computed positions: four coil panels in the corners, each with five
// boxes, and six captioned boxes across the middle. All arithmetic stays in twips and is converted
// only when a control is placed, so rounding does not add up.
QWidget* frmcoilmark::buildQGraphic() {
    const double dpi = logicalDpiX();
    auto px = [dpi](int twips) { return platform::pixels(twips, dpi); };
    Picture4 = new QWidget(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setFixedSize(px(kQWidth), px(kQHeight));
    const int right = kQWidth - kCoilMargin - kCoilWidth, bottom = kQHeight - kCoilMargin - kCoilHeight;
    // The order fixes the numbering: No. 1 and 2 in the upper row, No. 3 and 4 in the lower one,
    // each from left to right.
    const QPoint corners[] = {{kCoilMargin, kCoilMargin}, {right, kCoilMargin}, {kCoilMargin, bottom}, {right, bottom}};
    for (int p = 0; p < 4; ++p) {
        auto* coil = new PicturePanel(Picture4);
        coil->setObjectName(QStringLiteral("Picture5_%1").arg(p));
        coil->setGeometry(px(corners[p].x()), px(corners[p].y()), px(kCoilWidth), px(kCoilHeight));
        auto* name = new QLabel(QStringLiteral("No. %1").arg(p + 1), coil);
        name->move(px(60), px(60));
        Picture5.add(p, coil);
        const int n = p + 1;
        for (const CoilBox& c : kCoilBoxes) {
            ColourBox* b = valueBox(coil);
            b->setGeometry(px(c.left), px(c.top), px(kBoxWidth), px(kBoxHeight));
            if (c.lightRed) b->setBackColor(colours::kLightRed);
            Text5.add(n + c.offset, b);
        }
    }
    // The captioned boxes sit in the band between the two rows of coils.
    const int band = kCoilMargin + kCoilHeight + 50;
    // Each third is 2824 twips wide. The caption takes the first 1840 and the box runs from 1900
    // to 2740, which leaves a small gap before the next caption.
    const int column = kQWidth / 3;
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    for (const QBox& q : kQBoxes) {
        const int top = band + q.row * (kBoxHeight + 45);
        auto* caption = new QLabel(QString::fromLatin1(q.caption), Picture4);
        caption->setFont(small);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setGeometry(px(q.column * column), px(top), px(kQCaptionWidth - 60), px(kBoxHeight));
        ColourBox* b = valueBox(Picture4);
        b->setGeometry(px(q.column * column + kQCaptionWidth), px(top), px(kBoxWidth - 60), px(kBoxHeight));
        Text9.add(q.index, b);
    }
    return Picture4;
}

// Puts the model panels on the left and the operator's side on the right, and creates every
// control the constructor connects afterwards. All the panels are built here, whatever the model;
// showPanels works on them later.
void frmcoilmark::buildLayout() {
    auto* top = new QVBoxLayout(this);
    auto* idle = new QHBoxLayout;
    for (const Button& b : kIdleButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFixedSize(24, 12);
        this->*(b.member) = button;
        idle->addWidget(button);
    }
    idle->addStretch(1);
    top->addLayout(idle);

    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);

    // The panels: one model's layout is shown at a time.
    auto* panels = new QHBoxLayout;
    Picture2 = buildOlderTable();
    panels->addWidget(Picture2, 0, Qt::AlignTop);
    Picture3 = buildQvTable();
    panels->addWidget(Picture3, 0, Qt::AlignTop);
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(buildQvPicture(0));
    pictures->addWidget(buildQvPicture(1));
    pictures->addStretch(1);
    panels->addLayout(pictures);
    panels->addWidget(buildQGraphic(), 0, Qt::AlignTop);
    panels->addStretch(1);
    // Runs after the panels are built because it looks the boxes up by index. Text4(12) lies on
    // the first QV picture and Text4(13) on the second, so both pictures must exist by now.
    for (int k : {12, 13}) {
        Text3[k]->setBackColor(colours::kLightRed);
        Text4[k]->setBackColor(colours::kLightRed);
    }
    body->addLayout(panels, 1);

    // The operator's side: channel buttons, the unit's boxes and the buttons, at a fixed width.
    auto* sidePanel = new QWidget(this);
    sidePanel->setFixedWidth(platform::pixels(kSideWidth, logicalDpiX()));
    auto* side = new QVBoxLayout(sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Press a channel number in Yellow to update data from the Coilmark"), this);
    Label1->setWordWrap(true);
    side->addWidget(Label1);
    side->addWidget(buildPicker());

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Frostrel ID"), this), 0, 0);
    // Index 1 of Text10 is not used in this window; the update time is 2.
    Text10.add(0, new ColourBox({}, this));
    boxes->addWidget(Text10[0], 1, 0);
    boxes->addWidget(new QLabel(QStringLiteral("Last Update"), this), 2, 0);
    Text10.add(2, new ColourBox(QStringLiteral("????"), this));
    Text10[2]->setBackColor(colours::kPaleYellow);
    Text10[2]->setToolTip(QStringLiteral("The (Frostrel) time of the last update from the Frostrel"));
    // Measured from a sample stamp as long as the unit's 19-character date and time, with two
    // spaces to spare, so the box does not grow when the first real one arrives.
    Text10[2]->setMinimumWidth(Text10[2]->fontMetrics().horizontalAdvance(QStringLiteral("08:00:00 05/01/2026  ")));
    boxes->addWidget(Text10[2], 3, 0);
    boxes->addWidget(new QLabel(QStringLiteral("Seconds Between Updates"), this), 4, 0);
    // An ordinary edit field, so a number can also be typed past the spin's range of 15-60; the
    // exchange applies its own limits when it reads the box.
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFixedWidth(platform::pixels(kBoxWidth, logicalDpiX()));
    auto* spin = new QHBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(Text2);
    UpDown1 = new platform::UpDown(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setToolTip(QStringLiteral("Select the time in seconds between updates from the Coilmark"));
    // The range is set before the start value, so that 30 is already within 15-60 when it is
    // assigned.
    UpDown1->setMin(kSpinMin);
    UpDown1->setMax(kSpinMax);
    UpDown1->setValue(kSpinStart);
    UpDown1->setBuddy(Text2);
    spin->addWidget(UpDown1);
    spin->addStretch(1);
    boxes->addLayout(spin, 5, 0);
    boxes->setColumnStretch(1, 1);
    side->addLayout(boxes);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    side->addWidget(ProgressBar1);
    Label2 = new QLabel(QStringLiteral("The Frostrel has answered and is Attempting to get Coilmark Data"), this);
    Label2->setWordWrap(true);
    side->addWidget(Label2);

    for (const Button& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.tip));
        // Stores the button in the member its table entry names, for the constructor's connections
        // to use.
        this->*(b.member) = button;
        side->addWidget(button);
    }
    auto* help = new QHBoxLayout;
    for (int i : kHelpButtons) {
        auto* b = new QPushButton(QStringLiteral("?"), this);
        b->setObjectName(QStringLiteral("smarthelp_%1").arg(i));
        b->setToolTip(QStringLiteral("Brings up a Window to show help on this section."));
        b->setFixedWidth(28);
        smarthelp.add(i, b);
        help->addWidget(b);
    }
    help->addStretch(1);
    side->addLayout(help);
    side->addStretch(1);
    body->addWidget(sidePanel);
}

// ---------------------------------------------------------------- help

void frmcoilmark::smarthelp_Click(int Index) {
    ShowHelpTopic(forms, {QStringLiteral("Channel Status Commands"), QStringLiteral("Channel Status Selection"),
                          QStringLiteral("Channel Status Detail")},
                  Index);
}
