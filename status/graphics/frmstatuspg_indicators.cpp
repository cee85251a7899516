// Plant-room indicators: built in the panes from the pane records and the set points.
#include "common/SetpointColumns.h"
#include "platform/Twips.h"
#include "status/graphics/frmstatuspg.h"

#include <QFont>
#include <cmath>

using namespace graphics;

namespace {

using Labels = platform::ControlArray<QLabel> frmstatuspg::*;
using Inners = platform::ControlArray<SSPanel> frmstatuspg::*;

using setpointcol::compressor_type, setpointcol::equalizer_time, setpointcol::condenser_type;
const char* const kHelpContext = "WhatsThisHelpID";

// One row describes a label array completely, so building, looking up and dropping labels are
// loops over the table instead of code per array.
struct LabelDesign {
    plant::Label label;
    Labels array;
    const char* name;
    const char* caption;
    bool sized;  // sized to its text and left-aligned; else 735 wide and centred
    const char* tip;
    int helpContext;  // 0: none
};

// The label templates of the window's design, one per array, in the order of plant::Label.
const LabelDesign kLabels[] = {
    {plant::Comp, &frmstatuspg::lblComp, "lblComp", "Comp ", false, "The compressor number.", 0},
    {plant::CompSe, &frmstatuspg::lblCompSe, "lblCompSe", "Equal", false, "If displayed, the equalizer solenoid is ON.", 18555},
    {plant::CompS, &frmstatuspg::lblCompS, "lblCompS", "Stage 1", false, "If displayed, stage 1 is ON.", 18537},
    {plant::CompS2, &frmstatuspg::lblCompS2, "lblCompS2", "Stage 2", false, "If displayed, stage 2 is ON.", 18556},
    {plant::CompS3, &frmstatuspg::lblCompS3, "lblCompS3", "Stage 3", false, "If displayed, stage 3 is ON.", 18557},
    {plant::CompS4, &frmstatuspg::lblCompS4, "lblCompS4", "Stage 4", false, "If displayed, stage 4 is ON.", 18558},
    {plant::CompS5, &frmstatuspg::lblCompS5, "lblCompS5", "Stage 5", false, "If displayed, stage 5 is ON.", 18559},
    {plant::CompS6, &frmstatuspg::lblCompS6, "lblCompS6", "Stage 6", false, "If displayed, stage 6 is ON.", 18560},
    {plant::CompS7, &frmstatuspg::lblCompS7, "lblCompS7", "Stage 7", false, "If displayed, stage 7 is ON.", 18561},
    {plant::CompS8, &frmstatuspg::lblCompS8, "lblCompS8", "Stage 8", false, "If displayed, stage 8 is ON.", 18562},
    {plant::Cond, &frmstatuspg::lblCond, "lblCond", "Cond ", false, "The condenser number.", 0},
    {plant::CondS, &frmstatuspg::lblCondS, "lblCondS", "Stage 1", false, "If displayed, stage 1 is ON.", 18539},
    {plant::CondS2, &frmstatuspg::lblCondS2, "lblCondS2", "Stage 2", false, "If displayed, stage 2 is ON.", 18553},
    {plant::CondS3, &frmstatuspg::lblCondS3, "lblCondS3", "Stage 3", false, "If displayed, stage 3 is ON.", 18552},
    {plant::CondS4, &frmstatuspg::lblCondS4, "lblCondS4", "Stage 4", false, "If displayed, stage 4 is ON.", 18554},
    {plant::Bnk, &frmstatuspg::lblbnk, "lblbnk", "Bank ", true, "The bank number these pressures belong to.", 0},
    {plant::SucP, &frmstatuspg::lblSucP, "lblSucP", "????", true, "The suction pressure.", 0},
    {plant::DisP, &frmstatuspg::lblDisP, "lblDisP", "????", true, "The discharge pressure.", 0},
    {plant::LiqP, &frmstatuspg::lblLiqP, "lblLiqP", "????", true, "The liquid pump pressure.", 0},
    {plant::Liq, &frmstatuspg::lblLiq, "lblLiq", "Liquid ", true, "Displays if the liquid pump is ON or OFF.", 0},
};
// Catches a missing or extra row, but not two rows swapped: label() and build_indicator index the
// table by the enum value, so the order has to be kept by hand.
static_assert(std::size(kLabels) == plant::kLabels);

// Indexed by the indicator's inner number less one, and in the same order as the names in
// buildTemplates.
const Inners kInners[] = {&frmstatuspg::sspnlStatus1, &frmstatuspg::sspnlStatus2, &frmstatuspg::sspnlStatus3};

// In twips: at 15 twips a pixel, 49 by 14 pixels.
constexpr double kLabelWidth = 735, kLabelHeight = 210;

}  // namespace

