#pragma once
// What the reply reader does with each reply: the keyword table's actions, and the questions
// they and the table of reply kinds ask of the windows.
#include "common/ReplyRoutes.h"
#include "link/UnitLine.h"

namespace replies {

// What a keyword's action did with the reply (each is handed its reply's text alone). Dropped:
// nobody took it; it goes all the same and the search starts again on what is left.
enum class Outcome { Refused, Handled, Dropped };

// The actions that read a reply of `kind` (kinds that share a reply share its action; the alarm
// log's reset is answered by either of two).
std::vector<Act> actsOf(ReplyKind kind);

bool asked(const UnitLine& line, ReplyQuestion q);
// A modem line is open (the selection window says so): its results are read.
bool modemLineOpen(const UnitLine& line);

// The keyword table's actions, in its order.
Outcome noDialTone(UnitLine& line, const QString& reply);
Outcome busy(UnitLine& line, const QString& reply);
Outcome noCarrier(UnitLine& line, const QString& reply);
Outcome connected(UnitLine& line, const QString& reply);
Outcome identity(UnitLine& line, const QString& reply);
Outcome paramEcho(UnitLine& line, const QString& reply);
Outcome channelRecord(UnitLine& line, const QString& reply);
Outcome channelEcho(UnitLine& line, const QString& reply);
Outcome channelStored(UnitLine& line, const QString& reply);
Outcome unitRestarted(UnitLine& line, const QString& reply);
Outcome dataLogReset(UnitLine& line, const QString& reply);
Outcome dataLogRecord(UnitLine& line, const QString& reply);
Outcome powerLogReset(UnitLine& line, const QString& reply);
Outcome powerLogRecord(UnitLine& line, const QString& reply);
Outcome temperatureStatus(UnitLine& line, const QString& reply);
Outcome plantStatus(UnitLine& line, const QString& reply);
Outcome compressorAddon(UnitLine& line, const QString& reply);
Outcome alarmsReset(UnitLine& line, const QString& reply);
Outcome noAlarms(UnitLine& line, const QString& reply);
Outcome alarmRecord(UnitLine& line, const QString& reply);
Outcome newAlarm(UnitLine& line, const QString& reply);
Outcome noComputerComms(UnitLine& line, const QString& reply);
Outcome frontPanel(UnitLine& line, const QString& reply);
Outcome evaporatorStart(UnitLine& line, const QString& reply);
Outcome evaporatorStatus(UnitLine& line, const QString& reply);

}  // namespace replies
