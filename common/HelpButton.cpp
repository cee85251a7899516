/*
 * Maps a topic title to the path of its help page, or of the index when no such file exists.
 */
#include "common/HelpButton.h"

#include "common/Forms.h"

#include <QFileInfo>
#include <QRegularExpression>

QString helpFolder(const Forms& forms) { return forms.programFolder + QStringLiteral("/help"); }

QString helpTopicPage(const QString& folder, const QString& title) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    // "Alarm Log (2)" becomes "alarm-log-2-"; the loops below trim the dashes at the ends.
    QString name = title.toLower().replace(others, QStringLiteral("-"));
    while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-'))) name.chop(1);
    const QString page = folder + QLatin1Char('/') + name + QStringLiteral(".html");
    if (!name.isEmpty() && QFileInfo(page).isFile()) return page;
    return folder + QStringLiteral("/index.html");
}
