#include "mainwindow/WhatsThis.h"

#include "mainwindow/HelpViewer.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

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
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!active_) return false;
        QWidget* target = targetOf(watched, event);
        if (!target && !watched->isWindowType()) return false;
        swallowRelease_ = true;
        pressed(target);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!swallowRelease_ || !(watched->isWidgetType() || watched->isWindowType())) return false;
        swallowRelease_ = false;
        if (!active_) stopWatching();
        return true;
    case QEvent::KeyPress:
        if (active_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            leave();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void WhatsThis::pressed(QWidget* target) {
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
        shown.move(QCursor::pos());
        shown.show();
        shown.raise();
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
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label2->setWordWrap(true);
    Label2->setMinimumWidth(320);
    More = new QPushButton(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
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
    adjustSize();
}

void WhatsThisTopic::More_Click() {
    const QString p = page, a = anchor;
    Forms& f = forms;
    forms.Unload(this);
    ShowHtmlHelp(f, p, a);
}
