#pragma once
// The printer object every report prints through. A report writes text in fonts at print
// columns, line by line, and ends the job; the job is kept as a document that one renderer
// draws on any paged device (the default printer, a PDF file, a preview). A document may also
// carry tables defined by column format strings and pictures placed on a page.
// A job that fails part-way is dropped, never carried into the next one; each job starts in the
// printer's own font. Printer.cpp holds the printer objects (the job, PrintReport,
// ShowPrinterFail, DefaultPrinter, RecordingPrinter), PrintTable.cpp the tables, PrintLayout.cpp
// the layout, the painter canvas, RenderDocument and WritePdf.
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace platform {

class Ui;

// An empty name is the printer's own font.
struct PrintFont {
    QString name;
    double size = 0;
    bool bold = false, italic = false;
    bool operator==(const PrintFont&) const = default;
};

enum class PrintAlign { Left, Centre, Right };

// Text starting at a print column: column n >= 1 counts n - 1 average character widths of
// the run's font from the left margin; 0 continues where the line's text ends.
struct PrintRun {
    int column = 0;
    QString text;
    PrintFont font;
};

// A line ended with the font current at its end (an empty line takes its height from it).
// An aligned line places its text as a whole within the margins.
struct PrintLine {
    std::vector<PrintRun> runs;
    PrintFont font;
    PrintAlign align = PrintAlign::Left;
};

// One column of a table: width in points, where its text sits, whether its header is centred.
struct PrintColumn {
    double width = 0;
    PrintAlign align = PrintAlign::Left;
    bool centredHeader = false;
    bool operator==(const PrintColumn&) const = default;
};

// A column format string, "+^5cm|+>1.5cm": per column an optional "+" (header centred over the
// column), "<", "^" or ">" (text left, centred, right) and a width in cm, mm, in or pt.
// Throws PrinterError for a column it cannot read.
std::vector<PrintColumn> ParseColumnFormat(const QString& format);

enum class PrintBorders {
    None,
    BoxColumns,       // the outline and the lines between columns
    Columns,          // the lines between columns only
    TopBottom,        // a line over and under the table
    TopBottomHeader,  // those and a line under the header
    All,              // every cell boxed
};

// A table drawn before line atLine of the document (at the end when atLine is the line count);
// single-line cells, clipped to their column; the header repeats on each page.
struct PrintTable {
    size_t atLine = 0;
    std::vector<PrintColumn> columns;
    QStringList header;
    PrintFont font;
    PrintBorders borders = PrintBorders::None;

    int rowCount() const { return rows_; }
    void setRows(int rows);
    // Body cells from row 1, columns from 1; a cell outside the table is refused (false).
    bool setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;
    bool setBackground(int row, int column, QColor colour);
    QColor background(int row, int column) const;  // invalid: none

private:
    int rows_ = 0;
    std::vector<QString> cells_;
    std::vector<QRgb> shade_;  // 0: none; allocated at the first shaded cell
};

// A picture at its own size, its top left corner in points from the top left of a page.
struct PrintPicture {
    QImage image;
    double x = 0, y = 0;
    int page = 1;
    double width = 0, height = 0;  // points; 0: the picture's own size
};

struct PrintMargins {
    double left = 0, top = 0, right = 0, bottom = 0;  // points
};

struct PrintDocument {
    std::vector<PrintLine> lines;
    std::vector<PrintTable> tables;
    std::vector<PrintPicture> pictures;
    PrintMargins margins;
};

// What a page is drawn with, in device pixels: a painter on a device, or a writer of its own.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    virtual void setFont(const QFont& font) = 0;
    virtual double textWidth(const QString& text) = 0;  // in the current font
    // The text cut to the room with an ellipsis where it does not fit.
    virtual QString elided(const QString& text, double room) = 0;
    virtual void drawText(QPointF baseline, const QString& text) = 0;
    virtual void fillRect(const QRectF& r, const QColor& c) = 0;
    virtual void setLineWidth(double width) = 0;
    virtual void drawLine(QPointF a, QPointF b) = 0;
    virtual void drawRect(const QRectF& r) = 0;
    virtual void drawImage(const QRectF& r, const QImage& image) = 0;
};

