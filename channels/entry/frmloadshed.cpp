// The load shedding window's controls, its loading, the channel button captions, the slot
// boxes and the bank each slot's channel belongs to.
#include "channels/entry/frmloadshed.h"
#include "link/UnitLine.h"

#include "common/CaptionMode.h"
#include "common/CommandFrame.h"
#include "common/PollingGuard.h"
#include "common/SetpointColumns.h"
#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "platform/Clock.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/TextRoom.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using platform::DbError;

namespace {

constexpr int kReplyBaseMs = 500;  // x baud_factor: the wait for an echo
constexpr int kSlots = 100, kSlotColumns = 5, kButtonsPerPage = 40, kButtonColumns = 4;
constexpr int kSlotColumn = setpointcol::loadshed_slot_channel, kLabelColumn = setpointcol::channel_label,
              kDescriptionColumn = setpointcol::channel_description;
constexpr int kFirstBankColumn = 78, kBanks = 5;
constexpr std::int32_t kGreen = 0xFF00, kRed = 0xFF;

// The channel button pages.
const char* const kPages[] = {"1 - 40", "41 - 80", "81-100"};

// The four plant-wide values: box, label, tag, column of row 0, spin range, tool tip.
struct ValueBox {
    int index;
    const char* label;
    const char* tag;
    int column;
    int spinMin, spinMax;
    const char* tip;
};
const ValueBox kValueBoxes[] = {
    {82, "Load Shed Time in Seconds", "101010961", 96, 1, 300,
     "Set the time in seconds each channel turns on/off in load shedding."},
    {83, "Watts Per Pulse", "102010971", 97, 0, 30000, "Set the number of watts = each energy pulse from the power meter."},
    {84, "Contract Rate KW", "103012081", 208, 1, 30000, "Set the contract rate."},
    {85, "Load Shed Pulse Delay", "110010991", 99, 0, 30000, "Set the relay debounce time."},
};

// A cell as the boxes show it: empty for Null, numbers without a trailing ".0".
QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok ? platform::NumText(n) : v.toString();
}

// A bank count as a whole number; anything else counts as none.
qint64 wholeOr0(const QVariant& v) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    if (!ok || std::fabs(n) > 1e9) return 0;
    return qint64(std::llround(n));
}

// "Data Base Invalid", then everything is closed a second later. Only the program's services
// are used: the window may be gone once the box is up.
void databaseInvalid(Forms& f) {
    showDataBaseInvalid(f.ui);
    selection::databaseFailed(f);
}

}  // namespace

frmloadshed::frmloadshed(Forms& f) : Form(f), SetpointWriter(*this, GuardCaller::LoadShed, kReplyBaseMs) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::LoadShedEcho, "frmloadshed.ret_handel", [this](const QString& reply) { ret_handel(reply); });
    forms.replies.answer(this, ReplyQuestion::LoadShedEchoAwaited, [this] { return echo_awaited_chars(); });
    setObjectName(QStringLiteral("frmloadshed"));
    setCaption(QStringLiteral("Set up Load Shed Channels"));
    buildLayout();
    wireWrites();
}

frmloadshed::~frmloadshed() = default;

