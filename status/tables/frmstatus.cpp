// The temperature status table: its controls, made from tables, and its load.
#include "status/tables/frmstatus.h"
#include "link/UnitLine.h"

#include "common/CaptionMode.h"
#include "common/CommandFrame.h"
#include "common/InfoCells.h"
#include "link/Selection.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/SpinControl.h"
#include "platform/Ui.h"
#include "status/tables/StatusCells.h"
#include "status/tables/StatusLayout.h"

#include <QGridLayout>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

using platform::ControlArray;
using platform::DbError;

using status_layout::box;

namespace {

// Builds the temperature table from tables of member pointers, connects its clicks and fills it on
// load. The constructor lays out the controls before it makes the timers and connects the buttons,
// because those steps use the finished controls. Loading reads the caption mode and the row
// channels from the database, and starts the alarm flash and the polling only when that has
// succeeded. The methods share the info and setpoints recordsets together with their current
// positions, so a helper that reads a row also moves the record for its caller.
constexpr int kChannels = 200;
constexpr int kRowChannelColumn = infocell::kStatusColumn;  // status_row_channel
constexpr int kSpinMin = 10, kSpinMax = 30;

// The boxes of one display row: where each sits in its frame, its design text and tool tip.
struct RowBox {
    // A pointer to the member array lets one loop in buildRow make every kind of box and file it
    // under the row's index.
    ControlArray<ColourBox> frmstatus::*array;
    int row, column, span;
    const char* text;
    const char* tip;
};
const RowBox kRowBoxes[] = {
    {&frmstatus::Temp, 0, 0, 2, "", "The current temperature. Click to display setpoints for this channel."},
    {&frmstatus::alarm, 0, 2, 1, "Alarm", nullptr},
    {&frmstatus::bank, 0, 3, 1, "", nullptr},
    {&frmstatus::assoc1, 1, 0, 1, "", nullptr},
    {&frmstatus::assoc2, 1, 1, 1, "", nullptr},
    {&frmstatus::assoc3, 1, 2, 1, "", nullptr},
    {&frmstatus::pid, 1, 3, 1, "PID Sol", nullptr},
    {&frmstatus::liquid, 2, 0, 1, "Liquid", nullptr},
    {&frmstatus::fans, 2, 1, 1, "Fans", nullptr},
    {&frmstatus::defrost, 2, 2, 1, "Defrost", nullptr},
    {&frmstatus::suction, 2, 3, 1, "Suction", nullptr},
};

const char* const kBankRows[] = {"Temp", "Suc", "Dis", "Liq", "Level"};

using Button = status_layout::Button<frmstatus>;
const Button kButtons[] = {
    {&frmstatus::nowstatus, "nowstatus", "&Get Current Status Now", "Upload the current status of the Frostrel NOW"},
    {&frmstatus::startstatus, "startstatus", "Start Updateing Current Status",
     "Start automatic uloading current data from the Frostrel at the set intervals"},
    {&frmstatus::stopstatus, "stopstatus", "St&op Updating Current Status", "Stops loading current data from the Frostrel"},
    {&frmstatus::printgraph, "printgraph", "Print Current Status", "Print the current status"},
    {&frmstatus::Command2, "Command2", "Clear all Selected", nullptr},
    {&frmstatus::Cmdselchan, "Cmdselchan", "Frostrel Numbers", "Display Frostrel channel numbers"},
    {&frmstatus::Cmdseldis, "Cmdseldis", "Channel Discriptions", "Display User channel discriptions"},
    {&frmstatus::dbaseload, "dbaseload", "", "Start logging any new incoming data to the data base"},
    {&frmstatus::dbaseclear, "dbaseclear", "", "Clear all data in the data base"},
};

}  // namespace

frmstatus::frmstatus(Forms& f) : PolledTable(f) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::TemperatureTable, "frmstatus.status_do", [this](const QString& reply) { status_do(reply); });
    // The stop button's state serves as the polling flag. isEnabledTo(this) looks at the button
    // only up to this window, so disabling the window itself does not make polling look stopped.
    forms.replies.answer(this, ReplyQuestion::StatusTablePolling, [this] { return int(stopstatus->isEnabledTo(this)); });
    setObjectName(QStringLiteral("frmstatus"));
    setCaption(QStringLiteral("Current Temperature Status"));
    buildLayout();

    startCycle(GuardCaller::Status, 4000, true);
    Timer2 = new platform::Timer(clock(), this, 1000, false);
    Timer2->onTimer = [this] { Timer2_Timer(); };

    for (const auto& [c, button] : Command1) {
        // The copy is needed because a C++17 lambda cannot capture a structured binding; each
        // button keeps its own channel number.
        const int channel = c;
        connect(button, &QPushButton::clicked, this, [this, channel] { Command1_Click(channel); });
    }
    for (const auto& [r, box] : Temp) {
        const int row = r;
        connect(box, &ColourBox::clicked, this, [this, row] { Temp_Click(row); });
    }
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Cmdselchan, &QPushButton::clicked, this, [this] { Cmdselchan_Click(); });
    connect(Cmdseldis, &QPushButton::clicked, this, [this] { Cmdseldis_Click(); });
    connect(printgraph, &QPushButton::clicked, this, [this] { printgraph_Click(); });
    // dbaseload and dbaseclear have no action.
}

// ---------------------------------------------------------------- layout

