#include "mainwindow/WhatsThis.h"

#include "mainwindow/HelpViewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyleHints>
#include <QVBoxLayout>

#include <algorithm>

WhatsThis::WhatsThis(Forms& forms, QObject* parent) : QObject(parent), forms_(forms) {}

WhatsThis::~WhatsThis() {
    leave();
    stopWatching();
}

void WhatsThis::enter(const QList<Form*>& windows) {
    windows_.clear();
    for (Form* w : windows) windows_ << w;
    if (windows_.isEmpty() || active_) return;
    active_ = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    if (!watching_) qApp->installEventFilter(this);
    watching_ = true;
}

void WhatsThis::leave() {
    if (!active_) return;
    active_ = false;
    QApplication::restoreOverrideCursor();
    if (!swallowRelease_) stopWatching();
}

void WhatsThis::stopWatching() {
    if (watching_) qApp->removeEventFilter(this);
    watching_ = false;
    swallowRelease_ = false;
}

namespace {

// The widget a mouse event is for. A real click reaches the window first: taken there, it
// never gives the control the focus (a focus change may commit an entry field).
QWidget* targetOf(QObject* watched, QEvent* event) {
    if (watched->isWidgetType()) return static_cast<QWidget*>(watched);
    if (!watched->isWindowType()) return nullptr;
    return QApplication::widgetAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
}

}  // namespace

bool WhatsThis::eventFilter(QObject* watched, QEvent* event) {
    const bool widgetOrWindow = watched->isWidgetType() || watched->isWindowType();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!active_) {
            if (!swallowRelease_ || !widgetOrWindow) return false;
            // The rest of the double click whose first press ended the mode.
            if (event->type() == QEvent::MouseButtonDblClick ||
                (mouse->button() == pressButton_ &&
                 mouse->timestamp() - pressTime_ < ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval())))
                return true;
            stopWatching();
            return false;
        }
        QWidget* target = targetOf(watched, event);
        if (!target && !watched->isWindowType()) return false;
        swallowRelease_ = true;
        pressTime_ = mouse->timestamp();
        pressButton_ = mouse->button();
        pressed(target, mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        return swallowRelease_ && widgetOrWindow;
    case QEvent::Wheel:
        // The wheel would scroll a list or step a value behind the operator's back.
        return active_ && widgetOrWindow;
    case QEvent::ShortcutOverride:
        // Taken here, a key is no shortcut either; as a key press it is swallowed below.
        if (!active_) return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!active_) return false;
        // No key acts in the mode (Space or Enter would press the focused button); Escape ends it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) leave();
        return true;
    default:
        return false;
    }
}

void WhatsThis::pressed(QWidget* target, const QPoint& at) {
    // Whatever was clicked, the mode ends with this click and the click itself does nothing.
    leave();
    for (QWidget* w = target; w; w = w->parentWidget()) {
        auto* window = qobject_cast<Form*>(w);
        if (!window) continue;
        if (!windows_.contains(window) || !forms_.isLoaded(window)) return;
        const help::TopicTable* table = help::topicTable(window->objectName());
        const help::Topic* topic = table ? help::topicOf(*table, *window, target) : nullptr;
        if (!topic) return;
        WhatsThisTopic& shown = forms_.Load<WhatsThisTopic>();
        shown.showTopic(*table, *topic, window, target);
        shown.showAt(at);
        return;
    }
}

WhatsThis* whatsThisOf(const QObject& frame) {
    return frame.findChild<WhatsThis*>(QString(), Qt::FindDirectChildrenOnly);
}

WhatsThisTopic::WhatsThisTopic(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("WhatsThisTopic"));
    // Goes away with the next click elsewhere or Escape, as a tip does.
    setWindowFlags(Qt::Popup);
    // A frame round it, so it stands apart from the window it opens over.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Border = new QFrame(this);
    Border->setFrameShape(QFrame::Box);
    Border->setFrameShadow(QFrame::Plain);
    Border->setLineWidth(1);
    outer->addWidget(Border);
    auto* layout = new QVBoxLayout(Border);
    Label1 = new QLabel(Border);
    // The text scrolls inside the popup where the screen is too small for it.
    Text = new QScrollArea(Border);
    Text->setFrameShape(QFrame::NoFrame);
    Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text->setWidgetResizable(true);
    Text->viewport()->setAutoFillBackground(false);
    Label2 = new QLabel;
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setAutoFillBackground(false);
    Text->setWidget(Label2);
    More = new QPushButton(Border);
    layout->addWidget(Label1);
    layout->addWidget(Text);
    layout->addWidget(More, 0, Qt::AlignRight);
    connect(More, &QPushButton::clicked, this, [this] { More_Click(); });
}

void WhatsThisTopic::showTopic(const help::TopicTable& table, const help::Topic& topic, const QWidget* window,
                               const QWidget* control) {
    const QString heading = window ? help::controlCaption(topic, *window, control) : help::controlName(topic);
    Label1->setText(QStringLiteral("<b>%1</b>").arg(heading.toHtmlEscaped()));
    Label2->setText(QString::fromUtf8(topic.text));
    More->setText(QStringLiteral("Help page: %1").arg(QString::fromUtf8(table.title)));
    page = helpFolder(forms) + QLatin1Char('/') + help::pageName(table);
    anchor = help::anchor(topic);
}

void WhatsThisTopic::fitTo(const QRect& area) {
    ensurePolished();
    QLayout* layout = Border->layout();
    const QMargins around = layout->contentsMargins() + Border->contentsMargins();
    const int spacing = layout->spacing();
    // As wide as its heading and button need, the text at least 320 pixels, within the area.
    int inner = std::max({320, Label1->sizeHint().width(), More->sizeHint().width()});
    inner = std::min(inner, area.width() - around.left() - around.right());
    const int rest = around.top() + around.bottom() + Label1->sizeHint().height() + More->sizeHint().height() + 2 * spacing;
    int textHeight = Label2->heightForWidth(inner);
    const int room = std::max(area.height() - rest, fontMetrics().height());
    if (textHeight > room) {
        // The scroll bar takes its width from the text, which then needs more lines.
        textHeight = room;
        Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    Text->setFixedSize(inner, textHeight);
    // Its size is its own: nothing the window system or a layout asks shrinks the text under
    // its heading and button.
    setFixedSize(inner + around.left() + around.right(), textHeight + rest);
    layout->activate();
}

void WhatsThisTopic::showAt(const QPoint& at) {
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(at, QSize(640, 480));
    fitTo(area);
    move(at);
    show();
    raise();
    if (!screen) return;
    // A popup that would cross an edge of the work area is moved in from that edge.
    const QRect frame = frameGeometry();
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    move(pos() + QPoint(x, y) - frame.topLeft());
}

void WhatsThisTopic::More_Click() {
    const QString p = page, a = anchor;
    Forms& f = forms;
    forms.Unload(this);
    ShowHtmlHelp(f, p, a);
}
