// The channel picker, the polling and the database open of the temperature status table and the multi-probe rooms.
#include "status/tables/PolledTable.h"

#include "common/CaptionMode.h"
#include "common/CommandFrame.h"
#include "platform/Ui.h"
#include "platform/SpinControl.h"
#include "status/tables/StatusLayout.h"

#include <QToolButton>

// Command1 is filled while the tabs are built, so its buttons can be reached by channel number
// only after this call.
QWidget* PolledTable::buildPicker() {
    SSTab2 = status_layout::buildPicker(this, Command1);
    return SSTab2;
}

// Copies the button and box pointers and sets handlers on the spin, so all of these must exist
// before the call. It must also come before openDatabase, which reads the refresh seconds through
// the cycle.
void PolledTable::startCycle(GuardCaller guard, int replyTimeoutMs, bool startWritesSeconds) {
    PollCycle::Controls c;
    c.now = nowstatus;
    c.start = startstatus;
    c.stop = stopstatus;
    c.seconds = Text10[1];
    c.lastUpdate = Text10[2];
    c.showCeased = [this](bool on) { Text1->setVisible(on); };
    c.paintLastUpdate = [this](const QColor& colour) { Text10[2]->setBackColor(colour); };
    PollProfile p;
    p.guard = guard;
    p.poll = QByteArray("F") + frame::EOT;
    p.replyTimeoutMs = replyTimeoutMs;
    p.startWritesSeconds = startWritesSeconds;
    cycle = new PollCycle(*this, p, c);
    cycle->nameTimers(*this);

    connect(nowstatus, &QPushButton::clicked, this, [this] { nowstatus_Click(); });
    connect(startstatus, &QPushButton::clicked, this, [this] { startstatus_Click(); });
    connect(stopstatus, &QPushButton::clicked, this, [this] { stopstatus_Click(); });
    // The spin keeps its own value; a step writes the box. The button is released before the
    // step of its click lands, so a step with neither arrow down stores again.
    UpDown1->onChange = [this] {
        Text10[1]->setText(QString::number(UpDown1->Value()));
        if (!UpDown1->upArrow()->isDown() && !UpDown1->downArrow()->isDown()) UpDown1_MouseUp();
    };
    UpDown1->onReleased = [this](platform::UpDown::Direction) { UpDown1_MouseUp(); };
}

bool PolledTable::openDatabase() {
    // Both connections are opened into locals and the seconds loaded before a member changes, so
    // an exception on the way leaves the window's own tables as they were.
    const StatusOpen opened = openStatusDatabase(forms, [this](const QString& path) {
        UnitTables a = openUnitTables(path);
        UnitTables b = openUnitTables(path);
        cycle->loadSeconds(*b.info);
        setpointsTables = std::move(a);
        infoTables = std::move(b);
        // These pointers borrow from the two members just filled and must be set again whenever
        // those are replaced. Until then they are null, which the spin and caption handlers test.
        setpoints = setpointsTables.setpoints.get();
        info = infoTables.info.get();
    });
    switch (opened) {
    case StatusOpen::Opened: return true;
    // Only a cancelled open unloads the window here; both this and an ended one return false, so
    // the caller must stop loading.
    case StatusOpen::Cancelled: forms.Unload(this); return false;
    case StatusOpen::Ended: return false;
    }
    return false;
}

void PolledTable::nowstatus_Click() { cycle->nowstatus_Click(); }
void PolledTable::startstatus_Click() { cycle->startstatus_Click(); }
void PolledTable::stopstatus_Click() { cycle->stopstatus_Click(); }
void PolledTable::send_status_poll() { cycle->send_status_poll(); }

void PolledTable::UpDown1_MouseUp() {
    // A spin step before the tables are open changes only the box.
    if (info) cycle->storeSeconds(*info, window_loading);
}

// The flag is set before Changechannels, which reads it. The store comes last and throws on
// failure, when the new captions already show and the hourglass is off.
void PolledTable::setCaptionMode(bool descriptions, int modeRow) {
    if (!info) return;
    ui().setHourglass(true);
    show_descriptions = descriptions;
    Changechannels();
    ui().setHourglass(false);
    captionmode::store(*info, modeRow, descriptions, captionmode::OnFailure::Throw);
}
