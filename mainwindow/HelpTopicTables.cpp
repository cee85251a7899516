// Every window's What's This topics, in the order of the help pages.
#include "common/HelpTopics.h"

namespace help {

// The extern keyword is needed: a const at namespace scope has internal linkage by default, so
// without it these names could not refer to tables defined in other source files.
extern const TopicTable MDIForm1_topics, ccForm1_topics, channels_topics, frmstatus_topics,
    frmstatusp_topics, frmmultiprobes_topics, frmcoilmark_topics, frmfront_topics,
    frmhistory_topics, frmpower_topics, frmstatusg_topics, frmstatuspg_topics,
    frmloadshed_topics, frmalarm_topics;

// The array is static because the returned span only points into it; a plain local array would be
// gone when the caller reads it.
std::span<const TopicTable* const> topicTables() {
    static const TopicTable* const kTables[] = {
        &MDIForm1_topics,
        &ccForm1_topics,
        &channels_topics,
        &frmloadshed_topics,
        &frmstatus_topics,
        &frmstatusg_topics,
        &frmmultiprobes_topics,
        &frmstatusp_topics,
        &frmstatuspg_topics,
        &frmcoilmark_topics,
        &frmfront_topics,
        &frmhistory_topics,
        &frmpower_topics,
        &frmalarm_topics,
    };
    return kTables;
}

}  // namespace help
