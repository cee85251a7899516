/*
 * Writes a print document as a PDF 1.4 file that names the standard Helvetica faces instead of
 * embedding a font. canWrite tells whether the document keeps to Arial and encodable characters.
 * write lays it out on a PaperDevice, PdfCanvas turns each page's drawing calls into a content
 * stream, and File stores the objects and their offsets. The widths that measure text also go into
 * the font objects, so layout and viewer agree on every advance. The numbers of shared objects are
 * settled before the first is written, because objects refer to others further on.
 */
#include "platform/PdfFile.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace platform::pdf {

namespace {

// Device pixels to the inch of the layout: fine enough that no position is rounded visibly.
constexpr int kDpi = 600;

// The paper at the writer's resolution; only its size and metrics are read.
class PaperDevice : public QPaintDevice {
public:
    // There are 72 points to the inch, so a width of 595 points becomes about 4958 pixels.
    explicit PaperDevice(QSizeF points) : pixels_(points * kDpi / 72) {}
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return int(pixels_.width());
        case PdmHeight: return int(pixels_.height());
        case PdmWidthMM: return int(pixels_.width() * 25.4 / kDpi);
        case PdmHeightMM: return int(pixels_.height() * 25.4 / kDpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmNumColors: return 0xffffff;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this value by the same scale to get a fractional ratio, so the scale itself
        // means a ratio of 1.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSizeF pixels_;
};

// Windows Latin-1 (the PDF's WinAnsiEncoding) above 127 where it is not Latin-1.
const std::pair<char16_t, int> kHigh[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87},
    {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91},
    {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98},
    {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};

// The byte of a character in the encoding, -1 when it has none.
int winAnsi(char16_t u) {
    // These codes are their own byte. The others must be in kHigh, so a tab or a line feed gets
    // -1.
    if ((u >= 32 && u < 127) || (u >= 160 && u <= 255)) return u;
    for (const auto& [c, b] : kHigh)
        if (c == u) return b;
    return -1;
}

// The character of a byte, 0 for a byte the encoding leaves unused.
char16_t unicodeOf(int byte) {
    if ((byte >= 32 && byte < 127) || (byte >= 160 && byte <= 255)) return char16_t(byte);
    for (const auto& [c, b] : kHigh)
        if (b == byte) return c;
    return 0;
}

// Works on UTF-16 units: a character outside the basic plane is two surrogates, neither of which
// has a byte, so its text is refused.
bool encodable(const QString& text) {
    for (QChar c : text)
        if (winAnsi(c.unicode()) < 0) return false;
    return true;
}

bool arial(const PrintFont& f) { return f.name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0; }

const char* const kFaces[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};

// Bit 0 is bold and bit 1 italic, in the order of kFaces, so bold italic is 3. widthsOf takes the
// same bits apart again.
int faceOf(const QFont& f) { return (f.bold() ? 1 : 0) + (f.italic() ? 2 : 0); }

// The advance of every byte of the encoding in a face, in thousandths of the font size, as
// the layout measures Arial: the PDF's widths, so a viewer places each glyph where it did.
using Widths = std::array<double, 256>;
const Widths& widthsOf(int face) {
    // Each face is measured at its first use and then kept, so a substitution made for Arial after
    // that no longer changes its widths. Entries are never replaced, which lets PdfCanvas hold a
    // pointer to one.
    static std::array<std::optional<Widths>, 4> cache;
    std::optional<Widths>& w = cache[size_t(face)];
    if (!w) {
        QFont font(QStringLiteral("Arial"));
        // At 1000 pixels to the size, an advance in pixels is already in thousandths. Unused bytes
        // keep the width 0.
        font.setPixelSize(1000);
        font.setBold(face & 1);
        font.setItalic(face & 2);
        const QFontMetricsF m(font);
        w.emplace();
        w->fill(0);
        for (int b = 32; b <= 255; ++b)
            if (const char16_t u = unicodeOf(b)) (*w)[size_t(b)] = m.horizontalAdvance(QChar(u));
    }
    return *w;
}

// Splits a whole count of tenths, so no locale or exponent can get into the PDF: -12.34 becomes
// -123 tenths and "-12.3", 5 becomes "5", and -0.04 becomes "0" without a sign.
void appendNumber(QByteArray& out, double v) {
    // One decimal of a device pixel: a 6000th of an inch.
    long long tenths = std::llround(v * 10);
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, tenths / 10);
    out.append(buf, r.ptr - buf);
    if (const int d = int(tenths % 10)) {
        out += '.';
        out += char('0' + d);
    }
}

QByteArray textString(const QString& s) {
    // PDF text strings outside the document's content: UTF-16 with its mark, as hex.
    QByteArray out("<FEFF");
    // Adding 0x10000 gives five hex digits, and dropping the first keeps the leading zeros: A is
    // 0x41, then 10041, then 0041.
    for (QChar c : s) out += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
    return out + '>';
}

// Mirrors the state a viewer will hold (fill, line width, font, text position) and writes an
// operator only when that state must change. Successive texts share one BT ... ET block. One
// canvas serves all pages, each going through startPage, the drawing calls and endPage; the image
// map is held by reference and must outlive it.
class PdfCanvas : public PrintCanvas {
public:
    explicit PdfCanvas(const std::map<qint64, int>& images) : images_(images) {}

