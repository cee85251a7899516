#include "logs/frmhistory.h"

#include "link/UnitDatabase.h"
#include "link/ccForm1.h"
#include "logs/ChannelCaptions.h"
#include "logs/selectchannels.h"
#include "mainwindow/WindowFlags.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFileInfo>
#include <QGridLayout>
#include <cmath>

using platform::Database;
using platform::DbError;
using platform::Recordset;

namespace {

struct ControlText {
    const char* name;
    const char* caption;  // null: none
    const char* tip;      // null: none
};

const ControlText kControlTexts[] = {
    {"chanselect", "&Select Channels to Display", nullptr},
    {"Check1", "Data Points", nullptr},
    {"Check3", "Legend", "Show or not show the graph legend"},
    {"Check2_0", "Date && Time Marker", "Turn the  X marker on and off"},
    {"Check2_1", "Temp / Pressure Marker", "Turn the  Y marker on and off"},
    {"cmdResetZoom", "Reset &Zoom", "Reset the zoom level to all data points shown"},
    {"printgraph", "Print Data", "Print or Save graph in selected format"},
    {"upload", "Reload Data from Frostrel", "Reloads all data logged from the Frostrel's memory deleting records not used"},
    {"uploadnew", "Upload New Data From Frostrel", "Adds all new data logged from the Frostrel's memory"},
    {"Command3", "Clear Frostrel Logged Data", "Clear the data logged in the Frostrel"},
    {"Command1", "Clear Data Base", "Clears the data base of all data."},
    {"Command2", "Sort Data", "Re Sort data in time base order"},
    {"savedb", "Save Data Base", "Save the temperature/pressures data base to an Access file."},
    {"Command4", "Open a Saved Data Base", "Click this button to select a previously saved data base to display/print"},
    {"Command5", "Go Back to Current Data Base", "Click this button to display the current (first opened) data base."},
    {"Text1", nullptr, "Displays the Frostrel ID or the data base that is opened/displayed."},
    {"Text10_0", nullptr, "The currently selected suppliers ID number"},
};

// Where the controls sit under the chart: (row, column) of a grid.
struct Place {
    const char* name;
    int row, column;
};
const Place kPlaces[] = {
    {"Check1", 0, 0},   {"Check3", 0, 1},       {"Check2_0", 0, 2},  {"Check2_1", 0, 3},   {"chanselect", 0, 4},
    {"cmdResetZoom", 0, 5}, {"printgraph", 0, 6}, {"upload", 1, 0},    {"uploadnew", 1, 1},  {"Command3", 1, 2},
    {"Command1", 1, 3}, {"Command2", 1, 4},     {"savedb", 1, 5},    {"Command4", 1, 6},   {"Command5", 2, 6},
    {"Text10_0", 2, 0}, {"Text1", 2, 1},        {"Text3", 2, 5},
};

// Chart design: numbered labels with their design texts and places (chart pixels).
struct LabelDesign {
    int number;
    const char* text;
    int x, y;
    bool visible;
};
const QString kStartZoom = QStringLiteral("Start Zoom\r\n \r\n") + QStringList(12, QStringLiteral("l")).join(QStringLiteral("\r\n"));
const LabelDesign kLabels[] = {
    {1, "Maximum & Minimum", 70, 34, true},
    {2, "Date/Time & Temperature", 330, 34, true},
    {3, nullptr, 0, 0, false},
    {4, "Frostrel ID", 8, 4, true},
    {5, "Channel", 150, 4, true},
};

const QChar kDegree(0x00B0);
const QString kDateTime = QStringLiteral("  Date & Time  = ");

bool isEmpty(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// A cell read as a whole number, as the toolkit converts it.
int whole(const QVariant& v) {
    if (v.isNull()) throw DbError(DbError::Other, QStringLiteral("Invalid use of Null"));
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    if (!ok || std::abs(n) > 2147483647.0) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
    return int(platform::RoundHalfEven(n));
}

// A stored reading: a gap when empty or not a number.
double reading(const QVariant& v, double none) {
    if (v.isNull()) return none;
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok ? n : none;
}

// Fixed decimals, a half away from zero, never "-0".
QString fixed(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double r = std::round(v * scale) / scale;
    if (r == 0) r = 0;
    return QString::number(r, 'f', decimals);
}

}  // namespace

frmhistory::frmhistory(Forms& f)
    : LogWindow(f, QStringLiteral("frmhistory"), QStringLiteral("History"), cells::kDataLogOptionColumn) {
    setCaption(QStringLiteral("History"));
    chanselect = new QPushButton(controls_);
    chanselect->setObjectName(QStringLiteral("chanselect"));
    for (const ControlText& t : kControlTexts) {
        QWidget* w = findChild<QWidget*>(QLatin1String(t.name));
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && t.caption) b->setText(QString::fromUtf8(t.caption));
        if (t.tip) w->setToolTip(QString::fromUtf8(t.tip));
    }
    layoutControls();

