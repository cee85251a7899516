// Receive path, reply dispatcher, identity check and the direct connection.
#include "channels/transfer/ChannelRecord.h"
#include "common/CommandFrame.h"
#include "common/ReplyRoutes.h"
#include "frontpanel/FrontScreen.h"
#include "link/ccForm1.h"
#include "link/upload.h"
#include "logs/AlarmRecords.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QStringView>

#include <algorithm>
#include <exception>

using platform::Answer;
using platform::Buttons;
using platform::CommEvent;
using platform::Icon;

namespace {

constexpr int kBufferLimit = 16000;
constexpr int kBufferDrop = 4096;
constexpr int kIdentityLength = 47;
// A reply that stops arriving for this long (times the line's slowness) is not coming whole.
constexpr int kReplySilenceMs = 1000;

const QLatin1String kPortOpen("Port Open");
const QLatin1String kPortClosed("Port Closed");

struct CommText {
    CommEvent event;
    const char* eventText;
    const char* errorText;
};
const CommText kCommTexts[] = {
    {CommEvent::CTS, "Change in CTS Detected", nullptr},
    {CommEvent::DSR, "Change in DSR Detected", nullptr},
    {CommEvent::CD, "Change in CD Detected", nullptr},
    {CommEvent::Ring, "The Phone is Ringing", nullptr},
    {CommEvent::EOF_, "End of File Detected", nullptr},
    {CommEvent::Break, nullptr, nullptr},
    {CommEvent::CTSTO, nullptr, "CTS Timeout"},
    {CommEvent::DSRTO, nullptr, "DSR Timeout"},
    {CommEvent::Frame, nullptr, nullptr},
    {CommEvent::Overrun, nullptr, nullptr},
    {CommEvent::CDTO, nullptr, "Carrier Detect Timeout"},
    {CommEvent::RxOver, nullptr, "Receive Buffer Overflow"},
    {CommEvent::RxParity, nullptr, nullptr},
    {CommEvent::TxFull, nullptr, "Transmit Buffer Full"},
    {CommEvent::DCB, nullptr, "Error retrieving DCB"},
    // The port can no longer be reached at all, its settings included.
    {CommEvent::DeviceLost, nullptr, "Error retrieving DCB"},
};

// What a keyword's action did with the reply. Dropped: the reply's text is gone from the
// buffer and the search starts again on what is left.
enum class Outcome { Refused, Handled, Dropped };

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

struct Keyword {
    const char* word;
    Outcome (*act)(ccForm1&);
};

bool modemLineOpen(ccForm1& w) { return w.Text3[3]->text() == kPortOpen; }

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
    w.modem_dialled = false;
    w.cancel_dial_Click();
    w.ui().MsgBox(QStringLiteral("Busy"), {QStringLiteral("No carrier signal."), QStringLiteral("Check the modem at the other end.")});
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
    // Only the line in use is dropped: a direct disconnect would close the port under the modem.
    if (modemLineOpen(w))
        w.cancel_dial_Click();
    else
        w.Command6_Click();
    // A held new-alarm notice has no line left to ask on.
    w.new_alarm_held = false;
    // A transfer or an upload in progress ends with the link before the box: its timers would
    // otherwise ask again on the closed port under it and stack a second box on this one.
    deliver(w, ReplyKind::UnitRestarted);
    deliver(w, ReplyKind::LogLineDropped);
    deliver(w, ReplyKind::AlarmLineDropped);
    w.forms.Unload<upload>();
    w.ui().MsgBox(QStringLiteral("No Response"), {QStringLiteral("The Frostrel did not respond or was reset."),
                                                  QStringLiteral("The program will hang up on this Frostrel")});
    deliver(w, ReplyKind::ToolbarBack);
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
bool channelTransferRunning(const ccForm1& w) {
    return asked(w, ReplyQuestion::ChannelTransferRunning) || asked(w, ReplyQuestion::LogUploadRunning);
}

Outcome newAlarm(ccForm1& w) {
    // Opening the alarm log closes the channel or log window: a transfer or an upload would stop
    // half-way, the unit or the database half-written. The notice waits for the end of the run.
    if (channelTransferRunning(w)) {
        w.new_alarm_held = true;
        return Outcome::Handled;
    }
    if (w.statusReplyOnTheLine()) {
        w.new_alarm_held = true;
        w.notice_wait->setEnabled(true);
        return Outcome::Handled;
    }
    w.NewAlarmNotice();
    return Outcome::Handled;
}

Outcome noComputerComms(ccForm1& w) {
    w.no_comp_reported = true;
    // An upload under way ends with the line, before the box.
    deliver(w, ReplyKind::LogLineDropped);
    deliver(w, ReplyKind::AlarmLineDropped);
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

}  // namespace

void ccForm1::NewAlarmNotice() {
    if (flag(forms, ReplyQuestion::StatusOpen)) {
        if (asked(*this, ReplyQuestion::StatusTablePolling)) {
            ui().MsgBox(QStringLiteral("Alarm Active"),
                        {QStringLiteral("An Alarm was received while the Current Status is operating."),
                         QStringLiteral("Stop the current status from running and load new alarms if required.")});
            return;
        }
    }
    const Held<ccForm1> self(*this);
    if (flag(forms, ReplyQuestion::AlarmOpen)) {
        deliver(*this, ReplyKind::ShowAlarmLog);
    } else {
        deliver(*this, ReplyKind::OpenAlarmLog);
    }
    if (!self) return;
    deliver(*this, ReplyKind::LoadNewAlarms);
}

bool ccForm1::statusReplyOnTheLine() const { return link().status_reply_until > clock().msecs(); }

void ccForm1::ChannelTransferEnded() {
    notice_wait->setEnabled(false);
    if (!new_alarm_held) return;
    // After the transfer's own code has returned: acting on the notice closes its window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!forms.isLoaded(this) || !new_alarm_held || channelTransferRunning(*this)) return;
            if (statusReplyOnTheLine() || replyAwaited()) {
                notice_wait->setEnabled(true);
                return;
            }
            // Not under the box that ended the run: once it has been answered.
            if (ui().openBoxes() > 0) {
                const QPointer<ccForm1> self(this);
                ui().whenNoBox([self] {
                    if (self) self->ChannelTransferEnded();
                });
                return;
            }
            new_alarm_held = false;
            NewAlarmNotice();
        },
        Qt::QueuedConnection);
}

