// Polling of the graphic windows: the buttons lead to the shared polling cycle, which runs
// each window's profile.
#include "status/graphics/GraphicWindow.h"
#include "common/CommandFrame.h"
#include "status/tables/PlantStatus.h"

namespace graphics {

void GraphicWindow::nowstatus_Click() { cycle->nowstatus_Click(); }
void GraphicWindow::startstatus_Click() { cycle->startstatus_Click(); }
void GraphicWindow::send_status_poll() { cycle->send_status_poll(); }

PollProfile graphicProfile(GuardCaller guard, char request, bool resend) {
    PollProfile p;
    p.guard = guard;
    p.poll = QByteArray(1, request) + frame::EOT;
    p.answer = request == 'T' ? ReplyKind::PlantGraphic : ReplyKind::TemperatureGraphic;
    p.replyTimeoutMs = 4000;
    p.resend = resend;
    // An unanswered refresh of the plant-room window just ends: Now can be pressed again.
    p.timeoutBox = resend;
    p.stopEndsWatchdog = true;
    p.nowHidesBanners = true;
    // The seconds stay as the load left them; a period is taken from them whole.
    p.startWritesSeconds = false;
    p.startPeriodCapMs = PollCycle::kMaxSeconds * 1000;
    p.secondsRow = request == 'T' ? plant_refresh_seconds_row : status_refresh_seconds_row;
    if (request == 'T') p.replyChars = plantstatus::kReplyChars;
    return p;
}

}  // namespace graphics
