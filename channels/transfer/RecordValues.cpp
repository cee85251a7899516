/*
 * Builds the text of a download record: downloadRecord walks the field table, fetches each carried
 * field through the caller's cell function and joins the plainText results with commas, and
 * downloadEcho derives the reply to compare against.
 */
#include "channels/transfer/RecordValues.h"

#include "link/layouts/ChannelRecord.h"
#include "platform/Numbers.h"

#include <cmath>

namespace transfer {

QVariant numberValue(double n) {
    // Below 9.0e15 the cast cannot overflow or lose a digit: 3.0 becomes the integer 3, while 2.5,
    // NaN and infinities stay doubles.
    if (std::trunc(n) == n && std::fabs(n) < 9.0e15) return QVariant(qlonglong(n));
    return QVariant(n);
}

QString plainText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return QString::number(qlonglong(d));
        QString s = QString::number(d, 'f', 15);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        // Trimming 2.500000000000000 leaves 2.5, but a tiny value trims to "0." and must lose its
        // point too.
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s;
    }
    default: return v.toString();
    }
}

QString downloadRecord(int index, double version, const std::function<QVariant(int column)>& cell) {
    QString record = QString::number(index) + QLatin1Char(',');
    for (const chanrec::Field& f : chanrec::fields()) {
        if (!chanrec::downloadCarries(f.number, index, version)) continue;
        QVariant v = cell(f.column);
        // The null test keeps an empty cell empty instead of sending "1".
        if (chanrec::sentPlusOne(f.column) && !v.isNull() && platform::IsNumeric(v))
            v = numberValue(platform::ToNumber(v) + 1);
        record += plainText(v) + QLatin1Char(',');
    }
    return record;
}

QString downloadEcho(const QString& record) { return record + QStringLiteral("downcheck"); }

}  // namespace transfer
