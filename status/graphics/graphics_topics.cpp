// What's This topics of the room graphic and the plant-room graphic: the controls they share,
// then each window's own.
#include "common/HelpTopics.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"

namespace help {
namespace {

using G = graphics::GraphicWindow;
// These controls are named through GraphicWindow and their topics go into both tables at the end,
// so a new wording here changes the help of both windows. A plain entry carries the control's name
// at the head of its text, before the colon; a _SEEN entry takes the name as a separate argument.
// Text10 has two entries, told apart by index: 0 for the unit's ID, 1 for the seconds.
const Topic kShared[] = {
    HELP_TOPIC(G, nowstatus, "Get Current Status Now: asks the unit once for the current status and paints the panels."),
    HELP_TOPIC(G, startstatus,
               "Start Updateing Current Status: asks the unit at once and then again every set number of seconds."),
    HELP_TOPIC(G, printgraph, "Print Current Status: prints the panels of the page shown."),
    HELP_TOPIC(G, cmdSetup,
               "Setup Graphics: starts or ends setting up the panes and panels. Ending it stores the layout and "
               "the panels, and the window opens again with them."),
    HELP_TOPIC(G, cmdTabNames, "Set Tab Names: names the pages while setting up; the names are stored."),
    HELP_TOPIC_SEEN(G, colorSet, "Set Color of Indicators", "Sets the panels' colours while setting up; the colours are stored."),
    HELP_TOPIC(G, cmdTimeBase, "Last Update Time: the time and date of the last update from the unit."),
    HELP_TOPIC_SEEN(G, tabMain, "The pages (tabs)", "The pages of panes, each with its own layout."),
    HELP_TOPIC_SEEN(G, SSSplitter1, "The panes",
               "The panes of the page. While setting up, drag a bar to size the panes or right-click a pane for its "
               "menu (split, remove, add a panel)."),
    HELP_TOPIC_SEEN(G, SSPanel1, "A panel", "A panel of a pane. While setting up, right-click it to change or remove it."),
    HELP_TOPIC_SEEN(G, sliBarWidth, "Border Width", "The width of the bars between the panes, while setting up."),
    HELP_TOPIC_SEEN(G, Text1, "COMMUNICATIONS HAVE CEASED", "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
    HELP_TOPIC_AT_SEEN(G, Text10, 0, "Frostrel ID", "Shows the ID of the unit."),
    HELP_TOPIC_AT_SEEN(G, Text10, 1, "Seconds Between Updates", "The seconds between updates."),
    HELP_TOPIC_SEEN(G, Text3, "The pane's name", "The name of the pane under the mouse."),
};

using R = frmstatusg;
// stopstatus stands here and in kPlant instead of kShared, with a text for each window: this one
// speaks of the current status, the other of the plant status. The three sspnlStatus entries
// repeat one sentence, so a new wording has to go into each.
const Topic kRooms[] = {
    HELP_TOPIC(R, stopstatus, "Stop Updating Current Status: stops asking the unit for the current status."),
    HELP_TOPIC_SEEN(R, lblChan, "A room's name", "A room's name. A click opens the set point sheet of the room's channel."),
    HELP_TOPIC(R, sspnlStatus1, "A room's status: temperatures, alarms and what runs."),
    HELP_TOPIC(R, sspnlStatus2, "A room's status: temperatures, alarms and what runs."),
    HELP_TOPIC(R, sspnlStatus3, "A room's status: temperatures, alarms and what runs."),
};

using PG = frmstatuspg;
// sspnlStatus1 to sspnlStatus3 are named through frmstatuspg here, so they describe plant
// indicators although kRooms uses the same names for room panels.
const Topic kPlant[] = {
    HELP_TOPIC(PG, stopstatus, "Stop Updating Current Status: stops asking the unit for the plant status."),
    HELP_TOPIC(PG, sspnlStatus1, "An indicator of the plant: bank, compressors, condensers and pressures."),
    HELP_TOPIC(PG, sspnlStatus2, "An indicator of the plant: bank, compressors, condensers and pressures."),
    HELP_TOPIC(PG, sspnlStatus3, "An indicator of the plant: bank, compressors, condensers and pressures."),
};

}  // namespace

// A const at namespace scope has internal linkage in C++; extern gives this definition external
// linkage, so other files can link to it.
extern const TopicTable frmstatusg_topics{"frmstatusg", "Room graphic window", kRooms, kShared};
extern const TopicTable frmstatuspg_topics{"frmstatuspg", "Plant-room graphic window", kPlant, kShared};

}  // namespace help
