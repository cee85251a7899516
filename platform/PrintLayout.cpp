// A document on pages: laid out for one device, each page painted through a canvas, and drawn
// whole on a paged device or written as a PDF file.
#include "platform/Printer.h"

#include "platform/PdfFile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

// A size of zero or less becomes 10 points, and an empty name leaves Qt's default family. The size
// is in points, so its pixel height depends on the device given to QFontMetricsF with it.
QFont qfont(const PrintFont& f) {
    QFont font;
    if (!f.name.isEmpty()) font.setFamily(f.name);
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

QFont boldOf(QFont f) {
    f.setBold(true);
    return f;
}

// A header cell wider than its column is broken at its spaces into lines that fit (a word wider
// than the column keeps a line of its own and is cut when drawn); one that fits stays as written.
QStringList headerLines(const PrintTable& t, size_t col, QPaintDevice& device, double scale) {
    const QString text = t.header.value(qsizetype(col));
    // Measured in bold because paintRow draws header cells in bold; plain metrics would come out
    // narrower and let lines through that do not fit.
    const QFontMetricsF m(boldOf(qfont(t.font)), &device);
    // Two points of padding on either side, the same as `pad` in paintRow. If the two differ,
    // lines that fit here are cut there.
    const double room = t.columns[col].width * scale - 4 * scale;
    if (m.horizontalAdvance(text) <= room) return {text};
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word of a line is taken without measuring, so no empty line is stored ahead of
        // a word that is too wide.
        if (!line.isEmpty() && m.horizontalAdvance(longer) > room) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // The last line is added even when empty, so the list has at least one entry and paintRow can
    // count on that.
    lines << line;
    return lines;
}

// The cell that breaks into the most lines sets the height of the whole header. With a line
// spacing of 16 pixels at 96 dpi, two lines give 32 + 2.67 = 34.67 pixels.
double headerHeight(const PrintTable& t, QPaintDevice& device, double scale) {
    qsizetype most = 1;
    for (size_t col = 0; col < t.columns.size(); ++col) most = std::max(most, headerLines(t, col, device, scale).size());
    return QFontMetricsF(boldOf(qfont(t.font)), &device).lineSpacing() * double(most) + 2 * scale;
}

// The line's own font sets the least height, so a line without runs still takes up space; a larger
// font in any run raises it.
double lineHeight(const PrintLine& line, QPaintDevice& device) {
    double height = QFontMetricsF(qfont(line.font), &device).lineSpacing();
    for (const PrintRun& r : line.runs) height = std::max(height, QFontMetricsF(qfont(r.font), &device).lineSpacing());
    return height;
}

}  // namespace

