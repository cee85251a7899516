// The channel window's views that adapt it to the channel shown: toggle captions, set point
// groups and the daily schedule, plant-wide values, bank views and the PID layout. They change
// what the window shows; the only database writes are the defaults of the plant-wide lists.
#include "channels/display/DisplayText.h"
#include "channels/display/FieldMap.h"
#include "channels/display/ToggleMap.h"
#include "channels/display/channels.h"
#include "common/SetpointColumns.h"
#include "platform/Colors.h"
#include "platform/Twips.h"
#include "platform/Ui.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

using display::asStored;
using display::numberOr0;
using display::wholeNumber;
using platform::DbError;

namespace {

// ---------------------------------------------------------------- toggle captions

struct ToggleCaption {
    int box;
    const char* offCaption;
    const char* offTip;
    const char* onCaption;
    const char* onTip;
};
const ToggleCaption kConnected{0, "Not Connected", "Click to set channel to connected", "Connected",
                               "Click to set channel to not connected"};
const ToggleCaption kControl{4, "Control OFF", "Set Temp Control to ON (Auto)", "Control ON (Auto)",
                             "Set Temp Control to OFF"};
const ToggleCaption kFans{3, "Fans Continous", "Set Fans Control to Automatic", "Fans Automatic",
                          "Set Fans Control to Continous"};
const ToggleCaption kHeatCool{2, "Control Heating", "Set Control for Cooling", "Control Cooling",
                              "Set Control for Heating"};
const ToggleCaption kLongTerm{7, "Long Term OFF", "Set Long Term Store ON", "Long Term ON", "Set Long Term Store OFF"};
const ToggleCaption kFirstDelay{8, "Fans/Suction 1st Delay OFF", "Set Fans & Suction ON for 1st Delay",
                                "Fans/Suction 1st Delay ON", "Set Fans & Suction OFF for 1st Delay"};
const ToggleCaption kAutoDefrost{6, "Auto Defrost OFF", "Set Auto Defrost ON for This Channel", "Auto Defrost ON",
                                 "Set Auto Defrost OFF for This Channel"};
const ToggleCaption kSoftDefrost{41, "Soft Defrost OFF", "Set Soft Defrost ON for This Channel", "Soft Defrost ON",
                                 "Set Soft Defrost OFF for This Channel"};

// A check box caption is shown as written: an "&" is no mnemonic.
QString plainCaption(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

void showToggleCaption(const platform::ControlArray<QCheckBox>& boxes, const ToggleCaption& t) {
    QCheckBox* c = boxes[t.box];
    const bool off = c->checkState() == Qt::Unchecked;
    c->setText(plainCaption(off ? t.offCaption : t.onCaption));
    c->setToolTip(QLatin1String(off ? t.offTip : t.onTip));
}

// ---------------------------------------------------------------- room groups and schedule

constexpr int kRooms = 100, kPagedChannels = 200;
const int kScheduleCaptions[] = {3, 53, 56, 59, 62, 65, 68};
const char* const kRoomOnlyFrames[] = {"Defrost Set Points", "Associate Channels", "Control"};

constexpr int kFirstDayToggle = 11, kFirstDayMask = 32, kDays = 7;
int dayToggle(int day, int k) { return kFirstDayToggle + 4 * day + k; }

// Back colours of set points 1-4 (orange, green, yellow, blue).
constexpr std::int32_t kSetPointColour[] = {0x80FF, 0xFF00, 0xFFFF, 0xFF0000};
constexpr int kTimeBoxes = 12, kSetPointBoxes = 0, kHighAlarmBoxes = 4, kLowAlarmBoxes = 8;

// ---------------------------------------------------------------- plant-wide values

// The plant-wide lists whose empty cell is stored as 0 (the first entry) before it is shown.
const int kListsWithDefault[] = {54, 82};
bool listWithDefault(int function) {
    return std::find(std::begin(kListsWithDefault), std::end(kListsWithDefault), function) !=
           std::end(kListsWithDefault);
}
constexpr int kFirstPlantField = 51, kLastPlantField = 204;
constexpr int kCompSetPoint = 86, kCompDifferential = 91, kCondSetPoint = 121, kCondDifferential = 126;
constexpr int kLevelSetPoint = 193, kLevelDifferential = 194;

// ---------------------------------------------------------------- bank views

constexpr int kBankCountBox = 72, kBanks = 5;
constexpr int kUnitLists = 200;
constexpr int kCompressorOrderColumn = setpointcol::compressor_order;
constexpr int kCondenserOrderColumn = setpointcol::condenser_order;

}  // namespace

struct channels::BankKind {
    int firstBox;       // count boxes and spins of banks 1-5
    int limit;          // total of the five
    int firstCaption;   // Label18 range captions of banks 1-5
    int firstNameLabel; // Label18 of banks 2-5 hidden with them; 0 for none
};
namespace {

using BankKind = channels::BankKind;
const BankKind kChannelBanks{67, 100, 19, 68};
const BankKind kCompressorBanks{141, 27, 24, 0};
const BankKind kCondenserBanks{146, 12, 40, 0};

}  // namespace

struct channels::OrderKind {
    int firstCountBox;
    int column;
    const char* none;
};
namespace {

using OrderKind = channels::OrderKind;
const OrderKind kCompressorOrder{141, kCompressorOrderColumn, "No compressors in this bank"};
const OrderKind kCondenserOrder{146, kCondenserOrderColumn, "No condensers in this bank"};

// The compressor values of each bank, shown in its unit, with their tool tips by unit.
struct BankValueGroup {
    int first;
    const char* pressureTip;
    const char* temperatureTip;
};
const BankValueGroup kBankValueGroups[] = {
    {86, "Set the compressor set point in suction pressure KPA.", "Set the compressor set point in temperature oC."},
    {91, "Set the compressor set point differential in suction pressure KPA.",
     "Set the compressor set point differential in temperature oC."},
    {106, "Set the compressor fast load set point in suction pressure KPA.",
     "Set the compressor fast load set point in temperature oC."},
    {111, "Set the compressor pump down set point in suction pressure KPA.",
     "Set the compressor pump down set point in temperature oC."},
};

// Count of a box: nearest whole number, halves to even; no number counts as 0.
qint64 countOf(const QLineEdit* box) { return platform::RoundHalfEven(numberOr0(box->text())); }

// ---------------------------------------------------------------- PID layout

constexpr int kControlTypeColumn = setpointcol::channel_control_type, kControlTypeBox = 191;
constexpr int kFirstPartnered = 67, kPartnerOffset = 66, kLastFourSensor = 32;
constexpr double kPidVersion = 14;
constexpr double kPidSpinWidthTwips = 240;

enum Group { TempDiff, DiffType, DiffTypeRaw, BottomNote, PidDiff, StartTimes, CheckDelay, LowFinish, FourSensor, kGroups };
enum Column { T0, TReserved, T4New, T4Old, T5NewFour, T5NewOther, T5Old, T7, Partnered, kColumns };
// S shown, H hidden, '=' left as it was.
const char kVisibility[kGroups][kColumns + 1] = {
    // T0 T1236 T4>=14 T4<14 T5 n<=32 T5 n>32 T5<14 T7 n>=67
    "SHSSSSSSS",  // temperature differential
    "SHHHSSSSS",  // differential type
    "==HHHHH==",  // differential type, raw box
    "HHSHHHHH=",  // bottom note
    "HHS=HH=HH",  // PID differential
    "HHSHSSHHH",  // start times label
    "HHSHSHHSH",  // check delay
    "HHSHHHHHH",  // low finish
    "HHHHSHHHH",  // four-sensor fields
};

struct Diagram {
    int type;
    int frame;  // -1: none
    const char* delayCaption;
};
const Diagram kDiagrams[] = {
    {0, 0, "PID Check Delay Sec"},  {1, -1, "PID Check Delay Sec"}, {2, -1, "PID Check Delay Sec"},
    {3, -1, "PID Check Delay Sec"}, {4, 4, "PID Check Delay Sec"},  {5, 3, "EVAP-FAN Chk Delay Sec"},
    {6, -1, "PID Check Delay Sec"}, {7, 7, "Super/Heat Required"},
};

}  // namespace

// ---------------------------------------------------------------- toggle captions

void channels::connected_caption() { showToggleCaption(Check1, kConnected); }
void channels::heat_cool_caption() { showToggleCaption(Check1, kHeatCool); }
void channels::fans_caption() { showToggleCaption(Check1, kFans); }
void channels::control_caption() { showToggleCaption(Check1, kControl); }
void channels::auto_defrost_caption() { showToggleCaption(Check1, kAutoDefrost); }
void channels::long_term_caption() { showToggleCaption(Check1, kLongTerm); }
void channels::first_delay_caption() { showToggleCaption(Check1, kFirstDelay); }
void channels::soft_defrost_caption() { showToggleCaption(Check1, kSoftDefrost); }

// ---------------------------------------------------------------- set point groups

void channels::room_frames_show() {
    if (!setpoints) return;
    const int row = setpoints->AbsolutePosition();
    if (row < 0 || row >= kPagedChannels) return;
    const bool room = row < kRooms;
    Frame2->setVisible(room);
    for (const char* caption : kRoomOnlyFrames)
        if (QGroupBox* f = frame(QLatin1String(caption))) f->setVisible(room);
    for (int k : kScheduleCaptions) Label43[k]->setVisible(room);
    for (int c = 5; c <= 9; ++c) Text8[c]->setVisible(room);
}

void channels::setGroupVisible(int firstBox, int firstLabel, bool on) {
    for (int i = 0; i < 4; ++i) {
        Text2[firstBox + i]->setVisible(on);
        UpDwn1[firstBox + i]->setVisible(on);
        Label18[firstLabel + i]->setVisible(on);
    }
}

void channels::fn52_group_show() { setGroupVisible(24, 10, true); }
void channels::fn52_group_hide() { setGroupVisible(24, 10, false); }
void channels::fn29_group_show() { setGroupVisible(28, 15, true); }
void channels::fn29_group_hide() { setGroupVisible(28, 15, false); }

void channels::use_temp_captions() {
    if (SSTab1->currentIndex() != 0) return;
    const int d = SSTab4->currentIndex();
    int mask = 0;
    for (int k = 0; k < 4; ++k) {
        QCheckBox* c = Check1[dayToggle(d, k)];
        if (c->checkState() == Qt::Checked) {
            mask += 1 << k;
            c->setText(QStringLiteral("Use Temp %1").arg(k + 1));
            c->setToolTip(QStringLiteral("Click to Not Use Set Point %1").arg(k + 1));
        } else {
            c->setText(QStringLiteral("Not Temp %1").arg(k + 1));
            c->setToolTip(QStringLiteral("Click to Use Set Point %1").arg(k + 1));
        }
    }
    if (mask == 0) {
        QCheckBox* last = Check1[dayToggle(d, 3)];
        last->setCheckState(Qt::Checked);
        last->setText(QStringLiteral("Use Temp 4"));
        last->setToolTip(QStringLiteral("Click to Not Use Set Point 4"));
        Held<channels> self(*this);
        ui().MsgBox(QStringLiteral("Invalid Selection"), {QStringLiteral("Must Select,"), QStringLiteral("at Least one Set Point")},
                    platform::Icon::Exclamation);
        if (!self) return;
        last->setFocus();
        mask = 8;
    }
    Text1[kFirstDayMask + d]->setText(QString::number(mask));
}

void channels::check_boxes_sync() {
    for (int d = 0; d < kDays; ++d) {
        int m = 0;
        if (!wholeNumber(Text1[kFirstDayMask + d]->text(), m)) m = 0;
        const bool valid = m >= 1 && m <= 15;
        for (int k = 0; k < 4; ++k)
            Check1[dayToggle(d, k)]->setCheckState(valid && (m & (1 << k)) ? Qt::Checked : Qt::Unchecked);
    }
}

void channels::schedule_show() {
    if (SSTab1->currentIndex() != 0) return;
    // The set point times, under the day's toggles and the grid's captions.
    const int d = SSTab4->currentIndex();
    for (int k = 0; k < 4; ++k) {
        const QString time = Text2[kTimeBoxes + k]->text();
        Label42[k]->setText(time);
        Label42[4 * d + k]->setText(time);
    }
    // Column 0 runs on from the previous day's last set point.
    auto colourOf = [](int column) { return kSetPointColour[column == 0 ? 3 : column - 1]; };
    std::array<std::int32_t, 15>& grid = schedule_colours;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 3; ++r) grid[5 * r + c] = colourOf(c);
    auto takeColumn = [&grid](int to, int from) {
        for (int r = 0; r < 3; ++r) grid[5 * r + to] = grid[5 * r + from];
    };
    // A set point not used today gives its column to the one before.
    for (int k = 1; k <= 4; ++k)
        if (Check1[dayToggle(d, k - 1)]->checkState() != Qt::Checked) takeColumn(k, k - 1);
    // So does one at the time of the one before, or at midnight.
    const QString midnight = QStringLiteral("00:00");
    for (int j = 4; j >= 2; --j) {
        const QString t = Label42[j - 1]->text();
        if (t == Label42[j - 2]->text() || t == midnight) takeColumn(j - 1, j);
    }
    if (Label42[0]->text() == midnight) takeColumn(0, 1);
    // A column shows its values only in its own colour.
    for (int c = 0; c < 5; ++c) {
        const bool own = grid[c] == colourOf(c);
        const int sp = c == 0 ? 3 : c - 1;
        const QString values[] = {Text2[kHighAlarmBoxes + sp]->text(), Text2[kSetPointBoxes + sp]->text(),
                                  Text2[kLowAlarmBoxes + sp]->text()};
        for (int r = 0; r < 3; ++r) {
            QLineEdit* box = Text8[5 * r + c];
            platform::setBackColour(box, grid[5 * r + c]);
            box->setText(own ? values[r] : QString());
        }
    }
}

