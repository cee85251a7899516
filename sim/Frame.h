#pragma once

#include <QByteArray>
#include <QMetaType>

namespace unitsim {

inline constexpr char Eot = 4;

// One command as the unit saw it on the line.
struct Frame {
    qint64 at = 0;      // time the frame's last byte arrived (the sim's clock, ms)
    int preamble = 0;   // number of leading 'Z'; a body that starts with 'Z' cannot be
                        // told apart from the run, so every leading 'Z' counts here
    QByteArray body;    // bytes after the 'Z' run, without the EOT
    bool eot = false;   // ended by EOT (byte 4)
};

// Bytes as readable text: printable ASCII as is, \\ \" \r \n \t, anything else \xHH.
QByteArray printable(const QByteArray& bytes);

} // namespace unitsim

Q_DECLARE_METATYPE(unitsim::Frame)