namespace {

// Search order matters: the first keyword present and accepted is the one acted on.
const Keyword kKeywords[] = {
    {"NO DIALTONE", noDialTone},   {"BUSY", busy},
    {"NO CARRIER", noCarrier},     {"CONNECT", connected},
    {"Frostrel", identity},        {"sret", paramEcho},
    {"schanupload", channelRecord}, {"downcheck", channelEcho},
    {"donedown", channelStored},   {"AT&FE0", unitRestarted},
    {"dlres", dataLogReset},       {"histy", dataLogRecord},
    {"plres", powerLogReset},      {"power", powerLogRecord},
    {"status", temperatureStatus}, {"presss", plantStatus},
    {"motorv", compressorAddon},   {"realarms", alarmsReset},
    {"noalarms", noAlarms},        {"almlog", alarmRecord},
    {"alm-new", newAlarm},         {"nocomp", noComputerComms},
    {"frosfront", frontPanel},     {"dxstart", evaporatorStart},
    {"evapfrst", evaporatorStatus},
};

constexpr int kLongestKeyword = 11;  // "NO DIALTONE", "schanupload"


// ---------------------------------------------------------------- replies by what was asked

// How a reply's end follows from its layout: the characters before its keyword, counted from its
// first character, or one of these.
constexpr int kNeedMore = -2;   // the first characters, which tell its length, have not all come
constexpr int kToKeyword = -1;  // it ends at its keyword (its fields hold no text of their own)

// One row per reply the program asks for and waits on. While a row's reply is awaited, what comes
// belongs to it until it is whole by its layout, and no keyword inside it acts, whatever its
// fields hold. Only text outside it (line ends and the unit's notices in front of it, what comes
// after it) is read by the keyword table. Replies that are not awaited here (the status, plant,
// log, add-on and identity replies, the reset answers) carry no text a keyword could stand in:
// the keyword table reads them, each ending at its keyword.
struct ReplyKindRow {
    const char* keyword;
    const char* request;  // what asks for it
    const char* timeOut;  // what gives up on it
    bool (*awaited)(ccForm1&);
    // Characters before the keyword, read from the reply's own first characters on; kNeedMore,
    // kToKeyword.
    int (*length)(ccForm1&, QStringView reply);
    // Text with no keyword in front of it belongs to it (an echo is compared whole with what was
    // sent); otherwise such text is noise ahead of the reply and goes.
    bool strayIsPart;
    // Taken as a reply of its layout before its keyword also when nobody awaits it, if the buffer
    // ends with its keyword (a screen or an alarm record that comes after its wait ended).
    bool whenLast;
    Outcome (*act)(ccForm1&);
};

int echoChars(ccForm1& w) {
    if (const int n = w.forms.replies.ask(ReplyQuestion::SetPointEchoAwaited); n >= 0) return n;
    return w.forms.replies.ask(ReplyQuestion::LoadShedEchoAwaited);
}
bool echoAwaited(ccForm1& w) { return echoChars(w) >= 0; }
int echoLength(ccForm1& w, QStringView) { return std::max(0, echoChars(w) - 4); }  // less "sret"

bool channelRecordAwaited(ccForm1& w) { return asked(w, ReplyQuestion::ChannelRecordAwaited); }
// The channel index in front tells which fields follow; an unreadable one ends at the keyword,
// and the upload reports it.
int channelRecordLength(ccForm1& w, QStringView reply) {
    if (reply.size() < chanrec::kIndexWidth) return kNeedMore;
    bool ok = false;
    const double index = platform::ToNumber(reply.left(chanrec::kIndexWidth).toString(), &ok);
    if (!ok || index < 0 || index > chanrec::kChannelCount - 1) return kToKeyword;
    return chanrec::uploadLength(int(platform::RoundHalfEven(index)), w.link().version());
}

int channelEchoChars(ccForm1& w) { return w.forms.replies.ask(ReplyQuestion::ChannelEchoAwaited); }
bool channelEchoAwaited(ccForm1& w) { return channelEchoChars(w) >= 0; }
int channelEchoLength(ccForm1& w, QStringView) { return std::max(0, channelEchoChars(w) - 9); }  // less "downcheck"

bool channelStoredAwaited(ccForm1& w) { return asked(w, ReplyQuestion::ChannelStoredAwaited); }
int toKeyword(ccForm1&, QStringView) { return kToKeyword; }

bool alarmAwaited(ccForm1& w) { return asked(w, ReplyQuestion::AlarmRecordAwaited); }
int alarmLength(ccForm1&, QStringView reply) {
    const QLatin1String none("no data log");
    if (reply.startsWith(none)) return int(none.size());
    if (none.startsWith(reply)) return kNeedMore;
    return alarmrecords::kRecordLength;
}

bool dataLogAwaited(ccForm1& w) { return asked(w, ReplyQuestion::DataLogRecordAwaited); }
bool powerLogAwaited(ccForm1& w) { return asked(w, ReplyQuestion::PowerLogRecordAwaited); }
// Replies whose fields are numbers and flags only: the keyword table reads them where they
// stand, each ending at its keyword; no window waits on them by layout.
bool nobodyWaits(ccForm1&) { return false; }

bool screenAwaited(ccForm1& w) { return asked(w, ReplyQuestion::ScreenAwaited); }
int screenLength(ccForm1& w, QStringView) { return frontscreen::length(w.link().version()); }

// In the keyword table's order.
const ReplyKindRow kReplyKinds[] = {
    {"Frostrel", "identity \"K\", connect \"CONNECTK\"", "ccForm1.Timer8 / Timer4", nobodyWaits, toKeyword, false,
     false, identity},
    {"sret", "set point write (channel window, load shedding)", "the window's reply timer",
     echoAwaited, echoLength, true, false, paramEcho},
    {"schanupload", "channel \"a\", next channel \"c\"", "channels.Timer5 / Timer6",
     channelRecordAwaited, channelRecordLength, false, false, channelRecord},
    {"downcheck", "channel record \"d\"", "channels.Timer5", channelEchoAwaited, channelEchoLength, true, false,
     channelEcho},
    {"donedown", "store \"e\"", "channels.Timer5", channelStoredAwaited, toKeyword, false, false, channelStored},
    {"dlres", "clear the data log \"Q\"", "frmhistory.Timer3", nobodyWaits, toKeyword, false, false, dataLogReset},
    {"histy", "data log \"S\"/\"U\", next record", "frmhistory.Timer3", dataLogAwaited, toKeyword, false, false,
     dataLogRecord},
    {"plres", "clear the power log \"q\"", "frmpower.Timer3", nobodyWaits, toKeyword, false, false, powerLogReset},
    {"power", "power log \"s\"/\"u\", next record", "frmpower.Timer3", powerLogAwaited, toKeyword, false, false,
     powerLogRecord},
    {"status", "temperature status \"F\"", "the status windows' poll cycle", nobodyWaits, toKeyword, false, false,
     temperatureStatus},
    {"presss", "plant status \"T\"", "the plant windows' poll cycle", nobodyWaits, toKeyword, false, false,
     plantStatus},
    {"motorv", "compressor monitor alarms \"t\"", "frmstatusp's poll cycle", nobodyWaits, toKeyword, false, false,
     compressorAddon},
    {"realarms", "clear the alarm log \"E\"", "frmalarm.Timer2", nobodyWaits, toKeyword, false, false, alarmsReset},
    {"noalarms", "clear the alarm log \"E\" (it was empty)", "frmalarm.Timer2", nobodyWaits, toKeyword, false, false,
     noAlarms},
    {"almlog", "new alarms \"b\", next record", "frmalarm.Timer2", alarmAwaited, alarmLength, false, true,
     alarmRecord},
    {"frosfront", "front panel key", "frmfront.Timer1", screenAwaited, screenLength, false, true, frontPanel},
    {"dxstart", "evaporator add-on start", "frmcoilmark's timers", nobodyWaits, toKeyword, false, false,
     evaporatorStart},
    {"evapfrst", "evaporator add-on data, per channel", "frmcoilmark's timers", nobodyWaits, toKeyword, false, false,
     evaporatorStatus},
};

// What the unit and the modem send on their own: they come before or after any reply, never
// inside one.
const char* const kUnitNotices[] = {"alm-new", "AT&FE0", "nocomp"};
const char* const kModemResults[] = {"NO DIALTONE", "BUSY", "NO CARRIER", "CONNECT"};

std::vector<const ReplyKindRow*> awaitedReplies(ccForm1& w) {
    std::vector<const ReplyKindRow*> out;
    for (const ReplyKindRow& r : kReplyKinds)
        if (r.awaited(w)) out.push_back(&r);
    return out;
}

// The longest end of `text` that is the start of a keyword (a keyword cut by the end of a read).
int keywordStartAtEnd(const QString& text) {
    for (int n = std::min(int(text.size()), kLongestKeyword - 1); n > 0; --n) {
        const QStringView tail = QStringView(text).right(n);
        for (const Keyword& k : kKeywords)
            if (QLatin1String(k.word).startsWith(tail) && qstrlen(k.word) > size_t(n)) return n;
    }
    return 0;
}
}  // namespace

