/*
 * Turns the add-on's fixed-width reply into display texts. decode first asks kindOf which model
 * the reply announces, then walks the field list that fieldsOf gives for that kind; ruleOf picks
 * the rule of each field and show applies it to the number. Nothing is kept between calls, so the
 * caller hands in the previous kind, which kindOf may give back. The walk stops at the first field
 * that is no number.
 */
#include "status/tables/EvaporatorStatus.h"

#include "common/ReplyFields.h"
#include "platform/Numbers.h"

namespace evapstatus {

namespace {

// How a field's number becomes its text. T: tenths of a degree, W: whole numbers; the "3"
// rules name the reading codes, the "1" rules only "Not Con".
enum class Rule { T1, W1, T3, W3, SuperHeat, Refrigerant, SuctionSol };

constexpr int kNotConnected = -1000, kOverRange = -1001, kNoSensor = -1002;

// Older and QV kinds, fields 0-22; QV adds 25 and 26.
constexpr Rule kOlderRules[23] = {
    Rule::T1, Rule::T1, Rule::T1, Rule::T1, Rule::T1, Rule::T1, Rule::T1, Rule::T1,
    Rule::T1, Rule::T1, Rule::W1, Rule::W1, Rule::T1, Rule::T1, Rule::T1, Rule::W1,
    Rule::W1, Rule::SuperHeat, Rule::W1, Rule::W1, Rule::W1, Rule::Refrigerant, Rule::W1,
};
constexpr Rule kQvField25 = Rule::T1, kQvField26 = Rule::W1;

Rule qRule(int field) {
    if (field <= 14) return Rule::T3;
    if (field == 26) return Rule::SuctionSol;
    return Rule::W3;
}

// Call it only for fields that fieldsOf lists for the kind: kOlderRules ends at 22 and field 23 is
// listed for Q alone, so the last line stays inside the table.
Rule ruleOf(Kind kind, int field) {
    if (kind == Kind::Q) return qRule(field);
    if (field == 25) return kQvField25;
    if (field == 26) return kQvField26;
    return kOlderRules[field];
}

const char* const kRefrigerants[] = {"Not Used", "R 717", "R 507", "R 12", "R 22",
                                     "R 134a", "R 404A", "R 407B", "R 407C"};

// The text of a readable field; unset when the box keeps what it shows.
std::optional<QString> show(Rule rule, qint64 v) {
    const bool named = rule == Rule::T3 || rule == Rule::W3 || rule == Rule::SuctionSol;
    switch (rule) {
    // 29 is compared as the raw number. This branch returns before the reading codes are looked
    // at, so -1000 goes through Tenths here and does not become "Not Con".
    case Rule::SuperHeat: return v == 29 ? QStringLiteral("Auto") : platform::Tenths(double(v));
    case Rule::Refrigerant:
        if (v < 0 || v >= qint64(std::size(kRefrigerants))) return std::nullopt;
        return QString::fromLatin1(kRefrigerants[v]);
    default: break;
    }
    if (v == kNotConnected) return QStringLiteral("Not Con");
    if (named && v == kOverRange) return QStringLiteral("Over Rg");
    // Has to come before the next test: SuctionSol counts as named too and would otherwise show
    // "No Sen".
    if (rule == Rule::SuctionSol && v == kNoSensor) return QStringLiteral("No Sens");
    if (named && v == kNoSensor) return QStringLiteral("No Sen");
    return rule == Rule::T1 || rule == Rule::T3 ? platform::Tenths(double(v)) : QString::number(v);
}

std::vector<int> range(std::initializer_list<std::pair<int, int>> spans) {
    std::vector<int> out;
    for (auto [first, last] : spans)
        for (int k = first; k <= last; ++k) out.push_back(k);
    return out;
}

}  // namespace

Kind kindOf(QStringView reply, Kind previous, bool evapPicture) {
    // Field 24 starts at 27 + 5 x 24 = 147, so positions 147 to 151 hold the model code.
    const std::optional<qint64> code = reply::whole(reply, position(kModelField), kFieldWidth);
    if (!code) return Kind::NoValidData;
    switch (*code) {
    case kNotConnected: return Kind::Older;
    case 1: return evapPicture ? Kind::QV : Kind::Older;
    case 2: return evapPicture ? Kind::Q : Kind::NoValidData;
    // If previous is None it stays None, and decode then has no fields to read.
    default: return previous;
    }
}

const std::vector<int>& fieldsOf(Kind kind) {
    static const std::vector<int> none, older = range({{0, 22}}), qv = range({{0, 22}, {25, 26}}),
                                        q = range({{0, 23}, {25, 26}});
    switch (kind) {
    case Kind::Older: return older;
    case Kind::QV: return qv;
    case Kind::Q: return q;
    default: return none;
    }
}

Record decode(QStringView reply, Kind previous, bool evapPicture) {
    Record r;
    r.kind = kindOf(reply, previous, evapPicture);
    r.lastUpdate = reply.mid(kDatePosition - 1, kDateWidth).toString();
    for (int field : fieldsOf(r.kind)) {
        const Rule rule = ruleOf(r.kind, field);
        const std::optional<qint64> v = reply::whole(reply, position(field), kFieldWidth);
        if (!v) {
            // The box took the characters before they failed to read as a number.
            if (rule != Rule::Refrigerant) r.text[size_t(field)] = reply.mid(position(field) - 1, kFieldWidth).toString();
            r.unreadable = field;
            break;
        }
        // An unknown refrigerant code leaves the text unset but does not end the loop: the later
        // fields are still decoded.
        r.text[size_t(field)] = show(rule, *v);
    }
    return r;
}

}  // namespace evapstatus
