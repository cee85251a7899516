// Choosing the channel shown: the channel buttons, the shortcut buttons, the stepper and the
// channel list; the tab strips' rules; the lock of the entry controls during an order mode.
#include "channels/display/channels.h"
#include "common/SetpointColumns.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr int kChannels = setpointcol::kRows, kPagedChannels = 200, kButtonsPerPage = 40;
constexpr int kConnectedColumn = setpointcol::connected, kLabelColumn = setpointcol::channel_label,
              kDescriptionColumn = setpointcol::channel_description;
constexpr std::int32_t kGreen = 0xFF00;
enum MainPage { TempPage = 0, DefrostPage = 1, CompressorPage = 2, CondenserPage = 3, LiquidPage = 4 };
enum StripId { Strip1, Strip2, Strip4, Strip6, Strip7 };

// The room frames that channels 201-216 have no use for.
const char* const kRoomFrames[] = {"Defrost Set Points", "Control", "Chan's in Banks", "Associate Channels",
                                   "Power on Delay"};

// What the plant pages do with the first channel page's buttons.
struct PlantPage {
    int page;
    const char* frameCaption;
    const char* buttonPrefix;
    int buttons;  // shown, from button 1
};
const PlantPage kPlantPages[] = {
    {CompressorPage, "Compressor Selection", "Cmp ", 27},
    {CondenserPage, "Condenser Selection", "C/P ", 15},
    {LiquidPage, "Liquid Level Selection", "", 0},
};

struct PlantRefusal {
    int page;
    const char* title;
    const char* line1;
    const char* line2;
};
const PlantRefusal kPlantRefusals[] = {
    {CompressorPage, "Compressor only", "You cannot select channels above 27,", "while the compressor setpoints are shown."},
    {CondenserPage, "Condenser only", "You cannot select channels above 12,", "while the condenser setpoints are shown."},
    {LiquidPage, "Liquid Level only", "You cannot select other channels,", "while the liquid level setpoints are shown."},
};

bool isNumberValue(const QVariant& v, double value) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok && n == value;
}

void setStrikeOut(QPushButton* b, bool on) {
    QFont f = b->font();
    f.setStrikeOut(on);
    b->setFont(f);
}

QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return platform::NumText(v.toDouble());
    return v.toString();
}

}  // namespace

// ---------------------------------------------------------------- wiring

void channels::wireSelection() {
    for (auto& [n, b] : Command1) {
        const int index = n;
        connect(b, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
        b->installEventFilter(this);
        b->setProperty("Command1", index);
    }
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Cmdselchan, &QPushButton::clicked, this, [this] { Cmdselchan_Click(); });
    connect(Cmdseldis, &QPushButton::clicked, this, [this] { Cmdseldis_Click(); });
    // Every press of an arrow steps: up forward, down backward, whatever the value was.
    UpDown2->onPressed = [this](platform::UpDown::Direction d) {
        UpDown2->setValue(d == platform::UpDown::Up ? 1 : 0);
        UpDown2_Change();
    };
    UpDown2->upArrow()->setAutoRepeat(false);
    UpDown2->downArrow()->setAutoRepeat(false);

    const QTabWidget* strips[] = {SSTab1, SSTab2, SSTab4, SSTab6[0], SSTab7};
    for (int s = Strip1; s <= Strip7; ++s) {
        QTabWidget* strip = const_cast<QTabWidget*>(strips[s]);
        previous_tab_[s] = strip->currentIndex();
        connect(strip, &QTabWidget::currentChanged, this, [this, s, strip](int now) {
            const int previous = previous_tab_[s];
            previous_tab_[s] = now;
            switch (s) {
            case Strip1: SSTab1_Click(previous); break;
            case Strip2: SSTab2_Click(previous); break;
            case Strip4: SSTab4_Click(previous); break;
            case Strip6: SSTab6_Click(0, previous); break;
            case Strip7: SSTab7_Click(previous); break;
            }
            (void)strip;
        });
    }
    Timer8->onTimer = [this] { Timer8_Timer(); };
}

bool channels::eventFilter(QObject* watched, QEvent* e) {
    // The entry controls and the channel buttons answer the pointer, the focus and the keys
    // only; the rest (a page switch shows, hides and paints them by the hundred) goes by
    // without a look at their properties.
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: break;
    default: return Form::eventFilter(watched, e);
    }
    if (entryEvent(watched, e)) return true;
    if (e->type() == QEvent::MouseMove) {
        const QVariant index = watched->property("Command1");
        if (index.isValid()) Command1_MouseMove(index.toInt());
    }
    return Form::eventFilter(watched, e);
}

QTabWidget* channels::strip(int which) const {
    switch (which) {
    case Strip1: return SSTab1;
    case Strip2: return SSTab2;
    case Strip4: return SSTab4;
    case Strip6: return SSTab6[0];
    default: return SSTab7;
    }
}

