#pragma once
// What the data log and power log windows share: the window state their handlers and the chart
// zoom read and write, the chart with its scroll bar, read-out and four option boxes, the
// info cells behind the boxes, the key and zoom handlers, the scroll set-up and Reset Zoom
// (LogWindow_chart.cpp), opening the unit database, the log upload (LogUpload.cpp) and the
// clearing and re-timing of the log table (LogTables.cpp). Each window adds its own table, cells column, read-out, record
// layout and buttons.
#include "common/BusyRule.h"
#include "common/Forms.h"
#include "common/ReplyRoutes.h"
#include "logs/ChartZoom.h"
#include "logs/LogCells.h"
#include "link/UnitDatabase.h"
#include "logs/LogRecords.h"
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
#include <optional>
#include <span>

// Date texts of the log tables: "dd/MM/yyyy HH:mm:ss", C locale, naive time.
// Throws DbError ("Type mismatch") for a text that is no such date.
QDateTime readLogDate(const QString& text);
QString logDateText(const QDateTime& d);

// How one log travels: its requests, texts and the points where the logs differ.
struct UploadProfile {
    const char* table;             // the log table the records go into
    QByteArray all, fresh, clear;  // the requests of all records, new records, and the clear
    QString confirmTitle;          // confirmation of a request of all records
    QString confirmLine;
    QString stageAll, stageNew;    // stage texts of the progress box
    bool uncountedPhase;           // counts past the bar's maximum as uncounted records
    bool zeroCountKeepsMaximum;    // a count of 0 leaves the bar's maximum as it was
    bool checkPass;                // rows left with an empty column are removed at the end
    bool sortRemovesUndated;       // Sort Data removes undated rows (else tests the first row)
    ReplyKind record;              // the records' kind on the line
    ReplyKind reset;               // the clear's answer
};

// Captions and tool tips of a window's controls, by object name.
struct ControlText {
    const char* name;
    const char* caption;  // null: none
    const char* tip;      // null: none
};
// Where a control sits under the chart: (row, column) of a grid.
struct ControlPlace {
    const char* name;
    int row, column, columns = 1;
};

class LogWindow : public Form {
    Q_OBJECT
public:
    LogWindow(Forms& forms, const QString& name, const QString& table, int optionColumn);
    ~LogWindow() override;
    bool isMdiChild() const override { return true; }
    // Closed during an upload: the pointer, buttons and progress box are given back.
    void Form_Unload() override;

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
    // The scroll bar holds up to 32767 steps; a longer log is spread over them, a step standing
    // for scroll_scale minutes, and the window it pages then keeps its width in minutes here.
    double scroll_scale = 1;
    int scroll_width = 0;
    bool log_upload_running = false;
    // The clear of the unit's log awaits its answer: long work until it comes or Timer3 gives up.
    bool log_reset_running = false;
    // During an upload: the controls that would move or replace the table it writes into.
    BusyRule busy;
    bool reopen_current = false, quiet_back = false;
    // ---- upload state ----
    bool first_record = false, upload_new = false, uncounted = false;
    qint64 record_count = 0, records_done = 0;
    QString datain;  // the record being stored

    // ---- controls both windows have ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (logs_topics.cpp) say what each does.
    platform::Chart* Chart;
    QScrollBar* scrGraph;  // moves a zoomed chart along the log
    QLabel* Label4;        // point read-out
    QCheckBox* Check1;     // "Data Points"
    QCheckBox* Check3;     // "Legend"
    platform::ControlArray<QCheckBox> Check2;  // 0 "Date & Time Marker", 1 the value marker
    QPushButton *cmdResetZoom, *printgraph;    // "Reset Zoom", "Print Data"
    QPushButton *upload, *uploadnew;           // the two uploads from the unit
    QPushButton* Command1;  // "Clear Data Base"
    QPushButton* Command2;  // "Sort Data"
    QPushButton* Command3;  // "Clear Frostrel Logged Data"
    QPushButton* savedb;    // saves a copy of the database
    QPushButton* Command4;  // "Open a Saved Data Base"
    QPushButton* Command5;  // "Go Back to Current Data Base"
    QLineEdit* Text1;       // the database shown: "Data Base Loaded = ..."
    QLineEdit* Text3;       // hidden: Sort Data's first record
    platform::ControlArray<QLineEdit> Text10;  // 0: the unit ID
    platform::DataControl* Data1;              // the log's records
    platform::Timer* Timer1;  // 1 s after loading: the scroll bar set up
    platform::Timer* Timer3;  // 5 s: an upload's reply time-out
    ChartZoom zoom;

    // ---- handlers ----
    void scroll_reset();
    // The scroll bar pages the window [lo, hi] (minutes), enabled, over the log as it stands.
    void scroll_window(int lo, int hi);
    void scrGraph_Change();
    void cmdResetZoom_Click();
    void Check1_Click();
    void Check3_Click();
    void Check2_Click(int index);
    void Timer1_Timer();
    void Form_KeyDown(int keyCode, int shift);
    void Form_KeyUp(int keyCode, int shift);
    virtual void point_symbols() = 0;
    // Rebuilds the chart from the table; leaves the chart in batch mode.
    virtual void set_his_graph() = 0;
    void data_span_show();
    void printgraph_Click();