void channels::differential_position_show(int& i) {
    const QString raw = Text1[i]->text();
    int where = -1;
    bool numeric = false;
    const double v = platform::ToNumber(raw, &numeric);
    if (numeric && (v == 0 || v == 1 || v == 2)) where = int(v);
    static const char* const kWords[] = {"Middle", "Top", "Bottom"};
    Text2[i]->setText(where < 0 ? QString() : QLatin1String(kWords[where]));
    for (int copy = 0; copy < 2; ++copy) {
        Label24[copy]->setVisible(where == 0);
        Line7[copy]->setVisible(where == 0);
        Label23[copy]->setVisible(where == 1);
        Line6[copy]->setVisible(where == 1);
        Label25[copy]->setVisible(where == 2);
        Line8[copy]->setVisible(where == 2);
    }
}

// ---------------------------------------------------------------- plant-wide values

void channels::plant_values_show() {
    if (!setpoints) return;
    // Each step that fails leaves its control as it was and the next one runs.
    auto skipping = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception&) {
        }
    };
    // Row 0's cells, read in one go without leaving the row shown.
    const int back = setpoints->AbsolutePosition();
    saved_position = back;
    if (setpoints->RecordCount() == 0) return;
    std::vector<int> columns;
    for (const togglemap::Toggle& t : togglemap::toggles())
        if (t.plant) columns.push_back(t.column);
    for (int i = kFirstPlantField; i <= kLastPlantField; ++i)
        if (read_tag(i) && fieldmap::plantWide(tag_function)) columns.push_back(tag_column);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    QHash<int, QVariant> row0;
    skipping([&] {
        const QVariantList cells = setpoints->Rows(0, 1, QList<int>(columns.begin(), columns.end())).value(0);
        for (size_t k = 0; k < columns.size() && qsizetype(k) < cells.size(); ++k) row0.insert(columns[k], cells[k]);
    });
    // A cell the read did not give fails its step as reading it on row 0 would have.
    auto cell = [&row0](int column) {
        const auto it = row0.constFind(column);
        if (it == row0.constEnd()) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
        return *it;
    };
    // The toggles of row 0.
    for (const togglemap::Toggle& t : togglemap::toggles()) {
        if (!t.plant) continue;
        skipping([&] {
            int v = 0;
            if (wholeNumber(cell(t.column), v) && v >= 0 && v <= 2)
                Check1[t.box]->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
        });
    }
    // The plant-wide values; an empty list is stored as its first entry.
    for (int i = kFirstPlantField; i <= kLastPlantField; ++i) {
        skipping([&, i] {
            if (!read_tag(i) || !fieldmap::plantWide(tag_function)) return;
            QVariant stored = cell(tag_column);
            if (listWithDefault(tag_function) && (stored.isNull() || stored.toString().isEmpty())) {
                // Repaired on row 0 itself; then back to the row shown.
                setpoints->setAbsolutePosition(0);
                try {
                    setpoints->Edit();
                    setpoints->setField(tag_column, 0);
                    setpoints->Update();
                    stored = setpoints->Fields(tag_column);
                } catch (const DbError&) {
                    if (setpoints->editing()) setpoints->CancelUpdate();
                    if (back >= 0) setpoints->setAbsolutePosition(back);
                    return;
                }
                row0.insert(tag_column, stored);
                if (back >= 0) setpoints->setAbsolutePosition(back);
            }
            const QString text = asStored(stored);
            if (!Combo1.has(i)) {
                Text1[i]->setText(text);
                return;
            }
            int index = 0;
            if (!wholeNumber(text, index)) return;
            Text1[i]->setText(text);
            if (index >= -1 && index < Combo1[i]->count()) Combo1[i]->setCurrentIndex(index);
        });
    }
    skipping([this] { bank_units_show(); });
    skipping([this] { comp_bank_captions(); });
    // The condensers' on and off pressures; a bank whose set point or differential is no number
    // keeps its captions.
    for (int i = kCondSetPoint; i < kCondSetPoint + kBanks; ++i) {
        bool s_ok = false, d_ok = false;
        const double s = platform::ToNumber(Text1[i]->text(), &s_ok);
        const double d = platform::ToNumber(Text1[kCondDifferential + (i - kCondSetPoint)]->text(), &d_ok);
        if (!s_ok || !d_ok) continue;
        press_t_on[i]->setText(platform::NumText(s + d / 2) + QStringLiteral(" KPA"));
        press_t_off[i]->setText(platform::NumText(s - d / 2) + QStringLiteral(" KPA"));
    }
    // The liquid level's on and off.
    bool s_ok = false, d_ok = false;
    const double s = platform::ToNumber(Text1[kLevelSetPoint]->text(), &s_ok);
    const double d = platform::ToNumber(Text1[kLevelDifferential]->text(), &d_ok);
    if (s_ok && d_ok) {
        press_t_on[0]->setText(platform::NumText(s + d / 2) + QStringLiteral(" %"));
        press_t_on[1]->setText(platform::NumText(s - d / 2) + QStringLiteral(" %"));
    } else {
        press_t_on[0]->setText(QStringLiteral("Invalid"));
        press_t_on[1]->setText(QStringLiteral("Invalid"));
    }
}

