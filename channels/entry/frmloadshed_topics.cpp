// What's This topics of the load shedding window.
#include "channels/entry/frmloadshed.h"
#include "common/HelpTopics.h"
#include "platform/SpinControl.h"

namespace help {
namespace {

using W = frmloadshed;
// Text6 has one entry for all 100 slot boxes, while Command2 and Text1 need one entry per index,
// because the two buttons do opposite things and each value box means something else. The indexes
// 82-85 are the ones the window uses for its boxes, so a renumbered box needs its entry changed
// too. The wording repeats facts held in code: the "1-300" of box 82 is also a row of kRanges in
// frmloadshed_write.cpp, and nothing here ties the two together, so change both.
const Topic kTopics[] = {
    HELP_TOPIC(W, Text6,
               "A place in the load shedding order: the channel the unit turns off at the priority shown beside "
               "it, or Skip. During set-up the coloured box is the place the next channel button fills."),
    HELP_TOPIC_SEEN(W, Command1, "Channel buttons",
               "A channel button. During set-up it puts the channel into the coloured place of the order and "
               "stores it; otherwise it only says how to start a set-up."),
    HELP_TOPIC_SEEN(W, SSTab2, "Channels 1 - 40, 41 - 80, 81-100", "The pages of channel buttons."),
    HELP_TOPIC_AT(W, Command2, 0,
                  "Setup Load Shedding: after asking, clears every place of the order and starts filling it from "
                  "place 1; each channel button then fills the next place."),
    HELP_TOPIC_AT(W, Command2, 1,
                  "Finish Setup Load Shedding: ends the set-up; the places not filled stay Skip."),
    HELP_TOPIC(W, Command3, "Send To Frostrel: sends the whole load shedding order to the unit and checks its echo."),
    HELP_TOPIC(W, printloadshed, "Print Load Shed Settings: prints the order and the four values."),
    HELP_TOPIC(W, Cmdselchan, "Frostrel Numbers: the channel buttons show the unit's channel labels. The choice is stored."),
    HELP_TOPIC(W, Cmdseldis, "Channel Discriptions: the channel buttons show your channel descriptions. The choice is stored."),
    HELP_TOPIC_AT(W, Text1, 82,
                  "Load Shed Time in Seconds (1-300): how long each channel turns on or off in load shedding. Sent "
                  "to the unit when connected and stored."),
    HELP_TOPIC_AT(W, Text1, 83,
                  "Watts Per Pulse: the watts of each energy pulse of the power meter. Sent to the unit when "
                  "connected and stored."),
    HELP_TOPIC_AT(W, Text1, 84, "Contract Rate KW: the contract rate. Sent to the unit when connected and stored."),
    HELP_TOPIC_AT(W, Text1, 85,
                  "Load Shed Pulse Delay: the relay debounce time. Sent to the unit when connected and stored."),
    HELP_TOPIC_SEEN(W, UpDwn1, "The arrows beside a value", "Steps the value beside it within its range; the value is sent when connected and stored."),
    HELP_TOPIC_SEEN(W, Text10, "Frostrel ID", "Shows the ID of the unit."),
};

}  // namespace

// A const at namespace scope is private to its source file in C++, so without extern the help code
// could not link to this table by name. The topic array itself stays in the unnamed namespace and
// is reached only through the table.
extern const TopicTable frmloadshed_topics{"frmloadshed", "Load shedding window", kTopics};

}  // namespace help