// Walks the lines and tables once and gives each item a page and a top edge in device pixels.
// Nothing is painted here; paintPage later reads the finished pages, so the document must not
// change in between.
PrintLayout::PrintLayout(const PrintDocument& doc, QPaintDevice& device) : doc_(doc), device_(device) {
    // Pixels per point: 600 dpi gives 8.33 and 96 dpi gives 1.33. Every measure in the document is
    // in points and is multiplied by this.
    scale_ = device.logicalDpiY() / 72.0;
    QSizeF paper(device.width(), device.height());
    if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device)) {
        // The page rectangle of the paper; the device's own origin is where its printable area
        // (or the margins it was given) begins.
        const QPageLayout pl = paged->pageLayout();
        paper = pl.fullRect(QPageLayout::Point).size() * scale_;
        origin_ = pl.paintRect(QPageLayout::Point).topLeft() * scale_;
    }
    const PrintMargins& m = doc.margins;
    // Margins count from the edge of the paper but the device draws from its own origin, so the
    // origin is taken off. At 600 dpi a margin of 72 points is 600 pixels; with a printable area
    // starting 12 points in (100 pixels), left_ is 500.
    left_ = m.left * scale_ - origin_.x();
    // Margins wider than the paper would give a negative width; one pixel is the least.
    width_ = std::max(1.0, paper.width() - (m.left + m.right) * scale_);
    const double top = m.top * scale_ - origin_.y();
    const double bottom = std::max(top + 1, paper.height() - m.bottom * scale_ - origin_.y());
    pages_.emplace_back();
    double y = top;
    auto place = [&](Item it) {
        // The test for `y > top` lets an item taller than the page stand on an empty one instead
        // of leaving a blank page before it.
        if (y > top && y + it.height > bottom) {
            pages_.emplace_back();
            y = top;
            // A table carried onto a new page shows its header again.
            if (it.kind == Item::Row) {
                const PrintTable& t = doc_.tables[size_t(it.index)];
                const double h = headerHeight(t, device_, scale_);
                // Pushed directly rather than through place(), which would test for a page break
                // again. Row 0 marks it as belonging to no data row.
                pages_.back().push_back({Item::Header, it.index, 0, y, h});
                y += h;
            }
        }
        it.y = y;
        pages_.back().push_back(it);
        y += it.height;
    };
    auto tablesAt = [&](size_t line) {
        for (size_t t = 0; t < doc.tables.size(); ++t) {
            const PrintTable& table = doc.tables[t];
            // A table goes in front of the line with its index, and tables sharing an index follow
            // each other in document order. The call after the last line also takes the tables
            // anchored beyond it: with 5 lines, one with atLine 9 is placed at the end.
            if (table.atLine != line && !(line == doc.lines.size() && table.atLine > line)) continue;
            const double header = headerHeight(table, device, scale_);
            // Data rows do not wrap, so one height serves the whole table.
            const double row = QFontMetricsF(qfont(table.font), &device).lineSpacing() + 2 * scale_;
            place({Item::Header, int(t), 0, 0, header});
            for (int r = 1; r <= table.rowCount(); ++r) place({Item::Row, int(t), r, 0, row});
        }
    };
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        tablesAt(i);
        place({Item::Line, int(i), 0, 0, lineHeight(doc.lines[i], device)});
    }
    tablesAt(doc.lines.size());
}

namespace {

// A canvas over a painter: what every paged device and the preview draw through.
class PainterCanvas : public PrintCanvas {
public:
    // The metrics use the device the layout was measured on, not the painter's current transform,
    // so a zoomed preview cuts and aligns text as the layout expects. Until setFont is called they
    // describe the default font.
    PainterCanvas(QPainter& p, QPaintDevice& device) : p_(p), device_(device), metrics_(QFont(), &device) {}
    void setFont(const QFont& font) override {
        p_.setFont(font);
        metrics_ = QFontMetricsF(font, &device_);
    }
    double textWidth(const QString& text) override { return metrics_.horizontalAdvance(text); }
    QString elided(const QString& text, double room) override { return metrics_.elidedText(text, Qt::ElideRight, room); }
    void drawText(QPointF baseline, const QString& text) override { p_.drawText(baseline, text); }
    void fillRect(const QRectF& r, const QColor& c) override { p_.fillRect(r, c); }
    void setLineWidth(double width) override { p_.setPen(QPen(Qt::black, width)); }
    void drawLine(QPointF a, QPointF b) override { p_.drawLine(a, b); }
    void drawRect(const QRectF& r) override {
        // Without this a brush left on the painter would fill the frame over the shading and text
        // paintRow has already drawn.
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(r);
    }
    void drawImage(const QRectF& r, const QImage& image) override { p_.drawImage(r, image); }

private:
    QPainter& p_;
    QPaintDevice& device_;
    QFontMetricsF metrics_;
};

}  // namespace

void PrintLayout::paintLine(PrintCanvas& c, const Item& it) const {
    const PrintLine& line = doc_.lines[size_t(it.index)];
    double x = 0;
    if (line.align != PrintAlign::Left) {
        // Centred and right-aligned lines need the full width first, each run measured in its own
        // font. With width_ 500 and runs totalling 200, x starts at 150 for centred and 300 for
        // right-aligned.
        double w = 0;
        for (const PrintRun& r : line.runs) {
            c.setFont(qfont(r.font));
            w += c.textWidth(r.text);
        }
        x = line.align == PrintAlign::Centre ? (width_ - w) / 2 : width_ - w;
    }
    for (const PrintRun& r : line.runs) {
        const QFont font = qfont(r.font);
        const QFontMetricsF m(font, &device_);
        // A column above 0 is an absolute place, counted in average characters of the run's own
        // font: column 11 at 6 pixels each starts at 60. Column 0 goes on where the previous run
        // ended, and lines not aligned left ignore columns.
        if (r.column > 0 && line.align == PrintAlign::Left) x = (r.column - 1) * m.averageCharWidth();
        c.setFont(font);
        // The item holds the top edge while drawText takes a baseline, hence the ascent.
        c.drawText(QPointF(left_ + x, it.y + m.ascent()), r.text);
        x += c.textWidth(r.text);
    }
}

