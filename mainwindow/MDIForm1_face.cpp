// The frame's side of what the function windows ask of it (common/FrameFace).
#include "common/FrameFace.h"

#include "frontpanel/frmcurset.h"
#include "mainwindow/HelpViewer.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/WindowFlags.h"
#include "mainwindow/frmsmarthlp.h"
#include "status/StatusGuard.h"
#include "status/tables/frmstatus.h"

namespace {

// Forwards each request to the frame or to the window concerned. The frame is looked up at every
// call instead of being kept, so no stale pointer can remain after it is unloaded, and a request
// made while it is not loaded does nothing.
class MainFrameFace : public FrameFace {
public:
    explicit MainFrameFace(Forms& forms) : forms_(forms) {}

    bool runWindowUnload(const QString& window, const std::function<void()>& alsoUnload) override {
        return runUnloadRule(forms_, window, alsoUnload);
    }
    void toolbarBack() override {
        if (MDIForm1* frame = forms_.find<MDIForm1>()) frame->Toolbar1->setEnabled(true);
    }
    void reopenWindow(ReplyQuestion flag) override {
        if (MDIForm1* frame = forms_.find<MDIForm1>()) frame->reopenWindow(flag);
    }
    bool showHtmlHelp(const QString& path, const QString& anchor) override {
        return openHelpViewer(forms_, path, anchor);
    }
    void showHelpTopic(const QStringList& titles, int Index) override { openSmartHelp(forms_, titles, Index); }
    bool stopStatusPolling(GuardCaller caller, QString* stoppedWindow) override {
        return runStatusGuard(forms_, caller, stoppedWindow);
    }
    // Without a loaded frmstatus there is nothing to refresh, and the window is not loaded just
    // for this.
    void banksChanged() override {
        if (frmstatus* s = forms_.find<frmstatus>()) s->chanBanks();
    }
    void openSetpointSheet() override { OpenSetPointSheet(forms_); }
    void closeSetpointSheet() override { forms_.Unload<frmcurset>(); }

private:
    Forms& forms_;
};

}  // namespace

// The object keeps a reference to forms and not a copy, so forms must outlive it.
std::unique_ptr<FrameFace> makeFrameFace(Forms& forms) { return std::make_unique<MainFrameFace>(forms); }
