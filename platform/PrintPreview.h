#pragma once
// The print/preview control: shows a document's pages as the printer lays them out on its
// paper (A4 until told another), zoomed to the page width or to the whole page. Only the pages
// in view are painted.
#include "platform/Printer.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <memory>

namespace platform {

class PrintPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage };
    explicit PrintPreview(QWidget* parent = nullptr);
    ~PrintPreview() override;

    void setDocument(PrintDocument doc);
    // The paper the pages are shown on (its size and orientation).
    void setPaper(const QPageLayout& paper);
    QSize pageSize() const { return page_.size(); }  // screen pixels at 96 to the inch
    const PrintDocument& document() const { return doc_; }
    int pageCount() const;
    void ZoomPageWidth() { setZoom(Zoom::PageWidth); }
    void ZoomWholePage() { setZoom(Zoom::WholePage); }
    Zoom zoom() const { return zoom_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void setZoom(Zoom z);
    double factor() const;  // screen pixels per page pixel
    void updateScroll();
    PrintDocument doc_;
    QImage page_;  // the paper the layout measures against, at 96 dpi
    std::unique_ptr<PrintLayout> layout_;
    Zoom zoom_ = Zoom::PageWidth;
};

}  // namespace platform
