/*
 * Charts a unit's logged temperatures and pressures in two groups, Celsius in group 1 and KPA in
 * group 2, on top of the behaviour shared through LogWindow. Loading opens the selected unit,
 * starts the chart, restores the options and then builds the graph. The build turns the channel
 * slots stored in the info record into chart fields, reads the log table in one query, and leaves
 * the pointer channel's caption, group and series in members that the read-out uses later.
 * Uploaded records arrive as replies and go through LogWindow, with the data log format supplied
 * here.
 */
#include "logs/frmhistory.h"

#include "link/UnitDatabase.h"
#include "logs/ChannelCaptions.h"
#include "logs/selectchannels.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFileInfo>
#include <QGridLayout>

using platform::Database;
using platform::DbError;

namespace {

const ControlText kControlTexts[] = {
    {"chanselect", "&Select Channels to Display", nullptr},
    {"Check2_1", "Temp / Pressure Marker", "Turn the  Y marker on and off"},
    {"upload", "Reload Data from Frostrel", "Reloads all data logged from the Frostrel's memory deleting records not used"},
    {"uploadnew", "Upload New Data From Frostrel", "Adds all new data logged from the Frostrel's memory"},
    {"savedb", "Save Data Base", "Save the temperature/pressures data base to an Access file."},
};

const ControlPlace kPlaces[] = {
    {"Check1", 0, 0},   {"Check3", 0, 1},       {"Check2_0", 0, 2},  {"Check2_1", 0, 3},   {"chanselect", 0, 4},
    {"cmdResetZoom", 0, 5}, {"printgraph", 0, 6}, {"upload", 1, 0},    {"uploadnew", 1, 1},  {"Command3", 1, 2},
    {"Command1", 1, 3}, {"Command2", 1, 4},     {"savedb", 1, 5},    {"Command4", 1, 6},   {"Command5", 2, 6},
    {"Text10_0", 2, 0}, {"Text1", 2, 1, 4},
};

// The data log chart's own label: the pointer channel's caption.
constexpr int kPointerLabel = 5;

// Given as a code point, so the degree sign does not depend on the encoding of the source file.
const QChar kDegree(0x00B0);
const QString kDateTime = QStringLiteral("  Date & Time  = ");


}  // namespace

frmhistory::frmhistory(Forms& f)
    : LogWindow(f, QStringLiteral("frmhistory"), QStringLiteral("History"), cells::kDataLogOptionColumn) {
    takeReplies(ReplyKind::DataLogRecord, "frmhistory.history_do", ReplyQuestion::DataLogRecordAwaited,
                ReplyKind::DataLogReset, [this](const QString& reply) { history_do(reply); });
    setCaption(QStringLiteral("History"));
    // Created and named before applyTexts and placeControls, because both tables refer to the
    // button by its object name.
    chanselect = new QPushButton(controls_);
    chanselect->setObjectName(QStringLiteral("chanselect"));
    applyTexts(kControlTexts);
    placeControls(kPlaces);

    Chart->setHeader(QStringLiteral("Temp/Press Data Logged"));
    Chart->group(1).axisTitle = QStringLiteral("Celsius");
    Chart->group(2).axisTitle = QStringLiteral("KPA");
    Chart->label(kPointerLabel) = {QStringLiteral("Channel"), QPoint(150, 4), true, QColor()};

    connect(chanselect, &QPushButton::clicked, this, [this] { guarded([&] { chanselect_Click(); }); });
}

// ---- loading ----

void frmhistory::Form_Load() {
    // Without an opened unit the load ends here, before the chart or the option boxes are touched.
    const std::optional<QString> id = openSelectedUnit();
    if (!id) return;

    try {
        startChart(*id);
        Chart->setLegendVisible(true);
        data_span_show();
        data_closed = false;

        loadOptionBoxes();
        // The value marker starts hidden whatever its box shows.
        Chart->setMarkerVisible(QStringLiteral("Y"), false);

        // point_symbols switches batch mode on and leaves it on, so the symbols and the series
        // built next belong to one batch, which setBatched(false) below closes.
        point_symbols();
        set_his_graph();
        Chart->setBatched(false);
        endLoad();
    } catch (const std::exception&) {
        loadFailed();
    }
}

void frmhistory::Form_Unload() {
    LogWindow::Form_Unload();
    // The window never changed the working folder: nothing to restore.
    runWindowUnload(forms, objectName());
}

// ---- chart ----

