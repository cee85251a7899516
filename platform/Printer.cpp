#include "platform/Printer.h"

#include "platform/Ui.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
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

void Printer::EndDoc() {
    start();
    if (!line_.runs.empty()) NewLine();
    PrintDocument doc = std::move(doc_);
    KillDoc();
    send(doc);
}

void RenderDocument(const PrintDocument& doc, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) throw PrinterError("the printer cannot be started");
    const double pageHeight = device.height();
    double y = 0;
    for (const PrintLine& line : doc.lines) {
        double height = QFontMetricsF(qfont(line.font), &device).lineSpacing();
        for (const PrintRun& r : line.runs) height = std::max(height, QFontMetricsF(qfont(r.font), &device).lineSpacing());
        if (y > 0 && y + height > pageHeight) {
            if (!device.newPage()) throw PrinterError("the printer refused a new page");
            y = 0;
        }
        double x = 0;
        for (const PrintRun& r : line.runs) {
            const QFont font = qfont(r.font);
            const QFontMetricsF m(font, &device);
            if (r.column > 0) x = (r.column - 1) * m.averageCharWidth();
            p.setFont(font);
            p.drawText(QPointF(x, y + m.ascent()), r.text);
            x += m.horizontalAdvance(r.text);
        }
        y += height;
    }
    if (!p.end()) throw PrinterError("the printer did not take the job");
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
