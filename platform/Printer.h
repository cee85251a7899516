#pragma once
// The printer object every report prints through. A report writes text in fonts at print
// columns, line by line, and ends the job; the job is kept as a document that one renderer
// draws on any paged device (the default printer, a PDF file, a preview).
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class QPagedPaintDevice;

namespace platform {

class Ui;

// An empty name is the printer's own font.
struct PrintFont {
    QString name;
    double size = 0;
    bool operator==(const PrintFont&) const = default;
};

// Text starting at a print column: column n >= 1 counts n - 1 average character widths of
// the run's font from the left margin; 0 continues where the line's text ends.
struct PrintRun {
    int column = 0;
    QString text;
    PrintFont font;
};

// A line ended with the font current at its end (an empty line takes its height from it).
struct PrintLine {
    std::vector<PrintRun> runs;
    PrintFont font;
};

struct PrintDocument {
    std::vector<PrintLine> lines;
};

class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Draws the document page after page, starting a page where the last one fills.
void RenderDocument(const PrintDocument& doc, QPagedPaintDevice& device);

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
    // Drops the job in progress: nothing of it reaches the device or the next job. A job
    // that ends either way leaves the font to the printer again.
    void KillDoc();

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

// The system's default printer.
class DefaultPrinter : public Printer {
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

    // A job as text lines: each run padded out to its column (a run that continues the line
    // follows the text before it); a change of font is a line of its own, "[Arial 7]".
    static std::vector<QString> text(const PrintDocument& doc);

protected:
    void begin() override;
    void lineEnded(int number) override;
    void send(const PrintDocument& doc) override { jobs.push_back(doc); }
};

}  // namespace platform
