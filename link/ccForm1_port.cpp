// The port's events as the line passes them on, its error box and the port boxes; what comes in
// is the modem terminal's transcript.
#include "link/ccForm1.h"

#include "link/ReplyActions.h"
#include "link/UnitLine.h"
#include "platform/Ui.h"

using platform::Answer;
using platform::Buttons;
using platform::CommEvent;
using platform::Icon;

namespace {

const QLatin1String kPortOpen("Port Open");
const QLatin1String kPortClosed("Port Closed");
constexpr int kTranscriptKept = 16000;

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

}  // namespace

bool ccForm1::modemLineOpen() const { return Text3[3]->text() == kPortOpen; }

// ---------------------------------------------------------------- what comes in

void ccForm1::textReceived(const QString& text) {
    // Whatever the modem says, the dial has an answer.
    if (!modem_command_mode) Timer1->setEnabled(false);
    terminal_transcript += text;
    if (modem_command_mode) {
        modem->setText(terminal_transcript);
        return;
    }
    // Outside the modem terminal nobody reads the transcript: keep only its recent end (cut
    // now and then, not on every chunk).
    if (terminal_transcript.size() > 2 * kTranscriptKept) terminal_transcript = terminal_transcript.right(kTranscriptKept);
}

void ccForm1::MSComm1_OnComm(CommEvent event) {
    if (modem_command_mode) {
        if (event != CommEvent::DeviceLost) return;
        Timer6_Timer();  // the terminal has nothing left to show
    }
    comm_event_text.clear();
    comm_error_text.clear();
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
    // Long work ends before the box, whichever way it is answered: under it the work's timers
    // would ask on a line that may be gone and stack a box of their own.
    UnitLine::of(forms).endLongWork(LineGone::PortError);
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
    if (UnitLine::of(forms).portOpen()) sbrTimePanel->setVisible(false);
    UnitLine::of(forms).closePort(LineGone::PortError);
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
