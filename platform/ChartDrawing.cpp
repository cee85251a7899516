// The chart's picture: the frame QtCharts draws (title, axes, legend entries), the data runs
// drawn over its plot area into the cached pixmap, and the markers and labels painted over that.
#include "platform/Chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPaintDevice>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Gives the same 9 by 9 marker to the legend entries in rebuild() and to the data points in
// paintData(). A number without a case leaves the image transparent but not null, so a caller's
// isNull() test still takes it for a symbol.
QImage symbolImage(int symbol, const QColor& colour) {
    const int s = 9;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.2));
    p.setBrush(colour);
    // The inset of one pixel keeps the 1.2 wide outline inside the image: the shape spans 1 to 8,
    // with its centre at 4.5.
    const QRectF r(1, 1, s - 2, s - 2);
    const QPointF c = r.center();
    switch (symbol) {
    case 2: p.drawEllipse(r); break;
    case 3: p.drawRect(r); break;
    case 4: p.drawPolygon(QPolygonF{{c.x(), r.top()}, r.bottomRight(), r.bottomLeft()}); break;
    case 5: p.drawPolygon(QPolygonF{{c.x(), r.top()}, {r.right(), c.y()}, {c.x(), r.bottom()}, {r.left(), c.y()}}); break;
    case 6: p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom())); p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y())); break;
    case 7: p.drawLine(r.topLeft(), r.bottomRight()); p.drawLine(r.topRight(), r.bottomLeft()); break;
    case 8: p.drawPolygon(QPolygonF{r.topLeft(), r.topRight(), {c.x(), r.bottom()}}); break;
    // The hollow shapes take the brush away first, so that only the outline is drawn.
    case 9: p.setBrush(Qt::NoBrush); p.drawEllipse(r); break;
    case 10: p.setBrush(Qt::NoBrush); p.drawRect(r); break;
    case 11:
        p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
        p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        break;
    default: break;
    }
    return img;
}

}  // namespace

void Chart::updateXAxis() {
    QCategoryAxis* ax = axisX_;
    // categoriesLabels() returns a list of its own, so removing labels from the axis does not
    // disturb the loop.
    for (const QString& l : ax->categoriesLabels()) ax->remove(l);
    const double lo = xMin();
    double hi = xMax();
    // An empty range is widened to one unit. paintData(), valueToPixelX() and pixelToData() use
    // the same rule, which keeps labels and data aligned and avoids a division by zero.
    if (!(hi > lo)) hi = lo + 1;
    ax->setRange(lo, hi);
    ax->setStartValue(lo);
    // The value is the upper end of a category. QCategoryAxis ignores a label it already has and
    // an end not above the previous one, so the ticks must come in rising order with distinct
    // texts.
    for (const auto& [v, text] : xTicks()) ax->append(text, v);
}

