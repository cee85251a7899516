// Verification of a unit database against its value descriptors.
#include "common/FrameHold.h"
#include "common/InfoCells.h"
#include "common/InvalidSetpoint.h"
#include "link/layouts/ChannelRecord.h"
#include "link/upload.h"
#include "link/ccForm1.h"
#include "link/UnitDatabase.h"
#include "link/UnitLine.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QDir>
#include <optional>
#include <vector>

using platform::DbError;
using platform::Icon;

namespace {

constexpr int kProgressMax = 216;  // one step a channel: the last fills the bar
constexpr int kTimeDescriptorRows = 60;  // the second pass looks at descriptor rows 0-59

// The windows' settings cells of the info table that the verification puts back.
namespace settings {
// Columns: the status windows' (rows 0-19 the temperature table's channels, then refresh
// seconds), the data log chart's (rows 0-19 its slots' channels, then its options and pointer
// channel), and the chart slots' captions.
using infocell::kStatusColumn, infocell::kDataLogColumn;
constexpr int kSlotCaptionColumn = infocell::kDataLogCaptionColumn;
// Rows 0-21 of those three columns: the chosen channels, cleared.
using infocell::kLastChosenRow;
// The rows reset to fixed values.
constexpr int kRefreshRow = infocell::kFirstStatusResetRow;
// Column 7: seconds between updates.
constexpr int kStatusRefreshRow = infocell::status_refresh_seconds.row,
              kPlantRefreshRow = infocell::plant_refresh_seconds.row;
// Column 8.
using infocell::kShowPointsRow, infocell::kShowLegendRow, infocell::kTimeMarkerRow, infocell::kValueMarkerRow;
constexpr int kPointerChannelRow = infocell::datalog_pointer_channel.row,
              kPointerCaptionRow = infocell::datalog_pointer_caption.row,
              kSelectStateRow = infocell::datalog_select_state.row;
constexpr int kChartMaxRow = infocell::datalog_chart_max.row, kChartMinRow = infocell::datalog_chart_min.row;
}  // namespace settings

// One descriptor row as the verification reads it; empty parts are not whole numbers.
struct Descriptor {
    QVariant name, dflt;
    std::optional<qint64> column, min, max;
};

std::optional<qint64> whole(const QVariant& v) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    if (!ok) return std::nullopt;
    return platform::RoundHalfEven(n);
}

QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString();
    return platform::NumText(v.toDouble());
}

bool safeId(const QString& id) {
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\')) &&
           !id.contains(QChar(u'\0'));
}

// Runs one step of the walk; a database error in it only leaves that step undone.
template <class F>
void step(F f) {
    try {
        f();
    } catch (const DbError&) {
    }
}

}  // namespace

void ccForm1::verify_Click() {
    if (adding_unit) return;  // the ID box holds a unit that has no database yet
    UnitLine::of(forms).startWork(this, [this] { verifyNow(); });
}