// Cut-in and cut-out of each compressor bank in its unit; a bank whose set point or
// differential is no number keeps its captions.
void channels::comp_bank_captions() {
    for (int k = kCompSetPoint; k < kCompSetPoint + kBanks; ++k) {
        bool s_ok = false, d_ok = false;
        const double p = platform::ToNumber(Text1[k]->text(), &s_ok);
        const double d = platform::ToNumber(Text1[kCompDifferential + (k - kCompSetPoint)]->text(), &d_ok);
        if (!s_ok || !d_ok) continue;
        const bool pressure = bank_pressure_control[k - kCompSetPoint];
        const double scale = pressure ? 1 : 10;
        const QString unit = pressure ? QStringLiteral(" KPA") : QStringLiteral(" oC");
        press_t_on[k]->setText(platform::NumText((p + d / 2) / scale) + unit);
        press_t_off[k]->setText(platform::NumText((p - d / 2) / scale) + unit);
    }
}

// ---------------------------------------------------------------- bank views

void channels::bank_units_show() {
    current_comp_bank = qint16(SSTab6[0]->currentIndex());
    for (int i = 0; i < kBanks; ++i) bank_pressure_control[i] = Combo1[kUnitLists + i]->currentIndex() == 0;
    // Each bank's values in the units its list chose.
    for (const BankValueGroup& g : kBankValueGroups)
        for (int i = 0; i < kBanks; ++i) {
            const int k = g.first + i;
            const bool pressure = bank_pressure_control[i];
            bool ok = false;
            const double n = platform::ToNumber(Text1[k]->text(), &ok);
            if (pressure)
                Text2[k]->setText(Text1[k]->text());
            else if (ok)
                Text2[k]->setText(platform::Tenths(n));
            const QString tip = QLatin1String(pressure ? g.pressureTip : g.temperatureTip);
            Text2[k]->setToolTip(tip);
            UpDwn1[k]->setToolTip(tip);
        }
    comp_bank_captions();
}

