// Direct connection and the identity check.
#include "link/ccForm1.h"

#include "link/UnitLine.h"
#include "link/layouts/Identity.h"
#include "platform/Ui.h"

using platform::Icon;

namespace {
// The direct connect request goes again this often, up to five times.
constexpr int kConnectRetryMs = 3000;
}  // namespace

// ---------------------------------------------------------------- direct connection

void ccForm1::Command3_Click() {
    // The modem terminal's reply window would close the port under the new connection.
    if (modem_command_mode) Timer6_Timer();
    direct_connecting = true;
    QString error;
    // Refused while another's exchange holds the line, the request goes at the next attempt.
    if (UnitLine::of(forms).connectUnit(this, kConnectRetryMs, &error) == UnitLine::Sent::PortClosed) {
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
    Timer8->setInterval(kConnectRetryMs);
    Timer8->setEnabled(true);
}

void ccForm1::Timer8_Timer() {
    // Long work started before the unit answered holds the line or waits for it, or a box is
    // open: the connect request waits for the line and does not count as an attempt.
    if (!UnitLine::of(forms).mayUse(this) || UnitLine::of(forms).othersWait(this)) {
        Timer8->restart(kConnectRetryMs);
        return;
    }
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
    UnitLine::of(forms).disconnectUnit(!no_comp_reported);
    setPortBox(2, false);
    direct_connecting = false;
    sbrTimePanel->setVisible(false);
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

void ccForm1::IdentityCheck(const QString& reply) {
    Timer9->setEnabled(false);
    // The connection type, not whether the frame can be clicked now: a function window
    // disables the whole selection window.
    const bool modemLine = Frame8->isEnabledTo(this);
    const identity::Check record = identity::check(reply.right(identity::kLength), Text1[0]->text());
    if (modemLine) Timer4->setEnabled(false);

    QString title;
    QStringList lines;
    Icon icon = Icon::Critical;
    using identity::Verdict;
    if (record.verdict != Verdict::InvalidVersion) {
        link().unit_version = record.version;
        if (!modemLine) showConnectTime();
    }
    switch (record.verdict) {
    case Verdict::InvalidVersion:
        title = QStringLiteral("Invalid Version Number");
        lines = {QStringLiteral("The Frostrel Version Number is invalid,"),
                 QStringLiteral("The Program will disconnect/hang up, try again.")};
        break;
    case Verdict::InvalidId:
        title = QStringLiteral("Invalid ID Number");
        lines = {QStringLiteral("The Frostrel ID number is invalid,"),
                 QStringLiteral("The Program will disconnect/hang up, try again.")};
        break;
    case Verdict::WrongId:
        title = QStringLiteral("Wrong ID");
        lines = {QStringLiteral("The Frostrel ID does not match the Frostrel Unit ID"),
                 QStringLiteral("Check ID numbers, The program will hang up on this Frostrel")};
        icon = Icon::None;
        break;
    case Verdict::Taken: break;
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
        version->setText(record.versionText);
        resets->setText(record.resets);
        time->setText(record.time);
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
}
