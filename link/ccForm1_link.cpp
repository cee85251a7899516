// Receive path, reply dispatcher, identity check and the direct connection.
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
enum class Outcome { Refused, Handled, Kept, Dropped };

// A window-open flag of the frame; none while the frame is not loaded.
bool flag(Forms& forms, ReplyQuestion open) { return forms.replies.ask(open) > 0; }

// Set while a keyword is acted on ahead of an awaited reply with free text that is still coming:
// what follows that keyword, in the buffer and in the port, is the start of that reply.
bool keepFollowing = false;

// Runs when a keyword is acted on: what the port still holds belongs to this reply, and must
// go before the handler sends its follow-up request, whose answer must not be thrown away.
void begin(ccForm1& w) {
    if (!keepFollowing) w.MSComm1->clearInput();
}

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
    begin(w);
    w.cancel_dial_Click();
    w.ui().MsgBox(QStringLiteral("No Dial Tone"),
                  {QStringLiteral("There was no dial tone detected."), QStringLiteral("Make sure the phone line is connected")});
    return Outcome::Handled;
}

Outcome busy(ccForm1& w) {
    if (!modemLineOpen(w)) return Outcome::Refused;
    begin(w);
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
    begin(w);
    w.modem_dialled = false;
    w.cancel_dial_Click();
    w.ui().MsgBox(QStringLiteral("Busy"), {QStringLiteral("No carrier signal."), QStringLiteral("Check the modem at the other end.")});
    return Outcome::Handled;
}

Outcome connected(ccForm1& w) {
    if (!modemLineOpen(w)) return Outcome::Refused;
    begin(w);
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
        begin(w);
        deliver(w, ReplyKind::SetPointEcho);
        return Outcome::Handled;
    }
    if (flag(w.forms, ReplyQuestion::LoadShedOpen)) {
        begin(w);
        deliver(w, ReplyKind::LoadShedEcho);
        return Outcome::Handled;
    }
    // An echo for a window that has closed would shift every reply read after it.
    return dropThrough(w, QLatin1String("sret"));
}

// Transfer replies go to the channel window when it is there; one is never made for them.
Outcome channelRecord(ccForm1& w) {
    begin(w);
    deliver(w, ReplyKind::ChannelRecord);
    return Outcome::Handled;
}
Outcome channelEcho(ccForm1& w) {
    begin(w);
    deliver(w, ReplyKind::ChannelEcho);
    return Outcome::Handled;
}
Outcome channelStored(ccForm1& w) {
    begin(w);
    deliver(w, ReplyKind::ChannelStored);
    return Outcome::Handled;
}

Outcome unitRestarted(ccForm1& w) {
    if (w.direct_connecting) return Outcome::Refused;
    begin(w);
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
    begin(w);
    // The watchdog stops before the box: a box left open would let it report a failure.
    deliver(w, ReplyKind::DataLogReset);
    w.ui().MsgBox(QStringLiteral("Data Log Reset"), QStringLiteral("The Data Log has been reset"));
    return Outcome::Handled;
}

Outcome dataLogRecord(ccForm1& w) {
    begin(w);
    if (flag(w.forms, ReplyQuestion::HistoryOpen))
        deliver(w, ReplyKind::DataLogRecord);
    return Outcome::Handled;
}

Outcome powerLogReset(ccForm1& w) {
    begin(w);
    deliver(w, ReplyKind::PowerLogReset);
    w.ui().MsgBox(QStringLiteral("Data Log Reset"), QStringLiteral("The Power Used Data Log has been reset"));
    return Outcome::Handled;
}

Outcome powerLogRecord(ccForm1& w) {
    begin(w);
    if (flag(w.forms, ReplyQuestion::PowerOpen))
        deliver(w, ReplyKind::PowerLogRecord);
    return Outcome::Handled;
}

Outcome temperatureStatus(ccForm1& w) {
    begin(w);
    if (flag(w.forms, ReplyQuestion::StatusOpen))
        deliver(w, ReplyKind::TemperatureTable);
    else if (flag(w.forms, ReplyQuestion::StatusgOpen))
        deliver(w, ReplyKind::TemperatureGraphic);
    else if (flag(w.forms, ReplyQuestion::MultiprobesOpen))
        deliver(w, ReplyKind::TemperatureProbes);
    return Outcome::Handled;
}

Outcome plantStatus(ccForm1& w) {
    begin(w);
    if (flag(w.forms, ReplyQuestion::StatuspOpen))
        deliver(w, ReplyKind::PlantTable);
    else if (flag(w.forms, ReplyQuestion::StatuspgOpen))
        deliver(w, ReplyKind::PlantGraphic);
    return Outcome::Handled;
}

Outcome compressorAddon(ccForm1& w) {
    begin(w);
    if (w.link().version() >= 8 && flag(w.forms, ReplyQuestion::StatuspOpen))
        deliver(w, ReplyKind::CompressorAddon);
    return Outcome::Handled;
}