// Each cell is filled, then written, then given its left-hand line; the outer borders follow after
// the loop. This order keeps shading from covering text or the line between two cells.
void PrintLayout::paintRow(PrintCanvas& c, const Item& it, bool lastOfTable) const {
    const PrintTable& t = doc_.tables[size_t(it.index)];
    const bool header = it.kind == Item::Header;
    const QFont font = header ? boldOf(qfont(t.font)) : qfont(t.font);
    c.setFont(font);
    const QFontMetricsF metrics(font, &device_);
    // Centres one line of text in the row: with a height of 30, a font height of 20 and an ascent
    // of 16, the baseline lies 5 + 16 = 21 below the top.
    const double baseline = it.y + (it.height - metrics.height()) / 2 + metrics.ascent();
    const double pad = 2 * scale_;
    double x = left_;
    const double x0 = x;
    // Half a point, but not under one pixel: 4.17 pixels at 600 dpi, while 0.67 at 96 dpi becomes
    // 1.
    c.setLineWidth(std::max(1.0, scale_ / 2));
    for (size_t col = 0; col < t.columns.size(); ++col) {
        const PrintColumn& column = t.columns[col];
        const QRectF cell(x, it.y, column.width * scale_, it.height);
        const int number = int(col) + 1;
        if (!header) {
            const QColor bg = t.background(it.row, number);
            if (bg.isValid()) c.fillRect(cell, bg);
        }
        const QStringList texts = header ? headerLines(t, col, device_, scale_) : QStringList{t.cell(it.row, number)};
        // The lines of a wrapped header stand centred one above the other.
        double y = baseline - (double(texts.size()) - 1) * metrics.lineSpacing() / 2;
        for (QString text : texts) {
            if (!text.isEmpty()) {
                // Placed by measure and cut to the column rather than clipped: a clip on every
                // cell makes a long report much slower to write as a PDF.
                const double room = cell.width() - 2 * pad;
                double w = c.textWidth(text);
                if (w > room) {
                    text = c.elided(text, room);
                    // Measured again because right and centred placement below depend on the width
                    // of the shortened text.
                    w = c.textWidth(text);
                }
                const PrintAlign a = header && column.centredHeader ? PrintAlign::Centre : column.align;
                const double tx = a == PrintAlign::Left ? cell.left() + pad
                                  : a == PrintAlign::Right ? cell.right() - pad - w
                                                           : cell.left() + (cell.width() - w) / 2;
                c.drawText(QPointF(tx, y), text);
            }
            y += metrics.lineSpacing();
        }
        // Only the lines between columns are drawn here; the outer edges come from the switch
        // below.
        if (col > 0 && t.borders != PrintBorders::None && t.borders != PrintBorders::TopBottom &&
            t.borders != PrintBorders::TopBottomHeader)
            c.drawLine(QPointF(x, it.y), QPointF(x, it.y + it.height));
        x += column.width * scale_;
    }
    const double bottom = it.y + it.height;
    switch (t.borders) {
    case PrintBorders::None:
    case PrintBorders::Columns: break;
    case PrintBorders::BoxColumns:
        c.drawLine(QPointF(x0, it.y), QPointF(x0, bottom));
        c.drawLine(QPointF(x, it.y), QPointF(x, bottom));
        // The top edge comes from the header and the bottom from the last row on the page. As
        // headers repeat after a page break, the box is closed on every page it spans.
        if (header) c.drawLine(QPointF(x0, it.y), QPointF(x, it.y));
        if (lastOfTable) c.drawLine(QPointF(x0, bottom), QPointF(x, bottom));
        break;
    case PrintBorders::TopBottom:
    case PrintBorders::TopBottomHeader:
        if (header) c.drawLine(QPointF(x0, it.y), QPointF(x, it.y));
        if (header && t.borders == PrintBorders::TopBottomHeader) c.drawLine(QPointF(x0, bottom), QPointF(x, bottom));
        if (lastOfTable) c.drawLine(QPointF(x0, bottom), QPointF(x, bottom));
        break;
    case PrintBorders::All: c.drawRect(QRectF(x0, it.y, x - x0, it.height)); break;
    }
}

