#pragma once
// The reply reader's tables: the keywords in search order and the reply kinds the program asks
// for and waits on, with the layout rule that tells where each ends.
#include "link/ReplyActions.h"

#include <QStringView>

#include <span>

namespace replies {

struct Keyword {
    const char* word;
    Outcome (*act)(UnitLine&, const QString& reply);
};

// Search order matters: the first keyword present and accepted is the one acted on.
extern const std::span<const Keyword> kKeywords;

constexpr int kLongestKeyword = 11;  // "NO DIALTONE", "schanupload"

// ---------------------------------------------------------------- replies by what was asked

// How a reply's end follows from its layout: the characters before its keyword, counted from its
// first character, or one of these.
constexpr int kNeedMore = -2;   // the first characters, which tell its length, have not all come
constexpr int kToKeyword = -1;  // it ends at its keyword (its fields hold no text of their own)

// One row per reply the program asks for and waits on. While a row's reply is awaited, what comes
// belongs to it until it is whole by its layout, and no keyword inside it acts, whatever its
// fields hold. Only text outside it (line ends and the unit's notices in front of it, what comes
// after it) is read by the keyword table. Replies that are not awaited here (the status, plant,
// log, add-on and identity replies, the reset answers) carry no text a keyword could stand in:
// the keyword table reads them, each ending at its keyword.
struct ReplyKindRow {
    const char* keyword;
    const char* request;  // what asks for it
    const char* timeOut;  // what gives up on it
    bool (*awaited)(const UnitLine&);
    // Characters before the keyword, read from the reply's own first characters on; kNeedMore,
    // kToKeyword.
    int (*length)(const UnitLine&, QStringView reply);
    // Text with no keyword in front of it belongs to it (an echo is compared whole with what was
    // sent); otherwise such text is noise ahead of the reply and goes.
    bool strayIsPart;
    // Taken as a reply of its layout before its keyword also when nobody awaits it, if the buffer
    // ends with its keyword (a screen or an alarm record that comes after its wait ended).
    bool whenLast;
    Outcome (*act)(UnitLine&, const QString& reply);
    // Read only whole by its layout, never short at the line's silence: every field is one its
    // window must read (an alarm record's numbers).
    bool wholeOnly = false;
    // Of a reply that ends at its closing word and whose fields have a layout of their own:
    // where one that ends at the end of `text` starts, at `from` or after, or -1 when the text
    // there is no reply of the kind. A closing word in front of which no such reply ends stands
    // in something else's text.
    int (*startOf)(QStringView text, int from) = nullptr;
};

// In the keyword table's order.
extern const std::span<const ReplyKindRow> kReplyKinds;

// What the unit and the modem send on their own: they come before or after any reply, never
// inside one.
extern const std::span<const char* const> kUnitNotices;
extern const std::span<const char* const> kModemResults;

}  // namespace replies
