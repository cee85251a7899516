/*
 * Charts a unit's logged power use as a single series in watts, drawn as bars, a plot or an area
 * with an adjustable bar width. Chart type and width live in info cells: loading reads them,
 * repairs unusable values and applies them through the same handlers that serve the operator's
 * clicks and typing. Those handlers end with batching off, so loading sets the options first and
 * only then opens the batch for symbols and series. The graph is rebuilt from two columns of the
 * log table, and replies from the unit go through LogWindow with the power log format supplied
 * here.
 */
#include "logs/frmpower.h"

#include "logs/frmhistory.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QValidator>

using platform::DbError;

namespace {

const ControlText kControlTexts[] = {
    {"Check2_1", "Power  Marker", "Turn the  Y marker on and off"},
    {"Option1_0", "Bar", nullptr},
    {"Option1_1", "Plot", nullptr},
    {"Option1_2", "Area", nullptr},
    {"Label1", "Bar Cluster Width", nullptr},
    {"Text2", nullptr, "Alters the cluster value of a BAR type graph display."},
    {"UpDown1", nullptr, "Alters the cluster value of a BAR type graph display."},
    {"upload", "Reload Data from Frostrel", "Reloads all data from the Frostrel data log deleting records not used"},
    {"uploadnew", "Upload New Data From Frostrel", "Loads all new data logged from the Frostrel's memory"},
    {"savedb", "Save Data Base", "Save the power used data base to an Access file"},
};

// Row, column and, where given, the number of columns taken: "upload" starts at column 0 and takes
// 2, so "uploadnew" starts at column 2.
const ControlPlace kPlaces[] = {
    {"Check1", 0, 0},    {"Check3", 0, 1},     {"Check2_0", 0, 2},     {"Check2_1", 0, 3},  {"Option1_0", 0, 4},
    {"Option1_1", 0, 5}, {"Option1_2", 0, 6},  {"Label1", 0, 7},       {"Text2", 0, 8},     {"UpDown1", 0, 9},
    {"cmdResetZoom", 0, 10}, {"printgraph", 0, 11}, {"upload", 1, 0, 2}, {"uploadnew", 1, 2, 2}, {"Command3", 1, 4, 2},
    {"Command1", 1, 6, 2}, {"Command2", 1, 8, 2}, {"savedb", 1, 10},   {"Command4", 1, 11}, {"Command5", 2, 11},
    {"Text10_0", 2, 0},  {"Text1", 2, 1, 6},
};

constexpr InfoCell kChartType = infocell::power_chart_type;
constexpr InfoCell kBarWidth = infocell::power_chart_value;
constexpr int kDefaultWidth = 50;
constexpr int kMaxWidth = 100;
// Indexed by the number of the option button and by the value stored in the chart type cell. The
// order must stay that of Option1_0 to Option1_2, or stored choices would select a different type.
const platform::ChartType kTypes[] = {platform::ChartType::Bar, platform::ChartType::Plot, platform::ChartType::Area};
const QString kDateTime = QStringLiteral("  Date & Time  = ");

// A width as the box holds it: a whole number 0-100.
std::optional<int> widthOf(const QString& text) {
    bool ok = false;
    const int w = text.trimmed().toInt(&ok);
    // Text that is not a whole number fails in toInt, as does one too large for int. " 40 " gives
    // 40, while "", "4.5" and "101" give no width.
    if (!ok || w < 0 || w > kMaxWidth) return std::nullopt;
    return w;
}

// Lets the box hold only what may become a width.
class WidthValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Empty text is Intermediate so that the operator can clear the box before typing a new
    // number. Digits are checked separately because widthOf alone would accept surrounding blanks
    // or a sign. Typing 5 after "10" makes "105", which is Invalid, so the box refuses the key.
    State validate(QString& input, int&) const override {
        if (input.isEmpty()) return Intermediate;
        for (QChar c : input)
            if (!c.isDigit()) return Invalid;
        return widthOf(input) ? Acceptable : Invalid;
    }
};

}  // namespace