Outcome alarmsReset(ccForm1& w) {
    begin(w);
    deliver(w, ReplyKind::AlarmsResetting);
    w.ui().MsgBox(QStringLiteral("Alarm Log Reset"), {QStringLiteral("The Alarm or Alarms have been reset"),
                                                      QStringLiteral("Check current status or reload alarms for verification.")});
    // A new-alarm notice held during the reset asks now.
    deliver(w, ReplyKind::AlarmsResetEnded);
    return Outcome::Handled;
}

Outcome noAlarms(ccForm1& w) {
    begin(w);
    deliver(w, ReplyKind::AlarmsResetting);
    w.ui().MsgBox(QStringLiteral("No Alarms"), QStringLiteral("There were no alarms logged to reset"));
    deliver(w, ReplyKind::AlarmsResetEnded);
    return Outcome::Handled;
}

Outcome alarmRecord(ccForm1& w) {
    begin(w);
    if (flag(w.forms, ReplyQuestion::AlarmOpen))
        deliver(w, ReplyKind::AlarmRecord);
    return Outcome::Handled;
}

// A channel transfer or a log upload: opening the alarm log would close its window half-way.
bool channelTransferRunning(const ccForm1& w) {
    return asked(w, ReplyQuestion::ChannelTransferRunning) || asked(w, ReplyQuestion::LogUploadRunning);
}

Outcome newAlarm(ccForm1& w) {
    begin(w);
    // Opening the alarm log closes the channel or log window: a transfer or an upload would stop
    // half-way, the unit or the database half-written. The notice waits for the end of the run.
    if (channelTransferRunning(w)) {
        w.new_alarm_held = true;
        return Outcome::Handled;
    }
    w.NewAlarmNotice();
    return Outcome::Handled;
}

Outcome noComputerComms(ccForm1& w) {
    begin(w);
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
    begin(w);
    deliver(w, ReplyKind::FrontScreen);
    return Outcome::Handled;
}

Outcome evaporatorStart(ccForm1& w) {
    if (!flag(w.forms, ReplyQuestion::CoilmarkOpen)) return dropThrough(w, QLatin1String("dxstart"));
    begin(w);
    deliver(w, ReplyKind::EvaporatorStart);
    return Outcome::Handled;
}

