// The plant window's frame: controls, load and unload, view switch, polling and the timers.
#include "status/tables/frmstatusp.h"
#include "link/UnitLine.h"
#include "common/CommandFrame.h"
#include "common/InfoCells.h"

#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "common/FrameFace.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/TextRoom.h"
#include "status/tables/PlantStatus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds the plant pressure window, opens its tables and hands the polling over to one PollCycle.
// The constructor registers for two kinds of reply and builds the controls before it creates the
// cycle, which is given those controls. Form_Load then opens the tables, resets colours and boxes,
// and starts the first poll last. When the cycle's highlight ends, the alarm request of the
// compressor monitors goes out. The flash timer runs beside the cycle and repaints only the alarm
// box, and one button switches between the plant table and the add-on view.
constexpr int kAlarmFlashMs = 500;
// The banners are filled with this text and also given room for it, so a longer wording widens
// them.
const QString kCeased = QStringLiteral("COMMUNICATIONS HAVE CEASED");

PollProfile plantProfile() {
    PollProfile p;
    p.guard = GuardCaller::Statusp;
    p.poll = QByteArray("T") + frame::EOT;
    p.answer = ReplyKind::PlantTable;
    p.replyTimeoutMs = 3000;
    p.resend = false;
    p.stopEndsWatchdog = false;
    p.nowHidesBanners = false;
    p.secondsRow = infocell::plant_refresh_seconds.row;
    p.replyChars = plantstatus::kReplyChars;
    return p;
}

}  // namespace

// The colours are set before buildFrame because the add-on boxes take light_yellow as they are
// made. The cycle comes after buildFrame because it receives the finished buttons and boxes.
frmstatusp::frmstatusp(Forms& f) : Form(f) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::PlantTable, "frmstatusp.statusp_do", [this](const QString& reply) { statusp_do(reply); });
    forms.replies.take(this, ReplyKind::CompressorAddon, "frmstatusp.statuspa_do", [this](const QString& reply) { statuspa_do(reply); });
    setObjectName(QStringLiteral("frmstatusp"));
    setCaption(QStringLiteral("Current Pressure Status"));
    light_red = QColor(255, 128, 128);
    green = QColor(0, 255, 0);
    yellow = QColor(255, 255, 0);
    button_face = colours::buttonFace();
    light_yellow = QColor(255, 255, 192);
    pink = QColor(255, 128, 255);
    buildFrame();

    // The banners and the highlight colour are reached through callbacks, so one call switches
    // both banners together.
    cycle = std::make_unique<PollCycle>(
        *this, plantProfile(),
        PollCycle::Controls{nowstatus, startstatus, stopstatus, Text10[1], Text10[2],
                            [this](bool on) {
                                Text1->setVisible(on);
                                Text2->setVisible(on);
                            },
                            [this](const QColor& c) { Text10[2]->setBackColor(c); }});
    // The highlight's end is the after-reply timer: from version 8 the monitor alarms follow.
    cycle->onHighlightEnd = [this] { send_addon_poll(); };
    Timer3 = new platform::Timer(clock(), this, kAlarmFlashMs, true);
    Timer3->onTimer = [this] { Timer3_Timer(); };
}

// Defined here and not in the header, which only forward declares Recordset: unique_ptr needs the
// complete type to delete it.
frmstatusp::~frmstatusp() = default;