// Stores each template as element 0 of its array. build_indicator copies from there, so this must
// run before the first pane is loaded.
void frmstatuspg::buildTemplates() {
    for (const LabelDesign& d : kLabels) {
        QLabel* l = designLabel(d.name, d.caption, d.tip, this);
        l->setAlignment(d.sized ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (d.helpContext) l->setProperty(kHelpContext, d.helpContext);
        // Kept as a property so that paint_plant can tell, without this table, which labels to
        // resize after a new text.
        l->setProperty("AutoSize", d.sized);
        if (d.sized)
            l->adjustSize();
        else
            l->resize(platform::pixels(kLabelWidth), platform::pixels(kLabelHeight));
        (this->*d.array).add(0, l);
    }
    const char* const names[] = {"sspnlStatus1", "sspnlStatus2", "sspnlStatus3"};
    for (int k = 0; k < 3; ++k) {
        auto* p = new SSPanel(this);
        p->setObjectName(QString::fromLatin1(names[k]));
        p->hide();
        (this->*kInners[k]).add(0, p);
    }
}

// Returns null for a panel whose indicator lacks this label, so callers must test the result.
// Index 0 would give the template, not an indicator's label.
QLabel* frmstatuspg::label(plant::Label l, int i) const {
    const auto& array = this->*kLabels[l].array;
    return array.has(i) ? array[i] : nullptr;
}

// Reads from whichever record setpoints is on, so build_indicator moves there first.
RecordCells frmstatuspg::indicator_setpoints() const {
    return RecordCells(*setpoints, {compressor_type, equalizer_time, condenser_type});
}

// Works in three steps: the pane's kind selects a layout from plant::, a copy of the matching
// inner panel is scaled to the pane, and the labels the layout lists are copied into it. All the
// pieces are stored under the pane's index i, which is how painting, printing and dropPanel find
// them again.
void frmstatuspg::build_indicator(int i, const RecordCells& pane, const RecordCells& setpoint) {
    // The pane's own panel shows no text: everything is in the indicator.
    SSPanel* panel = SSPanel1[i];
    panel->setCaption(QString());
    panel->setToolTip(QString());

    const int kind = wholeNumber(pane(plant_pane_kind));
    const int number = wholeNumber(pane(plant_pane_number));
    const double H = panel->Height();
    plant::Indicator ind;
    switch (kind) {
    case 1:
        // Numbers count from 1 and record positions from 0: compressor 5 reads position 4. The
        // move has to come before the setpoint reads, which take the current record.
        setpoints->setAbsolutePosition(number - 1);
        ind = plant::compressor(number, wholeNumber(setpoint(compressor_type)),
                                wholeNumber(setpoint(equalizer_time)) != 0, H);
        break;
    case 2:
        setpoints->setAbsolutePosition(number - 1);
        ind = plant::condenser(number, wholeNumber(setpoint(condenser_type)), H);
        break;
    case 3: {
        int flags[3];
        // The first option is the bank number, passed separately below; the three after it are the
        // suction, discharge and liquid flags.
        for (int k = 0; k < 3; ++k) flags[k] = wholeNumber(pane(plant_pane_options + 1 + k));
        ind = plant::bank(wholeNumber(pane(plant_pane_options)), flags[0], flags[1], flags[2], H);
        break;
    }
    default: return;
    }

    auto& inners = this->*kInners[ind.inner - 1];
    // The panel becomes the parent of the copy, so the box is placed in the panel's own
    // coordinates.
    SSPanel* box = inners[0]->copy(panel);
    box->Index = i;
    const double zoom = plant::zoom(ind, panel->Width(), H);
    // A negative width or height from the layout counts as zero.
    const QSizeF size(std::max(0.0, ind.width) * zoom, std::max(0.0, ind.height) * zoom);
    box->setSizeTwips(size);
    box->resize(platform::pixels(size.width()), platform::pixels(size.height()));
    inners.add(i, box);
    for (const plant::Place& p : ind.labels) {
        const LabelDesign& d = kLabels[p.label];
        auto& array = this->*d.array;
        QLabel* l = copyLabel(array[0], box);
        array.add(i, l);
        if (d.helpContext) l->setProperty(kHelpContext, d.helpContext);
        // Without a caption or tip of its own the label keeps the template's.
        if (p.caption) l->setText(*p.caption);
        if (p.tip) l->setToolTip(*p.tip);
        l->setProperty("AutoSize", d.sized);
        // Only enlargement touches font and label size; at a zoom of 1 or less the text keeps its
        // designed size. With zoom 1.5 a 49 by 14 pixel label becomes 74 by 21, or larger if the
        // text in the new font needs it, which is why the font is set before sizeHint is asked.
        if (zoom > 1) {
            QFont f = l->font();
            f.setPointSizeF(f.pointSizeF() * zoom);
            l->setFont(f);
            if (!d.sized)
                l->resize(QSize(int(std::lround(l->width() * zoom)), int(std::lround(l->height() * zoom)))
                              .expandedTo(l->sizeHint()));
        }
        // Comes after the text and font are final, because the size is taken from both.
        if (d.sized) l->adjustSize();
        l->move(platform::pixels(p.left * zoom), platform::pixels(p.top * zoom));
        l->setVisible(p.visible);
    }
    // A label sized by its text, or the last stage line, may reach a little past the designed
    // size: the panel grows to hold its labels whole.
    QRect held(QPoint(0, 0), box->size());
    // Hidden labels count as well, so a stage line that a later reply shows already has its room.
    for (QLabel* l : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) held |= l->geometry();
    if (held.size() != box->size()) box->resize(held.size());
    box->show();
    // Centring uses the size before growth, so any extra width or height goes to the right and
    // bottom and the designed part stays in place.
    box->move(platform::pixels(plant::centred(panel->Width(), size.width())),
              platform::pixels(plant::centred(H, size.height())));
}

// Works from the inside out: labels, then inner panel, then the pane's panel in the base class.
// Deleting a Qt parent deletes its children, so the other order would leave the arrays holding
// pointers to labels already gone.
void frmstatuspg::dropPanel(int i) {
    for (const LabelDesign& d : kLabels) delete (this->*d.array).remove(i);
    for (Inners a : kInners) delete (this->*a).remove(i);
    GraphicWindow::dropPanel(i);
}
