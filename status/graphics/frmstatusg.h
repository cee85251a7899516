#pragma once
// The room status graphic: one room panel or text-only panel per filled pane.
#include "status/graphics/GraphicWindow.h"
#include "status/tables/TemperatureStatus.h"

class frmstatusg : public graphics::GraphicWindow {
    Q_OBJECT
public:
    explicit frmstatusg(Forms& forms);

    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();

    // Temperature status reply: every room panel painted from it.
    void status_do(const QString& reply);

    // Prints a report of what the window shows to the printer.
    void printgraph_Click() override;
    // Shows what the reply gave one room panel; false when the panel has no labels.
    bool paint_room(const tempstatus::PanelState& state);

    // A press on a room's name outside set-up mode: the left button opens the room's set
    // point sheet (PaneMouse.cpp).
    void lblChan_MouseDown(int index, int button, int shift, double x, double y);

    // Label arrays of the room panels; element 0 of each is its template.
    platform::ControlArray<QLabel> lblChan, lblUser, lblAsoc1, lblAsoc2, lblAsoc3, lblLiq, lblSuc, lblFan, lblDef,
        lblAlm;
    // Inner panels: 1 tall, 2 square, 3 wide.
    platform::ControlArray<graphics::SSPanel> sspnlStatus1, sspnlStatus2, sspnlStatus3;

    QPushButton* stopstatus;  // enabled while the window polls periodically

protected:
    QPushButton* stopButton() const override { return stopstatus; }
    void load_panes() override;
    void dropPanel(int i) override;

private:
    void buildTemplates();
    void build_room_panel(int i);
    void load_room_names();
    // The rooms the pane records show, with their associated channels, in row order.
    std::vector<tempstatus::PaneInput> room_panes(bool& failed);
};