// Stacks the window from top to bottom: the button bar, the first banner, the table with the
// add-on view over it, and the second banner.
void frmstatusp::buildFrame() {
    auto* top = new QVBoxLayout(this);
    auto button = [this](const char* name, const char* text, const char* tip) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        return b;
    };
    stopstatus = button("stopstatus", "St&op Updating Current Status", "Stops loading current data from the Frostrel");
    startstatus = button("startstatus", "Start Updateing Current Status",
                         "Start automatic uloading current data from the Frostrel at the set intervals");
    nowstatus = button("nowstatus", "&Get Current Status Now", "Upload the current status of the Frostrel NOW");
    printgraph = button("printgraph", "Print Current Status", "Print the current status");
    dbaseload = button("dbaseload", "Motorvex Status", "Displays individual compressor status from Motorvexs");
    // Nothing is polled yet, so there is nothing to stop.
    stopstatus->setEnabled(false);
    connect(stopstatus, &QPushButton::clicked, this, [this] { stopstatus_Click(); });
    connect(startstatus, &QPushButton::clicked, this, [this] { startstatus_Click(); });
    connect(nowstatus, &QPushButton::clicked, this, [this] { nowstatus_Click(); });
    connect(printgraph, &QPushButton::clicked, this, [this] { printgraph_Click(); });
    connect(dbaseload, &QPushButton::clicked, this, [this] { dbaseload_Click(); });

    for (int i = 0; i < 3; ++i) Text10.add(i, new ColourBox(QString(), this));
    Text10[0]->hide();
    Text10[1]->setReadOnly(false);
    Text10[1]->setToolTip(QStringLiteral("The time in seconds between updates from the Frostrel"));
    Text10[2]->setText(QStringLiteral("????"));
    Text10[2]->setMinimumWidth(150);
    Text10[2]->setBackColor(QColor(255, 255, 192));
    Text10[2]->setToolTip(QStringLiteral("The (Frostrel) time of the last update from the Frostrel"));
    UpDown1 = new platform::UpDown(this);
    UpDown1->setMin(10);
    UpDown1->setMax(30);
    UpDown1->setValue(10);
    UpDown1->setBuddy(Text10[1]);
    UpDown1->setToolTip(Text10[1]->toolTip());
    // The arrow steps on its click, after the release: the store follows the step.
    UpDown1->onChange = [this] { UpDown1_MouseUp(); };
    auto banner = [this] {
        auto* b = new QLineEdit(kCeased, this);
        b->setReadOnly(true);
        b->setStyleSheet(QStringLiteral("color: red; background: yellow; font-weight: bold"));
        b->ensurePolished();  // the bold font is the sheet's
        platform::keepRoomFor(b, kCeased);
        b->hide();
        return b;
    };
    Text1 = banner();
    Text2 = banner();

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{stopstatus, startstatus, nowstatus, printgraph, dbaseload})
        bar->addWidget(w);
    bar->addWidget(new QLabel(QStringLiteral("Update Time (sec)"), this));
    bar->addWidget(Text10[1]);
    bar->addWidget(UpDown1);
    bar->addWidget(new QLabel(QStringLiteral("Last Update"), this));
    bar->addWidget(Text10[2]);
    bar->addStretch();
    top->addLayout(bar);
    top->addWidget(Text1);

    buildTable();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(table);
    scroll->setWidgetResizable(true);
    buildAddonView();
    // buildAddonView makes Picture1 without a parent, so it gets one here. The filled background
    // keeps the table below from showing through.
    Picture1->setParent(this);
    Picture1->setAutoFillBackground(true);
    Picture1->hide();
    // The add-on view lies over the table in the same place.
    auto* body = new QGridLayout;
    body->addWidget(scroll, 0, 0);
    body->addWidget(Picture1, 0, 0);
    top->addLayout(body, 1);
    top->addWidget(Text2);
}