QWidget* frmstatus::buildRow(int i) {
    // This must come before chanframe[i] is read, since the call is what supplies the row's frame
    // and the grid inside it.
    QGridLayout* grid = status_layout::buildChannelFrame(this, chanframe, i, 2);
    QGroupBox* frame = chanframe[i];
    for (const RowBox& r : kRowBoxes) {
        ColourBox* b = box(frame, QString::fromLatin1(r.text), r.tip);
        (this->*(r.array)).add(i, b);
        // Temp spans columns 0 and 1 of the four, which is why the alarm box starts at column 2.
        grid->addWidget(b, r.row, r.column, 1, r.span);
    }
    QFont big = Temp[i]->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Temp[i]->setFont(big);
    bank[i]->setBackColor(colours::kLightGreen);
    return frame;
}

QWidget* frmstatus::buildBankGrid() {
    auto* panel = new QGroupBox(this);
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(2);
    for (int r = 0; r < 5; ++r) grid->addWidget(new QLabel(QString::fromLatin1(kBankRows[r]), panel), r + 1, 0);
    for (int b = 0; b < 5; ++b) {
        auto* head = new QLabel(QStringLiteral("Bnk %1").arg(b + 1), panel);
        head->setAlignment(Qt::AlignCenter);
        Label2.add(b, head);
        grid->addWidget(head, 0, b + 1);
        TempP.add(b, box(panel, {}));
        grid->addWidget(TempP[b], 1, b + 1);
        for (int k = 0; k < 3; ++k) {
            // The boxes are numbered bank by bank, with Suc, Dis and Liq in turn: b = 2 uses 6, 7
            // and 8, in grid rows 2 to 4.
            suc.add(3 * b + k, box(panel, {}));
            grid->addWidget(suc[3 * b + k], 2 + k, b + 1);
        }
    }
    // Index 15 follows the 5 * 3 values above. The "Level" row has this single box, under the
    // first bank.
    suc.add(15, box(panel, {}));
    grid->addWidget(suc[15], 5, 1);
    return panel;
}

void frmstatus::buildLayout() {
    auto* top = new QVBoxLayout(this);
    auto* rows = new QGridLayout;
    rows->setSpacing(3);
    for (int i = 0; i < kRows; ++i) rows->addWidget(buildRow(i), i / 5, i % 5);
    top->addLayout(rows);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildBankGrid());

    auto* infoPanel = status_layout::buildInfoPanel(this, Text10, UpDown1, Text1, kSpinMin, kSpinMax);
    bottom->addLayout(infoPanel);

    auto* buttons = status_layout::buildButtons<frmstatus>(this, kButtons, 5);
    for (QPushButton* idle : {dbaseload, dbaseclear}) {
        QPalette p = idle->palette();
        p.setColor(QPalette::Button, colours::kLightGreen);
        idle->setPalette(p);
        idle->setAutoFillBackground(true);
    }
    bottom->addLayout(buttons);
    bottom->addWidget(buildPicker(), 1);
    top->addLayout(bottom);
}

// ---------------------------------------------------------------- load

void frmstatus::Form_Load() {
    window_loading = true;
    Text10[0]->setText(selection::unitId(forms));
    if (!openDatabase()) return;
    // The spin only takes a loaded value inside its own range.
    UpDown1->setValue(int(platform::RoundHalfEven(platform::Val(Text10[1]->text()))));
    try {
        info->MoveFirst();
        // With Throw, a failed read ends in the catch below and is reported as an invalid
        // database.
        show_descriptions = captionmode::load(*info, captionmode::kStatusRow, captionmode::OnFailure::Throw);
        selected_colour = colours::kGreen;
        // The printed report compares the indicators with this colour to print OFF or NO, so it
        // has to equal the face colour they are reset to below.
        normal_colour = colours::buttonFace();
        Changechannels();
        setpoints->MoveFirst();
        cycle->setConnected(UnitLine::of(forms).portOpen());
        layout_rows();
        window_loading = false;
        setpoints->MoveFirst();
        info->MoveFirst();
        for (int i = 0; i < kRows; ++i) {
            const int c = rowChannel(i);
            // Channel 0 means the row is empty and has no button to mark.
            if (c != 0) Command1[c]->setChosen(true, selected_colour, normal_colour);
            // The question marks stand until a reply brings a value for the box.
            for (auto* a : {&Temp, &assoc1, &assoc2, &assoc3}) (*a)[i]->setText(QStringLiteral("????"));
            for (auto* a : {&alarm, &suction, &defrost, &fans, &liquid, &pid}) (*a)[i]->setBackColor(colours::buttonFace());
        }
        // rowChannel left info on the last display row, so it is put back on the first record.
        info->MoveFirst();
    } catch (const std::exception&) {
        showDataBaseInvalid(ui());
        selection::databaseFailed(forms);
        return;
    }
    Timer2->setEnabled(true);
    // The window may be gone when the first poll returns. The QPointer is then null and is tested
    // first, so nothing below touches a destroyed window.
    QPointer<frmstatus> self(this);
    cycle->startFirstPoll();
    if (!self || !forms.isLoaded(this)) return;
    reset_pid_fan_text();
}

void frmstatus::Form_Unload() { runWindowUnload(forms, objectName()); }

// Display row i is record i of info, counted from 0. The call leaves info on that record, so a
// caller that relies on the first record must move back.
int frmstatus::rowChannel(int i) {
    info->setAbsolutePosition(i);
    return status_cells::channel(info->Fields(kRowChannelColumn), kChannels);
}
