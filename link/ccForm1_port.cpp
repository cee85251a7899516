// The port's events, its error box and the port boxes; received chunks go to the receive buffer
// and the dispatcher.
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

bool replies::modemLineOpen(ccForm1& w) { return w.Text3[3]->text() == kPortOpen; }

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
    // Long work ends before the box, whichever way it is answered: under it the work's timers
    // would ask on a line that may be gone and stack a box of their own.
    UnitLine::of(forms).endLongWork();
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
    if (link().port_open) sbrTimePanel->setVisible(false);
    UnitLine::of(forms).closePort();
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
