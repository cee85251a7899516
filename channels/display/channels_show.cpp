// Filling the channel window from the unit database: the toggles and the entry fields of the
// channel's row, by the display rule of each field's function.
#include "channels/display/FieldMap.h"
#include "channels/display/ToggleMap.h"
#include "channels/display/DisplayText.h"
#include "channels/display/channels.h"
#include "common/SetpointColumns.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <functional>

using display::asStored;
using platform::Tenths;
using display::wholeNumber;
using platform::DbError;

namespace {

enum class Rule { None, Tenths, PidCycle, Time, Plain, DifferentialType, List, DeviceRow };

struct FunctionRule {
    int function;
    Rule rule;
};
// The display rule of each function the channel's own row supplies; the plant-wide functions
// are shown by the plant-wide step, function 121 by the PID differential step.
const FunctionRule kRules[] = {
    {5, Rule::Tenths},  {6, Rule::Tenths},  {9, Rule::Tenths},   {10, Rule::Tenths},  {35, Rule::Tenths},
    {36, Rule::Tenths}, {79, Rule::Tenths}, {83, Rule::Tenths},  {113, Rule::PidCycle}, {17, Rule::Time},
    {19, Rule::Time},   {30, Rule::Time},   {53, Rule::Time},    {11, Rule::Plain},   {12, Rule::Plain},
    {18, Rule::Plain},  {41, Rule::Plain},  {47, Rule::Plain},   {49, Rule::Plain},   {7, Rule::DifferentialType},
    {29, Rule::List},   {42, Rule::List},   {48, Rule::List},    {52, Rule::List},    {55, Rule::List},
    {112, Rule::List},  {23, Rule::DeviceRow}, {56, Rule::DeviceRow}, {70, Rule::DeviceRow}, {91, Rule::DeviceRow},
    {13, Rule::DeviceRow}, {14, Rule::DeviceRow}, {15, Rule::DeviceRow}, {16, Rule::DeviceRow},
};

Rule ruleOf(int function) {
    for (const FunctionRule& r : kRules)
        if (r.function == function) return r.rule;
    return Rule::None;
}

// Highest channel number that is also a compressor, condenser or pressure channel.
int deviceLimit(fieldmap::RowKind k) {
    switch (k) {
    case fieldmap::RowKind::Compressor: return 27;
    case fieldmap::RowKind::Condenser: return 12;
    case fieldmap::RowKind::Pressure: return 15;
    default: return 0;
    }
}

// The lists after whose field the print and data log time groups follow the stored type.
constexpr int kPrintTypeBox = 76, kDatalogTypeBox = 77;
constexpr int kTimeListType = 5;
constexpr int kControlTypeBox = 191, kPidDifferentialBox = 41;
constexpr int kDxCoilmarkEntry = 7;
constexpr int kSoftDefrostColumn = setpointcol::soft_defrost, kPidDifferentialColumn = setpointcol::pid_differential;
const int kLastOfTimeGroup[] = {15, 23, 27, 31};

// A stored value that the control cannot take leaves the control as it was.
void setCheck(QCheckBox* c, const QVariant& stored) {
    int v = 0;
    if (!wholeNumber(stored, v) || v < 0 || v > 2) return;
    c->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

void setListIndex(QComboBox* list, const QString& text) {
    int v = 0;
    if (!wholeNumber(text, v) || v < -1 || v >= list->count()) return;
    list->setCurrentIndex(v);
}

// Runs one step of the display that may fail without stopping the rest.
void skipping(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

bool channels::read_tag(int i) {
    // The value boxes' tags are set with the layout and never change: each is read once.
    auto it = box_tags_.find(i);
    if (it == box_tags_.end()) {
        fieldmap::Tag t;
        const bool ok = Text1.has(i) && fieldmap::readTag(Text1[i]->property("Tag").toString(), t);
        it = box_tags_.emplace(i, ok ? std::optional<fieldmap::Tag>(t) : std::nullopt).first;
    }
    if (!it->second) return false;
    take_tag(*it->second);
    return true;
}

void channels::chan_show() {
    if (!setpoints || setpoints->AbsolutePosition() < 0) return;
    loading_channel = true;
    // The channel's toggles. Row 0's are the plant-wide values' (below); soft defrost is repaired
    // first.
    for (const togglemap::Toggle& t : togglemap::toggles()) {
        if (t.column == togglemap::kNothingStored || t.plant || t.column == kSoftDefrostColumn) continue;
        setCheck(Check1[t.box], setpoints->Fields(t.column));
        if (t.caption) (this->*t.caption)();
    }
    // A soft defrost flag the toggle cannot show is repaired at once.
    bool numeric = false;
    const double soft = platform::ToNumber(setpoints->Fields(kSoftDefrostColumn), &numeric);
    if (numeric && (soft < 0 || soft > 1)) {
        try {
            setpoints->Edit();
            setpoints->setField(kSoftDefrostColumn, 0);
            setpoints->Update();
        } catch (const DbError&) {
            if (setpoints->editing()) setpoints->CancelUpdate();
        }
    }
    setCheck(Check1[41], setpoints->Fields(kSoftDefrostColumn));
    soft_defrost_caption();

    // Every field of the channel, by its tag.
    const int position = setpoints->AbsolutePosition();
    for (int i = 0; i < fieldmap::kFields; ++i) {
        if (!read_tag(i)) continue;
        const QVariant stored = setpoints->Fields(tag_column);
        const QString text = asStored(stored);
        Rule rule = ruleOf(tag_function);
        if (rule == Rule::DeviceRow) {
            if (selected_channel > deviceLimit(fieldmap::field(i).row)) continue;
            rule = Combo1.has(i) ? Rule::List : Rule::Plain;
            if (rule == Rule::List) {  // no rebuild of these lists
                int v = 0;
                if (!wholeNumber(text, v)) continue;
                Text1[i]->setText(text);
                setListIndex(Combo1[i], text);
                continue;
            }
        }
        switch (rule) {
        case Rule::None: break;
        case Rule::Tenths: {
            bool ok = false;
            const double n = platform::ToNumber(stored, &ok);
            if (!ok) break;
            Text1[i]->setText(text);
            Text2[i]->setText(Tenths(n));
            break;
        }
        case Rule::Time: {
            int minutes = 0;
            if (!wholeNumber(stored, minutes)) break;
            Text1[i]->setText(QString::number(minutes));
            Text2[i]->setText(hhmm(minutes));
            UpDwn1[i]->setValue(minutes);
            if (std::find(std::begin(kLastOfTimeGroup), std::end(kLastOfTimeGroup), i) == std::end(kLastOfTimeGroup))
                UpDwn1[i + 1]->setMin(std::clamp(minutes, 0, UpDwn1[i + 1]->Max()));  // a stored time may lie outside a day
            break;
        }
        case Rule::Plain: Text1[i]->setText(text); break;
        case Rule::DifferentialType:
            Text1[i]->setText(text);
            position_field_index = i;
            differential_position_show(position_field_index);
            break;
        case Rule::List: {
            if (i == kControlTypeBox) {
                Combo1[i]->clear();
                Combo1[i]->addItems(fieldmap::controlTypeEntries(position));
            }
            int v = 0;
            if (!wholeNumber(text, v)) break;
            Text1[i]->setText(text);
            setListIndex(Combo1[i], text);
            bool isNumber = false;
            const double type = platform::ToNumber(Text1[i]->text(), &isNumber);
            if (i == kPrintTypeBox) isNumber && type == kTimeListType ? fn52_group_show() : fn52_group_hide();
            if (i == kDatalogTypeBox) isNumber && type == kTimeListType ? fn29_group_show() : fn29_group_hide();
            break;
        }
        case Rule::PidCycle: {
            // From here on a step that fails is passed over and the display goes on.
            bool ok = false;
            const double v = platform::ToNumber(stored, &ok);
            if (ok) {
                Text1[i]->setText(platform::NumText(v));
                Text2[i]->setText(Combo1[kControlTypeBox]->currentIndex() == kDxCoilmarkEntry ? Tenths(v)
                                                                                           : Text1[i]->text());
            }
            UpDwn1[i]->setMax(600);
            UpDwn1[i]->setMin(1);
            if (ok && v >= 1 && v <= 600) UpDwn1[i]->setValue(int(platform::RoundHalfEven(v)));
            break;
        }
        case Rule::DeviceRow: break;
        }
    }
    skipping([this] { plant_values_show(); });
    // A PID differential that is no number is stored as 1.0 degree.
    skipping([this] {
        if (!platform::IsNumeric(setpoints->Fields(kPidDifferentialColumn))) {
            try {
                setpoints->Edit();
                setpoints->setField(kPidDifferentialColumn, 10);
                setpoints->Update();
            } catch (const DbError&) {
                if (setpoints->editing()) setpoints->CancelUpdate();
            }
        }
        const QVariant stored = setpoints->Fields(kPidDifferentialColumn);
        bool ok = false;
        const double n = platform::ToNumber(stored, &ok);
        if (!ok) return;
        Text1[kPidDifferentialBox]->setText(asStored(stored));
        Text2[kPidDifferentialBox]->setText(Tenths(n));
    });
    // The views that follow from the values.
    skipping([this] { check_boxes_sync(); });
    skipping([this] { use_temp_captions(); });
    skipping([this] { schedule_show(); });
    skipping([this] { pid_layout(); });
    loading_channel = false;
}