void frmhistory::set_his_graph() {
    // Works in four steps: bind a field for each used slot, find the pointer series, read the
    // needed columns in one query, then work out maximum and minimum and hand the data to the
    // chart.
    beginGraph();

    // Labels and fields are added one by one further down, so the old ones must go first or a
    // rebuild would append to them.
    for (int g = 1; g <= 2; ++g) Chart->clearLabels(g);
    for (int g = 1; g <= 2; ++g)
        while (!Chart->group(g).fields.isEmpty()) Chart->removeFirstField(g);

    const int p = wholeOf(cell(cells::datalog_pointer_channel));
    infoRs_->MoveFirst();
    // counter numbers the series of each group from 1, and pointer_series follows it until the
    // pointer channel is met. With slots 5, 210, 12 and pointer 12 it becomes 1 (group 1), 1
    // (group 2), then 2 (group 1) and stays there. If the pointer channel is in no slot, it ends
    // as the number of the last used slot.
    int counter[2] = {0, 0};
    bool met = false;
    for (int slot = 0; slot < cells::kSlots; ++slot) {
        const int c = wholeOf(cell(cells::datalog_slot_channel(slot)));
        // Zero marks an unused slot. Skipping it before counting keeps series numbers equal to
        // positions in the group's field list.
        if (c == 0) continue;
        // Channels below 201 are temperatures, 201 and up are pressures. The same limit decides
        // pointer_group and the unit in the summary, so the three must change together.
        const int g = c < 201 ? 1 : 2;
        // The name must match a column of the log table, apart from case, because the query below
        // finds the column by comparing names.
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
    // Placeholder so that group 1 has a field even when no temperature channel is chosen.
    // locateGroup knows this name and does not count it as a channel.
    if (Chart->group(1).fields.isEmpty()) Chart->bindField(1, QStringLiteral("1"));

    // A blank caption is stored as the fixed text, because the summary below and showReadout
    // compare against that text to recognise the state.
    if (isBlank(cell(cells::datalog_pointer_caption)))
        setCell(cells::datalog_pointer_caption, QString::fromLatin1(kNoChannelSelected));
    pointer_caption = cell(cells::datalog_pointer_caption).toString();
    pointer_group = p < 201 ? 1 : 2;

    // One pass over the table: positions, the bound fields and the pointer channel's column.
    const QStringList columns = logDb_->columns(table_);
    // Channel n sits at index n + 1 of the column list. With 12 columns, channel 10 reads index
    // 11, while channel 11 would need index 12 and throws. The check also protects the unchecked
    // columns[p + 1] below.
    if (p + 1 < 0 || p + 1 >= columns.size()) throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    QStringList select{Database::quote(columns.value(1))};
    struct Bound {
        int group, series, column;  // column in the result, -1 for a field the table lacks
    };
    // Each entry links a chart series to its place in the result row. The size of select before
    // the append is that place: the position column is 0, so the first two matched fields get 1
    // and 2.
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
    // The pointer column is appended on its own even if it is already bound, so the extremes can
    // be found when the pointer channel is not among the displayed slots.
    const int pointerColumn = int(select.size());
    select << Database::quote(columns[p + 1]);
    // SQL promises no row order without ORDER BY; sorting by rowid gives the points a fixed
    // sequence.
    const QList<QVariantList> rows = logDb_->select(QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) +
                                                    QStringLiteral(" FROM ") + Database::quote(table_) +
                                                    QStringLiteral(" ORDER BY rowid"));

    // kChartGap stands for "no value yet" here and is tested again when the texts are built, so a
    // table without readings gives "No Data".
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
        x.push_back(readingOf(r[0], platform::kChartHole));
        // Gaps are pushed too, which keeps each matched series as long as x. A series whose field
        // has no column stays empty.
        for (const Bound& b : bound)
            if (b.column >= 0) y[b.group - 1][size_t(b.series)].push_back(readingOf(r[b.column], platform::kChartGap));
        const double v = readingOf(r[pointerColumn], platform::kChartGap);
        if (v == platform::kChartGap) continue;
        if (!found) {
            // The first real reading sets both limits, so the gap constant never takes part in a
            // comparison. Readings 21.5, gap, 19 give maximum 21.5 and minimum 19.
            maximum = minimum = v;
            found = true;
        } else {
            if (maximum < v) maximum = v;
            if (minimum > v) minimum = v;
        }
    }
    logRs_->MoveFirst();
    // Both cells are written on every completed pass; with no reading found they receive kChartGap
    // itself.
    setCell(cells::datalog_chart_max, maximum);
    setCell(cells::datalog_chart_min, minimum);

    const QString caption = cell(cells::datalog_pointer_caption).toString();
    Chart->setLabelText(kPointerLabel, caption);
    infoRs_->MoveFirst();

    const QString maxText = maximum == platform::kChartGap ? QStringLiteral("No Data") : platform::NumText(maximum);
    const QString minText = minimum == platform::kChartGap ? QStringLiteral("No Data") : platform::NumText(minimum);
    const double span = found ? maximum - minimum : 0;
    const QString crlf = QStringLiteral("\r\n");
    // Tested before the unit is chosen: channel 0 is below 201 and would otherwise be summarised
    // as a temperature.
    if (caption == QLatin1String(kNoChannelSelected)) {
        Chart->setLabelText(1, QStringLiteral(" "));
    } else if (p >= 201) {
        Chart->setLabelText(1, QStringLiteral("   Maximum  =  ") + maxText + QStringLiteral("  KPA   ") + crlf +
                                   QStringLiteral("   Minimum   =  ") + minText + QStringLiteral("  KPA   ") + crlf +
                                   QStringLiteral("   Span           =  ") + platform::Fixed(span, 0) + QStringLiteral("  KPA   "));
    } else {
        const QString unit = QStringLiteral("  ") + kDegree + QStringLiteral("C   ");
        Chart->setLabelText(1, QStringLiteral("   Maximum  =  ") + maxText + unit + crlf + QStringLiteral("   Minimum   =  ") +
                                   minText + unit + crlf + QStringLiteral("   Span           =   ") + platform::OneDecimal(span) + unit);
    }
    // Without a logged value the box would only say so: it is left out.
    Chart->setLabelVisible(1, found);

    rebindData();
    // Both groups share the same positions. Group 1 gets x as it is and only the last call may
    // move it; in the reverse order group 1 would receive a moved-from vector.
    Chart->setData(1, x, std::move(y[0]));
    Chart->setData(2, std::move(x), std::move(y[1]));
    Chart->Redraw();
    ui().setHourglass(false);
}

