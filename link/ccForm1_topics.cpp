// What's This topics of the selection window, one row per control.
#include "common/HelpTopics.h"
#include "link/ccForm1.h"

namespace help {
namespace {

using W = ccForm1;
// Each row ties one control of the selection window to its help text, with the class named once
// through W. The _AT rows add the control's index in its array, which has to match the index the
// window's own code uses: Option1 row 0 says sort by ID, and Option1_Click(0) sorts by ID. The
// indexes may have gaps, as in Text1 with 0, 1, 3, 4, 7 and 8, so they must not be renumbered to
// run on. The _SEEN rows carry an extra short caption before the help text. The texts describe
// behaviour coded elsewhere, so a change to what a control does needs its row changed by hand.
const Topic kTopics[] = {
    HELP_TOPIC_SEEN(W, version, "Version", "Shows the software version the connected Frostrel reported when it was identified."),
    HELP_TOPIC_SEEN(W, resets, "No. of Resets", "Shows how many times the connected Frostrel has been reset, as it reported."),
    HELP_TOPIC_SEEN(W, time, "Frostrel Time & Date", "Shows the connected Frostrel's own time and date, as it reported."),
    HELP_TOPIC(W, Command3,
               "Connect: opens the port and connects to the shown Frostrel ID directly on the cable. The unit is "
               "asked for its identity; a unit with another ID is not taken."),
    HELP_TOPIC(W, Command6,
               "Dis Connect: sends the disconnect request to the directly connected Frostrel and closes the port."),
    HELP_TOPIC_AT_SEEN(W, Text3, 1, "Connected To", "Shows the Frostrel ID number that the program is connected to."),
    HELP_TOPIC_AT_SEEN(W, Text3, 2, "Port Open / Port Closed (Direct Connect)", "Shows whether the direct connection holds the port: Port Open or Port Closed."),
    HELP_TOPIC_AT_SEEN(W, Text3, 3, "Port Open / Port Closed (Modem Connect)", "Shows whether the modem connection holds the port: Port Open or Port Closed."),
    HELP_TOPIC_AT_SEEN(W, Text3, 4, "The phone number to dial", "The phone number that is to be dialled, taken from the Frostrel Phone No box."),
    HELP_TOPIC(W, dial_num,
               "Dial Frostrel: dials the Frostrel's phone number through the modem with the modem string, then "
               "asks the unit for its identity once the modem connects."),
    HELP_TOPIC(W, cancel_dial, "Hang Up: hangs up the modem and closes the port."),
    HELP_TOPIC(W, cancel_redial, "Cancel Re-Dial: stops the countdown to the next automatic redial."),
    HELP_TOPIC_SEEN(W, ProgressBar1, "Redial timeout", "Counts down to the next automatic redial."),
    HELP_TOPIC_AT(W, Option2, 0, "Modem: connect to this Frostrel through a modem and telephone. Stored with the unit."),
    HELP_TOPIC_AT(W, Option2, 1, "Direct: connect to this Frostrel on a cable. Stored with the unit."),
    HELP_TOPIC_SEEN(W, modem, "Select Modem Modulation",
               "The modem string, put into every dial command. While Show or Send wait for the modem, it shows "
               "what the modem answers."),
    HELP_TOPIC(W, ModemGet, "Show: asks the modem for its modulation setting and shows the answer in the box above."),
    HELP_TOPIC(W, ModemSave, "Save: stores the box's text as this unit's modem string."),
    HELP_TOPIC(W, ModemTest, "Send: sends the modem string to the modem and shows what it answers."),
    HELP_TOPIC_AT(W, DialTone, 0, "YES: the modem waits for a dial tone before dialling. Stored with the unit."),
    HELP_TOPIC_AT(W, DialTone, 1, "NO: the modem dials without waiting for a dial tone. Stored with the unit."),
    HELP_TOPIC(W, Command1, "Add Frostrel: empties the boxes for a new unit; Update stores it, Cancel drops it."),
    HELP_TOPIC(W, Command4,
               "Update: stores the new unit in the list (its ID must be a number and neither ID nor name may be "
               "in use) and makes its database and layout files."),
    HELP_TOPIC(W, Command5, "Cancel: drops the new unit being entered; nothing is stored."),
    HELP_TOPIC(W, Command2,
               "Delete Frostrel: after asking, removes the shown unit from the list with its database and layout "
               "files. The last unit cannot be deleted."),
    HELP_TOPIC(W, verify, "Verify Data Base: checks the shown unit's database and puts right any value that is invalid."),
    HELP_TOPIC(W, Command8, "Compact: repairs the list of units and repairs and compacts the shown unit's database."),
    HELP_TOPIC_AT(W, Option1, 0, "Sort by Frostrel ID: lists the units in the order of their ID numbers."),
    HELP_TOPIC_AT(W, Option1, 1, "Sort by Name: lists the units in the order of their names."),
    HELP_TOPIC_SEEN(W, DBCombo1, "The list of Frostrels",
               "The list of units. Pick one to select it for every other window, then dial or connect directly. "
               "A double click dials it."),
    HELP_TOPIC_SEEN(W, Text5, "The Frostrel picked", "Shows the entry picked in the list of units."),
    HELP_TOPIC_SEEN(W, Data1, "Navigate the Frostrels", "Moves to the first, previous, next or last unit of the list; edits are stored on the way."),
    HELP_TOPIC_AT_SEEN(W, Text1, 0, "Frostrel ID", "The Frostrel ID number (a number). It names the unit's database; set when the unit is added."),
    HELP_TOPIC_AT_SEEN(W, Text1, 1, "Name", "The name of the Frostrel or its owner; set when the unit is added."),
    HELP_TOPIC_AT_SEEN(W, Text1, 3, "Address", "The Frostrel's or owner's address; stored with the unit."),
    HELP_TOPIC_AT_SEEN(W, Text1, 4, "Town - State", "The town and state; stored with the unit."),
    HELP_TOPIC_AT_SEEN(W, Text1, 7, "Frostrel Phone No", "The Frostrel's modem phone number, the one dialled; stored with the unit. No spaces."),
    HELP_TOPIC_AT_SEEN(W, Text1, 8, "Phone Number", "The owner's home phone number; stored with the unit. No spaces."),
    HELP_TOPIC_SEEN(W, cboSpeed, "Baud Rate",
               "The baud rate; it must match the Frostrel when directly connected and cannot be less than 2400. "
               "Applied to the port at once."),
    HELP_TOPIC_SEEN(W, cboPort, "Port Number", "The port the modem or Frostrel is connected to; applied with OK."),
    HELP_TOPIC_SEEN(W, cboDataBits, "Data Bits", "The number of data bits (must be 8); applied with OK."),
    HELP_TOPIC_SEEN(W, cboParity, "Parity", "The parity (must be none); applied with OK."),
    HELP_TOPIC_SEEN(W, cboStopBits, "Stop Bits", "The number of stop bits (must be 1); applied with OK."),
    HELP_TOPIC_SEEN(W, optFlow, "Flow Control", "The flow control choice (none is recommended); it is stored with the unit only."),
    HELP_TOPIC(W, cmdOK, "OK: applies the serial settings to the port and stores them with the unit."),
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern gives this
// one external linkage so that other files can name it. The array itself stays in the unnamed
// namespace and is reached through this object alone. The first string is the window's class name
// and the second its readable title.
extern const TopicTable ccForm1_topics{"ccForm1", "Selection window", kTopics};

}  // namespace help