frmpower::frmpower(Forms& f)
    : LogWindow(f, QStringLiteral("frmpower"), QStringLiteral("Power"), cells::kPowerOptionColumn) {
    takeReplies(ReplyKind::PowerLogRecord, "frmpower.power_do", ReplyQuestion::PowerLogRecordAwaited,
                ReplyKind::PowerLogReset, [this](const QString& reply) { power_do(reply); });
    setCaption(QStringLiteral("Power Used History"));
    // The object names must match the Option1_ entries in both tables. The lambda captures i by
    // value, since the loop variable is gone by the time a button is clicked.
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(controls_);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        connect(o, &QRadioButton::clicked, this, [this, i] { guarded([&] { Option1_Click(i); }); });
    }
    Label1 = new QLabel(controls_);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text2 = new QLineEdit(controls_);
    Text2->setObjectName(QStringLiteral("Text2"));
    // Text2 is the validator's parent and deletes it.
    Text2->setValidator(new WidthValidator(Text2));
    Text2->setMaximumWidth(60);
    UpDown1 = new platform::UpDown(controls_);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // The same limits as in widthOf, so the arrows cannot reach a value that the box would refuse.
    UpDown1->setMin(0);
    UpDown1->setMax(kMaxWidth);
    UpDown1->setIncrement(1);
    UpDown1->setBuddy(Text2);
    applyTexts(kControlTexts);
    placeControls(kPlaces);

    Chart->setHeader(QStringLiteral("Power Used Data Logged"));
    Chart->group(1).axisTitle = QStringLiteral("Watts");
    // Connected after the controls are set up, so text changes made before this point do not reach
    // the width cell.
    connect(Text2, &QLineEdit::textChanged, this, [this] { guarded([&] { Text2_Change(); }); });
}

// Returns early when no unit could be opened. An exception in the steps from startChart to endLoad
// leads to loadFailed.
void frmpower::Form_Load() {
    const std::optional<QString> id = openSelectedUnit();
    if (!id) return;
    // The chart holds one series, so the pointer series is fixed here and not searched for.
    pointer_series = 1;
    Label4->setText(QStringLiteral("No Point Selected"));

    try {
        startChart(*id);
        data_closed = false;
        data_span_show();
        loadOptionBoxes();
        loadChartType();
        loadBarWidth();
        infoRs_->MoveFirst();
        // Must follow loadChartType and loadBarWidth: both leave batching off, and this call turns
        // it on again for the graph build.
        point_symbols();
        set_his_graph();
        Chart->setBatched(false);
        Chart->Redraw();
        endLoad();
    } catch (const std::exception&) {
        loadFailed();
    }
}

// Brings the controls back in line with the stored cells. The series data is not read again.
void frmpower::reloadOptions() {
    loadOptionBoxes();
    loadChartType();
    loadBarWidth();
}

// Accepts exactly 0, 1 or 2 from the cell; anything else becomes 0, a bar chart, and is stored as
// such. A stored 2 selects Area, while 1.5 or 7 selects Bar, because the comparison is made on the
// number before it is cut to an int.
void frmpower::loadChartType() {
    const QVariant v = cell(kChartType);
    if (isBlank(v)) setCell(kChartType, 0);
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    int index = 0;
    if (ok && (n == 0 || n == 1 || n == 2))
        index = int(n);
    else
        setCell(kChartType, 0);
    Option1[index]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly to apply the type to the
    // chart.
    Option1_Click(index);
}

// Takes the width from the cell and falls back to the default if widthOf rejects it. A stored
// "140" is replaced by 50 in the cell, the arrows, the box and the chart.
void frmpower::loadBarWidth() {
    // A width the box could not hold is stored afresh, so cell, box and chart agree.
    std::optional<int> width = widthOf(cell(kBarWidth).toString());
    if (!width) {
        setCell(kBarWidth, kDefaultWidth);
        width = kDefaultWidth;
    }
    UpDown1->setValue(*width);
    {
        // Blocks textChanged during setText, then Text2_Change is called once by hand. That call
        // is needed anyway, as Qt emits no signal when the text stays the same. The inner braces
        // end the blocking before the call.
        const QSignalBlocker quiet(Text2);
        Text2->setText(QString::number(*width));
    }
    Text2_Change();
    Chart->setBatched(true);
    Chart->setBarWidth(*width);
    Chart->setBatched(false);
}

// The base class unloads first. The callback handed to runWindowUnload unloads the history window
// as well.
void frmpower::Form_Unload() {
    LogWindow::Form_Unload();
    runWindowUnload(forms, objectName(), [this] { forms.Unload<frmhistory>(); });
}

// ---- options ----

void frmpower::Option1_Click(int index) {
    // index must be 0 to 2, as kTypes is read without a check; the three buttons and loadChartType
    // keep to that. Batching is off afterwards, whatever it was before.
    Chart->setBatched(true);
    Chart->setType(1, kTypes[index]);
    setCell(kChartType, index);
    Chart->setBatched(false);
}

