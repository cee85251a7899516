// The chart as a picture: on the clipboard, in a file, on a printed page.
#include "platform/Chart.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <stdexcept>

namespace platform {

QColor Chart::plotBackground() const {
    const QBrush b = chart_->isPlotAreaBackgroundVisible() ? chart_->plotAreaBackgroundBrush() : chart_->backgroundBrush();
    // A brush without a style paints nothing, so its colour would mislead; white is given instead.
    return b.style() == Qt::NoBrush ? QColor(Qt::white) : b.color();
}

QImage Chart::picture() const {
    // A painter cannot work on an image without pixels, so a widget of zero size still gives one
    // pixel.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // render() is not const because it applies pending changes and lays the chart out for the
    // target, returning it to the widget's size at the end.
    const_cast<Chart*>(this)->render(p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

QByteArray Chart::svg() const {
    QByteArray data;
    QBuffer buffer(&data);
    QSvgGenerator gen;
    gen.setOutputDevice(&buffer);
    gen.setSize(size());
    gen.setViewBox(QRect(QPoint(0, 0), size()));
    gen.setTitle(header());
    QPainter p(&gen);
    const_cast<Chart*>(this)->render(p, QRectF(QPointF(0, 0), QSizeF(size())));
    // The generator completes its document when painting ends, so this must come before data is
    // returned.
    p.end();
    return data;
}

void Chart::CopyPicture(PictureFormat f) {
    auto* mime = new QMimeData;
    mime->setImageData(picture());
    if (f != PictureFormat::Bitmap) mime->setData(QStringLiteral("image/svg+xml"), svg());
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void Chart::SavePicture(const QString& path, PictureFormat f) {
    if (f == PictureFormat::Bitmap) {
        if (!picture().save(path, "BMP")) throw std::runtime_error("the picture file cannot be written");
        return;
    }
    QFile file(path);
    // Formats other than Bitmap are written as SVG. The file is opened and emptied first, and the
    // chart is drawn only if that succeeds.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg()) < 0)
        throw std::runtime_error("the picture file cannot be written");
}

PrintDocument Chart::printDocument(PictureFormat, PictureScaling s, double left, double top, double width,
                                   double height) const {
    // The page: A4 inside the printer's margins, in points.
    constexpr double kPageWidth = 595 - 72, kPageHeight = 842 - 72;
    const QImage image = picture();
    // A pixel counts as 0.75 points, so an image 800 wide becomes 600.
    const double own = 72.0 / 96;  // screen pixels to points
    double w = image.width() * own, h = image.height() * own;
    // Sizes arrive in twentieths of a point: 7200 is 360 points. Zero or less means the whole
    // printable page.
    const double boxW = width > 0 ? width / 20 : kPageWidth, boxH = height > 0 ? height / 20 : kPageHeight;
    const double aspect = h / std::max(1.0, w);
    switch (s) {
    case PictureScaling::None: break;
    case PictureScaling::ToFit:
        // The tighter side decides. An image of 800 by 400 has aspect 0.5, so a box of 360 by 100
        // gives a width of min(360, 200) = 200 and a height of 100.
        w = std::min(boxW, boxH / aspect);
        h = w * aspect;
        break;
    // Fills the box both ways, so the proportions may change.
    case PictureScaling::ToMax:
        w = boxW;
        h = boxH;
        break;
    case PictureScaling::ToHeight:
        h = boxH;
        w = h / aspect;
        break;
    case PictureScaling::ToWidth:
        w = boxW;
        h = w * aspect;
        break;
    }
    PrintDocument doc;
    doc.margins = {36, 36, 36, 36};
    doc.pictures.push_back({image, 36 + left / 20, 36 + top / 20, 1, w, h});
    doc.lines.push_back({});  // one page
    return doc;
}

}  // namespace platform
