// Set-up mode of the graphic windows: entering and leaving it, the splitters' events, the pane
// popup menu's states, filling and emptying panes and the openers of the set-up dialog.
#include "common/FrameFace.h"
#include "platform/MouseCodes.h"
#include "platform/Ui.h"
#include "status/graphics/GraphicWindow.h"
#include "status/graphics/SetupDialog.h"
#include "status/graphics/frmMenu.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"

#include <QMouseEvent>
#include <algorithm>

namespace graphics {

using platform::vbButton;
using platform::vbShift;

namespace {

const QString kSplitterTip = QStringLiteral("Right click to display popup menu");

}  // namespace

// Tells the two windows apart by the object name the constructor takes from the design table. The
// choice of set-up dialog and the window to reopen both hang on it, so any name but frmstatusg
// counts as the plant-room window.
bool GraphicWindow::isRoom() const { return objectName() == QLatin1String("frmstatusg"); }

// The Stop handler belongs to each derived class and not to this base, hence the casts. A window
// of neither class stops nothing.
void GraphicWindow::ownStop() {
    if (auto* room = qobject_cast<frmstatusg*>(this))
        room->stopstatus_Click();
    else if (auto* plant = qobject_cast<frmstatuspg*>(this))
        plant->stopstatus_Click();
}

// Only looks the dialog up and does not load it, so callers test the result for null first.
SetupDialog* GraphicWindow::setupDialog() const {
    if (isRoom()) return forms.find<frmSptCont>();
    return forms.find<frmSptStatPG>();
}

void GraphicWindow::connectSetup() {
    connect(cmdSetup, &QPushButton::clicked, this, [this] { cmdSetup_Click(); });
    connect(cmdTabNames, &QPushButton::clicked, this, [this] { cmdTabNames_Click(); });
    connect(colorSet, &QPushButton::clicked, this, [this] { colorSet_Click(); });
    for (int t = 0; t < kTabs; ++t) {
        PaneSplitter* s = SSSplitter1[t];
        connect(s, &PaneSplitter::mouseDown, this,
                [this, t](Qt::MouseButton b, Qt::KeyboardModifiers m, const QPointF& at, const QPoint& global) {
                    // Stored before the handler runs, because the handler passes popupAt_ on to
                    // menuPress as the place where the menu opens.
                    popupAt_ = global;
                    SSSplitter1_MouseDown(t, vbButton(b), vbShift(m), at.x(), at.y());
                });
        connect(s, &PaneSplitter::mouseMoved, this, [this, t](Qt::MouseButtons b, Qt::KeyboardModifiers m, const QPointF& at) {
            SSSplitter1_MouseMove(t, vbButton(b), vbShift(m), at.x(), at.y());
        });
        connect(s, &PaneSplitter::resizeStarted, this, [this, t] { SSSplitter1_ResizeStart(t); });
        connect(s, &PaneSplitter::resizeEnded, this, [this, t] { SSSplitter1_ResizeEnd(t); });
    }
}

// ---- the mode ----

void GraphicWindow::cmdSetup_Click() {
    // One button does both ways: this branch enters set-up, and the code after it leaves.
    if (!setup_mode) {
        setup_mode = true;
        // Must run before any pane changes, since restoreRecords can only put back what is read
        // here.
        keepRecords();
        // The window may be gone once its Stop handler returns; self tells, and no member may be
        // touched before it is tested.
        const Held<GraphicWindow> self(*this);
        ownStop();
        if (!self) return;
        // Nothing of the polling may come in while the panes change: no first poll, no
        // time-out of a poll now, no reply awaited.
        Timer3->setEnabled(false);
        Timer20->setEnabled(false);
        cycle->single_poll_pending = false;
        Text1->hide();
        cmdTimeBase->setText(QString());
        Label1[0]->show();
        sliBarWidth->show();
        for (QPushButton* b : {printgraph, nowstatus, startstatus, stopButton()}) b->hide();
        colorSet->show();
        cmdTabNames->show();
        cmdSetup->setText(QStringLiteral("Save Setup and Exit"));
        cmdSetup->setToolTip(QStringLiteral("Save the setup to file"));
        for (int t = 0; t < kTabs; ++t) {
            SSSplitter1[t]->setBarLocked(false);
            SSSplitter1[t]->setToolTip(kSplitterTip);
        }
        if (SetupDialog* dialog = setupDialog()) forms.Unload(dialog);
        return;
    }

    cmdTimeBase->setText(QStringLiteral("Last Update Time"));
    cmdSetup->setText(QStringLiteral("Setup Graphics"));
    // Cleared before the window is closed for reopening: closeSetup saves the layouts once more
    // only while this is still set.
    setup_mode = false;
    Label1[0]->hide();
    sliBarWidth->hide();
    for (QPushButton* b : {printgraph, nowstatus, startstatus, stopButton()}) b->show();
    colorSet->hide();
    cmdTabNames->hide();
    cmdSetup->setToolTip(QStringLiteral("Setup the rooms in graphic form"));
    // The layouts go to file first, and the records are rewritten only if that worked. A record is
    // matched to its pane by position, so new records beside old layouts would describe the wrong
    // panes.
    const bool saved = save_layouts();
    for (int t = 0; t < kTabs; ++t) {
        SSSplitter1[t]->setBarLocked(true);
        SSSplitter1[t]->setToolTip(QString());
    }
    const Held<GraphicWindow> self(*this);
    if (!saved) {
        // Emptying a pane during set-up has already rewritten the records, so they go back to what
        // keepRecords read.
        restoreRecords();
        ui().MsgBox({}, QStringLiteral("Unexpected Error: The pane layouts could not be saved; the set-up is not kept."));
        if (!self) return;
    } else {
        try {
            temp_panel_setup();
        } catch (const std::exception& e) {
            ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
            if (!self) return;
        }
    }
    // Closed and opened again: everything is rebuilt from what was just saved.
    forms.frame().reopenWindow(isRoom() ? ReplyQuestion::StatusgOpen : ReplyQuestion::StatuspgOpen);
}

// Form_Unload calls this before the rest of the unload, while the splitters and the tables are
// still there to work on.
void GraphicWindow::closeSetup() {
    if (SetupDialog* dialog = setupDialog()) forms.Unload(dialog);
    // A panel placed but never confirmed has no record; it goes with the dialog.
    if (pendingPanel_) {
        dropPanel(pendingPanel_);
        pendingPanel_ = 0;
    }
    if (setup_mode && !save_layouts()) restoreRecords();
}

// ---- the splitters ----

void GraphicWindow::SSSplitter1_MouseDown(int, int button, int, double x, double y) {
    // Panel 0 means that no panel was hit, as index 0 is the template.
    menuPress(MenuState::Splitter, button, QPointF(x, y), popupAt_, 0);
}

void GraphicWindow::SSSplitter1_MouseMove(int index, int, int, double x, double y) {
    if (pane_tracking) read_pane_under_mouse(index, x, y);
    // Over no pane mouse_pane_name is the number 0, so the box then reads "0" and is not empty.
    Text3->setText(mouse_pane_name.toString());
}

// While a bar is dragged the panes change under the mouse, so the last pane name is kept until the
// drag ends.
void GraphicWindow::SSSplitter1_ResizeStart(int) { pane_tracking = false; }
void GraphicWindow::SSSplitter1_ResizeEnd(int) { pane_tracking = true; }

void GraphicWindow::menuPress(MenuState state, int button, const QPointF& at, const QPoint& global, int panel) {
    if (!setup_mode) return;
    try {
        // Button 2 is the right one in the numbering vbButton gives; other presses leave the menu
        // form unloaded.
        if (button != 2) return;
        frmMenu& menu = forms.Load<frmMenu>();
        // Position and panel are left in the menu form before it opens, so that they are there
        // when a command is picked.
        menu.popup_x = float(at.x());
        menu.popup_y = float(at.y());
        menu.popup_panel = panel;
        // Over a filled pane only deleting is offered; in the other two states splitting and
        // placing are, and deleting is not.
        const bool split = state != MenuState::Delete;
        menu.mnuSplitHT->setEnabled(split);
        menu.mnuSplitVL->setEnabled(split);
        menu.mnuplaceroom->setEnabled(split);
        menu.mnudeleteroom->setEnabled(!split);
        // A tab keeps at least one pane: with two panes Remove is enabled, with one it is greyed.
        menu.mnuRemovePane->setEnabled(state == MenuState::Splitter && SSSplitter1[current_tab]->paneCount() >= 2);
        menu.mnuPopup->popup(global);
    } catch (const std::exception&) {
    }
}

// ---- filling and emptying panes ----

void GraphicWindow::fillPane(int tab, int pane) {
    // The new index is one above the highest in use, and gaps are not filled: panels 1, 2 and 5
    // give 6. With only the template, index 0, the first panel becomes 1.
    int highest = 0;
    for (const auto& [i, p] : SSPanel1) highest = std::max(highest, i);
    new_panel_index = highest + 1;
    SSPanel* panel = placePanel(new_panel_index, tab, pane);
    watchPanel(panel);
    // Noted at once, so that closeSetup can drop the panel if the window closes before the dialog
    // confirms it.
    pendingPanel_ = new_panel_index;
    const Held<GraphicWindow> self(*this);
    // The dialog opens on the colour the pane shows now: the new panel's.
    const auto colour = CommonDialog1.ShowColor(ui(), panel->BackColor());
    if (!self) return;
    // No colour chosen leaves the panel as it is. The index is looked up again because the panel
    // may have gone while the colour dialog was open.
    if (colour && SSPanel1.has(new_panel_index)) SSPanel1[new_panel_index]->setBackColor(*colour);
    // Both buttons open other pages of the dialog shown here, so they are disabled while it serves
    // the new panel.
    cmdTabNames->setEnabled(false);
    colorSet->setEnabled(false);
    if (isRoom())
        forms.Load<frmSptCont>().show();
    else
        forms.Load<frmSptStatPG>().show();
}

void GraphicWindow::emptyPane(int i) {
    // Index 0 is the template and must stay out of this; unknown indexes are ignored too.
    if (i < 1 || !SSPanel1.has(i)) return;
    SSPanel* panel = SSPanel1[i];
    // All the tabs are searched by pointer, as only the splitters are asked which pane holds the
    // panel.
    for (int t = 0; t < kTabs; ++t)
        for (int k = 0; k < SSSplitter1[t]->paneCount(); ++k)
            if (SSSplitter1[t]->control(k) == panel) SSSplitter1[t]->setControl(k, nullptr);
    // Out of its pane onto the window itself, hidden; it stays loaded.
    panel->setParent(this);
    panel->hide();
    // The pane now has no panel and so gets an empty record. The panel keeps its place in
    // SSPanel1, which keeps fillPane from giving its index to another.
    temp_panel_setup();
}

// ---- openers of the dialog's other pages ----

void GraphicWindow::cmdTabNames_Click() {
    colorSet->setEnabled(false);
    SetupDialog* dialog = isRoom() ? static_cast<SetupDialog*>(&forms.Load<frmSptCont>())
                                   : static_cast<SetupDialog*>(&forms.Load<frmSptStatPG>());
    // Loading can end with the dialog unloaded again; the pointer must not be used before this
    // test.
    if (!forms.isLoaded(dialog)) return;
    dialog->show();
    dialog->showPage(SetupPage::TabNames, QStringLiteral("Tab Names"));
    // The boxes start from the captions the tabs show now, hidden tabs included.
    for (int i = 0; i < kTabs; ++i) dialog->txTabName[i]->setText(tabMain->TabCaption(i));
}

void GraphicWindow::colorSet_Click() {
    // Mirror of cmdTabNames_Click: each opener disables the other, since both use the same dialog.
    cmdTabNames->setEnabled(false);
    SetupDialog* dialog = isRoom() ? static_cast<SetupDialog*>(&forms.Load<frmSptCont>())
                                   : static_cast<SetupDialog*>(&forms.Load<frmSptStatPG>());
    if (!forms.isLoaded(dialog)) return;
    dialog->show();
    dialog->showPage(SetupPage::Colours, QStringLiteral("Set the Color of Indicators"));
}

}  // namespace graphics
