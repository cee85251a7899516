// What's This topics of the data log and power log windows: the controls they share, then
// each window's own.
#include "common/HelpTopics.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"

namespace help {
namespace {

using L = LogWindow;
// Topics for the controls both log windows inherit; the two tables at the end take this list, so a
// wording changed here changes in both windows and has to fit temperature, pressure and power
// alike. The plain entries open their text with the control's caption and a colon, while the SEEN
// entries pass the heading as a separate string. The AT entries add an index for one member of a
// control array: Check2 has one entry for index 0 and another for index 1, since its two boxes
// switch different markers.
const Topic kShared[] = {
    HELP_TOPIC_SEEN(L, Chart, "The chart",
               "The chart of the log. As the pointer moves over it the two markers follow it, and the line below "
               "the chart reads the date and time of the nearest logged point and its value. Press the left button "
               "on a logged point, move to another and release there: the chart zooms in on the time between the "
               "two. With Shift held a press starts no zoom."),
    HELP_TOPIC_SEEN(L, scrGraph, "The scroll bar under the chart",
               "After a zoom, moves the zoomed chart along the time of the log, keeping its width. Reset Zoom "
               "turns it off again."),
    HELP_TOPIC(L, Check1, "Data Points: marks every logged point on the lines. The choice is stored."),
    HELP_TOPIC(L, Check3, "Legend: shows or hides the chart's legend. The choice is stored."),
    HELP_TOPIC_AT(L, Check2, 0, "Date & Time Marker: turns the X marker on and off. The choice is stored."),
    HELP_TOPIC_AT_SEEN(L, Check2, 1, "Value Marker", "Turns the Y (value) marker on and off. The choice is stored."),
    HELP_TOPIC(L, cmdResetZoom, "Reset Zoom: shows all data points again."),
    HELP_TOPIC(L, printgraph, "Print Data: prints the chart or the log's data, or saves it in the format chosen."),
    HELP_TOPIC(L, upload,
               "Reload Data from Frostrel: asks the unit for its whole log and stores it in the data base, "
               "deleting the records no longer used."),
    HELP_TOPIC(L, uploadnew, "Upload New Data From Frostrel: asks the unit for the records logged since the last upload and adds them."),
    HELP_TOPIC(L, Command3, "Clear Frostrel Logged Data: after asking, tells the unit to clear its log."),
    HELP_TOPIC(L, Command1, "Clear Data Base: after asking, deletes all data of this log from the data base."),
    HELP_TOPIC(L, Command2,
               "Sort Data: counts each stored record's minutes from the first record again, so the chart draws "
               "the records in time order, and shows the whole log."),
    HELP_TOPIC(L, savedb,
               "Save Data Base: saves a copy of the data base, without its alarm log, to a file of your choice. "
               "The unit's own data base, another unit's, the template and the list of units cannot be replaced."),
    HELP_TOPIC(L, Command4, "Open a Saved Data Base: shows and prints a data base saved before."),
    HELP_TOPIC(L, Command5, "Go Back to Current Data Base: shows the unit's own data base again."),
    HELP_TOPIC_SEEN(L, Text1, "Data Base Loaded", "Displays the Frostrel ID or the data base that is opened and displayed."),
    HELP_TOPIC_SEEN(L, Text3, "Sort Data's first record", "Sort Data shows here the date and time of the first record, from which it counts the minutes."),
    HELP_TOPIC_AT_SEEN(L, Text10, 0, "Frostrel ID", "The currently selected unit's ID number."),
    HELP_TOPIC_SEEN(L, Data1, "Navigate the records", "Moves through the records of the log."),
};

using H = frmhistory;
// Only what the data log window adds to the shared list belongs here; a control declared in
// LogWindow goes into the shared list, or the power window would have no topic for it.
const Topic kHistory[] = {
    HELP_TOPIC(H, chanselect,
               "Select Channels to Display: opens the channel picker; the chosen channels are drawn on the chart "
               "and the choice is stored."),
};

using P = frmpower;
// One entry without an index serves Bar, Plot and Area together, as the three buttons make a
// single choice. The cluster width has two entries, one for the box and one for its arrows. The
// range 0-100 is plain text here, so it must be changed by hand if the accepted range changes.
const Topic kPower[] = {
    HELP_TOPIC(P, Option1, "Bar, Plot or Area: how the power used is drawn. The choice is stored."),
    HELP_TOPIC_SEEN(P, Text2, "Bar Cluster Width", "The cluster width of the bars (0-100) when the power is drawn as bars. The value is stored."),
    HELP_TOPIC_SEEN(P, UpDown1, "The arrows beside the cluster width", "Steps the bars' cluster width; the value is stored."),
};

}  // namespace

// The extern is needed on the definition: a const at namespace scope is otherwise local to its
// source file, and other files could not link to the table. The arrays it names stay private to
// this file in the unnamed namespace, but they have static storage and so last as long as the
// program.
extern const TopicTable frmhistory_topics{"frmhistory", "Temperature/pressure data log window", kHistory, kShared};
// Joins the power window's own topics with the same shared list.
extern const TopicTable frmpower_topics{"frmpower", "Power used data log window", kPower, kShared};

}  // namespace help
