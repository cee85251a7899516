#include "status/StatusGuard.h"

#include "common/FrameFace.h"
#include "platform/Ui.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"

#include <QPushButton>
#include <iterator>
#include <vector>

namespace {

// The windows a guard can stop.
enum Target { Status, Statusp, Statusg, Statuspg };

struct TargetRow {
    ReplyQuestion flag;
    QPushButton* (*button)(Forms&);
    void (*stop)(Forms&);
    const char* window;
    const char* text;  // its window text; the room graphic's depends on the caller
};

template <class W>
QPushButton* stopButton(Forms& f) {
    W* w = f.find<W>();
    return w ? w->stopstatus : nullptr;
}
template <class W>
void stopWindow(Forms& f) {
    if (W* w = f.find<W>()) w->stopstatus_Click();
}

const TargetRow kTargets[] = {
    {ReplyQuestion::StatusOpen, &stopButton<frmstatus>, &stopWindow<frmstatus>, "frmstatus", "Current Temperature Status"},
    {ReplyQuestion::StatuspOpen, &stopButton<frmstatusp>, &stopWindow<frmstatusp>, "frmstatusp", "Current Pressure Status"},
    {ReplyQuestion::StatusgOpen, &stopButton<frmstatusg>, &stopWindow<frmstatusg>, "frmstatusg", nullptr},
    {ReplyQuestion::StatuspgOpen, &stopButton<frmstatuspg>, &stopWindow<frmstatuspg>, "frmstatuspg", "Current Pressure Status Graphic"},
};

enum class Test {
    EachInTurn,
    SkipPlantWhileTableIdle,  // each in turn, but an open idle temperature table hides the plant table
    FirstOpen,                // only the first open window of the list is looked at
};

struct CallerRow {
    GuardCaller caller;
    Test test;
    std::vector<Target> list;
    const char* roomGraphicText;
};

const char kTempGraphic[] = "Current Temp graphic Status";
const char kTemperatureGraphic[] = "Current Temperature Graphic Status";
const char kTemperatureStatusGraphic[] = "Current Temperature Status Graphic";

const CallerRow kCallers[] = {
    {GuardCaller::Status, Test::EachInTurn, {Statusp, Statusg}, kTempGraphic},
    {GuardCaller::Multiprobes, Test::EachInTurn, {Statusp, Statusg}, kTempGraphic},
    {GuardCaller::Statusp, Test::EachInTurn, {Status, Statusg}, kTempGraphic},
    {GuardCaller::Statusg, Test::EachInTurn, {Statusp, Status}, kTempGraphic},
    {GuardCaller::Statuspg, Test::EachInTurn, {Statusp, Status, Statusg}, kTemperatureStatusGraphic},
    {GuardCaller::AlarmLog, Test::SkipPlantWhileTableIdle, {Status, Statusp, Statusg}, kTempGraphic},
    {GuardCaller::LoadShed, Test::FirstOpen, {Status, Statusp, Statusg, Statuspg}, kTemperatureGraphic},
    {GuardCaller::Channels, Test::FirstOpen, {Status, Statusp, Statusg, Statuspg}, kTemperatureGraphic},
};

bool isOpen(Forms& forms, Target t) {
    return windowOpen(forms, kTargets[t].flag);
}

// Windows whose stop is under way: the guard inside that stop does not stop them in turn, so
// two windows that each list the other cannot stop each other without end.
bool stopping[std::size(kTargets)] = {};

bool isPolling(Forms& forms, Target t) {
    return !stopping[t] && isOpen(forms, t) && buttonEnabled(kTargets[t].button(forms));
}

// Stops the window, then tells the operator; the box comes after the stop so that no poll of
// the stopped window goes out while it is read.
void stop(Forms& forms, Target t, const CallerRow& caller, QString* stoppedWindow) {
    if (stoppedWindow) *stoppedWindow = QString::fromLatin1(kTargets[t].window);
    {
        stopping[t] = true;
        struct Done {
            bool& b;
            ~Done() { b = false; }
        } done{stopping[t]};
        kTargets[t].stop(forms);
    }
    const char* text = t == Statusg ? caller.roomGraphicText : kTargets[t].text;
    forms.ui.MsgBox(QStringLiteral("Current Status Active"),
                    {QString::fromLatin1(text) + QStringLiteral(" is active,"),
                     QStringLiteral("It will be stopped to allow other proceedures.")});
}

}  // namespace

bool runStatusGuard(Forms& forms, GuardCaller caller, QString* stoppedWindow) {
    if (stoppedWindow) stoppedWindow->clear();
    const CallerRow* row = nullptr;
    for (const CallerRow& r : kCallers)
        if (r.caller == caller) row = &r;
    if (!row) return true;
    switch (row->test) {
    case Test::EachInTurn:
        for (Target t : row->list)
            if (isPolling(forms, t)) {
                stop(forms, t, *row, stoppedWindow);
                return false;
            }
        return true;
    case Test::SkipPlantWhileTableIdle:
        for (Target t : row->list) {
            if (t == Status && isOpen(forms, Status) && !isPolling(forms, Status)) continue;
            if (t == Statusp && isOpen(forms, Status)) continue;
            if (isPolling(forms, t)) {
                stop(forms, t, *row, stoppedWindow);
                return false;
            }
        }
        return true;
    case Test::FirstOpen:
        for (Target t : row->list) {
            if (!isOpen(forms, t)) continue;
            if (!isPolling(forms, t)) return true;
            stop(forms, t, *row, stoppedWindow);
            return false;
        }
        return true;
    }
    return true;
}
