/*
 * Reads caption texts by position: a column by its ordinal, which is first turned into a name, and
 * a channel by its place in rowid order. channel() takes the mode from the stored cell through
 * storedMode(), while read() leaves the choice to its caller.
 */
#include "logs/ChannelCaptions.h"

#include "common/CaptionMode.h"
#include "logs/LogCells.h"

using platform::Database;
using platform::DbError;

namespace captions {

namespace {
// An ordinal outside the table throws here, before any query is built from it.
QString columnName(Database& db, const QString& table, int column) {
    const QStringList names = db.columns(table);
    if (column < 0 || column >= names.size())
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    return Database::quote(names[column]);
}
}  // namespace

int storedMode(Database& db) {
    const auto rows = db.select(QStringLiteral("SELECT ") + columnName(db, QStringLiteral("info"), cells::caption_mode_picker.column) +
                                    QStringLiteral(" FROM info ORDER BY rowid LIMIT 1 OFFSET ?"),
                                {cells::caption_mode_picker.row});
    if (rows.isEmpty()) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    return captionmode::descriptions(rows.first().value(0)) ? 1 : 0;
}

// A mode other than 1 reads the labels. The list is only as long as the rows found, so a short
// table gives fewer captions.
QStringList read(Database& db, int mode) {
    const QString col = columnName(db, QStringLiteral("setpoints"), mode == 1 ? kDescriptionColumn : kLabelColumn);
    QStringList out;
    const QString sql = QStringLiteral("SELECT ") + col + QStringLiteral(" FROM setpoints ORDER BY rowid LIMIT ?");
    for (const QVariantList& r : db.select(sql, {setpointcol::kRows}))
        out << r.value(0).toString();
    return out;
}

QString channel(Database& db, int channel) {
    const QString col = columnName(db, QStringLiteral("setpoints"), storedMode(db) == 1 ? kDescriptionColumn : kLabelColumn);
    // Channel 1 is offset 0. Without the range check channel 0 would ask for offset -1, which
    // SQLite treats as 0, and get channel 1's caption.
    const auto rows = channel >= 1 && channel <= setpointcol::kRows
                          ? db.select(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM setpoints ORDER BY rowid LIMIT 1 OFFSET ?"), {channel - 1})
                          : QList<QVariantList>{};
    if (rows.isEmpty()) throw DbError(DbError::Other, QStringLiteral("Channel %1 has no caption.").arg(channel));
    return rows.first().value(0).toString();
}

}  // namespace captions
