#include "platform/Chart.h"

#include "platform/MouseCodes.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintDevice>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

const QColor kPalette[kChartStyles] = {
    QColor(255, 0, 0),     QColor(0, 0, 255),     QColor(0, 160, 0),   QColor(255, 0, 255),
    QColor(0, 160, 160),   QColor(160, 120, 0),   QColor(0, 0, 0),     QColor(255, 128, 0),
    QColor(128, 0, 128),   QColor(0, 128, 255),   QColor(128, 0, 0),   QColor(0, 0, 128),
    QColor(0, 96, 0),      QColor(192, 0, 96),    QColor(0, 96, 96),   QColor(96, 96, 0),
    QColor(96, 96, 96),    QColor(192, 96, 0),    QColor(96, 0, 192),  QColor(0, 192, 96),
};

// Minutes between axis ticks, smallest first.
const double kTickSteps[] = {1,    2,    5,    10,    15,    30,    60,     120,    180,    360,
                             720,  1440, 2880, 10080, 20160, 43200, 129600, 259200, 525600, 1051200};

bool drawn(double v) { return v != kChartGap && v != kChartHole && std::isfinite(v); }

QImage symbolImage(int symbol, const QColor& colour) {
    const int s = 9;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.2));
    p.setBrush(colour);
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

Chart::Chart(QWidget* parent) : QWidget(parent), scene_(new QGraphicsScene(this)), chart_(new QChart) {
    scene_->addItem(chart_);
    chart_->setLocale(QLocale::c());
    chart_->setLocalizeNumbers(false);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(8, 8, 8, 24));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    // The pressure group starts half way round the colours so the first series of the two
    // groups tell apart.
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < kChartStyles; ++i) groups_[size_t(g)].styles[size_t(i)].color = kPalette[(i + g * 10) % kChartStyles];
    markers_[QStringLiteral("X")];
    markers_[QStringLiteral("Y")];
    rebuild();
}

Chart::~Chart() = default;

ChartGroup& Chart::group(int g) {
    if (g < 1 || g > 2) throw std::out_of_range("Chart group " + std::to_string(g) + " doesn't exist");
    return groups_[size_t(g - 1)];
}
const ChartGroup& Chart::group(int g) const { return const_cast<Chart*>(this)->group(g); }

void Chart::bindField(int g, const QString& field) {
    ChartGroup& gr = group(g);
    gr.fields << field;
    gr.y.emplace_back();
    changed();
}

void Chart::removeFirstField(int g) {
    ChartGroup& gr = group(g);
    if (gr.fields.isEmpty()) throw std::out_of_range("No bound field to remove");
    gr.fields.removeFirst();
    if (!gr.y.empty()) gr.y.erase(gr.y.begin());
    changed();
}