// ---------------------------------------------------------------- receive path

void ccForm1::MSComm1_OnComm(CommEvent event) {
    if (modem_command_mode) {
        if (event == CommEvent::Receive) {
            AppendReceived(test3, QString::fromLatin1(MSComm1->Input()));
            modem->setText(terminal_transcript);
        }
        if (event != CommEvent::DeviceLost) return;
        Timer6_Timer();  // the terminal has nothing left to show
    }
    comm_event_text.clear();
    comm_error_text.clear();
    if (event == CommEvent::Receive) {
        const QString chunk = QString::fromLatin1(MSComm1->Input());
        if (chunk.isEmpty()) return;
        // A box shown by a dispatch lets events in; their chunks wait for it to finish.
        pendingChunks_ << chunk;
        if (dispatching_) return;
        const Held<ccForm1> self(*this);
        for (;;) {
            while (!pendingChunks_.isEmpty()) {
                AppendReceived(test3, pendingChunks_.takeFirst());
                Timer1->setEnabled(false);
                dispatching_ = true;
                try {
                    DispatchReply();
                } catch (const std::exception&) {
                    // The reply stays in the buffer; the line goes on.
                }
                if (!self) return;
                dispatching_ = false;
            }
            // Bytes that came while a box was up raise no event of their own.
            const QString more = QString::fromLatin1(MSComm1->Input());
            if (more.isEmpty()) break;
            pendingChunks_ << more;
        }
        return;
    }
    comm_error_text = QStringLiteral("Unknown error or event");
    for (const CommText& t : kCommTexts)
        if (t.event == event) {
            comm_error_text = t.errorText ? QString::fromLatin1(t.errorText) : QString();
            comm_event_text = t.eventText ? QString::fromLatin1(t.eventText) : QString();
        }
    if (!comm_event_text.isEmpty()) {
        sbrStatusPanel->setText(QStringLiteral("Status: ") + comm_event_text);
        Timer3->setEnabled(true);
        return;
    }
    if (comm_error_text.isEmpty()) return;
    sbrStatusPanel->setText(QStringLiteral("Status: ") + comm_error_text);
    ui().Beep();
    const Held<ccForm1> self(*this);
    const Answer a = ui().MsgBox(QStringLiteral("Click Cancel to quit, OK to ignore."),
                                 {comm_error_text, QStringLiteral("Check communication setup")}, Icon::None, Buttons::OKCancel);
    if (!self) return;
    // A device that has gone cannot be ignored.
    if (a == Answer::Cancel || event == CommEvent::DeviceLost) closeLinkAfterPortError();
    Timer3->setEnabled(true);
}