    // ---- log upload ----
    void upload_Click();
    void uploadnew_Click();
    void Command3_Click();
    void Timer3_Timer();
    // One reply of the log (a record or "no data log"): the whole receive buffer.
    void receiveRecord(const QString& reply);

    // ---- the log table ----
    void Command1_Click();  // Clear Data Base
    void Command2_Click();  // Sort Data

    // ---- saved databases (LogWindow_saved.cpp) ----
    void Command4_Click();  // Open a Saved Data Base
    void Command5_Click();  // Go Back to Current Data Base
    void savedb_Click();    // Save Data Base

    // Settings cells on the window's own info recordset; the recordset returns to row 0.
    QVariant cell(InfoCell c);
    void setCell(InfoCell c, const QVariant& v);
    int optionColumn() const { return optionColumn_; }

    // ---- what the zoom asks of the window ----
    virtual int locateGroup() const { return 1; }
    virtual void showReadout(const QDateTime& d, double v) = 0;
    virtual void readoutOutside() = 0;

protected:
    const UploadProfile& profile() const;  // LogUpload.cpp
    virtual logrecords::Record decode(const QString& reply, bool first) const = 0;

    // What the dispatcher hands the window: the log's records (`take`, routed by `name`), the
    // question whether one is awaited, and the log's reset.
    void takeReplies(ReplyKind record, const char* name, ReplyQuestion awaited, ReplyKind reset,
                     const std::function<void(const QString& reply)>& take);
    // Control texts and places of the window, and the design of the chart labels both share.
    // The window's own texts are applied after those of the controls both windows have alike.
    void applyTexts(std::span<const ControlText> texts);
    void placeControls(std::span<const ControlPlace> places);
    // Opening steps of the load, the locate dialog included; false when the window closed or
    // the program ended.
    bool openDatabases(const QString& id);
    // The load's opening: the selected unit's id in the boxes and its database opened, the
    // locate dialog included; none when the window closed or the program ended.
    std::optional<QString> openSelectedUnit();
    // The chart held in batch mode, its time base from the log's first row, the unit's id label.
    void startChart(const QString& id);
    // The load's end: the upload buttons follow the port, the scroll bar is set up a second later.
    void endLoad();
    // Before a chart rebuild: the hourglass, batch mode and the data control let go of the table.
    void beginGraph();
    // After it: the data control bound to the table again and its rows counted.
    void rebindData();
    // The four option boxes from rows 30-33 of the window's column, each box's click applied.
    void loadOptionBoxes();
    // The load's failure after the database is open: "Data Base Invalid", back to selection.
    void loadFailed();
    // The chart option cells read and applied as at load, with their repairs.
    virtual void reloadOptions() { loadOptionBoxes(); }
    // The span read-out says "No Data" when the last row has no minutes (the power log).
    virtual bool spanNeedsLastMinutes() const { return false; }

    // A handler without an error handler of its own: a database or chart failure shows
    // "Unexpected Error: " and the window stays.
    // A handler that needs the log table and finds none (a reopen failed: the file was renamed
    // or removed meanwhile) opens the shown file again first, or gets the same box.
    void guarded(const std::function<void()>& body, bool needsTable = false);
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

    const QString table_;
    const int optionColumn_;
    platform::DatabasePtr logDb_, infoDb_;
    std::unique_ptr<platform::Recordset> logRs_, infoRs_;
    QWidget* controls_;  // the command area under the chart

private:
    // The other-window test of the saved-database commands: true (after its box) when one is open.
    bool otherWindowsOpen();
    void openFile(const QString& path);
    void reopenUnitDatabase();
    void Reload();
    void sendRequest(bool fresh);
    // Where this upload's records will go, taken when it is asked; an answer the unit may owe an
    // earlier request is placed by what that request's cut left.
    void beginRows(bool reload);
    void firstRecord(const logrecords::Record& r);
    // `whole`: the record is stored; otherwise it only settles a record kept back before it.
    void storeRecord(const logrecords::Record& r, bool whole);
    void placeRecord(const logrecords::Record& r, const UploadRows::Place& place);
    // The record's date as the rows hold it, by which its row is looked for (none without a date).
    static QString keyOf(const logrecords::Record& r);
    // Whether `row` holds the record, every column it writes.
    bool rowHolds(int row, const logrecords::Record& r) const;
    void lastRecord();
    // The unit's mark forgotten (it stands behind every row) in a transaction of its own.
    void forgetMark();
    // Where this upload's records go among the rows, and a reload's first record kept back; the
    // unit's mark as the upload found it, and whether it is kept in the file yet.
    std::optional<UploadRows> rows_;
    std::optional<logrecords::Record> held_;
    // Kept back and judged an answer owed: stored first if the reload does not hand it again.
    std::optional<logrecords::Record> doubted_;
    int mark_ = 0;
    // The unit still owed the last request an answer when this upload's went out (the line says).
    bool answerOwed_ = false;
    // Every ending of an upload: the window back to idle, the progress box closed.
    void endUpload();
    void failUpload();
    void holdForWork();
    void resetAnswered();
    // Deletes the rows at these positions (first to last), with the "Deleting" bar for a reload.
    void deleteRows(const QList<int>& rows, bool withBar);
    bool sortRows();
    // The scroll bar's range and steps from full_end; the bar's value and state are kept.
    void scroll_range();
    int scroll_steps(int minutes) const;
    bool scroll_set_up_ = false;  // the bar follows the log from its first set-up on
};
