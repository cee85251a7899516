// What's This topics of the alarm log window.
#include "common/HelpTopics.h"
#include "logs/frmalarm.h"

namespace help {
namespace {

using W = frmalarm;
const Topic kTopics[] = {
    HELP_TOPIC(W, uploadnew, "Upload new Alarms from Frostrel: asks the unit for the alarms not yet uploaded and adds them."),
};

}  // namespace

extern const TopicTable frmalarm_topics{"frmalarm", "Alarm log window", kTopics};

}  // namespace help