void ccForm1::closeLinkAfterPortError() {
    if (Text3[3]->text() == kPortOpen) {
        // The call is over: the modem side goes back to idle as a hang-up leaves it.
        modemIdle();
    } else {
        setPortBox(2, false);
        Command6->setEnabled(false);
        Command3->setEnabled(true);
        Text3[1]->setText(QString());
        Label1[2]->setVisible(false);
        // No connect retry may open the port again.
        Timer8->setEnabled(false);
    }
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    Timer4->setEnabled(false);
    Timer9->setEnabled(false);
    for (QWidget* c : std::initializer_list<QWidget*>{fraConnection, Frame4, cboSpeed, cboPort, Frame1}) c->setEnabled(true);
    if (link().port_open) {
        link().port_open = false;
        MSComm1->setPortOpen(false);
        sbrTimePanel->setVisible(false);
    }
}

void ccForm1::AppendReceived(QString& box, QString chunk) {
    const bool searched = &box == &test3 && scan_.current && scan_.searched == int(box.size());
    scan_.appendedTo = -1;
    if (&box == &test3) scan_.current = false;
    const bool dropped = box.size() > kBufferLimit;
    if (dropped) box = box.mid(kBufferDrop);
    const int n = int(box.size());
    int selStart = n, selLength = 0;
    for (int i; (i = int(chunk.indexOf(QChar(8)))) >= 0;) {
        if (i == 0) {
            if (n == 0)
                ui().MsgBox(platform::kProgramTitle, QStringLiteral("Invalid procedure call or argument"));
            else {
                selStart = n - 1;
                selLength = 1;
            }
            chunk.remove(0, 1);
        } else {
            chunk.remove(i - 1, 2);
        }
    }
    chunk.remove(QChar(10));
    chunk.replace(QChar(13), QStringLiteral("\r\n"));
    if (selLength == 0)
        box.append(chunk);
    else
        box.replace(selStart, selLength, chunk);
    if (searched && !dropped && selLength == 0) scan_.appendedTo = int(box.size());
    terminal_transcript += chunk;
    // Outside the modem terminal nobody reads the transcript: keep only its recent end (cut
    // now and then, not on every chunk).
    if (!modem_command_mode && terminal_transcript.size() > 2 * kBufferLimit)
        terminal_transcript = terminal_transcript.right(kBufferLimit);
}