    Chart->setHeader(QStringLiteral("Temp/Press Data Logged"));
    Chart->setFooter(QStringLiteral("Orbel Instruments Frostrel"));
    Chart->group(1).axisTitle = QStringLiteral("Celsius");
    Chart->group(2).axisTitle = QStringLiteral("KPA");
    for (const LabelDesign& l : kLabels) {
        platform::ChartLabel& cl = Chart->label(l.number);
        cl.text = l.text ? QString::fromUtf8(l.text) : kStartZoom;
        cl.pos = QPoint(l.x, l.y);
        cl.visible = l.visible;
    }

    connect(chanselect, &QPushButton::clicked, this, [this] { guarded([&] { chanselect_Click(); }); });
    connect(printgraph, &QPushButton::clicked, this, [this] { guarded([&] { printgraph_Click(); }); });
}

void frmhistory::layoutControls() {
    auto* grid = new QGridLayout(controls_);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const Place& p : kPlaces) grid->addWidget(controls_->findChild<QWidget*>(QLatin1String(p.name)), p.row, p.column);
    grid->addWidget(Text1, 2, 1, 1, 4);
}

// ---- loading ----

bool frmhistory::openDatabases(const QString& id) {
    QString path = unitDatabasePath(forms);
    const QString fileName = QStringLiteral("t-") + id + QStringLiteral(".mdb");
    bool located = false;
    for (;;) {
        try {
            if (path.isEmpty()) throw DbError(DbError::NotFound, QStringLiteral("File not found: ") + fileName);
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
            return true;
        } catch (const DbError& e) {
            logRs_.reset();
            infoRs_.reset();
            logDb_.reset();
            infoDb_.reset();
            if (located) {
                ui().MsgBox(QStringLiteral("No DataBase"),
                            {QStringLiteral("There must be a database for this Frostrel ID number,"),
                             QStringLiteral("preferably in the same directory as the program."),
                             QStringLiteral("Go to the start up window and add a new Frostrel."),
                             QStringLiteral("This program will end")});
                ui().EndProgram();
                return false;
            }
            if (e.kind != DbError::NotFound) {
                ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
                ui().EndProgram();
                return false;
            }
        }
        // Asked again until the unit's own file is chosen or the dialog is cancelled.
        platform::FileDialog d{QStringLiteral("Unable to find the t-") + id + QStringLiteral(".mdb file location"),
                               QStringLiteral("(*.mdb)|*.mdb"), forms.programFolder, fileName, true};
        for (;;) {
            const QString chosen = ui().OpenFile(d);
            if (!forms.isLoaded(this)) return false;
            if (chosen.isEmpty()) {
                forms.Unload(this);
                return false;
            }
            if (QFileInfo(chosen).fileName().compare(fileName, Qt::CaseInsensitive) == 0) {
                path = chosen;
                break;
            }
        }
        located = true;
    }
}

void frmhistory::Form_Load() {
    reopen_current = quiet_back = false;
    ccForm1* selection = forms.find<ccForm1>();
    const QString id = selection ? selection->Text1[0]->text() : QString();
    Text10[0]->setText(id);
    start_folder = forms.programFolder;
    Text1->setText(QStringLiteral("Data Base Loaded = Frostrel ID ") + id + QStringLiteral(" (Current)"));
    if (!openDatabases(id)) return;

    try {
        Chart->setBatched(true);
        logRs_->MoveFirst();
        const QVariant first = logRs_->Fields(0);
        if (!isEmpty(first)) Chart->setTimeBase(readLogDate(first.toString()));
        Chart->setLabelText(4, QStringLiteral("Frostrel ID = ") + id);
        Chart->setLegendVisible(true);
        data_span_show();
        data_closed = false;

        QCheckBox* boxes[] = {Check1, Check3, Check2[0], Check2[1]};
        for (int i = 0; i < 4; ++i) {
            const InfoCell c{cells::kShowPointsRow + i, optionColumn()};
            const QVariant v = cell(c);
            if (isEmpty(v)) throw DbError(DbError::Other, QStringLiteral("Invalid use of Null"));
            bool ok = false;
            int n = int(platform::ToNumber(v, &ok));
            if (!ok || (platform::ToNumber(v) != 0 && platform::ToNumber(v) != 1)) {
                setCell(c, 1);
                n = 1;
            }
            boxes[i]->setChecked(n == 1);
            switch (i) {
            case 0: Check1_Click(); break;
            case 1: Check3_Click(); break;
            default: Check2_Click(i - 2); break;
            }
        }
        infoRs_->MoveFirst();
        // The value marker starts hidden whatever its box shows.
        Chart->setMarkerVisible(QStringLiteral("Y"), false);

        point_symbols();
        set_his_graph();
        Chart->setBatched(false);

        upload->setEnabled(link().port_open);
        uploadnew->setEnabled(link().port_open);
        Timer1->setEnabled(true);
    } catch (const std::exception&) {
        ui().setHourglass(false);
        showDataBaseInvalid(ui());
        if (ccForm1* sel = forms.find<ccForm1>()) sel->dbase_error->setEnabled(true);
        Chart->setBatched(false);
    }
}