    void startPage(double heightPoints) {
        out_.clear();
        // Device pixels, y down, onto points with y up.
        out_ += QByteArray::number(72.0 / kDpi, 'f', 6) + " 0 0 " + QByteArray::number(-72.0 / kDpi, 'f', 6) + " 0 " +
                QByteArray::number(heightPoints, 'f', 3) + " cm\n0 g 0 G\n";
        // Each page starts from fresh graphics state, so what was remembered from the last page
        // must go. Black matches the "0 g" just written, and -1 equals no face or width, which
        // forces the first Tf and w.
        fill_ = QColor(Qt::black);
        lineWidth_ = -1;
        pendingLineWidth_ = 1;
        font_ = -1;
        inText_ = false;
    }
    QByteArray endPage() {
        endText();
        return out_;
    }

    void setFont(const QFont& font) override {
        face_ = faceOf(font);
        // pointSizeF is -1 for a font sized in pixels, whose size is then used as it is. 9 points
        // become 9 * 600 / 72 = 75 pixels.
        size_ = font.pointSizeF() > 0 ? font.pointSizeF() * kDpi / 72 : font.pixelSize();
        widths_ = &widthsOf(face_);
    }
    double textWidth(const QString& text) override {
        double w = 0;
        for (QChar c : text) {
            // Measures the same ? that drawText puts for a character without a byte.
            const int b = winAnsi(c.unicode());
            w += (*widths_)[size_t(b < 0 ? '?' : b)];
        }
        return w * size_ / 1000;
    }
    // Takes characters off the end until the rest and the ellipsis fit. When not even the ellipsis
    // fits, the result is empty.
    QString elided(const QString& text, double room) override {
        if (textWidth(text) <= room) return text;
        const QString dots(QChar(0x2026));
        QString t = text;
        while (!t.isEmpty() && textWidth(t + dots) > room) t.chop(1);
        return t.isEmpty() && textWidth(dots) > room ? QString() : t + dots;
    }
    void drawText(QPointF at, const QString& text) override {
        if (text.isEmpty()) return;
        setFill(Qt::black);
        if (!inText_) {
            // The page matrix turns y downwards, which would mirror the glyphs; this text matrix
            // turns them upright again.
            out_ += "BT 1 0 0 -1 0 0 Tm\n";
            inText_ = true;
            textX_ = textY_ = 0;
            font_ = -1;
        }
        if (font_ != face_ || fontSize_ != size_) {
            font_ = face_;
            fontSize_ = size_;
            out_ += "/F" + QByteArray::number(face_) + ' ';
            appendNumber(out_, size_);
            out_ += " Tf\n";
        }
        // Relative to the last line's start; text space runs upwards.
        appendNumber(out_, at.x() - textX_);
        out_ += ' ';
        // Going from y 100 down to 250 writes -150.
        appendNumber(out_, textY_ - at.y());
        out_ += " Td (";
        // Steps add up in the viewer, so the next one is taken from the position in tenths that
        // the file has reached, not the exact one; otherwise rounding errors would pile up down
        // the page.
        textX_ = std::round(at.x() * 10) / 10;
        textY_ = std::round(at.y() * 10) / 10;
        for (QChar c : text) {
            const int b = winAnsi(c.unicode());
            const char ch = char(b < 0 ? '?' : b);
            // Unescaped, these would end the string early or change the bytes after them.
            if (ch == '(' || ch == ')' || ch == '\\') out_ += '\\';
            out_ += ch;
        }
        out_ += ") Tj\n";
    }
    void fillRect(const QRectF& r, const QColor& c) override {
        endText();
        setFill(c);
        rect(r);
        out_ += " re f\n";
    }
    void setLineWidth(double width) override { pendingLineWidth_ = width; }
    void drawLine(QPointF a, QPointF b) override {
        endText();
        strokeWidth();
        appendNumber(out_, a.x());
        out_ += ' ';
        appendNumber(out_, a.y());
        out_ += " m ";
        appendNumber(out_, b.x());
        out_ += ' ';
        appendNumber(out_, b.y());
        out_ += " l S\n";
    }
    void drawRect(const QRectF& r) override {
        endText();
        strokeWidth();
        rect(r);
        out_ += " re S\n";
    }
    void drawImage(const QRectF& r, const QImage& image) override {
        // The key is shared by copies of one QImage that have not been changed. A picture that is
        // not in the map draws nothing.
        const auto it = images_.find(image.cacheKey());
        if (it == images_.end()) return;
        endText();
        out_ += "q ";
        appendNumber(out_, r.width());
        out_ += " 0 0 ";
        // An image fills the unit square with its top row at y = 1. For a rectangle from 100 to
        // 300 that row lands at 1 * -200 + 300 = 100, its top.
        appendNumber(out_, -r.height());
        out_ += ' ';
        appendNumber(out_, r.left());
        out_ += ' ';
        appendNumber(out_, r.bottom());
        out_ += " cm /Im" + QByteArray::number(it->second) + " Do Q\n";
    }

private:
    // Paths and images are not allowed inside a text block, so each of their drawing calls comes
    // through here first.
    void endText() {
        if (!inText_) return;
        out_ += "ET\n";
        inText_ = false;
    }
    void setFill(const QColor& c) {
        if (c == fill_) return;
        fill_ = c;
        out_ += QByteArray::number(c.redF(), 'f', 3) + ' ' + QByteArray::number(c.greenF(), 'f', 3) + ' ' +
                QByteArray::number(c.blueF(), 'f', 3) + " rg\n";
    }
    // The width is written only when something is stroked, so repeated setLineWidth calls cost
    // nothing in the file.
    void strokeWidth() {
        if (pendingLineWidth_ == lineWidth_) return;
        lineWidth_ = pendingLineWidth_;
        appendNumber(out_, lineWidth_);
        out_ += " w\n";
    }
    void rect(const QRectF& r) {
        appendNumber(out_, r.left());
        out_ += ' ';
        appendNumber(out_, r.top());
        out_ += ' ';
        appendNumber(out_, r.width());
        out_ += ' ';
        appendNumber(out_, r.height());
    }

