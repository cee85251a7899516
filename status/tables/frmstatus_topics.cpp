// What's This topics of the temperature status table.
#include "common/HelpTopics.h"
#include "platform/SpinControl.h"
#include "status/tables/frmstatus.h"

namespace help {
namespace {

using W = frmstatus;
// Holds the help texts for the controls of the temperature status table, handed out as one table
// by the object at the end. An entry ties a member of frmstatus to its text; the SEEN forms add a
// heading, as for the two buttons that have no caption to go by. The AT form also takes an index,
// because the three Text10 boxes share one control array but need different texts. The entries
// refer to members by name and describe behaviour coded in the window, so a renamed control or a
// changed behaviour, such as 40 channels to a page, needs its entry changed too.
const Topic kTopics[] = {
    HELP_TOPIC(W, nowstatus, "Get Current Status Now: asks the unit once for the current status of the chosen channels."),
    HELP_TOPIC(W, startstatus,
               "Start Updateing Current Status: asks the unit for the current status at once and then again every "
               "set number of seconds."),
    HELP_TOPIC(W, stopstatus, "Stop Updating Current Status: stops asking the unit for the current status."),
    HELP_TOPIC(W, printgraph, "Print Current Status: prints the table as it stands."),
    HELP_TOPIC(W, Command2, "Clear all Selected: drops every chosen channel from the table; the choice is stored."),
    HELP_TOPIC(W, Cmdselchan, "Frostrel Numbers: the channel buttons and rows show the unit's channel labels."),
    HELP_TOPIC(W, Cmdseldis, "Channel Discriptions: the channel buttons and rows show your channel descriptions."),
    HELP_TOPIC_SEEN(W, dbaseload, "A button without a caption (logging)", "Start logging any new incoming data to the data base."),
    HELP_TOPIC_SEEN(W, dbaseclear, "A button without a caption (clearing)", "Clear all data in the data base."),
    HELP_TOPIC(W, Command1,
               "A channel button: a click adds the channel to the table's rows or drops it; the choice is stored "
               "with the unit. A chosen channel's button is coloured."),
    HELP_TOPIC_SEEN(W, SSTab2, "Channels 1 - 40 ... 161-200", "The pages of channel buttons, 40 channels each."),
    HELP_TOPIC_SEEN(W, Temp, "Temperature",
               "The channel's temperature from the last status reply. A click opens the set point sheet of that "
               "channel."),
    HELP_TOPIC_SEEN(W, assoc1, "Associated channel 1", "The temperature of the first channel associated with the row's channel."),
    HELP_TOPIC_SEEN(W, assoc2, "Associated channel 2", "The temperature of the second channel associated with the row's channel."),
    HELP_TOPIC_SEEN(W, assoc3, "Associated channel 3", "The temperature of the third channel associated with the row's channel."),
    HELP_TOPIC_SEEN(W, alarm, "Alarm", "The channel's alarm state; it flashes while an alarm is on."),
    HELP_TOPIC_SEEN(W, suction, "Suction", "Whether the channel's suction (solenoid) is on."),
    HELP_TOPIC_SEEN(W, defrost, "Defrost", "Whether the channel is in defrost."),
    HELP_TOPIC_SEEN(W, fans, "Fans", "Whether the channel's fans are on."),
    HELP_TOPIC_SEEN(W, liquid, "Liquid", "Whether the channel's liquid line is open."),
    HELP_TOPIC_SEEN(W, pid, "PID Sol", "The channel's control output."),
    HELP_TOPIC_SEEN(W, bank, "Bank", "The bank the channel belongs to."),
    HELP_TOPIC_SEEN(W, TempP, "Temp (Bnk 1 ... Bnk 5)", "A bank's temperature or pressure from the last status reply."),
    HELP_TOPIC_SEEN(W, suc, "Suc, Dis, Liq, Level (Bnk 1 ... Bnk 5)", "A bank's values and liquid level from the last status reply."),
    HELP_TOPIC_AT_SEEN(W, Text10, 0, "Frostrel ID", "Shows the ID of the unit."),
    HELP_TOPIC_AT_SEEN(W, Text10, 1, "Seconds Between Updates", "The time in seconds between updates from the Frostrel; set it with the arrows beside it."),
    HELP_TOPIC_AT_SEEN(W, Text10, 2, "Last Update", "The (Frostrel) time of the last update from the Frostrel."),
    HELP_TOPIC_SEEN(W, UpDown1, "The arrows beside the seconds", "Sets the seconds between updates; the new time is used from the next update on."),
    HELP_TOPIC_SEEN(W, Text1, "COMMUNICATIONS HAVE CEASED", "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
};

}  // namespace

// The extern is needed because a const object at namespace scope is otherwise visible only in its
// own source file, and this one has to be reached from outside. kTopics stays in the unnamed
// namespace and is reached through this object. A new topic needs only a new entry there: the
// array is declared without a size, so the compiler counts the entries. The first string is the
// window's class name and the second a title in plain words.
extern const TopicTable frmstatus_topics{"frmstatus", "Temperature status table", kTopics};

}  // namespace help
