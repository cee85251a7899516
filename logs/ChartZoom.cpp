/*
 * Follows a drag over the chart through state kept in the window: zoom_state is 0 with no start, 1
 * once a press has set view_start, and 2 once the release has set view_end. Both ends come from
 * locate(), and the release then passes the range to the scroll bar and the axis. `geometry` must
 * be set before a handler runs.
 */
#include "logs/ChartZoom.h"

#include "logs/LogWindow.h"

#include <cmath>

using platform::kChartHole;
using platform::kRegionPlot;

// Gives nothing when the pixel is off the plot, no point is near, or the point has no usable time.
// near_, x_ and date_ may have changed even then.
std::optional<int> ChartZoom::locate(int px, int py) {
    const int g = w_.locateGroup();
    if (geometry->pixelToData(g, px, py).region != kRegionPlot) return std::nullopt;
    const std::optional<platform::ChartNearest> n = geometry->nearestPoint(g, px, py);
    if (!n) return std::nullopt;
    near_ = *n;
    // From here a step the chart cannot answer is skipped.
    if (const auto x = geometry->xValue(g, near_.series, near_.point)) x_ = *x;
    date_ = geometry->timeOf(x_);
    if (x_ == kChartHole) return std::nullopt;
    const auto x1 = geometry->xValue(g, 1, 1);
    if (!x1 || *x1 == kChartHole) return std::nullopt;
    // Minutes from the first record: the units of the axis and of the scroll bar.
    const double p = std::floor(x_ - *x1);
    // The negated form also refuses NaN, for which both comparisons are false. A point at 754.6
    // with the first record at 700 gives minute 54.
    if (!(p >= 0 && p <= w_.full_end)) return std::nullopt;
    return int(p);
}

void ChartZoom::moveMarkers(int px, int py) {
    const platform::ChartDataAt at = geometry->pixelToData(1, px, py);
    w_.Chart->setMarkerValue(QStringLiteral("X"), at.x);
    w_.Chart->setMarkerValue(QStringLiteral("Y"), at.y);
}

void ChartZoom::MouseDown(int button, int shift, int px, int py) {
    if (w_.log_upload_running) return;
    // Cleared ahead of the exits below, so a refused press leaves no start for MouseUp to zoom
    // from.
    w_.zoom_state = 0;
    if (shift == 1 || w_.key_shift == 1) return;
    if (button != 1) return;
    const std::optional<int> p = locate(px, py);
    if (!p) return;
    w_.view_start = *p;
    w_.zoom_state = 1;
    w_.Chart->setBatched(true);
    // Label 3 marks where the drag began, just under the plot's top, until the release hides it.
    w_.Chart->setLabelPos(3, QPoint(px, geometry->plotTop() + 6));
    w_.Chart->setLabelVisible(3, true);
    w_.Chart->setBatched(false);
}

// With button 1 held only the markers follow the pointer; the read-out is updated only while no
// button is down.
void ChartZoom::MouseMove(int button, int /*shift*/, int px, int py) {
    if (w_.log_upload_running) return;
    if (button == 1) {
        moveMarkers(px, py);
        return;
    }
    if (button != 0) return;
    moveMarkers(px, py);
    const int g = w_.pointer_group;
    if (geometry->pixelToData(g, px, py).region != kRegionPlot) {
        w_.setCursor(Qt::ArrowCursor);
        w_.readoutOutside();
        return;
    }
    if (const auto n = geometry->nearestPoint(g, px, py)) near_ = *n;
    if (const auto x = geometry->xValue(g, near_.series, near_.point)) x_ = *x;
    date_ = geometry->timeOf(x_);
    if (x_ == kChartHole) return;
    // The time comes from the nearest point's own series, the value from pointer_series at the
    // same point index. A value the chart cannot give leaves the earlier one in place.
    if (const auto v = geometry->yValue(g, w_.pointer_series, near_.point)) v_ = *v;
    w_.showReadout(date_, v_);
}

void ChartZoom::MouseUp(int button, int /*shift*/, int px, int py) {
    if (w_.log_upload_running) return;
    if (button == 1 && w_.zoom_state == 1) {
        if (const std::optional<int> p = locate(px, py)) {
            w_.view_end = *p;
            w_.zoom_state = 2;
        }
    }
    // A press and release on the same minute is a plain click and changes no range.
    if (w_.zoom_state == 2 && w_.view_start != w_.view_end) {
        platform::Chart& chart = *w_.Chart;
        chart.setBatched(true);
        // A drag may run right to left: start 300 and end 120 give the range 120 to 300.
        const int lo = std::min(w_.view_start, w_.view_end), hi = std::max(w_.view_start, w_.view_end);
        w_.scroll_window(lo, hi);
        // The bar's handler has run; where its steps are more than a minute (a long log) it
        // rounded the window, so the axis takes the range as dragged after it.
        chart.setXMin(lo);
        chart.setXMax(hi);
        w_.view_start = lo;
        w_.view_end = hi;
        chart.setLabelVisible(3, false);
        chart.setBatched(false);
        chart.Redraw();
    }
    // Also hides the start label when the release did not lead to a zoom.
    w_.Chart->setLabelVisible(3, false);
}