void frmhistory::Form_Unload() {
    // The window never changed the working folder: nothing to restore.
    runWindowUnload(forms, objectName());
}

// ---- chart ----

void frmhistory::set_his_graph() {
    ui().setHourglass(true);
    Chart->setBatched(true);
    if (!data_closed) {
        bound_database = Data1->DatabaseName();
        Data1->Close();
    }
    data_closed = false;

    for (int g = 1; g <= 2; ++g) Chart->clearLabels(g);
    for (int g = 1; g <= 2; ++g)
        while (!Chart->group(g).fields.isEmpty()) Chart->removeFirstField(g);

    const int p = whole(cell(cells::datalog_pointer_channel));
    infoRs_->MoveFirst();
    int counter[2] = {0, 0};
    bool met = false;
    for (int slot = 0; slot < cells::kSlots; ++slot) {
        const int c = whole(cell(cells::datalog_slot_channel(slot)));
        if (c == 0) continue;
        const int g = c < 201 ? 1 : 2;
        Chart->bindField(g, QStringLiteral("Ch %1").arg(c));
        Chart->addLabel(g, captions::channel(*infoDb_, c));
        if (!met) {
            pointer_series = ++counter[g - 1];
            if (c == p) met = true;
        }
        // A rebuild that the picker's "Update Graph" did not start closes an open picker.
        selectchannels* picker = forms.find<selectchannels>();
        if (picker && !picker->keep_picker_open) forms.Unload(picker);
    }
    infoRs_->MoveFirst();
    if (Chart->group(1).fields.isEmpty()) Chart->bindField(1, QStringLiteral("1"));

    if (isEmpty(cell(cells::datalog_pointer_caption)))
        setCell(cells::datalog_pointer_caption, QString::fromLatin1(kNoChannelSelected));
    pointer_caption = cell(cells::datalog_pointer_caption).toString();
    pointer_group = p < 201 ? 1 : 2;

    // One pass over the table: positions, the bound fields and the pointer channel's column.
    const QStringList columns = logDb_->columns(table_);
    if (p + 1 < 0 || p + 1 >= columns.size()) throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    QStringList select{Database::quote(columns.value(1))};
    struct Bound {
        int group, series, column;  // column in the result, -1 for a field the table lacks
    };
    std::vector<Bound> bound;
    for (int g = 1; g <= 2; ++g)
        for (int s = 0; s < Chart->group(g).fields.size(); ++s) {
            const QString field = Chart->group(g).fields[s];
            int col = -1;
            for (const QString& name : columns)
                if (name.compare(field, Qt::CaseInsensitive) == 0) {
                    col = int(select.size());
                    select << Database::quote(name);
                }
            bound.push_back({g, s, col});
        }
    const int pointerColumn = int(select.size());
    select << Database::quote(columns[p + 1]);
    const QList<QVariantList> rows = logDb_->select(QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) +
                                                    QStringLiteral(" FROM ") + Database::quote(table_) +
                                                    QStringLiteral(" ORDER BY rowid"));

    double maximum = platform::kChartGap, minimum = platform::kChartGap;
    bool found = false;
    std::vector<double> x;
    x.reserve(size_t(rows.size()));
    std::vector<std::vector<double>> y[2];
    y[0].resize(size_t(Chart->group(1).fields.size()));
    y[1].resize(size_t(Chart->group(2).fields.size()));
    for (const Bound& b : bound)
        if (b.column >= 0) y[b.group - 1][size_t(b.series)].reserve(size_t(rows.size()));
    for (const QVariantList& r : rows) {
        x.push_back(reading(r[0], platform::kChartHole));
        for (const Bound& b : bound)
            if (b.column >= 0) y[b.group - 1][size_t(b.series)].push_back(reading(r[b.column], platform::kChartGap));
        const double v = reading(r[pointerColumn], platform::kChartGap);
        if (v == platform::kChartGap) continue;
        if (!found) {
            maximum = minimum = v;
            found = true;
        } else {
            if (maximum < v) maximum = v;
            if (minimum > v) minimum = v;
        }
    }
    logRs_->MoveFirst();
    setCell(cells::datalog_chart_max, maximum);
    setCell(cells::datalog_chart_min, minimum);

    const QString caption = cell(cells::datalog_pointer_caption).toString();
    Chart->setLabelText(5, caption);
    infoRs_->MoveFirst();

    const QString maxText = maximum == platform::kChartGap ? QStringLiteral("No Data") : platform::NumText(maximum);
    const QString minText = minimum == platform::kChartGap ? QStringLiteral("No Data") : platform::NumText(minimum);
    const double span = found ? maximum - minimum : 0;
    const QString crlf = QStringLiteral("\r\n");
    if (caption == QLatin1String(kNoChannelSelected)) {
        Chart->setLabelText(1, QStringLiteral(" "));
    } else if (p >= 201) {
        Chart->setLabelText(1, QStringLiteral("   Maximum  =  ") + maxText + QStringLiteral("  KPA   ") + crlf +
                                   QStringLiteral("   Minimum   =  ") + minText + QStringLiteral("  KPA   ") + crlf +
                                   QStringLiteral("   Span           =  ") + fixed(span, 0) + QStringLiteral("  KPA   "));
    } else {
        const QString unit = QStringLiteral("  ") + kDegree + QStringLiteral("C   ");
        Chart->setLabelText(1, QStringLiteral("   Maximum  =  ") + maxText + unit + crlf + QStringLiteral("   Minimum   =  ") +
                                   minText + unit + crlf + QStringLiteral("   Span           =   ") + fixed(span, 1) + unit);
    }

    Data1->setDatabaseName(bound_database);
    Data1->Refresh();
    if (Recordset* rs = Data1->recordset(); rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveFirst();
    }
    Chart->setData(1, x, std::move(y[0]));
    Chart->setData(2, std::move(x), std::move(y[1]));
    Chart->Redraw();
    ui().setHourglass(false);
}

