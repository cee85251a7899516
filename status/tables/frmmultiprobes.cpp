// The multi-probe rooms: controls made from tables, the load, the choice of rooms and of each
// room's probes, captions, banks, and the reply.
#include "status/tables/frmmultiprobes.h"

#include "common/CaptionMode.h"
#include "common/CommandFrame.h"
#include "common/InfoCells.h"
#include "link/Selection.h"
#include "link/UnitLine.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/SpinControl.h"
#include "platform/TextRoom.h"
#include "platform/Ui.h"
#include "status/tables/StatusCells.h"
#include "status/tables/StatusLayout.h"
#include "status/tables/TemperatureStatus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/ReplyFields.h"

using status_layout::box;

namespace {

// Shows up to 20 rooms, each as a panel of probe channels with their temperatures, and lets the
// operator choose both. The choice lives in the info table: row p names the room in panel p, while
// row r-1 lists the probes of room r, so a probe list belongs to the room and not to the panel.
// Clicks store a choice there, the show methods read it back to the screen, and status_do reads it
// again to match readings to boxes. The cursors of info and setpoints are shared, so the helpers
// position them before each read.
constexpr int kPanelsPerTab = 10;
constexpr int kRoomColumn = infocell::probe_panel_room;             // rows 0-19
constexpr int kFirstProbeColumn = infocell::probe_panel_channel_1;  // probe slots 1-10 of room r in row r-1
constexpr int kSpinMin = 10, kSpinMax = 30;
// The room panels take indexes 0-19 of chanframe, so the spare frame can sit in the same array at
// 20.
constexpr int kSpare = 20;

const char* const kRoomTabs[] = {"First of 10 Rooms", "Second of 10 Rooms"};

using Button = status_layout::Button<frmmultiprobes>;
const Button kButtons[] = {
    {&frmmultiprobes::nowstatus, "nowstatus", "&Get Current Status Now", "Upload the current status of the Frostrel NOW"},
    {&frmmultiprobes::startstatus, "startstatus", "Start Updateing Current Status",
     "Start automatic uloading current data from the Frostrel at the set intervals"},
    {&frmmultiprobes::stopstatus, "stopstatus", "St&op Updating Current Status",
     "Stops loading current data from the Frostrel"},
    {&frmmultiprobes::printgraph, "printgraph", "Print Current Status", "Print the current status"},
    {&frmmultiprobes::dbaseload, "dbaseload", "Set Up Channels to Display For a Chan/Room",
     "Select up to 10 channels to display for each panel."},
    {&frmmultiprobes::Cmdselchan, "Cmdselchan", "Frostrel Numbers", "Display Frostrel channel numbers"},
    {&frmmultiprobes::Cmdseldis, "Cmdseldis", "Channel Discriptions", "Display User channel discriptions"},
};

const char* const kSpareBoxes[] = {"Chan No", "Temp", "Bank No"};

}  // namespace