void frmpower::Text2_Change() {
    // While the operator edits, the box may be empty: the cell and the chart keep the width.
    const std::optional<int> width = widthOf(Text2->text());
    if (!width) return;
    // Stores the text as typed, not the number: "050" stays "050" in the cell and is read back as
    // 50 by widthOf.
    setCell(kBarWidth, Text2->text());
    UpDown1->setValue(*width);
    Chart->setBatched(true);
    Chart->setBarWidth(*width);
    Chart->setBatched(false);
    Chart->Redraw();
}

// Sets the symbol of the single series, 2 with the box checked and 1 without. Batching stays on,
// so the caller has to end it.
void frmpower::point_symbols() {
    Chart->setBatched(true);
    Chart->setSymbol(1, 1, Check1->isChecked() ? 2 : 1);
}

// ---- chart ----

void frmpower::set_his_graph() {
    // Rebuilds the one series from the table: the old field and label go first, then a single
    // query gives positions and readings, and one pass over the rows collects the limits.
    beginGraph();
    pointer_group = 1;

    const QStringList columns = logDb_->columns(table_);
    while (!Chart->group(1).fields.isEmpty()) Chart->removeFirstField(1);
    Chart->clearLabels(1);
    // Index 3 of the column list names the field, its label and the reading in the query below;
    // the three uses must stay the same.
    Chart->bindField(1, columns.value(3));
    Chart->addLabel(1, columns.value(3));

    // The select order fixes the row layout used in the loop: r[0] is the position, r[1] the
    // reading. Sorting by rowid keeps the sequence of points stable.
    const QList<QVariantList> rows =
        logDb_->select(QStringLiteral("SELECT ") + platform::Database::quote(columns.value(1)) + QLatin1Char(',') +
                       platform::Database::quote(columns.value(3)) + QStringLiteral(" FROM ") +
                       platform::Database::quote(table_) + QStringLiteral(" ORDER BY rowid"));
    double maximum = platform::kChartGap, minimum = platform::kChartGap;
    bool found = false;
    std::vector<double> x, y;
    x.reserve(size_t(rows.size()));
    y.reserve(size_t(rows.size()));
    for (const QVariantList& r : rows) {
        x.push_back(readingOf(r[0], platform::kChartHole));
        const double v = readingOf(r[1], platform::kChartGap);
        // Pushed before the gap test, so x and y keep equal lengths. Only the search for the
        // limits leaves gaps out: 300, gap, 120 gives maximum 300 and minimum 120.
        y.push_back(v);
        if (v == platform::kChartGap) continue;
        if (!found) {
            maximum = minimum = v;
            found = true;
            continue;
        }
        if (maximum < v) maximum = v;
        if (minimum > v) minimum = v;
    }
    logRs_->MoveFirst();

    // Limits still equal to kChartGap mean that no reading was found.
    const QString maxText = maximum == platform::kChartGap ? QStringLiteral("No Data") : platform::NumText(maximum);
    const QString minText = minimum == platform::kChartGap ? QStringLiteral("No Data") : platform::NumText(minimum);
    const QString crlf = QStringLiteral("\r\n");
    Chart->setLabelText(1, QStringLiteral("   Maximum  =  ") + maxText + QStringLiteral("  Watts") + crlf +
                               QStringLiteral("   Minimum   =  ") + minText + QStringLiteral("  Watts") + crlf +
                               QStringLiteral("   Span           =   ") + platform::Fixed(maximum - minimum, 0, 2) +
                               QStringLiteral("  Watts"));
    Chart->setLabelVisible(1, found);  // without a logged value the box would only say so

    rebindData();
    std::vector<std::vector<double>> series;
    // setData takes a list of series, so y is moved into a list of one. A braced initialiser would
    // copy it instead.
    series.push_back(std::move(y));
    Chart->setData(1, std::move(x), std::move(series));
    Chart->Redraw();
    ui().setHourglass(false);
}

// ---- read-out ----

void frmpower::showReadout(const QDateTime& d, double v) {
    const QString head = kDateTime + logDateText(d);
    // A gap is reported in words, since formatting it would show the constant as a number of
    // watts.
    if (v == platform::kChartGap)
        Label4->setText(head + QStringLiteral(" (No Data)"));
    else
        Label4->setText(head + QStringLiteral(" = ") + platform::Fixed(v, 0, 2) + QStringLiteral("  Watts"));
}

// Returns to the text shown on loading, so no old reading stays on display.
void frmpower::readoutOutside() { Label4->setText(QStringLiteral("No Point Selected")); }

// ---- upload ----

void frmpower::power_do(const QString& reply) {
    // Receives the replies registered in the constructor and leaves the work to LogWindow; decode
    // below supplies the power log layout.
    receiveRecord(reply);
}

logrecords::Record frmpower::decode(const QString& reply, bool first) const { return logrecords::powerLog(reply, first); }
