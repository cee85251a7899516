// The chart in pixels: the plot area, data values to pixels and back, the nearest record,
// and the mouse handed on in chart pixels.
#include "platform/Chart.h"

#include "platform/MouseCodes.h"

#include <QChart>
#include <QMouseEvent>
#include <cmath>
#include <limits>

namespace platform {

void Chart::mousePressEvent(QMouseEvent* e) {
    if (MouseDown) MouseDown(vbButton(e->button()), vbShift(e->modifiers()), int(e->position().x()), int(e->position().y()));
}
void Chart::mouseMoveEvent(QMouseEvent* e) {
    // A move has no button of its own, so the set of buttons held down is passed on instead.
    if (MouseMove) MouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), int(e->position().x()), int(e->position().y()));
}
void Chart::mouseReleaseEvent(QMouseEvent* e) {
    if (MouseUp) MouseUp(vbButton(e->button()), vbShift(e->modifiers()), int(e->position().x()), int(e->position().y()));
}

// Lays the chart out before asking, so the answer fits the current labels and size. While render()
// runs, renderSize_ takes the place of the widget's size.
QRectF Chart::plotArea() const {
    ensureLayout(renderSize_.isValid() ? renderSize_ : size());
    return chart_->plotArea();
}

// Not clamped: a value outside the range gives a pixel outside the plot. With a range of 0 to 10,
// left at 50 and a width of 200, 2.5 lands on 100.
double Chart::valueToPixelX(double x) const {
    const QRectF a = plotArea();
    const double lo = xMin(), hi = xMax() > lo ? xMax() : lo + 1;
    return a.left() + (x - lo) / (hi - lo) * a.width();
}

double Chart::valueToPixelY(int g, double y) const {
    const QRectF a = plotArea();
    const ChartGroup& gr = group(g);
    return a.bottom() - (y - gr.yMin) / (gr.yMax - gr.yMin) * a.height();
}

// The inverse of valueToPixelX() and valueToPixelY(). Pixels outside the plot are extrapolated and
// only marked by the region; with an empty plot area x and y keep their defaults.
ChartDataAt Chart::pixelToData(int g, int px, int py) const {
    const QRectF a = plotArea();
    const ChartGroup& gr = group(g);
    ChartDataAt d;
    const double lo = xMin(), hi = xMax() > lo ? xMax() : lo + 1;
    if (a.width() > 0 && a.height() > 0) {
        d.x = lo + (px - a.left()) / a.width() * (hi - lo);
        d.y = gr.yMin + (a.bottom() - py) / a.height() * (gr.yMax - gr.yMin);
    }
    d.region = a.contains(QPointF(px, py)) ? kRegionPlot : kRegionOutside;
    return d;
}

// Searches in two steps: first the record nearest in x, then the series nearest in height at that
// record. A point of another record may therefore be closer on the screen.
std::optional<ChartNearest> Chart::nearestPoint(int g, int px, int py) const {
    const ChartGroup& gr = group(g);
    if (gr.fields.isEmpty()) return std::nullopt;
    const double target = pixelToData(g, px, py).x;
    int best = -1;
    double bestDist = std::numeric_limits<double>::max();
    for (size_t i = 0; i < gr.x.size(); ++i) {
        if (!drawn(gr.x[i])) continue;
        const double dist = std::abs(gr.x[i] - target);
        // On a tie the earlier record wins: with x values 1 and 3 and a target of 2, the first is
        // taken.
        if (dist < bestDist) bestDist = dist, best = int(i);
    }
    if (best < 0) return std::nullopt;
    ChartNearest n;
    n.point = best + 1;
    n.series = 1;
    double bestY = std::numeric_limits<double>::max();
    const double xpix = valueToPixelX(gr.x[size_t(best)]);
    for (size_t s = 0; s < gr.y.size(); ++s) {
        const std::vector<double>& col = gr.y[s];
        if (size_t(best) >= col.size() || !drawn(col[size_t(best)])) continue;
        const double dy = std::abs(valueToPixelY(g, col[size_t(best)]) - py);
        if (dy < bestY) bestY = dy, n.series = int(s) + 1;
    }
    // When no series has a drawn value at this record, the series stays 1 and the distance is the
    // horizontal one alone.
    const double dy = bestY == std::numeric_limits<double>::max() ? 0 : bestY;
    n.distance = std::hypot(xpix - px, dy);
    return n;
}

// Series and point count from 1. The stored x is returned without testing drawn(), so a caller may
// receive a value that the chart leaves out.
std::optional<double> Chart::xValue(int g, int series, int point) const {
    const ChartGroup& gr = group(g);
    if (series < 1 || series > gr.fields.size() || point < 1 || size_t(point) > gr.x.size()) return std::nullopt;
    return gr.x[size_t(point - 1)];
}

// The limit is the series' own column, which may differ in length from the group's x values.
std::optional<double> Chart::yValue(int g, int series, int point) const {
    const ChartGroup& gr = group(g);
    if (series < 1 || size_t(series) > gr.y.size()) return std::nullopt;
    const std::vector<double>& col = gr.y[size_t(series - 1)];
    if (point < 1 || size_t(point) > col.size()) return std::nullopt;
    return col[size_t(point - 1)];
}

int Chart::plotTop() const { return int(std::lround(plotArea().top())); }

}  // namespace platform
