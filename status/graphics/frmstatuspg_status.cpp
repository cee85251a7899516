// The plant status reply painted on the plant-room indicators.
#include "common/SetpointColumns.h"
#include "status/graphics/frmstatuspg.h"

using namespace graphics;

namespace {

using setpointcol::compressor_type, setpointcol::equalizer_time, setpointcol::condenser_type;
constexpr int kSetpointRows = setpointcol::kRows;

}  // namespace

// Reads the pane rows in one call and joins each compressor or condenser to its set points. A pane
// whose set points are not found is still returned, with type and equalizer unset;
// printgraph_Click throws on such a pane.
std::vector<plantstatus::PaneInput> frmstatuspg::plant_panes() {
    std::vector<plantstatus::PaneInput> panes;
    const QList<QVariantList> rows = info->Rows(
        0, kPaneRecordRows,
        {plant_pane_kind, plant_pane_number, plant_pane_panel, plant_pane_options, plant_pane_options + 1,
         plant_pane_options + 2, plant_pane_options + 3});
    // Filled at the first compressor or condenser pane and reused for the rest, so a window with
    // only bank panes does not read the set points.
    QList<QVariantList> types;
    for (const QVariantList& row : rows) {
        plantstatus::PaneInput in;
        in.kind = clampedWhole(cellNumber(row[0]));
        in.number = clampedWhole(cellNumber(row[1]));
        if (in.kind == 0 || in.number == 0) continue;
        in.panel = cellWhole(row[2]).value_or(-1);
        in.bank = cellWhole(row[3]).value_or(0);
        // Cells 4 to 6 are the suction, discharge and liquid flags; only the exact text "1" sets
        // one, and null counts as off.
        for (int k = 0; k < 3; ++k) in.options[size_t(k)] = !row[4 + k].isNull() && row[4 + k].toString() == QLatin1String("1");
        if ((in.kind == 1 || in.kind == 2) && in.number >= 1 && in.number <= kSetpointRows) {
            if (types.isEmpty()) types = setpoints->Rows(0, kSetpointRows, {compressor_type, equalizer_time, condenser_type});
            // The read may give fewer rows than asked for, so the index is checked again: number 5
            // uses types[4] and needs at least five rows.
            if (in.number <= types.size()) {
                const QVariantList& t = types[in.number - 1];
                if (in.kind == 1) {
                    in.type = cellWhole(t[0]);
                    in.equalizer = cellWhole(t[1]);
                } else {
                    in.type = cellWhole(t[2]);
                }
            }
        }
        panes.push_back(in);
    }
    return panes;
}

// Changes only what the state carries: an absent caption or visibility leaves the label as the
// previous reply left it.
void frmstatuspg::paint_plant(const plantstatus::PanelState& s) {
    for (const plantstatus::LabelState& l : s.labels) {
        // A label the pane's indicator was not built with is left out.
        QLabel* label = this->label(l.label, s.panel);
        if (!label) continue;
        if (l.caption) label->setText(*l.caption);
        // Has to follow setText, as the new size comes from the new text.
        if (label->property("AutoSize").toBool()) label->adjustSize();
        if (l.visible) label->setVisible(*l.visible);
    }
}

// Opens the reply with replyBegins and closes it with replyEnds only when every field was read; an
// incomplete record or an exception returns without closing it.
void frmstatuspg::statuspg_do(const QString& reply) {
    // A reply under the load's own boxes finds no database open yet.
    if (setup_mode || !info) return;
    cycle->replyBegins();
    datain = reply;
    cmdTimeBase->setText(datain.left(19));
    try {
        // plant_panes runs inside the try, so a failed database read ends the reply in the same
        // way as a bad field.
        const plantstatus::PaneRecord rec = plantstatus::decodePanes(datain, plant_panes());
        // Painting comes before the completeness test, so the panels that were decoded show their
        // new values even when a later field did not read.
        for (const plantstatus::PanelState& s : rec.panels) paint_plant(s);
        // A field that does not read ends it: not green, and the watchdog runs on.
        if (!rec.complete()) return;
    } catch (const std::exception&) {
        return;
    }
    cycle->replyEnds(true);
}
