// The graphic windows' panels in their panes and the pane records: the records kept and put back
// around set-up, a panel placed in or taken out of its pane, the walk over the panes at load and
// the records written again from the panes.
#include "status/graphics/GraphicWindow.h"

#include <stdexcept>

namespace graphics {

namespace {

// Panel indexes the toolkit's control arrays allowed; 0 is the template.
constexpr int kMaxPanelIndex = 32767;

// A stored text never goes in as Null.
QVariant cellText(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Writes to the current row, so the caller must have set the position first.
void writeRow(platform::Recordset& rs, const RecordWrite& w) {
    rs.Edit();
    for (const auto& [column, value] : w.cells) rs.setField(column, cellText(value));
    rs.Update();
}

// The empty record serves as the list of columns a pane record has. Its order also fixes the cell
// index in recordsBeforeSetup_, so keepRecords and restoreRecords both have to take their columns
// from here.
std::vector<int> recordColumns(const RecordWrite& empty) {
    std::vector<int> columns;
    for (const auto& [column, value] : empty.cells) columns.push_back(column);
    return columns;
}

}  // namespace

// Clears the old copy first. With no recordset, or when the read fails, the copy stays empty and
// restoreRecords then does nothing.
void GraphicWindow::keepRecords() {
    recordsBeforeSetup_.clear();
    if (!info) return;
    try {
        const std::vector<int> columns = recordColumns(design_.emptyRecord());
        recordsBeforeSetup_ = info->Rows(0, kPaneRecordRows, QList<int>(columns.begin(), columns.end()));
    } catch (const std::exception&) {
        recordsBeforeSetup_.clear();
    }
}

void GraphicWindow::restoreRecords() {
    if (!info || recordsBeforeSetup_.isEmpty()) return;
    const std::vector<int> columns = recordColumns(design_.emptyRecord());
    const int saved = info->AbsolutePosition();
    try {
        platform::Transaction transaction(db);
        for (int row = 0; row < recordsBeforeSetup_.size(); ++row) {
            info->setAbsolutePosition(row);
            info->Edit();
            // The kept values go back directly, without the cellText conversion writeRow applies,
            // so a cell kept as Null is handed back as Null.
            for (size_t k = 0; k < columns.size(); ++k) info->setField(columns[k], recordsBeforeSetup_[row][qsizetype(k)]);
            info->Update();
        }
        // Reached only after all the kept rows have been written; an exception on the way skips
        // it.
        transaction.commit();
        if (saved >= 0) info->setAbsolutePosition(saved);
    } catch (const std::exception&) {
    }
}

void GraphicWindow::read_pane_under_mouse(int, double x, double y) {
    PaneSplitter* splitter = SSSplitter1.has(current_tab) ? SSSplitter1[current_tab] : nullptr;
    const int pane = splitter ? splitter->paneAt(QPointF(x, y)) : -1;
    // A numeric 0 instead of a name means that no pane lies under the point or that the current
    // tab has no splitter.
    mouse_pane_name = pane >= 0 ? QVariant(splitter->paneName(pane)) : QVariant(0);
}

// ---- panels and pane records ----

SSPanel* GraphicWindow::placePanel(int i, int tab, int pane) {
    // Index 0 is refused because it is the template the copies are made from, and an index in use
    // because it would clash. Both this and the pane test come before the copy, so a refusal
    // leaves nothing behind.
    if (i < 1 || i > kMaxPanelIndex || SSPanel1.has(i)) throw std::invalid_argument("Invalid panel index");
    PaneSplitter* splitter = SSSplitter1[tab];
    if (pane < 0 || pane >= splitter->paneCount()) throw std::out_of_range("No such pane");
    SSPanel* p = SSPanel1[0]->copy(splitter->paneWidget(pane));
    p->Index = i;
    SSPanel1.add(i, p);
    p->setSizeTwips(paneRectTwips(tab, pane).size());
    p->show();
    new_panel = p;
    // From here on walkPanes can find the panel through its pane and drop it if a later step for
    // that pane throws.
    splitter->setControl(pane, p);
    return p;
}

// An index with no panel does nothing. Otherwise the panel leaves the array, then its panes and
// new_panel let go of it, and only then is it deleted, so none of them keeps a pointer to freed
// memory.
void GraphicWindow::dropPanel(int i) {
    SSPanel* p = SSPanel1.remove(i);
    if (!p) return;
    for (int t = 0; t < kTabs; ++t)
        for (int k = 0; k < SSSplitter1[t]->paneCount(); ++k)
            if (SSSplitter1[t]->control(k) == p) SSSplitter1[t]->setControl(k, nullptr);
    if (new_panel == p) new_panel = nullptr;
    delete p;
}

void GraphicWindow::walkPanes(const std::function<void(int tab, int pane)>& build) {
    // Rows are numbered on across the tabs: with three panes on the first tab and two on the
    // second, the second tab's panes use rows 3 and 4. The loop header does the counting, so a
    // pane that fails does not shift the ones after it. temp_panel_setup must number the same way.
    int row = 0;
    for (int t = 0; t < kTabs; ++t) {
        PaneSplitter* splitter = SSSplitter1[t];
        for (int k = 0; k < splitter->paneCount(); ++k, ++row) {
            try {
                info->setAbsolutePosition(row);
                build(t, k);
            } catch (const std::exception&) {
                // What was made for this pane goes; the next pane is built as usual.
                if (auto* made = qobject_cast<SSPanel*>(splitter->control(k))) dropPanel(made->Index);
            }
        }
    }
}

void GraphicWindow::temp_panel_setup() {
    const int saved = info->AbsolutePosition();
    // The destructor puts the position back on every way out, including a throw. It swallows
    // errors because an exception leaving a destructor ends the program. Being declared before the
    // transaction, it runs after the transaction has been destroyed.
    struct Restore {
        platform::Recordset& rs;
        int position;
        ~Restore() {
            try {
                if (position >= 0) rs.setAbsolutePosition(position);
            } catch (...) {
            }
        }
    } restore{*info, saved};

    // Captions are gathered here and shown only after the commit, so a failed write leaves the
    // panels looking as they did.
    std::vector<std::pair<SSPanel*, QString>> captions;
    platform::Transaction transaction(db);
    int row = 0;
    for (int t = 0; t < kTabs; ++t) {
        PaneSplitter* splitter = SSSplitter1[t];
        for (int k = 0; k < splitter->paneCount(); ++k, ++row) {
            // Stops before a pane could write past the rows set aside for pane records; the throw
            // also skips the commit.
            if (row >= kPaneRecordRows) throw std::runtime_error("More panes than pane records");
            info->setAbsolutePosition(row);
            auto* panel = qobject_cast<SSPanel*>(splitter->control(k));
            // A pane without a panel still takes up a row, which keeps the later rows in step with
            // walkPanes.
            if (!panel) {
                writeRow(*info, design_.emptyRecord());
                continue;
            }
            const RecordWrite w = design_.record(t, splitter->paneName(k), {panel->Index, panel->BackColor(), panel->Tag});
            writeRow(*info, w);
            if (w.caption) captions.emplace_back(panel, *w.caption);
        }
    }
    // Rows behind the last pane would otherwise still describe panes that are gone.
    for (; row < kPaneRecordRows; ++row) {
        info->setAbsolutePosition(row);
        writeRow(*info, design_.emptyRecord());
    }
    transaction.commit();
    for (auto& [panel, caption] : captions) panel->setCaption(caption);
    tabMain->hide();
    tabMain->show();
}

}  // namespace graphics