Outcome evaporatorStatus(ccForm1& w) {
    if (!flag(w.forms, ReplyQuestion::CoilmarkOpen)) return dropThrough(w, QLatin1String("evapfrst"));
    begin(w);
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

void ccForm1::ChannelTransferEnded() {
    if (!new_alarm_held) return;
    // After the transfer's own code has returned: acting on the notice closes its window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!forms.isLoaded(this) || !new_alarm_held || channelTransferRunning(*this)) return;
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

int keywordIndex(const char* word) {
    for (size_t k = 0; k < std::size(kKeywords); ++k)
        if (qstrcmp(kKeywords[k].word, word) == 0) return int(k);
    return -1;
}

// Replies whose layout carries text the unit or the operator wrote (display lines, alarm
// descriptions, channel descriptions), which may hold any other keyword. Such a reply is acted on
// only once its own keyword has come: as the text of its length before that keyword, alone, so
// what shares the buffer with it is dispatched after it. While one is awaited and not yet whole,
// a keyword that may stand inside it waits (see DispatchReply).
struct FreeTextReply {
    const char* word;
    // Characters of the reply before its keyword found at `at`; -1: everything before it.
    int (*length)(ccForm1&, const QString& buffer, int at);
    // Characters before the keyword of the reply asked for and not yet answered; -1: none is.
    int (*awaited)(ccForm1&);
    // Acted on even when nobody awaits it, when the buffer ends with its keyword.
    bool whenLast;
    Outcome (*act)(ccForm1&);
};

int screenLength(ccForm1& w, const QString&, int) { return frontscreen::length(w.link().version()); }
int screenAwaited(ccForm1& w) {
    return w.forms.replies.ask(ReplyQuestion::ScreenAwaited) > 0 ? screenLength(w, {}, 0) : -1;
}

int alarmLength(ccForm1&, const QString& buffer, int at) {
    const QLatin1String none("no data log");
    return QStringView(buffer).left(at).endsWith(none) ? int(none.size()) : alarmrecords::kRecordLength;
}
int alarmAwaited(ccForm1& w) {
    return w.forms.replies.ask(ReplyQuestion::AlarmRecordAwaited) > 0 ? alarmrecords::kRecordLength : -1;
}

// An echo is compared whole with what was sent, stray text before it included.
int echoLength(ccForm1&, const QString&, int) { return -1; }
int echoAwaited(ccForm1& w) {
    if (const int n = w.forms.replies.ask(ReplyQuestion::SetPointEchoAwaited); n >= 0) return n;
    return w.forms.replies.ask(ReplyQuestion::LoadShedEchoAwaited);
}

const FreeTextReply kFreeTextReplies[] = {
    {"frosfront", screenLength, screenAwaited, true, frontPanel},
    {"almlog", alarmLength, alarmAwaited, true, alarmRecord},
    {"sret", echoLength, echoAwaited, false, paramEcho},
};

// How many characters must have come from a keyword on before it cannot stand inside an awaited
// reply: that reply's whole length, its keyword included. 0: nothing is awaited.
int awaitedReach(ccForm1& w) {
    int reach = 0;
    for (const FreeTextReply& f : kFreeTextReplies)
        if (const int n = f.awaited(w); n >= 0) reach = std::max(reach, n + int(qstrlen(f.word)));
    return reach;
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

bool ccForm1::takeFreeTextReply() {
    const Held<ccForm1> self(*this);
    // While one is awaited, a buffer that ends with another's keyword is that reply's text.
    const bool anyAwaited = awaitedReach(*this) > 0;
    for (const FreeTextReply& f : kFreeTextReplies) {
        const QLatin1String word(f.word);
        int at = -1;
        if (f.awaited(*this) >= 0) at = keywordPositions()[size_t(keywordIndex(f.word))];
        else if (!anyAwaited && f.whenLast && test3.endsWith(word)) at = int(test3.size() - word.size());
        if (at < 0) continue;
        const int length = f.length(*this, test3, at);
        const int start = length < 0 ? 0 : std::max(0, at - length);
        if (start > 0) {
            // What came before the reply is dispatched first, in the order it came, and nothing
            // in it waits: it is no part of a reply still arriving. Text with no keyword there is
            // noise in front of the reply.
            const QString reply = test3.mid(start);
            test3.truncate(start);
            const bool over = waiting_over_;
            waiting_over_ = true;
            DispatchReply();
            if (!self) return true;
            waiting_over_ = over;
            test3 = reply;
            scan_.current = false;
            return true;
        }
        const int end = at + int(word.size());
        const QString head = test3.left(start), tail = test3.mid(end);
        test3 = test3.mid(start, end - start);
        const Outcome outcome = f.act(*this);
        if (!self) return true;
        if (outcome == Outcome::Refused) {
            test3 = head + test3 + tail;  // as it was searched
            continue;
        }
        scan_.current = false;
        // What came with it is dispatched as usual: a notice sharing the read is not lost.
        test3 = head + tail;
        return true;
    }
    return false;
}

void ccForm1::DispatchReply() {
    const Held<ccForm1> self(*this);
    reply_wait->setEnabled(false);
    bool tookFreeText = false;
    for (;;) {
        if (takeFreeTextReply()) {
            if (!self || test3.isEmpty()) return;
            tookFreeText = true;
            continue;
        }
        // A keyword that may stand inside an awaited reply with free text waits for that reply
        // to be whole, or for the line to fall silent.
        const int reach = waiting_over_ ? 0 : awaitedReach(*this);
        bool waiting = false;
        Outcome outcome = Outcome::Refused;
        QString following;
        const std::vector<int> positions = keywordPositions();
        for (size_t i = 0; i < std::size(kKeywords); ++i) {
            if (outcome != Outcome::Refused) break;
            const Keyword& k = kKeywords[i];
            const int at = positions[i];
            if (at < 0) continue;
            if (at + reach > test3.size()) {
                waiting = true;
                continue;
            }
            const int end = at + int(qstrlen(k.word));
            const bool keep = reach > 0 && end < test3.size();
            if (keep) following = test3.mid(end);
            {
                const bool outer = keepFollowing;
                keepFollowing = keep;
                outcome = k.act(*this);
                keepFollowing = outer;
            }
            if (!keep) following.clear();
            // A keyword that refuses leaves the buffer as it was searched.
            if (outcome != Outcome::Refused) scan_.current = false;
        }
        if (!self) return;  // a box of the action let the program end
        switch (outcome) {
        case Outcome::Refused:
            if (waiting) {
                reply_wait->setInterval(kReplySilenceMs * std::max(1, link().baud_factor));
                reply_wait->setEnabled(true);
            } else if (tookFreeText) {
                // The rest of a read that brought a whole reply, with no keyword of its own: a line
                // end or noise, which would otherwise stand in front of the next reply.
                test3.clear();
            }
            return;
        case Outcome::Kept: return;
        case Outcome::Handled:
            if (!self) return;
            if (!following.isEmpty()) {
                // A notice that came just ahead of an awaited reply: that reply's start stays.
                test3 = following;
                scan_.current = false;
                continue;
            }
            test3.clear();
            return;
        case Outcome::Dropped: continue;
        }
    }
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
    MSComm1->clearInput();
    test3.clear();
}

void ccForm1::showConnectTime() {
    sbrTimePanel->setText(QStringLiteral("Connected ") + clock().now().toString(QStringLiteral("HH:mm:ss")));
    sbrTimePanel->setVisible(true);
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
