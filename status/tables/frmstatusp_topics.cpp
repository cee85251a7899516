// What's This topics of the plant pressure status table.
#include "common/HelpTopics.h"
#include "status/tables/frmstatusp.h"

#include <QAbstractScrollArea>

namespace help {
namespace {

using W = frmstatusp;

// The plant table scrolls inside an area of its own; the operator clicks its bars.
QList<QWidget*> tableArea(const QWidget& window) {
    // Starts at the table itself and climbs its parents to the nearest scroll area, so a click on
    // the scroll bars, which lie outside the table widget, can belong to this topic as well. The
    // cast is unchecked: the function may only be given a frmstatusp, which holds as long as it is
    // used in this window's topics alone. A table that is still null skips the loop.
    for (QWidget* p = static_cast<const W&>(window).table; p; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p)) return {p};
    // With no table, or a table in no scroll area, the topic has no widget to offer and the list
    // is empty.
    return {};
}

// Each entry ties a help text to a member of the window, and Text10 has one per index because its
// boxes mean different things: 0 is the unit ID that the report prints, 2 the time that statusp_do
// writes. The plant table's entry is built by hand, since its widget has to be searched for with
// tableArea. Neighbouring string literals are joined as they stand, so a text split over lines
// needs its space before the closing quote, as in "every " followed by "set".
const Topic kTopics[] = {
    HELP_TOPIC(W, nowstatus, "Get Current Status Now: asks the unit once for the plant's current status."),
    HELP_TOPIC(W, startstatus,
               "Start Updateing Current Status: asks the unit for the plant status at once and then again every "
               "set number of seconds."),
    HELP_TOPIC(W, stopstatus, "Stop Updating Current Status: stops asking the unit for the plant status."),
    HELP_TOPIC(W, printgraph, "Print Current Status: prints the plant table as it stands."),
    HELP_TOPIC(W, dbaseload,
               "Motorvex Status: shows each compressor's status from the compressor monitor add-ons instead of the "
               "plant table, and back."),
    HELP_TOPIC_AT_SEEN(W, Text10, 0, "Frostrel ID", "Shows the ID of the unit."),
    HELP_TOPIC_AT_SEEN(W, Text10, 1, "Update Time (sec)", "The time in seconds between updates; set it with the arrows beside it."),
    HELP_TOPIC_AT_SEEN(W, Text10, 2, "Last Update", "The (Frostrel) time of the last update from the Frostrel."),
    HELP_TOPIC_SEEN(W, UpDown1, "The arrows beside the seconds", "Sets the seconds between updates; released, it stores the new time."),
    HELP_TOPIC_SEEN(W, Text1, "COMMUNICATIONS HAVE CEASED", "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
    HELP_TOPIC_SEEN(W, Text2, "COMMUNICATIONS HAVE CEASED", "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
    Topic{"table", -1, &tableArea,
          "The plant table: the compressors and condensers with their stages, and each bank's temperatures, "
          "pressures and liquid level, from the last plant status reply."},
    HELP_TOPIC_SEEN(W, bank, "Bank (COMP n)", "A compressor's bank."),
    HELP_TOPIC_SEEN(W, equal, "Equ. Sol", "Whether the compressor's equalizer is on."),
    HELP_TOPIC_SEEN(W, hours_run, "Hours run (COMP n)", "The compressor's hours run."),
    HELP_TOPIC_SEEN(W, stage1, "Stage 1", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage2, "Stage 2", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage3, "Stage 3", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage4, "Stage 4", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage5, "Stage 5", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage6, "Stage 6", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage7, "Stage 7", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage8, "Stage 8", "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, bankc, "Bank (COND n)", "A condenser's bank."),
    HELP_TOPIC_SEEN(W, hours_runc, "Hours run (COND n)", "The condenser's hours run."),
    HELP_TOPIC_SEEN(W, stage1c, "Stage 1", "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage2c, "Stage 2", "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage3c, "Stage 3", "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, stage4c, "Stage 4", "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC_SEEN(W, Temp, "Temperature", "A bank's temperature from the last plant status reply."),
    HELP_TOPIC_SEEN(W, suction, "Suction", "A bank's suction pressure from the last plant status reply."),
    HELP_TOPIC_SEEN(W, discharge, "Discharge", "A bank's discharge pressure from the last plant status reply."),
    HELP_TOPIC_SEEN(W, liquid, "Liquid", "A bank's liquid pressure from the last plant status reply."),
    HELP_TOPIC_SEEN(W, liquidpump, "Liquid Pump", "Whether a bank's liquid pump runs."),
    HELP_TOPIC_SEEN(W, liquidlevel, "Liquid Level", "A bank's liquid level."),
    HELP_TOPIC(W, CompSelect,
               "A compressor of the monitor add-ons: a click shows that compressor's values and alarms, asked of "
               "the unit with the next update."),
    HELP_TOPIC_SEEN(W, Text3, "Motorvex Data", "A value of the chosen compressor from its monitor add-on."),
    HELP_TOPIC_SEEN(W, Alm, "Motorvex Alarms", "The alarms of the chosen compressor's monitor add-on."),
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern gives this
// one external linkage so that other sources can refer to it by name. It also has to stay outside
// the unnamed namespace for that. kTopics is defined above it in the same source, so it is
// initialised first, and it lives as long as the program does.
extern const TopicTable frmstatusp_topics{"frmstatusp", "Plant pressure status table", kTopics};

}  // namespace help
