// The graphic windows' controls: the tabs with their splitters, the panel template, the button
// strip with the banner and the bar width slider, the hidden boxes; their geometry and the
// polling cycle on the window's Stop button.
#include "status/graphics/GraphicWindow.h"

#include "platform/TextRoom.h"

#include "platform/Colors.h"
#include "platform/Twips.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace graphics {

namespace {

// Design captions of the five tabs; the load replaces them.
const char* const kDesignTabCaptions[kTabs] = {"Rooms 1 to 20", "Rooms 21 to 40", "Rooms 41 to 60", "Rooms 61 to 80",
                                               "Rooms 81 to 100"};

struct ButtonDesign {
    QPushButton* GraphicWindow::*member;
    const char* name;
    const char* caption;  // null: the window's own text
    const char* tip;
    bool coloured;  // the window's polling and printing colour
    bool visible;
};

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

void setBack(QWidget* w, std::int32_t value) {
    QPalette p = w->palette();
    const QColor c = *platform::colorOf(value);
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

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

QLabel* designLabel(const char* name, const char* caption, const char* tip, QWidget* parent) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    l->setFont(font);
    l->setToolTip(QString::fromLatin1(tip));
    return l;
}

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
        page->installEventFilter(this);
    }

    // Template of the pane panels.
    auto* panel = new SSPanel(this);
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

void GraphicWindow::placeStopButton(QPushButton* stop, const PollProfile& profile) {
    stop->setToolTip(QStringLiteral("Stops loading current data from the Frostrel"));
    setBack(stop, design_.buttonColor);
    grid_->addWidget(stop, 0, 2);

    PollCycle::Controls c;
    c.now = nowstatus;
    c.start = startstatus;
    c.stop = stop;
    c.seconds = Text10[1];
    c.lastUpdate = nullptr;
    c.showCeased = [this](bool on) { Text1->setVisible(on); };
    c.paintLastUpdate = [this](const QColor& colour) { platform::setBackColour(cmdTimeBase, platform::colorValue(colour)); };
    cycle = new PollCycle(*this, profile, c);
    cycle->nameTimers(*this);
    connect(nowstatus, &QPushButton::clicked, this, [this] { nowstatus_Click(); });
    connect(startstatus, &QPushButton::clicked, this, [this] { startstatus_Click(); });
    connect(printgraph, &QPushButton::clicked, this, [this] { printgraph_Click(); });
}

// ---- geometry ----

QRect GraphicWindow::stripRect(const QSize& client) const {
    const int h = strip_->sizeHint().height();
    return QRect(0, std::max(0, client.height() - h), client.width(), h);
}

void GraphicWindow::placeControls() {
    const QRect strip = stripRect(size());
    tabMain->setGeometry(0, 0, width(), strip.top());
    strip_->setGeometry(strip);
}

void GraphicWindow::resizeEvent(QResizeEvent*) { placeControls(); }

QRectF GraphicWindow::paneRectTwips(int tab, int index) const {
    const QRectF r = SSSplitter1[tab]->paneRect(index, QSizeF(pageSize_));
    auto whole = [](double px) { return std::round(platform::toTwips(px)); };
    return QRectF(whole(r.x()), whole(r.y()), whole(r.width()), whole(r.height()));
}

bool GraphicWindow::eventFilter(QObject* watched, QEvent* event) {
    // A tab's page keeps its splitter filling it.
    if (event->type() == QEvent::Resize)
        for (int t = 0; t < kTabs; ++t)
            if (watched == tabMain->page(t)) SSSplitter1[t]->setGeometry(tabMain->page(t)->rect());
    return Form::eventFilter(watched, event);
}

}  // namespace graphics
