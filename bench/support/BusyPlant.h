#pragma once
// The channel window's benchmarks draw a full plant: every channel connected and printed,
// control types 0-7 in turn, five banks of compressors and condensers.
#include "platform/Database.h"
#include "tests/support/Harness.h"

namespace bench {

inline void busyPlant(testing_support::ProgramFolder& folder) {
    auto db = platform::Database::Open(folder.file(QStringLiteral("t-1.mdb")));
    db->exec(QStringLiteral("UPDATE setpoints SET connected = 1, print_type = 5, channel_control_type = channel % 8"));
    platform::Recordset rs(db, QStringLiteral("setpoints"));
    rs.setAbsolutePosition(0);
    rs.Edit();
    const int counts[] = {6, 6, 5, 5, 5}, condensers[] = {3, 3, 2, 2, 2};
    for (int b = 0; b < 5; ++b) {
        rs.setField(78 + b, 20);
        rs.setField(155 + b, counts[b]);
        rs.setField(160 + b, condensers[b]);
        rs.setField(218 + b, b % 2);
    }
    rs.setField(83, 5);
    rs.Update();
}

}  // namespace bench
