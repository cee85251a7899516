#pragma once
// The program's one serial port, with the properties the windows are written against.
// Port N is the link "COM<N>" in the program folder when there is one, else /dev/ttyS<N-1>.
// Settings the serial layer cannot set (4 data bits, 1.5 stop bits) are refused, never
// approximated. The serial layer's errors map to events in one table (SerialPort.cpp).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;

namespace platform {

class Clock;
class Timer;

// The port's events: received bytes, line changes and errors. DeviceLost comes once when the
// device has gone (an adapter pulled, the far end of a pseudo-terminal closed); the port is
// closed by then.
enum class CommEvent {
    Receive, CTS, DSR, CD, Ring, EOF_,
    Break, CTSTO, DSRTO, Frame, Overrun, CDTO, RxOver, RxParity, TxFull, DCB, DeviceLost, Unknown
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(const QString& programFolder, QObject* parent = nullptr);
    ~SerialPort() override;

    int CommPort() const { return port_; }
    bool setCommPort(int n, QString* error = nullptr);  // refused while open or out of range

    // "speed,parity,data,stop"; read back with a lower-case parity letter.
    QString Settings() const;
    bool setSettings(const QString& text, QString* error = nullptr);

    bool PortOpen() const;
    bool setPortOpen(bool open, QString* error = nullptr);

    bool Output(const QByteArray& bytes);  // false (and nothing else) on a closed port
    QByteArray Input();                    // every unread byte
    int InBufferCount() const;
    void clearInput();                     // InBufferCount = 0: drops driver and own bytes

    bool DTREnable() const { return dtr_; }
    void setDTREnable(bool on);
    int Handshaking() const { return 0; }  // never changed: none

    QString devicePath(int n) const;

    // Every byte Output has handed to the port so far. The port tells of a write only later,
    // from the event loop; a harness that waits for the far end to read what was written counts
    // it here, as it is written.
    qint64 bytesSent() const { return sent_; }

    // Line changes have no signal of their own: the pins are looked at this often while open.
    // The clock also times the line's silence since the last output.
    void watchLines(Clock& clock, int intervalMs = 200);
    // Milliseconds since the last byte was written (a large number before the first, or
    // without a clock). The hang-up waits out the modem's one-second guard with it before its
    // "+++": sooner, the escape is data to the unit and the modem stays on the call.
    qint64 quietMs() const;

    std::function<void(CommEvent)> OnComm;

private:
    struct Format {
        int speed = 9600;
        QChar parity = QLatin1Char('n');
        int dataBits = 8;
        QString stopBits = QStringLiteral("1");
    };
    static bool parse(const QString& text, Format* f, QString* error);
    bool apply(const Format& f, QString* error);
    void onError(int code);
    void pollLines();
    bool lost_ = false;  // the device went away while open: reported once, then quiet
    Timer* lineWatch_ = nullptr;
    Clock* clock_ = nullptr;
    qint64 lastOutputAt_ = -1;
    qint64 sent_ = 0;
    int lastPins_ = -1;

    QString folder_;
    int port_ = 1;
    Format format_;
    bool dtr_ = false;
    QSerialPort* port = nullptr;
};

}  // namespace platform