const std::vector<int>& ccForm1::keywordPositions() {
    const int n = int(test3.size());
    if (scan_.current && scan_.searched == n) return scan_.at;
    const bool grown = scan_.appendedTo == n && scan_.at.size() == std::size(kKeywords) && scan_.searched <= n;
    // A keyword may straddle the old end: the new text is searched from its longest less one.
    const int from = grown ? std::max(0, scan_.searched - kLongestKeyword + 1) : 0;
    if (!grown) scan_.at.assign(std::size(kKeywords), -1);
    for (size_t k = 0; k < std::size(kKeywords); ++k)
        if (scan_.at[k] < 0) scan_.at[k] = int(test3.indexOf(QLatin1String(kKeywords[k].word), from));
    scan_.searched = n;
    scan_.appendedTo = -1;
    scan_.current = true;
    return scan_.at;
}

// Reads test3 by what was asked for: an awaited reply is taken whole by its layout, text outside
// it by the keyword table. Every reply is acted on alone; what it did not consume stays.
class ReplyReader {
public:
    enum class Step { Acted, Wait, NotHere };

    explicit ReplyReader(ccForm1& w) : w(w), self(w) {}

    bool gone() const { return !self; }

    Step readAwaited(const std::vector<const ReplyKindRow*>& rows) {
        // Line ends between replies.
        qsizetype ends = 0;
        while (ends < w.test3.size() && (w.test3[ends] == QLatin1Char('\r') || w.test3[ends] == QLatin1Char('\n'))) ++ends;
        if (ends > 0) {
            w.test3.remove(0, ends);
            touched();
            if (w.test3.isEmpty()) return Step::Acted;
        }
        // A notice in front of the reply is read on its own; the start of one waits for the rest.
        const int notice = noticeInFront();
        if (notice > 0) {
            readPart(notice);
            return Step::Acted;
        }
        if (notice < 0) return w.waiting_over_ ? Step::NotHere : Step::Wait;

        // The awaited reply that is whole first.
        const ReplyKindRow* r = nullptr;
        int at = -1, length = 0;
        for (const ReplyKindRow* row : rows) {
            const QLatin1String word(row->keyword);
            const int n = row->length(w, w.test3);
            int found = -1;
            if (n >= 0) {
                if (w.test3.size() >= n + word.size())
                    found = QStringView(w.test3).mid(n, word.size()) == word ? n : int(w.test3.indexOf(word, n));
            } else if (n == kToKeyword) {
                found = int(w.test3.indexOf(word));
            }
            // The line fell silent: a short reply is taken as it stands.
            if (found < 0 && w.waiting_over_) found = int(w.test3.indexOf(word));
            if (found >= 0 && (!r || found + int(word.size()) < at + int(qstrlen(r->keyword)))) {
                r = row;
                at = found;
                length = n;
            }
        }
        if (!r) return w.waiting_over_ ? Step::NotHere : Step::Wait;
        const QLatin1String word(r->keyword);
        int start = 0;
        if (length >= 0 && at > length) {
            // Something came in front of the reply: its start is read back from its keyword.
            start = at - length;
            for (int s = at - 1; s >= 0; --s)
                if (r->length(w, QStringView(w.test3).mid(s)) == at - s) {
                    start = s;
                    break;
                }
        }
        if (start > 0) {
            // A whole reply of another kind in front is read first; text with no keyword there
            // is noise, or the echo's own stray text.
            if (holdsKeyword(QStringView(w.test3).left(start))) {
                readPart(start);
                return Step::Acted;
            }
            if (!r->strayIsPart) {
                w.test3.remove(0, start);
                touched();
                at -= start;
            }
        }
        return actOn(at + int(word.size()), r->act) == Outcome::Refused ? Step::NotHere : Step::Acted;
    }

