/*
 * Drives one QSerialPort through a port number, a four-part settings text and a single event
 * callback. Port number, format and DTR state live in members whether or not the port is open:
 * setPortOpen resolves the path, opens the device and applies them, while setSettings and
 * setDTREnable also act at once on an open port. Received bytes and errors come in as Qt signals,
 * pin changes by polling once watchLines has been called, and both paths end in OnComm. A lost
 * device is closed from the event loop, so events must keep being processed for DeviceLost to
 * arrive.
 */
#include "platform/SerialPort.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>

#include <limits>

namespace platform {

namespace {
void setError(QString* error, const QString& text) {
    if (error) *error = text;
}
}  // namespace

SerialPort::SerialPort(const QString& programFolder, QObject* parent)
    : QObject(parent), folder_(programFolder), port(new QSerialPort(this)) {
    connect(port, &QSerialPort::readyRead, this, [this] {
        if (OnComm) OnComm(CommEvent::Receive);
    });
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

// The callback goes first, so that nothing the close sets off can call into an owner that is
// itself being torn down.
SerialPort::~SerialPort() {
    OnComm = nullptr;
    if (port->isOpen()) port->close();
}

// Port 3 is the link COM3 in the folder, resolved to its target, or else /dev/ttyS2. A dangling
// link fails exists() but still passes isSymLink(); its canonical path is empty, so the link's own
// path is returned and setPortOpen reports that one as not found instead of falling back to a ttyS
// device.
QString SerialPort::devicePath(int n) const {
    const QString link = QDir(folder_).filePath(QStringLiteral("COM%1").arg(n));
    const QFileInfo fi(link);
    if (fi.isSymLink() || fi.exists()) {
        const QString target = fi.canonicalFilePath();
        return target.isEmpty() ? link : target;
    }
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

bool SerialPort::setCommPort(int n, QString* error) {
    if (port->isOpen()) {
        setError(error, QStringLiteral("Port already open"));
        return false;
    }
    if (n < 1 || n > 255) {
        setError(error, QStringLiteral("Invalid Port Number"));
        return false;
    }
    port_ = n;
    return true;
}

QString SerialPort::Settings() const {
    return QStringLiteral("%1,%2,%3,%4").arg(format_.speed).arg(format_.parity).arg(format_.dataBits).arg(format_.stopBits);
}

// Fills a local Format and copies it to *f only after the last check, so a refused text leaves the
// caller's value as it was. "9600,N,8,1" gives speed 9600, parity n, 8 data bits and stop bits 1;
// "9600,n,4,1" is well formed and is refused only by the data bits check.
bool SerialPort::parse(const QString& text, Format* f, QString* error) {
    const QStringList p = text.split(QLatin1Char(','));
    bool ok = p.size() == 4;
    Format r;
    if (ok) r.speed = p[0].trimmed().toInt(&ok);
    ok = ok && r.speed > 0;
    if (ok) {
        const QString par = p[1].trimmed().toLower();
        ok = par.size() == 1 && QStringLiteral("eonms").contains(par[0]);
        if (ok) r.parity = par[0];
    }
    if (ok) r.dataBits = p[2].trimmed().toInt(&ok);
    if (ok) {
        r.stopBits = p[3].trimmed();
        ok = r.stopBits == QLatin1String("1") || r.stopBits == QLatin1String("1.5") || r.stopBits == QLatin1String("2");
    }
    if (!ok) {
        setError(error, QStringLiteral("Invalid property value"));
        return false;
    }
    // What this serial layer cannot do is refused here rather than silently changed.
    if (r.dataBits < 5 || r.dataBits > 8) {
        setError(error, QStringLiteral("Invalid property value: %1 data bits not supported").arg(r.dataBits));
        return false;
    }
    if (r.stopBits == QLatin1String("1.5")) {
        setError(error, QStringLiteral("Invalid property value: 1.5 stop bits not supported"));
        return false;
    }
    *f = r;
    return true;
}

// On a closed port this succeeds without doing anything; setPortOpen applies the kept format once
// the device is open.
bool SerialPort::apply(const Format& f, QString* error) {
    if (!port->isOpen()) return true;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (f.parity.toLatin1()) {
    case 'e': parity = QSerialPort::EvenParity; break;
    case 'o': parity = QSerialPort::OddParity; break;
    case 'm': parity = QSerialPort::MarkParity; break;
    case 's': parity = QSerialPort::SpaceParity; break;
    default: break;
    }
    // The chain stops at the first refusal, with the earlier values already set on the device;
    // setSettings therefore applies the old format again when this fails.
    const bool ok = port->setBaudRate(f.speed) && port->setParity(parity) &&
                    port->setDataBits(QSerialPort::DataBits(f.dataBits)) &&
                    port->setStopBits(f.stopBits == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop);
    if (!ok) {
        setError(error, port->errorString());
        port->clearError();
    }
    return ok;
}

bool SerialPort::setSettings(const QString& text, QString* error) {
    Format f;
    if (!parse(text, &f, error)) return false;
    if (!apply(f, error)) {
        apply(format_, nullptr);
        return false;
    }
    // Stored only after the device took it, so Settings() keeps reporting the former format after
    // a refusal.
    format_ = f;
    return true;
}

bool SerialPort::PortOpen() const { return port->isOpen(); }

bool SerialPort::setPortOpen(bool open, QString* error) {
    if (open == port->isOpen()) {
        if (open) setError(error, QStringLiteral("Port already open"));
        // Closing a closed port counts as success, opening an open one as a refusal.
        return !open;
    }
    if (!open) {
        port->close();
        return true;
    }
    const QString path = devicePath(port_);
    if (!QFileInfo::exists(path)) {
        setError(error, QStringLiteral("Port not found: COM%1 (%2)").arg(port_).arg(path));
        return false;
    }
    port->setPortName(path);
    // Cleared for each opening; left set, it would silence onError and pollLines on the new
    // connection.
    lost_ = false;
    if (!port->open(QIODevice::ReadWrite)) {
        setError(error, port->errorString());
        port->clearError();
        return false;
    }
    // Has to follow open(), since apply skips a closed port. A format the device refuses closes it
    // again, so a failed call leaves no half-configured port open.
    if (!apply(format_, error)) {
        port->close();
        return false;
    }
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setDataTerminalReady(dtr_);
    port->clearError();  // a pseudo-terminal has no DTR line
    return true;
}

bool SerialPort::Output(const QByteArray& bytes) {
    if (!port->isOpen()) return false;
    // Only a write accepted whole is counted and timed.
    if (port->write(bytes) != bytes.size()) return false;
    sent_ += bytes.size();
    port->flush();
    if (clock_) lastOutputAt_ = clock_->msecs();
    return true;
}

qint64 SerialPort::quietMs() const {
    // The largest value lets a caller waiting for a minimum silence go ahead at once when nothing
    // has been sent.
    if (!clock_ || lastOutputAt_ < 0) return std::numeric_limits<qint64>::max();
    return clock_->msecs() - lastOutputAt_;
}

QByteArray SerialPort::Input() {
    if (!port->isOpen()) return {};
    return port->readAll();
}

int SerialPort::InBufferCount() const { return port->isOpen() ? int(port->bytesAvailable()) : 0; }

void SerialPort::clearInput() {
    if (!port->isOpen()) return;
    port->readAll();
    port->clear(QSerialPort::Input);
}

void SerialPort::setDTREnable(bool on) {
    // Remembered on a closed port too, and raised or dropped at the next opening.
    dtr_ = on;
    if (port->isOpen()) {
        port->setDataTerminalReady(on);
        port->clearError();
    }
}

namespace {
// What the serial layer's errors on an open port mean to the windows. A read that fails, or
// finds nothing after the port said data was there, is a line whose device has gone. Refusals
// (open, settings, pins a pseudo-terminal does not have) are reported by the calls that cause them.
struct ErrorEvent {
    QSerialPort::SerialPortError error;
    CommEvent event;
};
// An error without a row here is cleared by onError and otherwise ignored.
constexpr ErrorEvent kErrorEvents[] = {
    {QSerialPort::ResourceError, CommEvent::DeviceLost},
    {QSerialPort::ReadError, CommEvent::DeviceLost},
    {QSerialPort::WriteError, CommEvent::TxFull},
    {QSerialPort::TimeoutError, CommEvent::CTSTO},
    {QSerialPort::UnknownError, CommEvent::Unknown},
};
}  // namespace

void SerialPort::onError(int code) {
    // Without this return the clearError() below would call back into this method endlessly.
    if (code == QSerialPort::NoError) return;  // clearError() announces itself too
    port->clearError();
    const ErrorEvent* e = nullptr;
    for (const ErrorEvent& m : kErrorEvents)
        if (m.error == QSerialPort::SerialPortError(code)) e = &m;
    if (!e || !port->isOpen() || lost_) return;
    if (e->event != CommEvent::DeviceLost) {
        if (OnComm) OnComm(e->event);
        return;
    }
    // A hung-up line keeps saying it can be read: close it before anything else runs, but
    // not inside the serial layer's own notification.
    lost_ = true;
    // Queued, so it runs after the notification has unwound; with this object as context, Qt
    // discards it if the object is destroyed first. Until it runs, lost_ holds back further error
    // events and pin polling.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (port->isOpen()) port->close();
            if (OnComm) OnComm(CommEvent::DeviceLost);
        },
        Qt::QueuedConnection);
}

void SerialPort::watchLines(Clock& clock, int intervalMs) {
    // Only the address is kept, and quietMs reads it later, so the clock must outlive its use
    // here. Calling again replaces the earlier timer.
    clock_ = &clock;
    delete lineWatch_;
    lineWatch_ = new Timer(clock, this, intervalMs, true);
    lineWatch_->onTimer = [this] { pollLines(); };
}

void SerialPort::pollLines() {
    if (!port->isOpen() || lost_) {
        // -1 means no earlier reading: the first poll after this only records the pins, so lines
        // already up are not announced as changes.
        lastPins_ = -1;
        return;
    }
    const int pins = int(port->pinoutSignals());
    port->clearError();  // a pseudo-terminal has no pins to read
    const int before = lastPins_;
    // Stored before the callbacks, so a poll that runs while a handler is busy compares with the
    // new state and does not report the same change twice.
    lastPins_ = pins;
    if (before < 0 || !OnComm) return;
    const std::pair<int, CommEvent> lines[] = {{QSerialPort::ClearToSendSignal, CommEvent::CTS},
                                               {QSerialPort::DataSetReadySignal, CommEvent::DSR},
                                               {QSerialPort::DataCarrierDetectSignal, CommEvent::CD}};
    // The exclusive or leaves the bits that differ: CTS and DSR up before and DSR alone now gives
    // one CTS event. The event tells of a change in either direction, not of the new level.
    for (const auto& [mask, ev] : lines)
        if ((before ^ pins) & mask) OnComm(ev);
    // A ring is reported as it starts.
    if ((pins & QSerialPort::RingIndicatorSignal) && !(before & QSerialPort::RingIndicatorSignal)) OnComm(CommEvent::Ring);
}

}  // namespace platform
