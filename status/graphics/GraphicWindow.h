#pragma once
// What the room and the plant-room status graphics have in common: five tabs, each divided
// into panes by its splitter, the polling and set-up buttons, the hidden boxes and timers, the
// public variables, the load with its settings and layouts, the pane records and the unload.
// Each window passes its own design table; the panels in the panes are its own.
// Pane rectangles come from the layout model and the maximised window's page size
// (paneRectTwips), not from Qt's layout pass; the load walks the panes one by one (walkPanes: an
// error empties that pane only) and reads the records it needs through RecordCells, not a query
// per row (bench/graphic_bench). Files: GraphicWindow.cpp (controls, geometry, the cycle on the
// Stop button), GraphicWindow_load.cpp (load steps, unload, layout files, bar width, tab
// captions), GraphicWindow_panes.cpp (panels in panes, pane records), GraphicWindow_cells.cpp
// (RecordCells and the cell conversions), GraphicWindow_poll.cpp (the shared PollCycle),
// GraphicWindow_print.cpp, GraphicSetup.cpp (set-up mode: leaving it saves the layouts and the
// records as a pair, then the frame closes and reopens the window).
#include "common/Forms.h"
#include "common/SheetSource.h"
#include "platform/Clock.h"
#include "status/graphics/IndicatorColors.h"
#include "platform/ControlArray.h"
#include "platform/Database.h"
#include "platform/Printer.h"
#include "status/graphics/PaneRecords.h"
#include "status/graphics/PaneSplitter.h"
#include "status/graphics/SSPanel.h"
#include "status/graphics/TabControl.h"
#include "status/tables/PollCycle.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class frmMenu;

namespace graphics {

// Chosen columns of every row of a recordset, read in one query: a walk over many rows
// asks for each cell of its current row without a query per row. The values are those
// stored when it was made; a cell it does not hold (another column, a row added since, a
// recordset being edited, a read that failed) comes from the recordset. Not for a walk
// that deletes rows.
class RecordCells {
public:
    RecordCells(const platform::Recordset& rs, QList<int> columns);
    QVariant operator()(int column) const;

private:
    const platform::Recordset& rs_;
    QList<int> columns_;
    QList<QVariantList> rows_;
};

class SetupDialog;
class PanelMouse;
enum class MenuState { Delete, Split, Splitter };

// The differences between the two windows.
struct GraphicWindowDesign {
    const char* objectName;
    const char* caption;
    const char* borderLabel;   // Label1 beside the bar width slider
    const char* colorSetText;  // colorSet
    std::int32_t buttonColor;  // polling and printing buttons
    int refreshRow;            // column 7 of info
    int barWidthRow;           // column 41 of info
    int tabCaptionColumn;      // rows 0-4
    int firstLayoutFile;       // s<N>-<ID>.slf for tab 0; tabs follow
    bool stopDisabledFirst;    // the plant-room window disables stopstatus before the port test
    // Pane records.
    int panelColumn;           // room_pane_panel / plant_pane_panel
    RecordWrite (*emptyRecord)();
    RecordWrite (*record)(int tab, const QString& paneName, const PanelState& panel);
};

class GraphicWindow : public Form, public SheetSource {
    Q_OBJECT
public:
    GraphicWindow(Forms& forms, const GraphicWindowDesign& design);
    ~GraphicWindow() override;
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Unload() override;