    const std::map<qint64, int>& images_;
    QByteArray out_;
    // face_ and size_ are what the caller chose last; font_ and fontSize_ are what the stream has
    // set.
    int face_ = 0, font_ = -1;
    double size_ = 10, fontSize_ = 0;
    const Widths* widths_ = &widthsOf(0);
    QColor fill_;
    double lineWidth_ = -1, pendingLineWidth_ = 1;
    bool inText_ = false;
    double textX_ = 0, textY_ = 0;
};

// The file as it is written: objects with their offsets for the cross-reference table.
class File {
public:
    explicit File(const QString& path) : f_(path) {
        if (!f_.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw PrinterError("the PDF file cannot be written");
        put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    void object(int number, const QByteArray& body) {
        offsets_[number] = pos_;
        put(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
    }
    // data must already be in its final, compressed form, since its size becomes /Length. The line
    // end before endstream is not counted.
    void stream(int number, const QByteArray& dict, const QByteArray& data) {
        offsets_[number] = pos_;
        put(QByteArray::number(number) + " 0 obj\n<< " + dict + " /Length " + QByteArray::number(data.size()) +
            " >>\nstream\n");
        put(data);
        put("\nendstream\nendobj\n");
    }
    void finish(int root, int info) {
        const qint64 xref = pos_;
        const int size = offsets_.empty() ? 1 : offsets_.rbegin()->first + 1;
        QByteArray t = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
        // Entry n must be the nth line and exactly 20 bytes long, because readers seek straight to
        // it. A number without an object is therefore filled with a free entry. The first object
        // follows the 15-byte header, so its entry starts 0000000015.
        for (int n = 1; n < size; ++n) {
            const auto it = offsets_.find(n);
            t += it == offsets_.end() ? QByteArray("0000000000 65535 f \n")
                                      : QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
        }
        t += "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + QByteArray::number(root) + " 0 R /Info " +
             QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        put(t);
        // Writes are buffered, so a full disk may show only here.
        if (!f_.flush()) throw PrinterError("the PDF file cannot be written");
        f_.close();
    }
    void remove() {
        f_.close();
        f_.remove();
    }

private:
    // All output goes through here, which keeps pos_ equal to the true file offset.
    void put(const QByteArray& b) {
        if (f_.write(b) != b.size()) throw PrinterError("the PDF file cannot be written");
        pos_ += b.size();
    }
    QFile f_;
    qint64 pos_ = 0;
    std::map<int, qint64> offsets_;
};

QByteArray compressed(const QByteArray& data) {
    // A zlib stream is what FlateDecode reads; qCompress puts the length in front of it.
    return qCompress(data, 1).mid(4);
}

QByteArray imageData(const QImage& image) {
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);  // a see-through picture lies on white paper
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    }
    QByteArray out;
    out.reserve(rgb.width() * rgb.height() * 3);
    // QImage pads its scan lines to multiples of four bytes, which the PDF must not contain: a row
    // of 5 pixels takes 16 bytes, of which 15 are copied.
    for (int y = 0; y < rgb.height(); ++y) out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return out;
}

}  // namespace

// A single arg fills both %1 marks. Escaping keeps a character such as & in the name from breaking
// the XML.
QByteArray xmp(const QString& maker) {
    return QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                          "xmlns:xmp='http://ns.adobe.com/xap/1.0/'><dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq>"
                          "</dc:creator><xmp:CreatorTool>%1</xmp:CreatorTool></rdf:Description></rdf:RDF></x:xmpmeta>"
                          "<?xpacket end='w'?>")
        .arg(maker.toHtmlEscaped())
        .toUtf8();
}

