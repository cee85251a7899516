// The line's port: its settings, the direct connection, the modem's dial and hang-up and the
// modem terminal. The selection window drives them; only the line writes to the port, so every
// close of the port closes the line first.
#include "common/CommandFrame.h"
#include "link/ReplyTable.h"
#include "link/UnitLine.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace {

// A modem takes "+++" as its escape only after this long with nothing sent to it.
constexpr int kEscapeGuardMs = 1000;

}  // namespace

bool UnitLine::openPort(QString* error) {
    if (!port_->PortOpen() && !port_->setPortOpen(true, error)) return false;
    // A line opened anew: what came before it is nobody's.
    if (!open_) dropUnread();
    open_ = true;
    return true;
}

int UnitLine::commPort() const { return port_->CommPort(); }
bool UnitLine::setCommPort(int n, QString* error) { return port_->setCommPort(n, error); }
QString UnitLine::settings() const { return port_->Settings(); }
bool UnitLine::setSettings(const QString& text, QString* error) { return port_->setSettings(text, error); }
int UnitLine::handshaking() const { return port_->Handshaking(); }

UnitLine::Sent UnitLine::connectUnit(const QObject* asker, int answerMs, QString* error) {
    if (!openPort(error)) return Sent::PortClosed;
    // Every attempt is the same request, so an identity that comes late answers the next one: no
    // late window, and work pressed meanwhile is not kept waiting behind the attempts.
    return send(asker, frame::build(frame::kConnect, "CONNECTK"), Expect({ReplyKind::Identity}, answerMs, 0));
}

void UnitLine::disconnectUnit(bool tellUnit) {
    // Long work ends first: the disconnect is the line's last word, not one in the middle of a run.
    lineClosing(LineGone::Disconnected);
    if (tellUnit && port_->PortOpen()) port_->Output(frame::build(frame::kDisconnect, "ATH", false));
    closePort(LineGone::Disconnected);
}

bool UnitLine::dial(const QByteArray& command) {
    // Nothing read before the call is the call's.
    clearReply();
    return port_->Output(command);
}

void UnitLine::hangUp(Call call) {
    // Long work ends first: the hang-up is the line's last word, not one in the middle of a run.
    lineClosing(LineGone::Disconnected);
    // Every step from here on goes ahead whatever the one before did; the pauses block.
    if (call == Call::Connected) {
        // Sent on the heels of a request, "+++" is data to the unit: the modem stays on the
        // call, and the ATH0 and the terminal's next query after it go to the unit too.
        const qint64 quiet = port_->quietMs();
        if (quiet < kEscapeGuardMs) forms.clock.Sleep(int(kEscapeGuardMs - quiet));
        port_->Output("+++");
        forms.clock.Sleep(2000);
        port_->Output("ATH0\r\n");
        forms.clock.Sleep(500);
    } else if (call == Call::Dialled) {
        port_->Output("ATH0\r\n");
        forms.clock.Sleep(200);
    }
    // A modem that missed its command drops the call when DTR drops.
    const bool dtr = port_->DTREnable();
    port_->setDTREnable(true);
    port_->setDTREnable(false);
    port_->setDTREnable(dtr);
    closePort(LineGone::Disconnected);
}

bool UnitLine::modemCommand(const QByteArray& command) { return port_->Output(command); }

void UnitLine::endTerminal() {
    clearReply();
    if (port_->PortOpen()) closePort(LineGone::Disconnected);
}

void UnitLine::giveUp(const QObject* asker) {
    if (ex_.open && ex_.asker != asker && exchangeHolds()) return;
    // Its request held behind an owed reply asks nothing now.
    if (heldRequest_ && heldRequest_->asker == asker) dropHeld();
    const qsizetype came = buffer_.size();
    clearReply();
    // Part of its reply came: the unit answered what it would, and owes this request nothing.
    if (ex_.open && ex_.asker == asker && buffer_.size() < came) ex_.begun = true;
}

void UnitLine::tapPort(PortTap tap) { tap_ = std::move(tap); }
