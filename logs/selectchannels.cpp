/*
 * Runs the channel picker on top of the info table: a click on a channel is written to the
 * database at once and the button is coloured to match, while the chart is rebuilt only by the two
 * update buttons. Each slot row holds a channel number, with 0 for a free slot, and separate cells
 * hold the pointer channel and its caption. Form_Load opens the database, settles the caption mode
 * and then colours the buttons from the stored cells. The methods share one info recordset, and
 * cell and setCell both move its current row.
 */
#include "logs/selectchannels.h"

#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "logs/ChannelCaptions.h"
#include "logs/LogCells.h"
#include "logs/frmhistory.h"
#include "common/CaptionMode.h"
#include "common/FrameFace.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using platform::Database;
using platform::DbError;
using platform::Recordset;

namespace {

// At 40 a tab, 215 buttons fill five tabs and leave 15 on the sixth. The constructor makes one
// page for each label in kTabs, so the labels must change with these numbers. The states_ array is
// indexed by channel number and must stay larger than kButtons.
constexpr int kButtons = 215;
constexpr int kPerTab = 40;
constexpr int kRowsPerColumn = 10;
const char* const kTabs[] = {"1-40", "41-80", "81-120", "121-160", "161-200", "201-215"};

// The member pointer lets one loop in the constructor create each button, store it in its field
// and place it in the row, in the order of the table below.
struct ButtonText {
    QPushButton* selectchannels::*member;
    const char* caption;
    const char* tip;
};
const ButtonText kButtonTexts[] = {
    {&selectchannels::selectpointer, "Select Pointer Channel",
     "Select a channel for the cursor and max/min to display (must be one coloured green)"},
    {&selectchannels::Command3, "Update and Close", "Update the graph and close this window"},
    {&selectchannels::Command2, "De Select ALL", "Turn all channels off"},
    {&selectchannels::selectdone, "Update Graph", "Update graph and leave this window open"},
    {&selectchannels::Cmdselchan, "Frostrel Numbers", "Display Frostrel channel numbers"},
    {&selectchannels::Cmdseldis, "Channel Discriptions", "Display User channel discriptions"},
};

// A null colour clears the style sheet, which gives the button back its normal face.
void paint(QPushButton* b, const QColor* c) {
    b->setStyleSheet(c ? QStringLiteral("background-color: %1;").arg(c->name()) : QString());
}

const QStringList kSelectPointerLines = {QStringLiteral("You must select one channel,"),
                                         QStringLiteral("that is coloured with a green background.")};

}  // namespace

