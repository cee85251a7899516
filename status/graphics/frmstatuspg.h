#pragma once
// The plant-room status graphic: one compressor, condenser or bank pressure indicator, or a
// text-only panel, per filled pane.
#include "status/graphics/GraphicWindow.h"
#include "status/graphics/PlantIndicator.h"
#include "status/tables/PlantStatus.h"

class frmstatuspg : public graphics::GraphicWindow {
    Q_OBJECT
public:
    explicit frmstatuspg(Forms& forms);

    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();

    // Plant status reply: every indicator painted from it.
    void statuspg_do(const QString& reply);

    // Prints a report of what the window shows to the printer.
    void printgraph_Click() override;

    QPushButton* stopstatus;  // enabled while the window polls periodically

    // Label arrays of the indicators; element 0 of each is its template.
    platform::ControlArray<QLabel> lblComp, lblCompSe, lblCompS, lblCompS2, lblCompS3, lblCompS4, lblCompS5, lblCompS6,
        lblCompS7, lblCompS8, lblCond, lblCondS, lblCondS2, lblCondS3, lblCondS4, lblbnk, lblSucP, lblDisP, lblLiqP,
        lblLiq;
    // Inner panels: 1 compressor, 2 condenser, 3 bank pressures.
    platform::ControlArray<graphics::SSPanel> sspnlStatus1, sspnlStatus2, sspnlStatus3;

    // Element i of a label array; null when the indicator has none.
    QLabel* label(graphics::plant::Label l, int i) const;

protected:
    QPushButton* stopButton() const override { return stopstatus; }
    void load_panes() override;
    void dropPanel(int i) override;

private:
    void buildTemplates();
    // From the pane record info is on and the set points, read through the load's cells.
    void build_indicator(int i, const graphics::RecordCells& pane, const graphics::RecordCells& setpoint);
    // The set point cells build_indicator reads, every channel's at once.
    graphics::RecordCells indicator_setpoints() const;
    // The filled panes in row order, with their compressor or condenser set points.
    std::vector<plantstatus::PaneInput> plant_panes();
    void paint_plant(const plantstatus::PanelState& state);
};
