#pragma once
// Channel captions as the chart and the channel picker show them: the text of the channel's
// setpoints row, channel_label (column 24) or channel_description (column 25).
#include "common/SetpointColumns.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>

namespace captions {
inline constexpr int kLabelColumn = setpointcol::channel_label;
inline constexpr int kDescriptionColumn = setpointcol::channel_description;

// 0 labels, 1 descriptions: the picker's caption mode cell, read as every window reads its mode cell.
int storedMode(platform::Database& db);
// Captions of channels 1-216 (index 0 = channel 1) in the given mode.
QStringList read(platform::Database& db, int mode);
// One channel's caption on the database's stored mode. Throws DbError for a channel without a row.
QString channel(platform::Database& db, int channel);
}  // namespace captions
