#pragma once
// The plant-room status graphic: one compressor, condenser or bank pressure indicator, or a
// text-only panel, per filled pane.
#include "status/graphics/GraphicWindow.h"

class frmstatuspg : public graphics::GraphicWindow {
    Q_OBJECT
public:
    explicit frmstatuspg(Forms& forms);

    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();

    // Plant status reply.
    void statuspg_do();

    QPushButton* stopstatus;  // enabled while the window polls periodically

protected:
    QPushButton* stopButton() const override { return stopstatus; }
    void load_panes() override;

private:
    void build_indicator(int i);
};
