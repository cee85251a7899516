#include "platform/Printer.h"

#include "platform/Ui.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

QFont qfont(const PrintFont& f) {
    QFont font;
    if (!f.name.isEmpty()) font.setFamily(f.name);
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

}  // namespace

void Printer::start() {
    if (started_) return;
    try {
        begin();
    } catch (...) {
        KillDoc();
        throw;
    }
    started_ = true;
}

void Printer::KillDoc() {
    // Each job starts in the printer's own font.
    font_ = {};
    doc_ = {};
    line_ = {};
    column_ = 1;
    tabbed_ = false;
    started_ = false;
}

void Printer::setFont(const QString& name, double size) { font_ = {name, size}; }

void Printer::Print(const QString& text) {
    start();
    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) NewLine();
        if (!pieces[i].isEmpty() || pieces.size() == 1) printPiece(pieces[i]);
    }
}

void Printer::printPiece(const QString& text) {
    // Text that follows other text on the line goes on where that ends.
    const bool placed = line_.runs.empty() || tabbed_;
    line_.runs.push_back({placed ? column_ : 0, text, font_});
    column_ += int(text.size());
    tabbed_ = false;
}

void Printer::Tab(int column) {
    start();
    if (column_ > column) NewLine();
    column_ = std::max(column, 1);
    tabbed_ = true;
}

void Printer::NewLine() {
    start();
    line_.font = font_;
    doc_.lines.push_back(std::move(line_));
    line_ = {};
    column_ = 1;
    tabbed_ = false;
    try {
        lineEnded(int(doc_.lines.size()));
    } catch (...) {
        KillDoc();
        throw;
    }
}

void Printer::EndDoc(const PrintDocument& doc) {
    KillDoc();
    start();
    KillDoc();
    send(doc);
}

void Printer::EndDoc() {
    start();
    if (!line_.runs.empty()) NewLine();
    PrintDocument doc = std::move(doc_);
    KillDoc();
    send(doc);
}

// ---- tables ----

std::vector<PrintColumn> ParseColumnFormat(const QString& format) {
    std::vector<PrintColumn> out;
    for (const QString& part : format.split(QLatin1Char('|'))) {
        PrintColumn c;
        qsizetype i = 0;
        for (; i < part.size(); ++i) {
            const QChar m = part[i];
            if (m == QLatin1Char('+')) c.centredHeader = true;
            else if (m == QLatin1Char('<')) c.align = PrintAlign::Left;
            else if (m == QLatin1Char('^')) c.align = PrintAlign::Centre;
            else if (m == QLatin1Char('>')) c.align = PrintAlign::Right;
            else break;
        }
        QString size = part.mid(i).trimmed().toLower();
        struct Unit {
            const char* name;
            double points;
        };
        static const Unit kUnits[] = {{"cm", 72 / 2.54}, {"mm", 72 / 25.4}, {"in", 72}, {"pt", 1}};
        double perUnit = 0;
        for (const Unit& u : kUnits)
            if (size.endsWith(QLatin1String(u.name))) {
                perUnit = u.points;
                size.chop(2);
                break;
            }
        bool ok = false;
        const double n = size.toDouble(&ok);
        if (perUnit == 0 || !ok || n <= 0) throw PrinterError("column format not understood: " + part.toStdString());
        c.width = n * perUnit;
        out.push_back(c);
    }
    return out;
}

void PrintTable::setRows(int rows) {
    rows_ = std::max(rows, 0);
    cells_.assign(size_t(rows_) * columns.size(), QString());
    shade_.clear();
}

bool PrintTable::setCell(int row, int column, const QString& text) {
    if (row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return false;
    cells_[size_t(row - 1) * columns.size() + size_t(column - 1)] = text;
    return true;
}

QString PrintTable::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return {};
    return cells_[size_t(row - 1) * columns.size() + size_t(column - 1)];
}

