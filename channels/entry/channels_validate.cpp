// The range rule of the value boxes, run on every change of a box's text: refusals, the
// follow-ups of the bank counts, the direct stores and the cut-in and cut-out labels.
#include "channels/display/FieldMap.h"
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QPointer>
#include <algorithm>

using platform::DbError;

namespace {

constexpr int kDescriptionBox = 81;

enum class Follow { None, ChannelCounts, CompressorCounts, CondenserCounts, BankCount };

struct RangeRule {
    std::initializer_list<int> functions;
    int min, max;
    Follow follow;
    int total;  // the bank counts of a kind share this many (0: no sharing)
};
const RangeRule kRanges[] = {
    {{1}, 0, 100, Follow::ChannelCounts, 100},
    {{11, 12, 15, 16, 18, 45, 51, 108}, 0, 120, Follow::None, 0},
    {{13, 14}, -100, 4000, Follow::None, 0},
    {{22}, 0, 27, Follow::CompressorCounts, 27},
    {{25}, 0, 12, Follow::CondenserCounts, 12},
    {{24, 26, 38, 39, 44, 58, 117}, 0, 100, Follow::None, 0},
    {{31}, 0, 900, Follow::None, 0},
    {{43}, 1, 100, Follow::None, 0},
    {{47}, 0, 240, Follow::None, 0},
    {{56, 70}, 0, 30, Follow::None, 0},
    {{57}, 0, 900, Follow::None, 0},
    {{66, 68, 69}, 0, 2000, Follow::None, 0},
    {{67}, 1, 400, Follow::None, 0},
    {{85}, 0, 300, Follow::None, 0},
    {{86}, 1, 5, Follow::BankCount, 0},
    {{88, 89, 101}, 1, 300, Follow::None, 0},
    {{102, 103, 110}, 0, 30000, Follow::None, 0},
    {{113}, 1, 600, Follow::None, 0},
    {{118}, 4, 40, Follow::None, 0},
};
// Refused boxes of these functions take the focus only where they are shown.
const int kFocusWhenShown[] = {1, 22, 25, 43, 86};
// Boxes that mirror a choice list: stored as they change.
const int kListMirrors[] = {23, 29, 42, 48, 52, 55, 91, 112};
constexpr int kDaySelection = 41, kDescription = 49;
const int kLabelFunctions[] = {61, 62, 66, 67, 117, 118};

template <class C>
bool contains(const C& c, int v) {
    return std::find(std::begin(c), std::end(c), v) != std::end(c);
}

const RangeRule* rangeOf(int function) {
    for (const RangeRule& r : kRanges)
        if (contains(r.functions, function)) return &r;
    return nullptr;
}

// A box's number, when it holds one.
bool boxNumber(const QLineEdit* box, double& out) {
    bool ok = false;
    out = platform::ToNumber(box->text(), &ok);
    return ok;
}

void refuse(channels& w, const QString& message) {
    w.ui().MsgBox(QStringLiteral("Invalid Value"), {QStringLiteral("Value Out of Range,"), message},
                  platform::Icon::Exclamation);
}

// Writes a box's text into its own column of the shown record; a store the column refuses is
// passed over, as the display repairs such a cell.
void storeDirect(channels& w, int column, const QString& text) {
    if (!w.setpoints) return;
    try {
        w.setpoints->Edit();
        w.setpoints->setField(column, text);
        w.setpoints->Update();
    } catch (const DbError&) {
        if (w.setpoints->editing()) w.setpoints->CancelUpdate();
    }
}

QString labelText(double v, const char* unit) { return platform::NumText(v) + QLatin1String(unit); }

void labelRule(channels& w, int function, int index) {
    double s = 0, d = 0;
    switch (function) {
    case 61:
    case 62:
        if (!boxNumber(w.Text1[index], s)) return;
        for (int b = 1; b <= 5; ++b) {
            if (!boxNumber(w.Text1[85 + b], s) || !boxNumber(w.Text1[90 + b], d)) continue;
            const bool kpa = w.bank_pressure_control[size_t(b - 1)];
            const double on = s + d / 2, off = s - d / 2;
            w.press_t_on[85 + b]->setText(kpa ? labelText(on, " KPA") : labelText(on / 10, " oC"));
            w.press_t_off[85 + b]->setText(kpa ? labelText(off, " KPA") : labelText(off / 10, " oC"));
        }
        break;
    case 66:
    case 67: {
        if (!boxNumber(w.Text1[index], s)) return;
        int at = 0;
        if (index >= 121 && index <= 125) at = index;
        else if (index >= 126 && index <= 130) at = index - 5;
        else return;
        if (!boxNumber(w.Text1[at], s) || !boxNumber(w.Text1[at + 5], d)) return;
        w.press_t_on[at]->setText(labelText(s + d / 2, " KPA"));
        w.press_t_off[at]->setText(labelText(s - d / 2, " KPA"));
        break;
    }
    case 117:
    case 118:
        if (boxNumber(w.Text1[193], s) && boxNumber(w.Text1[194], d)) {
            w.press_t_on[0]->setText(labelText(s + d / 2, " %"));
            w.press_t_on[1]->setText(labelText(s - d / 2, " %"));
        } else {
            w.press_t_on[0]->setText(QStringLiteral("Invalid"));
            w.press_t_on[1]->setText(QStringLiteral("Invalid"));
        }
        break;
    default: break;
    }
}

// What the other banks of a count's kind hold on screen.
int othersOfKind(channels& w, int index, int function) {
    double sum = 0;
    for (const fieldmap::Field& f : fieldmap::fields()) {
        if (f.function != function || f.index == index) continue;
        double n = 0;
        if (boxNumber(w.Text1[f.index], n) && n > 0) sum += n;
    }
    return int(std::min<double>(sum, 1e6));
}

}  // namespace

