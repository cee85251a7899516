#pragma once
// What the reply reader does with each reply: the keyword table's actions, and the questions
// they and the table of reply kinds ask of the windows.
#include "common/ReplyRoutes.h"
#include "link/ccForm1.h"

namespace replies {

// What a keyword's action did with the reply. Dropped: the reply's text is gone from the
// buffer and the search starts again on what is left.
enum class Outcome { Refused, Handled, Dropped };

bool asked(const ccForm1& w, ReplyQuestion q);
// The modem side's port box shows the port open (ccForm1_port.cpp).
bool modemLineOpen(ccForm1& w);

// The keyword table's actions, in its order.
Outcome noDialTone(ccForm1& w);
Outcome busy(ccForm1& w);
Outcome noCarrier(ccForm1& w);
Outcome connected(ccForm1& w);
Outcome identity(ccForm1& w);
Outcome paramEcho(ccForm1& w);
Outcome channelRecord(ccForm1& w);
Outcome channelEcho(ccForm1& w);
Outcome channelStored(ccForm1& w);
Outcome unitRestarted(ccForm1& w);
Outcome dataLogReset(ccForm1& w);
Outcome dataLogRecord(ccForm1& w);
Outcome powerLogReset(ccForm1& w);
Outcome powerLogRecord(ccForm1& w);
Outcome temperatureStatus(ccForm1& w);
Outcome plantStatus(ccForm1& w);
Outcome compressorAddon(ccForm1& w);
Outcome alarmsReset(ccForm1& w);
Outcome noAlarms(ccForm1& w);
Outcome alarmRecord(ccForm1& w);
Outcome newAlarm(ccForm1& w);
Outcome noComputerComms(ccForm1& w);
Outcome frontPanel(ccForm1& w);
Outcome evaporatorStart(ccForm1& w);
Outcome evaporatorStatus(ccForm1& w);

}  // namespace replies