    // The keyword table on text outside any awaited reply. The first keyword to end in the text
    // ends the first reply there, and among those ending there the table's order picks; a
    // refused keyword stays, as text of the reply whose keyword comes after it.
    Step readOutside() {
        if (const Step s = lateReply(); s != Step::NotHere) return s;
        const std::vector<int> at = w.keywordPositions();
        std::vector<int> ends;
        for (size_t k = 0; k < std::size(kKeywords); ++k)
            if (at[k] >= 0) ends.push_back(at[k] + int(qstrlen(kKeywords[k].word)));
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (const int end : ends)
            for (size_t k = 0; k < std::size(kKeywords); ++k) {
                if (at[k] < 0 || at[k] + int(qstrlen(kKeywords[k].word)) != end) continue;
                if (actOn(end, kKeywords[k].act) != Outcome::Refused || gone()) return Step::Acted;
            }
        return Step::NotHere;
    }

private:
    void touched() { w.scan_.current = false; }

    // Acts on test3's first `end` characters as one reply, alone: the action sees only them, and
    // the rest is read after it. A refused reply leaves test3 as it was.
    Outcome actOn(int end, Outcome (*act)(ccForm1&)) {
        const QString reply = w.test3.left(end);
        const QString rest = w.test3.mid(end);
        w.test3 = reply;
        touched();
        struct Acting {
            ccForm1& w;
            const Held<ccForm1>& self;
            bool outer;
            ~Acting() {
                if (self) w.acting_ = outer;
            }
        } acting{w, self, w.acting_};
        w.acting_ = true;
        Outcome o = Outcome::Refused;
        try {
            o = act(w);
        } catch (...) {
            // The reply stays in the buffer, ahead of what came after it.
            if (self) w.test3 = reply + rest;
            throw;
        }
        if (!self) return o;
        if (o == Outcome::Refused) {
            w.test3 = reply + rest;
        } else {
            // Line ends after a reply belong to it.
            qsizetype ends = 0;
            while (ends < rest.size() && (rest[ends] == QLatin1Char('\r') || rest[ends] == QLatin1Char('\n'))) ++ends;
            w.test3 = rest.mid(ends);
        }
        touched();
        return o;
    }

    // Reads test3's first `n` characters as outside text on their own; what is left of them with
    // no keyword is noise and goes.
    void readPart(int n) {
        const QString rest = w.test3.mid(n);
        w.test3.truncate(n);
        touched();
        while (!w.test3.isEmpty()) {
            const Step s = readOutside();
            if (gone()) return;
            if (s != Step::Acted) break;
        }
        w.test3 = rest;
        touched();
    }

