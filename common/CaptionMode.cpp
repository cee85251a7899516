/*
 * Reads and writes a window's caption choice in its `info` row, with load() and store() sharing
 * one cleanup for database errors.
 */
#include "common/CaptionMode.h"

#include "platform/Database.h"
#include "platform/Numbers.h"

namespace captionmode {

namespace {

// Call only from a catch block: the bare throw rethrows the exception being handled, after any
// open edit is cancelled.
void failed(platform::Recordset& info, OnFailure onFailure) {
    if (info.editing()) info.CancelUpdate();
    if (onFailure == OnFailure::Throw) throw;
}

}  // namespace

bool descriptions(const QVariant& cell) {
    bool numeric = false;
    const double mode = platform::ToNumber(cell, &numeric);
    return !(numeric && mode == 0);
}

bool load(platform::Recordset& info, int row, OnFailure onFailure) {
    try {
        info.setAbsolutePosition(row);
        if (info.Fields(kColumn).isNull()) {
            info.Edit();
            info.setField(kColumn, 1);
            info.Update();
        }
    } catch (const platform::DbError&) {
        failed(info, onFailure);
    }
    // Read outside the try, so a database error here would reach the caller even under Keep.
    return descriptions(info.Fields(kColumn));
}

void store(platform::Recordset& info, int row, bool descriptions, OnFailure onFailure) {
    try {
        info.setAbsolutePosition(row);
        info.Edit();
        info.setField(kColumn, descriptions ? 1 : 0);
        info.Update();
        info.MoveFirst();
    } catch (const platform::DbError&) {
        failed(info, onFailure);
    }
}

}  // namespace captionmode
