#pragma once
// The power log window: the unit's Power table as a chart of watts over time, drawn as bars, a
// line or a filled area, with its read-outs, option boxes, zoom and the power log commands.
#include "logs/LogWindow.h"
#include "platform/SpinControl.h"

#include <QRadioButton>

class frmpower : public LogWindow {
    Q_OBJECT
public:
    explicit frmpower(Forms& forms);
    void Form_Load() override;
    // Takes the data log window with it.
    void Form_Unload() override;

    void set_his_graph() override;
    void point_symbols() override;
    void Option1_Click(int index);
    void Text2_Change();

    // One power-used reply, from the receive buffer.
    void power_do(const QString& reply);

    platform::ControlArray<QRadioButton> Option1;  // Bar, Plot, Area
    QLabel* Label1;  // "Bar Cluster Width"
    QLineEdit* Text2;  // bar cluster width
    platform::UpDown* UpDown1;

    void showReadout(const QDateTime& d, double v) override;
    void readoutOutside() override;

protected:
    logrecords::Record decode(const QString& reply, bool first) const override;
    void reloadOptions() override;
    bool spanNeedsLastMinutes() const override { return true; }

private:
    void loadChartType();
    void loadBarWidth();
};
