/*
 * Builds a status window of tabs split into panes, loads it from the unit's tables and layout
 * files, and writes both back. The constructor makes the controls, but the Stop button and polling
 * cycle come with placeStopButton, which has to run before Form_Load. A pane and its record are
 * tied by position alone: the row counts the panes through all tabs in order, so layouts and
 * records must change together. The info recordset is one shared cursor; the load steps depend on
 * where it stands, and later writers note its row and go back to it.
 */
#include "status/graphics/GraphicWindow.h"

#include "platform/TextRoom.h"

#include "link/UnitDatabase.h"
#include "link/ccForm1.h"
#include "common/FrameFace.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "platform/Ui.h"

#include <QFileInfo>

#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace graphics {

using platform::DbError;

namespace {

// Design captions of the five tabs; the load replaces them.
const char* const kDesignTabCaptions[kTabs] = {"Rooms 1 to 20", "Rooms 21 to 40", "Rooms 41 to 60", "Rooms 61 to 80",
                                               "Rooms 81 to 100"};

constexpr int kDefaultBarWidth = 5;
constexpr int kMinBarWidth = 1, kMaxBarWidth = 20;
// Panel indexes the toolkit's control arrays allowed; 0 is the template.
constexpr int kMaxPanelIndex = 32767;

const QString kNotSet = QStringLiteral("Not Set");

// One row of the button table. The member pointer lets buildControls create each button and store
// it under its own name in a single loop.
struct ButtonDesign {
    QPushButton* GraphicWindow::*member;
    const char* name;
    const char* caption;  // null: the window's own text
    const char* tip;
    bool coloured;  // the window's polling and printing colour
    bool visible;
};

// The order of the rows is the order of the buttons in the strip, so moving a row moves its
// button.
const ButtonDesign kButtons[] = {
    {&GraphicWindow::nowstatus, "nowstatus", "&Get Current Status Now", "Upload the current status of the Frostrel NOW",
     true, true},
    {&GraphicWindow::startstatus, "startstatus", "Start Updateing Current Status",
     "Start automatic uloading current data from the Frostrel at the set intervals (uses the time set in \"Current "
     "Temperature Status\")",
     true, true},
    {&GraphicWindow::printgraph, "printgraph", "Print Current Status", "Print the current status", true, true},
    {&GraphicWindow::cmdSetup, "cmdSetup", "Setup Graphics", "Setup the rooms in graphic form.", false, true},
    {&GraphicWindow::cmdTabNames, "cmdTabNames", "Set Tab Names", nullptr, false, false},
    {&GraphicWindow::colorSet, "colorSet", nullptr, nullptr, false, false},
    {&GraphicWindow::cmdTimeBase, "cmdTimeBase", "Last Update Time", "The time and date of the last update.", false,
     true},
};

constexpr std::int32_t kTimeBaseColor = platform::bgr(0xC0FFFF);
constexpr std::int32_t kNoticeBack = platform::bgr(0x00FFFF), kNoticeText = platform::bgr(0x0000FF);

// The colour goes into three palette roles so that it shows whichever of them the widget paints
// with. The value must be one colorOf can convert, as its result is used untested.
void setBack(QWidget* w, std::int32_t value) {
    QPalette p = w->palette();
    const QColor c = *platform::colorOf(value);
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The ID is empty when the selection form is not loaded. Form_Load puts the result into Text10[0],
// from which the layout file names are made.
QString unitId(const Forms& forms) {
    const ccForm1* selection = forms.find<ccForm1>();
    return selection ? selection->Text1[0]->text() : QString();
}

// Text of a cell; Null reads as "".
QString text(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

// A stored text never goes in as Null.
QVariant cellText(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Writes to the row the recordset stands on, so the caller positions it first.
void writeRow(platform::Recordset& rs, const RecordWrite& w) {
    rs.Edit();
    for (const auto& [column, value] : w.cells) rs.setField(column, cellText(value));
    rs.Update();
}

// Runs one step of the load; an error ends that step only.
template <class F>
void step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
    }
}

}  // namespace

// The copy belongs to its parent and stays hidden until the caller shows it. ForeColor and
// BackColor are properties of their own beside the palette and have to be copied separately.
QLabel* copyLabel(const QLabel* templ, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->hide();
    l->setObjectName(templ->objectName());
    l->setText(templ->text());
    l->setFont(templ->font());
    l->setPalette(templ->palette());
    l->setAutoFillBackground(templ->autoFillBackground());
    l->setAlignment(templ->alignment());
    l->setFrameStyle(templ->frameStyle());
    l->setToolTip(templ->toolTip());
    l->resize(templ->size());
    for (const char* colour : {"ForeColor", "BackColor"}) l->setProperty(colour, templ->property(colour));
    return l;
}

// The recordset is kept by reference and must outlive this object, since cells not held here are
// still read from it.
RecordCells::RecordCells(const platform::Recordset& rs, QList<int> columns) : rs_(rs), columns_(std::move(columns)) {
    try {
        rows_ = rs.Rows(0, rs.RecordCount(), columns_);
    } catch (const std::exception&) {
        rows_.clear();  // every cell from the recordset
    }
}

// Finds the cell by the recordset's current row and the column's place in the list: with columns 3
// and 41, column 41 is cell 1 of the row. During an edit the recordset is asked instead, because
// the held values would miss what was just set.
QVariant RecordCells::operator()(int column) const {
    const int row = rs_.AbsolutePosition();
    const qsizetype k = columns_.indexOf(column);
    if (rs_.editing() || row < 0 || row >= rows_.size() || k < 0) return rs_.Fields(column);
    return rows_[row][k];
}

// The design table is kept by reference and must outlive the window. The object name is set here
// because isRoom and the unload go by it.
GraphicWindow::GraphicWindow(Forms& f, const GraphicWindowDesign& design) : Form(f), design_(design) {
    setObjectName(QString::fromLatin1(design.objectName));
    setCaption(QString::fromLatin1(design.caption));
    buildControls();
    connect(tabMain, &TabControl::currentChanged, this, [this](int index) {
        // Whatever selects a tab, mouse or keyboard, the commands follow it.
        if (index >= 0) current_tab = index;
    });
    connectSetup();
}

GraphicWindow::~GraphicWindow() = default;

void GraphicWindow::buildControls() {
    tabMain = new TabControl(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    for (int t = 0; t < kTabs; ++t) {
        auto* page = new QWidget;
        auto* splitter = new PaneSplitter(page);
        splitter->setObjectName(QStringLiteral("SSSplitter1_%1").arg(t));
        SSSplitter1.add(t, splitter);
        tabMain->addTab(page, QString::fromLatin1(kDesignTabCaptions[t]));
        // The page has no layout of its own; eventFilter sizes the splitter whenever the page is
        // resized.
        page->installEventFilter(this);
    }

    // Template of the pane panels.
    auto* panel = new SSPanel(this);
    // Never shown itself: placePanel copies it for each pane that gets a panel.
    panel->hide();
    panel->Index = 0;
    SSPanel1.add(0, panel);

    strip_ = new QWidget(this);
    auto* grid = grid_ = new QGridLayout(strip_);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    int column = 0;
    for (const ButtonDesign& b : kButtons) {
        const QString caption = QString::fromLatin1(b.caption ? b.caption : design_.colorSetText);
        auto* button = new QPushButton(caption, strip_);
        button->setObjectName(QString::fromLatin1(b.name));
        if (b.tip) button->setToolTip(QString::fromLatin1(b.tip));
        if (b.coloured) setBack(button, design_.buttonColor);
        button->setVisible(b.visible);
        this->*(b.member) = button;
        // Columns run on in table order: nowstatus 0, startstatus 1, a gap at 2, printgraph 3,
        // cmdSetup 4, cmdTabNames 5, colorSet 6. The time button goes to the second row instead.
        if (b.member != &GraphicWindow::cmdTimeBase) grid->addWidget(button, 0, column++);
        if (b.member == &GraphicWindow::startstatus) ++column;  // the Stop button's place
    }
    platform::setBackColour(cmdTimeBase, kTimeBaseColor);
    grid->addWidget(cmdTimeBase, 1, 0, 1, 2);

    Text1 = new QLineEdit(QStringLiteral("COMMUNICATIONS HAVE CEASED"), strip_);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setReadOnly(true);
    {
        QPalette p = Text1->palette();
        p.setColor(QPalette::Base, *platform::colorOf(kNoticeBack));
        p.setColor(QPalette::Text, *platform::colorOf(kNoticeText));
        Text1->setPalette(p);
    }
    Text1->hide();
    platform::keepRoomFor(Text1, Text1->text());
    grid->addWidget(Text1, 1, 2, 1, 3);

    auto* border = new QLabel(QString::fromLatin1(design_.borderLabel), strip_);
    border->setObjectName(QStringLiteral("Label1"));
    border->hide();
    Label1.add(0, border);
    grid->addWidget(border, 1, 5);
    sliBarWidth = new QSlider(Qt::Horizontal, strip_);
    sliBarWidth->setObjectName(QStringLiteral("sliBarWidth"));
    sliBarWidth->setRange(kMinBarWidth, kMaxBarWidth);
    sliBarWidth->setValue(kDefaultBarWidth);
    sliBarWidth->hide();
    grid->addWidget(sliBarWidth, 1, 6);
    connect(sliBarWidth, &QSlider::valueChanged, this, [this] {
        // Without this test, setting the slider from the stored width during the load would write
        // that width straight back to the table.
        if (!loadingSlider_) sliBarWidth_Change();
    });

    // Hidden boxes.
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        box->hide();
        Text10.add(i, box);
    }
    Text3 = new QLineEdit(this);
    Text3->hide();

    Timer2 = new platform::Timer(clock(), this, 1000, true);
}

// Called by the derived window with its own Stop button. Until then cycle and its timers are null,
// and the load uses cycle without testing it.
void GraphicWindow::placeStopButton(QPushButton* stop, const PollProfile& profile) {
    stop->setToolTip(QStringLiteral("Stops loading current data from the Frostrel"));
    setBack(stop, design_.buttonColor);
    grid_->addWidget(stop, 0, 2);

    PollCycle::Controls c;
    c.now = nowstatus;
    c.start = startstatus;
    c.stop = stop;
    c.seconds = Text10[1];
    // There is no box for the time of the last update here; its colour goes to cmdTimeBase through
    // paintLastUpdate.
    c.lastUpdate = nullptr;
    c.showCeased = [this](bool on) { Text1->setVisible(on); };
    c.paintLastUpdate = [this](const QColor& colour) { platform::setBackColour(cmdTimeBase, platform::colorValue(colour)); };
    cycle = new PollCycle(*this, profile, c);
    // These are second names for the cycle's own timers, so stopping one here, as entering set-up
    // does with Timer3 and Timer20, stops it for the cycle.
    Timer1 = cycle->period;
    Timer3 = cycle->timeout;
    Timer4 = cycle->watchdog;
    Timer5 = cycle->highlight;
    Timer6 = cycle->resend;
    Timer20 = cycle->firstPoll;
    connect(nowstatus, &QPushButton::clicked, this, [this] { nowstatus_Click(); });
    connect(startstatus, &QPushButton::clicked, this, [this] { startstatus_Click(); });
    connect(printgraph, &QPushButton::clicked, this, [this] { printgraph_Click(); });
}

// ---- geometry ----

QRect GraphicWindow::stripRect(const QSize& client) const {
    // The strip sits at the bottom at its preferred height. With a strip of 70, a client height of
    // 600 puts its top at 530; a height of 50 gives 0 and not a negative top, which would be the
    // height of the tabs.
    const int h = strip_->sizeHint().height();
    return QRect(0, std::max(0, client.height() - h), client.width(), h);
}

void GraphicWindow::placeControls() {
    const QRect strip = stripRect(size());
    tabMain->setGeometry(0, 0, width(), strip.top());
    strip_->setGeometry(strip);
}

void GraphicWindow::resizeEvent(QResizeEvent*) { placeControls(); }

// Works from pageSize_, so it gives useful values only once Form_Load has set that. Each edge and
// length is rounded to whole twips by itself.
QRectF GraphicWindow::paneRectTwips(int tab, int index) const {
    const QRectF r = SSSplitter1[tab]->paneRect(index, QSizeF(pageSize_));
    auto whole = [](double px) { return std::round(platform::toTwips(px)); };
    return QRectF(whole(r.x()), whole(r.y()), whole(r.width()), whole(r.height()));
}

// ---- load ----

void GraphicWindow::Form_Load() {
    // 1. Caption, first tab, maximised: the panes are laid out for this size.
    setup_mode = false;
    applyDesignColours();
    const QString id = unitId(forms);
    setCaption(QString::fromLatin1(design_.caption) + QStringLiteral("  ID No. ") + id);
    current_tab = 0;
    showMaximized_();
    const QRect strip = stripRect(size());
    // Worked out from the window size just taken, with the same strip as placeControls uses, so
    // the panes can be measured before Qt has laid anything out.
    pageSize_ = tabMain->pageRect(QSize(width(), strip.top())).size();

    // 2-8: an error here ends the program.
    try {
        // Must come before load_layouts, because layoutFile takes the unit ID from this box.
        Text10[0]->setText(id);
        load_layouts();
        for (int t = 0; t < kTabs; ++t) SSSplitter1[t]->setBarLocked(true);
        pane_tracking = true;
        // openDatabase has already shown its message and ended the program when it returns false.
        if (!openDatabase()) return;
        // Sets the row for readRefreshSeconds, which reads from wherever info stands.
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
    // The caption step leaves info on the last tab's row, 4; the steps after it start from the
    // first row.
    step([this] { info->MoveFirst(); });
    step([this] { LoadColor(); });
    step([this] { load_panes(); });
    // Comes after load_panes, since the panels have to exist before they can be watched.
    step([this] { watchPanels(); });

    // 15-17: an error means a damaged database; the windows close a second later.
    try {
        info->MoveFirst();
        setPollingButtons();
        // Polling starts last, so that no reply arrives while panes are still being built.
        cycle->startFirstPoll();
    } catch (const std::exception&) {
        showDataBaseInvalid(ui());
        if (ccForm1* selection = forms.find<ccForm1>()) selection->dbase_error->setEnabled(true);
    }
}

bool GraphicWindow::openDatabase() {
    const QString path = unitDatabasePath(forms);
    // An empty path and a path that is no file end alike; the tables are opened only after this
    // test.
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

// Takes the bar width from its row and gives it to the slider and all splitters. A Null cell is
// first filled with the default 5.
void GraphicWindow::applyBarWidth() {
    info->setAbsolutePosition(design_.barWidthRow);
    if (info->Fields(kBarWidthColumn).isNull()) {
        info->Edit();
        info->setField(kBarWidthColumn, QString::number(kDefaultBarWidth));
        info->Update();
    }
    bool numeric = false;
    const double stored = platform::ToNumber(info->Fields(kBarWidthColumn), &numeric);
    // Text in the cell ends this step, and the bars keep the width they have.
    if (!numeric) throw std::invalid_argument("Type mismatch");
    // Rounded, then limited while still a double, so a huge number cannot overflow the int: 6.5
    // gives 6, 0 gives 1 and 40 gives 20.
    const int width = int(std::clamp<double>(platform::RoundHalfEven(stored), kMinBarWidth, kMaxBarWidth));
    loadingSlider_ = true;
    sliBarWidth->setValue(width);
    loadingSlider_ = false;
    for (int t = 0; t < kTabs; ++t) SSSplitter1[t]->setBarWidth(width);
}

void GraphicWindow::applyTabCaptions() {
    for (int t = 0; t < kTabs; ++t) {
        // Row t holds the caption of tab t, and save_tab writes by the same rule.
        info->setAbsolutePosition(t);
        if (info->Fields(design_.tabCaptionColumn).isNull()) {
            info->Edit();
            info->setField(design_.tabCaptionColumn, kNotSet);
            info->Update();
        }
        const QString caption = text(info->Fields(design_.tabCaptionColumn));
        // A caption equal to kBlank hides its tab. The caption is set all the same, so save_tab
        // stores it unchanged.
        tabMain->setTabVisible(t, caption != kBlank);
        tabMain->setTabCaption(t, caption);
    }
}

// The flag decides whether Stop follows the port. With the port open, a window with
// stopDisabledFirst ends with Stop enabled and the other with Stop disabled; Start and Now are
// enabled in both. With the port closed all three are off.
void GraphicWindow::setPollingButtons() {
    const bool open = link().port_open;
    QPushButton* stop = stopButton();
    if (design_.stopDisabledFirst) stop->setEnabled(false);
    for (QPushButton* b : {stop, startstatus, nowstatus}) b->setEnabled(open);
    if (!design_.stopDisabledFirst) stop->setEnabled(false);
}

void GraphicWindow::Form_Unload() {
    // Has to come first, as it may still save layouts, drop a panel or write records back.
    closeSetup();
    runWindowUnload(forms, objectName());
}

// ---- layouts, bar width, tab captions ----

QString GraphicWindow::layoutFile(int tab) const {
    // With firstLayoutFile 1, tab 2 and unit 7 the file is s3-7.slf. The arguments fill only the
    // name and not the folder, so a percent sign in the folder path does no harm.
    return forms.programFolder + QStringLiteral("/s%1-%2.slf").arg(design_.firstLayoutFile + tab).arg(Text10[0]->text());
}

void GraphicWindow::load_layouts() {
    for (int t = 0; t < kTabs; ++t) {
        const auto layout = loadLayoutFile(layoutFile(t));
        SSSplitter1[t]->setLayout(layout ? *layout : defaultLayout());
    }
}

// All tabs go out in one call, so one result covers them; on false the callers put the old records
// back.
bool GraphicWindow::save_layouts() {
    std::vector<std::pair<QString, const PaneNode*>> files;
    for (int t = 0; t < kTabs; ++t) files.emplace_back(layoutFile(t), &SSSplitter1[t]->layout());
    return saveLayoutFiles(files);
}

namespace {

// The empty record names the columns a pane record uses. keepRecords and restoreRecords both take
// the list from here, so cell k of a kept row belongs to column k.
std::vector<int> recordColumns(const RecordWrite& empty) {
    std::vector<int> columns;
    for (const auto& [column, value] : empty.cells) columns.push_back(column);
    return columns;
}

}  // namespace

// A failed read leaves the list empty, which restoreRecords takes as nothing to write back.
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
        // All rows are written in one transaction, since half the old records mixed with newer
        // ones would fit neither layout.
        platform::Transaction transaction(db);
        for (int row = 0; row < recordsBeforeSetup_.size(); ++row) {
            info->setAbsolutePosition(row);
            info->Edit();
            for (size_t k = 0; k < columns.size(); ++k) info->setField(columns[k], recordsBeforeSetup_[row][qsizetype(k)]);
            info->Update();
        }
        transaction.commit();
        // A negative position means info stood on no row, so there is none to go back to.
        if (saved >= 0) info->setAbsolutePosition(saved);
    } catch (const std::exception&) {
    }
}

// Needs info open and writes one row per tab, the same rows applyTabCaptions reads.
void GraphicWindow::save_tab() {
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
    // Before the tables are open the bars still follow the slider, but nothing is stored.
    if (!info) return;
    const int saved = info->AbsolutePosition();
    info->setAbsolutePosition(design_.barWidthRow);
    info->Edit();
    info->setField(kBarWidthColumn, QString::number(width));
    info->Update();
    if (saved >= 0) info->setAbsolutePosition(saved);
}

// The index passed in is ignored: the pane is looked up in the current tab's splitter.
void GraphicWindow::read_pane_under_mouse(int, double x, double y) {
    PaneSplitter* splitter = SSSplitter1.has(current_tab) ? SSSplitter1[current_tab] : nullptr;
    const int pane = splitter ? splitter->paneAt(QPointF(x, y)) : -1;
    mouse_pane_name = pane >= 0 ? QVariant(splitter->paneName(pane)) : QVariant(0);
}

// ---- panels and pane records ----

SSPanel* GraphicWindow::placePanel(int i, int tab, int pane) {
    // Tested before anything is made, so a refusal leaves no half-placed panel. Index 0 is refused
    // because it is the template's.
    if (i < 1 || i > kMaxPanelIndex || SSPanel1.has(i)) throw std::invalid_argument("Invalid panel index");
    PaneSplitter* splitter = SSSplitter1[tab];
    if (pane < 0 || pane >= splitter->paneCount()) throw std::out_of_range("No such pane");
    SSPanel* p = SSPanel1[0]->copy(splitter->paneWidget(pane));
    p->Index = i;
    SSPanel1.add(i, p);
    // The size comes from the load's geometry and not from the pane widget, which may not be laid
    // out yet.
    p->setSizeTwips(paneRectTwips(tab, pane).size());
    p->show();
    new_panel = p;
    splitter->setControl(pane, p);
    return p;
}

// Unknown indexes do nothing. The panel leaves the array, its pane and new_panel before it is
// deleted, so none of them is left pointing at it.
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
    int row = 0;
    for (int t = 0; t < kTabs; ++t) {
        PaneSplitter* splitter = SSSplitter1[t];
        // The row advances in the loop header, so it moves on even when a pane fails. If tab 0 has
        // 4 panes, pane 2 of tab 1 is on row 6.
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
    // Puts info back on its row however the function ends. Its destructor swallows errors, because
    // one thrown while another is under way would end the program. Declared before the
    // transaction, it runs after the transaction is finished.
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

    // Captions are collected here and set only after the commit, so no panel shows a caption that
    // was not stored.
    std::vector<std::pair<SSPanel*, QString>> captions;
    platform::Transaction transaction(db);
    int row = 0;
    for (int t = 0; t < kTabs; ++t) {
        PaneSplitter* splitter = SSSplitter1[t];
        for (int k = 0; k < splitter->paneCount(); ++k, ++row) {
            // The count of records is fixed. One pane too many throws before the commit, and no
            // caption has changed by then.
            if (row >= kPaneRecordRows) throw std::runtime_error("More panes than pane records");
            info->setAbsolutePosition(row);
            auto* panel = qobject_cast<SSPanel*>(splitter->control(k));
            if (!panel) {
                // A pane without a panel still takes up its row; skipping it would shift the
                // record of every later pane.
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

bool GraphicWindow::eventFilter(QObject* watched, QEvent* event) {
    // A tab's page keeps its splitter filling it.
    if (event->type() == QEvent::Resize)
        for (int t = 0; t < kTabs; ++t)
            if (watched == tabMain->page(t)) SSSplitter1[t]->setGeometry(tabMain->page(t)->rect());
    // The event is passed on in every case, so the page still handles its own resize.
    return Form::eventFilter(watched, event);
}

// ---- cells ----

QString GraphicWindow::cellText(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

// Infinite and undefined numbers count as 0 as well, so callers can calculate with the result
// untested.
double GraphicWindow::cellNumber(const QVariant& v) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok && std::isfinite(n) ? n : 0;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 40000 gives none.
std::optional<int> GraphicWindow::cellWhole(const QVariant& v) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    if (!ok || std::abs(n) > 32767.5) return std::nullopt;
    return int(platform::RoundHalfEven(n));
}

// For cells that must hold a number. Thrown inside a walkPanes build, the error costs only the
// pane being built.
int GraphicWindow::wholeNumber(const QVariant& v) {
    const auto n = cellWhole(v);
    if (!n) throw std::invalid_argument("Type mismatch");
    return *n;
}

// Limits where cellWhole refuses: 40000 becomes 32767 and -40000 becomes -32768. The limit comes
// before the rounding, so the conversion to int stays in range.
int GraphicWindow::clampedWhole(double n) { return int(platform::RoundHalfEven(std::clamp(n, -32768.0, 32767.0))); }

}  // namespace graphics
