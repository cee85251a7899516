/*
 * Plays the add-on's side of one exchange. answer() notes the channel asked for, then sends
 * "dxstart" and the text built by record(), unless one of two countdowns holds a reply back.
 */
#include "sim/EvaporatorReply.h"

#include "sim/SimUnit.h"

namespace unitsim {

EvaporatorModel::Fields EvaporatorModel::defaults() {
    // Plausible readings of an add-on at work: temperatures in tenths, the rest whole numbers.
    return {-182, -205, -251, -190, -240, -180, -175, -170, -165, -160, 320, 85, 52, 48, -290,
            45,   40,   29,   6,    100,  60,   6,    1,    70,   1,    -212, 35};
}

// A channel without an entry gets one filled from defaults() first, so a caller can change single
// fields in place.
EvaporatorModel::Fields& EvaporatorModel::addon(int channel) {
    auto it = addons.find(channel);
    if (it == addons.end()) it = addons.emplace(channel, defaults()).first;
    return it->second;
}

QByteArray EvaporatorModel::record(int channel) const {
    const auto it = addons.find(channel);
    Fields f = it == addons.end() ? defaults() : it->second;
    f[kModelField] = modelCode;
    QByteArray r = QByteArray("DX").leftJustified(7, ' ');
    r += date.toLatin1().leftJustified(19, ' ', true);
    // Padding and cutting hold each field at 5 characters, so the record is 7 + 19 + 135 + 8 = 169
    // long whatever the values are.
    for (int k = 0; k < kFields; ++k) {
        const auto bad = unreadable.find(k);
        r += bad != unreadable.end() ? bad->second.leftJustified(5, ' ', true)
                                     : QByteArray::number(f[size_t(k)]).rightJustified(5, ' ', true);
    }
    return r + "evapfrst";
}

bool EvaporatorModel::answer(SimUnit& unit, const QByteArray& body) {
    if (body.size() != 4 || body[0] != 'J') return false;
    bool ok = false;
    const int channel = body.mid(1).toInt(&ok);
    if (!ok) return false;
    // Noted before the countdowns, so a request left without a reply is still listed; true then
    // means taken, not answered.
    requests.push_back(channel);
    if (silentRequests > 0) {
        --silentRequests;
        return true;
    }
    unit.send("dxstart", startDelayMs);
    if (startOnly > 0) {
        --startOnly;
        return true;
    }
    unit.send(record(channel), dataDelayMs);
    return true;
}

}  // namespace unitsim
