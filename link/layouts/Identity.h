#pragma once
// The unit's identity record, the answer to the connect request and to "K", read and checked
// against the selected unit. A pure function: the selection window shows and reports what it
// returns.
#include <QString>

namespace identity {

// Characters of the record, "Frostrel" included: the receive buffer's last ones are read.
inline constexpr int kLength = 47;

enum class Verdict {
    Taken,           // the unit is the one selected
    InvalidVersion,  // the version is no number
    InvalidId,       // the ID is no number
    WrongId,         // another unit answered
};

struct Check {
    Verdict verdict = Verdict::InvalidVersion;
    QString version;  // the version as a number's text; empty when it is invalid
    // The fields as the selection window shows them once taken, blanks included.
    QString versionText, resets, time;
};

// `buffer`: the receive buffer (its last kLength characters are the record); `unitId`: the
// selected unit's ID as the selection window shows it.
Check check(const QString& buffer, const QString& unitId);

}  // namespace identity
