// What's This topics of the alarm log window.
#include "common/HelpTopics.h"
#include "logs/frmalarm.h"

namespace help {
namespace {

using W = frmalarm;
// Text10 has an entry for each index because its two boxes show different things, the unit's ID
// and its owner; the five boxes of Text1 share one text that fits them all. The wording follows
// the handlers: Command1 speaks of asking first because Command1_Click confirms before it deletes,
// so a change there belongs here too.
const Topic kTopics[] = {
    HELP_TOPIC(W, DBGrid1,
               "Alarm Log: the alarms stored for the selected unit, one a row: date and time, channel, description, "
               "type and value."),
    HELP_TOPIC(W, upload,
               "Reload Alarms from Frostrel: asks the unit for all its alarms and stores them, deleting the records "
               "no longer used."),
    HELP_TOPIC(W, uploadnew, "Upload new Alarms from Frostrel: asks the unit for the alarms not yet uploaded and adds them."),
    HELP_TOPIC(W, Command3,
               "Clear Frostrel Alarms: tells the unit to clear its alarms, which lets a unit stopped by alarms start "
               "again if no alarm is still present."),
    HELP_TOPIC(W, Command1, "Clear Data Base: after asking, deletes every alarm stored for this unit."),
    HELP_TOPIC(W, printgraph, "Print Alarms: prints all stored alarms."),
    HELP_TOPIC_AT_SEEN(W, Text10, 0, "Frostrel ID", "The currently selected unit's ID number."),
    HELP_TOPIC_AT_SEEN(W, Text10, 1, "The Frostrel's owner", "The currently selected unit's owner."),
    HELP_TOPIC_SEEN(W, Text1, "The alarm shown", "A field of the current alarm: time, channel, description, type or value."),
    HELP_TOPIC_SEEN(W, Data1, "Navigate the alarms", "Moves through the stored alarms."),
};

}  // namespace

// Without extern this const table would be visible in this source file only, and nothing outside
// it could refer to it by name.
extern const TopicTable frmalarm_topics{"frmalarm", "Alarm log window", kTopics};

}  // namespace help
