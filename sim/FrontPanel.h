#pragma once
// The unit's front panel as the line sees it: it takes a key in either form the unit knows
// (41 "Z", "g" or "h" and a key character; or one key byte) and answers with its screen: four
// display lines, the LED value, the channel shown, eight LED flags and "frosfront".
// Written from the unit's side of the line; it shares nothing with the program.
#include "sim/Frame.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace unitsim {

class FrontPanel {
public:
    struct Key {
        bool left = true;
        int index = 0;  // 0-15
        bool operator==(const Key&) const = default;
    };

    // The key a frame carries, if it is one.
    static std::optional<Key> decode(const Frame& frame);
    // The marking of a key ("3", "CLEAR", "DISPLAY" ...).
    static QString marking(Key key);

    // What the panel shows; lines are cut or padded to the display's width.
    std::array<QString, 4> lines{QStringLiteral("FROSTREL R-48"), QStringLiteral("CHANNEL   1"),
                                 QStringLiteral("TEMP  -18.0"), QString()};
    QString ledValue = QStringLiteral("  -18.0");
    QString channel = QStringLiteral("    1");
    std::array<char, 8> flags{'0', '0', '0', '0', '0', '0', '1', '0'};

    // The screen for a unit version: 20 columns from version 7, else 16.
    QByteArray screen(double version) const;

    // Takes a key frame: line 4 echoes the key, and the reply is the screen (nothing when
    // the frame is no key or the panel is told to keep silent).
    std::optional<QByteArray> answer(const Frame& frame, double version);

    std::vector<Key> keys;  // every key taken, in order

    // ---- knobs ----
    qint64 delayMs = 0;        // every screen goes out this much later
    int silentKeys = 0;        // the next this many keys get no screen
    int cutTo = -1;            // >= 0: screens stop after this many characters, before the keyword
    int badFlag = -1;          // this flag goes out as badFlagChar
    char badFlagChar = ' ';
};

} // namespace unitsim
