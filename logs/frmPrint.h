#pragma once
// The print and export window of the two log charts. The picture half copies, saves or prints
// the calling window's chart; the data half shows the log as a report table that is printed or
// written to a PDF file. It reads the file the caller shows, and stays open when the caller
// closes (its picture half is then disabled).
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
    QGroupBox *fraGraph, *fraData;
    platform::ControlArray<QRadioButton> optPL, optSM, optPF;
    QLineEdit *txtLeft, *txtTop, *txtWidth, *txtHeight;
    QPushButton *cmdPrint, *Command1;
    platform::PrintPreview* Preview;
    QComboBox *Combo1, *Combo2, *Combo3;
    platform::ControlArray<QLineEdit> Text4;
    platform::ControlArray<QRadioButton> Option1;
    QCheckBox* Check1;
    QPushButton *Command2, *Command3, *Command4, *Command5, *Command6;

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
    // Load steps 2-6; throws on a file that cannot be reported on.
    void openLog();

    QPointer<LogWindow> caller_;
    platform::DatabasePtr logDb_, infoDb_;
    std::unique_ptr<platform::Recordset> logRs_, infoRs_;
    int busy_ = 0;
    bool report_whole_ = false;  // the last build ran to its end, not to a message
    bool data_available_ = true;  // the log loaded: the data half can report
};
