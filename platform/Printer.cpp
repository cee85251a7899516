// The printer objects: a job built line by line (text at print columns, fonts, tabs), the
// report frame and its failure box, the system's default printer and the recording one of the tests.
#include "platform/Printer.h"

#include "platform/Ui.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>

namespace platform {

// Runs begin() once per job, at the first call that needs the printer. If that throws, the job is
// cleared and started_ stays false, so the next call tries again.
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
        // "a\r\nb" ends the line after a and leaves b open; a trailing break adds no empty run. An
        // empty text by itself does add one, so EndDoc still keeps that line.
        if (!pieces[i].isEmpty() || pieces.size() == 1) printPiece(pieces[i]);
    }
}

void Printer::printPiece(const QString& text) {
    // Text that follows other text on the line goes on where that ends.
    const bool placed = line_.runs.empty() || tabbed_;
    // Column 0 tells paintLine to go on where the last run ended. After "Total" at column 1 the
    // next text gets 0, but after Tab(20) it gets 20.
    line_.runs.push_back({placed ? column_ : 0, text, font_});
    column_ += int(text.size());
    tabbed_ = false;
}

void Printer::Tab(int column) {
    start();
    // A column already passed is reached on the next line: from column 6, Tab(3) breaks the line
    // while Tab(6) does not.
    if (column_ > column) NewLine();
    column_ = std::max(column, 1);
    tabbed_ = true;
}

void Printer::NewLine() {
    start();
    // Kept so that a line without runs still has a font to take its height from.
    line_.font = font_;
    doc_.lines.push_back(std::move(line_));
    line_ = {};
    column_ = 1;
    tabbed_ = false;
    try {
        // A derived printer may throw here to stop the job; what was gathered is then dropped
        // before the exception goes on.
        lineEnded(int(doc_.lines.size()));
    } catch (...) {
        KillDoc();
        throw;
    }
}

void Printer::EndDoc(const PrintDocument& doc) {
    KillDoc();
    // Only checks that the printer can begin before the finished document is sent. Any job still
    // being built has already been discarded.
    start();
    KillDoc();
    send(doc);
}

void Printer::EndDoc() {
    start();
    if (!line_.runs.empty()) NewLine();
    PrintDocument doc = std::move(doc_);
    // The job is moved out and the state cleared before sending, so a send that throws leaves the
    // printer ready for a new job.
    KillDoc();
    send(doc);
}

QPageLayout DefaultPaper() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool PrintReport(Printer& p, Ui& ui, double arialSize, const std::function<void()>& body) {
    try {
        // Starts the job before the body runs, so a missing printer fails at once. It also puts a
        // line in the printer's own font ahead of the Arial text.
        p.NewLine();
        p.setFont(QStringLiteral("Arial"), arialSize);
        body();
        p.EndDoc();
        return true;
    } catch (const std::exception&) {
        // Nothing of a job that failed part-way goes out or into the next one.
        p.KillDoc();
        ShowPrinterFail(ui);
        return false;
    }
}

void ShowPrinterFail(Ui& ui) {
    ui.MsgBox(QStringLiteral("Printer Fail"),
              {QStringLiteral("Their was a problem sending to the printer."),
               QStringLiteral("Check printer setup and if turned on.")},
              Icon::Exclamation);
}

void DefaultPrinter::begin() {
    if (QPrinterInfo::defaultPrinter().isNull()) throw PrinterError("no default printer");
}

QPageLayout DefaultPrinter::paper() const {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a usable printer the paper is plain A4, so callers get a layout instead of an
    // exception.
    if (info.isNull()) return DefaultPaper();
    QPrinter printer(info, QPrinter::HighResolution);
    return printer.isValid() ? printer.pageLayout() : DefaultPaper();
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
    // Cleared before throwing, so the failure happens once and a second attempt gets through. Zero
    // means no failure is planned.
    failAtLine = 0;
    ++failures;
    throw PrinterError("the printer stopped");
}

// Flattens a document to text, with an entry such as "[Arial 12]" wherever the font changes. The
// entry comes before the whole line, even when the change is in its middle.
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
            // Pads up to the run's column: "ab" followed by "c" at column 6 gives "ab", three
            // spaces and "c". Text already past the column is not cut.
            if (r.column > 0) s = s.leftJustified(r.column - 1, QLatin1Char(' '));
            s += r.text;
        }
        if (line.runs.empty()) fontChange(line.font);
        out.push_back(s);
    }
    return out;
}

}  // namespace platform
