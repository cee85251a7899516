#include "common/HelpTopics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QHash>

namespace help {

const TopicTable* topicTable(const QString& window) {
    for (const TopicTable* t : topicTables())
        if (window == QLatin1String(t->window)) return t;
    return nullptr;
}

QList<const Topic*> topicsOf(const TopicTable& table) {
    QList<const Topic*> out;
    for (const Topic& t : table.topics) out << &t;
    for (const Topic& t : table.shared) out << &t;
    return out;
}

QString controlName(const Topic& t) {
    const QString name = QString::fromLatin1(t.control);
    return t.index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(t.index);
}

QString anchor(const Topic& t) {
    const QString name = QString::fromLatin1(t.control);
    return t.index < 0 ? name : QStringLiteral("%1-%2").arg(name).arg(t.index);
}

QString pageName(const TopicTable& table) { return QString::fromLatin1(table.window) + QStringLiteral(".html"); }

QString helpPage(const TopicTable& table) {
    const QString title = QString::fromUtf8(table.title).toHtmlEscaped();
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "</head>\n<body>\n<h1>%1</h1>\n<p><a href=\"index.html\">Frostrel Help</a></p>\n")
                       .arg(title);
    // The name anchor is the one the help window scrolls to; the id serves other browsers.
    for (const Topic* t : topicsOf(table))
        html += QStringLiteral("<h3 id=\"%1\"><a name=\"%1\"></a>%2</h3>\n<p>%3</p>\n")
                    .arg(anchor(*t), heading(*t).toHtmlEscaped(), QString::fromUtf8(t->text).toHtmlEscaped());
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

QList<QWidget*> widgetsOf(const Topic& t, const QWidget& window) {
    if (t.widgets) return t.widgets(window);
    const QString name = QString::fromLatin1(t.control);
    QList<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>(name)) out << w;
    // Toolbar and menu entries are actions: the operator clicks the widgets that show them.
    for (QAction* a : window.findChildren<QAction*>(name))
        for (QObject* o : a->associatedObjects())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->inherits("QMenu")) out << w;
    return out;
}

const Topic* topicOf(const TopicTable& table, const QWidget& window, const QWidget* clicked) {
    // An element's own row wins over the row of its whole array.
    QHash<const QWidget*, const Topic*> owner;
    const QList<const Topic*> topics = topicsOf(table);
    for (const Topic* t : topics)
        if (t->index < 0)
            for (QWidget* w : widgetsOf(*t, window)) owner.insert(w, t);
    for (const Topic* t : topics)
        if (t->index >= 0)
            for (QWidget* w : widgetsOf(*t, window)) owner.insert(w, t);
    for (const QWidget* w = clicked; w && w != &window; w = w->parentWidget())
        if (const Topic* t = owner.value(w)) return t;
    return nullptr;
}

namespace {

QString withoutMnemonics(QString t) {
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t.simplified();
}

// The label laid out just before the widget, in its layout or one nested in it; in a grid, only
// one on the same row to its left (a title above is no label of the box under it).
QLabel* labelBefore(QLayout* layout, const QWidget* w) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            auto* l = i > 0 ? qobject_cast<QLabel*>(layout->itemAt(i - 1)->widget()) : nullptr;
            if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && l) {
                int row = 0, column = 0, rows = 0, columns = 0, labelRow = 0, labelColumn = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                grid->getItemPosition(i - 1, &labelRow, &labelColumn, &rows, &columns);
                if (labelRow != row || labelColumn >= column) return nullptr;
            }
            return l && !l->text().trimmed().isEmpty() ? l : nullptr;
        }
        if (QLabel* l = labelBefore(item->layout(), w)) return l;
    }
    return nullptr;
}

// The caption a control shows on itself: a button's text, a frame's title.
QString ownCaption(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().trimmed().isEmpty())
        return withoutMnemonics(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().trimmed().isEmpty())
        return withoutMnemonics(g->title());
    return {};
}

// A label's text, or the label set beside a control.
QString labelOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w); l && !l->text().trimmed().isEmpty() && !Qt::mightBeRichText(l->text()))
        return withoutMnemonics(l->text());
    for (QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w && !l->text().trimmed().isEmpty()) return withoutMnemonics(l->text());
    const QWidget* parent = w->parentWidget();
    if (QLabel* l = labelBefore(parent ? parent->layout() : nullptr, w)) return withoutMnemonics(l->text());
    return {};
}

// The name a topic's text starts with, as in "Connect: opens the port ..."; none when the text
// starts with a sentence instead.
QString textHeading(const Topic& t) {
    constexpr qsizetype kLongest = 40;
    const QString text = QString::fromUtf8(t.text);
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    if (colon <= 0 || colon > kLongest) return {};
    const QString heading = text.left(colon);
    return heading.contains(QLatin1String(". ")) ? QString() : heading;
}

}  // namespace

QString heading(const Topic& t) {
    if (t.seen) return QString::fromUtf8(t.seen);
    const QString fromText = textHeading(t);
    return fromText.isEmpty() ? controlName(t) : fromText;
}

QString controlCaption(const Topic& t, const QWidget& window, const QWidget* clicked) {
    const QList<QWidget*> widgets = widgetsOf(t, window);
    const QWidget* control = widgets.isEmpty() ? nullptr : widgets.front();
    for (QWidget* w : widgets)
        for (const QWidget* c = clicked; c && c != &window; c = c->parentWidget())
            if (c == w) control = w;
    // A caption of its own names the very element clicked, and so does the label beside an
    // element of an array; otherwise the table's word beats a label's text, which may be a value.
    QString caption = control ? ownCaption(control) : QString();
    const bool array = t.index < 0 && widgets.size() > 1;
    if (caption.isEmpty() && array && control) caption = labelOf(control);
    if (caption.isEmpty() && t.seen) caption = QString::fromUtf8(t.seen);
    if (caption.isEmpty() && control) caption = labelOf(control);
    return caption.isEmpty() ? heading(t) : caption;
}

}  // namespace help
