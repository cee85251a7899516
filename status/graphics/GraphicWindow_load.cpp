// The graphic windows' load in its steps and their error regions (database, refresh seconds,
// bar width, tab captions, colours, panes), the unload, the pane layout files, and the bar width
// and tab captions the operator changes.
#include "status/graphics/GraphicWindow.h"
#include "link/UnitLine.h"

#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "link/Selection.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace graphics {

namespace {

// Stored by applyTabCaptions in a caption cell that is still Null.
const QString kNotSet = QStringLiteral("Not Set");

QString unitId(const Forms& forms) {
    return selection::unitId(forms);
}

// Text of a cell; Null reads as "".
QString text(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

// Runs one step of the load; an error ends that step only.
template <class F>
void step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
    }
}

}  // namespace

// ---- load ----

void GraphicWindow::Form_Load() {
    // 1. Caption, first tab, maximised: the panes are laid out for this size.
    setup_mode = false;
    // Comes before anything can fail, so the labels have colours even if LoadColor ends early.
    // LoadColor also reads these colours back when it fills an empty database.
    applyDesignColours();
    const QString id = unitId(forms);
    setCaption(QString::fromLatin1(design_.caption) + QStringLiteral("  ID No. ") + id);
    current_tab = 0;
    showMaximized_();
    const QRect strip = stripRect(size());
    pageSize_ = tabMain->pageRect(QSize(width(), strip.top())).size();

    // 2-8: an error here ends the program.
    try {
        // Has to be set before load_layouts, because layoutFile takes the unit id for the file
        // name from this box.
        Text10[0]->setText(id);
        load_layouts();
        for (int t = 0; t < kTabs; ++t) SSSplitter1[t]->setBarLocked(true);
        pane_tracking = true;
        // On false, openDatabase has already shown its message and called EndProgram, and nothing
        // below may run because info is not set.
        if (!openDatabase()) return;
        // Inside this block, failing to reach the refresh row ends the program, whereas failing to
        // read the seconds only ends the first step below.
        info->setAbsolutePosition(design_.refreshRow);
    } catch (const std::exception& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
        ui().EndProgram();
        return;
    }

    // 9-14: an error ends its own step.
    step([this] { readRefreshSeconds(); });
    step([this] { applyBarWidth(); });
    step([this] { applyTabCaptions(); });
    step([this] { info->MoveFirst(); });
    step([this] { LoadColor(); });
    step([this] { load_panes(); });
    step([this] { watchPanels(); });

    // 15-17: an error means a damaged database; the windows close a second later.
    try {
        // Goes first, so a recordset that cannot reach its first row lands in the catch before the
        // buttons change or a poll starts.
        info->MoveFirst();
        setPollingButtons();
        cycle->startFirstPoll();
    } catch (const std::exception&) {
        showDataBaseInvalid(ui());
        selection::databaseFailed(forms);
    }
}

// Returns false only when the path is empty or names no file. An exception from openUnitTables is
// not caught here but reaches the fatal block of Form_Load, and the three members are then
// unchanged because they are assigned afterwards.
bool GraphicWindow::openDatabase() {
    const QString path = unitDatabasePath(forms);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        showNoDataBase(ui());
        ui().EndProgram();
        return false;
    }
    UnitTables t = openUnitTables(forms);
    db = std::move(t.db);
    setpoints = std::move(t.setpoints);
    info = std::move(t.info);
    return true;
}

void GraphicWindow::readRefreshSeconds() { cycle->loadSeconds(*info); }

void GraphicWindow::applyBarWidth() {
    info->setAbsolutePosition(design_.barWidthRow);
    // A Null width is replaced by the default and saved, then read back below, so a new database
    // and a used one follow the same path.
    if (info->Fields(kBarWidthColumn).isNull()) {
        info->Edit();
        info->setField(kBarWidthColumn, QString::number(kDefaultBarWidth));
        info->Update();
    }
    bool numeric = false;
    const double stored = platform::ToNumber(info->Fields(kBarWidthColumn), &numeric);
    // Thrown before the slider and the bars are touched, so a width that is no number leaves both
    // as they were; the step in Form_Load then ends quietly.
    if (!numeric) throw std::invalid_argument("Type mismatch");
    // Rounds first and clamps after, so the result stays within the two limits. A corrected width
    // is used for display but is not written back here.
    const int width = int(std::clamp<double>(platform::RoundHalfEven(stored), kMinBarWidth, kMaxBarWidth));
    // The flag is up only while setValue runs, which tells a value set by the load from one the
    // operator chose.
    loadingSlider_ = true;
    sliBarWidth->setValue(width);
    loadingSlider_ = false;
    for (int t = 0; t < kTabs; ++t) SSSplitter1[t]->setBarWidth(width);
}