// The order matters: tables first, then the period, the colours, the banks and stages, and the
// poll after them. A cancelled or failed open, or a failure while banks and stages are laid out,
// returns before polling starts.
void frmstatusp::Form_Load() {
    showMaximized_();
    window_loading = true;
    Text10[0]->setText(selection::unitId(forms));
    setAlm(QStringLiteral("No alarms are active"));
    // A missing file may be located by the operator, as in the temperature table.
    const StatusOpen opened = openStatusDatabase(forms, [this](const QString& path) {
        // The tables stay in a local until the moves and the stored seconds have worked. If one of
        // these throws, db, setpoints and info keep what they had.
        UnitTables t = openUnitTables(path);
        t.info->MoveFirst();
        t.info->MoveLast();
        cycle->loadSeconds(*t.info);
        db = std::move(t.db);
        setpoints = std::move(t.setpoints);
        info = std::move(t.info);
    });
    // Only a cancelled search closes the window; another failure just returns and leaves it open.
    // The next test reads a local, so it may follow the unload.
    if (opened == StatusOpen::Cancelled) forms.Unload(this);
    if (opened != StatusOpen::Opened) return;
    // A stored period beyond the arrows' range stays as it is; the arrows keep theirs.
    UpDown1->setValue(int(platform::RoundHalfEven(platform::Val(Text10[1]->text()))));
    try {
        info->MoveFirst();
    } catch (const std::exception&) {
    }
    Preamble = frame::Preamble(frame::kAlarmAddOn);
    // Green on the first button goes with selected_addon = 0 below, the same state that
    // CompSelect_Click leaves for index 0.
    for (auto [i, b] : CompSelect) setButtonColour(b, i == 0 ? green : button_face);
    selected_addon = 0;
    for (int i = 0; i <= 35; ++i) Text3[i]->setBackColor(light_yellow);

    QPointer<frmstatusp> self(this);
    try {
        setpoints->MoveFirst();
        cycle->setConnected(UnitLine::of(forms).portOpen());
        // While this is set, storeSeconds is told that the window is still loading, so the value
        // put into the arrows above can be told from an operator's step.
        window_loading = false;
        chanBanks();
        stages();
    } catch (const std::exception&) {
        showDataBaseInvalid(ui());
        selection::databaseFailed(forms);
        return;
    }
    cycle->startFirstPoll();
    // The first poll can run code that closes the window; the names are built only if the object
    // still exists.
    if (!self) return;
    build_alarm_names();
}

// Passes on the object name set in the constructor, so a change of that name changes what is
// unloaded here.
void frmstatusp::Form_Unload() { runWindowUnload(forms, objectName()); }

// ---------------------------------------------------------------- polling

void frmstatusp::nowstatus_Click() { cycle->nowstatus_Click(); }
void frmstatusp::startstatus_Click() { cycle->startstatus_Click(); }
void frmstatusp::stopstatus_Click() { cycle->stopstatus_Click(); }

// info stays null until the tables have been opened, and then there is no place to store the
// seconds.
void frmstatusp::UpDown1_MouseUp() {
    if (info) cycle->storeSeconds(*info, window_loading);
}

// The flag turns over on each tick, alarm or not, but shows only while the box reads YES: light
// red and yellow change places every 500 ms, one full flash a second. With another text the box is
// back to light yellow at the next tick.
void frmstatusp::Timer3_Timer() {
    alarm_flash = !alarm_flash;
    ColourBox* box = Text3[24];
    if (box->text() != QLatin1String("YES")) box->setBackColor(light_yellow);
    else box->setBackColor(alarm_flash ? light_red : yellow);
}

// ---------------------------------------------------------------- view switch

void frmstatusp::dbaseload_Click() {
    // The caption names the view that a click leads to. Caption and view are switched by separate
    // tests; they start in step, "Motorvex Status" with the add-on view hidden, and a click turns
    // both.
    if (dbaseload->text() != QLatin1String("Motorvex Status")) {
        dbaseload->setText(QStringLiteral("Motorvex Status"));
        dbaseload->setToolTip(QStringLiteral("Displays individual compressor status from Motorvexs"));
    } else {
        dbaseload->setText(QStringLiteral("Frostrel Status"));
        dbaseload->setToolTip(QStringLiteral("Displays the Frostrel compressor status"));
    }
    // isHidden tells whether the view itself was hidden, whatever the state of the window around
    // it. Both views share a grid cell, so raise is needed to put this one on top.
    if (Picture1->isHidden()) {
        Picture1->show();
        Picture1->raise();
    } else {
        Picture1->hide();
    }
}