// Puts a strip back on a page without running its click rules again.
void channels::setStrip(QTabWidget* s, int page) {
    const QSignalBlocker quiet(s);
    s->setCurrentIndex(page);
    for (int k = Strip1; k <= Strip7; ++k)
        if (strip(k) == s) previous_tab_[k] = page;
}

// ---------------------------------------------------------------- channel buttons

void channels::Command1_Click(int Index) {
    if (!setpoints || Index < 1 || Index > kChannels) return;
    // A short table (an older or damaged unit database) has no row for every channel.
    if (Index > setpoints->RecordCount()) {
        // The list goes back to the channel shown.
        if (selected_channel > 0) Combo1[0]->setCurrentIndex(selected_channel - 1);
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: No current record."));
        return;
    }
    // Channels 201-216 have a layout of their own.
    const bool high = Index > kPagedChannels;
    SSTab2->setVisible(!high);
    for (const char* caption : kRoomFrames)
        if (QGroupBox* f = frame(QLatin1String(caption))) f->setVisible(!high);
    if (high) {
        SSTab1->setCurrentIndex(DefrostPage);
        setpoints->setAbsolutePosition(Index - 1);
    }
    // An order mode takes the button as its next pick.
    if (cond_order_mode || comp_order_mode) {
        order_pick(Index);
        return;
    }
    setpoints->setAbsolutePosition(Index - 1);
    channel_list_quiet = true;
    if (highlighted_channel != Index) {
        platform::setBackColour(Command1[Index], kGreen);
        if (Command1.has(highlighted_channel)) platform::setBackColour(Command1[highlighted_channel], platform::kButtonFace);
        highlighted_channel = Index;
    }
    selected_channel = Index;
    chan_show();
    room_frames_show();
    pid_layout();
    Combo1[0]->setCurrentIndex(Index - 1);
    Text20->setText(Command1[Index]->text());
    Text19->setText(cellText(setpoints->Fields(kLabelColumn)));
}

void channels::Command2_Click() { Command1_Click(1); }
void channels::Command3_Click() { Command1_Click(201); }

void channels::Command1_MouseMove(int Index) {
    if (link().help_showing || !Command1.has(Index)) return;
    Command1[Index]->setFocus();
}

// One step of the stepper to the next or previous connected channel of 1-200.
void channels::UpDown2_Change() {
    if (!setpoints || setpoints->RecordCount() == 0) return;
    channel_list_quiet = true;
    const bool forward = UpDown2->Value() == 1;
    const int start = setpoints->AbsolutePosition();
    // The connected flags of every row in one read: the walk may pass all 200.
    const QVariantList connected = setpoints->Column(kConnectedColumn);
    int row = start;
    // One pass over rows 0-199 at most: with none connected the window stays where it is.
    int pagedVisited = 0;
    const int rows = std::min(setpoints->RecordCount(), kPagedChannels);
    for (;;) {
        if (forward)
            row = row < kPagedChannels - 1 ? row + 1 : 0;
        else
            row = row == 0 ? kPagedChannels - 1 : row - 1;
        if (row >= setpoints->RecordCount()) continue;
        if (row < kPagedChannels && ++pagedVisited > rows) {
            setpoints->setAbsolutePosition(start);
            return;
        }
        if (!isNumberValue(connected.value(row), 0)) break;
    }
    Command1_Click(row + 1);
    chan_page_select(row + 1);
}

void channels::chan_page_select(int n) {
    if (n < 1 || n > kPagedChannels) return;
    SSTab2->setCurrentIndex((n - 1) / kButtonsPerPage);
}

void channels::chan_button_captions() {
    if (!setpoints) return;
    saved_position = setpoints->AbsolutePosition();
    // The caption column of every row in one read, without leaving the row shown; a short table
    // leaves the buttons past its end as they were.
    const QVariantList captions = setpoints->Column(captions_by_description ? kDescriptionColumn : kLabelColumn);
    for (int k = 1; k <= kChannels && k <= captions.size(); ++k) Command1[k]->setText(cellText(captions[k - 1]));
}

// ---------------------------------------------------------------- tab strips

// Pages 0 and 1 give the first channel page back its channels.
void channels::mainPageRestore() {
    if (!setpoints) return;
    saved_position = setpoints->AbsolutePosition();
    // The page's connected flags in one read; the recordset ends past them as the walk it
    // stands for would have left it.
    const QList<QVariantList> flags = setpoints->Rows(0, kButtonsPerPage, {kConnectedColumn});
    setpoints->MoveFirst();
    for (int k = 1; k <= int(flags.size()); ++k) {
        setStrikeOut(Command1[k], isNumberValue(flags[k - 1].value(0), 0));
        Command1[k]->show();
        setpoints->MoveNext();
    }
    Frame9->setTitle(QStringLiteral("Channel Selection"));
    if (saved_position >= 0) setpoints->setAbsolutePosition(saved_position);
    for (QWidget* w : std::initializer_list<QWidget*>{Cmdselchan, Cmdseldis, Text1[81], Text19, Frame10[0], Label21,
                                                      Label3[0], UpDown2, Text20, Command3})
        w->show();
    chan_button_captions();
}

