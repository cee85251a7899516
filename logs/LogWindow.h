#pragma once
// What the data log and power log windows share: the window state their handlers and the chart
// zoom read and write, the chart with its scroll bar, read-out and four option boxes, the
// info cells behind the boxes, the key and zoom handlers, the scroll set-up and Reset Zoom.
// Each window adds its own table, cells column, read-out and buttons.
#include "common/Forms.h"
#include "logs/ChartZoom.h"
#include "logs/LogCells.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "platform/DataControl.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <memory>

// Date texts of the log tables: "dd/MM/yyyy HH:mm:ss", C locale, naive time.
// Throws DbError ("Type mismatch") for a text that is no such date.
QDateTime readLogDate(const QString& text);
QString logDateText(const QDateTime& d);

class LogWindow : public Form {
    Q_OBJECT
public:
    LogWindow(Forms& forms, const QString& name, const QString& table, int optionColumn);
    ~LogWindow() override;
    bool isMdiChild() const override { return true; }

    // ---- window state ----
    QString shown_database;  // the file the window shows; the picker and print window open it
    QString current_database, start_folder, bound_database;
    bool data_closed = false;
    int pointer_group = 1;
    QString pointer_caption;
    int pointer_series = 1;
    int key_shift = 0;
    int full_start = 0, full_end = 0, view_start = 0, view_end = 0;
    int zoom_state = 0;
    bool log_upload_running = false;
    bool reopen_current = false, quiet_back = false;

    // ---- controls both windows have ----
    platform::Chart* Chart;
    QScrollBar* scrGraph;
    QLabel* Label4;  // point read-out
    QCheckBox *Check1, *Check3;
    platform::ControlArray<QCheckBox> Check2;
    QPushButton *cmdResetZoom, *printgraph, *upload, *uploadnew, *Command1, *Command2, *Command3, *savedb, *Command4,
        *Command5;
    QLineEdit *Text1, *Text3;
    platform::ControlArray<QLineEdit> Text10;
    platform::DataControl* Data1;
    platform::Timer *Timer1, *Timer3;
    ChartZoom zoom;

    // ---- handlers ----
    void scroll_reset();
    void scrGraph_Change();
    void cmdResetZoom_Click();
    void Check1_Click();
    void Check3_Click();
    void Check2_Click(int index);
    void Timer1_Timer();
    void Form_KeyDown(int keyCode, int shift);
    void Form_KeyUp(int keyCode, int shift);
    virtual void point_symbols() = 0;

    // Settings cells on the window's own info recordset; the recordset returns to row 0.
    QVariant cell(InfoCell c);
    void setCell(InfoCell c, const QVariant& v);
    int optionColumn() const { return optionColumn_; }

    // ---- what the zoom asks of the window ----
    virtual int locateGroup() const { return 1; }
    virtual void showReadout(const QDateTime& d, double v) = 0;
    virtual void readoutOutside() = 0;

protected:
    // A handler without an error handler of its own: a database or chart failure shows
    // "Unexpected Error: " and the window stays.
    void guarded(const std::function<void()>& body);
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // Sets a scroll bar property the way a 16-bit control does: a value it cannot hold is refused.
    static bool fits16(int v) { return v >= -32768 && v <= 32767; }

    const QString table_;
    const int optionColumn_;
    platform::DatabasePtr logDb_, infoDb_;
    std::unique_ptr<platform::Recordset> logRs_, infoRs_;
    QWidget* controls_;  // the command area under the chart
};
