// What's This topics of the plant pressure status table.
#include "common/HelpTopics.h"
#include "status/tables/frmstatusp.h"

#include <QAbstractScrollArea>

namespace help {
namespace {

using W = frmstatusp;

// The plant table scrolls inside an area of its own; the operator clicks its bars.
QList<QWidget*> tableArea(const QWidget& window) {
    for (QWidget* p = static_cast<const W&>(window).table; p; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p)) return {p};
    return {};
}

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
    HELP_TOPIC_AT(W, Text10, 0, "Shows the ID of the unit."),
    HELP_TOPIC_AT(W, Text10, 1, "The time in seconds between updates; set it with the arrows beside it."),
    HELP_TOPIC_AT(W, Text10, 2, "The (Frostrel) time of the last update from the Frostrel."),
    HELP_TOPIC(W, UpDown1, "Sets the seconds between updates; released, it stores the new time."),
    HELP_TOPIC(W, Text1, "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
    HELP_TOPIC(W, Text2, "Shows COMMUNICATIONS HAVE CEASED when the unit stops answering."),
    Topic{"table", -1, &tableArea,
          "The plant table: the compressors and condensers with their stages, and each bank's temperatures, "
          "pressures and liquid level, from the last plant status reply."},
    HELP_TOPIC(W, bank, "A compressor's bank."),
    HELP_TOPIC(W, equal, "Whether the compressor's equalizer is on."),
    HELP_TOPIC(W, hours_run, "The compressor's hours run."),
    HELP_TOPIC(W, stage1, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage2, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage3, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage4, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage5, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage6, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage7, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage8, "A compressor stage: coloured while the stage runs."),
    HELP_TOPIC(W, bankc, "A condenser's bank."),
    HELP_TOPIC(W, hours_runc, "The condenser's hours run."),
    HELP_TOPIC(W, stage1c, "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage2c, "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage3c, "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC(W, stage4c, "A condenser stage: coloured while the stage runs."),
    HELP_TOPIC(W, Temp, "A bank's temperature from the last plant status reply."),
    HELP_TOPIC(W, suction, "A bank's suction pressure from the last plant status reply."),
    HELP_TOPIC(W, discharge, "A bank's discharge pressure from the last plant status reply."),
    HELP_TOPIC(W, liquid, "A bank's liquid pressure from the last plant status reply."),
    HELP_TOPIC(W, liquidpump, "Whether a bank's liquid pump runs."),
    HELP_TOPIC(W, liquidlevel, "A bank's liquid level."),
    HELP_TOPIC(W, CompSelect,
               "A compressor of the monitor add-ons: a click shows that compressor's values and alarms, asked of "
               "the unit with the next update."),
    HELP_TOPIC(W, Text3, "A value of the chosen compressor from its monitor add-on."),
    HELP_TOPIC(W, Alm, "The alarms of the chosen compressor's monitor add-on."),
};

}  // namespace

extern const TopicTable frmstatusp_topics{"frmstatusp", "Plant pressure status table", kTopics};

}  // namespace help
