#pragma once
// The mouse on a log chart: cross-hair markers, the point read-out, and a zoom to the time
// range dragged between two logged points, handed over to the window's scroll bar.
#include "platform/Chart.h"

#include <QDateTime>
#include <optional>

class LogWindow;

class ChartZoom {
public:
    explicit ChartZoom(LogWindow& window) : w_(window) {}
    // The chart's conversions; tests put a geometry of their own here.
    const platform::ChartGeometry* geometry = nullptr;

    void MouseDown(int button, int shift, int px, int py);
    void MouseMove(int button, int shift, int px, int py);
    void MouseUp(int button, int shift, int px, int py);

private:
    // Position of the logged point under the pixel in minutes from the first record.
    std::optional<int> locate(int px, int py);
    void moveMarkers(int px, int py);

    LogWindow& w_;
    // Working values kept between the handlers.
    platform::ChartNearest near_;
    double x_ = 0, v_ = 0;
    QDateTime date_;
};
