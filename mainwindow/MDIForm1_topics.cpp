// What's This topics of the main frame: its toolbar buttons, logos and window area.
#include "common/HelpTopics.h"
#include "mainwindow/MDIForm1.h"

namespace help {
namespace {

using W = MDIForm1;
// Each row gives a control, a short name and the text for it. The toolbar buttons go by a key
// string. The fifteen tlb keys here are the same ones painters() in ToolbarIcons.cpp uses, so a
// key changed here has to change there too, capitals included (tlbContents), or toolbarIcon()
// finds no drawing under the new one. The last four rows go by member of MDIForm1 instead.
// showTopic() reads a topic's text as UTF-8 and hands it unescaped to a QLabel, which by default
// renders text that looks like HTML as rich text, so keep tags out of it.
const Topic kTopics[] = {
    HELP_TOPIC_NAMED_SEEN("tlbccform1on", "Disconnect Frostrel & return to selection window",
                     "Disconnect Frostrel & return to selection window. Closes every open window, brings the "
                     "selection window back, then hangs up the modem or sends the disconnect request on a direct "
                     "line and closes the port. With no connection nothing is sent."),
    HELP_TOPIC_NAMED_SEEN("tlbchannelson", "Open all set points (not load shedding) window",
                     "Opens the set points window (all set points but load shedding), closing any other window. "
                     "If it is open already it is only brought forward."),
    HELP_TOPIC_NAMED_SEEN("tlbloadshedon", "Open load shedding set points", "Opens the load shedding set points window, closing any other window."),
    HELP_TOPIC_NAMED_SEEN("tlbfronton", "Open Frostrel front panel",
                     "Opens the Frostrel front panel, where the unit's own keys and screen are used to set functions."),
    HELP_TOPIC_NAMED_SEEN("tlbhistoryon", "Open temperature/pressure data logged", "Opens the temperature/pressure data log window: upload, chart and print the log."),
    HELP_TOPIC_NAMED_SEEN("tlbpoweron", "Open power used data logged", "Opens the power used data log window: upload, chart and print the log."),
    HELP_TOPIC_NAMED_SEEN("tlbalarmon", "Open alarms logged", "Opens the alarm log window, where the unit's logged alarms are read and printed."),
    HELP_TOPIC_NAMED_SEEN("tlbstatuson", "Open current temperatures & status",
                     "Opens the table of current temperatures and status of the channels you choose; it polls the "
                     "unit while open."),
    HELP_TOPIC_NAMED_SEEN("tlbstatusgon", "Open current temperatures & status graphic", "Opens the current temperatures and status drawn as room panels; it polls the unit."),
    HELP_TOPIC_NAMED_SEEN("tlbmultiprobeson", "Open multi probes per room window", "Opens the rooms with several probes each; it polls the unit."),
    HELP_TOPIC_NAMED_SEEN("tlbstatuspon", "Open compressor/condenser and pressures status",
                     "Opens the table of compressors, condensers and pressures of the plant; it polls the unit."),
    HELP_TOPIC_NAMED_SEEN("tlbstatuspgon", "Open compressor/condenser/pressures status graphic", "Opens the plant room drawn as indicators; it polls the unit."),
    HELP_TOPIC_NAMED_SEEN("tlbcoilmarkon", "Individual Coilmark Data", "Opens the data of the evaporator add-on controllers, one channel at a time."),
    HELP_TOPIC_NAMED_SEEN("tlbContents", "Open room contents", "Room contents. Nothing is behind this button yet; it does nothing."),
    HELP_TOPIC_NAMED_SEEN("tlbwth", "Whats this help",
                     "What's This help. Click it, then click a control of the selection window or of the open "
                     "window to read what the control does. The click shows the topic only; nothing is sent or "
                     "changed. Escape, or a click outside the controls, leaves this help."),
    HELP_TOPIC_SEEN(W, Picture1, "The maker's logo", "The maker's logo. A click opens the maker's web page in your browser."),
    HELP_TOPIC_SEEN(W, Picture2, "The maker's logo", "The maker's logo. A click opens the maker's web page in your browser."),
    HELP_TOPIC_SEEN(W, menuBar, "File, View, Close, Window, Help",
               "File Exit ends the program; View opens a window and Close closes it (a tick marks the open one); "
               "Window arranges the windows; Help opens these pages and the About box."),
    HELP_TOPIC_SEEN(W, mdiArea, "The window area", "The area that holds the selection window and the open function window."),
};

}  // namespace

// A const at namespace scope is private to its source file unless declared extern, so the keyword
// is what lets other files link to this table. kTopics itself stays in the unnamed namespace and
// is reached from outside through the table alone. The second string is a title the operator
// reads: showTopic() puts it on the popup's button, here as "Help page: Main window and toolbar".
// WhatsThis::pressed() asks for a table by the object name of the clicked window, and showTopic()
// then derives the help page from the table and the anchor from the topic.
extern const TopicTable MDIForm1_topics{"MDIForm1", "Main window and toolbar", kTopics};

}  // namespace help