void channels::comp_tab_select() {
    const qint64 n = countOf(Text1[kBankCountBox]);
    if (n < 1 || n > kBanks) return;
    for (QTabWidget* s : {SSTab3, SSTab6[0], SSTab7}) {
        // Disabling the tab shown would move the strip: it stays where it was, without its rules.
        const int shown = s->currentIndex();
        for (int tab = 1; tab < kBanks; ++tab) {
            const QSignalBlocker quiet(s);
            s->setTabEnabled(tab, tab <= n - 1);
        }
        if (s->currentIndex() != shown) setStrip(s, shown);
    }
}

// Visibility, the total limit, spin limits and range captions of one kind of bank count.
void channels::bank_counts(const BankKind& kind) {
    auto bankControls = [&](int b, bool on) {
        Text1[kind.firstBox + b]->setVisible(on);
        UpDwn1[kind.firstBox + b]->setVisible(on);
        Label18[kind.firstCaption + b]->setVisible(on);
        if (kind.firstNameLabel) Label18[kind.firstNameLabel + b - 1]->setVisible(on);
    };
    auto counts = [&] {
        std::array<qint64, kBanks> c{};
        for (int b = 0; b < kBanks; ++b) c[b] = countOf(Text1[kind.firstBox + b]);
        return c;
    };
    auto total = [](const std::array<qint64, kBanks>& c) { return c[0] + c[1] + c[2] + c[3] + c[4]; };
    if (bank_change_index == kBankCountBox) {
        for (int b = 1; b < kBanks; ++b) bankControls(b, true);
        const double n = numberOr0(Text1[kBankCountBox]->text());
        for (int shown = 1; shown < kBanks; ++shown)
            if (n == shown)
                for (int b = shown; b < kBanks; ++b) bankControls(b, false);
    } else if (bank_change_index >= kind.firstBox && bank_change_index < kind.firstBox + kBanks) {
        // Banks 5 down to 2 give way in turn; bank 1 never does.
        for (int b = kBanks - 1; b >= 1; --b)
            if (total(counts()) > kind.limit) Text1[kind.firstBox + b]->setText(QStringLiteral("0"));
        const auto c = counts();
        for (int b = 1; b < kBanks; ++b) UpDwn1[kind.firstBox + b]->setMax(int(kind.limit - (total(c) - c[b])));
    }
}

