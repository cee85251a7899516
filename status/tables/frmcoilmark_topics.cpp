// What's This topics of the evaporator add-on window.
#include "common/HelpTopics.h"
#include "platform/SpinControl.h"
#include "status/tables/frmcoilmark.h"

namespace help {
namespace {

using W = frmcoilmark;
const Topic kTopics[] = {
    HELP_TOPIC(W, Command1,
               "A channel button: asks the channel's evaporator add-on for its data, and again and again until Stop "
               "Updating is clicked."),
    HELP_TOPIC(W, SSTab2, "The pages of channel buttons."),
    HELP_TOPIC(W, ComCancel, "Stop Updating: stops getting data from the evaporator add-on."),
    HELP_TOPIC(W, Cmdselchan, "Frostrel Numbers: the channel buttons show the unit's channel labels."),
    HELP_TOPIC(W, Cmdseldis, "Channel Discriptions: the channel buttons show your channel descriptions."),
    HELP_TOPIC(W, printgraph, "Print Current Status: prints the add-on's data as shown."),
    HELP_TOPIC(W, stopstatus, "Does nothing."),
    HELP_TOPIC(W, startstatus, "Does nothing."),
    HELP_TOPIC(W, nowstatus, "Does nothing."),
    HELP_TOPIC(W, dbaseload, "Does nothing."),
    HELP_TOPIC(W, smarthelp, "Help: opens a small help window naming this part's topic, with a button to read it."),
    HELP_TOPIC_AT(W, Text10, 0, "Shows the ID of the unit."),
    HELP_TOPIC_AT(W, Text10, 2, "The (Frostrel) time of the last update from the Frostrel."),
    HELP_TOPIC(W, Text2, "The seconds between updates; set it with the arrows beside it."),
    HELP_TOPIC(W, UpDown1, "Sets the seconds between updates."),
    HELP_TOPIC(W, Text3, "A value the evaporator add-on reported."),
    HELP_TOPIC(W, Text4, "A value the evaporator add-on reported."),
    HELP_TOPIC(W, Text5, "A value the evaporator add-on reported."),
    HELP_TOPIC(W, Text9, "A value the evaporator add-on reported."),
};

}  // namespace

extern const TopicTable frmcoilmark_topics{"frmcoilmark", "Evaporator add-on window", kTopics};

}  // namespace help