bool PrintTable::setBackground(int row, int column, QColor colour) {
    if (row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return false;
    if (shade_.empty()) shade_.assign(cells_.size(), 0);
    shade_[size_t(row - 1) * columns.size() + size_t(column - 1)] = colour.rgba();
    return true;
}

QColor PrintTable::background(int row, int column) const {
    if (shade_.empty() || row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return {};
    const QRgb v = shade_[size_t(row - 1) * columns.size() + size_t(column - 1)];
    return v ? QColor::fromRgba(v) : QColor();
}

// ---- layout and painting ----

namespace {

QFont boldOf(QFont f) {
    f.setBold(true);
    return f;
}

double lineHeight(const PrintLine& line, QPaintDevice& device) {
    double height = QFontMetricsF(qfont(line.font), &device).lineSpacing();
    for (const PrintRun& r : line.runs) height = std::max(height, QFontMetricsF(qfont(r.font), &device).lineSpacing());
    return height;
}

}  // namespace

PrintLayout::PrintLayout(const PrintDocument& doc, QPaintDevice& device) : doc_(doc), device_(device) {
    scale_ = device.logicalDpiY() / 72.0;
    const PrintMargins& m = doc.margins;
    left_ = m.left * scale_;
    width_ = std::max(1.0, device.width() - (m.left + m.right) * scale_);
    const double top = m.top * scale_;
    const double bottom = std::max(top + 1, device.height() - m.bottom * scale_);
    pages_.emplace_back();
    double y = top;
    auto place = [&](Item it) {
        if (y > top && y + it.height > bottom) {
            pages_.emplace_back();
            y = top;
            // A table carried onto a new page shows its header again.
            if (it.kind == Item::Row) {
                const PrintTable& t = doc_.tables[size_t(it.index)];
                const double h = QFontMetricsF(boldOf(qfont(t.font)), &device_).lineSpacing() + 2 * scale_;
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
            if (table.atLine != line && !(line == doc.lines.size() && table.atLine > line)) continue;
            const double header = QFontMetricsF(boldOf(qfont(table.font)), &device).lineSpacing() + 2 * scale_;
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

void PrintLayout::paintLine(QPainter& p, const Item& it) const {
    const PrintLine& line = doc_.lines[size_t(it.index)];
    double x = 0;
    if (line.align != PrintAlign::Left) {
        double w = 0;
        for (const PrintRun& r : line.runs) w += QFontMetricsF(qfont(r.font), &device_).horizontalAdvance(r.text);
        x = line.align == PrintAlign::Centre ? (width_ - w) / 2 : width_ - w;
    }
    for (const PrintRun& r : line.runs) {
        const QFont font = qfont(r.font);
        const QFontMetricsF m(font, &device_);
        if (r.column > 0 && line.align == PrintAlign::Left) x = (r.column - 1) * m.averageCharWidth();
        p.setFont(font);
        p.drawText(QPointF(left_ + x, it.y + m.ascent()), r.text);
        x += m.horizontalAdvance(r.text);
    }
}

void PrintLayout::paintRow(QPainter& p, const Item& it, bool lastOfTable) const {
    const PrintTable& t = doc_.tables[size_t(it.index)];
    const bool header = it.kind == Item::Header;
    const QFont font = header ? boldOf(qfont(t.font)) : qfont(t.font);
    p.setFont(font);
    const QFontMetricsF metrics(font, &device_);
    const double baseline = it.y + (it.height - metrics.height()) / 2 + metrics.ascent();
    const double pad = 2 * scale_;
    double x = left_;
    const double x0 = x;
    const QPen pen(Qt::black, std::max(1.0, scale_ / 2));
    p.setPen(pen);
    for (size_t c = 0; c < t.columns.size(); ++c) {
        const PrintColumn& col = t.columns[c];
        const QRectF cell(x, it.y, col.width * scale_, it.height);
        const int column = int(c) + 1;
        if (!header) {
            const QColor bg = t.background(it.row, column);
            if (bg.isValid()) p.fillRect(cell, bg);
        }
        QString text = header ? t.header.value(qsizetype(c)) : t.cell(it.row, column);
        if (!text.isEmpty()) {
            // Placed by measure and cut to the column rather than clipped: a clip on every cell
            // makes a long report much slower to write as a PDF.
            const double room = cell.width() - 2 * pad;
            double w = metrics.horizontalAdvance(text);
            if (w > room) {
                text = metrics.elidedText(text, Qt::ElideRight, room);
                w = metrics.horizontalAdvance(text);
            }
            const PrintAlign a = header && col.centredHeader ? PrintAlign::Centre : col.align;
            const double tx = a == PrintAlign::Left ? cell.left() + pad
                              : a == PrintAlign::Right ? cell.right() - pad - w
                                                       : cell.left() + (cell.width() - w) / 2;
            p.drawText(QPointF(tx, baseline), text);
        }
        if (c > 0 && t.borders != PrintBorders::None && t.borders != PrintBorders::TopBottom &&
            t.borders != PrintBorders::TopBottomHeader)
            p.drawLine(QPointF(x, it.y), QPointF(x, it.y + it.height));
        x += col.width * scale_;
    }
    const double bottom = it.y + it.height;
    switch (t.borders) {
    case PrintBorders::None:
    case PrintBorders::Columns: break;
    case PrintBorders::BoxColumns:
        p.drawLine(QPointF(x0, it.y), QPointF(x0, bottom));
        p.drawLine(QPointF(x, it.y), QPointF(x, bottom));
        if (header) p.drawLine(QPointF(x0, it.y), QPointF(x, it.y));
        if (lastOfTable) p.drawLine(QPointF(x0, bottom), QPointF(x, bottom));
        break;
    case PrintBorders::TopBottom:
    case PrintBorders::TopBottomHeader:
        if (header) p.drawLine(QPointF(x0, it.y), QPointF(x, it.y));
        if (header && t.borders == PrintBorders::TopBottomHeader) p.drawLine(QPointF(x0, bottom), QPointF(x, bottom));
        if (lastOfTable) p.drawLine(QPointF(x0, bottom), QPointF(x, bottom));
        break;
    case PrintBorders::All: p.drawRect(QRectF(x0, it.y, x - x0, it.height)); break;
    }
}

void PrintLayout::paintPage(QPainter& p, int page) const {
    if (page < 0 || page >= pageCount()) return;
    p.save();
    p.setPen(Qt::black);
    for (const PrintPicture& pic : doc_.pictures) {
        if (pic.page != page + 1 || pic.image.isNull()) continue;
        const double dpm = pic.image.dotsPerMeterX() > 0 ? pic.image.dotsPerMeterX() : 96 / 0.0254;
        const double w = pic.width > 0 ? pic.width : pic.image.width() * 72 / (dpm * 0.0254);
        const double h = pic.height > 0 ? pic.height : pic.image.height() * w / std::max(1, pic.image.width());
        p.drawImage(QRectF(pic.x * scale_, pic.y * scale_, w * scale_, h * scale_), pic.image);
    }
    const std::vector<Item>& items = pages_[size_t(page)];
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind == Item::Line) {
            paintLine(p, it);
            continue;
        }
        const PrintTable& t = doc_.tables[size_t(it.index)];
        const bool last = it.kind == Item::Row ? it.row == t.rowCount() || i + 1 == items.size()
                                               : t.rowCount() == 0;
        paintRow(p, it, last);
    }
    p.restore();
}

void RenderDocument(const PrintDocument& doc, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) throw PrinterError("the printer cannot be started");
    const PrintLayout layout(doc, device);
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (page > 0 && !device.newPage()) throw PrinterError("the printer refused a new page");
        layout.paintPage(p, page);
    }
    if (!p.end()) throw PrinterError("the printer did not take the job");
}

void WritePdf(const PrintDocument& doc, const QString& path, const QString& maker) {
    QPdfWriter pdf(path);
    pdf.setCreator(maker);
    pdf.setTitle(QFileInfo(path).completeBaseName());
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    // The author sits in the document's XMP metadata, which QPdfWriter has no field for.
    const QString xmp = QStringLiteral(
                            "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                            "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                            "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                            "xmlns:xmp='http://ns.adobe.com/xap/1.0/'><dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq>"
                            "</dc:creator><xmp:CreatorTool>%1</xmp:CreatorTool></rdf:Description></rdf:RDF></x:xmpmeta>"
                            "<?xpacket end='w'?>")
                            .arg(maker.toHtmlEscaped());
    pdf.setDocumentXmpMetadata(xmp.toUtf8());
    RenderDocument(doc, pdf);
}

bool PrintReport(Printer& p, Ui& ui, double arialSize, const std::function<void()>& body) {
    try {
        p.NewLine();
        p.setFont(QStringLiteral("Arial"), arialSize);
        body();
        p.EndDoc();
        return true;
    } catch (const std::exception&) {
        // Nothing of a job that failed part-way goes out or into the next one.
        p.KillDoc();
        ui.MsgBox(QStringLiteral("Printer Fail"),
                  {QStringLiteral("Their was a problem sending to the printer."),
                   QStringLiteral("Check printer setup and if turned on.")},
                  Icon::Exclamation);
        return false;
    }
}

void DefaultPrinter::begin() {
    if (QPrinterInfo::defaultPrinter().isNull()) throw PrinterError("no default printer");
}

void DefaultPrinter::send(const PrintDocument& doc) {
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!printer.isValid()) throw PrinterError("no default printer");
    RenderDocument(doc, printer);
}

void RecordingPrinter::begin() {
    if (noPrinter) throw PrinterError("no printer installed");
}

void RecordingPrinter::lineEnded(int number) {
    if (failAtLine == 0 || number != failAtLine) return;
    failAtLine = 0;
    ++failures;
    throw PrinterError("the printer stopped");
}

std::vector<QString> RecordingPrinter::text(const PrintDocument& doc) {
    std::vector<QString> out;
    PrintFont current;
    auto fontChange = [&](const PrintFont& f) {
        if (f == current) return;
        current = f;
        out.push_back(QStringLiteral("[%1 %2]").arg(f.name).arg(f.size));
    };
    for (const PrintLine& line : doc.lines) {
        QString s;
        for (const PrintRun& r : line.runs) {
            fontChange(r.font);
            if (r.column > 0) s = s.leftJustified(r.column - 1, QLatin1Char(' '));
            s += r.text;
        }
        if (line.runs.empty()) fontChange(line.font);
        out.push_back(s);
    }
    return out;
}

}  // namespace platform
