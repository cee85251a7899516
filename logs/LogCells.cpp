/*
 * Converts table cells for the log windows under two policies: wholeOf() throws on a cell it
 * cannot use, readingOf() falls back to the caller's value. guardedRun() turns such a throw into a
 * message box.
 */
#include "logs/LogCells.h"

#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <cmath>

using platform::DbError;

bool isBlank(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

int wholeOf(const QVariant& v) {
    if (v.isNull()) throw DbError(DbError::Other, QStringLiteral("Invalid use of Null"));
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    // Checked before the cast, since converting a double beyond int's range is undefined.
    if (!ok || std::abs(n) > 2147483647.0) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return int(platform::RoundHalfEven(n));
}

double readingOf(const QVariant& v, double none) {
    if (v.isNull()) return none;
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok ? n : none;
}

void guardedRun(platform::Ui& ui, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ui.MsgBox(QString(), QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
    }
}