void channels::range_captions(const BankKind& kind) {
    qint64 before = 0;
    for (int b = 0; b < kBanks; ++b) {
        const qint64 c = countOf(Text1[kind.firstBox + b]);
        Label18[kind.firstCaption + b]->setText(c != 0 ? QString::number(before + 1) + QStringLiteral(" to ") +
                                                             QString::number(before + c)
                                                       : QStringLiteral("None"));
        before += c;
    }
}

void channels::comp_bank_counts() {
    bank_counts(kCompressorBanks);
    range_captions(kCompressorBanks);
}

void channels::cond_bank_counts() {
    bank_counts(kCondenserBanks);
    range_captions(kCondenserBanks);
}

void channels::chan_bank_counts() {
    bank_counts(kChannelBanks);
    bank_range_captions();
}

void channels::bank_range_captions() { range_captions(kChannelBanks); }

void channels::order_list(const OrderKind& kind, platform::ControlArray<QLineEdit>& boxes) {
    if (!setpoints) return;
    const int back = setpoints->AbsolutePosition();
    saved_position = back;
    // The column read in one go; the recordset walks the rows it stands for, without reading them.
    int rows = 0;
    for (int b = 0; b < kBanks; ++b)
        rows += int(std::clamp(std::floor(numberOr0(Text1[kind.firstCountBox + b]->text())), 0.0,
                               double(setpoints->RecordCount())));
    const QList<QVariantList> cells = setpoints->Rows(0, rows, {kind.column});
    int next = 0;
    setpoints->MoveFirst();
    for (int b = 0; b < kBanks; ++b) {
        QLineEdit* box = boxes[b];
        box->clear();
        const double count = numberOr0(Text1[kind.firstCountBox + b]->text());
        if (count == 0) {
            box->setText(QLatin1String(kind.none));
            continue;
        }
        QString text;
        for (int n = 1; n <= count && !setpoints->EOF_(); ++n) {
            if (n > 1) text += QStringLiteral(" - ");
            text += asStored(cells.value(next++).value(0));
            setpoints->MoveNext();
        }
        box->setText(text);
    }
    if (back >= 0) setpoints->setAbsolutePosition(back);
}