// A document laid out on pages of one device: what is drawn where, page by page, so that a
// preview can paint only the pages it shows. Margins and pictures are measured from the edge of
// the device's paper, wherever the device puts its origin (a printer: the corner of the area
// it can print; an image: its own corner, the whole of it the paper).
class PrintLayout {
public:
    PrintLayout(const PrintDocument& doc, QPaintDevice& device);
    int pageCount() const { return int(pages_.size()); }
    void paintPage(QPainter& p, int page) const;  // from 0
    void paintPage(PrintCanvas& c, int page) const;

private:
    struct Item {
        enum Kind { Line, Header, Row } kind;
        int index;  // line or table
        int row;    // body row from 1
        double y, height;
    };
    void paintLine(PrintCanvas& c, const Item& it) const;
    void paintRow(PrintCanvas& c, const Item& it, bool lastOfTable) const;
    const PrintDocument& doc_;
    QPaintDevice& device_;
    double scale_;    // device pixels per point
    QPointF origin_;  // the device's origin on the paper, device pixels
    double left_, width_;
    std::vector<std::vector<Item>> pages_;
};

class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Draws the document page after page, starting a page where the last one fills.
void RenderDocument(const PrintDocument& doc, QPagedPaintDevice& device);
// A4 portrait without margins: the paper where no printer tells another.
QPageLayout DefaultPaper();
// A PDF file of the document on pages of the paper's size: a document all in Arial and Latin-1
// (every report) goes through pdf::write (PdfFile.h), any other through QPdfWriter. `maker` is
// the PDF's creator and
// author. `pageDone(page, pages)` after each page written, false to stop (no file is left).
// Throws PrinterError.
void WritePdf(const PrintDocument& doc, const QString& path, const QString& maker,
              const QPageLayout& paper = DefaultPaper(),
              const std::function<bool(int page, int pages)>& pageDone = {});

class Printer {
public:
    virtual ~Printer() = default;

    void setFont(const QString& name, double size);
    PrintFont font() const { return font_; }
    // Text at the current position of the current line; CR LF inside it starts a new line.
    void Print(const QString& text);
    // Moves to print column n; past it already, to column n of the next line.
    void Tab(int column);
    void NewLine();
    // The job goes to the device. Throws PrinterError; the job is dropped either way.
    void EndDoc();
    // A document made whole elsewhere (a report table) goes to the device as one job.
    void EndDoc(const PrintDocument& doc);
    // Drops the job in progress: nothing of it reaches the device or the next job. A job
    // that ends either way leaves the font to the printer again.
    void KillDoc();
    // The paper the printer prints on (size and orientation), for a preview that shows it.
    virtual QPageLayout paper() const { return DefaultPaper(); }

protected:
    // Runs before the first output of a job; throws PrinterError when there is no printer.
    virtual void begin() {}
    // Runs as each line of the job ends (1 for the first); throws PrinterError when the
    // device gives up part-way. A failure drops the job.
    virtual void lineEnded(int /*number*/) {}
    virtual void send(const PrintDocument& doc) = 0;

private:
    void start();
    void printPiece(const QString& text);
    PrintDocument doc_;
    PrintLine line_;
    PrintFont font_;
    int column_ = 1;  // the print column the next text starts at
    bool tabbed_ = false;
    bool started_ = false;
};

// The frame of a printed report: an empty line in the printer's own font, the body in Arial
// of that size, the job ended. Any error drops the job and shows "Printer Fail"; false then.
bool PrintReport(Printer& p, Ui& ui, double arialSize, const std::function<void()>& body);

// "Printer Fail": the box of every job that could not go out.
void ShowPrinterFail(Ui& ui);

// The system's default printer.
class DefaultPrinter : public Printer {
public:
    QPageLayout paper() const override;

protected:
    void begin() override;
    void send(const PrintDocument& doc) override;
};

// Test form: keeps every job; noPrinter makes every job fail as with no printer installed,
// failAtLine makes the next job fail as its line of that number ends (then it is cleared).
class RecordingPrinter : public Printer {
public:
    std::vector<PrintDocument> jobs;
    bool noPrinter = false;
    int failAtLine = 0;
    int failures = 0;  // jobs that failed part-way
    QPageLayout page = DefaultPaper();

    QPageLayout paper() const override { return page; }

    // A job as text lines: each run padded out to its column (a run that continues the line
    // follows the text before it); a change of font is a line of its own, "[Arial 7]".
    static std::vector<QString> text(const PrintDocument& doc);

protected:
    void begin() override;
    void lineEnded(int number) override;
    void send(const PrintDocument& doc) override { jobs.push_back(doc); }
};

}  // namespace platform