void Chart::setData(int g, std::vector<double> x, std::vector<std::vector<double>> y) {
    ChartGroup& gr = group(g);
    gr.x = std::move(x);
    gr.y = std::move(y);
    gr.y.resize(size_t(gr.fields.size()));
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (const ChartGroup& each : groups_)
        for (double v : each.x)
            if (drawn(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    dataLo_ = lo == std::numeric_limits<double>::max() ? 0 : lo;
    dataHi_ = hi == std::numeric_limits<double>::lowest() ? 1 : hi;
    changed();
}

void Chart::setSymbol(int g, int style, int symbol) {
    if (style < 1 || style > kChartStyles) throw std::out_of_range("Series style out of range");
    group(g).styles[size_t(style - 1)].symbol = std::clamp(symbol, 1, kChartSymbols);
    changed();
}

void Chart::setTimeBase(const QDateTime& base) {
    base_ = base;
    base_.setTimeSpec(Qt::UTC);
    changed();
}

ChartMarker& Chart::marker(const QString& name) {
    auto it = markers_.find(name);
    if (it == markers_.end()) throw std::out_of_range("No chart marker " + name.toStdString());
    return it->second;
}
const ChartMarker& Chart::marker(const QString& name) const { return const_cast<Chart*>(this)->marker(name); }

ChartLabel& Chart::label(int n) {
    if (n < 1) throw std::out_of_range("Chart label numbers start at 1");
    return labels_[n];
}
const ChartLabel& Chart::label(int n) const { return const_cast<Chart*>(this)->label(n); }

void Chart::setBatched(bool on) {
    batched_ = on;
    if (!on) Redraw();
}

void Chart::changed() {
    dirty_ = true;
    if (!batched_) Redraw();
}

void Chart::axisChanged() {
    axisDirty_ = true;
    if (!batched_) Redraw();
}

void Chart::frameChanged() {
    frameDirty_ = true;
    if (!batched_) Redraw();
}

void Chart::overlayChanged() {
    if (!batched_) update();
}

void Chart::Redraw() {
    if (batched_) return;
    if (dirty_) rebuild();
    else if (axisDirty_) updateXAxis();
    if (dirty_ || axisDirty_ || frameDirty_) {
        chart_->setTitle(header_);
        chart_->legend()->setVisible(legend_);
        pictureDirty_ = true;
    }
    dirty_ = axisDirty_ = frameDirty_ = false;
    update();
    ++redraws_;
}

void Chart::updateXAxis() {
    for (QAbstractAxis* a : chart_->axes(Qt::Horizontal)) {
        auto* ax = qobject_cast<QCategoryAxis*>(a);
        if (!ax) continue;
        for (const QString& l : ax->categoriesLabels()) ax->remove(l);
        const double lo = xMin();
        double hi = xMax();
        if (!(hi > lo)) hi = lo + 1;
        ax->setRange(lo, hi);
        ax->setStartValue(lo);
        for (const auto& [v, text] : xTicks()) ax->append(text, v);
    }
}

double Chart::xMin() const { return xMin_ ? *xMin_ : dataLo_; }
double Chart::xMax() const { return xMax_ ? *xMax_ : dataHi_; }

QRect Chart::markerRect(const QString& name) const {
    const ChartMarker& m = marker(name);
    const QRectF a = plotArea();
    if (!m.visible) return {};
    if (name == QLatin1String("X")) {
        const double px = valueToPixelX(m.value);
        return QRectF(px - 2, a.top() - 1, 4, a.height() + 2).toAlignedRect();
    }
    const double py = valueToPixelY(1, m.value);
    return QRectF(a.left() - 1, py - 2, a.width() + 2, 4).toAlignedRect();
}

void Chart::setMarkerValue(const QString& name, double v) {
    const QRect before = markerRect(name);
    marker(name).value = v;
    // Only the strips of the old and new line are painted again.
    if (!batched_) {
        update(before);
        update(markerRect(name));
    }
}

std::vector<std::pair<double, QString>> Chart::xTicks() const {
    const double lo = xMin(), hi = xMax();
    std::vector<std::pair<double, QString>> ticks;
    if (!(hi > lo)) return ticks;
    double step = kTickSteps[std::size(kTickSteps) - 1];
    for (double s : kTickSteps)
        if ((hi - lo) / s <= 8) {
            step = s;
            break;
        }
    const QLocale c = QLocale::c();
    for (double t = std::ceil(lo / step) * step; t <= hi + 1e-9 && ticks.size() < 64; t += step)
        ticks.emplace_back(t, c.toString(timeOf(t), QStringLiteral("dd MMM hh:mm")));
    return ticks;
}

QDateTime Chart::timeOf(double x) const {
    QDateTime base = base_.isValid() ? base_ : QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    if (!std::isfinite(x) || std::abs(x) > 1e9) return base;
    return base.addSecs(qint64(std::llround(x * 60)));
}

// ---- picture ----

void Chart::rebuild() {
    QChart* ch = chart_;
    ch->removeAllSeries();
    for (QAbstractAxis* a : ch->axes()) {
        ch->removeAxis(a);
        delete a;
    }
    const double lo = xMin();
    double hi = xMax();
    if (!(hi > lo)) hi = lo + 1;
    auto* ax = new QCategoryAxis;
    ax->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    ax->setRange(lo, hi);
    ax->setStartValue(lo);
    int right = 8;
    for (const auto& [v, text] : xTicks()) {
        ax->append(text, v);
        // A time label centred near the plot's right edge keeps room for its right half.
        if (hi - v < (hi - lo) / 4)
            right = std::max(right, QFontMetrics(ax->labelsFont()).horizontalAdvance(text) / 2 + 4);
    }
    ch->addAxis(ax, Qt::AlignBottom);
    if (ch->margins().right() != right) {
        QMargins m = ch->margins();
        m.setRight(right);
        ch->setMargins(m);
    }

    for (int g = 1; g <= 2; ++g) {
        ChartGroup& gr = group(g);
        auto* ay = new QValueAxis;
        ay->setTitleText(gr.axisTitle);
        ay->setLabelFormat(g == 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
        double ylo = std::numeric_limits<double>::max(), yhi = std::numeric_limits<double>::lowest();
        for (const auto& col : gr.y)
            for (size_t i = 0; i < col.size(); ++i)
                if (drawn(col[i]) && i < gr.x.size() && drawn(gr.x[i])) {
                    ylo = std::min(ylo, col[i]);
                    yhi = std::max(yhi, col[i]);
                }
        const bool nothingDrawn = ylo > yhi;
        if (nothingDrawn) ylo = 0, yhi = 1;
        if (gr.type != ChartType::Plot) ylo = std::min(ylo, 0.0), yhi = std::max(yhi, 0.0);
        if (yhi - ylo < 1e-9) ylo -= 1, yhi += 1;
        ay->setRange(ylo, yhi);
        ay->applyNiceNumbers();
        gr.yMin = ay->min();
        gr.yMax = ay->max();
        ch->addAxis(ay, g == 1 ? Qt::AlignLeft : Qt::AlignRight);
        if (g == 2 && gr.fields.isEmpty()) ay->setVisible(!gr.axisTitle.isEmpty());
        // A second axis without a value in view would only show a made-up scale.
        if (g == 2 && !gr.fields.isEmpty() && nothingDrawn) ay->setVisible(false);

        // Only the legend entries are series of the chart: the data is drawn over its plot area.
        for (int k = 0; k < gr.fields.size(); ++k) {
            if (gr.y[size_t(k)].empty() && k >= gr.labels.size()) continue;  // a field the table lacks
            const ChartStyle& st = gr.styles[size_t(k % kChartStyles)];
            auto* entry = new QLineSeries;
            entry->setName(gr.labels.value(k));
            entry->setPen(QPen(st.color, 1.5));
            if (st.symbol > 1) {
                entry->setLightMarker(symbolImage(st.symbol, st.color));
                entry->setMarkerSize(9);
            }
            ch->addSeries(entry);
            entry->attachAxis(ax);
            entry->attachAxis(ay);
            if (entry->name().isEmpty())
                for (QLegendMarker* m : ch->legend()->markers(entry)) m->setVisible(false);
        }
    }
    pictureDirty_ = true;
}

std::vector<std::pair<int, int>> Chart::runs(int g, int series) const {
    const ChartGroup& gr = group(g);
    std::vector<std::pair<int, int>> out;
    if (series < 1 || size_t(series) > gr.y.size()) return out;
    const std::vector<double>& col = gr.y[size_t(series - 1)];
    int first = -1;
    for (size_t i = 0; i <= col.size(); ++i) {
        const bool ok = i < col.size() && i < gr.x.size() && drawn(col[i]) && drawn(gr.x[i]);
        if (ok && first < 0) first = int(i);
        if (!ok && first >= 0) {
            out.emplace_back(first + 1, int(i));
            first = -1;
        }
    }
    return out;
}

int Chart::labelRoom() const {
    // The boxes above the plot (all but the zoom label, which is drawn in it) push it down.
    const QFontMetrics fm(font());
    int bottom = 0;
    for (const auto& [n, l] : labels_) {
        if (n == 3 || !l.visible || l.text.trimmed().isEmpty()) continue;
        const int lines = int(QString(l.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(QLatin1Char('\n'))) + 1;
        bottom = std::max(bottom, l.pos.y() + fm.height() * lines + 4);
    }
    return std::max(8, bottom + 4);
}

void Chart::ensureLayout(QSize size) const {
    if (const int top = labelRoom(); chart_->margins().top() != top) {
        QMargins m = chart_->margins();
        m.setTop(top);
        chart_->setMargins(m);
    }
    if (chart_->geometry().size() != QSizeF(size)) chart_->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    if (QGraphicsLayout* l = chart_->layout()) l->activate();
}

void Chart::paintPicture(QPainter& p, QSize size) {
    if (!renderSize_.isValid()) ensureLayout(size);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    scene_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    paintData(p);
}

void Chart::paintData(QPainter& p) {
    const QRectF a = plotArea();
    if (a.width() <= 0 || a.height() <= 0) return;
    p.save();
    p.setClipRect(a);
    const double lo = xMin(), hi = xMax() > lo ? xMax() : lo + 1;
    const double sx = a.width() / (hi - lo);
    for (int g = 1; g <= 2; ++g) {
        const ChartGroup& gr = group(g);
        const double sy = a.height() / (gr.yMax - gr.yMin);
        const double barHalf = [&] {
            double gap = std::numeric_limits<double>::max();
            for (size_t i = 1; i < gr.x.size(); ++i)
                if (drawn(gr.x[i]) && drawn(gr.x[i - 1]) && gr.x[i] != gr.x[i - 1]) gap = std::min(gap, std::abs(gr.x[i] - gr.x[i - 1]));
            if (gap == std::numeric_limits<double>::max()) gap = 1;
            return gap * std::clamp(barWidth_, 1, 100) / 200.0 * sx;
        }();
        const double base = a.bottom() - (0 - gr.yMin) * sy;
        for (int s = 1; s <= int(gr.y.size()); ++s) {
            const ChartStyle& st = gr.styles[size_t((s - 1) % kChartStyles)];
            const std::vector<double>& col = gr.y[size_t(s - 1)];
            const QImage symbol = st.symbol > 1 ? symbolImage(st.symbol, st.color) : QImage();
            p.setPen(QPen(st.color, 1.5));
            p.setBrush(st.color);
            for (const auto& [first, last] : runs(g, s)) {
                // Many records to a pixel column are drawn as the column's extremes.
                QPolygonF line;
                int column = std::numeric_limits<int>::min();
                double top = 0, bottom = 0, lastY = 0;
                double symbolX = -1e9;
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
                        p.drawRect(QRectF(QPointF(px - barHalf, std::min(py, base)), QPointF(px + barHalf, std::max(py, base))));
                        continue;
                    }
                    const int c = int(std::floor(px));
                    if (c != column) {
                        flushColumn();
                        column = c;
                        top = bottom = lastY = py;
                    } else {
                        top = std::min(top, py);
                        bottom = std::max(bottom, py);
                        lastY = py;
                    }
                    if (!symbol.isNull() && std::abs(px - symbolX) >= 3) {
                        p.drawImage(QPointF(px - symbol.width() / 2.0, py - symbol.height() / 2.0), symbol);
                        symbolX = px;
                    }
                }
                flushColumn();
                if (gr.type == ChartType::Area && !line.isEmpty()) {
                    QPolygonF area = line;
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

void Chart::mousePressEvent(QMouseEvent* e) {
    if (MouseDown) MouseDown(vbButton(e->button()), vbShift(e->modifiers()), int(e->position().x()), int(e->position().y()));
}
void Chart::mouseMoveEvent(QMouseEvent* e) {
    if (MouseMove) MouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), int(e->position().x()), int(e->position().y()));
}
void Chart::mouseReleaseEvent(QMouseEvent* e) {
    if (MouseUp) MouseUp(vbButton(e->button()), vbShift(e->modifiers()), int(e->position().x()), int(e->position().y()));
}

QRectF Chart::plotArea() const {
    ensureLayout(renderSize_.isValid() ? renderSize_ : size());
    return chart_->plotArea();
}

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

void Chart::paintOverlay(QPainter& p, QSize size) {
    p.save();
    const QRectF a = plotArea();
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    if (const ChartMarker& m = marker(QStringLiteral("X")); m.visible) {
        const double px = valueToPixelX(m.value);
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
        if (n != 3) p.drawRect(box);
        for (int i = 0; i < lines.size(); ++i) p.drawText(box.left() + 3, box.top() + 2 + fm.ascent() + i * fm.height(), lines[i]);
    }
    if (!footer_.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRect(0, size.height() - fm.height() - 4, size.width(), fm.height() + 2), Qt::AlignHCenter, footer_);
    }
    p.restore();
}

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

std::optional<ChartNearest> Chart::nearestPoint(int g, int px, int py) const {
    const ChartGroup& gr = group(g);
    if (gr.fields.isEmpty()) return std::nullopt;
    const double target = pixelToData(g, px, py).x;
    int best = -1;
    double bestDist = std::numeric_limits<double>::max();
    for (size_t i = 0; i < gr.x.size(); ++i) {
        if (!drawn(gr.x[i])) continue;
        const double dist = std::abs(gr.x[i] - target);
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
    const double dy = bestY == std::numeric_limits<double>::max() ? 0 : bestY;
    n.distance = std::hypot(xpix - px, dy);
    return n;
}

std::optional<double> Chart::xValue(int g, int series, int point) const {
    const ChartGroup& gr = group(g);
    if (series < 1 || series > gr.fields.size() || point < 1 || size_t(point) > gr.x.size()) return std::nullopt;
    return gr.x[size_t(point - 1)];
}

std::optional<double> Chart::yValue(int g, int series, int point) const {
    const ChartGroup& gr = group(g);
    if (series < 1 || size_t(series) > gr.y.size()) return std::nullopt;
    const std::vector<double>& col = gr.y[size_t(series - 1)];
    if (point < 1 || size_t(point) > col.size()) return std::nullopt;
    return col[size_t(point - 1)];
}

int Chart::plotTop() const { return int(std::lround(plotArea().top())); }

void Chart::render(QPainter& painter, const QRectF& target) {
    if (dirty_ || axisDirty_ || frameDirty_) {
        const bool held = batched_;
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
    renderSize_ = QSize();
    ensureLayout(this->size());
    pictureDirty_ = true;
}

void Chart::renderTo(QPaintDevice& device) {
    QPainter p(&device);
    render(p, QRectF(0, 0, device.width(), device.height()));
}

}  // namespace platform
