#pragma once
// A command to the unit: a run of "Z" whose length is fixed per window and command, the
// command letter(s) with their fields, and usually EOT.
#include <QByteArray>

namespace frame {

constexpr char EOT = 4;

constexpr int kConnect = 30;      // connect request
constexpr int kDisconnect = 34;   // direct disconnect request, no EOT
constexpr int kFrontPanel = 41;   // front panel keys on versions 8.9, 9.1, 9.6 and 9.8, no EOT
constexpr int kChannels = 61;     // every command of the channel window
constexpr int kAlarmAddOn = 85;   // alarm log commands and both add-ons' requests
constexpr int kLoadShed = 105;    // load shedding window

inline QByteArray Preamble(int length) { return QByteArray(length, 'Z'); }

inline QByteArray build(int preamble, const QByteArray& body, bool eot = true) {
    QByteArray out = Preamble(preamble);
    out += body;
    if (eot) out += EOT;
    return out;
}

}  // namespace frame
