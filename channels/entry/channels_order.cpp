// The turn-on order of each bank's compressors and condensers: "Set" turns the channel buttons
// into the bank's members, each pick takes the next place, the last pick writes the bank's
// rows; the update buttons send every bank's order to the unit.
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "common/SetpointColumns.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

using platform::DbError;

namespace {

constexpr int kBanks = 5, kPageButtons = 40, kCompressorPage = 2;
constexpr std::int32_t kGreen = 0xFF00;

// A bank size as the "Set" button reads it: a whole number, anything else none.
int wholeOr0(const QString& text) {
    bool ok = false;
    const double n = platform::ToNumber(text, &ok);
    if (!ok || n != std::floor(n) || n < 0 || n > 1000) return 0;
    return int(n);
}

void setStrike(QPushButton* b, bool on) {
    QFont f = b->font();
    f.setStrikeOut(on);
    b->setFont(f);
}

}  // namespace

// What the compressor and condenser orders differ in.
struct channels::OrderMode {
    bool channels::*mode;
    int firstSizeBox;  // Text1 of bank 1's size
    int column;
    int function, rows;  // of the order write
    int replyCode;
    platform::ControlArray<QLineEdit> channels::*boxes;
    QPushButton* channels::*update;
    const char* prefix;  // captions of the member buttons
    int buttons;
    const char* noneTitle;
    const char* noneText;
    void (channels::*unfinished)();
};

namespace {

using OrderMode = channels::OrderMode;
const OrderMode kCompressors{&channels::comp_order_mode, 141, setpointcol::compressor_order, 65, 27, 105,
                             &channels::comporder, &channels::compupdate, "Cmp ", 27, "No Compressors",
                             "There are no compressors in this bank.", &channels::comp_order_unfinished};
const OrderMode kCondensers{&channels::cond_order_mode, 146, setpointcol::condenser_order, 90, 12, 106,
                            &channels::condorder, &channels::condupdate, "C/P ", 15, "No Condensers",
                            "There are no condensers in this bank.", &channels::cond_order_unfinished};

// Controls that would reach the channel button handler without being a member of the bank:
// the shortcuts to channel 1 and to channels 201 and up, and every button off the first page.
template <class F>
void forOtherChannelControls(channels& w, F&& set) {
    set(w.Command2);
    set(w.Command3);
    for (auto& [n, b] : w.Command1)
        if (n > kPageButtons) set(b);
}

}  // namespace

void channels::wireOrder() {
    for (auto& [b, set] : comporderset) {
        const int index = b;
        connect(set, &QPushButton::clicked, this, [this, index] { comporderset_Click(index); });
    }
    for (auto& [b, set] : condorderset) {
        const int index = b;
        connect(set, &QPushButton::clicked, this, [this, index] { condorderset_Click(index); });
    }
    connect(compupdate, &QPushButton::clicked, this, [this] { compupdate_Click(); });
    connect(condupdate, &QPushButton::clicked, this, [this] { condupdate_Click(); });
}

// ---------------------------------------------------------------- refusals

void channels::comp_order_unfinished() {
    ui().MsgBox(QStringLiteral("Compressor Order"),
                {QStringLiteral("You must complete the compressor order function first"),
                 QStringLiteral("by selecting all channel numbers on the left.")},
                platform::Icon::Exclamation);
}

void channels::cond_order_unfinished() {
    ui().MsgBox(QStringLiteral("Condenser Order"),
                {QStringLiteral("You must complete the condenser order function first"),
                 QStringLiteral("by selecting all channel numbers on the left.")},
                platform::Icon::Exclamation);
}

// ---------------------------------------------------------------- entering a mode

void channels::comporderset_Click(int) { order_set(kCompressors); }
void channels::condorderset_Click(int) { order_set(kCondensers); }

