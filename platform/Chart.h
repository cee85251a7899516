#pragma once
// The 2-D chart control of the log windows, drawn with QtCharts. The windows talk to its model
// (groups of bound fields with their data, series styles, axes, markers, numbered labels); the
// picture is rebuilt from the model when batch mode ends or, outside batch mode, on each change.
// A value of kChartGap is not drawn: the line breaks there (each unbroken run is a series of
// its own in QtCharts, sharing one legend entry).
// The data runs are drawn over QtCharts' plot area (a pixel column's extremes where records
// crowd), so a year of records draws fast; a mouse move repaints only the overlay. The numbered
// label boxes push the plot down, never covering it; a label with blank text draws no box. The
// second Y axis is hidden while none of its fields has a value in view, and a value axis with
// no value in view shows its title and blank ticks (hidden labels would cut the title short).
// Chart.cpp: the model and batch mode; ChartDrawing.cpp: the picture; ChartGeometry.cpp: pixels
// and data, the nearest point, the mouse; ChartPicture.cpp: copy, save (BMP, SVG) and print.
#include "platform/Printer.h"

#include <QColor>
#include <QDateTime>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class QGraphicsScene;
class QChart;
class QCategoryAxis;
class QValueAxis;

namespace platform {

inline constexpr double kChartGap = -1000.0;   // a missing reading
inline constexpr double kChartHole = 1e308;    // X of a record without a position
inline constexpr int kRegionPlot = -100;       // a pixel inside the plotting area
inline constexpr int kRegionOutside = 0;
inline constexpr int kChartStyles = 20;
inline constexpr int kChartSymbols = 11;       // 1 none, 2-11 ten shapes

enum class ChartType { Plot = 1, Bar = 2, Area = 5 };

struct ChartStyle {
    QColor color;
    int symbol = 1;
};

struct ChartGroup {
    ChartType type = ChartType::Plot;
    QString axisTitle;
    QStringList fields;                   // bound data fields, one series each
    QStringList labels;                   // series labels by position (may be fewer)
    std::vector<double> x;                // X of every record (kChartHole without one)
    std::vector<std::vector<double>> y;   // per bound field; empty for a field the table lacks
    std::array<ChartStyle, kChartStyles> styles;
    double yMin = 0, yMax = 1;            // the value axis as last drawn
    bool scaleShown = false;              // and whether it shows numbers
};

struct ChartLabel {
    QString text;
    QPoint pos;  // top left, chart pixels
    bool visible = true;
    QColor background;  // invalid: the labels' own see-through white
};

// The picture formats of the chart's copy, save and print. The two metafile formats are
// written as SVG: there is no metafile writer.
enum class PictureFormat { Bitmap, MetaFile, EnhMetaFile };
// How a printed chart is sized on the page.
enum class PictureScaling { None, ToFit, ToMax, ToHeight, ToWidth };

struct ChartMarker {
    double value = 0;
    bool visible = false;
};

struct ChartDataAt {
    double x = 0, y = 0;
    int region = kRegionOutside;
};

struct ChartNearest {
    int series = 0, point = 0;  // from 1
    double distance = 0;        // pixels
};

// What the mouse handlers of a log chart need: conversions and data by group (1 or 2).
class ChartGeometry {
public:
    virtual ~ChartGeometry() = default;
    virtual ChartDataAt pixelToData(int group, int px, int py) const = 0;
    // Nearest record along X (its point number indexes every series of the group), and of its
    // series the one nearest in Y. None when the group has no records.
    virtual std::optional<ChartNearest> nearestPoint(int group, int px, int py) const = 0;
    virtual std::optional<double> xValue(int group, int series, int point) const = 0;
    virtual std::optional<double> yValue(int group, int series, int point) const = 0;
    virtual QDateTime timeOf(double x) const = 0;  // naive time (kept as UTC, no daylight saving)
    virtual int plotTop() const = 0;
};

class Chart : public QWidget, public ChartGeometry {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // ---- model ----
    ChartGroup& group(int g);  // 1 or 2
    const ChartGroup& group(int g) const;
    void bindField(int g, const QString& field);
    void removeFirstField(int g);
    void clearLabels(int g) { group(g).labels.clear(); changed(); }
    void addLabel(int g, const QString& text) { group(g).labels << text; changed(); }
    // Data of the bound fields: x per record, one column per field in field order.
    void setData(int g, std::vector<double> x, std::vector<std::vector<double>> y);
    void setType(int g, ChartType t) { group(g).type = t; changed(); }
    void setSymbol(int g, int style, int symbol);  // style from 1
    void setBarWidth(int percent) { barWidth_ = percent; changed(); }
    int barWidth() const { return barWidth_; }

    void setHeader(const QString& t) { header_ = t; frameChanged(); }
    void setFooter(const QString& t) { footer_ = t; overlayChanged(); }
    QString header() const { return header_; }
    QString footer() const { return footer_; }
    void setLegendVisible(bool on) { legend_ = on; frameChanged(); }
    bool legendVisible() const { return legend_; }

