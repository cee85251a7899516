/*
 * Builds the pane popup menu from a table and runs its commands on the open graphic window. The
 * press has to be stored in popup_x, popup_y and popup_panel before a command runs, because the
 * commands take no arguments and work from those fields. They look the window up anew, do nothing
 * without one or outside set-up mode, and let no standard exception out. Splitting and removing go
 * on to renumber the current tab's panes.
 */
#include "status/graphics/frmMenu.h"

#include "common/FrameFace.h"
#include "platform/Ui.h"
#include "status/graphics/GraphicWindow.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"

#include <exception>

using namespace graphics;

namespace {

// One menu entry: the frmMenu field that receives the action and the method it runs, both as
// member pointers, so that the constructor can treat all entries alike.
struct Item {
    QAction* frmMenu::*member;
    const char* name;
    const char* caption;  // "-": a separator
    void (frmMenu::*handler)();
};

const Item kItems[] = {
    {&frmMenu::mnuSplitHT, "mnuSplitHT", "Split Hoizontally", &frmMenu::mnuSplitHT_Click},
    {&frmMenu::mnuSplitVL, "mnuSplitVL", "Split Vertically", &frmMenu::mnuSplitVL_Click},
    {&frmMenu::mnuRemovePane, "mnuRemovePane", "Remove Partition", &frmMenu::mnuRemovePane_Click},
    {&frmMenu::separator, "separator", "-", nullptr},
    {&frmMenu::mnuplaceroom, "mnuplaceroom", "Fill Box with Room or Other", &frmMenu::mnuplaceroom_Click},
    {&frmMenu::mnudeleteroom, "mnudeleteroom", "Delete Fill Box", &frmMenu::mnudeleteroom_Click},
};

// Split kinds of the menu: 0 a horizontal bar (panes one above the other), 2 a vertical one.
constexpr int kHorizontal = 0, kVertical = 2;

}  // namespace

frmMenu::frmMenu(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmMenu"));
    mnuPopup = new QMenu(QStringLiteral("Popup"), this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    for (const Item& item : kItems) {
        QAction* a = QLatin1String(item.caption) == "-" ? mnuPopup->addSeparator()
                                                        : mnuPopup->addAction(QString::fromLatin1(item.caption));
        a->setObjectName(QString::fromLatin1(item.name));
        this->*(item.member) = a;
        // The separator has a null handler and stays unconnected. The handler pointer is copied
        // into the lambda, which outlives the loop.
        if (item.handler) connect(a, &QAction::triggered, this, [this, h = item.handler] { (this->*h)(); });
    }
}

frmMenu::~frmMenu() = default;

// Looked up at each command rather than kept, since the menu stays loaded while graphic windows
// come and go. Callers must test the result for null.
GraphicWindow* frmMenu::window() const {
    if (windowOpen(forms, ReplyQuestion::StatusgOpen)) return forms.find<frmstatusg>();
    return forms.find<frmstatuspg>();
}

void frmMenu::mnuSplitHT_Click() { split(kHorizontal); }
void frmMenu::mnuSplitVL_Click() { split(kVertical); }

// Splits the pane under the stored press, in the current tab. Steps that fail return before the
// renumbering, so pane names change only after a split that was made.
void frmMenu::split(int kind) {
    try {
        GraphicWindow* w = window();
        if (!w || !w->setupMode()) return;
        PaneSplitter* splitter = w->SSSplitter1[w->current_tab];
        const int pane = splitter->paneAt(QPointF(popup_x, popup_y));
        if (pane < 0) return;
        // The limit is checked first: a split that would pass it is never made.
        int total = 0;
        // The limit covers the panes of all tabs together, not those of the current one, so a tab
        // with a single pane can be refused a split when the others are full.
        for (int t = 0; t < kTabs; ++t) total += w->SSSplitter1[t]->paneCount();
        if (total >= kMaxPanes) {
            ui().MsgBox(QStringLiteral("To Many Splits"),
                        {QStringLiteral("Cannot have more than a total of 200 panes in combined tabes."),
                         QStringLiteral("Delete panes from any tab (eg. rooms 21 to 40), then insert new panes.")});
            return;
        }
        if (!splitter->splitPane(splitter->paneName(pane), kind == kHorizontal ? SplitKind::Rows : SplitKind::Columns))
            return;
        // The tab has just gone from one pane to two, so there is again one that can be removed.
        // mnuRemovePane_Click disables the entry when the count falls back to 1.
        if (splitter->paneCount() == 2) mnuRemovePane->setEnabled(true);
        renumber_panes();
        // Comes after the renumbering, so it finds the panes under their final names.
        w->temp_panel_setup();
    } catch (const std::exception&) {
    }
}

void frmMenu::mnuRemovePane_Click() {
    try {
        GraphicWindow* w = window();
        if (!w || !w->setupMode()) return;
        PaneSplitter* splitter = w->SSSplitter1[w->current_tab];
        const int pane = splitter->paneAt(QPointF(popup_x, popup_y));
        if (pane < 0 || !splitter->removePane(splitter->paneName(pane))) return;
        if (splitter->paneCount() == 1) mnuRemovePane->setEnabled(false);
        renumber_panes();
        w->temp_panel_setup();
    } catch (const std::exception&) {
    }
}

// Names the current tab's panes 1 to n by position, closing the gap a removal leaves or fitting in
// the pane a split added. Other tabs keep their names.
void frmMenu::renumber_panes() {
    GraphicWindow* w = window();
    if (!w) return;
    PaneSplitter* splitter = w->SSSplitter1[w->current_tab];
    const int n = splitter->paneCount();
    // Through names no pane can have, so that every name stays unique on the way.
    for (int i = 0; i < n; ++i) splitter->setPaneName(i, QString::number(i + 301));
    // With three panes the first pass gives 301, 302 and 303 and this one 1, 2 and 3. Pane index i
    // thus carries the name i + 1.
    for (int i = 0; i < n; ++i) splitter->setPaneName(i, QString::number(i + 1));
}

void frmMenu::mnuplaceroom_Click() {
    try {
        GraphicWindow* w = window();
        if (!w || !w->setupMode()) return;
        const int tab = w->current_tab;
        // The pane pressed; a press that found none fills nothing.
        const int pane = w->SSSplitter1[tab]->paneAt(QPointF(popup_x, popup_y));
        if (pane < 0) return;
        w->fillPane(tab, pane);
    } catch (const std::exception&) {
    }
}

void frmMenu::mnudeleteroom_Click() {
    try {
        GraphicWindow* w = window();
        if (!w || !w->setupMode()) return;
        // Goes by the panel recorded at the press, where the other commands search for a pane by
        // its coordinates.
        w->emptyPane(popup_panel);
    } catch (const std::exception&) {
    }
}
