/*
 * Sets up the room version of the graphic window: a constant design record tells the shared base
 * what is particular to rooms, and the constructor adds the reply handler, the stop button and the
 * templates. Temperature replies go to status_do, and the stop button hands over to the polling
 * cycle.
 */
#include "status/graphics/frmstatusg.h"

#include "common/PollingGuard.h"
#include "platform/Colors.h"

namespace {

using namespace graphics;

const GraphicWindowDesign kDesign = {
    "frmstatusg",
    "Current Status Temperature Graphic",
    "Room Border Width",
    "Set Color of Indicators",
    platform::bgr(0xC0FFC0),
    status_refresh_seconds_row,
    room_graphic_bar_width_row,
    room_graphic_tab_caption,
    0,
    false,
    room_pane_panel,
    &emptyRoomRecord,
    &roomRecord,
};

}  // namespace

frmstatusg::frmstatusg(Forms& f) : GraphicWindow(f, kDesign) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::TemperatureGraphic, "frmstatusg.status_do", [this](const QString& reply) { status_do(reply); });
    stopstatus = new QPushButton(QStringLiteral("St&op Updating Current Status"), this);
    stopstatus->setObjectName(QStringLiteral("stopstatus"));
    stopstatus->setEnabled(false);
    connect(stopstatus, &QPushButton::clicked, this, [this] { stopstatus_Click(); });
    placeStopButton(stopstatus, graphicProfile(GuardCaller::Statusg, 'F', true));
    // Element 0 of the label and inner panel arrays must exist before build_room_panel copies from
    // it.
    buildTemplates();
}

void frmstatusg::stopstatus_Click() { cycle->stopstatus_Click(); }
