// What's This topics of the front panel window.
#include "common/HelpTopics.h"
#include "frontpanel/frmfront.h"

namespace help {
namespace {

using W = frmfront;
// Each row ties a control of frmfront, named through W, to its help text. Rows for things the
// operator only reads (display lines, LED value, channel, set point list) use HELP_TOPIC_SEEN,
// which takes a heading before the text; keys and buttons use HELP_TOPIC with the text alone. A
// control array such as LeftKey has one row, so its wording must hold for every key in it.
const Topic kTopics[] = {
    HELP_TOPIC_SEEN(W, TxtLcd, "The display", "A line of the unit's display, as the unit last sent it."),
    HELP_TOPIC_SEEN(W, LedValue, "The LED display", "The value the unit's LED display shows."),
    HELP_TOPIC_SEEN(W, ChanNum, "CHANNEL No.", "The channel the unit's display shows."),
    HELP_TOPIC(W, LeftKey,
               "A key of the unit's left keypad: the click is sent to the unit as that key press and the display "
               "is read back. Set points changed this way change in the unit only, not in the database."),
    HELP_TOPIC(W, RightKey,
               "A key of the unit's right keypad: the click is sent to the unit as that key press and the display "
               "is read back. Set points changed this way change in the unit only, not in the database."),
    HELP_TOPIC(W, CmdAutoStart, "Update Automatically Every Second: reads the unit's display every second."),
    HELP_TOPIC(W, CmdAutoStop, "Stop Automatic Updates: stops reading the unit's display every second."),
    HELP_TOPIC(W, Command1, "Update Now: reads the unit's display once."),
    HELP_TOPIC(W, printset, "Print Set Point Numbers: prints the list of set point function numbers."),
    HELP_TOPIC(W, CmdSetpointShow, "Show Setpoint Numbers: opens the help page listing every set point function number."),
    HELP_TOPIC_SEEN(W, RichTextBox1, "The Set Point Numbers",
               "The set point numbers. A * means the CAL switch must be pressed at the Frostrel: that one cannot be "
               "set from this window."),
};

}  // namespace

// A const at namespace scope is private to its source file by default, so without extern here no
// other file could link to this table. It must also stay outside the unnamed namespace, which
// would make it private again.
extern const TopicTable frmfront_topics{"frmfront", "Front panel window", kTopics};

}  // namespace help
