#pragma once
// What the function windows ask of the main frame above them, without knowing it: the end of a
// window's unload (its flag, the selection window, its View and Close marks), the toolbar given
// back, a window closed and opened again, the help, and what one function window asks of another
// across the layers (the status-polling guard, the temperature table's banks, the set point
// sheet). The frame's side installs itself in Forms (Forms::setFrame); until then each does what
// it does when the frame is not loaded.
#include "common/ReplyRoutes.h"

#include <QString>
#include <QStringList>
#include <functional>

class Forms;
enum class GuardCaller;

class FrameFace {
public:
    virtual ~FrameFace() = default;

    // The unload procedure of the function window named `window` (its object name): clear its
    // flag, run `alsoUnload` (windows that close with it), bring the selection window back when
    // the windows of its list are all closed, then uncheck its Close and View items. False for a
    // window that has no such procedure.
    virtual bool runWindowUnload(const QString& window, const std::function<void()>& alsoUnload);
    // The toolbar is usable again.
    virtual void toolbarBack() {}
    // Runs the frame's Close handler and then its View handler of the window with that flag.
    virtual void reopenWindow(ReplyQuestion flag) { (void)flag; }
    // Opens the help window (or brings it forward) at a page; false when the page is missing.
    virtual bool showHtmlHelp(const QString& path, const QString& anchor);
    // Shows the smart help popup with the topic of a window's help button.
    virtual void showHelpTopic(const QStringList& titles, int Index);
    // The status-polling guard (common/PollingGuard): stoppedWindow, when given, comes cleared.
    // Without the frame no status window is open, so the operation goes on.
    virtual bool stopStatusPolling(GuardCaller caller, QString* stoppedWindow);
    // The channels per bank changed: the temperature table, when loaded, shows its banks again.
    virtual void banksChanged() {}
    // The set point sheet: shown for the channel its source window stored (it may close itself
    // at once on a channel it cannot show); closed when it is loaded.
    virtual void openSetpointSheet() {}
    virtual void closeSetpointSheet() {}
};

// A window-open flag of the frame (ChannelsOpen .. CoilmarkOpen), read as the dispatcher reads
// it: clear while the frame is not loaded.
bool windowOpen(const Forms& forms, ReplyQuestion flag);

// The frame's unload procedure for a function window (FrameFace::runWindowUnload).
bool runWindowUnload(Forms& forms, const QString& window, const std::function<void()>& alsoUnload = {});

// Opens the help window (or brings it forward) at a page; false when the page is missing.
// Nothing else is reported: the window itself tells the operator.
bool ShowHtmlHelp(Forms& forms, const QString& path, const QString& anchor = {});

// What a window's help button does: titles are the window's topics by button index (an index
// without one gives an empty title). Shows the popup (loading it when needed; a popup already
// shown keeps its time) with that topic.
void ShowHelpTopic(Forms& forms, const QStringList& titles, int Index);