selectchannels::selectchannels(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("selectchannels"));
    setCaption(QStringLiteral("Select Channels for Data Log (history) Graph Display"));
    auto* top = new QVBoxLayout(this);
    SSTab2 = new QTabWidget(this);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    top->addWidget(SSTab2, 1);
    for (int t = 0; t < int(std::size(kTabs)); ++t) {
        auto* page = new QWidget(SSTab2);
        auto* grid = new QGridLayout(page);
        for (int n = t * kPerTab + 1; n <= std::min(kButtons, (t + 1) * kPerTab); ++n) {
            auto* b = new QPushButton(QStringLiteral("Ch %1").arg(n), page);
            b->setObjectName(QStringLiteral("Command1_%1").arg(n));
            // The buttons run down each column before starting the next: channel 57 on the second
            // tab has k = 57 - 1 - 40 = 16, so it stands in row 6 of column 1.
            const int k = n - 1 - t * kPerTab;
            grid->addWidget(b, k % kRowsPerColumn, k / kRowsPerColumn);
            Command1.add(n, b);
            // n is captured by value because the loop variable is gone by the time the button is
            // clicked.
            connect(b, &QPushButton::clicked, this, [this, n] { guarded([&] { Command1_Click(n); }); });
        }
        SSTab2->addTab(page, QLatin1String(kTabs[t]));
    }
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    // This loop fills the button fields, so it must run before the connect calls below, which read
    // them.
    for (const ButtonText& t : kButtonTexts) {
        auto* b = new QPushButton(QString::fromUtf8(t.caption), this);
        b->setToolTip(QString::fromUtf8(t.tip));
        this->*(t.member) = b;
        row->addWidget(b);
    }
    connect(selectpointer, &QPushButton::clicked, this, [this] { guarded([&] { selectpointer_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { guarded([&] { Command3_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { guarded([&] { Command2_Click(); }); });
    connect(selectdone, &QPushButton::clicked, this, [this] { guarded([&] { selectdone_Click(); }); });
    connect(Cmdselchan, &QPushButton::clicked, this, [this] { guarded([&] { Cmdselchan_Click(); }); });
    connect(Cmdseldis, &QPushButton::clicked, this, [this] { guarded([&] { Cmdseldis_Click(); }); });
}

void selectchannels::guarded(const std::function<void()>& body) { guardedRun(ui(), body); }

// Reading moves info to the cell's row and leaves it there. A column the table does not have is
// reported as a DbError, so the callers' handlers deal with it like other database failures.
QVariant selectchannels::cell(const InfoCell& c) {
    info->setAbsolutePosition(c.row);
    if (c.column >= info->FieldCount()) throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    return info->Fields(c.column);
}

// Each call commits its own edit, so a failure halfway through a series of calls leaves the
// earlier cells changed.
void selectchannels::setCell(const InfoCell& c, const QVariant& v) {
    info->setAbsolutePosition(c.row);
    info->Edit();
    info->setField(c.column, v);
    info->Update();
}

// The list counts from 0 and channels from 1, so channel 41 reads entry 40; a list that ends
// sooner gives an empty text.
QString selectchannels::caption(int channel) const {
    Command1[channel];  // a channel without a button has no caption
    return captions_.value(channel - 1);
}

// The button is looked up first, so a channel without one throws before any state changes. Only
// the screen side is updated here; the callers write the info cells.
void selectchannels::setState(int channel, ChannelState s) {
    QPushButton* b = Command1[channel];
    states_.at(size_t(channel)) = s;
    paint(b, s == ChannelState::Chosen ? &chosenColour : s == ChannelState::Pointer ? &pointerColour : nullptr);
}

// Goes together with pointer_pick: that flag decides what a channel click means, this one colours
// the button and turns down a second press.
void selectchannels::setPointerPending(bool on) {
    pointerPending_ = on;
    paint(selectpointer, on ? &pointerColour : nullptr);
}

void selectchannels::refuse() {
    ui().Beep();
    ui().MsgBox(QStringLiteral("Select Pointer Channel"), kSelectPointerLines);
}

// ---- loading ----

void selectchannels::Form_Load() {
    // A failure in this first stage, such as no unit selected or a database that will not open,
    // ends the program. One in the second stage below is reported as an invalid database instead.
    try {
        const frmhistory* history = forms.find<frmhistory>();
        // An open data log window may be showing a saved database, and the picker must edit the
        // same one the chart draws from.
        const QString path = history ? history->shown_database : unitDatabasePath(forms);
        if (path.isEmpty()) throw DbError(DbError::NotFound, QStringLiteral("No unit selected"));
        db = Database::Open(path);
        setpoints = std::make_unique<Recordset>(db, QStringLiteral("setpoints"));
        infoDb = Database::Open(path);
        info = std::make_unique<Recordset>(infoDb, QStringLiteral("info"));
        for (Recordset* rs : {setpoints.get(), info.get()}) {
            rs->MoveFirst();
            rs->MoveLast();
            rs->MoveFirst();
        }
        pointer_pick = false;
        keep_picker_open = false;
        QVariant state = cell(cells::datalog_select_state);
        if (state.isNull() || state.toString().isEmpty()) {
            setCell(cells::datalog_select_state, 0);
            state = 0;
        }
        caption_mode = wholeOf(state);
        info->MoveFirst();
    } catch (const std::exception& e) {
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
        ui().EndProgram();
        return;
    }
    try {
        QVariant mode = cell(cells::caption_mode_picker);
        if (mode.isNull() || mode.toString().isEmpty()) {
            setCell(cells::caption_mode_picker, 1);
            mode = 1;
        }
        // The click handlers do more than set the mode: they store it in both mode cells and
        // rewrite the slot captions, so merely opening the picker writes to the database.
        if (!captionmode::descriptions(mode)) Cmdselchan_Click();
        else Cmdseldis_Click();
        Changechannels();
        for (int slot = 0; slot < cells::kSlots; ++slot) {
            const int c = wholeOf(cell(cells::datalog_slot_channel(slot)));
            if (c != 0) setState(c, ChannelState::Chosen);
        }
        // The pointer is coloured after the slots because its channel normally stands in a slot
        // too: with slots 3 and 7 and pointer 7, button 7 is first Chosen and then Pointer. A
        // value of 0 means no pointer.
        const int p = wholeOf(cell(cells::datalog_pointer_channel));
        if (p >= 1 && p <= kButtons) setState(p, ChannelState::Pointer);
        info->MoveFirst();
    } catch (const std::exception&) {
        showDataBaseInvalid(ui());
        selection::databaseFailed(forms);
    }
}

void selectchannels::Changechannels() {
    captions_ = captions::read(*db, caption_mode);
    for (int n = 1; n <= kButtons; ++n) Command1[n]->setText(captions_.value(n - 1));
}

// ---- caption modes ----

void selectchannels::captionMode(int mode) {
    // The mode and the caption list must be renewed before the slot loop, which takes its texts
    // from that list through caption().
    caption_mode = mode;
    Changechannels();
    setCell(cells::datalog_select_state, mode);
    setCell(cells::caption_mode_picker, mode);
    // The slot captions follow as far as they can; a slot that cannot is left as it is.
    for (int slot = 0; slot < cells::kSlots; ++slot) {
        try {
            const int c = wholeOf(cell(cells::datalog_slot_channel(slot)));
            if (c != 0) setCell(cells::datalog_slot_caption(slot), caption(c));
        } catch (const std::exception&) {
        }
    }
}

void selectchannels::Cmdselchan_Click() { captionMode(0); }
void selectchannels::Cmdseldis_Click() { captionMode(1); }

// ---- channels ----

void selectchannels::Command1_Click(int n) {
    if (pointer_pick) {
        if (state(n) == ChannelState::Off) {
            refuse();
            return;
        }
        // The former pointer still occupies its slot, so it returns to Chosen and not to Off.
        // Picking the current pointer again works too, as it is set to Chosen and then back to
        // Pointer.
        const int old = wholeOf(cell(cells::datalog_pointer_channel));
        if (old != 0) setState(old, ChannelState::Chosen);
        setCell(cells::datalog_pointer_channel, n);
        setState(n, ChannelState::Pointer);
        pointer_pick = false;
        setPointerPending(false);
        setCell(cells::datalog_pointer_caption, caption(n) + QLatin1Char(' '));
        info->MoveFirst();
        return;
    }
    if (state(n) == ChannelState::Off) {
        // The first free slot is taken, so gaps are filled before later rows: with slots 3, 0, 7
        // the new channel goes into slot 1. Number and caption are written in one edit, so they
        // are stored together.
        for (int slot = 0; slot < cells::kSlots; ++slot) {
            if (wholeOf(cell(cells::datalog_slot_channel(slot))) != 0) continue;
            info->setAbsolutePosition(slot);
            info->Edit();
            info->setField(cells::kSlotChannelColumn, n);
            info->setField(cells::kSlotCaptionColumn, caption(n));
            info->Update();
            setState(n, ChannelState::Chosen);
            return;
        }
        ui().MsgBox(QStringLiteral("Channel Display Full"),
                    {QStringLiteral("There is already 20 channels (maximum) selected,"),
                     QStringLiteral("De select at least 1 channel by clicking on the channel number."),
                     QStringLiteral("Then select the new channel number to display.")});
        return;
    }
    if (state(n) == ChannelState::Pointer) {
        // Switching off the pointer channel also empties the pointer cells, which would otherwise
        // name a channel that is no longer drawn. The row is noted because setCell moves it, and
        // it is restored only if there was a current one.
        const int before = info->AbsolutePosition();
        setCell(cells::datalog_pointer_channel, 0);
        setCell(cells::datalog_pointer_caption, QString::fromLatin1(kNoChannelSelected));
        if (before >= 0) info->setAbsolutePosition(before);
    }
    setState(n, ChannelState::Off);
    // The loop runs on after a match, so a channel stored in several slots is cleared from all of
    // them.
    for (int slot = 0; slot < cells::kSlots; ++slot) {
        if (wholeOf(cell(cells::datalog_slot_channel(slot))) != n) continue;
        info->setAbsolutePosition(slot);
        info->Edit();
        info->setField(cells::kSlotChannelColumn, 0);
        info->setField(cells::kSlotCaptionColumn, 0);
        info->Update();
    }
}

// The pick ends only when a coloured channel is clicked; until then a second press here, De Select
// ALL and both update buttons are refused.
void selectchannels::selectpointer_Click() {
    if (pointerPending_) {
        refuse();
        return;
    }
    pointer_pick = true;
    setPointerPending(true);
}

void selectchannels::Command2_Click() {
    // Turning everything off during a pick would leave no coloured channel to end it with.
    if (pointer_pick) {
        refuse();
        return;
    }
    for (int slot = 0; slot < cells::kSlots; ++slot) setCell(cells::datalog_slot_channel(slot), 0);
    setCell(cells::datalog_pointer_channel, 0);
    for (int n = 1; n <= kButtons; ++n) setState(n, ChannelState::Off);
    setCell(cells::datalog_pointer_caption, QString::fromLatin1(kNoChannelSelected));
    info->MoveFirst();
}

void selectchannels::update(bool close) {
    if (pointer_pick) {
        refuse();
        return;
    }
    const QVariant v = cell(cells::datalog_pointer_channel);
    // A change of caption mode rewrites the slot captions but not the pointer's, so its text is
    // brought up to date here before the chart is drawn. With no pointer chosen the stored text
    // stays as it is.
    if (!v.isNull() && !v.toString().isEmpty()) {
        const int p = wholeOf(v);
        if (p >= 1 && p <= kButtons) setCell(cells::datalog_pointer_caption, caption(p) + QLatin1Char(' '));
    }
    info->MoveFirst();
    const bool historyOpen = windowOpen(forms, ReplyQuestion::HistoryOpen);
    frmhistory* history = forms.find<frmhistory>();
    // The choice is stored; a chart rebuilt during an upload would move the row its records go
    // into, so the chart follows the choice when the upload has ended.
    if (historyOpen && history && !history->log_upload_running) {
        keep_picker_open = !close;
        try {
            history->set_his_graph();
        } catch (...) {
            // A failed rebuild must not leave the flag raised, the hourglass showing or the chart
            // holding back its drawing; the error then goes on to guarded, which reports it.
            keep_picker_open = false;
            ui().setHourglass(false);
            history->Chart->setBatched(false);
            throw;
        }
        keep_picker_open = false;
        history->Chart->setBatched(false);
        history->Chart->Redraw();
    }
    setCursor(Qt::ArrowCursor);
    // Unloading comes last, after the final use of the members. A refused or failed update never
    // gets here, so the picker stays open.
    if (close) forms.Unload(this);
}

void selectchannels::selectdone_Click() { update(false); }
void selectchannels::Command3_Click() { update(true); }