void frmloadshed::buildLayout() {
    auto* top = new QHBoxLayout(this);

    // Channel buttons on their three pages, the caption mode below them.
    auto* left = new QVBoxLayout;
    SSTab2 = new QTabWidget(this);
    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget(SSTab2);
        auto* g = new QGridLayout(page);
        g->setSpacing(1);
        for (int k = 0; k < kButtonsPerPage && p * kButtonsPerPage + k < kSlots; ++k) {
            const int n = p * kButtonsPerPage + k + 1;
            auto* b = new QPushButton(QString::number(n), page);
            b->setToolTip(QStringLiteral("Select channel to change/view setpoints"));
            b->setMouseTracking(true);
            b->installEventFilter(this);
            connect(b, &QPushButton::clicked, this, [this, n] { Command1_Click(n); });
            Command1.add(n, b);
            g->addWidget(b, k / kButtonColumns, k % kButtonColumns);
        }
        g->setRowStretch(kButtonsPerPage / kButtonColumns, 1);
        SSTab2->addTab(page, QLatin1String(kPages[p]));
    }
    left->addWidget(SSTab2);
    auto* selection = new QGroupBox(QStringLiteral("Channel Selection"), this);
    auto* sl = new QHBoxLayout(selection);
    Cmdselchan = new QPushButton(QStringLiteral("Frostrel Numbers"), selection);
    Cmdselchan->setToolTip(QStringLiteral("Display Frostrel channel numbers"));
    Cmdseldis = new QPushButton(QStringLiteral("Channel Discriptions"), selection);
    Cmdseldis->setToolTip(QStringLiteral("Display User channel discriptions"));
    sl->addWidget(Cmdselchan);
    sl->addWidget(Cmdseldis);
    connect(Cmdselchan, &QPushButton::clicked, this, [this] { Cmdselchan_Click(); });
    connect(Cmdseldis, &QPushButton::clicked, this, [this] { Cmdseldis_Click(); });
    left->addWidget(selection);
    top->addLayout(left);

    // The slots: priority, box, bank, in columns of twenty.
    auto* middle = new QVBoxLayout;
    auto* explanation = new QLabel(
        QStringLiteral("Box = The channel to turn OFF in the order of the number to the right of the box. The number in "
                       "blue is the bank that the channel (in the box) belongs to, (0 = none)."),
        this);
    explanation->setWordWrap(true);
    middle->addWidget(explanation);
    Label41.add(1, new QLabel(QStringLiteral("Select a Channel Number from the Left to Turn off, for the current "
                                             "Coloured Box Priority Number."),
                              this));
    Label41[1]->setWordWrap(true);
    Label41[1]->hide();
    middle->addWidget(Label41[1]);
    auto* slotGrid = new QGridLayout;
    slotGrid->setSpacing(1);
    const int perColumn = kSlots / kSlotColumns;
    for (int i = 0; i < kSlots; ++i) {
        const int row = i % perColumn, col = (i / perColumn) * 3;
        auto* priority = new QLabel(QString::number(i + 1), this);
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        // As wide as the longest choice it shows, so the five columns fit a 1024 pixel screen.
        box->setFixedWidth(platform::roomFor(box, QStringLiteral("Ch 100")));
        auto* bank = new QLabel(QStringLiteral("0"), this);
        // A slot's priority and its bank read as two numbers ("21" "0", never "210").
        bank->setContentsMargins(bank->fontMetrics().horizontalAdvance(QLatin1Char(' ')), 0, 0, 0);
        platform::setForeColour(bank, platform::bgr(0xFF0000));
        Label39.add(i, priority);
        Text6.add(i, box);
        Label40.add(i, bank);
        slotGrid->addWidget(box, row, col);
        slotGrid->addWidget(priority, row, col + 1);
        slotGrid->addWidget(bank, row, col + 2);
    }
    middle->addLayout(slotGrid);
    middle->addStretch();
    top->addLayout(middle, 1);

    // The unit, the values, the banks and the buttons.
    auto* right = new QGridLayout;
    int r = 0;
    right->addWidget(new QLabel(QStringLiteral("Frostrel ID"), this), r, 0);
    Text10 = new QLineEdit(this);
    Text10->setReadOnly(true);
    right->addWidget(Text10, r++, 1);
    for (const ValueBox& v : kValueBoxes) {
        auto* box = new QLineEdit(this);
        box->setProperty("Tag", QLatin1String(v.tag));
        box->setToolTip(QLatin1String(v.tip));
        auto* spin = new platform::UpDown(this);
        spin->setProperty("Tag", QLatin1String(v.tag));
        spin->setToolTip(QLatin1String(v.tip));
        spin->setMin(v.spinMin);
        spin->setMax(v.spinMax);
        spin->setIncrement(1);
        spin->setBuddy(box);
        box->setMinimumWidth(platform::roomFor(box, QString::number(v.spinMax) + QLatin1Char('0')));
        Text1.add(v.index, box);
        UpDwn1.add(v.index, spin);
        right->addWidget(new QLabel(QLatin1String(v.label), this), r, 0);
        right->addWidget(box, r, 1);
        right->addWidget(spin, r++, 2);
    }
    for (int b = 0; b < kBanks; ++b) {
        Label1.add(b, new QLabel(QStringLiteral("Chan's in Bank %1").arg(b + 1), this));
        Label18.add(19 + b, new QLabel(QStringLiteral("None"), this));
        right->addWidget(Label1[b], r, 0);
        right->addWidget(Label18[19 + b], r++, 1);
    }
    Command2.add(0, new QPushButton(QStringLiteral("         Setup   Load Shedding"), this));
    Command2[0]->setToolTip(QStringLiteral("Set up load shedding channels."));
    Command2.add(1, new QPushButton(QStringLiteral("   Finish Setup Load Shedding"), this));
    Command2[1]->setToolTip(QStringLiteral("Finish setting up load shedding channels."));
    Command3 = new QPushButton(QStringLiteral("  Send To Frostrel"), this);
    Command3->setToolTip(QStringLiteral("Send the load shedding channels to the Frostrel."));
    printloadshed = new QPushButton(QStringLiteral("Print Load Shed Settings"), this);
    for (QPushButton* b : {Command2[0], Command2[1], Command3, printloadshed}) right->addWidget(b, r++, 0, 1, 3);
    connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(printloadshed, &QPushButton::clicked, this, [this] { printloadshed_Click(); });
    right->setRowStretch(r, 1);
    top->addLayout(right);

    oldvalue = new QLineEdit(this);
    sent_to_frostrel = new QLineEdit(this);
    return_string = new QLineEdit(this);
    for (QLineEdit* hidden : {oldvalue, sent_to_frostrel, return_string}) hidden->hide();
    Timer1 = new platform::Timer(clock(), this);
    Timer4 = new platform::Timer(clock(), this);
}

