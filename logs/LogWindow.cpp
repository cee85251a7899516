#include "logs/LogWindow.h"

#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "link/Selection.h"
#include "logs/frmPrint.h"
#include "logs/frmupload.h"
#include "platform/MouseCodes.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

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

const QString kStartZoom =
    QStringLiteral("Start Zoom\r\n \r\n") + QStringList(12, QStringLiteral("l")).join(QStringLiteral("\r\n"));

}  // namespace

QDateTime readLogDate(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QDate d = parts.size() == 2 ? QDate::fromString(parts[0], QStringLiteral("dd/MM/yyyy")) : QDate();
    const QTime t = parts.size() == 2 ? QTime::fromString(parts[1], QStringLiteral("HH:mm:ss")) : QTime();
    if (!d.isValid() || !t.isValid()) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
    return QDateTime(d, t, Qt::UTC);
}

QString logDateText(const QDateTime& d) { return QLocale::c().toString(d, QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

LogWindow::LogWindow(Forms& f, const QString& name, const QString& table, int optionColumn)
    : Form(f), zoom(*this), table_(table), optionColumn_(optionColumn) {
    setObjectName(name);
    forms.replies.answer(this, ReplyQuestion::LogUploadRunning, [this] { return int(log_upload_running); });
    // The line is dropped under the upload or a reset awaiting its answer: it ends now, before
    // the box that says why.
    forms.replies.take(this, ReplyKind::LogLineDropped, nullptr, [this](const QString&) {
        if (log_upload_running || Timer3->Enabled()) endUpload();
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
    connect(scrGraph, &QScrollBar::valueChanged, this, [this] { guarded([&] { scrGraph_Change(); }); });
    connect(cmdResetZoom, &QPushButton::clicked, this, [this] { guarded([&] { cmdResetZoom_Click(); }); });
    connect(printgraph, &QPushButton::clicked, this, [this] { guarded([&] { printgraph_Click(); }, true); });
    connect(upload, &QPushButton::clicked, this, [this] { guarded([&] { upload_Click(); }, true); });
    connect(uploadnew, &QPushButton::clicked, this, [this] { guarded([&] { uploadnew_Click(); }, true); });
    connect(Command3, &QPushButton::clicked, this, [this] { guarded([&] { Command3_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { guarded([&] { Command1_Click(); }, true); });
    connect(Command2, &QPushButton::clicked, this, [this] { guarded([&] { Command2_Click(); }, true); });
    connect(Command4, &QPushButton::clicked, this, [this] { guarded([&] { Command4_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { guarded([&] { Command5_Click(); }); });
    connect(savedb, &QPushButton::clicked, this, [this] { guarded([&] { savedb_Click(); }); });
    setFocusPolicy(Qt::StrongFocus);
}

LogWindow::~LogWindow() = default;

void LogWindow::takeReplies(ReplyKind record, const char* name, ReplyQuestion awaited, ReplyKind reset,
                            const std::function<void()>& take) {
    forms.replies.take(this, record, name, [take](const QString&) { take(); });
    forms.replies.answer(this, awaited, [this] { return int(log_upload_running); });
    // The watchdog stops before the reset's box: a box left open would let it report a failure.
    forms.replies.take(this, reset, nullptr, [this](const QString&) { Timer3->setEnabled(false); });
}

void LogWindow::applyTexts(std::span<const ControlText> texts) {
    for (std::span<const ControlText> table : {std::span<const ControlText>(kSharedTexts), texts})
        for (const ControlText& t : table) {
            QWidget* w = findChild<QWidget*>(QLatin1String(t.name));
            if (!w) continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && t.caption) b->setText(QString::fromUtf8(t.caption));
            if (auto* l = qobject_cast<QLabel*>(w); l && t.caption) l->setText(QString::fromUtf8(t.caption));
            if (t.tip) w->setToolTip(QString::fromUtf8(t.tip));
        }
}

void LogWindow::placeControls(std::span<const ControlPlace> places) {
    auto* grid = new QGridLayout(controls_);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const ControlPlace& p : places)
        if (QWidget* w = controls_->findChild<QWidget*>(QLatin1String(p.name)))
            grid->addWidget(w, p.row, p.column, 1, p.columns);
}

bool LogWindow::openDatabases(const QString& id) {
    // Asked again until the unit's own file is chosen or the dialog is cancelled.
    return openUnitDatabase(*this, unitLocateDialog(id), [this](const QString& path) {
        try {
            Data1->setDatabaseName(path);
            current_database = shown_database = path;
            logDb_ = Database::Open(path);
            logRs_ = std::make_unique<Recordset>(logDb_, table_);
            infoDb_ = Database::Open(path);
            infoRs_ = std::make_unique<Recordset>(infoDb_, QStringLiteral("info"));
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
            logRs_.reset();
            infoRs_.reset();
            logDb_.reset();
            infoDb_.reset();
            throw;
        }
    });
}

std::optional<QString> LogWindow::openSelectedUnit() {
    reopen_current = quiet_back = false;
    const QString id = selection::unitId(forms);
    Text10[0]->setText(id);
    start_folder = forms.programFolder;
    Text1->setText(QStringLiteral("Data Base Loaded = Frostrel ID ") + id + QStringLiteral(" (Current)"));
    if (!openDatabases(id)) return std::nullopt;
    return id;
}

void LogWindow::startChart(const QString& id) {
    Chart->setBatched(true);
    logRs_->MoveFirst();
    const QVariant first = logRs_->Fields(0);
    if (!isBlank(first)) Chart->setTimeBase(readLogDate(first.toString()));
    Chart->setLabelText(4, QStringLiteral("Frostrel ID = ") + id);
}

void LogWindow::endLoad() {
    upload->setEnabled(link().port_open);
    uploadnew->setEnabled(link().port_open);
    Timer1->setEnabled(true);
}

void LogWindow::beginGraph() {
    ui().setHourglass(true);
    Chart->setBatched(true);
    if (!data_closed) {
        bound_database = Data1->DatabaseName();
        Data1->Close();
    }
    data_closed = false;
}

void LogWindow::rebindData() {
    Data1->setDatabaseName(bound_database);
    Data1->Refresh();
    if (Recordset* rs = Data1->recordset(); rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveFirst();
    }
}

void LogWindow::loadOptionBoxes() {
    QCheckBox* boxes[] = {Check1, Check3, Check2[0], Check2[1]};
    for (int i = 0; i < 4; ++i) {
        const InfoCell c{cells::kShowPointsRow + i, optionColumn()};
        const QVariant v = cell(c);
        if (isBlank(v)) throw DbError(DbError::Other, QStringLiteral("Invalid use of Null"));
        bool ok = false;
        const double n = platform::ToNumber(v, &ok);
        const bool on = !ok || n != 0;
        if (!ok || (n != 0 && n != 1)) setCell(c, 1);
        boxes[i]->setChecked(on);
        switch (i) {
        case 0: Check1_Click(); break;
        case 1: Check3_Click(); break;
        default: Check2_Click(i - 2); break;
        }
    }
    infoRs_->MoveFirst();
}

void LogWindow::loadFailed() {
    ui().setHourglass(false);
    const Held<LogWindow> self(*this);
    showDataBaseInvalid(ui());
    selection::databaseFailed(forms);
    if (self) Chart->setBatched(false);
}

void LogWindow::Form_Unload() {
    if (log_upload_running) endUpload();
}

void LogWindow::data_span_show() {
    logRs_->MoveFirst();
    QString start;
    if (!isBlank(logRs_->Fields(0)) && !isBlank(logRs_->Fields(1))) {
        start = logRs_->Fields(0).toString();
        logRs_->MoveLast();
        if (!isBlank(logRs_->Fields(1)))
            full_end = wholeOf(logRs_->Fields(1));
        else if (spanNeedsLastMinutes())
            start = QStringLiteral("No Data");
    } else {
        start = QStringLiteral("No Data");
    }
    Chart->setLabelText(2, QStringLiteral("Number of Data Points = %1\r\nFrom ").arg(logRs_->RecordCount()) + start +
                               QStringLiteral("\r\nTo ") + logRs_->Fields(0).toString());
    logRs_->MoveFirst();
    // Once set up, the scroll bar follows the log's length; a zoom keeps its window on it.
    if (scroll_set_up_) {
        const QSignalBlocker quiet(scrGraph);
        if (scrGraph->isEnabled() && view_end > view_start)
            scroll_window(view_start, view_end);
        else
            scroll_range();
    }
}

void LogWindow::printgraph_Click() {
    logRs_->MoveFirst();
    if (!isBlank(logRs_->Fields(0))) {
        ui().setHourglass(true);
        Held<LogWindow> self(*this);
        const bool open = forms.find<frmPrint>() != nullptr;
        frmPrint& print = forms.Load<frmPrint>();
        // A print window left open shows its report as the chart's channels stand now.
        if (open) print.rebuild_report();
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
        if (needsTable && !logRs_) openFile(shown_database);
        body();
    });
}

QVariant LogWindow::cell(InfoCell c) {
    if (!infoRs_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Object variable not set"));
    infoRs_->setAbsolutePosition(c.row);
    if (c.column >= infoRs_->FieldCount())
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    return infoRs_->Fields(c.column);
}

void LogWindow::setCell(InfoCell c, const QVariant& v) {
    if (!infoRs_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Object variable not set"));
    infoRs_->setAbsolutePosition(c.row);
    infoRs_->Edit();
    infoRs_->setField(c.column, v);
    infoRs_->Update();
    infoRs_->MoveFirst();
}

void LogWindow::scroll_range() {
    if (full_end < 0 || qint64(full_end) + 1 > 32767) {
        scrGraph->setMaximum(32767);
        scrGraph->setPageStep(3276);
        scroll_scale = full_end > 0 ? (double(full_end) + 1) / 32767 : 1;
    } else {
        scrGraph->setMaximum(full_end + 1);
        scrGraph->setPageStep(full_end < 10 ? full_end + 1 : int(platform::RoundHalfEven(full_end / 10.0)));
        scroll_scale = 1;
    }
    scroll_width = int(std::lround(scrGraph->pageStep() * scroll_scale));
}

int LogWindow::scroll_steps(int minutes) const {
    return scroll_scale == 1 ? minutes : int(std::lround(minutes / scroll_scale));
}

void LogWindow::scroll_reset() {
    full_start = 0;
    view_start = 0;
    view_end = full_end;
    scrGraph->setMinimum(0);
    scroll_range();
    scrGraph->setSingleStep(1);
    scrGraph->setValue(0);
    scrGraph->setEnabled(false);
    scroll_set_up_ = true;
}

void LogWindow::scroll_window(int lo, int hi) {
    // The range first, so the bar can hold the window wherever the log has grown to.
    scroll_range();
    scroll_width = hi - lo;
    scrGraph->setEnabled(true);
    // Set in this order the bar describes [lo, hi] even where each setting runs the handler.
    const int page = std::max(1, scroll_steps(hi - lo));
    scrGraph->setPageStep(page);
    scrGraph->setMinimum(page);
    scrGraph->setValue(scroll_steps(hi));
}

void LogWindow::scrGraph_Change() {
    Chart->setBatched(true);
    // A step of a spread-out bar is more than a minute: its page keeps the width it was given.
    view_end = scroll_scale == 1 ? scrGraph->value() : int(std::lround(scrGraph->value() * scroll_scale));
    view_start = view_end - (scroll_scale == 1 ? scrGraph->pageStep() : scroll_width);
    Chart->setXMin(view_start);
    Chart->setXMax(view_end);
    Chart->setBatched(false);
}

void LogWindow::cmdResetZoom_Click() {
    Chart->setBatched(true);
    Chart->setXMin(full_start);
    Chart->setXMax(full_end);
    view_start = full_start;
    view_end = full_end;
    Chart->setBatched(false);
    scrGraph->setEnabled(false);
    Chart->ResetView();
}

void LogWindow::Check1_Click() {
    setCell({cells::kShowPointsRow, optionColumn_}, Check1->isChecked() ? 1 : 0);
    point_symbols();
    Chart->setBatched(false);
}

void LogWindow::Check3_Click() {
    Chart->setBatched(true);
    const int v = Check3->isChecked() ? 1 : 0;
    setCell({cells::kShowLegendRow, optionColumn_}, v);
    Chart->setLegendVisible(v == 1);
    Chart->setBatched(false);
}

void LogWindow::Check2_Click(int index) {
    const int v = Check2[index]->isChecked() ? 1 : 0;
    setCell({index == 0 ? cells::kTimeMarkerRow : cells::kValueMarkerRow, optionColumn_}, v);
    Chart->setMarkerVisible(index == 0 ? QStringLiteral("X") : QStringLiteral("Y"), v != 0);
    Chart->setBatched(false);
}

void LogWindow::Timer1_Timer() {
    Timer1->setEnabled(false);
    scroll_reset();
}

void LogWindow::Form_KeyDown(int, int shift) { key_shift = shift; }
void LogWindow::Form_KeyUp(int, int) { key_shift = 0; }

void LogWindow::keyPressEvent(QKeyEvent* e) {
    Form_KeyDown(e->key(), platform::vbShift(e->modifiers()));
    Form::keyPressEvent(e);
}

void LogWindow::keyReleaseEvent(QKeyEvent* e) {
    Form_KeyUp(e->key(), platform::vbShift(e->modifiers()));
    Form::keyReleaseEvent(e);
}