void PrintLayout::paintPage(QPainter& p, int page) const {
    p.save();
    // Text is drawn with the pen, and the canvas sets one only along with a line width, so lines
    // ahead of any table rely on this black.
    p.setPen(Qt::black);
    PainterCanvas canvas(p, device_);
    paintPage(canvas, page);
    p.restore();
}

void PrintLayout::paintPage(PrintCanvas& c, int page) const {
    if (page < 0 || page >= pageCount()) return;
    for (const PrintPicture& pic : doc_.pictures) {
        // Pictures number their pages from 1, `page` counts from 0. They are drawn first, so text
        // and tables lie on top.
        if (pic.page != page + 1 || pic.image.isNull()) continue;
        // An image that states no resolution is taken as 96 dots to the inch.
        const double dpm = pic.image.dotsPerMeterX() > 0 ? pic.image.dotsPerMeterX() : 96 / 0.0254;
        // The natural width in points: 192 pixels at 96 dpi make 144. A missing height follows
        // from the width in the image's proportions, so a 100 by 50 image set 200 wide becomes 100
        // high.
        const double w = pic.width > 0 ? pic.width : pic.image.width() * 72 / (dpm * 0.0254);
        const double h = pic.height > 0 ? pic.height : pic.image.height() * w / std::max(1, pic.image.width());
        // Picture positions count from the corner of the paper, not from the margins.
        c.drawImage(QRectF(pic.x * scale_ - origin_.x(), pic.y * scale_ - origin_.y(), w * scale_, h * scale_), pic.image);
    }
    const std::vector<Item>& items = pages_[size_t(page)];
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind == Item::Line) {
            paintLine(c, it);
            continue;
        }
        const PrintTable& t = doc_.tables[size_t(it.index)];
        // A row also counts as last when it ends the page, which closes the table's border before
        // the break. A header does so only for a table without rows.
        const bool last = it.kind == Item::Row ? it.row == t.rowCount() || i + 1 == items.size()
                                               : t.rowCount() == 0;
        paintRow(c, it, last);
    }
}

void RenderDocument(const PrintDocument& doc, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) throw PrinterError("the printer cannot be started");
    const PrintLayout layout(doc, device);
    for (int page = 0; page < layout.pageCount(); ++page) {
        // Starting the painter already opened the first page, so a new one is asked for only from
        // the second on.
        if (page > 0 && !device.newPage()) throw PrinterError("the printer refused a new page");
        layout.paintPage(p, page);
    }
    if (!p.end()) throw PrinterError("the printer did not take the job");
}

void WritePdf(const PrintDocument& doc, const QString& path, const QString& maker, const QPageLayout& paper,
              const std::function<bool(int page, int pages)>& pageDone) {
    const QString title = QFileInfo(path).completeBaseName();
    // A report in Arial and Latin-1 goes through the writer made for it; any other document
    // through the toolkit's, which embeds whatever fonts it draws with.
    if (pdf::canWrite(doc)) {
        pdf::write(doc, path, maker, title, paper, pageDone);
        return;
    }
    QPdfWriter writer(path);
    writer.setCreator(maker);
    writer.setTitle(title);
    // With no margins on the writer its origin is the corner of the paper, and the document's own
    // margins are the only ones applied.
    writer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF(0, 0, 0, 0)));
    writer.setResolution(600);
    // The author sits in the document's XMP metadata, which QPdfWriter has no field for.
    writer.setDocumentXmpMetadata(pdf::xmp(maker));
    RenderDocument(doc, writer);
}

}  // namespace platform