void frmhistory::point_symbols() {
    Chart->setBatched(true);
    const bool on = Check1->isChecked();
    // With the box checked, symbols 2 to 11 repeat every ten styles: style 1 gets 2, style 10 gets
    // 11, style 11 gets 2 again. Unchecked, all styles get symbol 1.
    for (int i = 1; i <= platform::kChartStyles; ++i)
        for (int g = 1; g <= 2; ++g) Chart->setSymbol(g, i, on ? 2 + (i - 1) % 10 : 1);
}

// ---- buttons ----

void frmhistory::chanselect_Click() {
    ui().setHourglass(true);
    selectchannels& picker = forms.Load<selectchannels>();
    // The picker is shown only if it still counts as loaded once Load has returned.
    if (forms.isLoaded(&picker)) picker.show();
    ui().setHourglass(false);
}

// Entry point for the replies registered in the constructor; the handling itself is LogWindow's,
// and decode supplies the data log layout.
void frmhistory::history_do(const QString& reply) {
    receiveRecord(reply);
}

logrecords::Record frmhistory::decode(const QString& reply, bool first) const { return logrecords::dataLog(reply, first); }

// ---- read-out ----

int frmhistory::locateGroup() const {
    // Group 1 is chosen as soon as it holds a real channel. Fields {"Ch 5"} give 1, while the lone
    // placeholder {"1"} gives 2, so a chart with pressures only is located through group 2.
    for (const QString& f : Chart->group(1).fields)
        if (f != QLatin1String("1")) return 1;
    return 2;
}

void frmhistory::showReadout(const QDateTime& d, double v) {
    const QString head = kDateTime + logDateText(d);
    // The gap test comes first, as the constant would otherwise be printed as if it were a
    // measured value.
    if (v == platform::kChartGap) {
        Label4->setText(head + QStringLiteral("  ") + pointer_caption + QStringLiteral(" (No Data)"));
        return;
    }
    // Caption and group are the copies set by set_his_graph, so the unit shown here follows the
    // last build: one decimal in Celsius for group 1, whole KPA for group 2.
    if (pointer_caption == QLatin1String(kNoChannelSelected))
        Label4->setText(head + QStringLiteral("    ") + pointer_caption);
    else if (pointer_group == 1)
        Label4->setText(head + QStringLiteral("    ") + pointer_caption + QStringLiteral(" = ") + platform::OneDecimal(v) +
                        QStringLiteral("  ") + kDegree + QStringLiteral("C  "));
    else
        Label4->setText(head + QStringLiteral("    ") + pointer_caption + QStringLiteral(" = ") + platform::Fixed(v, 0) +
                        QStringLiteral("  KPA  "));
    Label4->repaint();
}
