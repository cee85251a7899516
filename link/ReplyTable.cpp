// The keyword table and the table of reply kinds as data, with the reply layouts' length rules.
#include "link/ReplyTable.h"

#include "link/layouts/AlarmRecords.h"
#include "link/layouts/ChannelRecord.h"
#include "link/layouts/FrontScreen.h"
#include "link/layouts/LogRecordLayout.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace replies {
namespace {

// When a buffer holds several of these words, the earlier row is tried first, so moving a row can
// change which action runs. The literals reach 11 characters at most, which is what
// kLongestKeyword states; a longer word needs that constant raised with it.
const Keyword keywordRows[] = {
    {"NO DIALTONE", noDialTone},   {"BUSY", busy},
    {"NO CARRIER", noCarrier},     {"CONNECT", connected},
    {"Frostrel", identity},        {"sret", paramEcho},
    {"schanupload", channelRecord}, {"downcheck", channelEcho},
    {"donedown", channelStored},   {"AT&FE0", unitRestarted},
    {"dlres", dataLogReset},       {"histy", dataLogRecord},
    {"plres", powerLogReset},      {"power", powerLogRecord},
    {"status", temperatureStatus}, {"presss", plantStatus},
    {"motorv", compressorAddon},   {"realarms", alarmsReset},
    {"noalarms", noAlarms},        {"almlog", alarmRecord},
    {"alm-new", newAlarm},         {"nocomp", noComputerComms},
    {frontscreen::kKeyword, frontPanel},     {"dxstart", evaporatorStart},
    {"evapfrst", evaporatorStatus},
};

// Load shedding is asked only when the set point answer is negative. A count of 0 is still an
// answer and ends the search, so the result is negative only when both answers are.
int echoChars(const UnitLine& w) {
    if (const int n = w.forms.replies.ask(ReplyQuestion::SetPointEchoAwaited); n >= 0) return n;
    return w.forms.replies.ask(ReplyQuestion::LoadShedEchoAwaited);
}
bool echoAwaited(const UnitLine& w) { return echoChars(w) >= 0; }
// The count covers the keyword too: 20 characters awaited leave 16 in front of "sret". The floor
// of 0 keeps a small count from turning into a marker, since 2 - 4 would read as kNeedMore and 3 -
// 4 as kToKeyword.
int echoLength(const UnitLine& w, QStringView) { return std::max(0, echoChars(w) - 4); }  // less "sret"

bool channelRecordAwaited(const UnitLine& w) { return asked(w, ReplyQuestion::ChannelRecordAwaited); }
// The channel index in front tells which fields follow; an unreadable one ends at the keyword,
// and the upload reports it.
int channelRecordLength(const UnitLine& w, QStringView reply) {
    // A partly received index could still parse as a smaller number and give another channel's
    // length, so nothing is read until the full width is in.
    if (reply.size() < chanrec::kIndexWidth) return kNeedMore;
    bool ok = false;
    const double index = platform::ToNumber(reply.left(chanrec::kIndexWidth).toString(), &ok);
    // The range is tested before rounding. Both bounds are whole numbers, so a fraction between
    // them cannot round to an index outside the table, while one just past the last channel is
    // refused here.
    if (!ok || index < 0 || index > chanrec::kChannelCount - 1) return kToKeyword;
    // The length depends on the unit's version as well as on the channel, so the same index can
    // end at a different place on another link.
    return chanrec::uploadLength(int(platform::RoundHalfEven(index)), w.forms.link.version());
}

int channelEchoChars(const UnitLine& w) { return w.forms.replies.ask(ReplyQuestion::ChannelEchoAwaited); }
bool channelEchoAwaited(const UnitLine& w) { return channelEchoChars(w) >= 0; }
// Of 60 characters awaited, 51 stand before the keyword. Without the floor, a count of 7 would
// give -2 and be taken for kNeedMore.
int channelEchoLength(const UnitLine& w, QStringView) { return std::max(0, channelEchoChars(w) - 9); }  // less "downcheck"

bool channelStoredAwaited(const UnitLine& w) { return asked(w, ReplyQuestion::ChannelStoredAwaited); }
int toKeyword(const UnitLine&, QStringView) { return kToKeyword; }

bool alarmAwaited(const UnitLine& w) { return asked(w, ReplyQuestion::AlarmRecordAwaited); }
// Two shapes can arrive before "almlog": the fixed text for an empty log or a record of fixed
// length. The first characters decide between them.
int alarmLength(const UnitLine&, QStringView reply) {
    const QLatin1String none(logrecords::kNoDataLog);
    // This test must precede the next one, because the complete text is also a prefix of itself
    // and would otherwise ask for more characters without end.
    if (reply.startsWith(none)) return int(none.size());
    // So far the reply agrees with the fixed text but is shorter, so either shape is still
    // possible; an empty reply lands here too. The first differing character makes it a record.
    if (none.startsWith(reply)) return kNeedMore;
    return alarmrecords::kRecordLength;
}

bool dataLogAwaited(const UnitLine& w) { return asked(w, ReplyQuestion::DataLogRecordAwaited); }
bool powerLogAwaited(const UnitLine& w) { return asked(w, ReplyQuestion::PowerLogRecordAwaited); }
// Replies whose fields are numbers and flags only: the keyword table reads them where they
// stand, each ending at its keyword; no window waits on them by layout.
bool nobodyWaits(const UnitLine&) { return false; }

// The startOf column takes a function of two arguments, so the flag that tells the two logs apart
// is bound here. Swapping the flags would measure one log's text by the other's layout.
int dataRecordStart(QStringView text, int from) { return logrecords::recordStart(text, from, false); }
int powerRecordStart(QStringView text, int from) { return logrecords::recordStart(text, from, true); }

bool screenAwaited(const UnitLine& w) { return asked(w, ReplyQuestion::ScreenAwaited); }
// The version alone settles the length, so it is known before any character of the screen has
// come.
int screenLength(const UnitLine& w, QStringView) { return frontscreen::length(w.forms.link.version()); }

// The two flags before the action are strayIsPart, set for the two echoes, and whenLast, set for
// alarm records and the front panel. The log rows write out wholeOnly as false only to reach
// startOf behind it. Each keyword has the same action here as in keywordRows, so change both
// together.
const ReplyKindRow replyKindRows[] = {
    {"Frostrel", "identity \"K\", connect \"CONNECTK\"", "ccForm1.Timer8 / Timer4", nobodyWaits, toKeyword, false,
     false, identity},
    {"sret", "set point write (channel window, load shedding)", "the window's reply timer",
     echoAwaited, echoLength, true, false, paramEcho},
    {"schanupload", "channel \"a\", next channel \"c\"", "channels.Timer5 / Timer6",
     channelRecordAwaited, channelRecordLength, false, false, channelRecord},
    {"downcheck", "channel record \"d\"", "channels.Timer5", channelEchoAwaited, channelEchoLength, true, false,
     channelEcho},
    {"donedown", "store \"e\"", "channels.Timer5", channelStoredAwaited, toKeyword, false, false, channelStored},
    {"dlres", "clear the data log \"Q\"", "frmhistory.Timer3", nobodyWaits, toKeyword, false, false, dataLogReset},
    {"histy", "data log \"S\"/\"U\", next record", "frmhistory.Timer3", dataLogAwaited, toKeyword, false, false,
     dataLogRecord, false, dataRecordStart},
    {"plres", "clear the power log \"q\"", "frmpower.Timer3", nobodyWaits, toKeyword, false, false, powerLogReset},
    {"power", "power log \"s\"/\"u\", next record", "frmpower.Timer3", powerLogAwaited, toKeyword, false, false,
     powerLogRecord, false, powerRecordStart},
    {"status", "temperature status \"F\"", "the status windows' poll cycle", nobodyWaits, toKeyword, false, false,
     temperatureStatus},
    {"presss", "plant status \"T\"", "the plant windows' poll cycle", nobodyWaits, toKeyword, false, false,
     plantStatus},
    {"motorv", "compressor monitor alarms \"t\"", "frmstatusp's poll cycle", nobodyWaits, toKeyword, false, false,
     compressorAddon},
    {"realarms", "clear the alarm log \"E\"", "frmalarm.Timer2", nobodyWaits, toKeyword, false, false, alarmsReset},
    {"noalarms", "clear the alarm log \"E\" (it was empty)", "frmalarm.Timer2", nobodyWaits, toKeyword, false, false,
     noAlarms},
    {"almlog", "new alarms \"b\", next record", "frmalarm.Timer2", alarmAwaited, alarmLength, false, true,
     alarmRecord, true},
    {frontscreen::kKeyword, "front panel key", "frmfront.Timer1", screenAwaited, screenLength, false, true, frontPanel},
    {"dxstart", "evaporator add-on start", "frmcoilmark's timers", nobodyWaits, toKeyword, false, false,
     evaporatorStart},
    {"evapfrst", "evaporator add-on data, per channel", "frmcoilmark's timers", nobodyWaits, toKeyword, false, false,
     evaporatorStatus},
};

// The reply kinds the windows take, by the action that reads their reply.
const std::pair<ReplyKind, Act> kindActRows[] = {
    {ReplyKind::SetPointEcho, paramEcho},          {ReplyKind::LoadShedEcho, paramEcho},
    {ReplyKind::ChannelRecord, channelRecord},     {ReplyKind::ChannelEcho, channelEcho},
    {ReplyKind::ChannelStored, channelStored},     {ReplyKind::DataLogReset, dataLogReset},
    {ReplyKind::DataLogRecord, dataLogRecord},     {ReplyKind::PowerLogReset, powerLogReset},
    {ReplyKind::PowerLogRecord, powerLogRecord},   {ReplyKind::TemperatureTable, temperatureStatus},
    {ReplyKind::TemperatureGraphic, temperatureStatus}, {ReplyKind::TemperatureProbes, temperatureStatus},
    {ReplyKind::PlantTable, plantStatus},          {ReplyKind::PlantGraphic, plantStatus},
    {ReplyKind::CompressorAddon, compressorAddon}, {ReplyKind::AlarmsResetting, alarmsReset},
    {ReplyKind::AlarmsResetting, noAlarms},        {ReplyKind::AlarmRecord, alarmRecord},
    {ReplyKind::FrontScreen, frontPanel},          {ReplyKind::EvaporatorStart, evaporatorStart},
    {ReplyKind::EvaporatorStatus, evaporatorStatus}, {ReplyKind::NoDialTone, noDialTone},
    {ReplyKind::NumberBusy, busy},                 {ReplyKind::NoCarrier, noCarrier},
    {ReplyKind::Connected, connected},             {ReplyKind::Identity, identity},
};

// These words have rows in keywordRows but none in replyKindRows, as no request leads to them. The
// spelling must match in both places.
const char* const unitNoticeRows[] = {"alm-new", "AT&FE0", "nocomp"};
const char* const modemResultRows[] = {"NO DIALTONE", "BUSY", "NO CARRIER", "CONNECT"};

}  // namespace

// The header's extern declarations give these const objects external linkage; without that include
// they would be private to this unit. Each span takes its size from its array, so an added row is
// counted by itself.
const std::span<const Keyword> kKeywords(keywordRows);
const std::span<const ReplyKindRow> kReplyKinds(replyKindRows);
const std::span<const char* const> kUnitNotices(unitNoticeRows);
const std::span<const char* const> kModemResults(modemResultRows);

// One kind can have several actions: AlarmsResetting gives alarmsReset and then noAlarms, in row
// order, because either answer may end that request. A kind without a row gives an empty list.
std::vector<Act> actsOf(ReplyKind kind) {
    std::vector<Act> acts;
    for (const auto& [k, act] : kindActRows)
        if (k == kind) acts.push_back(act);
    return acts;
}

}  // namespace replies
