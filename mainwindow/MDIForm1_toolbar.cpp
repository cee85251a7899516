// The toolbar: one button per function window, the return to the selection window and
// What's This help.
#include "mainwindow/MDIForm1.h"

#include "link/ccForm1.h"
#include "mainwindow/ToolbarIcons.h"
#include "mainwindow/WhatsThis.h"
#include "mainwindow/WindowFlags.h"

#include <QMdiSubWindow>

namespace {

using F = MDIForm1;

// Positions 1-27; a null key is a separator. Tool tips are shown as they stand.
struct Button {
    // The key also names the action, picks its icon and is stored as its data, by which a click
    // finds its row again. Keys must therefore be unique, as the first match wins.
    const char* key;
    const char* tip;
    // Null here leaves the button disabled, and Toolbar1_ButtonClick passes over such a row.
    void (MDIForm1::*action)();
};
const Button kButtons[] = {
    {nullptr, nullptr, nullptr},
    {"tlbccform1on", "Disconnect Frostrel && return to selection window.", &F::mnualloff_Click},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {"tlbchannelson", "Open all set points (not load shedding) window", &F::mnuchannelson_Click},
    {"tlbloadshedon", "Open load shedding set points", &F::mnuloadshedon_Click},
    {"tlbfronton", "Open Frostrel front panel for setting functions.", &F::mnufronton_Click},
    {nullptr, nullptr, nullptr},
    {"tlbhistoryon", "Open  temperature/pressure data logged", &F::mnuhistoryon_Click},
    {"tlbpoweron", "Open power used data logged", &F::mnupoweron_Click},
    {nullptr, nullptr, nullptr},
    {"tlbalarmon", "Open alarms logged", &F::mnualarmon_Click},
    {nullptr, nullptr, nullptr},
    {"tlbstatuson", "Open current temperatures & status.", &F::mnustatuson_Click},
    {"tlbstatusgon", "Open current temperatures & status graphic.", &F::mnustatusgon_Click},
    {"tlbmultiprobeson", "Open multi probes per room window", &F::mnumultiprobeson_Click},
    {nullptr, nullptr, nullptr},
    {"tlbstatuspon", "Open compressor/condenser and pressures status", &F::mnustatuspon_Click},
    {"tlbstatuspgon", "Open compressor/condenser/pressures status graphic", &F::mnustatuspgon_Click},
    {nullptr, nullptr, nullptr},
    {"tlbcoilmarkon", "Individual Coilmark Data", &F::mnucoilmarkon_Click},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    // Nothing is behind this one yet, so it stays greyed.
    {"tlbContents", "Open room contents", nullptr},
    {nullptr, nullptr, nullptr},
    {"tlbwth", "Whats this help", &F::WhatsThisMode},
};

// The windows What's This looks at after the selection window, in this order.
struct WhatsThisWindow {
    OpenFlag flag;
    // Compared with the object name of the loaded forms, so it must match that name exactly,
    // including case.
    const char* window;
};
// The order here becomes the order of whats_this_windows, whatever order the windows were opened
// in.
const WhatsThisWindow kWhatsThisOrder[] = {
    {&F::alarm_open, "frmalarm"},        {&F::channels_open, "channels"},     {&F::front_open, "frmfront"},
    {&F::history_open, "frmhistory"},    {&F::loadshed_open, "frmloadshed"},  {&F::power_open, "frmpower"},
    {&F::status_open, "frmstatus"},      {&F::statusg_open, "frmstatusg"},    {&F::statusp_open, "frmstatusp"},
    {&F::statuspg_open, "frmstatuspg"},  {&F::coilmark_open, "frmcoilmark"},  {&F::multiprobes_open, "frmmultiprobes"},
};

// A window takes part unless it has turned its What's This help off.
bool whatsThisHelpOn(const Form* w) {
    // A form that never set the property gives an invalid QVariant, which counts as on; only a
    // value that converts to false turns the help off.
    const QVariant v = w->property("WhatsThisHelp");
    return !v.isValid() || v.toBool();
}

}  // namespace

void MDIForm1::buildToolbar() {
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Button& b : kButtons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction* a = Toolbar1->addAction(toolbarIcon(key), QString());
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setEnabled(b.action != nullptr);
    }
    // One connection serves the whole toolbar. The action that was triggered is passed on, and its
    // stored key selects the handler.
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) { Toolbar1_ButtonClick(a); });
}

void MDIForm1::Toolbar1_ButtonClick(QAction* Button) {
    // A disabled button cannot be clicked, but this method is public and can be called directly,
    // so the same limits are checked here. The whole toolbar can also be off, until toolbarBack or
    // the LineLostBoxClosed reply enables it again.
    if (!Button || !Button->isEnabled() || !Toolbar1->isEnabled()) return;
    const QString key = Button->data().toString();
    for (const auto& b : kButtons)
        if (b.key && b.action && key == QLatin1String(b.key)) {
            (this->*(b.action))();
            // The search ends with the first match, and nothing of the frame is touched after its
            // handler has run.
            return;
        }
}

// The list is built anew at each call, so windows closed since the last time drop out. If nothing
// qualifies, the mode is still entered, with an empty list.
void MDIForm1::WhatsThisMode() {
    whats_this_windows.clear();
    ccForm1* sel = forms.find<ccForm1>();
    // The selection window may not be loaded or may have no sub-window yet, so both are tested
    // before its state is read.
    if (sel && sel->subWindow() && sel->subWindow()->isMaximized()) whats_this_windows << sel;
    for (const WhatsThisWindow& w : kWhatsThisOrder) {
        // The flag alone is not enough: the form must also be found among the loaded ones, so a
        // flag set without its window adds nothing.
        if (!(this->*(w.flag))) continue;
        for (Form* f : forms.loaded())
            if (f->objectName() == QLatin1String(w.window) && whatsThisHelpOn(f)) whats_this_windows << f;
    }
    // An existing WhatsThis of this frame is used again; a new one is made only when there is
    // none.
    WhatsThis* mode = whatsThisOf(*this);
    if (!mode) mode = new WhatsThis(forms, this);
    mode->enter(whats_this_windows);
}
