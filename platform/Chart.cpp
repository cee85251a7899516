// The chart's model: groups of bound fields with their data and styles, the X axis range and
// its ticks, markers, numbered labels, and batch mode with the redraw it holds back.
#include "platform/Chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLocale>
#include <QValueAxis>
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

}  // namespace

Chart::Chart(QWidget* parent)
    : QWidget(parent), scene_(new QGraphicsScene(this)), chart_(new QChart), axisX_(new QCategoryAxis) {
    // The scene takes ownership of the chart, and the chart of the axes added to it below.
    scene_->addItem(chart_);
    chart_->setLocale(QLocale::c());
    chart_->setLocalizeNumbers(false);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(8, 8, 8, 24));
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    for (int g = 0; g < 2; ++g) {
        axisY_[size_t(g)] = new QValueAxis;
        chart_->addAxis(axisY_[size_t(g)], g == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    yTicks_ = axisY_[0]->tickCount();
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so painting has to cover every pixel of
    // the exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    // The pressure group starts half way round the colours so the first series of the two
    // groups tell apart.
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < kChartStyles; ++i) groups_[size_t(g)].styles[size_t(i)].color = kPalette[(i + g * 10) % kChartStyles];
    // Indexing the map creates the entry. These two are the only markers: marker() throws for
    // other names.
    markers_[QStringLiteral("X")];
    markers_[QStringLiteral("Y")];
    rebuild();
}

Chart::~Chart() = default;

// Callers count groups from 1, the array from 0; anything but 1 or 2 throws.
ChartGroup& Chart::group(int g) {
    if (g < 1 || g > 2) throw std::out_of_range("Chart group " + std::to_string(g) + " doesn't exist");
    return groups_[size_t(g - 1)];
}
const ChartGroup& Chart::group(int g) const { return const_cast<Chart*>(this)->group(g); }

void Chart::bindField(int g, const QString& field) {
    ChartGroup& gr = group(g);
    gr.fields << field;
    // An empty column keeps y in step with fields until setData brings the values.
    gr.y.emplace_back();
    changed();
}

