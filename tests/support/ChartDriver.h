#pragma once
// The mouse on a log chart as the operator moves it: at the pixels where the chart itself draws
// a time of the log, through its own geometry.
#include "platform/Chart.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace testing_support {

struct ChartDriver {
    platform::Chart& chart;

    // The pixel of X value `minutes` on the axis as it stands, half way down the plot.
    QPoint at(double minutes) const {
        const QRectF a = chart.plotArea();
        if (a.width() < 50 || a.height() < 50) throw std::runtime_error("the chart has no room to point at");
        const double lo = chart.xMin(), hi = chart.xMax();
        return QPoint(int(std::lround(a.left() + (minutes - lo) / (hi - lo) * a.width())), int(a.center().y()));
    }
    // Minutes to a pixel of the axis as it stands.
    double minutesPerPixel() const { return (chart.xMax() - chart.xMin()) / chart.plotArea().width(); }
    // Press on one time, move to the other and release there.
    void drag(double from, double to) const {
        const QPoint a = at(from), b = at(to);
        QTest::mousePress(&chart, Qt::LeftButton, {}, a);
        QTest::mouseMove(&chart, b);
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, b);
    }
    // Zooms in around a time until a pixel is less than `fine` minutes.
    void closeIn(double minutes, double fine) const {
        for (int i = 0; i < 8 && minutesPerPixel() >= fine; ++i) {
            const double lo = chart.xMin(), hi = chart.xMax(), inside = (hi - lo) / 100, half = (hi - lo) / 8;
            drag(std::max(lo + inside, minutes - half), std::min(hi - inside, minutes + half));
        }
    }
};

}  // namespace testing_support