    // ---- controls ----
    TabControl* tabMain;
    platform::ControlArray<PaneSplitter> SSSplitter1;  // one per tab, 0-4
    platform::ControlArray<SSPanel> SSPanel1;          // 0 is the template
    // Each control under its own name, captioned as in the window; the What's This topics
    // (graphics_topics.cpp) say what each does.
    QPushButton *nowstatus, *startstatus, *printgraph, *cmdSetup, *cmdTabNames, *colorSet, *cmdTimeBase;
    platform::ControlArray<QLabel> Label1;  // 0: the bar width slider's label
    QSlider* sliBarWidth;
    QLineEdit* Text1;                        // "COMMUNICATIONS HAVE CEASED"
    platform::ControlArray<QLineEdit> Text10;  // 0 unit ID, 1 refresh seconds
    QLineEdit* Text3;                        // name of the pane under the mouse
    QString datain;                          // the reply being painted
    // Period, (unused), reply time-out of a poll now, watchdog, end of the green flash, resend,
    // delayed first poll: all but Timer2 are the polling cycle's.
    platform::Timer *Timer1 = nullptr, *Timer2, *Timer3 = nullptr, *Timer4 = nullptr, *Timer5 = nullptr,
                    *Timer6 = nullptr, *Timer20 = nullptr;

    // ---- public variables ----
    qint16 sheet_channel = 0;
    QString sheet_title;
    bool sheet_open = false;
    // What the set point sheet reads and notes (common/SheetSource).
    QString sheetTitle() const override { return sheet_title; }
    int sheetChannel() const override { return sheet_channel; }
    void setSheetOpen(bool open) override { sheet_open = open; }
    int current_tab = 0;
    int new_panel_index = 0;
    int panel_under_mouse = 0;
    SSPanel* new_panel = nullptr;
    bool pane_tracking = false;
    QVariant mouse_pane_name;

    // ---- public procedures ----
    // Stores the five tab captions.
    void save_tab();
    // Rewrites every pane record from the panes and their panels, and the rows behind the
    // last pane as empty records; one transaction. Throws DbError or std::runtime_error.
    void temp_panel_setup();

    // The unit's tables, opened at load.
    platform::DatabasePtr db;
    std::unique_ptr<platform::Recordset> setpoints, info;

    // Pane layouts: every splitter saves to / loads from its file. A tab whose file cannot
    // be loaded gets the default layout; the others still load theirs.
    bool save_layouts();
    void load_layouts();
    QString layoutFile(int tab) const;
    // Sets mouse_pane_name from the pane at (x, y) of the current tab's splitter (in its
    // pixels), or to 0 when none lies there.
    void read_pane_under_mouse(int index, double x, double y);

    void sliBarWidth_Change();

    // ---- polling ----
    void nowstatus_Click();
    void startstatus_Click();
    void send_status_poll();

    // ---- printing (GraphicWindow_print.cpp, and each window's own report) ----
    virtual void printgraph_Click() = 0;
    // A refresh started with Now awaits its reply.
    bool now_pending() const { return cycle && cycle->single_poll_pending; }
    bool setupMode() const { return setup_mode; }

    // Where the panes of a tab lie in the maximised window (pixels of the tab's page).
    QSize pageSize() const { return pageSize_; }
    // Pane at collection index of a tab in twips, as the load lays it out.
    QRectF paneRectTwips(int tab, int index) const;

    // Creates SSPanel1(i) as a copy of its template and makes it fill the pane; throws
    // std::invalid_argument for an index below 1 or in use.
    SSPanel* placePanel(int i, int tab, int pane);

    // ---- set-up mode (GraphicSetup.cpp) ----
    void cmdSetup_Click();
    void cmdTabNames_Click();
    void colorSet_Click();
    // The splitters' events; positions in the splitter's pixels.
    void SSSplitter1_MouseDown(int index, int button, int shift, double x, double y);
    void SSSplitter1_MouseMove(int index, int button, int shift, double x, double y);
    void SSSplitter1_ResizeStart(int index);
    void SSSplitter1_ResizeEnd(int index);
    // The colour dialog; it starts from the colour last chosen through it.
    ColorDialog CommonDialog1;
    // The window's set-up dialog while it is loaded.
    SetupDialog* setupDialog() const;
    // Puts a new panel into a pane and opens the set-up dialog on it.
    void fillPane(int tab, int pane);
    // Takes SSPanel1(i) out of its pane and writes the pane records.
    void emptyPane(int i);