    // A screen or alarm record nobody awaits any more, whole at the end of the buffer: taken as a
    // reply of its layout, what came before it read first.
    Step lateReply() {
        for (const ReplyKindRow& r : kReplyKinds) {
            const QLatin1String word(r.keyword);
            if (!r.whenLast || !w.test3.endsWith(word)) continue;
            const int at = int(w.test3.size() - word.size());
            int start = 0;
            for (int s = at - 1; s >= 0; --s)
                if (r.length(w, QStringView(w.test3).mid(s)) == at - s) {
                    start = s;
                    break;
                }
            if (start > 0) {
                readPart(start);
                return Step::Acted;
            }
            const Outcome o = actOn(int(w.test3.size()), r.act);
            if (o != Outcome::Refused || gone()) return Step::Acted;
        }
        return Step::NotHere;
    }

    // The length of the notice test3 starts with; -1 when test3 is only the start of one; 0.
    int noticeInFront() const {
        bool start = false;
        const auto look = [&](const char* notice) {
            const QLatin1String n(notice);
            if (w.test3.startsWith(n)) return int(n.size());
            if (n.startsWith(w.test3)) start = true;
            return 0;
        };
        for (const char* n : kUnitNotices)
            if (const int k = look(n)) return k;
        if (modemLineOpen(w))
            for (const char* n : kModemResults)
                if (const int k = look(n)) return k;
        return start ? -1 : 0;
    }

    static bool holdsKeyword(QStringView text) {
        for (const Keyword& k : kKeywords)
            if (text.contains(QLatin1String(k.word))) return true;
        return false;
    }

    ccForm1& w;
    const Held<ccForm1> self;
};

bool ccForm1::replyAwaited() { return !awaitedReplies(*this).empty(); }

void ccForm1::DispatchReply() {
    reply_wait->setEnabled(false);
    ReplyReader reader(*this);
    for (;;) {
        if (test3.isEmpty()) return;
        ReplyReader::Step step = ReplyReader::Step::NotHere;
        const std::vector<const ReplyKindRow*> awaited = awaitedReplies(*this);
        if (!awaited.empty()) step = reader.readAwaited(awaited);
        if (reader.gone()) return;  // a box of the action let the program end
        if (step == ReplyReader::Step::NotHere) step = reader.readOutside();
        if (reader.gone()) return;
        if (step == ReplyReader::Step::Acted) continue;
        if (step == ReplyReader::Step::Wait) break;
        // No keyword outside a reply: the text waits for more. A keyword's start cut by the end of
        // the read waits for its rest, and goes as noise only once the line has fallen silent.
        const int kept = keywordStartAtEnd(test3);
        if (kept == 0) return;
        if (waiting_over_ && kept == test3.size()) {
            test3.clear();
            scan_.current = false;
            return;
        }
        break;
    }
    if (test3.isEmpty()) return;
    reply_wait->setInterval(kReplySilenceMs * std::max(1, link().baud_factor));
    reply_wait->setEnabled(true);
}

void ccForm1::ReplySilence() {
    reply_wait->setEnabled(false);
    // Under a box the buffer is dispatched when the box is gone.
    if (dispatching_ || modem_command_mode || test3.isEmpty()) return;
    const Held<ccForm1> self(*this);
    dispatching_ = waiting_over_ = true;
    try {
        DispatchReply();
    } catch (const std::exception&) {
    }
    if (!self) return;
    dispatching_ = waiting_over_ = false;
}

void ccForm1::ClearReply() {
    // A handler clears only the reply it was given: what came after it, in the buffer or still in
    // the port, is read on.
    if (!acting_) MSComm1->clearInput();
    test3.clear();
    scan_.current = false;
}

void ccForm1::showConnectTime() {
    sbrTimePanel->setVisible(true);  // the panel shows; nothing is written into it
}

void ccForm1::setPortBox(int index, bool open) {
    QLineEdit* box = Text3[index];
    box->setText(open ? kPortOpen : kPortClosed);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, open ? QColor(128, 255, 128) : QColor(255, 128, 128));
    box->setPalette(p);
}

// ---------------------------------------------------------------- direct connection

void ccForm1::Command3_Click() {
    // The modem terminal's reply window would close the port under the new connection.
    if (modem_command_mode) Timer6_Timer();
    direct_connecting = true;
    QString error;
    const bool ok = (MSComm1->PortOpen() || MSComm1->setPortOpen(true, &error)) &&
                    (link().port_open = true, MSComm1->Output(frame::build(frame::kConnect, "CONNECTK")));
    if (!ok) {
        QStringList lines{QStringLiteral("This is an invalid port number,"), QStringLiteral("Select a port that this computer uses.")};
        // The port's own refusal (missing, busy, not allowed) tells the operator what to do.
        if (!error.isEmpty()) lines << error;
        ui().MsgBox(QStringLiteral("Invalid Port"), lines);
        return;
    }
    setPortBox(2, true);
    Label1[2]->setText(QStringLiteral("Connecting"));
    Label1[2]->setVisible(true);
    fraConnection->setEnabled(false);
    Frame4->setEnabled(false);
    Frame1->setEnabled(false);
    Command6->setEnabled(true);
    Command3->setEnabled(false);
    Timer8->setInterval(3000);
    Timer8->setEnabled(true);
}

