#pragma once
// Reading the cells the status windows keep their choices in.
#include "common/SetpointColumns.h"
#include "platform/Database.h"
#include "platform/Numbers.h"

#include <QString>
#include <QVariant>
#include <array>

namespace status_cells {

inline constexpr int kLabelColumn = setpointcol::channel_label;
inline constexpr int kDescriptionColumn = setpointcol::channel_description;
inline constexpr int kBankChannelsColumn = 78;  // bank_channels_1..5, row 0
inline constexpr int kBankCountColumn = 83;     // bank_count, row 0
inline constexpr int kBanks = 5;

// A channel number of 1..highest; an empty, unreadable or out-of-range cell is 0.
inline int channel(const QVariant& v, int highest) {
    bool ok = false;
    const double c = platform::ToNumber(v, &ok);
    if (!ok || c < 1 || c > highest || c != double(qint64(c))) return 0;
    return int(c);
}

// A whole number, 0 when the cell is empty or unreadable.
inline int whole(const QVariant& v) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok ? int(platform::RoundHalfEven(n)) : 0;
}

// A caption as it is stored: text, or a number written without a trailing ".0".
inline QString caption(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return platform::NumText(v.toDouble());
    return v.toString();
}

// The banks' channel counts from setpoints row 0; the cursor is left there.
inline std::array<int, kBanks> bankSizes(platform::Recordset& setpoints) {
    setpoints.MoveFirst();
    std::array<int, kBanks> b{};
    for (int k = 0; k < kBanks; ++k) b[size_t(k)] = whole(setpoints.Fields(kBankChannelsColumn + k));
    return b;
}

// "Bank 1".."Bank 5" by the cumulative limits (channels are numbered bank after bank), else
// "None"; channel 0 is "None".
inline QString bankOf(int c, const std::array<int, kBanks>& sizes) {
    if (c == 0) return QStringLiteral("None");
    int limit = 0;
    for (int k = 0; k < kBanks; ++k) {
        limit += sizes[size_t(k)];
        if (c <= limit) return QStringLiteral("Bank %1").arg(k + 1);
    }
    return QStringLiteral("None");
}

}  // namespace status_cells
