// Room panels: built from the pane records when the window opens, named from the set points.
#include "status/graphics/frmstatusg.h"

#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"

#include <QFont>
#include <stdexcept>

using namespace graphics;

namespace {

using Labels = platform::ControlArray<QLabel> frmstatusg::*;
using Inners = platform::ControlArray<SSPanel> frmstatusg::*;

// The values index both kInners and LabelDesign::at, so all three must keep the same order.
enum Layout { Wide, Square, Tall, kLayouts };

struct At {
    int top, left;  // twips inside the inner panel
};

// One label of the room panel in all three layouts. The pointer to the array member lets one loop
// build, place or delete all ten.
struct LabelDesign {
    Labels array;
    const char* name;
    const char* caption;
    int width, height;  // twips
    const char* tip;
    int helpContext;    // What's This topic
    At at[kLayouts];    // wide, square, tall
};

// The ten labels of a room panel, in the order they are made and placed.
const LabelDesign kLabels[] = {
    {&frmstatusg::lblChan, "lblChan", "????", 615, 210,
     "The user name for the channel (room), (left click to display this channels set points).", 18676,
     {{60, 60}, {60, 60}, {60, 180}}},
    {&frmstatusg::lblUser, "lblUser", "????", 615, 210, "The current control temperature.", 18667,
     {{60, 780}, {300, 60}, {300, 180}}},
    {&frmstatusg::lblAsoc1, "lblAsoc1", "????", 615, 210, "The current temperature of channel associated number 1.",
     18668, {{300, 60}, {540, 60}, {540, 180}}},
    {&frmstatusg::lblAsoc2, "lblAsoc2", "????", 615, 210, "The current temperature of channel associated number 2.",
     18669, {{300, 780}, {780, 60}, {780, 180}}},
    {&frmstatusg::lblAsoc3, "lblAsoc3", "????", 615, 210, "The current temperature of channel associated number 3.",
     18670, {{540, 420}, {1020, 60}, {1020, 180}}},
    {&frmstatusg::lblLiq, "lblLiq", "LIQ", 390, 210, "Indicates that the liquid solenoid is ON.", 18671,
     {{60, 1560}, {60, 840}, {1320, 60}}},
    {&frmstatusg::lblSuc, "lblSuc", "SUC", 390, 210, "Indicates that the suction solenoid is ON.", 18672,
     {{60, 2040}, {300, 840}, {1320, 540}}},
    {&frmstatusg::lblFan, "lblFan", "FAN", 390, 210, "Indicates that the fans are ON.", 18673,
     {{300, 1560}, {540, 840}, {1560, 60}}},
    {&frmstatusg::lblDef, "lblDef", "DEF", 390, 210, "Indicates that the channel is in defrost.", 18674,
     {{300, 2040}, {780, 840}, {1560, 540}}},
    {&frmstatusg::lblAlm, "lblAlm", "ALM", 390, 210, "Indicates that the channel is in an alarm state.", 18675,
     {{540, 1800}, {1020, 840}, {1800, 300}}},
};

struct InnerDesign {
    Inners array;
    const char* name;
    int width, height;  // twips
};

// A box must hold its labels at their positions in kLabels. In the tall one the alarm label starts
// at 1800 and is 210 high, ending at 2010 of 2115.
const InnerDesign kInners[kLayouts] = {
    {&frmstatusg::sspnlStatus3, "sspnlStatus3", 2535, 795},   // wide
    {&frmstatusg::sspnlStatus2, "sspnlStatus2", 1275, 1275},  // square
    {&frmstatusg::sspnlStatus1, "sspnlStatus1", 1035, 2115},  // tall
};

// Panel heights (twips) at which the square and the tall layout begin.
constexpr double kSquareFrom = 1452, kTallAbove = 2292;

const char* const kHelpContext = "WhatsThisHelpID";
const QString kRoomPanelTip = QStringLiteral("Click on Room Name to display this channels set points");
constexpr int channel_description = 25;

// Writes to the row the recordset stands on, so the caller must have moved there first.
void writeCell(platform::Recordset& rs, int column, const QString& value) {
    rs.Edit();
    rs.setField(column, value);
    rs.Update();
}

// Goes by height alone. Both limits belong to the square layout: 1451 is wide, 1452 and 2292 are
// square, 2293 is tall. At its lowest panel the square box has 1452 - 1275 = 177 twips to spare.
Layout layoutFor(double height) {
    if (height < kSquareFrom) return Wide;
    if (height > kTallAbove) return Tall;
    return Square;
}

}  // namespace