void ccForm1::verifyNow() {
    // Its boxes let the frame's controls be reached; none may open a window over the walk.
    const FrameHold hold(forms, this);
    const QString id = Text1[0]->text();
    const QString path = QDir::currentPath() + QStringLiteral("/t-") + id + QStringLiteral(".mdb");
    platform::DatabasePtr setpointsDb, infoDb;
    std::unique_ptr<platform::Recordset> setpoints, info;
    try {
        if (!safeId(id)) throw DbError(DbError::NotFound, QStringLiteral("No unit"));
        setpointsDb = platform::Database::Open(path);
        convertUnitDatabase(*setpointsDb);
        setpoints = std::make_unique<platform::Recordset>(setpointsDb, QStringLiteral("setpoints"));
        infoDb = platform::Database::Open(path);
        info = std::make_unique<platform::Recordset>(infoDb, QStringLiteral("info"));
        for (platform::Recordset* rs : {setpoints.get(), info.get()}) {
            rs->MoveFirst();
            rs->MoveLast();
            rs->MoveFirst();
        }
    } catch (const DbError&) {
        ui().MsgBox(QStringLiteral("No Data Base"), {QStringLiteral("There is no data base for this ID number,"),
                                                     QStringLiteral("Make a data base for this Frostrel first."),
                                                     QStringLiteral("If there is still no response. Check the Frostrel")});
        return;
    }
    // This connection's info takes the place of the one the window keeps for the unit.
    unit_info = std::move(info);
    unit_database = infoDb;
    platform::Recordset& infoRs = *unit_info;

    // Nothing writes the descriptors, so they are read once.
    std::vector<std::optional<Descriptor>> descriptors(chanrec::kDescriptorRows);
    for (int k = 0; k < chanrec::kDescriptorRows && k < infoRs.RecordCount(); ++k)
        step([&] {
            infoRs.setAbsolutePosition(k);
            using namespace infocell;
            descriptors[k] = Descriptor{infoRs.Fields(setpoint_name), infoRs.Fields(default_value),
                                        whole(infoRs.Fields(setpoints_column)), whole(infoRs.Fields(min_value)),
                                        whole(infoRs.Fields(max_value))};
        });
    step([&] { infoRs.MoveFirst(); });

    const int rows = std::min(setpoints->RecordCount(), chanrec::kChannelCount);
    // The progress window is found afresh at every step: a box lets replies run, and a unit's
    // restart notice closes it. One made again gets every text of the run.
    QString passTitle;
    auto showProgress = [&](int channel) {
        upload& progress = forms.Load<upload>();
        progress.setCaption(QStringLiteral("Verifying Data Base"));
        progress.ProgressBar1->setMaximum(kProgressMax);
        progress.ProgressBar1->setValue(channel);
        progress.Label1[0]->setText(QStringLiteral("Verifying Frostrel ID No. ") + id + passTitle);
        progress.Label1[1]->setText(QStringLiteral("Channel %1 of 216 Channels Verified").arg(channel));
        progress.show();
        progress.Label1[1]->repaint();
    };
    auto startPass = [&](const QString& what) {
        passTitle = what;
        showProgress(0);
    };
    auto rowDone = [&](int r) { showProgress(r + 1); };
    const Held<ccForm1> self(*this);

    // The rows are read a pass at a time; every repair is written at once and kept in step here.
    auto readRows = [&] {
        QList<QVariantList> all;
        step([&] { all = setpointsDb->select(QStringLiteral("SELECT * FROM setpoints ORDER BY rowid")); });
        return all;
    };
    auto repair = [&](int r, int c, const QVariant& value, QVariantList& row) {
        setpoints->setAbsolutePosition(r);
        setpoints->Edit();
        setpoints->setField(c, value);
        setpoints->Update();
        if (c < row.size()) row[c] = value;
    };

    // First pass: every value against its descriptor.
    startPass(QStringLiteral(" Set Points"));
    QList<QVariantList> all = readRows();
    for (int r = 0; r < rows; ++r) {
        QVariantList row = all.value(r);
        for (int k = 0; k < chanrec::kDescriptorRows; ++k) {
            if (k == chanrec::kDescriptionDescriptor) continue;
            const std::optional<Descriptor>& d = descriptors[k];
            if (!d) continue;
            if (!d->column) {
                Forms& all = forms;
                ui().MsgBox(QStringLiteral("Fatal Error"), {QStringLiteral("The data base has a fatal error."),
                                                            QStringLiteral("Call the supplier for details."),
                                                            QStringLiteral("If there is still no response. Check the Frostrel")},
                            Icon::Critical);
                all.Unload<upload>();
                return;
            }
            // A descriptor that cannot judge a value changes nothing.
            if (!d->min || !d->max || *d->column < 0 || *d->column >= chanrec::col::kColumns) continue;
            const int c = int(*d->column);
            if (c >= row.size()) continue;  // a row that could not be read
            const std::optional<qint64> v = whole(row[c]);
            if (v && *v >= *d->min && *v <= *d->max) continue;
            step([&] {
                repair(r, c, d->dflt, row);
                invalidsetpoint::show(ui(), invalidsetpoint::Found::InDatabase, r + 1, cellText(d->name), cellText(d->dflt));
            });
            if (!self) return;
        }
        rowDone(r);
    }

    // Second pass: no time earlier than the one before it in its group.
    startPass(QStringLiteral(" Time Set Points"));
    all = readRows();
    for (int r = 0; r < rows; ++r) {
        QVariantList row = all.value(r);
        for (int k = 0; k < kTimeDescriptorRows; ++k) {
            const chanrec::TimeGroup* group = chanrec::laterTimeGroupOfDescriptor(k);
            const std::optional<Descriptor>& d = descriptors[k];
            if (!group || !d || !d->column || *d->column < 1 || *d->column >= row.size()) continue;
            const int c = int(*d->column);
            const std::optional<qint64> value = whole(row[c]);
            const std::optional<qint64> before = whole(row[c - 1]);
            if (!value || !before || *value >= *before) continue;
            step([&] {
                repair(r, c, row[c - 1], row);
                ui().MsgBox(QStringLiteral("Wrong Time Value"),
                            {QLatin1String(group->verifyLine), QStringLiteral("It will be set to the same time as its previous time,"),
                             QStringLiteral("The Frostrel (Channel No. %1) must be updated and or changed to its correct time").arg(r + 1)});
            });
            if (!self) return;
        }
        rowDone(r);
    }

    // Settings that go back to their defaults: no chosen channels, ...
    using namespace settings;
    for (int row = 0; row <= kLastChosenRow; ++row)
        step([&] {
            infoRs.setAbsolutePosition(row);
            infoRs.Edit();
            for (int c : {kStatusColumn, kDataLogColumn, kSlotCaptionColumn}) infoRs.setField(c, 0);
            infoRs.Update();
        });
    // ... and the fixed values, in row order (rows 30 and 31 hold one in each column).
    struct Reset {
        int row;
        QVariant status, dataLog;  // the values for kStatusColumn and kDataLogColumn; none: left
    };
    const Reset resets[] = {
        {kRefreshRow, 5, {}},
        {kStatusRefreshRow, 5, {}},
        {kPlantRefreshRow, 5, 1},  // and kShowPointsRow
        {kShowLegendRow, 5, 1},
        {kTimeMarkerRow, {}, 1},
        {kValueMarkerRow, {}, 1},
        {kPointerChannelRow, {}, 0},
        {kPointerCaptionRow, {}, QStringLiteral("No Channel Selected ")},
        {kSelectStateRow, {}, 0},
        {kChartMaxRow, {}, -1000},
        {kChartMinRow, {}, -1000},
    };
    static_assert(kPlantRefreshRow == kShowPointsRow);
    for (const Reset& s : resets)
        step([&] {
            infoRs.setAbsolutePosition(s.row);
            infoRs.Edit();
            if (s.status.isValid()) infoRs.setField(kStatusColumn, s.status);
            if (s.dataLog.isValid()) infoRs.setField(kDataLogColumn, s.dataLog);
            infoRs.Update();
        });
    step([&] { infoRs.MoveFirst(); });

    // Closing: the window's own recordset of the unit, and the registry on the unit picked.
    forms.Unload<upload>();
    setpoints.reset();
    setpointsDb.reset();
    try {
        openUnitDatabase();
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
    }
    const bool held = holdFollowing_;
    holdFollowing_ = true;
    try {
        const int picked = DBCombo1->currentIndex();
        Data1->Refresh();
        if (picked >= 0 && Data1->recordset() && picked < Data1->recordset()->RecordCount()) Data1->MoveTo(picked);
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
    }
    holdFollowing_ = held;
}
