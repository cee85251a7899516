// The temperature status table's reply and its alarm flash; the polling is PolledTable's.
#include "common/SetpointColumns.h"
#include "platform/Numbers.h"
#include "platform/SpinControl.h"
#include "status/tables/TemperatureStatus.h"
#include "status/tables/frmstatus.h"

namespace {

// Turns a temperature status reply into the table's texts and colours. The rows' channels, control
// types and associated channels are collected from the database first and handed to the decoder
// with the reply. A value absent from the decoded record leaves its box unchanged. Replies and the
// flash timer share the alarm boxes, whose colour is the alarm state itself.
constexpr int kControlTypeColumn = setpointcol::channel_control_type;
constexpr int kAssocColumn = 26;  // 26-28
constexpr int kRoomChannels = 100;

// Rounds halves to even, so 2.5 gives 2; a cell that does not convert to a number gives the
// fallback.
int cellNumber(const platform::Recordset& rs, int column, int fallback) {
    bool ok = false;
    const double v = platform::ToNumber(rs.Fields(column), &ok);
    return ok ? int(platform::RoundHalfEven(v)) : fallback;
}

}  // namespace

void frmstatus::Timer2_Timer() {
    const QColor face = colours::buttonFace();
    for (int i = 0; i < kRows; ++i) {
        ColourBox* a = alarm[i];
        // Face colour means no alarm. Any other colour alternates between light red and yellow
        // until a reply restores the face.
        if (a->BackColor() == face) continue;
        a->setBackColor(a->BackColor() == colours::kLightRed ? colours::kYellow : colours::kLightRed);
    }
}

void frmstatus::status_do(const QString& reply) {
    cycle->replyBegins();
    datain = reply;
    Text10[2]->setText(datain.left(19));
    if (!info || !setpoints) return;

    std::array<tempstatus::RowInput, tempstatus::kRows> rows{};
    for (int i = 0; i < kRows; ++i) {
        const int c = rowChannel(i);
        rows[size_t(i)].channel = c;
        if (c == 0) continue;
        // Set point records count from 0, so channel 37 is record 36.
        setpoints->setAbsolutePosition(c - 1);
        rows[size_t(i)].type = cellNumber(*setpoints, kControlTypeColumn, 0);
        // Channels above 100 keep the default associations of RowInput.
        if (c <= kRoomChannels)
            for (int k = 0; k < 3; ++k)
                rows[size_t(i)].assoc[size_t(k)] = cellNumber(*setpoints, kAssocColumn + k, tempstatus::kNoChannel);
    }
    info->MoveFirst();
    const tempstatus::Record rec = tempstatus::decode(datain, rows, link().version());

    const QColor face = colours::buttonFace();
    for (int i = 0; i < kRows; ++i) {
        const tempstatus::RowResult& r = rec.rows[size_t(i)];
        if (r.pid) pid[i]->setText(*r.pid);
        if (r.fans) fans[i]->setText(*r.fans);
        if (r.temp) Temp[i]->setText(*r.temp);
        if (r.alarm) alarm[i]->setBackColor(*r.alarm ? colours::kLightRed : face);
        ColourBox* assoc[] = {assoc1[i], assoc2[i], assoc3[i]};
        for (int k = 0; k < 3; ++k) {
            if (!r.assoc[size_t(k)]) continue;
            assoc[k]->setText(r.assoc[size_t(k)]->text);
            assoc[k]->setVisible(r.assoc[size_t(k)]->visible);
        }
        if (const auto& a = r.outputs[0]) {
            const int type = rows[size_t(i)].type;
            liquid[i]->setBackColor(*a ? colours::kLightRed : face);
            // The first output drives both boxes, but types 0 and 7 keep the PID box at face
            // colour even when it is on. An unreadable type counts as 0.
            pid[i]->setBackColor(type == 0 || type == 7 ? face : (*a ? colours::kLightRed : face));
        }
        if (const auto& b = r.outputs[1]) fans[i]->setBackColor(*b ? colours::kGreen : face);
        if (const auto& c = r.outputs[2]) defrost[i]->setBackColor(*c ? colours::kYellow : face);
        if (const auto& d = r.outputs[3]) suction[i]->setBackColor(*d ? colours::kLightRed : face);
    }
    for (int k = 0; k < tempstatus::kBankValues; ++k)
        if (rec.banks[size_t(k)]) suc[k]->setText(*rec.banks[size_t(k)]);
    for (int j = 0; j < tempstatus::kBanks; ++j)
        if (rec.bankTemps[size_t(j)]) TempP[j]->setText(*rec.bankTemps[size_t(j)]);

    // By now the decoded values are on screen, even if the record was incomplete.
    cycle->replyEnds(rec.complete());
}
