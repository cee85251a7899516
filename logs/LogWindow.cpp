// The log windows' frame: the controls both have and their texts and places, the replies they
// take, the load's steps with the unit database, the settings cells, the print button and the
// error handler of the handlers. The chart around its data is in LogWindow_chart.cpp.
#include "logs/LogWindow.h"
#include "link/UnitLine.h"

#include "link/Selection.h"
#include "link/UnitDatabase.h"
#include "logs/frmPrint.h"
#include "logs/frmupload.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QLocale>
#include <QVBoxLayout>

using platform::Database;
using platform::DbError;
using platform::Recordset;

namespace {

// Chart labels both log charts carry: numbers, design texts and places (chart pixels).
struct LabelDesign {
    int number;
    const char* text;  // null: the zoom start label
    int x, y;
    bool visible;
};
// Copied into the chart's numbered labels by the constructor. Label 3 has no text of its own: it
// takes kStartZoom and starts hidden at 0, 0.
const LabelDesign kLabels[] = {
    {1, "Maximum & Minimum", 70, 34, true},
    {2, "Date/Time & Temperature", 330, 34, true},
    {3, nullptr, 0, 0, false},
    {4, "Frostrel ID", 8, 4, true},
};

// Texts of the controls both windows have alike.
const ControlText kSharedTexts[] = {
    {"Check1", "Data Points", nullptr},
    {"Check3", "Legend", "Show or not show the graph legend"},
    {"Check2_0", "Date && Time Marker", "Turn the  X marker on and off"},
    {"cmdResetZoom", "Reset &Zoom", "Reset the zoom level to all data points shown"},
    {"printgraph", "Print Data", "Print or Save graph in selected format"},
    {"Command3", "Clear Frostrel Logged Data", "Clear the data logged in the Frostrel"},
    {"Command1", "Clear Data Base", "Clears the data base of all data."},
    {"Command2", "Sort Data", "Re Sort data in time base order"},
    {"Command4", "Open a Saved Data Base", "Click this button to select a previously saved data base to display/print"},
    {"Command5", "Go Back to Current Data Base", "Click this button to display the current (first opened) data base."},
    {"Text1", nullptr, "Displays the Frostrel ID or the data base that is opened/displayed."},
    {"Text10_0", nullptr, "The currently selected suppliers ID number"},
};

// Fourteen lines in one label: the caption, a line holding a single space, then twelve lines of
// one "l" each, stacked under one another.
const QString kStartZoom =
    QStringLiteral("Start Zoom\r\n \r\n") + QStringList(12, QStringLiteral("l")).join(QStringLiteral("\r\n"));

}  // namespace

// Strict reading of a stored date: after trimming, exactly two parts must remain around the
// spaces, a real calendar date and a time with seconds. "05/03/2024 14:07:00" passes; "05/03/2024"
// alone, an empty text or "31/02/2024 10:00:00" throws. Callers never get an invalid QDateTime
// back.
QDateTime readLogDate(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QDate d = parts.size() == 2 ? QDate::fromString(parts[0], QStringLiteral("dd/MM/yyyy")) : QDate();
    const QTime t = parts.size() == 2 ? QTime::fromString(parts[1], QStringLiteral("HH:mm:ss")) : QTime();
    // The type matters: sortRows catches DbError around its row loop, keeps the offsets found so
    // far and reports the table as corrupt only after storing them.
    if (!d.isValid() || !t.isValid()) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
    // UTC has no daylight-saving jumps, so the difference between two log times is just the
    // difference of their clock readings. Local time would shift the offsets of rows logged across
    // a clock change by an hour.
    return QDateTime(d, t, Qt::UTC);
}