// Remakes the axes and legend entries from the groups and leaves each group's final scale in yMin
// and yMax, which paintData() and the pixel conversions divide by. Nothing is painted here; the
// cached picture is only marked stale.
void Chart::rebuild() {
    QChart* ch = chart_;
    ch->removeAllSeries();
    QCategoryAxis* ax = axisX_;
    updateXAxis();
    const double lo = xMin();
    double hi = xMax();
    if (!(hi > lo)) hi = lo + 1;
    int right = 8;
    // A time label centred near the plot's right edge keeps room for its right half.
    for (const auto& [v, text] : xTicks())
        if (hi - v < (hi - lo) / 4)
            right = std::max(right, QFontMetrics(ax->labelsFont()).horizontalAdvance(text) / 2 + 4);
    if (ch->margins().right() != right) {
        QMargins m = ch->margins();
        m.setRight(right);
        ch->setMargins(m);
    }

    for (int g = 1; g <= 2; ++g) {
        ChartGroup& gr = group(g);
        QValueAxis* ay = axisY_[size_t(g - 1)];
        ay->setVisible(true);
        ay->setTitleText(gr.axisTitle);
        ay->setLabelFormat(g == 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
        // The range starts inverted, so the first drawn value replaces both ends, and a range
        // still inverted after the loop means that no value was found.
        double ylo = std::numeric_limits<double>::max(), yhi = std::numeric_limits<double>::lowest();
        for (const auto& col : gr.y)
            for (size_t i = 0; i < col.size(); ++i)
                if (drawn(col[i]) && i < gr.x.size() && drawn(gr.x[i])) {
                    ylo = std::min(ylo, col[i]);
                    yhi = std::max(yhi, col[i]);
                }
        const bool nothingDrawn = ylo > yhi;
        if (nothingDrawn) ylo = 0, yhi = 1;
        // Bars and areas are filled from zero, so zero must be on the scale: values from 20 to 30
        // give 0 to 30.
        if (gr.type != ChartType::Plot) ylo = std::min(ylo, 0.0), yhi = std::max(yhi, 0.0);
        // A flat run needs some height to be scaled: a constant 5 becomes 4 to 6.
        if (yhi - ylo < 1e-9) ylo -= 1, yhi += 1;
        ay->setTickCount(yTicks_);
        ay->setRange(ylo, yhi);
        // This rounds the range and may change the tick count too, so both are set anew
        // beforehand. The ends are read back afterwards because the data must be drawn to the
        // axis's range, not to the raw one.
        ay->applyNiceNumbers();
        gr.yMin = ay->min();
        gr.yMax = ay->max();
        if (g == 2 && gr.fields.isEmpty()) ay->setVisible(!gr.axisTitle.isEmpty());
        // A second axis without a value in view would only show a made-up scale.
        if (g == 2 && !gr.fields.isEmpty() && nothingDrawn) ay->setVisible(false);
        // So would any axis kept for its title: its ticks are labelled blank, which keeps the
        // title's room (an axis without labels draws its title cut to an ellipsis).
        if (nothingDrawn) ay->setLabelFormat(QStringLiteral(" "));
        // Must come after the visibility and format are settled: the blank format has no percent
        // sign, so an axis kept only for its title does not count as a scale.
        gr.scaleShown = ay->isVisible() && ay->labelFormat().contains(QLatin1Char('%'));

        // Only the legend entries are series of the chart: the data is drawn over its plot area.
        for (int k = 0; k < gr.fields.size(); ++k) {
            if (gr.y[size_t(k)].empty() && k >= gr.labels.size()) continue;  // a field the table lacks
            // Styles repeat after kChartStyles fields. paintData() picks them by the same
            // remainder, so a legend entry matches its data.
            const ChartStyle& st = gr.styles[size_t(k % kChartStyles)];
            auto* entry = new QLineSeries;
            // value() gives an empty name when there are fewer labels than fields; the legend
            // marker of such an entry is hidden below.
            entry->setName(gr.labels.value(k));
            entry->setPen(QPen(st.color, 1.5));
            if (st.symbol > 1) {
                entry->setLightMarker(symbolImage(st.symbol, st.color));
                entry->setMarkerSize(9);
            }
            // The series must belong to the chart before axes can be attached to it or its legend
            // markers looked up. The chart owns it from here, and the next removeAllSeries()
            // deletes it.
            ch->addSeries(entry);
            entry->attachAxis(ax);
            entry->attachAxis(ay);
            if (entry->name().isEmpty())
                for (QLegendMarker* m : ch->legend()->markers(entry)) m->setVisible(false);
        }
    }
    pictureDirty_ = true;
}

int Chart::labelRoom() const {
    // The boxes above the plot (all but the zoom label, which is drawn in it) push it down.
    const QFontMetrics fm(font());
    int bottom = 0;
    for (const auto& [n, l] : labels_) {
        if (n == 3 || !l.visible || l.text.trimmed().isEmpty()) continue;
        const int lines = int(QString(l.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(QLatin1Char('\n'))) + 1;
        // The box height is reckoned as in paintOverlay(). Two lines at y 0 with a font height of
        // 16 end at 36, which gives a top margin of 40.
        bottom = std::max(bottom, l.pos.y() + fm.height() * lines + 4);
    }
    return std::max(8, bottom + 4);
}

// Brings margin and geometry up to date for the given size. plotArea() calls this each time, so
// both are set only when they differ.
void Chart::ensureLayout(QSize size) const {
    if (const int top = labelRoom(); chart_->margins().top() != top) {
        QMargins m = chart_->margins();
        m.setTop(top);
        chart_->setMargins(m);
    }
    if (chart_->geometry().size() != QSizeF(size)) chart_->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    // Activating the layout now makes the plot area current at once; otherwise it would stay as it
    // was until a later layout event.
    if (QGraphicsLayout* l = chart_->layout()) l->activate();
}

void Chart::paintPicture(QPainter& p, QSize size) {
    if (!renderSize_.isValid()) ensureLayout(size);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    scene_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    paintData(p);
}

// Draws the records straight from the groups, measuring y upwards from the bottom of the plot
// area. It relies on rebuild() having left yMax above yMin.
void Chart::paintData(QPainter& p) {
    const QRectF a = plotArea();
    if (a.width() <= 0 || a.height() <= 0) return;
    p.save();
    // Records outside the x range are not filtered out, so the clip is what keeps them, and half
    // of a bar at the edge, inside the plot.
    p.setClipRect(a);
    const double lo = xMin(), hi = xMax() > lo ? xMax() : lo + 1;
    const double sx = a.width() / (hi - lo);
    for (int g = 1; g <= 2; ++g) {
        const ChartGroup& gr = group(g);
        const double sy = a.height() / (gr.yMax - gr.yMin);
        // Half a bar's width in pixels, from the smallest gap between neighbouring records. A gap
        // of 2 at 10 pixels a unit and a barWidth_ of 50 gives 2 * 50 / 200 * 10 = 5, a bar of 10
        // pixels in a space of 20.
        const double barHalf = [&] {
            double gap = std::numeric_limits<double>::max();
            for (size_t i = 1; i < gr.x.size(); ++i)
                if (drawn(gr.x[i]) && drawn(gr.x[i - 1]) && gr.x[i] != gr.x[i - 1]) gap = std::min(gap, std::abs(gr.x[i] - gr.x[i - 1]));
            // A single record, or records all at one x, have no gap to measure; one unit stands
            // in.
            if (gap == std::numeric_limits<double>::max()) gap = 1;
            return gap * std::clamp(barWidth_, 1, 100) / 200.0 * sx;
        }();
        // The pixel row of the value zero. With the bottom at 300, yMin at -10 and 2 pixels a
        // unit, it is 300 - 20 = 280.
        const double base = a.bottom() - (0 - gr.yMin) * sy;
        for (int s = 1; s <= int(gr.y.size()); ++s) {
            const ChartStyle& st = gr.styles[size_t((s - 1) % kChartStyles)];
            const std::vector<double>& col = gr.y[size_t(s - 1)];
            const QImage symbol = st.symbol > 1 ? symbolImage(st.symbol, st.color) : QImage();
            p.setPen(QPen(st.color, 1.5));
            p.setBrush(st.color);
            // Runs are counted from 1 with both ends included. Each has its own line, so a gap
            // between runs is not bridged.
            for (const auto& [first, last] : runs(g, s)) {
                // Many records to a pixel column are drawn as the column's extremes.
                QPolygonF line;
                int column = std::numeric_limits<int>::min();
                double top = 0, bottom = 0, lastY = 0;
                double symbolX = -1e9;
                // Adds at most three points for a column: highest, lowest, then the last one, from
                // which the line goes on. Pixel rows 50, 20, 80, 60 become 20, 80, 60.
                auto flushColumn = [&] {
                    if (column == std::numeric_limits<int>::min()) return;
                    line << QPointF(column, top);
                    if (bottom != top) line << QPointF(column, bottom);
                    if (lastY != bottom) line << QPointF(column, lastY);
                };
                for (int i = first - 1; i < last; ++i) {
                    const double px = a.left() + (gr.x[size_t(i)] - lo) * sx;
                    const double py = a.bottom() - (col[size_t(i)] - gr.yMin) * sy;
                    if (gr.type == ChartType::Bar) {
                        // The smaller row goes on top, so bars below zero come out upright too.
                        // Bars never open a column, which leaves the line empty and the drawing
                        // after the loop without effect.
                        p.drawRect(QRectF(QPointF(px - barHalf, std::min(py, base)), QPointF(px + barHalf, std::max(py, base))));
                        continue;
                    }
                    const int c = int(std::floor(px));
                    if (c != column) {
                        // The finished column must be added before its extremes are overwritten.
                        flushColumn();
                        column = c;
                        top = bottom = lastY = py;
                    } else {
                        top = std::min(top, py);
                        bottom = std::max(bottom, py);
                        lastY = py;
                    }
                    // Symbols stay at least 3 pixels apart: of records at 10, 11, 12 and 13, only
                    // 10 and 13 get one. The far-off start value of symbolX lets the first record
                    // of a run have its symbol.
                    if (!symbol.isNull() && std::abs(px - symbolX) >= 3) {
                        p.drawImage(QPointF(px - symbol.width() / 2.0, py - symbol.height() / 2.0), symbol);
                        symbolX = px;
                    }
                }
                // The last column has no successor to flush it.
                flushColumn();
                if (gr.type == ChartType::Area && !line.isEmpty()) {
                    QPolygonF area = line;
                    // From the last point down to the zero row and back beneath the first, so the
                    // polygon closes along the base.
                    area << QPointF(line.back().x(), base) << QPointF(line.front().x(), base);
                    p.drawPolygon(area);
                } else if (line.size() > 1) {
                    p.drawPolyline(line);
                }
            }
        }
    }
    p.restore();
}

void Chart::paintEvent(QPaintEvent*) {
    // Markers and labels are painted afresh each time over the cached pixmap, so changing them
    // alone does not redraw the data. A label that alters the room above the plot moves the plot
    // itself, hence the margin check.
    if (pictureDirty_ || picture_.size() != size() || chart_->margins().top() != labelRoom()) {
        picture_ = QPixmap(size());
        QPainter pp(&picture_);
        paintPicture(pp, size());
        pictureDirty_ = false;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
    paintOverlay(p, size());
}

void Chart::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pictureDirty_ = true;
}

void Chart::paintOverlay(QPainter& p, QSize size) {
    p.save();
    const QRectF a = plotArea();
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    if (const ChartMarker& m = marker(QStringLiteral("X")); m.visible) {
        const double px = valueToPixelX(m.value);
        // A marker outside the plot is left out rather than held at the edge.
        if (px >= a.left() && px <= a.right()) p.drawLine(QPointF(px, a.top()), QPointF(px, a.bottom()));
    }
    if (const ChartMarker& m = marker(QStringLiteral("Y")); m.visible) {
        const double py = valueToPixelY(1, m.value);
        if (py >= a.top() && py <= a.bottom()) p.drawLine(QPointF(a.left(), py), QPointF(a.right(), py));
    }
    const QFontMetrics fm(p.font());
    for (const auto& [n, l] : labels_) {
        if (!l.visible || l.text.trimmed().isEmpty()) continue;  // nothing to show: no empty box
        const QStringList lines = QString(l.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
        int w = 0;
        for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
        const QRect box(l.pos, QSize(w + 6, fm.height() * int(lines.size()) + 4));
        p.setPen(Qt::black);
        p.setBrush(l.background.isValid() ? l.background : QColor(255, 255, 255, 200));
        // Label 3 has neither frame nor fill, and labelRoom() leaves it out because it lies within
        // the plot.
        if (n != 3) p.drawRect(box);
        // drawText() takes the baseline, hence the ascent: with the box at 10, ascent 12 and
        // height 16, the lines sit at 24 and 40.
        for (int i = 0; i < lines.size(); ++i) p.drawText(box.left() + 3, box.top() + 2 + fm.ascent() + i * fm.height(), lines[i]);
    }
    if (!footer_.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRect(0, size.height() - fm.height() - 4, size.width(), fm.height() + 2), Qt::AlignHCenter, footer_);
    }
    p.restore();
}

void Chart::render(QPainter& painter, const QRectF& target) {
    if (dirty_ || axisDirty_ || frameDirty_) {
        const bool held = batched_;
        // Pending changes are applied before drawing with batching switched off, and the caller's
        // batch state is put back afterwards.
        batched_ = false;
        Redraw();
        batched_ = held;
    }
    renderSize_ = target.size().toSize();
    painter.save();
    painter.translate(target.topLeft());
    paintPicture(painter, renderSize_);
    paintOverlay(painter, renderSize_);
    painter.restore();
    // An invalid size makes plotArea() follow the widget again. The chart is then laid out for the
    // widget, and the cached picture is marked stale.
    renderSize_ = QSize();
    ensureLayout(this->size());
    pictureDirty_ = true;
}

}  // namespace platform