// Fills element 0 of the arrays. Panel building copies from these and takes the size and help
// topic from the tables through them, so the window's own instances must stay in place.
void frmstatusg::buildTemplates() {
    for (const LabelDesign& d : kLabels) {
        QLabel* l = designLabel(d.name, d.caption, d.tip, this);
        l->setAlignment(Qt::AlignCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
        l->setAutoFillBackground(true);
        l->setProperty(kHelpContext, d.helpContext);
        l->resize(platform::pixels(d.width), platform::pixels(d.height));
        (this->*d.array).add(0, l);
    }
    for (const InnerDesign& d : kInners) {
        auto* p = new SSPanel(this);
        p->setObjectName(QString::fromLatin1(d.name));
        p->hide();
        p->setSizeTwips(QSizeF(d.width, d.height));
        p->resize(platform::pixels(d.width), platform::pixels(d.height));
        (this->*d.array).add(0, p);
    }
}

// Turns the stored pane records into panels, then names the rooms. Repairs to the records made on
// the way, here and in load_room_names, fall in one transaction, and an exception leaves before
// the commit.
void frmstatusg::load_panes() {
    platform::Transaction transaction(db);
    info->MoveFirst();
    const RecordCells cell(*info, {room_pane_used, room_pane_panel, room_pane_backcolor, room_pane_channel,
                                   room_pane_caption});
    walkPanes([this, &cell](int tab, int pane) {
        const QVariant used = cell(room_pane_used);
        if (used.isNull()) {
            // A pane never filled in has Null here; it is stored as "0", unused, and gets no
            // panel.
            writeCell(*info, room_pane_used, QStringLiteral("0"));
            return;
        }
        if (used.toString() != QLatin1String("1")) return;
        const int i = wholeNumber(cell(room_pane_panel));
        SSPanel* panel = placePanel(i, tab, pane);
        const auto color = platform::colorValueOf(cell(room_pane_backcolor));
        // A colour that cannot be read ends the whole load, unlike a bad row in load_room_names,
        // which costs that row's name alone.
        if (!color) throw std::invalid_argument("Invalid property value");
        panel->setBackColor(*color);
        const QString channel = cellText(cell(room_pane_channel));
        const QString caption = cellText(cell(room_pane_caption));
        panel->Tag = roomOldTag(channel, caption);
        if (channel == kTextOnly) {
            panel->setToolTip(QString());
            // kBlank is the stored form of no caption and must not appear on the screen as text.
            panel->setCaption(caption == kBlank ? QString() : caption);
        } else {
            build_room_panel(i);
        }
    });
    // Has to follow the walk, since it writes into the lblChan labels that build_room_panel has
    // just made.
    load_room_names();
    transaction.commit();
}

// Puts the inner box and ten labels into panel i, which must already have its final size, because
// its height picks the layout.
void frmstatusg::build_room_panel(int i) {
    SSPanel* panel = SSPanel1[i];
    panel->setCaption(QString());
    panel->setToolTip(kRoomPanelTip);

    // The box first, so that the labels are made where they stay.
    const Layout layout = layoutFor(panel->Height());
    const InnerDesign& inner = kInners[layout];
    SSPanel* box = (this->*inner.array)[0]->copy(panel);
    box->Index = i;
    box->setSizeTwips(QSizeF(inner.width, inner.height));
    (this->*inner.array).add(i, box);

    QLabel* made[std::size(kLabels)];
    for (size_t n = 0; n < std::size(kLabels); ++n) {
        auto& array = this->*kLabels[n].array;
        made[n] = copyLabel(array[0], box);
        array.add(i, made[n]);
    }

    for (size_t n = 0; n < std::size(kLabels); ++n) {
        const LabelDesign& d = kLabels[n];
        made[n]->show();
        // Positions are relative to the box, so they hold for any pane size; just the box is moved
        // to suit the pane.
        made[n]->move(platform::pixels(d.at[layout].left), platform::pixels(d.at[layout].top));
        made[n]->setProperty(kHelpContext, (this->*d.array)[0]->property(kHelpContext));
    }

    box->show();
    // Centred in single precision; a pane smaller than the box shows its middle.
    const float top = (float(panel->Height()) - float(inner.height)) / 2.0f;
    // A panel 3000 wide and 600 high takes the wide box: left is (3000 - 2535) / 2 = 232.5 and top
    // (600 - 795) / 2 = -97.5, so the box is cut equally above and below.
    const float left = (float(panel->Width()) - float(inner.width)) / 2.0f;
    box->move(platform::pixels(left), platform::pixels(top));
}

// Goes through the records by row number instead of by pane and writes the set points' description
// into the name label of the panel each used row gives.
void frmstatusg::load_room_names() {
    const RecordCells cell(*info, {room_pane_used, room_pane_channel, room_pane_panel});
    const RecordCells name(*setpoints, {channel_description});
    for (int row = 0; row <= kLastRoomNameRow; ++row) {
        try {
            info->setAbsolutePosition(row);
            const QVariant used = cell(room_pane_used);
            if (used.isNull()) {
                writeCell(*info, room_pane_used, QStringLiteral("0"));
                continue;
            }
            if (used.toString() != QLatin1String("1")) continue;
            const QVariant channel = cell(room_pane_channel);
            if (!platform::IsNumeric(channel)) {
                // A channel that is not a number cannot lead to a set point row, so the record is
                // turned into a text-only one.
                writeCell(*info, room_pane_channel, kTextOnly);
                continue;
            }
            const int c = wholeNumber(channel);
            // Channel 0 has no set point row; the subtraction below would give -1.
            if (c == 0) continue;
            // Rows count from 0 and channels from 1: channel 1 is row 0, channel 100 row 99.
            setpoints->setAbsolutePosition(c - 1);
            lblChan[wholeNumber(cell(room_pane_panel))]->setText(cellText(name(channel_description)));
        } catch (const std::exception&) {
            // This row's name stays as it is; the others are still read.
        }
    }
}

void frmstatusg::dropPanel(int i) {
    // Labels go before their boxes: a box deletes its child widgets, so the other order would
    // delete the labels twice. The base class drops the outer panel last for the same reason.
    // Index 0 must not be passed, as it holds the templates.
    for (const LabelDesign& d : kLabels) delete (this->*d.array).remove(i);
    for (const InnerDesign& d : kInners) delete (this->*d.array).remove(i);
    GraphicWindow::dropPanel(i);
}