    // X axis: minutes from the time base; labels "dd MMM hh:mm" in the C locale.
    void setTimeBase(const QDateTime& base);
    QDateTime timeBase() const { return base_; }
    void setXMin(double v) { xMin_ = v; axisChanged(); }
    void setXMax(double v) { xMax_ = v; axisChanged(); }
    // The axis as drawn: set values, else the data's extent.
    double xMin() const;
    double xMax() const;
    bool xRangeSet() const { return xMin_.has_value() || xMax_.has_value(); }
    // Index ranges [first, last] of the unbroken runs of a series (from 1), split at gaps.
    std::vector<std::pair<int, int>> runs(int g, int series) const;
    // Tick positions and their texts as the axis shows them.
    std::vector<std::pair<double, QString>> xTicks() const;

    ChartMarker& marker(const QString& name);  // "X" or "Y"
    const ChartMarker& marker(const QString& name) const;
    void setMarkerVisible(const QString& name, bool on) { marker(name).visible = on; overlayChanged(); }
    void setMarkerValue(const QString& name, double v);

    ChartLabel& label(int n);  // numbered from 1
    const ChartLabel& label(int n) const;
    void setLabelText(int n, const QString& t) { label(n).text = t; overlayChanged(); }
    void setLabelPos(int n, QPoint p) { label(n).pos = p; overlayChanged(); }
    void setLabelVisible(int n, bool on) { label(n).visible = on; overlayChanged(); }

    // Batch mode: changes are held; leaving it redraws once.
    void setBatched(bool on);
    bool isBatched() const { return batched_; }
    void Redraw();
    int redraws() const { return redraws_; }  // pictures built so far
    // The control's own reset: drops any interactive view change (there is none but ours).
    void ResetView() { Redraw(); }

    // ---- geometry (ChartGeometry.cpp) ----
    QRectF plotArea() const;  // chart pixels
    ChartDataAt pixelToData(int group, int px, int py) const override;
    std::optional<ChartNearest> nearestPoint(int group, int px, int py) const override;
    std::optional<double> xValue(int group, int series, int point) const override;
    std::optional<double> yValue(int group, int series, int point) const override;
    QDateTime timeOf(double x) const override;
    int plotTop() const override;

    // Draws the chart as it stands onto a painter (image, printer, SVG) (ChartDrawing.cpp).
    void render(QPainter& painter, const QRectF& target);

    // ---- pictures (ChartPicture.cpp) ----
    QColor plotBackground() const;
    QImage picture() const;  // the chart as it stands, at its size on screen
    QByteArray svg() const;
    // A bitmap on the clipboard; for the metafile formats SVG data beside it.
    void CopyPicture(PictureFormat f);
    // Throws std::runtime_error when the file cannot be written.
    void SavePicture(const QString& path, PictureFormat f);
    // A one-page document with the chart placed by the scaling and the four numbers (twips; a
    // width or height of 0 takes the page's).
    PrintDocument printDocument(PictureFormat f, PictureScaling s, double left, double top, double width,
                                double height) const;

    // Mouse notifications in chart pixels: button (1 left, 2 right, 4 middle; a press or a
    // release gives its own button, a move the buttons held), shift (1 Shift, 2 Ctrl, 4 Alt).
    std::function<void(int button, int shift, int px, int py)> MouseDown, MouseMove, MouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // A value that is drawn: neither a gap, nor the X of a record without a position.
    static bool drawn(double v) { return v != kChartGap && v != kChartHole && std::isfinite(v); }
    // The picture (axes, titles, legend by QtCharts; the data lines drawn over its plot area)
    // is kept as a pixmap; markers and labels are painted over it on every paint (ChartDrawing.cpp).
    void paintPicture(QPainter& p, QSize size);
    void paintData(QPainter& p);
    void paintOverlay(QPainter& p, QSize size);
    void ensureLayout(QSize size) const;
    int labelRoom() const;  // top margin that keeps the label boxes off the plot
    void frameChanged();
    // Series and data changed: the picture is built anew. The axis range and the overlay
    // (header, legend, markers, labels) are cheaper to bring up to date.
    void changed();
    void axisChanged();
    void overlayChanged();
    void rebuild();
    void updateXAxis();
    double valueToPixelX(double x) const;
    double valueToPixelY(int g, double y) const;

    std::array<ChartGroup, 2> groups_;
    QString header_, footer_;
    bool legend_ = true;
    int barWidth_ = 50;
    QDateTime base_;
    std::optional<double> xMin_, xMax_;
    double dataLo_ = 0, dataHi_ = 1;  // extent of the X values, kept with the data
    QRect markerRect(const QString& name) const;
    std::map<QString, ChartMarker> markers_;
    std::map<int, ChartLabel> labels_;
    bool batched_ = false;
    bool dirty_ = false, axisDirty_ = false, frameDirty_ = false, pictureDirty_ = true;
    int redraws_ = 0;
    QGraphicsScene* scene_;
    QChart* chart_;
    // The axes live as long as the chart: a removed axis leaves its title and line in the scene
    // until the event loop deletes them, and a picture taken before that would keep them.
    QCategoryAxis* axisX_;
    std::array<QValueAxis*, 2> axisY_{};
    int yTicks_ = 0;  // the value axes' own tick count, which nice numbers change
    QPixmap picture_;
    QSize renderSize_;  // while drawing onto another device
};

}  // namespace platform
