// The choice lists Combo1 of the channel window: the channel list, and the set point lists whose
// position is the value, kept in a hidden twin Text1 of the same index and written on leaving.
#include "channels/display/DisplayText.h"
#include "channels/display/channels.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <iterator>

namespace {

constexpr int kUnitListFirst = 200, kUnitListLast = 204;  // compressor banks: pressure or temperature
constexpr int kControlTypeList = 191, kCycleBox = 192, kDxControlEntry = 7;
constexpr int kCycleMin = 1, kCycleMax = 600;
constexpr int kAssocChannelFunction = 48, kControlTypeFunction = 112;
constexpr int kListWrite = 102;

// How a list's value is written: into the shown row through the twin, as a channel number,
// or into row 0 by the list itself.
enum class WriteClass { None, ChannelValue, AssocChannel, BankValue };
struct ClassRow {
    WriteClass kind;
    std::initializer_list<int> functions;
};
const ClassRow kClasses[] = {
    {WriteClass::ChannelValue, {23, 29, 42, 52, 55, 91, 112}},
    {WriteClass::AssocChannel, {kAssocChannelFunction}},
    {WriteClass::BankValue, {54, 63, 64, 82, 107}},
};

WriteClass classOf(int function) {
    for (const ClassRow& r : kClasses)
        if (std::find(r.functions.begin(), r.functions.end(), function) != r.functions.end()) return r.kind;
    return WriteClass::None;
}

// Lists that exist only for the compressors or condensers of the same number.
struct DeviceList {
    int function;
    int last;
    const char* refusal;
};
const DeviceList kDeviceLists[] = {
    {23, 27, "Must only use channel (compressor) numbers 1 to 27 inclusive,"},
    {91, 12, "Must only use channel (condenser) numbers 1 to 12 inclusive,"},
};

// Sees a list's focus events for the window; a list keeps the events themselves.
class FocusHook : public QObject {
public:
    explicit FocusHook(std::function<void(QObject*, QEvent*)> fn) : fn_(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        fn_(watched, e);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> fn_;
};

const char* const kListIndexProperty = "listIndex";

}  // namespace

// ---------------------------------------------------------------- wiring

void channels::wireLists() {
    list_focus_hook_ = std::make_unique<FocusHook>([this](QObject* watched, QEvent* e) {
        // A window being unloaded hides its lists: that is no leave.
        if (!forms.isLoaded(this)) return;
        auto* list = qobject_cast<QComboBox*>(watched);
        const int index = watched->property(kListIndexProperty).toInt();
        if (e->type() == QEvent::FocusIn) {
            // Back from a box or from the list's own popup: no new visit.
            if (list == focused_field_) return;
            focused_field_ = list;
            Combo1_GotFocus(index);
        } else if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
            // The focus passing into the list's own popup is no leave either.
            if (list->view()->isVisible()) return;
            if (list != focused_field_) return;
            focused_field_ = nullptr;
            Combo1_LostFocus(index);
        }
    });
    for (auto& [i, list] : Combo1) {
        const int index = i;
        list->setProperty(kListIndexProperty, index);
        list->installEventFilter(list_focus_hook_.get());
        // The operator's choice, also of the item already shown; never a change by the program.
        connect(list, &QComboBox::activated, this, [this, index] { Combo1_Click(index); });
        list->onDropDown = [this, index] { Combo1_DropDown(index); };
    }
}

// ---------------------------------------------------------------- events

void channels::Combo1_DropDown(int Index) {
    if (loading_channel) return;
    if (Index == 0) channel_list_quiet = false;
}