// ---------------------------------------------------------------- loading

// The unit's database; a missing file is located by the operator. False when the window was
// unloaded (cancelled) or the program ends.
bool frmloadshed::openDatabase() {
    QString path = unitDatabasePath(forms);
    bool located = false;
    for (;;) {
        try {
            UnitTables t = path.isEmpty() ? openUnitTables(forms) : openUnitTables(path);
            db = std::move(t.db);
            setpoints = std::move(t.setpoints);
            info = std::move(t.info);
            return true;
        } catch (const DbError& e) {
            if (e.kind != DbError::NotFound) {
                // A file the operator chose that will not open is no database for this unit.
                if (located)
                    showNoDataBase(ui());
                else
                    ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
                ui().EndProgram();
                return false;
            }
        }
        const Held<frmloadshed> self(*this);
        const QString chosen = locateUnitDatabase(forms, Text10->text(), [&self] { return bool(self); });
        if (!self) return false;
        if (chosen.isEmpty()) {
            forms.Unload(this);
            return false;
        }
        path = chosen;
        located = true;
    }
}

void frmloadshed::Form_Load() {
    Text10->setText(selection::unitId(forms));
    Forms& f = forms;
    const Held<frmloadshed> self(*this);
    if (!openDatabase()) {
        // Cancelled: the window is gone and the database counts as invalid.
        if (!self && !f.ui.ended()) databaseInvalid(f);
        return;
    }
    // Writes go out with the window's preamble; a write still pending shows green.
    window_loading = true;
    Preamble = frame::Preamble(frame::kLoadShed);
    normal_colour = platform::kWindowBackground;
    pending_colour = UnitLine::of(forms).portOpen() ? kGreen : normal_colour;
    try {
        // The caption mode, stored as descriptions when the cell is empty.
        captions_by_description = captionmode::load(*info, captionmode::kLoadShedRow, captionmode::OnFailure::Throw);
        info->MoveFirst();
        chan_button_captions();
        // The order's slots, then the four values of row 0.
        for (int i = 0; i < kSlots; ++i) {
            setpoints->setAbsolutePosition(i);
            show_slot(i, setpoints->Fields(kSlotColumn));
        }
        setpoints->MoveFirst();
        for (const ValueBox& v : kValueBoxes) Text1[v.index]->setText(cellText(setpoints->Fields(v.column)));
        Command3->setEnabled(UnitLine::of(forms).portOpen());
        slot_banks_show();
    } catch (const std::exception&) {
        if (info && info->editing()) info->CancelUpdate();
        databaseInvalid(f);
    }
}

// ---------------------------------------------------------------- captions and slotGrid

void frmloadshed::chan_button_captions() {
    saved_row = setpoints->AbsolutePosition();
    setpoints->MoveFirst();
    const int column = captions_by_description ? kDescriptionColumn : kLabelColumn;
    for (int n = 1; n <= kSlots; ++n) {
        Command1[n]->setText(cellText(setpoints->Fields(column)));
        setpoints->MoveNext();
    }
    if (saved_row >= 0) setpoints->setAbsolutePosition(saved_row);
}

void frmloadshed::show_slot(int i, const QVariant& stored) {
    // An empty cell is no channel, as the order write sends it.
    const qint64 v = wholeOr0(stored);
    if (v == 0) {
        Text6[i]->setText(QStringLiteral("Skip"));
        platform::setForeColour(Text6[i], kRed);
    } else {
        Text6[i]->setText((v < 10 ? QStringLiteral("Ch  ") : QStringLiteral("Ch ")) + QString::number(v));
    }
}

void frmloadshed::slot_banks_show() {
    // Where each bank's channels end in the order, and the range captions from the same counts.
    setpoints->MoveFirst();
    qint64 upTo[kBanks];
    qint64 total = 0;
    for (int b = 0; b < kBanks; ++b) {
        const qint64 count = wholeOr0(setpoints->Fields(kFirstBankColumn + b));
        Label18[19 + b]->setText(count != 0 ? QString::number(total + 1) + QStringLiteral(" to ") +
                                                  QString::number(total + count)
                                            : QStringLiteral("None"));
        total += count;
        upTo[b] = total;
    }
    // The bank of each slot's channel.
    for (int i = 0; i < kSlots; ++i) {
        const QString text = Text6[i]->text();
        int bank = 0;
        if (text != QLatin1String("None") && text != QLatin1String("Skip")) {
            const double c = platform::Val(text.right(3));
            for (int b = 0; b < kBanks && bank == 0; ++b)
                if (c <= double(upTo[b])) bank = b + 1;
        }
        Label40[i]->setText(QString::number(bank));
    }
}