// The counterpart of readLogDate, in the same layout. The C locale keeps the digits plain whatever
// the system's language, so the text can be read back.
QString logDateText(const QDateTime& d) { return QLocale::c().toString(d, QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// Builds the controls with object names but mostly without captions or places; applyTexts and
// placeControls find them later by those names, so a renamed control silently loses both. No
// database is opened here. The clicks and the scroll bar are connected last, after the starting
// values are set, so building the window runs none of their handlers.
LogWindow::LogWindow(Forms& f, const QString& name, const QString& table, int optionColumn)
    : Form(f), zoom(*this), table_(table), optionColumn_(optionColumn) {
    setObjectName(name);
    // The flag is read when the question is asked, not now, so the answer follows the upload as it
    // starts and ends.
    forms.replies.answer(this, ReplyQuestion::LogUploadRunning, [this] { return int(log_upload_running); });
    // The line is dropped under the upload or a reset awaiting its answer: it ends now, before
    // the box that says why.
    connect(&UnitLine::of(forms), &UnitLine::lineGone, this, [this] {
        // Any one of the three signs of a running exchange is enough, since endUpload clears them
        // all. The signal can also come while the window is not loaded, and then nothing is done.
        if (forms.isLoaded(this) && (log_upload_running || log_reset_running || Timer3->Enabled())) endUpload();
    });
    auto* top = new QVBoxLayout(this);
    Chart = new platform::Chart(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    zoom.geometry = Chart;
    Chart->MouseDown = [this](int b, int s, int x, int y) { zoom.MouseDown(b, s, x, y); };
    Chart->MouseMove = [this](int b, int s, int x, int y) { zoom.MouseMove(b, s, x, y); };
    Chart->MouseUp = [this](int b, int s, int x, int y) { zoom.MouseUp(b, s, x, y); };
    scrGraph = new QScrollBar(Qt::Horizontal, this);
    scrGraph->setObjectName(QStringLiteral("scrGraph"));
    scrGraph->setEnabled(false);
    Label4 = new QLabel(QStringLiteral("No Point Selected"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    top->addWidget(Chart, 1);
    top->addWidget(scrGraph);
    top->addWidget(Label4);
    // A child widget of its own, because placeControls lays a grid over it and looks for names
    // only inside it. The chart, scroll bar and point label stay in the outer column and cannot be
    // moved by a place table.
    controls_ = new QWidget(this);
    top->addWidget(controls_);

    auto button = [this](QPushButton*& b, const char* n) {
        b = new QPushButton(controls_);
        b->setObjectName(QLatin1String(n));
    };
    button(cmdResetZoom, "cmdResetZoom");
    button(printgraph, "printgraph");
    button(upload, "upload");
    button(uploadnew, "uploadnew");
    button(Command1, "Command1");
    button(Command2, "Command2");
    button(Command3, "Command3");
    button(savedb, "savedb");
    button(Command4, "Command4");
    button(Command5, "Command5");
    Check1 = new QCheckBox(controls_);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check3 = new QCheckBox(controls_);
    Check3->setObjectName(QStringLiteral("Check3"));
    // Two boxes named Check2_0 and Check2_1, sharing one handler that is told the index. The
    // shared texts caption only the first; the second gets a caption only from the table a window
    // passes to applyTexts.
    for (int i = 0; i < 2; ++i) {
        auto* c = new QCheckBox(controls_);
        c->setObjectName(QStringLiteral("Check2_%1").arg(i));
        Check2.add(i, c);
        connect(c, &QCheckBox::clicked, this, [this, i] { guarded([&] { Check2_Click(i); }); });
    }
    Text1 = new QLineEdit(controls_);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text3 = new QLineEdit(controls_);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setVisible(false);  // Sort Data's working copy of the first date, never shown
    auto* id = new QLineEdit(controls_);
    id->setObjectName(QStringLiteral("Text10_0"));
    id->setReadOnly(true);
    Text10.add(0, id);
    Data1 = new platform::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);
    Data1->setRecordSource(table, {});
    Timer1 = new platform::Timer(clock(), this, 1000, false);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    // 5000 is just the starting interval: requests, the clear and each awaited record set it again
    // from link().replyMs.
    Timer3 = new platform::Timer(clock(), this, 5000, false);
    Timer3->onTimer = [this] { Timer3_Timer(); };
    for (const LabelDesign& l : kLabels) {
        platform::ChartLabel& cl = Chart->label(l.number);
        cl.text = l.text ? QString::fromUtf8(l.text) : kStartZoom;
        cl.pos = QPoint(l.x, l.y);
        cl.visible = l.visible;
    }
    Chart->setFooter(QStringLiteral("Orbel Instruments Frostrel"));

    connect(Check1, &QCheckBox::clicked, this, [this] { guarded([&] { Check1_Click(); }); });
    connect(Check3, &QCheckBox::clicked, this, [this] { guarded([&] { Check3_Click(); }); });
    // valueChanged also fires when code moves the bar, so scrGraph_Change runs then too. The check
    // boxes use clicked, which setChecked from code does not raise.
    connect(scrGraph, &QScrollBar::valueChanged, this, [this] { guarded([&] { scrGraph_Change(); }); });
    connect(cmdResetZoom, &QPushButton::clicked, this, [this] { guarded([&] { cmdResetZoom_Click(); }); });
    // The true asks guarded for an open log table before the handler runs. The five handlers given
    // it work on logRs_, which is null after a failed open.
    connect(printgraph, &QPushButton::clicked, this, [this] { guarded([&] { printgraph_Click(); }, true); });
    connect(upload, &QPushButton::clicked, this, [this] { guarded([&] { upload_Click(); }, true); });
    connect(uploadnew, &QPushButton::clicked, this, [this] { guarded([&] { uploadnew_Click(); }, true); });
    // No table is asked for: the unit's log can be cleared without one, as forgetMark simply
    // returns when no database is open.
    connect(Command3, &QPushButton::clicked, this, [this] { guarded([&] { Command3_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { guarded([&] { Command1_Click(); }, true); });
    connect(Command2, &QPushButton::clicked, this, [this] { guarded([&] { Command2_Click(); }, true); });
    connect(Command4, &QPushButton::clicked, this, [this] { guarded([&] { Command4_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { guarded([&] { Command5_Click(); }); });
    connect(savedb, &QPushButton::clicked, this, [this] { guarded([&] { savedb_Click(); }); });
    setFocusPolicy(Qt::StrongFocus);
}

LogWindow::~LogWindow() = default;

// Connects a window to its own log's replies: records go to `take`, the awaited question is
// answered from the upload flag, and the reset reply ends a running clear.
void LogWindow::takeReplies(ReplyKind record, const char* name, ReplyQuestion awaited, ReplyKind reset,
                            const std::function<void(const QString& reply)>& take) {
    forms.replies.take(this, record, name, take);
    forms.replies.answer(this, awaited, [this] { return int(log_upload_running); });
    // The reply's text is ignored; its arrival is the answer, and resetAnswered drops it when no
    // clear is running.
    forms.replies.take(this, reset, nullptr, [this](const QString&) { resetAnswered(); });
}

// The shared table is applied first, so a window's own entry for the same name wins. A null
// caption or tip leaves what the control already has, and a name with no control is passed over.
void LogWindow::applyTexts(std::span<const ControlText> texts) {
    for (std::span<const ControlText> table : {std::span<const ControlText>(kSharedTexts), texts})
        for (const ControlText& t : table) {
            QWidget* w = findChild<QWidget*>(QLatin1String(t.name));
            if (!w) continue;
            // Covers push buttons and check boxes alike. In these captions "&&" shows one
            // ampersand, while a single "&" marks the shortcut letter, as in "Reset &Zoom".
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && t.caption) b->setText(QString::fromUtf8(t.caption));
            if (auto* l = qobject_cast<QLabel*>(w); l && t.caption) l->setText(QString::fromUtf8(t.caption));
            if (t.tip) w->setToolTip(QString::fromUtf8(t.tip));
        }
}

// To be called once for a window: Qt does not install a second layout on a widget that already has
// one. Each control takes one row and p.columns columns; a control the table leaves out is not
// managed by the grid.
void LogWindow::placeControls(std::span<const ControlPlace> places) {
    auto* grid = new QGridLayout(controls_);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const ControlPlace& p : places)
        if (QWidget* w = controls_->findChild<QWidget*>(QLatin1String(p.name)))
            grid->addWidget(w, p.row, p.column, 1, p.columns);
}

// The log table and the info table are opened through separate connections to the same file, so
// sortRows can replace the log's connection without disturbing the settings cells. False means no
// file was opened.
bool LogWindow::openDatabases(const QString& id) {
    // Asked again until the unit's own file is chosen or the dialog is cancelled.
    return openUnitDatabase(*this, unitLocateDialog(id), [this](const QString& path) {
        try {
            Data1->setDatabaseName(path);
            // Set before the opens, so the path is kept even if one of them fails; guarded and
            // sortRows open the file again from shown_database.
            current_database = shown_database = path;
            logDb_ = Database::Open(path);
            logRs_ = std::make_unique<Recordset>(logDb_, table_);
            infoDb_ = Database::Open(path);
            infoRs_ = std::make_unique<Recordset>(infoDb_, QStringLiteral("info"));
            // Both ends at once means the table has no rows. A blank one is added because the
            // handlers move to the first row and read it without asking whether it exists.
            if (logRs_->BOF() && logRs_->EOF_()) {
                logRs_->AddNew();
                logRs_->Update();
            }
            for (Recordset* rs : {logRs_.get(), infoRs_.get()}) {
                rs->MoveFirst();
                rs->MoveLast();
                rs->MoveFirst();
            }
            Data1->Refresh();
            Data1->MoveFirst();
            Data1->MoveLast();
            Data1->MoveFirst();
        } catch (const DbError&) {
            // All four go together, so a failed open never leaves a half-open pair. The null
            // logRs_ is what guarded tests before trying the file again, and the rethrow lets
            // openUnitDatabase learn of the failure.
            logRs_.reset();
            infoRs_.reset();
            logDb_.reset();
            infoDb_.reset();
            throw;
        }
    });
}

// Gives the selected unit's id once its file is open, or nothing when openDatabases gives up; a
// caller must not go on loading without an id.
std::optional<QString> LogWindow::openSelectedUnit() {
    reopen_current = quiet_back = false;
    const QString id = selection::unitId(forms);
    Text10[0]->setText(id);
    start_folder = forms.programFolder;
    Text1->setText(QStringLiteral("Data Base Loaded = Frostrel ID ") + id + QStringLiteral(" (Current)"));
    if (!openDatabases(id)) return std::nullopt;
    return id;
}

// Uploads are offered only if the port is open at this moment; sendRequest checks again at the
// press, as the line may have changed since.
void LogWindow::endLoad() {
    upload->setEnabled(UnitLine::of(forms).portOpen());
    uploadnew->setEnabled(UnitLine::of(forms).portOpen());
    Timer1->setEnabled(true);
}

// The hourglass goes off before the box is shown. The box and databaseFailed may both lead to this
// window being closed, so the chart is touched afterwards only if the window is still there.
void LogWindow::loadFailed() {
    ui().setHourglass(false);
    const Held<LogWindow> self(*this);
    showDataBaseInvalid(ui());
    selection::databaseFailed(forms);
    if (self) Chart->setBatched(false);
}

// Closing in the middle of an upload must still run the common ending: it stops the watchdog,
// takes down the progress box and tells UnitLine that the work is over.
void LogWindow::Form_Unload() {
    if (log_upload_running) endUpload();
}

// Only the first row's date decides whether there is data, so the single blank row of an emptied
// table counts as none.
void LogWindow::printgraph_Click() {
    logRs_->MoveFirst();
    if (!isBlank(logRs_->Fields(0))) {
        ui().setHourglass(true);
        Held<LogWindow> self(*this);
        // Asked before Load, after which a print window exists in either case and a new one could
        // not be told from one left open.
        const bool open = forms.find<frmPrint>() != nullptr;
        frmPrint& print = forms.Load<frmPrint>();
        // A print window left open shows its report as the chart's channels stand now.
        if (open) print.rebuild_report();
        // Building the report may end with the print window unloaded, so it is shown only if it is
        // still loaded. This window is checked separately before it is handed over as the graph's
        // source.
        if (forms.isLoaded(&print)) {
            print.show();
            if (self) print.setGraphWindow(this);
        }
        ui().setHourglass(false);
        return;
    }
    ui().MsgBox(QStringLiteral("No Data"),
                {QStringLiteral("There is no data to print,"), QStringLiteral("This opperation will cease.")});
}

void LogWindow::guarded(const std::function<void()>& body, bool needsTable) {
    guardedRun(ui(), [&] {
        // Reopening happens inside guardedRun, so a file that still cannot be opened is dealt with
        // like an error of the handler itself, and the body is not run.
        if (needsTable && !logRs_) openFile(shown_database);
        body();
    });
}

// Reads one settings cell by row and column, both counted from 0. With five fields, column 4 is
// read and column 5 throws. The info set is left standing on the cell's row, so callers must not
// rely on its position.
QVariant LogWindow::cell(InfoCell c) {
    if (!infoRs_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Object variable not set"));
    infoRs_->setAbsolutePosition(c.row);
    if (c.column >= infoRs_->FieldCount())
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    return infoRs_->Fields(c.column);
}

// Writes one cell at once: setField has to stand between Edit and Update to reach the table.
// Unlike cell, it puts the info set back on its first row.
void LogWindow::setCell(InfoCell c, const QVariant& v) {
    if (!infoRs_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Object variable not set"));
    infoRs_->setAbsolutePosition(c.row);
    infoRs_->Edit();
    infoRs_->setField(c.column, v);
    infoRs_->Update();
    infoRs_->MoveFirst();
}

