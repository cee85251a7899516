#pragma once
// The print and export window of the two log charts. The picture half copies, saves or prints
// the calling window's chart; the data half shows the log as a report table that is printed or
// written to a PDF file. It reads the file the caller shows, and stays open when the caller
// closes (its picture half is then disabled).
// frmPrint.cpp: load, report inputs, the data half; frmPrint_picture.cpp: the chart half, which
// holds its caller by a guarded pointer. The report is made by the pure
// report::build_print_table (ReportTable). Print Data on an open print window, Print and Create
// PDF build it again (rebuild_report), so channels chosen since count; a build that stopped at
// its message ("No Channels") is neither printed nor written.
#include "common/Forms.h"
#include "logs/ReportTable.h"
#include "platform/Chart.h"
#include "platform/ControlArray.h"
#include "platform/Database.h"
#include "platform/PrintPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

class LogWindow;

class frmPrint : public Form {
    Q_OBJECT
public:
    explicit frmPrint(Forms& forms);
    ~frmPrint() override;
    void Form_Load() override;

    // The calling log window, held so that its going is seen; set by the caller after the load.
    void setGraphWindow(LogWindow* w);
    LogWindow* graph_window() const;

    void ShowHourGlass();
    void ReleaseHourGlass();
    bool FileExists(const QString& path) const;
    int hourglassCount() const { return busy_; }

    // ---- picture half (frmPrint_picture.cpp) ----
    void optPL_Click(int index);
    void optSM_Click(int index);
    void optPF_Click(int index);
    void cmdPrint_Click();
    void Command1_Click();

    // ---- data half ----
    void Combo1_Click();
    void Combo2_Click();
    void Text4_Change(int index);
    void Combo3_Click();
    void Option1_Click(int index);
    void Check1_Click();
    void Command2_Click();  // Print
    void Command3_Click();  // Cancel
    void Command4_Click();  // Create PDF
    void Command5_Click();  // Zoom Page Width
    void Command6_Click();  // Zoom Whole Page

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (frmPrint_topics.cpp) say what each does.
    QGroupBox *fraGraph, *fraData;  // "Print Graph Only", "Print Data Only (...)"
    platform::ControlArray<QRadioButton> optPL, optSM, optPF;  // the picture's location, scaling and format
    QLineEdit *txtLeft, *txtTop, *txtWidth, *txtHeight;        // "Size & Location"
    QPushButton* cmdPrint;  // "Print" (the graph)
    QPushButton* Command1;  // "Cancel" (the graph)
    platform::PrintPreview* Preview;
    QComboBox* Combo1;  // "Print Date/Time From :"
    QComboBox* Combo2;  // "Print Date/Time To :"
    QComboBox* Combo3;  // "Font Size"
    platform::ControlArray<QLineEdit> Text4;       // 0 "Company Name :", 1 "2nd. Line Heading :", 2 "3rd. Line Heading :"
    platform::ControlArray<QRadioButton> Option1;  // "Borders": 0 None, 1 Box Colums, 2 Columns, 3 Top Bottom, 4 All
    QCheckBox* Check1;      // "Shading"
    QPushButton* Command2;  // "Print" (the data)
    QPushButton* Command3;  // "Cancel" (the data)
    QPushButton* Command4;  // "Create PDF"
    QPushButton* Command5;  // "Zoom Page Width"
    QPushButton* Command6;  // "Zoom Whole Page"

    // ---- state ----
    bool power_report = false;
    int from_position = 0, to_position = 0;
    bool loading = false, building_held = false;
    platform::PictureFormat picture_format = platform::PictureFormat::Bitmap;
    platform::PictureScaling scaling_method = platform::PictureScaling::ToWidth;
    int print_location = 2;  // Clipboard, File, Printer

    // The report as last built (what the preview shows, prints and exports).
    const platform::PrintDocument& document() const { return Preview->document(); }
    // Builds the report again from the window's choices and the chart's channels as they stand
    // now, keeping the preview's zoom. False when the build stopped at its message (the window
    // may be gone after it).
    bool rebuild_report();

private:
    void build_print_table();
    void layoutControls();
    void closeRecordsets();
    // Opens the calling log window's database, fills the headings and the date lists; throws on
    // a file that cannot be reported on.
    void openLog();

    QPointer<LogWindow> caller_;
    platform::DatabasePtr logDb_, infoDb_;
    std::unique_ptr<platform::Recordset> logRs_, infoRs_;
    int busy_ = 0;
    bool report_whole_ = false;  // the last build ran to its end, not to a message
    bool data_available_ = true;  // the log loaded: the data half can report
};