void channels::comp_order_list() { order_list(kCompressorOrder, comporder); }
void channels::cond_order_list() { order_list(kCondenserOrder, condorder); }

// ---------------------------------------------------------------- PID layout

void channels::pid_layout() {
    if (!setpoints) return;
    const int here = setpoints->AbsolutePosition();
    // The control type of a channel's row; false when it is no whole number.
    auto typeOf = [this, here](int channel, int& type) {
        saved_position = here;
        bool ok = false;
        double t = 0;
        if (channel - 1 == here) {
            // The row shown: no need to leave it.
            t = platform::ToNumber(setpoints->Fields(kControlTypeColumn), &ok);
        } else if (channel >= 1 && channel <= setpoints->RecordCount()) {
            // Another row's one cell, read without leaving the row shown.
            t = platform::ToNumber(setpoints->Rows(channel - 1, 1, {kControlTypeColumn}).value(0).value(0), &ok);
        }
        if (!ok || t != std::floor(t) || std::fabs(t) > 1e9) return false;
        type = int(t);
        return true;
    };
    // From channel 67 on, a channel whose partner is of type 2-4 shows none of the room frames.
    int n = highlighted_channel;
    if (n >= kFirstPartnered) {
        int partner = 0;
        if (typeOf(n - kPartnerOffset, partner) && partner >= 2 && partner <= 4)
            for (QGroupBox* f : {Frame2, Frame12, Frame15}) f->hide();
    } else {
        for (QGroupBox* f : {Frame2, Frame12, Frame15}) f->show();
    }
    if (n == 0) highlighted_channel = n = 1;
    int t = -1;
    const bool typed = typeOf(n, t);
    // The visibility column of the channel's type and the unit's version.
    int column = -1;
    if (n >= kFirstPartnered) {
        column = Partnered;
    } else if (typed) {
        const bool current = link().version() >= kPidVersion;
        switch (t) {
        case 0: column = T0; break;
        case 1: case 2: case 3: case 6: column = TReserved; break;
        case 4: column = current ? T4New : T4Old; break;
        case 5: column = !current ? T5Old : n <= kLastFourSensor ? T5NewFour : T5NewOther; break;
        case 7: column = T7; break;
        default: break;
        }
    }
    if (column >= 0) {
        const std::vector<QWidget*> groups[kGroups] = {
            {Text2[39], UpDwn1[39], Label18[1]},
            {Text2[40], UpDwn1[40], Label20},
            {Text1[40]},
            {Label39},
            {Text2[41], UpDwn1[41], Label18[0]},
            {Label18[4]},
            {Text2[192], UpDwn1[192], Label18[29]},
            {Text2[205], UpDwn1[205], Label4},
            {Text2[206], UpDwn1[206], Label18[206], Text2[207], UpDwn1[207], Label18[207], Text2[208], UpDwn1[208],
             Label18[208]},
        };
        for (int g = 0; g < kGroups; ++g) {
            const char v = kVisibility[g][column];
            if (v == '=') continue;
            for (QWidget* c : groups[g]) c->setVisible(v == 'S');
        }
    }
    if (n >= kFirstPartnered) {
        // A partnered channel: the PID captions, no diagram.
        Label18[0]->setText(QStringLiteral("PID Differential"));
        Label18[29]->setText(QStringLiteral("PID Check Delay"));
        Text2[41]->setToolTip(QStringLiteral("Set the PID Differential Temperature."));
        UpDwn1[41]->setToolTip(QStringLiteral("Set the PID Differential Temperature."));
        Text1[192]->setToolTip(QStringLiteral("Set the PID delay check time."));
        UpDwn1[192]->setToolTip(QStringLiteral("Set the PID delay check time."));
        for (auto& [k, f] : Frame14) f->hide();
    } else {
        // The diagram of the control type shown.
        bool ok = false;
        const double shown = platform::ToNumber(Text1[kControlTypeBox]->text(), &ok);
        for (const Diagram& dg : kDiagrams) {
            if (!ok || shown != dg.type) continue;
            for (auto& [k, f] : Frame14) f->setVisible(k == dg.frame);
            Label18[29]->setText(QLatin1String(dg.delayCaption));
        }
    }
    // Only four-sensor channels have the evaporator fields.
    if (n > kLastFourSensor)
        for (int i = 206; i <= 208; ++i)
            for (QWidget* c : std::initializer_list<QWidget*>{Text2[i], UpDwn1[i], Label18[i]}) c->hide();
    for (int i : {39, 40, 41, 192}) UpDwn1[i]->setFixedWidth(platform::pixels(kPidSpinWidthTwips));
}

