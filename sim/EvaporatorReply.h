#pragma once
// The evaporator add-ons behind the unit: a request (85 "Z", "J", the channel in three digits,
// EOT) is taken with "dxstart"; the add-on's data follows a little later as one record:
// 7 characters the program does not read, the unit's time and date in 19, 27 signed fields
// of 5 characters, right-aligned, and "evapfrst".
#include <QByteArray>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace unitsim {

class SimUnit;

struct EvaporatorModel {
    static constexpr int kFields = 27;
    static constexpr int kModelField = 24;
    using Fields = std::array<int, kFields>;

    QString date = QStringLiteral("08:00:00 05/01/2026");
    // Each add-on's fields by channel (1-100); a channel without an entry answers defaults().
    std::map<int, Fields> addons;
    Fields& addon(int channel);
    static Fields defaults();

    // ---- how the unit answers ----
    int modelCode = 1;             // field 24 of every record
    int silentRequests = 0;        // the next this many requests get no answer at all
    int startOnly = 0;             // the next this many requests get "dxstart" and no data
    qint64 startDelayMs = 0;       // from the request to "dxstart"
    qint64 dataDelayMs = 300;      // from "dxstart" to the record
    // A field sent as this text (5 characters as they go out) instead of its number.
    std::map<int, QByteArray> unreadable;

    std::vector<int> requests;  // channels asked for, in order

    QByteArray record(int channel) const;
    // Answers a request body ("J007"); anything else is left alone.
    bool answer(SimUnit& unit, const QByteArray& body);
};

}  // namespace unitsim
