// Modem dialling, redial, hang-up and the modem terminal.
#include "link/ccForm1.h"

#include "link/UnitLine.h"
#include "link/UnitPreferences.h"
#include "platform/Ui.h"

#include <algorithm>


using platform::DbError;
using platform::Icon;
using namespace unitprefs;

namespace {

const QLatin1String kPortOpen("Port Open");

constexpr int kNoAnswerMs = 50000;
constexpr int kTerminalWindowMs = 3000;
// The identity question goes 2 s after CONNECT; its answer is given up 40 s after CONNECT.
constexpr int kIdentityAskMs = 2000;
constexpr int kIdentityWaitMs = 40000;

QByteArray ansi(const QString& text) { return text.toLatin1(); }

}  // namespace

// ---------------------------------------------------------------- dialling

void ccForm1::dial_num_Click() {
    cmdOK_Click();
    if (Text3[2]->text() == kPortOpen) {
        ui().MsgBox(QStringLiteral("Port Busy"),
                    {QStringLiteral("Port already open,"), QStringLiteral("Hang up on the current Frostrel and try again,")});
        return;
    }
    // Only the modem type dials; a dial reached with the direct type ends quietly.
    if (!Option2[0]->isChecked()) return;
    // The terminal's window would close the port under the call.
    if (modem_command_mode) Timer6_Timer();

    if (QString error; !UnitLine::of(forms).openPort(&error)) {
        // Missing, busy or not allowed: the port's own words tell the operator which.
        ui().MsgBox(QStringLiteral("Invalid Port"),
                    {QStringLiteral("Invalid port number,"), QStringLiteral("Choose a different port number,"), error});
        return;
    }
    dialled_number = Text1[7]->text();
    Text3[4]->setText(dialled_number);
    cancel_dial->setEnabled(true);
    setPortBox(3, true);

    const QString command =
        (DialTone[0]->isChecked() ? QStringLiteral("ATX4") : QStringLiteral("ATX0")) + modem->text() +
        QStringLiteral("DT") + dialled_number + QStringLiteral("\r\n");
    if (!UnitLine::of(forms).dial(ansi(command))) return;
    Timer1->setInterval(kNoAnswerMs);

    dial_num->setEnabled(false);
    Timer1->setEnabled(true);
    // A dial ends a pending countdown, so it cannot dial again over this call.
    Timer2->setEnabled(false);
    ProgressBar1->setVisible(false);
    ProgressBar1->setValue(ProgressBar1->minimum());
    cancel_redial->setEnabled(false);
    cmdOK->setEnabled(false);
    sbrSettingsPanel->setText(QStringLiteral("Settings: ") + UnitLine::of(forms).settings());
    modem_dialled = true;
    Label1[13]->setText(QStringLiteral("Dialing"));
    Label1[13]->setVisible(true);
    for (QWidget* c : std::initializer_list<QWidget*>{Frame5[0], fraConnection, cboSpeed, cboPort, Frame1}) c->setEnabled(false);
}

void ccForm1::DBCombo1_DblClick() {
    if (Option2[0]->isChecked()) dial_num_Click();
}

void ccForm1::Timer1_Timer() {
    Timer1->setEnabled(false);
    if (Option2[0]->isChecked())
        ui().MsgBox(QStringLiteral("No Modem"), {QStringLiteral("The modem has not responded"),
                                                 QStringLiteral("Check that it is turned on and the cables are properly connected")});
    else
        ui().MsgBox(QStringLiteral("No Frostrel"), {QStringLiteral("The Frostrel has not responded"),
                                                    QStringLiteral("Check that it is turned on and the cables are properly connected")});
    cancel_dial_Click();
}

void ccForm1::Timer9_Timer() {
    // Long work started as the call connected holds the line, or a box is open: the question
    // waits for the line, and so does the time-out on its answer.
    UnitLine& line = UnitLine::of(forms);
    const UnitLine::Sent sent =
        line.send(this, "K", UnitLine::Expect({ReplyKind::Identity}, kIdentityWaitMs - kIdentityAskMs, 0));
    if (sent == UnitLine::Sent::LineBusy) {
        Timer9->restart(kIdentityAskMs);
        if (Timer4->Enabled()) Timer4->restart(kIdentityWaitMs);
        return;
    }
    Timer9->setEnabled(false);
}

void ccForm1::Timer4_Timer() {
    Timer4->setEnabled(false);
    cancel_dial_Click();
    cmdOK->setEnabled(false);
    Timer2->setEnabled(true);
    ProgressBar1->setVisible(true);
    cancel_redial->setEnabled(true);
    ui().MsgBox(QStringLiteral("No Frostrel"), {QStringLiteral("The Frostrel has not responded"),
                                                QStringLiteral("The program will hang up and try again in 30 seconds"),
                                                QStringLiteral("If there is still no response. Check the Frostrel")});
}

// ---------------------------------------------------------------- redial countdown

void ccForm1::Timer2_Timer() {
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() != ProgressBar1->maximum()) return;
    Timer2->setEnabled(false);
    ProgressBar1->setVisible(false);
    ProgressBar1->setValue(ProgressBar1->minimum());
    dial_num_Click();
}

