#pragma once
// The print/preview control: shows a document's pages as the printer would lay them out on an
// A4 page, zoomed to the page width or to the whole page. Only the pages in view are painted.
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
    QImage page_;  // the page the layout measures against (A4 at 96 dpi)
    std::unique_ptr<PrintLayout> layout_;
    Zoom zoom_ = Zoom::PageWidth;
};

}  // namespace platform