void channels::SSTab1_Click(int PreviousTab) {
    const int now = SSTab1->currentIndex();
    // Channels 201-216 keep to their page.
    if (SSTab2->isHidden()) {
        if (now != DefrostPage) {
            setStrip(SSTab1, DefrostPage);
            ui().MsgBox(QStringLiteral("Channels 201 to 216"),
                        {QStringLiteral("You cannot display other tabs while channels 201 to 216 are displayed,"),
                         QStringLiteral("Press Return to Channel 1.")});
        } else if (PreviousTab >= CompressorPage) {
            // Reached from a plant page by choosing one of channels 201-216.
            mainPageRestore();
        }
        return;
    }
    // An order mode keeps its page until it ends.
    if (cond_order_mode) {
        if (now != CondenserPage) {
            setStrip(SSTab1, PreviousTab);
            cond_order_unfinished();
        }
        return;
    }
    if (comp_order_mode) {
        if (now != CompressorPage) {
            setStrip(SSTab1, PreviousTab);
            comp_order_unfinished();
        }
        return;
    }
    // The plant pages hide the channel selection.
    if (now >= CompressorPage) {
        SSTab2->setCurrentIndex(0);
        for (QWidget* w : std::initializer_list<QWidget*>{Cmdselchan, Cmdseldis, Text1[81], Text19, Frame10[0], Label21,
                                                          Label3[0], UpDown2, Text20, Command3})
            w->hide();
        for (const PlantPage& p : kPlantPages) {
            if (p.page != now) continue;
            Frame9->setTitle(QLatin1String(p.frameCaption));
            for (int k = 1; k <= kButtonsPerPage; ++k) {
                if (k > p.buttons) {
                    Command1[k]->hide();
                    continue;
                }
                Command1[k]->setText(QLatin1String(p.buttonPrefix) + QString::number(k));
                setStrikeOut(Command1[k], false);
                Command1[k]->show();
            }
        }
    } else {
        mainPageRestore();
    }
    if (now == TempPage) {
        use_temp_captions();
        schedule_show();
        Frame16->update();
    }
}

void channels::SSTab2_Click(int PreviousTab) {
    const int now = SSTab2->currentIndex();
    if (now == 0) return;
    if (cond_order_mode) {
        setStrip(SSTab2, PreviousTab);
        cond_order_unfinished();
        return;
    }
    if (comp_order_mode) {
        setStrip(SSTab2, PreviousTab);
        comp_order_unfinished();
        return;
    }
    for (const PlantRefusal& r : kPlantRefusals)
        if (SSTab1->currentIndex() == r.page) {
            setStrip(SSTab2, 0);
            ui().MsgBox(QLatin1String(r.title), {QLatin1String(r.line1), QLatin1String(r.line2)});
            return;
        }
}

void channels::SSTab4_Click(int) {
    use_temp_captions();
    schedule_show();
    Frame16->update();
}

void channels::SSTab6_Click(int Index, int PreviousTab) {
    Timer8->setInterval(500);
    Timer8->setEnabled(true);
    if (comp_order_mode && SSTab6[Index]->currentIndex() != order_bank) {
        setStrip(SSTab6[Index], PreviousTab);
        comp_order_unfinished();
    }
}

void channels::Timer8_Timer() {
    bank_units_show();
    Timer8->setEnabled(false);
}

void channels::SSTab7_Click(int PreviousTab) {
    if (cond_order_mode && SSTab7->currentIndex() != order_bank) {
        setStrip(SSTab7, PreviousTab);
        cond_order_unfinished();
    }
}

// ---------------------------------------------------------------- entry lock

namespace {

template <class F>
void forEntryControls(channels& w, F&& set) {
    set(w.Cmdselchan);
    set(w.Cmdseldis);
    set(w.UpDown2);
    set(w.Check1[0]);
    set(w.Combo1[151]);
    set(w.Combo1[0]);
    auto boxAndSpin = [&](int k) {
        set(w.Text1[k]);
        set(w.UpDwn1[k]);
    };
    for (auto [a, b] : {std::pair{86, 150}, std::pair{167, 181}, std::pair{187, 190}})
        for (int k = a; k <= b; ++k) boxAndSpin(k);
    for (auto [a, b] : {std::pair{157, 166}, std::pair{182, 185}})
        for (int k = a; k <= b; ++k) set(w.Combo1[k]);
    for (int k : {154, 152, 153, 73, 74, 156}) boxAndSpin(k);
    set(w.Combo1[155]);
    set(w.Check1[40]);
    set(w.Text1[81]);
}

}  // namespace

void channels::entry_controls_off() {
    forEntryControls(*this, [](QWidget* c) { c->setEnabled(false); });
}

void channels::entry_controls_on() {
    forEntryControls(*this, [](QWidget* c) { c->setEnabled(true); });
}
