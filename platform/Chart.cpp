#include "platform/Chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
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

class Chart::View : public QChartView {
public:
    View(Chart& owner) : QChartView(new QChart()), owner_(owner) {
        setRenderHint(QPainter::Antialiasing, false);
        setMouseTracking(true);
        setRubberBand(QChartView::NoRubberBand);
        chart()->setLocale(QLocale::c());
        chart()->setLocalizeNumbers(false);
        chart()->legend()->setAlignment(Qt::AlignBottom);
        chart()->setMargins(QMargins(8, 8, 8, 24));
    }

protected:
    void drawForeground(QPainter* p, const QRectF& rect) override {
        QChartView::drawForeground(p, rect);
        owner_.paintOverlay(*p, mapToScene(QPoint(0, 0)));
    }
    static int shiftOf(Qt::KeyboardModifiers m) {
        return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    }
    static int buttonsOf(Qt::MouseButtons b) {
        return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (owner_.MouseDown) owner_.MouseDown(buttonsOf(e->button()), shiftOf(e->modifiers()), e->position().x(), e->position().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (owner_.MouseMove) owner_.MouseMove(buttonsOf(e->buttons()), shiftOf(e->modifiers()), e->position().x(), e->position().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (owner_.MouseUp) owner_.MouseUp(buttonsOf(e->button()), shiftOf(e->modifiers()), e->position().x(), e->position().y());
    }

private:
    Chart& owner_;
};

Chart::Chart(QWidget* parent) : QWidget(parent), view_(new View(*this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(view_);
    for (ChartGroup& g : groups_)
        for (int i = 0; i < kChartStyles; ++i) g.styles[size_t(i)].color = kPalette[i];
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

void Chart::overlayChanged() {
    if (!batched_) Redraw();
}

void Chart::Redraw() {
    if (batched_) return;
    QChart* ch = view_->chart();
    if (dirty_) rebuild();
    else if (axisDirty_) updateXAxis();
    dirty_ = axisDirty_ = false;
    ch->setTitle(header_);
    ch->legend()->setVisible(legend_);
    view_->viewport()->update();
    ++redraws_;
}

void Chart::updateXAxis() {
    for (QAbstractAxis* a : view_->chart()->axes(Qt::Horizontal)) {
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

double Chart::xMin() const {
    if (xMin_) return *xMin_;
    double lo = std::numeric_limits<double>::max();
    for (const ChartGroup& g : groups_)
        for (double v : g.x)
            if (drawn(v)) lo = std::min(lo, v);
    return lo == std::numeric_limits<double>::max() ? 0 : lo;
}

double Chart::xMax() const {
    if (xMax_) return *xMax_;
    double hi = std::numeric_limits<double>::lowest();
    for (const ChartGroup& g : groups_)
        for (double v : g.x)
            if (drawn(v)) hi = std::max(hi, v);
    return hi == std::numeric_limits<double>::lowest() ? 1 : hi;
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
    QChart* ch = view_->chart();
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
    for (const auto& [v, text] : xTicks()) ax->append(text, v);
    ch->addAxis(ax, Qt::AlignBottom);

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
        if (ylo > yhi) ylo = 0, yhi = 1;
        if (gr.type != ChartType::Plot) ylo = std::min(ylo, 0.0), yhi = std::max(yhi, 0.0);
        if (yhi - ylo < 1e-9) ylo -= 1, yhi += 1;
        ay->setRange(ylo, yhi);
        ay->applyNiceNumbers();
        gr.yMin = ay->min();
        gr.yMax = ay->max();
        ch->addAxis(ay, g == 1 ? Qt::AlignLeft : Qt::AlignRight);
        if (g == 2 && gr.fields.isEmpty()) ay->setVisible(!gr.axisTitle.isEmpty());

        const double barHalf = [&] {
            double gap = std::numeric_limits<double>::max();
            for (size_t i = 1; i < gr.x.size(); ++i)
                if (drawn(gr.x[i]) && drawn(gr.x[i - 1]) && gr.x[i] != gr.x[i - 1]) gap = std::min(gap, std::abs(gr.x[i] - gr.x[i - 1]));
            if (gap == std::numeric_limits<double>::max()) gap = 1;
            return gap * std::clamp(barWidth_, 1, 100) / 200.0;
        }();

        for (int s = 0; s < gr.fields.size(); ++s) {
            const std::vector<double>& col = gr.y[size_t(s)];
            if (col.empty() && s >= gr.labels.size()) continue;  // a field the table lacks
            const ChartStyle& st = gr.styles[size_t(s % kChartStyles)];
            const QString name = gr.labels.value(s);
            std::vector<QXYSeries*> runs;
            QList<QPointF> pts;
            auto flush = [&] {
                if (pts.isEmpty() && !runs.empty()) return;
                auto* upper = new QLineSeries;
                upper->replace(pts);
                QXYSeries* shown = upper;
                if (gr.type != ChartType::Plot) {
                    auto* area = new QAreaSeries(upper);
                    area->setColor(st.color);
                    area->setBorderColor(st.color);
                    ch->addSeries(area);
                    area->attachAxis(ax);
                    area->attachAxis(ay);
                    area->setName(name);
                    if (!runs.empty())
                        for (QLegendMarker* m : ch->legend()->markers(area)) m->setVisible(false);
                    runs.push_back(upper);
                    pts.clear();
                    return;
                }
                shown->setPen(QPen(st.color, 1.5));
                if (st.symbol > 1) {
                    shown->setLightMarker(symbolImage(st.symbol, st.color));
                    shown->setMarkerSize(9);
                }
                shown->setName(name);
                ch->addSeries(shown);
                shown->attachAxis(ax);
                shown->attachAxis(ay);
                if (!runs.empty())
                    for (QLegendMarker* m : ch->legend()->markers(shown)) m->setVisible(false);
                if (name.isEmpty())
                    for (QLegendMarker* m : ch->legend()->markers(shown)) m->setVisible(false);
                runs.push_back(shown);
                pts.clear();
            };
            for (size_t i = 0; i < col.size() && i < gr.x.size(); ++i) {
                const double x = gr.x[i], y = col[i];
                if (!drawn(x)) continue;
                if (!drawn(y)) {
                    if (!pts.isEmpty()) flush();
                    continue;
                }
                if (gr.type == ChartType::Bar) {
                    pts << QPointF(x - barHalf, 0) << QPointF(x - barHalf, y) << QPointF(x + barHalf, y)
                        << QPointF(x + barHalf, 0);
                } else {
                    pts << QPointF(x, y);
                }
            }
            if (!pts.isEmpty() || runs.empty()) flush();
        }
    }
}

QRectF Chart::plotArea() const {
    const QRectF scene = view_->chart()->plotArea();
    const QPoint tl = view_->mapFromScene(scene.topLeft());
    const QPoint br = view_->mapFromScene(scene.bottomRight());
    return QRectF(QPointF(tl) + view_->pos(), QPointF(br) + view_->pos());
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

void Chart::paintOverlay(QPainter& p, QPointF sceneOrigin) {
    p.save();
    // Foreground is painted in scene coordinates: shift chart pixels into it.
    p.translate(sceneOrigin - QPointF(view_->pos()));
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
        if (!l.visible || l.text.isEmpty()) continue;
        const QStringList lines = QString(l.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
        int w = 0;
        for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
        const QRect box(l.pos, QSize(w + 6, fm.height() * int(lines.size()) + 4));
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 255, 255, 200));
        if (n != 3) p.drawRect(box);
        for (int i = 0; i < lines.size(); ++i) p.drawText(box.left() + 3, box.top() + 2 + fm.ascent() + i * fm.height(), lines[i]);
    }
    if (!footer_.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRect(0, view_->height() - fm.height() - 4, view_->width(), fm.height() + 2), Qt::AlignHCenter, footer_);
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
    if (dirty_) rebuild();
    const QSize old = size();
    const bool resize = target.size().toSize() != old && !isVisible();
    if (resize) this->resize(target.size().toSize());
    view_->render(&painter, target);
    if (resize) this->resize(old);
}

void Chart::renderTo(QPaintDevice& device) {
    QPainter p(&device);
    render(p, QRectF(0, 0, device.width(), device.height()));
}

}  // namespace platform
