// Opening and closing the function windows, one at a time.
#include "mainwindow/MDIForm1.h"

#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "frontpanel/frmfront.h"
#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "logs/frmupload.h"
#include "logs/selectchannels.h"
#include "mainwindow/WindowFlags.h"
#include "platform/Ui.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"

#include <QMdiSubWindow>
#include <vector>

namespace {

using F = MDIForm1;

enum Win : int { Channels, Loadshed, History, Power, Alarm, Status, Statusg, Multiprobes, Statusp, Statuspg, Front, Coilmark };

template <class W>
Form& loadForm(Forms& f) {
    return f.Load<W>();
}
template <class W>
Form* findForm(const Forms& f) {
    return f.find<W>();
}
template <class W>
void unloadForm(Forms& f) {
    f.Unload<W>();
}

struct Row {
    OpenFlag flag;
    MenuItem view, close;
    Form& (*load)(Forms&);
    Form* (*find)(const Forms&);
    void (*unload)(Forms&);
    // Windows that close with it (progress window, chart channel picker).
    std::vector<void (*)(Forms&)> companions;
    // What opening it closes first, in this order.
    std::vector<Win> closes;
};

#define FORM(W) &loadForm<W>, &findForm<W>, &unloadForm<W>

// One row per function window, in the order of Win. The closing orders differ from window to
// window, and the set point and load shedding windows leave the plant pressure table open.
const Row kRows[] = {
    {&F::channels_open, &F::mnuchannelson, &F::mnuchannelsoff, FORM(channels), {&unloadForm<frmupload>},
     {Loadshed, Front, Power, Status, History, Alarm, Statusg, Statuspg, Coilmark, Multiprobes}},
    {&F::loadshed_open, &F::mnuloadshedon, &F::mnuloadshedoff, FORM(frmloadshed), {},
     {Channels, Front, Power, Status, History, Alarm, Statusg, Statuspg, Coilmark, Multiprobes}},
    {&F::history_open, &F::mnuhistoryon, &F::mnuhistoryoff, FORM(frmhistory),
     {&unloadForm<selectchannels>, &unloadForm<frmupload>},
     {Front, Power, Statusp, Status, Alarm, Statusg, Statuspg, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::power_open, &F::mnupoweron, &F::mnupoweroff, FORM(frmpower), {&unloadForm<frmupload>},
     {Front, Statuspg, Statusp, Status, History, Alarm, Statusg, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::alarm_open, &F::mnualarmon, &F::mnualarmoff, FORM(frmalarm), {&unloadForm<frmupload>},
     {Front, Power, Statusp, History, Status, Statusg, Statuspg, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::status_open, &F::mnustatuson, &F::mnustatusoff, FORM(frmstatus), {&unloadForm<frmupload>},
     {Front, Power, Statusp, History, Alarm, Statusg, Statuspg, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::statusg_open, &F::mnustatusgon, &F::mnustatusgoff, FORM(frmstatusg), {&unloadForm<frmupload>},
     {Front, Power, Statusp, Status, History, Alarm, Statuspg, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::multiprobes_open, &F::mnumultiprobeson, &F::mnumultiprobesoff, FORM(frmmultiprobes), {},
     {Front, Power, Statuspg, Statusp, Status, History, Alarm, Statusg, Coilmark, Loadshed, Channels}},
    {&F::statusp_open, &F::mnustatuspon, &F::mnustatuspoff, FORM(frmstatusp), {&unloadForm<frmupload>},
     {Front, Power, Status, History, Alarm, Statusg, Statuspg, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::statuspg_open, &F::mnustatuspgon, &F::mnustatuspgoff, FORM(frmstatuspg), {&unloadForm<frmupload>},
     {Front, Power, Status, History, Alarm, Statusg, Statusp, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::front_open, &F::mnufronton, &F::mnufrontoff, FORM(frmfront), {},
     {Power, Statuspg, Statusp, Status, History, Alarm, Statusg, Coilmark, Multiprobes, Loadshed, Channels}},
    {&F::coilmark_open, &F::mnucoilmarkon, &F::mnucoilmarkoff, FORM(frmcoilmark), {},
     {Front, Power, Statuspg, Statusp, Status, History, Alarm, Statusg, Multiprobes, Loadshed, Channels}},
};

#undef FORM

// The selection window comes back when none of these is set.
constexpr OpenFlag kAllFlags[] = {&F::history_open,  &F::alarm_open,    &F::status_open,   &F::channels_open,
                                  &F::statusp_open,  &F::power_open,    &F::loadshed_open, &F::statusg_open,
                                  &F::statuspg_open, &F::front_open,    &F::coilmark_open, &F::multiprobes_open};

// Close all: the flags it clears itself (the plant-room graphic's is left to its Close
// handler), then the Close handlers in this order.
constexpr OpenFlag kAllOffClears[] = {&F::channels_open,  &F::history_open, &F::alarm_open,    &F::status_open,
                                      &F::statusp_open,   &F::power_open,   &F::loadshed_open, &F::statusg_open,
                                      &F::front_open,     &F::coilmark_open, &F::multiprobes_open};
constexpr Win kAllOffOrder[] = {History, Channels, Status,   Alarm, Statusp,  Power,
                                Loadshed, Statusg, Statuspg, Front, Coilmark, Multiprobes};

const QString kPortOpen = QStringLiteral("Port Open");

void setChecks(MDIForm1& frame, const Row& r, bool on) {
    (frame.*(r.view))->setChecked(on);
    (frame.*(r.close))->setChecked(on);
}

}  // namespace

// ---- opening ----

void MDIForm1::bringForward(Form& w) {
    w.showMaximized_();
    if (QMdiSubWindow* s = w.subWindow()) mdiArea->setActiveSubWindow(s);
}

void MDIForm1::viewWindow(int row, void (MDIForm1::*open)()) {
    const Row& r = kRows[row];
    Form* w = r.find(forms);
    if (this->*(r.flag) && w) {
        bringForward(*w);
    } else {
        // A flag left set without its window (never through these procedures) opens it afresh.
        this->*(r.flag) = true;
        const Held<MDIForm1> self(*this);
        (this->*open)();
        if (!self) return;
        Form* opened = r.find(forms);
        // A window that closed itself while loading, or that a window opened meanwhile closed
        // again, leaves its flag and items clear.
        if (!opened) return;
        bringForward(*opened);
    }
    setChecks(*this, r, true);
}

void MDIForm1::openExclusive(int row) {
    const Row& r = kRows[row];
    for (Win other : r.closes) {
        const Row& o = kRows[other];
        if (!(this->*(o.flag))) continue;
        o.unload(forms);
        this->*(o.flag) = false;
        setChecks(*this, o, false);
    }
    ui().setHourglass(true);
    const Held<MDIForm1> self(*this);
    // A load that reports a damaged database lets replies run, which may close the window
    // again (a new-alarm notice opens the alarm log, which then owns the frame).
    r.load(forms);
    if (!self) return;
    Form* w = r.find(forms);  // never the reference the load gave: it may be gone by now
    if (!w) {
        ui().setHourglass(false);
        if (!(this->*(r.flag))) return;  // another window's opening closed it
        // It closed itself while loading (its database could not be found).
        this->*(r.flag) = false;
        setChecks(*this, r, false);
        if (ccForm1* sel = forms.find<ccForm1>()) {
            sel->setFormEnabled(true);
            sel->showMaximized_();
        }
        return;
    }
    if (QMdiSubWindow* s = w->subWindow()) s->show();
    w->show();
    if (ccForm1* sel = forms.find<ccForm1>()) sel->setFormEnabled(false);
    ui().setHourglass(false);
    this->*(r.flag) = true;
    bringForward(*w);
    setChecks(*this, r, true);
}

void MDIForm1::open_channels() { openExclusive(Channels); }
void MDIForm1::open_loadshed() { openExclusive(Loadshed); }
void MDIForm1::open_history() { openExclusive(History); }
void MDIForm1::open_power() { openExclusive(Power); }
void MDIForm1::open_alarm() { openExclusive(Alarm); }
void MDIForm1::open_status() { openExclusive(Status); }
void MDIForm1::open_statusg() { openExclusive(Statusg); }
void MDIForm1::open_multiprobes() { openExclusive(Multiprobes); }
void MDIForm1::open_statusp() { openExclusive(Statusp); }
void MDIForm1::open_statuspg() { openExclusive(Statuspg); }
void MDIForm1::open_front() { openExclusive(Front); }
void MDIForm1::open_coilmark() { openExclusive(Coilmark); }

void MDIForm1::mnuchannelson_Click() { viewWindow(Channels, &MDIForm1::open_channels); }
void MDIForm1::mnuloadshedon_Click() { viewWindow(Loadshed, &MDIForm1::open_loadshed); }
void MDIForm1::mnuhistoryon_Click() { viewWindow(History, &MDIForm1::open_history); }
void MDIForm1::mnupoweron_Click() { viewWindow(Power, &MDIForm1::open_power); }
void MDIForm1::mnualarmon_Click() { viewWindow(Alarm, &MDIForm1::open_alarm); }
void MDIForm1::mnustatuson_Click() { viewWindow(Status, &MDIForm1::open_status); }
void MDIForm1::mnustatusgon_Click() { viewWindow(Statusg, &MDIForm1::open_statusg); }
void MDIForm1::mnumultiprobeson_Click() { viewWindow(Multiprobes, &MDIForm1::open_multiprobes); }
void MDIForm1::mnustatuspon_Click() { viewWindow(Statusp, &MDIForm1::open_statusp); }
void MDIForm1::mnustatuspgon_Click() { viewWindow(Statuspg, &MDIForm1::open_statuspg); }
void MDIForm1::mnufronton_Click() { viewWindow(Front, &MDIForm1::open_front); }
void MDIForm1::mnucoilmarkon_Click() { viewWindow(Coilmark, &MDIForm1::open_coilmark); }

// ---- closing ----

void MDIForm1::closeWindow(int row) {
    const Row& r = kRows[row];
    // Cleared first: the window's own unload then finds it clear.
    this->*(r.flag) = false;
    r.unload(forms);
    for (auto companion : r.companions) companion(forms);
    setChecks(*this, r, false);
    showSelectionIfAllClosed(forms, kAllFlags);
}

void MDIForm1::mnuchannelsoff_Click() { closeWindow(Channels); }
void MDIForm1::mnuloadshedoff_Click() { closeWindow(Loadshed); }
void MDIForm1::mnuhistoryoff_Click() { closeWindow(History); }
void MDIForm1::mnupoweroff_Click() { closeWindow(Power); }
void MDIForm1::mnualarmoff_Click() { closeWindow(Alarm); }
void MDIForm1::mnustatusoff_Click() { closeWindow(Status); }
void MDIForm1::mnustatusgoff_Click() { closeWindow(Statusg); }
void MDIForm1::mnumultiprobesoff_Click() { closeWindow(Multiprobes); }
void MDIForm1::mnustatuspoff_Click() { closeWindow(Statusp); }
void MDIForm1::mnustatuspgoff_Click() { closeWindow(Statuspg); }
void MDIForm1::mnufrontoff_Click() { closeWindow(Front); }
void MDIForm1::mnucoilmarkoff_Click() { closeWindow(Coilmark); }

bool MDIForm1::closeFromTitleBar(Form* child) {
    for (int row = 0; row < int(std::size(kRows)); ++row)
        if (kRows[row].find(forms) == child) {
            closeWindow(row);
            return true;
        }
    return false;
}

void MDIForm1::mnualloff_Click() {
    // Long work ends first, before its window closes and before the hang-up.
    UnitLine::of(forms).lineClosing(LineGone::WindowsClosing);
    for (OpenFlag f : kAllOffClears) this->*f = false;
    for (Win w : kAllOffOrder) closeWindow(w);
    forms.Unload<selectchannels>();
    forms.Unload<frmupload>();
    ccForm1* sel = forms.find<ccForm1>();
    if (!sel) return;
    sel->setFormEnabled(true);
    sel->showMaximized_();
    if (sel->Text3[3]->text() == kPortOpen)
        sel->cancel_dial_Click();
    else if (sel->Text3[2]->text() == kPortOpen)
        sel->Command6_Click();
}