void ccForm1::cancel_redial_Click() {
    Timer2->setEnabled(false);
    ProgressBar1->setVisible(false);
    ProgressBar1->setValue(ProgressBar1->minimum());
    cancel_redial->setEnabled(false);
    cmdOK->setEnabled(true);
    Timer8->setEnabled(false);
}

// ---------------------------------------------------------------- hang-up

void ccForm1::cancel_dial_Click() {
    ui().setHourglass(true);
    using Call = UnitLine::Call;
    UnitLine::of(forms).hangUp(!modem_dialled ? Call::None : link().modem_connected ? Call::Connected : Call::Dialled);
    if (modem_dialled && !link().modem_connected) no_comp_reported = false;
    dial_num->setEnabled(true);
    cancel_dial->setEnabled(false);
    setPortBox(3, false);
    Text3[4]->setText(QString());
    sbrTimePanel->setVisible(false);
    modemIdle();
    ui().setHourglass(false);
}

void ccForm1::modemIdle() {
    dial_num->setEnabled(true);
    cancel_dial->setEnabled(false);
    setPortBox(3, false);
    Text3[4]->setText(QString());
    sbrTimePanel->setVisible(false);
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    // The identity request and time-out belong to the call just ended: no "K" to a closed
    // port, and no redial of a unit that was hung up on.
    Timer9->setEnabled(false);
    Timer4->setEnabled(false);
    ProgressBar1->setVisible(false);
    ProgressBar1->setValue(ProgressBar1->minimum());
    sbrSettingsPanel->setText(QStringLiteral("Settings: "));
    if (!cancel_redial->isEnabledTo(this)) cmdOK->setEnabled(true);
    for (QWidget* c : std::initializer_list<QWidget*>{Frame5[0], fraConnection, Frame3, cboSpeed, cboPort, Frame1})
        c->setEnabled(true);
    Label1[13]->setText(QString());
    for (QLineEdit* b : {time, version, resets}) b->setText(QStringLiteral("????"));
    link().modem_connected = false;
}

// ---------------------------------------------------------------- modem terminal

namespace {

// The terminal would divert a live link's replies and then close its port.
bool refuseWhileLinked(ccForm1& w) {
    if (w.Text3[2]->text() != kPortOpen && w.Text3[3]->text() != kPortOpen) return false;
    w.ui().MsgBox(QStringLiteral("Port Busy"),
                  {QStringLiteral("Port already open,"), QStringLiteral("Hang up on the current Frostrel and try again,")});
    return true;
}

// Opens the port for the terminal; a port that cannot be opened ends the mode at once.
bool openForTerminal(ccForm1& w) {
    QString error;
    if (!UnitLine::of(w.forms).openPort(&error)) {
        w.Timer6->setEnabled(false);
        w.modem_command_mode = false;
        w.modem->setText(w.saved_modem_text);
        w.ui().MsgBox(platform::kProgramTitle, error, Icon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace

void ccForm1::ModemGet_Click() {
    if (refuseWhileLinked(*this)) return;
    // A fresh window shows the modem's answer alone, not what the call before it left.
    if (!Timer6->Enabled()) terminal_transcript.clear();
    modem_command_mode = true;
    saved_modem_text = modem->text();
    if (!openForTerminal(*this)) return;
    UnitLine::of(forms).modemCommand("AT+MS?\r\n");
    Timer6->setInterval(kTerminalWindowMs);
    Timer6->setEnabled(true);
}

void ccForm1::ModemTest_Click() {
    if (refuseWhileLinked(*this)) return;
    if (Timer6->Enabled()) {
        Timer6->setEnabled(false);
        modem->setText(saved_modem_text);
    } else {
        terminal_transcript.clear();
    }
    modem_command_mode = true;
    saved_modem_text = modem->text();
    if (!openForTerminal(*this)) return;
    UnitLine::of(forms).modemCommand(ansi(QStringLiteral("AT") + modem->text() + QStringLiteral("\r\n")));
    modem->setText(QString());
    Timer6->setInterval(kTerminalWindowMs);
    Timer6->setEnabled(true);
}

void ccForm1::Timer6_Timer() {
    Timer6->setEnabled(false);
    modem_command_mode = false;
    modem->setText(saved_modem_text);
    terminal_transcript.clear();
    UnitLine::of(forms).endTerminal();
}

void ccForm1::ModemSave_Click() {
    // A line end would split the dial command that the string goes into.
    const QString text = modem->text();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; })) {
        ui().MsgBox(QStringLiteral("Invalid Character"),
                    {QStringLiteral("Not a valid entry,"),
                     QStringLiteral("The modem string cannot hold a line end or another control character")},
                    Icon::Exclamation);
        return;
    }
    try {
        setInfoCell(kModemString, kPrefColumn, modem->text());
    } catch (const DbError& e) {
        ui().MsgBox(platform::kProgramTitle, e.text(), Icon::Exclamation);
    }
}

void ccForm1::Timer3_Timer() {
    Timer3->setEnabled(false);
    sbrStatusPanel->setText(QStringLiteral("Status: "));
}
