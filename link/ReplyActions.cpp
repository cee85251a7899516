// The reply actions: each reply handed to the window that takes its kind, the modem's results,
// the unit's notices and the new-alarm notice.
#include "link/ReplyActions.h"

#include "link/layouts/FrontScreen.h"
#include "platform/Ui.h"

namespace replies {

// A window-open flag of the frame; none while the frame is not loaded.
bool flag(Forms& forms, ReplyQuestion open) { return forms.replies.ask(open) > 0; }

// Hands the reply to the window that takes its kind; nothing when that window is not loaded.
void deliver(UnitLine& line, ReplyKind kind, const QString& reply) {
    if (const auto r = line.forms.replies.route(kind)) {
        if (line.traceDispatch && !r->name.isEmpty()) line.traceDispatch(r->name);
        r->take(reply);
    }
}

bool asked(const UnitLine& line, ReplyQuestion q) { return line.forms.replies.ask(q) > 0; }

bool modemLineOpen(const UnitLine& line) { return asked(line, ReplyQuestion::ModemLineOpen); }

// The modem's results are the selection window's: they are read only while its modem line is open.
Outcome modemResult(UnitLine& line, ReplyKind kind, const QString& reply) {
    if (!modemLineOpen(line)) return Outcome::Refused;
    deliver(line, kind, reply);
    return Outcome::Handled;
}

Outcome noDialTone(UnitLine& line, const QString& reply) { return modemResult(line, ReplyKind::NoDialTone, reply); }
Outcome busy(UnitLine& line, const QString& reply) { return modemResult(line, ReplyKind::NumberBusy, reply); }

Outcome noCarrier(UnitLine& line, const QString& reply) {
    if (!modemLineOpen(line)) return Outcome::Refused;
    // A dropped call during long work ends it as a restart does.
    const bool working = line.workHolds();
    // Long work ends first: the hang-up is the line's last word, not one in the middle of a run.
    if (working) line.endLongWork(LineGone::CallDropped);
    // The selection window hangs up.
    deliver(line, ReplyKind::NoCarrier, reply);
    line.forms.ui.MsgBox(QStringLiteral("Busy"),
                         {QStringLiteral("No carrier signal."), QStringLiteral("Check the modem at the other end.")});
    if (working) deliver(line, ReplyKind::LineLostBoxClosed, reply);
    return Outcome::Handled;
}
Outcome connected(UnitLine& line, const QString& reply) { return modemResult(line, ReplyKind::Connected, reply); }

Outcome identity(UnitLine& line, const QString& reply) {
    deliver(line, ReplyKind::Identity, reply);
    return Outcome::Handled;
}

Outcome dropThrough();

Outcome paramEcho(UnitLine& line, const QString& reply) {
    if (flag(line.forms, ReplyQuestion::ChannelsOpen)) {
        deliver(line, ReplyKind::SetPointEcho, reply);
        return Outcome::Handled;
    }
    if (flag(line.forms, ReplyQuestion::LoadShedOpen)) {
        deliver(line, ReplyKind::LoadShedEcho, reply);
        return Outcome::Handled;
    }
    // An echo for a window that has closed would shift every reply read after it.
    return dropThrough();
}

// Transfer replies go to the channel window when it is there; one is never made for them.
Outcome channelRecord(UnitLine& line, const QString& reply) {
    deliver(line, ReplyKind::ChannelRecord, reply);
    return Outcome::Handled;
}
Outcome channelEcho(UnitLine& line, const QString& reply) {
    deliver(line, ReplyKind::ChannelEcho, reply);
    return Outcome::Handled;
}
Outcome channelStored(UnitLine& line, const QString& reply) {
    deliver(line, ReplyKind::ChannelStored, reply);
    return Outcome::Handled;
}

Outcome unitRestarted(UnitLine& line, const QString& reply) {
    if (asked(line, ReplyQuestion::DirectConnecting)) return Outcome::Refused;
    // Long work ends first: the hang-up is the line's last word, not one in the middle of a run.
    line.endLongWork(LineGone::Restart);
    // The selection window drops the line in use.
    deliver(line, ReplyKind::UnitRestarted, reply);
    line.forms.ui.MsgBox(QStringLiteral("No Response"), {QStringLiteral("The Frostrel did not respond or was reset."),
                                                         QStringLiteral("The program will hang up on this Frostrel")});
    deliver(line, ReplyKind::LineLostBoxClosed, reply);
    return Outcome::Handled;
}

Outcome dataLogReset(UnitLine& line, const QString& reply) {
    // The watchdog stops before the box: a box left open would let it report a failure.
    deliver(line, ReplyKind::DataLogReset, reply);
    line.forms.ui.MsgBox(QStringLiteral("Data Log Reset"), QStringLiteral("The Data Log has been reset"));
    return Outcome::Handled;
}

Outcome dataLogRecord(UnitLine& line, const QString& reply) {
    if (flag(line.forms, ReplyQuestion::HistoryOpen))
        deliver(line, ReplyKind::DataLogRecord, reply);
    return Outcome::Handled;
}

Outcome powerLogReset(UnitLine& line, const QString& reply) {
    deliver(line, ReplyKind::PowerLogReset, reply);
    line.forms.ui.MsgBox(QStringLiteral("Data Log Reset"), QStringLiteral("The Power Used Data Log has been reset"));
    return Outcome::Handled;
}

Outcome powerLogRecord(UnitLine& line, const QString& reply) {
    if (flag(line.forms, ReplyQuestion::PowerOpen))
        deliver(line, ReplyKind::PowerLogRecord, reply);
    return Outcome::Handled;
}

Outcome temperatureStatus(UnitLine& line, const QString& reply) {
    if (flag(line.forms, ReplyQuestion::StatusOpen))
        deliver(line, ReplyKind::TemperatureTable, reply);
    else if (flag(line.forms, ReplyQuestion::StatusgOpen))
        deliver(line, ReplyKind::TemperatureGraphic, reply);
    else if (flag(line.forms, ReplyQuestion::MultiprobesOpen))
        deliver(line, ReplyKind::TemperatureProbes, reply);
    return Outcome::Handled;
}

Outcome plantStatus(UnitLine& line, const QString& reply) {
    if (flag(line.forms, ReplyQuestion::StatuspOpen))
        deliver(line, ReplyKind::PlantTable, reply);
    else if (flag(line.forms, ReplyQuestion::StatuspgOpen))
        deliver(line, ReplyKind::PlantGraphic, reply);
    return Outcome::Handled;
}

Outcome compressorAddon(UnitLine& line, const QString& reply) {
    if (line.forms.link.version() >= 8 && flag(line.forms, ReplyQuestion::StatuspOpen))
        deliver(line, ReplyKind::CompressorAddon, reply);
    return Outcome::Handled;
}

Outcome alarmsReset(UnitLine& line, const QString& reply) {
    deliver(line, ReplyKind::AlarmsResetting, reply);
    line.forms.ui.MsgBox(QStringLiteral("Alarm Log Reset"), {QStringLiteral("The Alarm or Alarms have been reset"),
                                                      QStringLiteral("Check current status or reload alarms for verification.")});
    // A new-alarm notice held during the reset asks now.
    deliver(line, ReplyKind::AlarmsResetEnded, reply);
    return Outcome::Handled;
}

Outcome noAlarms(UnitLine& line, const QString& reply) {
    deliver(line, ReplyKind::AlarmsResetting, reply);
    line.forms.ui.MsgBox(QStringLiteral("No Alarms"), QStringLiteral("There were no alarms logged to reset"));
    deliver(line, ReplyKind::AlarmsResetEnded, reply);
    return Outcome::Handled;
}

Outcome alarmRecord(UnitLine& line, const QString& reply) {
    if (flag(line.forms, ReplyQuestion::AlarmOpen))
        deliver(line, ReplyKind::AlarmRecord, reply);
    return Outcome::Handled;
}

Outcome newAlarm(UnitLine& line, const QString& /*reply*/) {
    line.newAlarm();
    return Outcome::Handled;
}

Outcome noComputerComms(UnitLine& line, const QString& reply) {
    // The line is gone from here, before the box: long work under way ends, and no poll or key
    // goes out while the box is up.
    line.lineClosing(LineGone::NoComputerComms);
    // The selection window says so and drops the line.
    deliver(line, ReplyKind::NoComputerComms, reply);
    return Outcome::Handled;
}

// A reply for a closed window goes through its keyword, or it would hold up every later reply or
// shift the positions they are read at: a screen that comes after the front panel closed (auto
// updates), an add-on reply after the evaporator add-on window closed.
Outcome dropThrough() { return Outcome::Dropped; }

Outcome frontPanel(UnitLine& line, const QString& reply) {
    if (!flag(line.forms, ReplyQuestion::FrontOpen)) return dropThrough();
    // Shorter than a screen and not waited for: the rest of one whose start went with the panel
    // that asked for it (closed while it came), no screen for the panel open now. One waited for
    // is the key's reply, failed.
    if (!asked(line, ReplyQuestion::ScreenAwaited) &&
        reply.size() < frontscreen::length(line.forms.link.version()) + int(qstrlen(frontscreen::kKeyword)))
        return dropThrough();
    deliver(line, ReplyKind::FrontScreen, reply);
    return Outcome::Handled;
}

Outcome evaporatorStart(UnitLine& line, const QString& reply) {
    if (!flag(line.forms, ReplyQuestion::CoilmarkOpen)) return dropThrough();
    deliver(line, ReplyKind::EvaporatorStart, reply);
    return Outcome::Handled;
}

Outcome evaporatorStatus(UnitLine& line, const QString& reply) {
    if (!flag(line.forms, ReplyQuestion::CoilmarkOpen)) return dropThrough();
    deliver(line, ReplyKind::EvaporatorStatus, reply);
    return Outcome::Handled;
}
}  // namespace replies

