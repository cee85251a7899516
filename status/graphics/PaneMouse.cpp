/*
 * Routes mouse events from the controls inside a panel to its window. GraphicWindow::watchPanels
 * gives the panels a filter each, which looks up the control's row by name and passes moves to
 * panelMouseMove and presses to the pane menu. A press on a room name outside setup mode goes to
 * lblChan_MouseDown instead, which finds the room's channel through the pane records and opens the
 * set point sheet. Positions arrive relative to the control and are converted to the splitter of
 * the current tab.
 */
#include "status/graphics/PaneMouse.h"

#include "common/FrameFace.h"
#include "platform/MouseCodes.h"
#include "platform/Numbers.h"
#include "status/graphics/GraphicWindow.h"
#include "status/graphics/frmstatusg.h"

#include <QMouseEvent>
#include <iterator>

namespace graphics {

using platform::vbButton;
using platform::vbShift;

namespace {

const MouseRow kRoomRows[] = {
    {"SSPanel1", Press::Delete, true},     {"sspnlStatus1", Press::Delete, true}, {"sspnlStatus2", Press::Delete, true},
    {"sspnlStatus3", Press::Delete, true}, {"lblChan", Press::Sheet, true},       {"lblUser", Press::Split, true},
    {"lblAsoc1", Press::Delete, true},     {"lblAsoc2", Press::Delete, true},     {"lblAsoc3", Press::Delete, true},
    {"lblLiq", Press::Delete, true},       {"lblSuc", Press::Delete, true},       {"lblFan", Press::Delete, true},
    {"lblDef", Press::Delete, true},       {"lblAlm", Press::Delete, true},
};

// Pressing and tracking are independent: lblCond opens the menu without following the mouse, while
// lblCondS and lblCompS follow it but ignore presses.
const MouseRow kPlantRows[] = {
    {"SSPanel1", Press::Delete, true},     {"sspnlStatus1", Press::Delete, true}, {"sspnlStatus2", Press::Delete, true},
    {"sspnlStatus3", Press::Delete, true}, {"lblLiqP", Press::Delete, true},      {"lblDisP", Press::Delete, true},
    {"lblSucP", Press::Delete, true},      {"lblLiq", Press::Delete, true},       {"lblCond", Press::Delete, false},
    {"lblCondS", Press::None, true},       {"lblComp", Press::Split, true},       {"lblCompS", Press::None, true},
};

}  // namespace

// Names are compared exactly, case included. The result points into a static table, so it stays
// valid and must not be deleted.
const MouseRow* mouseRow(bool room, const QString& control) {
    const auto find = [&control](const auto& rows) -> const MouseRow* {
        for (const MouseRow& r : rows)
            if (control == QLatin1String(r.control)) return &r;
        return nullptr;
    };
    return room ? find(kRoomRows) : find(kPlantRows);
}

// The panel is the QObject parent, so the filter is destroyed with it and watchPanel can find it
// again among the panel's children.
PanelMouse::PanelMouse(GraphicWindow& window, SSPanel* panel) : QObject(panel), window_(window), panel_(panel) {}

void PanelMouse::watchAll() {
    // findChildren leaves out the panel itself, so it is added by hand. Controls created later are
    // not watched until this runs again; a repeated run still leaves one filter per widget.
    QList<QWidget*> widgets = panel_->findChildren<QWidget*>();
    widgets.prepend(panel_);
    for (QWidget* w : widgets) {
        // Without tracking, Qt reports moves only while a button is held.
        w->setMouseTracking(true);
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

bool PanelMouse::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    // Whatever happens, the event stays with the control it reached.
    if (type == QEvent::MouseButtonDblClick) return true;
    auto* control = static_cast<QWidget*>(watched);
    auto* e = static_cast<QMouseEvent*>(event);
    const bool room = window_.objectName() == QLatin1String("frmstatusg");
    // The panel is recognised by its address, whatever its object name is; the controls inside go
    // by theirs.
    const MouseRow* row = mouseRow(room, watched == panel_ ? QStringLiteral("SSPanel1") : watched->objectName());
    if (!row) return true;
    const int i = panel_->Index;
    const double x = e->position().x(), y = e->position().y();

    if (type == QEvent::MouseMove) {
        // A move carries the buttons being held, while the press below uses button(), the one that
        // caused the event; for a move button() is always none.
        if (row->track) window_.panelMouseMove(i, vbButton(e->buttons()), vbShift(e->modifiers()), x, y);
        return true;
    }

    const int button = vbButton(e->button());
    MenuState state = MenuState::Delete;
    switch (row->press) {
    case Press::None:
        return true;
    case Press::Sheet:
        // In setup mode the room name acts like the other labels: the break leads to the menu with
        // state Delete.
        if (!window_.setupMode()) {
            if (auto* rooms = qobject_cast<frmstatusg*>(&window_))
                rooms->lblChan_MouseDown(i, button, vbShift(e->modifiers()), x, y);
            return true;
        }
        break;
    case Press::Delete:
        break;
    case Press::Split:
        state = MenuState::Split;
        break;
    }
    // The click as the splitter of the tab sees it, so the commands find the pane pressed.
    const PaneSplitter* splitter = window_.SSSplitter1[window_.current_tab];
    // Goes up from the control to the window and down into the splitter, because the window is an
    // ancestor of both.
    const QPointF at = splitter->mapFrom(&window_, control->mapTo(&window_, e->position()));
    window_.menuPress(state, button, at, e->globalPosition().toPoint(), i);
    return true;
}

// ---- the window's side ----

void GraphicWindow::watchPanel(SSPanel* panel) {
    auto* mouse = panel->findChild<PanelMouse*>(QString(), Qt::FindDirectChildrenOnly);
    if (!mouse) mouse = new PanelMouse(*this, panel);
    mouse->watchAll();
}

void GraphicWindow::watchPanels() {
    for (const auto& [i, panel] : SSPanel1)
        if (i > 0) watchPanel(panel);
}

void GraphicWindow::panelMouseMove(int i, int button, int shift, double x, double y) {
    // The panel under the mouse is recorded below even when tracking is off or the panel is gone.
    if (pane_tracking && SSPanel1.has(i)) {
        // The control's position taken from the corner of its panel, in the splitter's terms.
        const PaneSplitter* splitter = SSSplitter1[current_tab];
        const QPoint corner = splitter->mapFrom(this, SSPanel1[i]->mapTo(this, QPoint(0, 0)));
        SSSplitter1_MouseMove(current_tab, button, shift, corner.x() + x, corner.y() + y);
    }
    panel_under_mouse = i;
}

}  // namespace graphics

// ---- the room's set point sheet ----

void frmstatusg::lblChan_MouseDown(int index, int button, int, double, double) {
    if (setup_mode || button != 1) return;
    // An open sheet is closed before the new room is looked up, so it stays closed if a check
    // below ends the call.
    if (sheet_open) forms.frame().closeSetpointSheet();
    // The record of the pane that holds this very panel: its channel is the room's.
    if (!SSPanel1.has(index)) return;
    const graphics::SSPanel* panel = SSPanel1[index];
    // row runs on across tabs, as the pane records do. With four panes in tab 0, the second pane
    // of tab 1 is row 5.
    int row = 0, found = -1;
    for (int t = 0; t < graphics::kTabs && found < 0; ++t) {
        const graphics::PaneSplitter* s = SSSplitter1[t];
        for (int k = 0; k < s->paneCount(); ++k, ++row)
            if (s->control(k) == panel) {
                found = row;
                break;
            }
    }
    if (found < 0 || found >= graphics::kPaneRecordRows || !lblChan.has(index)) return;
    // Reading a field needs the table's current record moved, so the position is put back for
    // other users of info. A negative position means there is none to restore.
    const int saved = info->AbsolutePosition();
    QString channel;
    try {
        info->setAbsolutePosition(found);
        channel = info->Fields(graphics::room_pane_channel).toString();
        if (saved >= 0) info->setAbsolutePosition(saved);
    } catch (const std::exception&) {
        return;
    }
    if (platform::WholeDigits(channel) != 3) return;
    const int c = channel.toInt();
    // Channel "007" gives 7; "000", which marks a text-only pane, falls out here.
    if (c < 1 || c > 100) return;
    // openSetpointSheet takes no arguments, so channel and title are set before the call.
    sheet_channel = qint16(c);
    sheet_title = lblChan[index]->text();
    try {
        forms.frame().openSetpointSheet();
    } catch (const std::exception&) {
    }
}
