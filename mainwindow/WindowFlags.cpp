/*
 * Brings the selection window back once the function windows that hold it off are closed. Each row
 * of a constant table ties a window's object name to its flag in the frame, the flags that must be
 * clear and two menu actions. runUnloadRule finds the row, clears the flag, lets dependent windows
 * go and passes the row's list to showSelectionIfAllClosed. The flag has to go first: a row's list
 * may contain the window's own flag, and the test would then always fail. The state lives in the
 * frame, which is looked up afresh at each use because it can disappear between steps.
 */
#include "mainwindow/WindowFlags.h"

#include "link/ccForm1.h"

#include <iterator>

namespace {

using F = MDIForm1;

// The flags each group of windows looks at before it brings the selection window back.
// The lists differ between the groups; they are kept as the windows have always had them.
constexpr OpenFlag kStatusTables[] = {&F::history_open,  &F::alarm_open,    &F::status_open,
                                      &F::channels_open, &F::power_open,    &F::statusg_open,
                                      &F::statuspg_open, &F::coilmark_open, &F::multiprobes_open};
// The plant table stays open beside the load shedding window: while that one is open the
// selection window must not come back over it.
constexpr OpenFlag kPlantTable[] = {&F::history_open,    &F::alarm_open,    &F::status_open,
                                    &F::channels_open,   &F::power_open,    &F::statusg_open,
                                    &F::statuspg_open,   &F::coilmark_open, &F::multiprobes_open,
                                    &F::loadshed_open};
// Has no alarm_open, unlike kStatusTables: an open alarm window does not hold the selection window
// back when a graphics window closes.
constexpr OpenFlag kGraphics[] = {&F::history_open, &F::status_open,   &F::channels_open, &F::power_open,
                                  &F::statusg_open, &F::statuspg_open, &F::coilmark_open, &F::multiprobes_open};
// The one list with statusp_open: closing the history or power window while that flag is set
// leaves the selection window hidden.
constexpr OpenFlag kDataLogs[] = {&F::statusp_open,  &F::alarm_open,   &F::status_open,   &F::channels_open,
                                  &F::power_open,    &F::statusg_open, &F::statuspg_open, &F::history_open,
                                  &F::coilmark_open, &F::multiprobes_open};
constexpr OpenFlag kAlarmLog[] = {&F::history_open, &F::status_open,   &F::channels_open, &F::power_open,
                                  &F::statusg_open, &F::statuspg_open, &F::coilmark_open, &F::multiprobes_open};

// Flags and actions are pointers to members, so the table needs no frame and is applied to
// whichever frame is loaded at the time.
struct UnloadRule {
    const char* window;
    OpenFlag flag;
    std::span<const OpenFlag> allClosed;
    MenuItem closeItem;
    MenuItem viewItem;
};

// channels_open and loadshed_open are tested by lists above, but no row here clears them.
const UnloadRule kRules[] = {
    {"frmstatus", &F::status_open, kStatusTables, &F::mnustatusoff, &F::mnustatuson},
    {"frmstatusp", &F::statusp_open, kPlantTable, &F::mnustatuspoff, &F::mnustatuspon},
    {"frmmultiprobes", &F::multiprobes_open, kStatusTables, &F::mnumultiprobesoff, &F::mnumultiprobeson},
    {"frmcoilmark", &F::coilmark_open, kStatusTables, &F::mnucoilmarkoff, &F::mnucoilmarkon},
    {"frmstatusg", &F::statusg_open, kGraphics, &F::mnustatusgoff, &F::mnustatusgon},
    {"frmstatuspg", &F::statuspg_open, kGraphics, &F::mnustatuspgoff, &F::mnustatuspgon},
    {"frmhistory", &F::history_open, kDataLogs, &F::mnuhistoryoff, &F::mnuhistoryon},
    {"frmpower", &F::power_open, kDataLogs, &F::mnupoweroff, &F::mnupoweron},
    {"frmalarm", &F::alarm_open, kAlarmLog, &F::mnualarmoff, &F::mnualarmon},
};

void uncheck(MDIForm1& frame, MenuItem item) {
    if (QAction* a = frame.*item) a->setChecked(false);
}

}  // namespace

// A single set flag is enough to stop: when frmstatus closes with power_open still true, the loop
// returns there. An empty list counts as all closed.
void showSelectionIfAllClosed(Forms& forms, std::span<const OpenFlag> flags) {
    MDIForm1* frame = forms.find<MDIForm1>();
    ccForm1* selection = forms.find<ccForm1>();
    if (!frame || !selection) return;
    for (OpenFlag f : flags)
        if (frame->*f) return;
    selection->setFormEnabled(true);
    selection->showMaximized_();
}

// The span points into the list's own array, which lives until the call ends; the other overload
// does not keep it.
void showSelectionIfAllClosed(Forms& forms, std::initializer_list<OpenFlag> flags) {
    showSelectionIfAllClosed(forms, std::span<const OpenFlag>(flags.begin(), flags.size()));
}

bool runUnloadRule(Forms& forms, const QString& window, const std::function<void()>& alsoUnload) {
    const UnloadRule* rule = nullptr;
    for (const UnloadRule& r : kRules)
        if (window == QLatin1String(r.window)) rule = &r;
    if (!rule) return false;
    if (MDIForm1* frame = forms.find<MDIForm1>()) frame->*(rule->flag) = false;
    // Runs before the test, so that flags cleared by the windows closing along with this one
    // already count.
    if (alsoUnload) alsoUnload();
    showSelectionIfAllClosed(forms, rule->allClosed);
    // The frame may have gone meanwhile (a window that closes with it).
    if (MDIForm1* frame = forms.find<MDIForm1>()) {
        uncheck(*frame, rule->closeItem);
        uncheck(*frame, rule->viewItem);
    }
    // True means a rule was found and run, even if the frame was gone or the selection window
    // stayed hidden.
    return true;
}
