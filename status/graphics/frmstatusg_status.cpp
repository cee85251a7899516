// The temperature status reply painted on the room panels.
#include "common/SetpointColumns.h"
#include "status/graphics/frmstatusg.h"

using namespace graphics;

namespace {

constexpr int kAssocColumn = 26;  // 26-28
constexpr int kSetpointRows = setpointcol::kRows;

}  // namespace

std::vector<tempstatus::PaneInput> frmstatusg::room_panes(bool& failed) {
    std::vector<tempstatus::PaneInput> panes;
    try {
        // Every reply walks all the pane rows: read them, and the rooms' set point rows, at once.
        const QList<QVariantList> rows = info->Rows(0, kPaneRecordRows, {room_pane_used, room_pane_channel, room_pane_panel});
        QList<QVariantList> assoc;
        for (const QVariantList& row : rows) {
            if (cellNumber(row[0]) == 0) continue;
            const double c = cellNumber(row[1]);
            if (c == 0) continue;
            tempstatus::PaneInput in;
            in.channel = clampedWhole(c);
            // An index that is not a number names no panel: the painting stops there.
            in.panel = cellWhole(row[2]).value_or(-1);
            // A room without a set point row leaves its associated channels unread: the
            // painting stops after its temperature and alarm.
            if (in.channel >= 1 && in.channel <= kSetpointRows) {
                if (assoc.isEmpty()) assoc = setpoints->Rows(0, kSetpointRows, {kAssocColumn, kAssocColumn + 1, kAssocColumn + 2});
                if (in.channel <= assoc.size())
                    for (int k = 0; k < 3; ++k) in.assoc[size_t(k)] = cellWhole(assoc[in.channel - 1][k]);
            }
            panes.push_back(in);
            if (!in.assoc[0] || !in.assoc[1] || !in.assoc[2]) break;  // nothing after it is painted
        }
    } catch (const std::exception&) {
        failed = true;
    }
    return panes;
}

bool frmstatusg::paint_room(const tempstatus::PanelState& s) {
    const int i = s.panel;
    if (!lblUser.has(i)) return false;
    if (s.user) lblUser[i]->setText(*s.user);
    if (s.alarm) lblAlm[i]->setVisible(*s.alarm);
    QLabel* assoc[] = {lblAsoc1[i], lblAsoc2[i], lblAsoc3[i]};
    for (size_t k = 0; k < 3; ++k) {
        if (!s.assoc[k]) continue;
        if (s.assoc[k]->visible) assoc[k]->setText(s.assoc[k]->text);
        assoc[k]->setVisible(s.assoc[k]->visible);
    }
    QLabel* marks[] = {lblLiq[i], lblFan[i], lblDef[i], lblSuc[i]};
    for (size_t f = 0; f < 4; ++f)
        if (s.marks[f]) marks[f]->setVisible(*s.marks[f]);
    return true;
}

void frmstatusg::status_do(const QString& reply) {
    // A reply under the load's own boxes finds no database open yet.
    if (setup_mode || !info) return;
    cycle->replyBegins();
    bool complete = false;
    try {
        datain = reply;
        cmdTimeBase->setText(datain.left(19));
        bool failed = false;
        const std::vector<tempstatus::PaneInput> panes = room_panes(failed);
        const tempstatus::RoomRecord rec = tempstatus::decodeRooms(datain, panes);
        complete = rec.complete() && !failed;
        for (const tempstatus::PanelState& s : rec.panels)
            if (!paint_room(s)) {
                complete = false;
                break;
            }
    } catch (const std::exception&) {
        complete = false;
    }
    cycle->replyEnds(complete);
}