void channels::order_set(const OrderMode& m) {
    // Set again during the mode: the mode ends unfinished.
    if (this->*m.mode) {
        (this->*m.unfinished)();
        return;
    }
    if (!setpoints) return;
    // The bank's rows must lie within what the buttons show and the order write carries.
    {
        int before = 0, n = 0;
        const int bank = &m == &kCompressors ? SSTab6[0]->currentIndex() : SSTab7->currentIndex();
        for (int b = 0; b < kBanks && b <= bank; ++b) (b < bank ? before : n) += wholeOr0(Text1[m.firstSizeBox + b]->text());
        const int room = std::min(m.rows, kPageButtons);
        if (bank >= 0 && bank < kBanks && before + n > room) {
            ui().MsgBox(QStringLiteral("Invalid Value"),
                        {QStringLiteral("Value Out of Range,"),
                         QStringLiteral("Enter a Value Between 0 and %1").arg(std::max(0, room - before))},
                        platform::Icon::Exclamation);
            return;
        }
    }
    order_picks = 0;
    order_chosen.clear();
    saved_channel_tab = SSTab2->currentIndex();
    setStrip(SSTab2, 0);
    // Only the channel buttons take a pick during the mode.
    this->*m.mode = true;
    entry_controls_off();
    forOtherChannelControls(*this, [](QWidget* c) { c->setEnabled(false); });
    int sizes[kBanks];
    for (int b = 0; b < kBanks; ++b) sizes[b] = wholeOr0(Text1[m.firstSizeBox + b]->text());
    saved_position = setpoints->AbsolutePosition();
    order_bank = &m == &kCompressors ? SSTab6[0]->currentIndex() : SSTab7->currentIndex();
    const int n = order_bank >= 0 && order_bank < kBanks ? sizes[order_bank] : 0;
    for (int k = 1; k <= kPageButtons; ++k) {
        Command1[k]->hide();
        platform::setBackColour(Command1[k], platform::kButtonFace);
    }
    if (n == 0) {
        // An empty bank: nothing to order.
        order_button_captions();
        ui().MsgBox(QLatin1String(m.noneTitle), QLatin1String(m.noneText), platform::Icon::Exclamation);
        return;
    }
    // The bank's members by number, whatever its rows hold now.
    order_first_row = 0;
    for (int b = 0; b < order_bank; ++b) order_first_row += sizes[b];
    order_remaining = n;
    (this->*m.boxes)[order_bank]->clear();
    for (int k = order_first_row + 1; k <= order_first_row + n && k <= kPageButtons; ++k) Command1[k]->show();
    for (int k = 1; k <= m.buttons; ++k) Command1[k]->setText(QLatin1String(m.prefix) + QString::number(k));
}

// ---------------------------------------------------------------- picking

void channels::order_pick(int Index) {
    const OrderMode& m = cond_order_mode ? kCondensers : kCompressors;
    // Only a member of the bank not picked yet takes a place.
    const bool member = Index > order_first_row && Index <= order_first_row + order_picks + order_remaining;
    if (!member || order_remaining <= 0 || !Command1.has(Index) || Command1[Index]->isHidden()) return;
    QLineEdit* box = (this->*m.boxes)[order_bank];
    box->setText(order_picks == 0 ? QString::number(Index) : box->text() + QStringLiteral(" - ") + QString::number(Index));
    // The place is kept until the bank is complete.
    order_chosen.push_back(Index);
    ++order_picks;
    --order_remaining;
    Command1[Index]->hide();
    if (order_remaining > 0) return;
    // The bank's rows, each once, in one go.
    const int back = setpoints->AbsolutePosition();
    QString failure;
    try {
        platform::Transaction t(db);
        for (int k = 0; k < int(order_chosen.size()); ++k) {
            setpoints->setAbsolutePosition(order_first_row + k);
            setpoints->Edit();
            setpoints->setField(m.column, order_chosen[size_t(k)]);
            setpoints->Update();
        }
        t.commit();
    } catch (const DbError& e) {
        if (setpoints->editing()) setpoints->CancelUpdate();
        failure = e.text();
    }
    if (back >= 0) setpoints->setAbsolutePosition(back);
    order_button_captions();
    if (failure.isEmpty()) {
        platform::setBackColour(this->*m.update, kGreen);
        return;
    }
    // Nothing of the new order was kept: the box shows the stored one, nothing new to send.
    &m == &kCompressors ? comp_order_list() : cond_order_list();
    ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + failure);
}

// ---------------------------------------------------------------- ending a mode

void channels::order_button_captions() {
    comp_order_mode = cond_order_mode = false;
    order_chosen.clear();
    // The channel shown before the mode is marked again.
    if (Command1.has(highlighted_channel)) platform::setBackColour(Command1[highlighted_channel], kGreen);
    setStrip(SSTab2, saved_channel_tab);
    // The buttons name the compressors or condensers of the page shown.
    const OrderMode& m = SSTab1->currentIndex() == kCompressorPage ? kCompressors : kCondensers;
    for (int k = 1; k <= kPageButtons; ++k) {
        if (k > m.buttons) {
            Command1[k]->hide();
            continue;
        }
        Command1[k]->setText(QLatin1String(m.prefix) + QString::number(k));
        setStrike(Command1[k], false);
        Command1[k]->show();
    }
    entry_controls_on();
    forOtherChannelControls(*this, [](QWidget* c) { c->setEnabled(true); });
}

// ---------------------------------------------------------------- sending

void channels::compupdate_Click() { order_update(kCompressors); }
void channels::condupdate_Click() { order_update(kCondensers); }

void channels::order_update(const OrderMode& m) {
    if (guard_stopped) {
        guard_stopped = false;
        return;
    }
    const Held<channels> self(*this);
    if (!entry_guard() || !self) return;
    // A mode still picking is not sent.
    if (cond_order_mode) {
        cond_order_unfinished();
        return;
    }
    if (comp_order_mode && &m == &kCompressors) {
        comp_order_unfinished();
        return;
    }
    // The column, read without moving off the shown row.
    if (setpoints) send_order(m.function, paramwrite::orderValues(*setpoints, m.column, m.rows));
    reply_code = m.replyCode;
}