// Only the field and its column go. Labels and styles stay where they are, so the former second
// series moves to the first position among them.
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
    // One column per bound field whatever was passed: missing columns become empty, surplus ones
    // are dropped.
    gr.y.resize(size_t(gr.fields.size()));
    // The extent covers both groups, since they share the X axis: 0 to 60 in one and 30 to 90 in
    // the other give 0 to 90. Values that are not drawn are skipped, or a single kChartHole would
    // stretch the axis to 1e308. With nothing to draw it falls back to 0 to 1.
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (const ChartGroup& each : groups_)
        for (double v : each.x)
            if (drawn(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    dataLo_ = lo == std::numeric_limits<double>::max() ? 0 : lo;
    dataHi_ = hi == std::numeric_limits<double>::lowest() ? 1 : hi;
    changed();
}

// A bad style number throws, but a bad symbol is pulled into range: 0 becomes 1 and 15 becomes 11.
void Chart::setSymbol(int g, int style, int symbol) {
    if (style < 1 || style > kChartStyles) throw std::out_of_range("Series style out of range");
    group(g).styles[size_t(style - 1)].symbol = std::clamp(symbol, 1, kChartSymbols);
    changed();
}

void Chart::setTimeBase(const QDateTime& base) {
    base_ = base;
    // Relabels the time without converting it: 14:00 stays 14:00. Minutes added to it then never
    // cross a daylight saving change.
    base_.setTimeSpec(Qt::UTC);
    changed();
}

ChartMarker& Chart::marker(const QString& name) {
    auto it = markers_.find(name);
    if (it == markers_.end()) throw std::out_of_range("No chart marker " + name.toStdString());
    return it->second;
}
const ChartMarker& Chart::marker(const QString& name) const { return const_cast<Chart*>(this)->marker(name); }

// A number not used before gets a new label with blank text, also through the const overload,
// which calls this one.
ChartLabel& Chart::label(int n) {
    if (n < 1) throw std::out_of_range("Chart label numbers start at 1");
    return labels_[n];
}
const ChartLabel& Chart::label(int n) const { return const_cast<Chart*>(this)->label(n); }

// The flag must be cleared first, because Redraw returns at once while it is set.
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

// Sets no dirty flag, as the stored picture does not contain the overlay. A change held in batch
// mode appears with the update() in Redraw.
void Chart::overlayChanged() {
    if (!batched_) update();
}

void Chart::Redraw() {
    if (batched_) return;
    // A rebuild takes the place of the axis update, so at most one of the two runs.
    if (dirty_) rebuild();
    else if (axisDirty_) updateXAxis();
    if (dirty_ || axisDirty_ || frameDirty_) {
        chart_->setTitle(header_);
        chart_->legend()->setVisible(legend_);
        // Marks the stored picture as out of date. With no flag set, Redraw leaves it alone and
        // only asks for a repaint.
        pictureDirty_ = true;
    }
    dirty_ = axisDirty_ = frameDirty_ = false;
    update();
    ++redraws_;
}

double Chart::xMin() const { return xMin_ ? *xMin_ : dataLo_; }
double Chart::xMax() const { return xMax_ ? *xMax_ : dataHi_; }

// The strip is wider than the line, so repainting it removes the line completely: a line at pixel
// 100 gives 98 to 102. A hidden marker gives an empty rectangle, for which update() does nothing.
// The Y marker is placed on the axis of group 1.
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
    // Has to be taken before the value changes, or the old line's place would be lost and the line
    // left on screen.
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
    // Written this way round so that a NaN limit is caught too, along with an empty or reversed
    // range.
    if (!(hi > lo)) return ticks;
    // Takes the smallest step that divides the range into at most 8 parts: a day of 1440 minutes
    // gives 12 parts at 120 and 8 at 180, so 180 is used. If none fits, the largest step stays,
    // and the limit of 64 ticks below bounds the loop.
    double step = kTickSteps[std::size(kTickSteps) - 1];
    for (double s : kTickSteps)
        if ((hi - lo) / s <= 8) {
            step = s;
            break;
        }
    // Ticks sit on multiples of the step, not at the start of the range: from 100 with step 180
    // the first is at 180. The small tolerance keeps a last tick that rounding has pushed just
    // past the end.
    const QLocale c = QLocale::c();
    // Without a first time there is no date to show; blank labels keep the axis its room.
    for (double t = std::ceil(lo / step) * step; t <= hi + 1e-9 && ticks.size() < 64; t += step)
        ticks.emplace_back(t, base_.isValid() ? c.toString(timeOf(t), QStringLiteral("dd MMM hh:mm")) : QStringLiteral(" "));
    return ticks;
}

QDateTime Chart::timeOf(double x) const {
    QDateTime base = base_.isValid() ? base_ : QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    // Catches kChartHole and other values too large to turn into whole seconds.
    if (!std::isfinite(x) || std::abs(x) > 1e9) return base;
    return base.addSecs(qint64(std::llround(x * 60)));
}

// Collects neighbouring drawable points into runs numbered from 1: values 5, 6, gap, 7 give [1, 2]
// and [4, 4]. A point needs both its X and its Y, so values beyond the end of x count as gaps. A
// series number out of range gives an empty result, whereas a wrong group throws.
std::vector<std::pair<int, int>> Chart::runs(int g, int series) const {
    const ChartGroup& gr = group(g);
    std::vector<std::pair<int, int>> out;
    if (series < 1 || size_t(series) > gr.y.size()) return out;
    const std::vector<double>& col = gr.y[size_t(series - 1)];
    int first = -1;
    // Goes one past the last value on purpose: that extra step is never drawable and closes a run
    // that reaches the end.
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

}  // namespace platform
