#include "common/HelpTopics.h"

#include <QAction>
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
                    .arg(anchor(*t), controlName(*t), QString::fromUtf8(t->text).toHtmlEscaped());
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

}  // namespace help