void frmhistory::data_span_show() {
    logRs_->MoveFirst();
    QString start;
    if (!isEmpty(logRs_->Fields(0)) && !isEmpty(logRs_->Fields(1))) {
        start = logRs_->Fields(0).toString();
        logRs_->MoveLast();
        if (!isEmpty(logRs_->Fields(1))) full_end = whole(logRs_->Fields(1));
    } else {
        start = QStringLiteral("No Data");
    }
    Chart->setLabelText(2, QStringLiteral("Number of Data Points = %1\r\nFrom ").arg(logRs_->RecordCount()) + start +
                               QStringLiteral("\r\nTo ") + logRs_->Fields(0).toString());
    logRs_->MoveFirst();
}

void frmhistory::point_symbols() {
    Chart->setBatched(true);
    const bool on = Check1->isChecked();
    for (int i = 1; i <= platform::kChartStyles; ++i)
        for (int g = 1; g <= 2; ++g) Chart->setSymbol(g, i, on ? 2 + (i - 1) % 10 : 1);
}

// ---- buttons ----

void frmhistory::chanselect_Click() {
    ui().setHourglass(true);
    selectchannels& picker = forms.Load<selectchannels>();
    if (forms.isLoaded(&picker)) picker.show();
    ui().setHourglass(false);
}

void frmhistory::printgraph_Click() {
    logRs_->MoveFirst();
    if (!isEmpty(logRs_->Fields(0))) {
        // The print window takes the chart from here.
        ui().setHourglass(true);
        ui().setHourglass(false);
        return;
    }
    ui().MsgBox(QStringLiteral("No Data"),
                {QStringLiteral("There is no data to print,"), QStringLiteral("This opperation will cease.")});
}

void frmhistory::history_do() {}

// ---- read-out ----

int frmhistory::locateGroup() const {
    for (const QString& f : Chart->group(1).fields)
        if (f != QLatin1String("1")) return 1;
    return 2;
}

void frmhistory::showReadout(const QDateTime& d, double v) {
    const QString head = kDateTime + logDateText(d);
    if (v == platform::kChartGap) {
        Label4->setText(head + QStringLiteral("  ") + pointer_caption + QStringLiteral(" (No Data)"));
        return;
    }
    if (pointer_caption == QLatin1String(kNoChannelSelected))
        Label4->setText(head + QStringLiteral("    ") + pointer_caption);
    else if (pointer_group == 1)
        Label4->setText(head + QStringLiteral("    ") + pointer_caption + QStringLiteral(" = ") + fixed(v, 1) +
                        QStringLiteral("  ") + kDegree + QStringLiteral("C  "));
    else
        Label4->setText(head + QStringLiteral("    ") + pointer_caption + QStringLiteral(" = ") + fixed(v, 0) +
                        QStringLiteral("  KPA  "));
    Label4->repaint();
}