// write does not repeat this check: it looks only at a font's size, weight and slant, and puts ?
// for a character without a byte.
bool canWrite(const PrintDocument& doc) {
    for (const PrintLine& l : doc.lines)
        for (const PrintRun& r : l.runs)
            if (!arial(r.font) || !encodable(r.text)) return false;
    for (const PrintTable& t : doc.tables) {
        if (!arial(t.font)) return false;
        for (const QString& h : t.header)
            if (!encodable(h)) return false;
        for (int r = 1; r <= t.rowCount(); ++r)
            for (int c = 1; c <= int(t.columns.size()); ++c)
                if (!encodable(t.cell(r, c))) return false;
    }
    return true;
}

void write(const PrintDocument& doc, const QString& path, const QString& maker, const QString& title,
           const QPageLayout& paper, const std::function<bool(int page, int pages)>& pageDone) {
    const QSizeF points = paper.fullRect(QPageLayout::Point).size();
    PaperDevice device(points);
    const PrintLayout layout(doc, device);

    // The references 2 0 R, 4 0 R and 5 0 R spelled out below are kPages, kMetadata and
    // kResources, so this order must stay in step with them.
    enum { kCatalog = 1, kPages, kInfo, kMetadata, kResources, kFirstFont };
    // Fonts take 6 to 9 and images start at 10. With two different pictures, the first page's
    // content is 12 and its page object 13.
    const int firstImage = kFirstFont + 4;
    std::map<qint64, int> images;  // picture -> its number
    // size() is read before the insertion, so numbers run from 0 and pictures sharing an image
    // share one object.
    for (const PrintPicture& pic : doc.pictures)
        if (!pic.image.isNull() && !images.count(pic.image.cacheKey())) images.emplace(pic.image.cacheKey(), int(images.size()));
    int next = firstImage + int(images.size());

    // Opening empties a file already at path, and the handler below removes it on failure, so
    // earlier contents do not survive a cancel.
    File file(path);
    try {
        file.object(kCatalog, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>");
        file.object(kInfo, "<< /Creator " + textString(maker) + " /Producer " + textString(maker) + " /Title " +
                               textString(title) + " >>");
        file.stream(kMetadata, "/Type /Metadata /Subtype /XML", xmp(maker));
        QByteArray resources = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
        for (int f = 0; f < 4; ++f) resources += " /F" + QByteArray::number(f) + ' ' + QByteArray::number(kFirstFont + f) + " 0 R";
        resources += " >> /XObject <<";
        for (const auto& [key, n] : images)
            resources += " /Im" + QByteArray::number(n) + ' ' + QByteArray::number(firstImage + n) + " 0 R";
        file.object(kResources, resources + " >> >>");
        for (int f = 0; f < 4; ++f) {
            QByteArray widths;
            const Widths& w = widthsOf(f);
            for (int b = 32; b <= 255; ++b) widths += QByteArray::number(std::lround(w[size_t(b)])) + ' ';
            file.object(kFirstFont + f, QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + kFaces[f] +
                                            " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [" +
                                            widths.trimmed() + "] >>");
        }
        std::map<qint64, bool> written;
        for (const PrintPicture& pic : doc.pictures) {
            const auto it = images.find(pic.image.cacheKey());
            if (it == images.end() || written[it->first]) continue;
            written[it->first] = true;
            file.stream(firstImage + it->second,
                        "/Type /XObject /Subtype /Image /Width " + QByteArray::number(pic.image.width()) + " /Height " +
                            QByteArray::number(pic.image.height()) +
                            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                        compressed(imageData(pic.image)));
        }

        const QByteArray mediaBox = "[0 0 " + QByteArray::number(points.width(), 'f', 2) + ' ' +
                                    QByteArray::number(points.height(), 'f', 2) + ']';
        PdfCanvas canvas(images);
        QByteArray kids;
        const int pages = std::max(1, layout.pageCount());
        for (int page = 0; page < pages; ++page) {
            canvas.startPage(points.height());
            layout.paintPage(canvas, page);
            const int content = next++, pageObject = next++;
            file.stream(content, "/Filter /FlateDecode", compressed(canvas.endPage()));
            file.object(pageObject, "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Resources 5 0 R /Contents " +
                                        QByteArray::number(content) + " 0 R >>");
            kids += QByteArray::number(pageObject) + " 0 R ";
            // Asked after each page is stored, counting from 1; false takes the same way out as a
            // write error.
            if (pageDone && !pageDone(page + 1, pages)) throw PrinterError("the PDF file was cancelled");
        }
        // Written last because the page numbers are known only now. Order in the file does not
        // matter, as readers find objects through the offsets.
        file.object(kPages, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages) + " >>");
        file.finish(kCatalog, kInfo);
    } catch (...) {
        // Without its cross-reference table the file is incomplete, so it is removed before the
        // caller gets the original exception.
        file.remove();
        throw;
    }
}

}  // namespace platform::pdf