    // ---- the mouse over panels (PaneMouse.cpp) ----
    // A press that pops up the pane menu in set-up mode; at in the current tab's splitter.
    void menuPress(MenuState state, int button, const QPointF& at, const QPoint& global, int panel);
    // A movement over a control of panel i, at its own position x, y.
    void panelMouseMove(int i, int button, int shift, double x, double y);

    // ---- indicator colours (IndicatorColors.cpp) ----
    void UpdateColor();
    std::span<const ColourRow> colourRows() const;
    // The hidden template label of that name (null while the window has none).
    QLabel* labelTemplate(const char* name) const;

protected:
    // Builds the panels of every pane from the pane records.
    virtual void load_panes() = 0;
    // The per-pane walk of load_panes: build(tab, pane, row) with info on the pane's row. An
    // error in one pane leaves that pane empty and the walk goes on.
    void walkPanes(const std::function<void(int tab, int pane)>& build);
    // Takes out and deletes what was made for panel i (its labels too, through forget).
    virtual void dropPanel(int i);

    // The window's Stop button, placed between Start and Print with its design look; the
    // polling cycle is made with it, and the timers become the cycle's.
    virtual QPushButton* stopButton() const = 0;
    void placeStopButton(QPushButton* stop, const PollProfile& profile);

    // Prints an empty line, then in Arial 8 the body, which gets the heading both reports
    // open with ("Orbel Instruments Frostrel Current <what> Status", unit ID, time of
    // printing). Any error drops the job and shows "Printer Fail".
    void printReport(const QString& what, const std::function<void(platform::Printer&, const QString& heading)>& body);
    PollCycle* cycle = nullptr;

    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Set-up mode, colours and the mouse over panels, wired by the load.
    void connectSetup();
    void applyDesignColours();
    void LoadColor();
    void watchPanels();
    void watchPanel(SSPanel* panel);
    // A window closed in set-up mode keeps its layouts in step with the records already
    // written, and its dialog closes as cancelled.
    void closeSetup();
    // The pane records as set-up mode found them, written back when the layouts cannot be
    // saved: the old layouts and their records stay a pair.
    void keepRecords();
    void restoreRecords();
    QList<QVariantList> recordsBeforeSetup_;
    bool isRoom() const;
    void ownStop();

    // Cells of the unit's tables read the way the toolkit converts them.
    static QString cellText(const QVariant& v);  // Null: ""
    static double cellNumber(const QVariant& v);  // Null, "" and text: 0
    static std::optional<int> cellWhole(const QVariant& v);  // none: no number, or beyond 16 bits
    static int wholeNumber(const QVariant& v);  // throws where cellWhole has none
    static int clampedWhole(double n);

    const GraphicWindowDesign& design_;
    bool setup_mode = false;
    int pendingPanel_ = 0;  // placed by the pane menu, waiting for its set-up dialog
    QPoint popupAt_;        // where the last press on a splitter was, on the screen

    friend class ::frmMenu;
    friend class SetupDialog;

private:
    void buildControls();
    void placeControls();
    bool openDatabase();
    void readRefreshSeconds();
    void applyBarWidth();
    void applyTabCaptions();
    void setPollingButtons();
    QRect stripRect(const QSize& client) const;

    static constexpr int kDefaultBarWidth = 5;
    static constexpr int kMinBarWidth = 1, kMaxBarWidth = 20;

    QWidget* strip_;
    QGridLayout* grid_;
    QSize pageSize_;
    bool loadingSlider_ = false;
};

// The polling of a graphic window: its request letter; the room window resends and reports an
// unanswered refresh, the plant-room window does neither.
PollProfile graphicProfile(GuardCaller guard, char request, bool resend);

// A hidden label of the design; new elements are made from it.
QLabel* copyLabel(const QLabel* templ, QWidget* parent);
// A hidden template label of a window's design table: its name, caption and tip, in Arial 8.25
// bold; the window gives it its alignment, size and help context.
QLabel* designLabel(const char* name, const char* caption, const char* tip, QWidget* parent);

}  // namespace graphics
