// What's This topics of the multi-probe rooms window.
#include "common/HelpTopics.h"
#include "platform/SpinControl.h"
#include "status/tables/frmmultiprobes.h"

namespace help {
namespace {

using W = frmmultiprobes;
const Topic kTopics[] = {
    HELP_TOPIC(W, nowstatus, "Get Current Status Now: asks the unit once for the current temperatures."),
    HELP_TOPIC(W, startstatus,
               "Start Updateing Current Status: asks the unit at once and then again every set number of seconds."),
    HELP_TOPIC(W, stopstatus, "Stop Updating Current Status: stops asking the unit."),
    HELP_TOPIC(W, printgraph, "Print Current Status: prints the rooms and their probes as they stand."),
    HELP_TOPIC(W, dbaseload,
               "Set Up Channels to Display For a Chan/Room: starts choosing up to 10 channels (probes) for a room "
               "panel; the choice is stored with the unit."),
    HELP_TOPIC(W, Command2,
               "Finish Selecting Channels: ends choosing the room's channels when fewer than 10 are wanted; the "
               "choice is stored."),
    HELP_TOPIC(W, Cmdselchan, "Frostrel Numbers: the channel buttons and probes show the unit's channel labels."),
    HELP_TOPIC(W, Cmdseldis, "Channel Discriptions: the channel buttons and probes show your channel descriptions."),
    HELP_TOPIC(W, Command1,
               "A channel button: picks the room to show or, while a room is set up, adds the channel to the room's "
               "probes."),
    HELP_TOPIC(W, SSTab1, "The first or second ten rooms."),
    HELP_TOPIC(W, SSTab2, "The pages of channel buttons, 40 channels each."),
    HELP_TOPIC(W, chan, "A probe's channel."),
    HELP_TOPIC(W, Temp, "A probe's temperature from the last status reply."),
    HELP_TOPIC(W, bank, "The room's bank."),
    HELP_TOPIC_AT(W, chanframe, 20, "The key to the room panels: channel number, temperature and bank number."),
    HELP_TOPIC_AT(W, Text10, 0, "Shows the ID of the unit."),
    HELP_TOPIC_AT(W, Text10, 1, "The time in seconds between updates; set it with the arrows beside it."),
    HELP_TOPIC_AT(W, Text10, 2, "The (Frostrel) time of the last update from the Frostrel."),
    HELP_TOPIC(W, UpDown1, "Sets the seconds between updates; released, it stores the new time."),
    HELP_TOPIC(W, Text1, "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
};

}  // namespace

extern const TopicTable frmmultiprobes_topics{"frmmultiprobes", "Multi-probe rooms window", kTopics};

}  // namespace help
