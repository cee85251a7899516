// What's This topics of the evaporator add-on window.
#include "common/HelpTopics.h"
#include "platform/SpinControl.h"
#include "status/tables/frmcoilmark.h"

namespace help {
namespace {

using W = frmcoilmark;
// Ties help texts to the controls of the evaporator window, each entry naming the control by its
// class member. The SEEN entries carry one more string, which says how the control is labelled or
// looks on the screen, for controls such as the buttons without a caption. The AT entries add an
// index, so elements 0 and 2 of Text10 each have a text of their own. The array itself is local to
// this source; the table object after it is what other code can reach.
const Topic kTopics[] = {
    HELP_TOPIC(W, Command1,
               "A channel button: asks the channel's evaporator add-on for its data, and again and again until Stop "
               "Updating is clicked."),
    HELP_TOPIC_SEEN(W, SSTab2, "Channels 1 - 40, 41 - 80, 80- 100", "The pages of channel buttons."),
    HELP_TOPIC(W, ComCancel, "Stop Updating: stops getting data from the evaporator add-on."),
    HELP_TOPIC(W, Cmdselchan, "Frostrel Numbers: the channel buttons show the unit's channel labels."),
    HELP_TOPIC(W, Cmdseldis, "Channel Discriptions: the channel buttons show your channel descriptions."),
    HELP_TOPIC(W, printgraph, "Print Current Status: prints the add-on's data as shown."),
    HELP_TOPIC_SEEN(W, stopstatus, "A button without a caption", "Does nothing."),
    HELP_TOPIC_SEEN(W, startstatus, "A button without a caption", "Does nothing."),
    HELP_TOPIC_SEEN(W, nowstatus, "A button without a caption", "Does nothing."),
    HELP_TOPIC_SEEN(W, dbaseload, "A button without a caption", "Does nothing."),
    HELP_TOPIC(W, smarthelp, "Help: opens a small help window naming this part's topic, with a button to read it."),
    HELP_TOPIC_AT_SEEN(W, Text10, 0, "Frostrel ID", "Shows the ID of the unit."),
    HELP_TOPIC_AT_SEEN(W, Text10, 2, "Last Update", "The (Frostrel) time of the last update from the Frostrel."),
    HELP_TOPIC_SEEN(W, Text2, "Seconds Between Updates", "The seconds between updates; set it with the arrows beside it."),
    HELP_TOPIC_SEEN(W, UpDown1, "The arrows beside the seconds", "Sets the seconds between updates."),
    HELP_TOPIC_SEEN(W, Text3, "MODEL Q-17 values", "A value the evaporator add-on reported."),
    HELP_TOPIC_SEEN(W, Text4, "MODEL WL-61-QV & Q values", "A value the evaporator add-on reported."),
    HELP_TOPIC_SEEN(W, Text5, "Coil values", "A value the evaporator add-on reported."),
    HELP_TOPIC_SEEN(W, Text9, "Q graphic values", "A value the evaporator add-on reported."),
};

}  // namespace

// A const object at namespace scope is local to its source file by default; extern gives it a name
// that other files can link to.
extern const TopicTable frmcoilmark_topics{"frmcoilmark", "Evaporator add-on window", kTopics};

}  // namespace help
