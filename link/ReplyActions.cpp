// The reply actions: each reply handed to the window that takes its kind, the modem's results,
// the unit's notices and the new-alarm notice.
#include "link/ReplyActions.h"

#include "link/UnitLine.h"
#include "platform/Ui.h"

namespace replies {

// A window-open flag of the frame; none while the frame is not loaded.
bool flag(Forms& forms, ReplyQuestion open) { return forms.replies.ask(open) > 0; }

// Hands the reply to the window that takes its kind; nothing when that window is not loaded.
void deliver(ccForm1& w, ReplyKind kind) {
    if (const auto r = w.forms.replies.route(kind)) {
        if (w.traceDispatch && !r->name.isEmpty()) w.traceDispatch(r->name);
        r->take(QString(w.test3));
    }
}

bool asked(const ccForm1& w, ReplyQuestion q) { return w.forms.replies.ask(q) > 0; }

bool transferOrLogUploadRunning(const ccForm1& w);

Outcome noDialTone(ccForm1& w) {
    if (!modemLineOpen(w)) return Outcome::Refused;
    w.cancel_dial_Click();
    w.ui().MsgBox(QStringLiteral("No Dial Tone"),
                  {QStringLiteral("There was no dial tone detected."), QStringLiteral("Make sure the phone line is connected")});
    return Outcome::Handled;
}

Outcome busy(ccForm1& w) {
    if (!modemLineOpen(w)) return Outcome::Refused;
    w.cancel_dial_Click();
    w.cmdOK->setEnabled(false);
    w.ui().MsgBox(QStringLiteral("Busy"), {QStringLiteral("The number dialed is busy."),
                                           QStringLiteral("The program will hang up the phone and"),
                                           QStringLiteral("try again in 30 seconds after this message is acknowlaged."),
                                           QStringLiteral("To cancel Press Cancel Re-Dial")});
    w.Timer2->setEnabled(true);
    w.cancel_redial->setEnabled(true);
    w.ProgressBar1->setVisible(true);
    return Outcome::Handled;
}

Outcome noCarrier(ccForm1& w) {
    if (!modemLineOpen(w)) return Outcome::Refused;
    // A dropped call during long work ends it as a restart does.
    UnitLine& line = UnitLine::of(w.forms);
    const bool working =
        line.workHolds() || transferOrLogUploadRunning(w) || asked(w, ReplyQuestion::AlarmRecordAwaited);
    w.modem_dialled = false;
    w.cancel_dial_Click();
    if (working) line.endLongWork();
    w.ui().MsgBox(QStringLiteral("Busy"), {QStringLiteral("No carrier signal."), QStringLiteral("Check the modem at the other end.")});
    if (working) deliver(w, ReplyKind::LineLostBoxClosed);
    return Outcome::Handled;
}

Outcome connected(ccForm1& w) {
    if (!modemLineOpen(w)) return Outcome::Refused;
    w.Timer9->setInterval(2000);
    w.Timer9->setEnabled(true);
    w.Label1[13]->setText(QStringLiteral("Connected To"));
    w.Timer4->setInterval(40000);
    w.Timer4->setEnabled(true);
    w.sbrTimePanel->setVisible(true);
    w.link().modem_connected = true;
    return Outcome::Handled;
}

Outcome identity(ccForm1& w) {
    w.IdentityCheck();
    return Outcome::Handled;
}

Outcome dropThrough(ccForm1& w, QLatin1String word);

Outcome paramEcho(ccForm1& w) {
    if (flag(w.forms, ReplyQuestion::ChannelsOpen)) {
        deliver(w, ReplyKind::SetPointEcho);
        return Outcome::Handled;
    }
    if (flag(w.forms, ReplyQuestion::LoadShedOpen)) {
        deliver(w, ReplyKind::LoadShedEcho);
        return Outcome::Handled;
    }
    // An echo for a window that has closed would shift every reply read after it.
    return dropThrough(w, QLatin1String("sret"));
}

// Transfer replies go to the channel window when it is there; one is never made for them.
Outcome channelRecord(ccForm1& w) {
    deliver(w, ReplyKind::ChannelRecord);
    return Outcome::Handled;
}
Outcome channelEcho(ccForm1& w) {
    deliver(w, ReplyKind::ChannelEcho);
    return Outcome::Handled;
}
Outcome channelStored(ccForm1& w) {
    deliver(w, ReplyKind::ChannelStored);
    return Outcome::Handled;
}

Outcome unitRestarted(ccForm1& w) {
    if (w.direct_connecting) return Outcome::Refused;
    w.test3.clear();
    // Long work ends first: the hang-up is the line's last word, not one in the middle of a run.
    UnitLine::of(w.forms).endLongWork();
    // Only the line in use is dropped: a direct disconnect would close the port under the modem.
    if (modemLineOpen(w))
        w.cancel_dial_Click();
    else
        w.Command6_Click();
    w.ui().MsgBox(QStringLiteral("No Response"), {QStringLiteral("The Frostrel did not respond or was reset."),
                                                  QStringLiteral("The program will hang up on this Frostrel")});
    deliver(w, ReplyKind::LineLostBoxClosed);
    w.test3.clear();
    return Outcome::Handled;
}

Outcome dataLogReset(ccForm1& w) {
    // The watchdog stops before the box: a box left open would let it report a failure.
    deliver(w, ReplyKind::DataLogReset);
    w.ui().MsgBox(QStringLiteral("Data Log Reset"), QStringLiteral("The Data Log has been reset"));
    return Outcome::Handled;
}

Outcome dataLogRecord(ccForm1& w) {
    if (flag(w.forms, ReplyQuestion::HistoryOpen))
        deliver(w, ReplyKind::DataLogRecord);
    return Outcome::Handled;
}

Outcome powerLogReset(ccForm1& w) {
    deliver(w, ReplyKind::PowerLogReset);
    w.ui().MsgBox(QStringLiteral("Data Log Reset"), QStringLiteral("The Power Used Data Log has been reset"));
    return Outcome::Handled;
}

Outcome powerLogRecord(ccForm1& w) {
    if (flag(w.forms, ReplyQuestion::PowerOpen))
        deliver(w, ReplyKind::PowerLogRecord);
    return Outcome::Handled;
}

Outcome temperatureStatus(ccForm1& w) {
    if (flag(w.forms, ReplyQuestion::StatusOpen))
        deliver(w, ReplyKind::TemperatureTable);
    else if (flag(w.forms, ReplyQuestion::StatusgOpen))
        deliver(w, ReplyKind::TemperatureGraphic);
    else if (flag(w.forms, ReplyQuestion::MultiprobesOpen))
        deliver(w, ReplyKind::TemperatureProbes);
    return Outcome::Handled;
}

Outcome plantStatus(ccForm1& w) {
    if (flag(w.forms, ReplyQuestion::StatuspOpen))
        deliver(w, ReplyKind::PlantTable);
    else if (flag(w.forms, ReplyQuestion::StatuspgOpen))
        deliver(w, ReplyKind::PlantGraphic);
    return Outcome::Handled;
}

Outcome compressorAddon(ccForm1& w) {
    if (w.link().version() >= 8 && flag(w.forms, ReplyQuestion::StatuspOpen))
        deliver(w, ReplyKind::CompressorAddon);
    return Outcome::Handled;
}

Outcome alarmsReset(ccForm1& w) {
    deliver(w, ReplyKind::AlarmsResetting);
    w.ui().MsgBox(QStringLiteral("Alarm Log Reset"), {QStringLiteral("The Alarm or Alarms have been reset"),
                                                      QStringLiteral("Check current status or reload alarms for verification.")});
    // A new-alarm notice held during the reset asks now.
    deliver(w, ReplyKind::AlarmsResetEnded);
    return Outcome::Handled;
}

Outcome noAlarms(ccForm1& w) {
    deliver(w, ReplyKind::AlarmsResetting);
    w.ui().MsgBox(QStringLiteral("No Alarms"), QStringLiteral("There were no alarms logged to reset"));
    deliver(w, ReplyKind::AlarmsResetEnded);
    return Outcome::Handled;
}

Outcome alarmRecord(ccForm1& w) {
    if (flag(w.forms, ReplyQuestion::AlarmOpen))
        deliver(w, ReplyKind::AlarmRecord);
    return Outcome::Handled;
}

// A channel transfer or a log upload: opening the alarm log would close its window half-way.
bool transferOrLogUploadRunning(const ccForm1& w) {
    return asked(w, ReplyQuestion::ChannelTransferRunning) || asked(w, ReplyQuestion::LogUploadRunning);
}

Outcome newAlarm(ccForm1& w) {
    UnitLine::of(w.forms).newAlarm();
    return Outcome::Handled;
}

Outcome noComputerComms(ccForm1& w) {
    w.no_comp_reported = true;
    // The line is gone from here, before the box: long work under way ends, and no poll or key
    // goes out while the box is up.
    UnitLine::of(w.forms).lineClosing();
    w.ui().MsgBox(QStringLiteral("Frostrel Invaild"), {QStringLiteral("The Frostrel is not configured for computer communications,"),
                                                       QStringLiteral("Contact the manufacturer for software upgrades.")});
    w.test3.clear();
    if (w.Option2[0]->isChecked())
        w.cancel_dial_Click();
    else
        w.Command6_Click();
    return Outcome::Handled;
}

// A reply for a closed window that is not emptied with the buffer is cut out through its
// keyword, or it would hold up every later reply or shift the positions they are read at: a
// screen that comes after the front panel closed (auto updates), an add-on reply after the
// evaporator add-on window closed.
Outcome dropThrough(ccForm1& w, QLatin1String word) {
    w.test3.remove(0, w.test3.indexOf(word) + word.size());
    return Outcome::Dropped;
}

Outcome frontPanel(ccForm1& w) {
    if (!flag(w.forms, ReplyQuestion::FrontOpen)) return dropThrough(w, QLatin1String("frosfront"));
    deliver(w, ReplyKind::FrontScreen);
    return Outcome::Handled;
}

Outcome evaporatorStart(ccForm1& w) {
    if (!flag(w.forms, ReplyQuestion::CoilmarkOpen)) return dropThrough(w, QLatin1String("dxstart"));
    deliver(w, ReplyKind::EvaporatorStart);
    return Outcome::Handled;
}

Outcome evaporatorStatus(ccForm1& w) {
    if (!flag(w.forms, ReplyQuestion::CoilmarkOpen)) return dropThrough(w, QLatin1String("evapfrst"));
    deliver(w, ReplyKind::EvaporatorStatus);
    return Outcome::Handled;
}
}  // namespace replies