void GraphicWindow::applyTabCaptions() {
    for (int t = 0; t < kTabs; ++t) {
        // Tab t keeps its caption in row t, the same rows save_tab writes.
        info->setAbsolutePosition(t);
        if (info->Fields(design_.tabCaptionColumn).isNull()) {
            info->Edit();
            info->setField(design_.tabCaptionColumn, kNotSet);
            info->Update();
        }
        const QString caption = text(info->Fields(design_.tabCaptionColumn));
        // A caption equal to kBlank hides the tab; the caption is set all the same, so save_tab
        // writes back the same text.
        tabMain->setTabVisible(t, caption != kBlank);
        tabMain->setTabCaption(t, caption);
    }
}

void GraphicWindow::setPollingButtons() {
    const bool open = UnitLine::of(forms).portOpen();
    QPushButton* stop = stopButton();
    // The place of this line decides the outcome. Disabled first, the stop button is set again by
    // the loop and ends up enabled when the port is open; disabled last, it stays off whatever the
    // port's state.
    if (design_.stopDisabledFirst) stop->setEnabled(false);
    for (QPushButton* b : {stop, startstatus, nowstatus}) b->setEnabled(open);
    if (!design_.stopDisabledFirst) stop->setEnabled(false);
}

void GraphicWindow::Form_Unload() {
    closeSetup();
    runWindowUnload(forms, objectName());
}

// ---- layouts, bar width, tab captions ----

QString GraphicWindow::layoutFile(int tab) const {
    // With a first layout number of 5, tab 2 and unit id 12, the name is s7-12.slf.
    return forms.programFolder + QStringLiteral("/s%1-%2.slf").arg(design_.firstLayoutFile + tab).arg(Text10[0]->text());
}

void GraphicWindow::load_layouts() {
    for (int t = 0; t < kTabs; ++t) {
        const auto layout = loadLayoutFile(layoutFile(t));
        // A tab whose file yields no layout gets the default one, so each splitter has panes to
        // walk later.
        SSSplitter1[t]->setLayout(layout ? *layout : defaultLayout());
    }
}

bool GraphicWindow::save_layouts() {
    std::vector<std::pair<QString, const PaneNode*>> files;
    // Holds pointers into the splitters rather than copies, so the layouts must not change before
    // saveLayoutFiles has returned.
    for (int t = 0; t < kTabs; ++t) files.emplace_back(layoutFile(t), &SSSplitter1[t]->layout());
    return saveLayoutFiles(files);
}

void GraphicWindow::save_tab() {
    // info is shared with the rest of the window, so its position is noted and put back. A
    // negative position means there was no current row to return to.
    const int saved = info->AbsolutePosition();
    for (int t = 0; t < kTabs; ++t) {
        info->setAbsolutePosition(t);
        info->Edit();
        info->setField(design_.tabCaptionColumn, cellText(tabMain->TabCaption(t)));
        info->Update();
    }
    if (saved >= 0) info->setAbsolutePosition(saved);
}

void GraphicWindow::sliBarWidth_Change() {
    const int width = sliBarWidth->value();
    for (int t = 0; t < kTabs; ++t) SSSplitter1[t]->setBarWidth(width);
    // Without an open database the bars still follow the slider; only the storing is left out.
    if (!info) return;
    const int saved = info->AbsolutePosition();
    info->setAbsolutePosition(design_.barWidthRow);
    info->Edit();
    info->setField(kBarWidthColumn, QString::number(width));
    info->Update();
    if (saved >= 0) info->setAbsolutePosition(saved);
}

}  // namespace graphics