void channels::Text1_Change(int Index) {
    if (loading_channel || !Text1.has(Index)) return;
    QLineEdit* box = Text1[Index];
    const QPointer<channels> self(this);
    // No value of these boxes carries a decimal point.
    if (box->text().contains(QLatin1Char('.'))) {
        const QString old = oldvalue->text().contains(QLatin1Char('.')) ? QString() : oldvalue->text();
        box->setText(old);  // the rule runs again for the old text
        if (!self) return;
        // The box the operator typed in shows the old value too: the leave then has nothing to take.
        if (Text2.has(Index) && !old.isEmpty()) revert_field(FieldKind::Display, Index);
        if (!self) return;
        box->setFocus(Qt::OtherFocusReason);
        ui().MsgBox(QStringLiteral("Invalid Value"),
                    {QStringLiteral("Not a valid number, Enter a valid number"), QStringLiteral("The old value will be used.")},
                    platform::Icon::Exclamation);
        return;
    }
    // The rule of the box that changed, whichever field had the focus last.
    fieldmap::Tag tag;
    if (!fieldmap::readTag(box->property("Tag").toString(), tag)) return;
    const int function = tag.function;
    if (function == 17 || function == 19 || function == 30 || function == 53) {
        schedule_time_change(Index);
        return;
    }

    if (const RangeRule* r = rangeOf(function)) {
        const QString text = box->text();
        if (text.isEmpty()) {
            // A refused value leaves no number for the labels worked out from it.
            if (contains(kLabelFunctions, function)) labelRule(*this, function, Index);
            return;
        }
        if ((function == 13 || function == 14) && text == QLatin1String("-")) return;
        const bool focusShownOnly = contains(kFocusWhenShown, function);
        const auto focusBox = [&] {
            if (!focusShownOnly || box->isVisibleTo(this)) box->setFocus(Qt::OtherFocusReason);
        };
        if (!platform::WholeNumber(text, true)) {
            refuse(*this, QStringLiteral("Enter a Value Between %1 and %2").arg(r->min).arg(r->max));
            if (!self) return;
            focusBox();
            box->setText(QString());
            return;
        }
        const double value = text.toDouble();
        // A bank count may take only what the other banks of its kind leave.
        const int max = r->total ? std::max(0, std::min(r->max, r->total - othersOfKind(*this, Index, function))) : r->max;
        if (value > max || value < r->min) {
            refuse(*this, QStringLiteral("Enter a Value Between %1 and %2").arg(r->min).arg(max));
            if (!self) return;
            box->setText(QString());
            focusBox();
            return;
        }
        if (function == 13 || function == 14) {
            const QString plain = platform::NumText(value);
            if (plain != text) {
                box->setText(plain);
                return;
            }
        }
        if (box->text().isEmpty()) return;
        switch (r->follow) {
        case Follow::None: break;
        case Follow::ChannelCounts:
            bank_change_index = Index;
            chan_bank_counts();
            break;
        case Follow::CompressorCounts:
            bank_change_index = Index;
            comp_bank_counts();
            break;
        case Follow::CondenserCounts:
            bank_change_index = Index;
            cond_bank_counts();
            break;
        case Follow::BankCount:
            bank_change_index = Index;
            chan_bank_counts();
            comp_bank_counts();
            cond_bank_counts();
            comp_tab_select();
            break;
        }
    } else if (function == kDaySelection || contains(kListMirrors, function)) {
        storeDirect(*this, tag.column, box->text());
    } else if (function == kDescription) {
        if (captions_by_description && setpoints) {
            bool ok = false;
            const double n = platform::ToNumber(setpoints->Fields(0), &ok);
            if (ok && Command1.has(int(n))) {
                Command1[int(n)]->setText(Text1[kDescriptionBox]->text());
                Text20->setText(Command1[int(n)]->text());
            }
        }
    }
    if (contains(kLabelFunctions, function)) labelRule(*this, function, Index);
}
