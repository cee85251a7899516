// What's This topics of the multi-probe rooms window.
#include "common/HelpTopics.h"
#include "platform/SpinControl.h"
#include "status/tables/frmmultiprobes.h"

namespace help {
namespace {

using W = frmmultiprobes;
// Holds the help texts of the multi-probe rooms window as one constant table, which the object at
// the end publishes under the window's name. Each entry ties a text to a member of the window
// class, reached through the alias W. Entries with an index describe one element of a control
// array, as with the three Text10 boxes, which each have a different meaning; entries without one
// give a single text for the member, so all channel buttons share theirs. Some entries also carry
// a separate string ahead of the help text.
const Topic kTopics[] = {
    HELP_TOPIC(W, nowstatus, "Get Current Status Now: asks the unit once for the current temperatures."),
    HELP_TOPIC(W, startstatus,
               "Start Updateing Current Status: asks the unit at once and then again every set number of seconds."),
    HELP_TOPIC(W, stopstatus, "Stop Updating Current Status: stops asking the unit."),
    HELP_TOPIC(W, printgraph, "Print Current Status: prints the rooms and their probes as they stand."),
    HELP_TOPIC_SEEN(W, dbaseload, "Set Up Channels to Display For a Chan/Room",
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
    HELP_TOPIC_SEEN(W, SSTab1, "First of 10 Rooms, Second of 10 Rooms", "The first or second ten rooms."),
    HELP_TOPIC_SEEN(W, SSTab2, "Channels 1 - 40 ... 161-200", "The pages of channel buttons, 40 channels each."),
    HELP_TOPIC_SEEN(W, chan, "Chan No", "A probe's channel."),
    HELP_TOPIC_SEEN(W, Temp, "Temperature", "A probe's temperature from the last status reply."),
    HELP_TOPIC_SEEN(W, bank, "Bank No", "The room's bank."),
    HELP_TOPIC_AT(W, chanframe, 20, "The key to the room panels: channel number, temperature and bank number."),
    HELP_TOPIC_AT_SEEN(W, Text10, 0, "Frostrel ID", "Shows the ID of the unit."),
    HELP_TOPIC_AT_SEEN(W, Text10, 1, "Seconds Between Updates", "The time in seconds between updates; set it with the arrows beside it."),
    HELP_TOPIC_AT_SEEN(W, Text10, 2, "Last Update", "The (Frostrel) time of the last update from the Frostrel."),
    HELP_TOPIC_SEEN(W, UpDown1, "The arrows beside the seconds", "Sets the seconds between updates; released, it stores the new time."),
    HELP_TOPIC_SEEN(W, Text1, "COMMUNICATIONS HAVE CEASED", "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern gives this
// one external linkage, while kTopics stays local. The array's size comes from its entries, so a
// topic can be added without changing a count here.
extern const TopicTable frmmultiprobes_topics{"frmmultiprobes", "Multi-probe rooms window", kTopics};

}  // namespace help