void channels::Combo1_Click(int Index) {
    if (window_loading) return;
    if (skip_field_commit) {
        skip_field_commit = false;
        return;
    }
    if (loading_channel) return;
    if (guard_stopped) {
        guard_stopped = false;
        return;
    }
    if (Index != 0 && Text1.has(Index)) oldvalue->setText(Text1[Index]->text());
    if (Index == 0) {
        if (channel_list_quiet) return;
        Command1_Click(Combo1[0]->currentIndex() + 1);
        return;
    }
    if (Index >= kUnitListFirst && Index <= kUnitListLast) {
        try {
            bank_units_show();
        } catch (const std::exception&) {
        }
    }
    if (Index == kControlTypeList && Text1.has(kCycleBox)) {
        // The cycle time shows in tenths of a second under DX control, else as stored.
        bool ok = false;
        const double value = platform::ToNumber(Text1[kCycleBox]->text(), &ok);
        if (!ok) return;
        Text2[kCycleBox]->setText(Combo1[kControlTypeList]->currentIndex() == kDxControlEntry
                                      ? platform::Tenths(value)
                                      : Text1[kCycleBox]->text());
        platform::UpDown* spin = UpDwn1[kCycleBox];
        spin->setMax(kCycleMax);
        spin->setMin(kCycleMin);
        if (value >= kCycleMin && value <= kCycleMax) spin->setValue(int(platform::RoundHalfEven(value)));
    }
}

void channels::Combo1_GotFocus(int Index) {
    if (loading_channel || Index == 0 || !Text1.has(Index)) return;
    // A list with no item chosen holds no value to take over.
    if (Combo1[Index]->currentIndex() >= 0) Text1[Index]->setText(QString::number(Combo1[Index]->currentIndex()));
    list_has_focus = true;
    if (!read_tag(Index)) return;
    for (const DeviceList& d : kDeviceLists) {
        if (tag_function != d.function || (selected_channel >= 1 && selected_channel <= d.last)) continue;
        channel_refused = true;
        ui().MsgBox(QStringLiteral("Invalid Channel No."),
                    {QLatin1String(d.refusal), QStringLiteral("No change was made to set points")},
                    platform::Icon::Exclamation);
        return;
    }
}

void channels::Combo1_LostFocus(int Index) {
    if (Index == 0 || !Text1.has(Index)) return;
    // Leaving a list ends its hold on the other fields' leave, whatever happens to the change.
    list_has_focus = false;
    // A change that is not taken leaves the list on its stored item.
    if (skip_field_commit) {
        skip_field_commit = false;
        revert_field(FieldKind::List, Index);
        return;
    }
    if (loading_channel) return;
    for (bool* mark : {&write_pending, &channel_refused, &guard_stopped})
        if (*mark) {
            *mark = false;
            revert_field(FieldKind::List, Index);
            return;
        }
    const QPointer<channels> self(this);
    if (!entry_guard()) {
        if (self) revert_field(FieldKind::List, Index);
        return;
    }
    if (!self) return;
    // No item chosen is no change.
    const int position = Combo1[Index]->currentIndex();
    if (position < 0) return;
    QLineEdit* twin = Text1[Index];
    twin->setText(QString::number(position));  // the twin's change stores a channel's value
    if (!self) return;
    if (!read_tag(Index)) return;
    const WriteClass kind = classOf(tag_function);
    if (kind == WriteClass::None) return;
    reply_field = Index;
    reply_code = kListWrite;
    if (oldvalue->text() == twin->text()) return;
    const bool plant = kind == WriteClass::BankValue;
    // The twin's change stored a channel's value already, passing over a failure: a store that
    // fails here is not sent, so the unit and the database never disagree.
    try {
        store_field(tag_column, twin->text(), plant);
    } catch (const platform::DbError& e) {
        put_back(twin);
        if (!self) return;
        revert_field(FieldKind::List, Index);
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
        return;
    }
    const QString value = kind == WriteClass::AssocChannel ? QString::number(position + 1) : twin->text();
    const int function = tag_function;
    const bool sent = param_write(tag_function, tag_element, tag_flag, value, tag_count, plant);
    if (sent) platform::setBackColour(Combo1[Index], pending_colour);
    if (function == kControlTypeFunction) pid_layout();
    if (sent) arm_reply(Timer4);
}