frmmultiprobes::frmmultiprobes(Forms& f) : PolledTable(f) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::TemperatureProbes, "frmmultiprobes.status_do", [this](const QString& reply) { status_do(reply); });
    setObjectName(QStringLiteral("frmmultiprobes"));
    setCaption(QStringLiteral("Current Temperature Status"));
    buildLayout();

    startCycle(GuardCaller::Multiprobes, 5000, false);

    connect(printgraph, &QPushButton::clicked, this, [this] { printgraph_Click(); });
    connect(dbaseload, &QPushButton::clicked, this, [this] { dbaseload_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Cmdselchan, &QPushButton::clicked, this, [this] { Cmdselchan_Click(); });
    connect(Cmdseldis, &QPushButton::clicked, this, [this] { Cmdseldis_Click(); });
    for (const auto& [i, button] : Command1) {
        // The handler keeps its own copy of the number, since the loop variable is gone when the
        // button is pressed.
        const int index = i;
        connect(button, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
    }
}

// ---------------------------------------------------------------- layout

QWidget* frmmultiprobes::buildPanel(int p) {
    QGridLayout* grid = status_layout::buildChannelFrame(this, chanframe, p, 1);
    QGroupBox* frame = chanframe[p];
    bank.add(p, box(frame, {}));
    bank[p]->setBackColor(colours::kLightGreen);
    grid->addWidget(bank[p], 0, 0, 1, 2);
    for (int j = 0; j < kProbes; ++j) {
        // One running index serves the channel and temperature boxes of all panels: with ten
        // probes to a panel, panel 2 and j = 3 give box 23. show_panel_channels and status_do use
        // the same formula, so it must change in all three together.
        const int k = kProbes * p + j;
        chan.add(k, box(frame, {}));
        Temp.add(k, box(frame, QStringLiteral("????")));
        // Row 0 of the grid holds the bank box, so the probes start one row lower.
        grid->addWidget(chan[k], j + 1, 0);
        grid->addWidget(Temp[k], j + 1, 1);
    }
    return frame;
}

QWidget* frmmultiprobes::buildSpareFrame() {
    auto* frame = new QGroupBox(this);
    chanframe.add(kSpare, frame);
    auto* v = new QVBoxLayout(frame);
    for (const char* text : kSpareBoxes) {
        ColourBox* b = box(frame, QString::fromLatin1(text));
        b->setMinimumWidth(platform::roomFor(b, b->text()));
        v->addWidget(b);
    }
    return frame;
}

void frmmultiprobes::buildLayout() {
    auto* top = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    for (int t = 0; t < 2; ++t) {
        auto* page = new QWidget(SSTab1);
        auto* grid = new QGridLayout(page);
        grid->setSpacing(3);
        // Panels run on across the tabs, five to a row: on the second tab k = 7 is panel 17, in
        // row 1 and column 2.
        for (int k = 0; k < kPanelsPerTab; ++k) grid->addWidget(buildPanel(t * kPanelsPerTab + k), k / 5, k % 5);
        SSTab1->addTab(page, QString::fromLatin1(kRoomTabs[t]));
    }
    top->addWidget(SSTab1, 1);

    auto* bottom = new QHBoxLayout;
    auto* infoPanel = status_layout::buildInfoPanel(this, Text10, UpDown1, Text1, kSpinMin, kSpinMax);
    bottom->addLayout(infoPanel);

    auto* buttons = status_layout::buildButtons<frmmultiprobes>(this, kButtons, 4);
    bottom->addLayout(buttons);

    // The finish button and the spare frame share one place: one of them shows.
    auto* finish = new QVBoxLayout;
    Command2 = new QPushButton(QStringLiteral("Finish Selecting Channels"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("If less than 10 channels required press this button to finish selection."));
    finish->addWidget(Command2);
    finish->addWidget(buildSpareFrame());
    bottom->addLayout(finish);
    bottom->addWidget(buildPicker(), 1);
    // The banner runs under the room panels: in the bottom row it would widen the window
    // past the screen.
    top->addWidget(Text1);
    top->addLayout(bottom);
}

// ---------------------------------------------------------------- cells

int frmmultiprobes::panelRoom(int p) {
    // This leaves the info cursor on row p. Callers that finish a pass over the panels put it back
    // with MoveFirst.
    info->setAbsolutePosition(p);
    // The callers take 0 as a panel without a room.
    return status_cells::channel(info->Fields(kRoomColumn), kRooms);
}

std::array<int, frmmultiprobes::kProbes> frmmultiprobes::probeList(int room) {
    // Rooms count from 1 and rows from 0: room 5 is read from row 4. Room 0 would ask for row -1,
    // so callers rule it out first.
    info->setAbsolutePosition(room - 1);
    std::array<int, kProbes> out{};
    // Empty slots stay in the list as 0 instead of being closed up, so a probe's place in the list
    // is also its place in the panel.
    for (int j = 0; j < kProbes; ++j) out[size_t(j)] = status_cells::channel(info->Fields(kFirstProbeColumn + j), kChannels);
    return out;
}

void frmmultiprobes::storeCell(int row, int column, int value) {
    // The row is positioned before Edit because the edit applies to the current row. Callers pass
    // 0 as the value to free a cell.
    info->setAbsolutePosition(row);
    info->Edit();
    info->setField(column, value);
    info->Update();
}

QString frmmultiprobes::captionOf(int c) {
    // Channel c stands in row c-1. The setpoints cursor stays there, so a caller that needs its
    // old place must save it first.
    setpoints->setAbsolutePosition(c - 1);
    return status_cells::caption(
        setpoints->Fields(show_descriptions ? status_cells::kDescriptionColumn : status_cells::kLabelColumn));
}

void frmmultiprobes::setChosen(int c, bool on) { Command1[c]->setChosen(on, selected_colour, normal_colour); }

// ---------------------------------------------------------------- load

void frmmultiprobes::Form_Load() {
    window_loading = true;
    Text10[0]->setText(selection::unitId(forms));
    setup_mode = false;
    hide_upper_channel_buttons();
    if (!openDatabase()) return;
    UpDown1->setValue(int(platform::RoundHalfEven(platform::Val(Text10[1]->text()))));
    try {
        show_descriptions = captionmode::load(*info, captionmode::kProbesRow, captionmode::OnFailure::Throw);
        Changechannels();
        // Both colours must be known before markRooms, because setChosen hands them to the button.
        selected_colour = colours::kGreen;
        normal_colour = colours::buttonFace();
        setpoints->MoveFirst();
        cycle->setConnected(UnitLine::of(forms).portOpen());
        show_panels();
        show_panel_channels();
        window_loading = false;
        stopstatus->setEnabled(false);
        markRooms();
    } catch (const std::exception&) {
        showDataBaseInvalid(ui());
        selection::databaseFailed(forms);
        return;
    }
    // The first poll may end with this window closed or deleted. The pointer is tested before
    // isLoaded because forms is itself reached through this object.
    QPointer<frmmultiprobes> self(this);
    cycle->startFirstPoll();
    if (!self || !forms.isLoaded(this)) return;
    hide_finish_button();
}

void frmmultiprobes::Form_Unload() { runWindowUnload(forms, objectName()); }

// ---------------------------------------------------------------- small procedures

void frmmultiprobes::hide_upper_channel_buttons() {
    // Numbers above kRooms can be probes but not rooms, so their buttons show only while a room's
    // probes are being chosen.
    for (int c = kRooms + 1; c <= kChannels; ++c) Command1[c]->setVisible(false);
    SSTab2->setTabVisible(3, false);
    SSTab2->setTabVisible(4, false);
    SSTab2->setTabText(2, QStringLiteral("81-100"));
}

void frmmultiprobes::show_upper_channel_buttons() {
    SSTab2->setTabVisible(3, true);
    SSTab2->setTabVisible(4, true);
    SSTab2->setTabText(2, QStringLiteral("81-120"));
    for (int c = kRooms + 1; c <= kChannels; ++c) Command1[c]->setVisible(true);
}

void frmmultiprobes::hide_finish_button() {
    chanframe[kSpare]->setVisible(true);
    Command2->setVisible(false);
}

void frmmultiprobes::show_finish_button() {
    chanframe[kSpare]->setVisible(false);
    Command2->setVisible(true);
}

void frmmultiprobes::reset_channel_buttons() {
    // Goes over all channels and not just the rooms, since a probe choice may have marked the
    // upper buttons too.
    for (int c = 1; c <= kChannels; ++c) setChosen(c, false);
}

void frmmultiprobes::markRooms() {
    // This only adds marks. Command2_Click therefore clears the probe marks first, or they would
    // stay among the rooms.
    for (int p = 0; p < kPanels; ++p)
        if (const int r = panelRoom(p)) setChosen(r, true);
    info->MoveFirst();
    setpoints->MoveFirst();
}

void frmmultiprobes::show_panels() {
    // A panel without a room is hidden whole, so its old title and boxes need no clearing.
    for (int p = 0; p < kPanels; ++p) chanframe[p]->setVisible(panelRoom(p) != 0);
    Changechannels();
    for (int p = 0; p < kPanels; ++p)
        if (const int r = panelRoom(p)) chanframe[p]->setTitle(captionOf(r));
    chanBanks();
}

void frmmultiprobes::show_panel_channels() {
    for (int p = 0; p < kPanels; ++p) {
        const int r = panelRoom(p);
        // A panel without a room keeps its boxes; its frame is hidden.
        if (r == 0) continue;
        const auto list = probeList(r);
        for (int j = 0; j < kProbes; ++j) {
            const int k = kProbes * p + j;
            const int c = list[size_t(j)];
            // An empty slot keeps its old text but is hidden together with its temperature box,
            // and captionOf is not asked for channel 0.
            if (c != 0) chan[k]->setText(captionOf(c));
            chan[k]->setVisible(c != 0);
            Temp[k]->setVisible(c != 0);
        }
    }
    info->MoveFirst();
    setpoints->MoveFirst();
}

void frmmultiprobes::Changechannels() {
    const int kept = setpoints->AbsolutePosition();
    for (int p = 0; p < kPanels; ++p)
        if (const int r = panelRoom(p)) chanframe[p]->setTitle(captionOf(r));
    for (int c = 1; c <= kRooms; ++c) Command1[c]->setText(captionOf(c));
    if (kept >= 0) setpoints->setAbsolutePosition(kept);
    info->MoveFirst();
    show_panel_channels();
}

void frmmultiprobes::chanBanks() {
    // The bank sizes are worked out once for the whole pass and then used for each panel.
    const auto sizes = status_cells::bankSizes(*setpoints);
    for (int p = 0; p < kPanels; ++p) bank[p]->setText(status_cells::bankOf(panelRoom(p), sizes));
    info->MoveFirst();
}

// ---------------------------------------------------------------- captions


void frmmultiprobes::Cmdselchan_Click() { setCaptionMode(false, captionmode::kProbesRow); }
void frmmultiprobes::Cmdseldis_Click() { setCaptionMode(true, captionmode::kProbesRow); }

// ---------------------------------------------------------------- rooms and probes

void frmmultiprobes::showFull(bool rooms) {
    ui().MsgBox(QStringLiteral("Channel Display Full"),
                {rooms ? QStringLiteral("There is already 20 channels (maximum) selected,")
                       : QStringLiteral("There is already 10 channels (maximum) selected,"),
                 QStringLiteral("De select at least 1 channel by clicking on the channel number."),
                 QStringLiteral("Then select the new channel number to display.")});
}

void frmmultiprobes::Command1_Click(int i) {
    // One set of buttons does three jobs. Outside set-up a press adds or removes a room panel; the
    // first press in set-up picks the room to edit; later presses add or remove that room's
    // probes. setup_mode and room_chosen decide which.
    if (!info || !Command1.has(i)) return;
    QPointer<frmmultiprobes> self(this);
    // The window may be closed while a message box is open, so this is asked after each box before
    // any member is touched again.
    auto gone = [&] { return !self || !forms.isLoaded(this); };

    if (!setup_mode) {
        if (Command1[i]->chosen()) {
            setChosen(i, false);
            // The loop does not stop at the first match, so a room stored in two panels leaves
            // both.
            for (int p = 0; p < kPanels; ++p)
                if (panelRoom(p) == i) storeCell(p, kRoomColumn, 0);
        } else {
            // Panel 0 is a valid answer, so -1 stands for "none free". With rooms in panels 0 and
            // 2, the new room goes to panel 1.
            int free = -1;
            for (int p = 0; p < kPanels && free < 0; ++p)
                if (panelRoom(p) == 0) free = p;
            if (free < 0) {
                showFull(true);
                if (gone()) return;
            } else {
                storeCell(free, kRoomColumn, i);
                setChosen(i, true);
            }
        }
        info->MoveFirst();
        // The panels are built again from the table just written, so a new room shows at once with
        // the probes stored for it earlier.
        show_panels();
        show_panel_channels();
        return;
    }

    if (!room_chosen) {
        room_chosen = true;
        ui().MsgBox(QStringLiteral("Select a channel Number"),
                    {QStringLiteral("Select or de select 0 to 10 Channels to display in the Channel/Room/Zone panel No. ") +
                     QString::number(i)});
        if (gone()) return;
        show_finish_button();
        show_upper_channel_buttons();
        setup_room = qint16(i);
        // The probes stored for this room are marked first, so that pressing one of them later
        // removes it instead of adding it again.
        for (int c : probeList(i))
            if (c != 0) setChosen(c, true);
        info->MoveFirst();
        return;
    }

    const int row = setup_room - 1;
    // This is a copy taken before any change, so the tests below do not depend on where storeCell
    // moves the cursor.
    const auto list = probeList(setup_room);
    if (Command1[i]->chosen()) {
        setChosen(i, false);
        // Each slot holding the channel is emptied, duplicates included; the other probes keep
        // their slots.
        for (int slot = 1; slot <= kProbes; ++slot)
            if (list[size_t(slot - 1)] == i) storeCell(row, kFirstProbeColumn + slot - 1, 0);
    } else {
        // Slots count from 1 here, which leaves 0 to mean "none free". A list starting 12, 0, 15
        // gives slot 2, stored one column after kFirstProbeColumn.
        int free = 0;
        for (int slot = 1; slot <= kProbes && free == 0; ++slot)
            if (list[size_t(slot - 1)] == 0) free = slot;
        if (free == 0) {
            showFull(false);
            if (gone()) return;
        } else {
            storeCell(row, kFirstProbeColumn + free - 1, i);
            setChosen(i, true);
        }
    }
    // A probe choice changes only the table and the button; the panels are redrawn when
    // Command2_Click ends the set-up.
    info->MoveFirst();
}

void frmmultiprobes::dbaseload_Click() {
    QPointer<frmmultiprobes> self(this);
    // Updating that is still running is stopped through its own button's handler, and the window
    // may be gone when that returns.
    if (buttonEnabled(stopstatus)) {
        cycle->stopstatus_Click();
        if (!self || !forms.isLoaded(this)) return;
    }
    startstatus->setEnabled(false);
    nowstatus->setEnabled(false);
    // Set-up polls nothing: a delayed first poll, a poll now's time-out or the watchdog left
    // running would send, or give Start and Now back half way through the choice.
    cycle->quiet();
    // A second press during set-up ends here, so the room picked and the marks made so far are
    // kept.
    if (setup_mode) return;
    setup_mode = true;
    // The room marks are cleared because during set-up a marked button stands for a probe of the
    // room being edited.
    for (int c = 1; c <= kRooms; ++c) setChosen(c, false);
    ui().MsgBox(QStringLiteral("Select a Channel/Room No."),
                {QStringLiteral("Select 1 Channel/Room/Zone number from the buttons on the left of screen."),
                 QStringLiteral("This will be the Channel/Room/Zone panel that displays the block of,"),
                 QStringLiteral("up to 10 channels of temperature for each Channel/Room/Zone."),
                 QStringLiteral("Up to 20 Channel/Room/Zone panels may be displayed on the screen at any time on 2 "
                                "tabs")});
}

void frmmultiprobes::Command2_Click() {
    if (!info) return;
    hide_finish_button();
    // Both flags must fall before the poll further down: while setup_mode is set, status_do
    // switches Timer4 off after a reply, and the next press would still be read as a probe choice.
    setup_mode = false;
    room_chosen = false;
    hide_upper_channel_buttons();
    // The order matters: the probe marks are cleared, and only then are the rooms marked from the
    // table.
    reset_channel_buttons();
    markRooms();
    show_panels();
    show_panel_channels();
    stopstatus->setEnabled(false);
    info->MoveFirst();
    setpoints->MoveFirst();
    if (!UnitLine::of(forms).portOpen()) return;
    QPointer<frmmultiprobes> self(this);
    cycle->nowstatus_Click();
    if (!self || !forms.isLoaded(this)) return;
    // dbaseload_Click disabled these two for the set-up; they come back here once the poll has
    // been asked for.
    nowstatus->setEnabled(true);
    startstatus->setEnabled(true);
    cycle->single_poll_pending = false;
    // The set-up had silenced the watchdog, so it gets a full new period from here.
    Timer4->restart(PollCycle::kWatchdogMs);
    Text1->setVisible(false);
}

// ---------------------------------------------------------------- polling and the reply

void frmmultiprobes::status_do(const QString& reply) {
    cycle->replyBegins();
    datain = reply;
    // A reply shorter than 19 characters is shown whole, as left() does not fail on it.
    Text10[2]->setText(datain.left(19));
    if (!info) return;
    // The probe boxes in panel order, each with its channel.
    std::vector<int> boxes, probes;
    // The two lists grow in step, so boxes[i] is the place for the reading of probes[i]. If panel
    // 0 has no room and panel 1 has its first and third slots filled, boxes holds 10 and 12. A
    // channel shown in two rooms is listed twice, once for each box.
    for (int p = 0; p < kPanels; ++p) {
        const int r = panelRoom(p);
        if (r == 0) continue;
        const auto list = probeList(r);
        for (int j = 0; j < kProbes; ++j) {
            if (list[size_t(j)] == 0) continue;
            boxes.push_back(kProbes * p + j);
            probes.push_back(list[size_t(j)]);
        }
    }
    const tempstatus::ProbeRecord rec = tempstatus::decodeProbes(datain, probes);
    // The loop runs over the readings decoded and not over the boxes, so after a short reply the
    // remaining boxes keep their earlier text.
    for (size_t i = 0; i < rec.readings.size(); ++i) Temp[boxes[i]]->setText(rec.readings[i]);
    info->MoveFirst();
    // The cycle is told whether the record was complete only after the boxes have been filled.
    cycle->replyEnds(rec.complete);
    // A late reply does not wake the watchdog in the middle of a set-up.
    if (setup_mode) Timer4->setEnabled(false);
}
