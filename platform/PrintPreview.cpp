/*
 * Shows a document's pages one below the other in a scrolling view. A new document or paper
 * rebuilds the layout, which measures against an image the size of the paper; the image itself is
 * never painted on. The constructor sets a paper first, because page count, scrolling and painting
 * all need a layout. Zooming and resizing change only the scale and scroll range, so page breaks
 * stay where they are.
 */
#include "platform/PrintPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace platform {

namespace {
constexpr int kDpi = 96;
constexpr int kGap = 8;  // screen pixels between pages
}  // namespace

PrintPreview::PrintPreview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    setPaper(DefaultPaper());
}

void PrintPreview::setPaper(const QPageLayout& paper) {
    const QSizeF points = paper.fullRect(QPageLayout::Point).size();
    // Points to pixels at 96 dpi: A4, 595 by 842 points, becomes 793 by 1123.
    page_ = QImage(QSizeF(points * kDpi / 72).toSize(), QImage::Format_ARGB32);
    // PrintLayout takes its scale from the image's resolution, so this must be set before the
    // layout is built.
    page_.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    page_.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    layout_.reset();
    layout_ = std::make_unique<PrintLayout>(doc_, page_);
    updateScroll();
    viewport()->update();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::setDocument(PrintDocument doc) {
    // The old layout was built on the document about to be replaced, so it goes first.
    layout_.reset();
    doc_ = std::move(doc);
    layout_ = std::make_unique<PrintLayout>(doc_, page_);
    updateScroll();
    viewport()->update();
}

int PrintPreview::pageCount() const { return layout_->pageCount(); }

void PrintPreview::setZoom(Zoom z) {
    zoom_ = z;
    updateScroll();
    viewport()->update();
}

double PrintPreview::factor() const {
    const QSize v = viewport()->size();
    const double byWidth = double(std::max(1, v.width() - 2 * kGap)) / page_.width();
    if (zoom_ == Zoom::PageWidth) return byWidth;
    return std::min(byWidth, double(std::max(1, v.height() - 2 * kGap)) / page_.height());
}

void PrintPreview::updateScroll() {
    const double step = page_.height() * factor() + kGap;
    // Three pages of 500 pixels with gaps of 8 make 3 * 508 + 8 = 1532.
    const int total = int(step * pageCount()) + kGap;
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void PrintPreview::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScroll();
}

void PrintPreview::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const double f = factor();
    const double step = page_.height() * f + kGap;
    const int top = verticalScrollBar()->value();
    // Skips pages scrolled past: at 1200 with a step of 508, painting starts at page index 2.
    const int first = std::max(0, int((top - kGap) / step));
    const double x = std::max(double(kGap), (viewport()->width() - page_.width() * f) / 2);
    for (int page = first; page < pageCount(); ++page) {
        const double y = kGap + page * step - top;
        if (y > viewport()->height()) break;
        p.save();
        p.translate(x, y);
        p.scale(f, f);
        p.fillRect(QRectF(0, 0, page_.width(), page_.height()), Qt::white);
        layout_->paintPage(p, page);
        p.restore();
    }
}

}  // namespace platform
