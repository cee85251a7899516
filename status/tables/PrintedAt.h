#pragma once
// When a status report was printed, in one form for every status report: the computer's date
// in the system's short date form, three blanks, and its time in the system's time form
// (hours, minutes and seconds; no time zone).
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

inline QString statusTimeText(const QTime& time) {
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    format.remove(zone);
    return locale.toString(time, format.trimmed());
}

inline QString printedAt(const QDateTime& now) {
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") + statusTimeText(now.time());
}