void ccForm1::Timer8_Timer() {
    ++direct_attempts;
    if (direct_attempts < 5) {
        Timer8->setEnabled(false);
        Command3_Click();
        return;
    }
    ui().MsgBox(QStringLiteral("No Frostrel"),
                {QStringLiteral("The Frostrel cannot be connected."), QStringLiteral("Check all cables to the Frostrel.")});
    Timer8->setEnabled(false);
    Command6_Click();
}

void ccForm1::Command6_Click() {
    setPortBox(2, false);
    direct_connecting = false;
    link().port_open = false;
    sbrTimePanel->setVisible(false);
    if (MSComm1->PortOpen()) {
        if (!no_comp_reported) MSComm1->Output(frame::build(frame::kDisconnect, "ATH", false));
        MSComm1->setPortOpen(false);
    }
    no_comp_reported = false;
    Command6->setEnabled(false);
    Command3->setEnabled(true);
    Text3[1]->setText(QString());
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    sbrSettingsPanel->setText(QStringLiteral("Settings: "));
    for (QWidget* c : std::initializer_list<QWidget*>{fraConnection, Frame4, cboSpeed, cboPort, Frame1}) c->setEnabled(true);
    Label1[2]->setVisible(false);
    for (QLineEdit* b : {version, resets, time}) b->setText(QStringLiteral("????"));
    direct_attempts = 0;
    Timer8->setEnabled(false);
}

// ---------------------------------------------------------------- identity check

void ccForm1::IdentityCheck() {
    Timer9->setEnabled(false);
    // The connection type, not whether the frame can be clicked now: a function window
    // disables the whole selection window.
    const bool modemLine = Frame8->isEnabledTo(this);
    test3 = test3.right(kIdentityLength);
    const QString record = test3;
    if (modemLine) Timer4->setEnabled(false);

    QString title;
    QStringList lines;
    Icon icon = Icon::Critical;
    const QString versionField = record.mid(0, 3);
    const QString idField = record.mid(7, 5);
    if (!platform::IsNumeric(versionField)) {
        title = QStringLiteral("Invalid Version Number");
        lines = {QStringLiteral("The Frostrel Version Number is invalid,"),
                 QStringLiteral("The Program will disconnect/hang up, try again.")};
    } else {
        link().unit_version = versionField.trimmed();
        if (!modemLine) showConnectTime();
        if (!platform::IsNumeric(idField)) {
            title = QStringLiteral("Invalid ID Number");
            lines = {QStringLiteral("The Frostrel ID number is invalid,"),
                     QStringLiteral("The Program will disconnect/hang up, try again.")};
        } else if (platform::NumText(platform::ToNumber(idField) / 1) != Text1[0]->text()) {
            title = QStringLiteral("Wrong ID");
            lines = {QStringLiteral("The Frostrel ID does not match the Frostrel Unit ID"),
                     QStringLiteral("Check ID numbers, The program will hang up on this Frostrel")};
            icon = Icon::None;
        }
    }

    if (title.isEmpty()) {
        const QString connectedTo = QStringLiteral("ID No. ") + Text1[0]->text();
        if (modemLine) {
            Label1[13]->setText(QStringLiteral("Connected To"));
            Label1[13]->setVisible(true);
            Label1[2]->setVisible(false);
            Text3[4]->setText(connectedTo);
        } else {
            Label1[2]->setText(QStringLiteral("Connected To"));
            Label1[2]->setVisible(true);
            Label1[13]->setVisible(false);
            Text3[1]->setText(connectedTo);
        }
        version->setText(record.mid(0, 7));
        resets->setText(record.mid(12, 5));
        time->setText(record.mid(17, 22));
        ClearReply();
        if (modemLine) {
            showConnectTime();
        } else {
            Timer8->setEnabled(false);
            Command6->setEnabled(true);
            Command3->setEnabled(false);
            direct_connecting = false;
        }
        return;
    }

    Timer8->setEnabled(false);
    ui().MsgBox(title, lines, icon);
    if (modemLine) {
        cancel_dial_Click();
    } else {
        Command6_Click();
    }
    ClearReply();
}
