#pragma once
// The data log window: the unit's History table as a chart of up to 20 chosen channels, with
// its read-outs, option boxes, zoom and scroll bar, and the data log commands.
#include "logs/LogWindow.h"

#include <QString>

class frmhistory : public LogWindow {
    Q_OBJECT
public:
    explicit frmhistory(Forms& forms);
    void Form_Load() override;
    void Form_Unload() override;

    // Rebuilds the series from the stored channel choice; leaves the chart in batch mode.
    void set_his_graph() override;
    void point_symbols() override;

    void chanselect_Click();

    // One data-log reply, from the receive buffer.
    void history_do(const QString& reply);

    QPushButton* chanselect;

    int locateGroup() const override;
    void showReadout(const QDateTime& d, double v) override;
    void readoutOutside() override {}

protected:
    logrecords::Record decode(const QString& reply, bool first) const override;
};
