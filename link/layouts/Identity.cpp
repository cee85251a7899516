/*
 * Judges the end of the receive buffer in steps, version first and then ID, and returns at the
 * first step that fails. The version is kept even when the ID is refused; the display fields are
 * filled only for the selected unit.
 */
#include "link/layouts/Identity.h"

#include "platform/Numbers.h"

namespace identity {

Check check(const QString& buffer, const QString& unitId) {
    // A buffer shorter than kLength is taken whole, so the offsets then count from its first
    // character.
    const QString record = buffer.right(kLength);
    Check c;
    const QString versionField = record.mid(0, 3);
    const QString idField = record.mid(7, 5);
    if (!platform::IsNumeric(versionField)) return c;
    c.version = versionField.trimmed();
    if (!platform::IsNumeric(idField)) {
        c.verdict = Verdict::InvalidId;
        return c;
    }
    // Both sides are compared as text, so unitId must be written the way NumText writes a number.
    if (platform::NumText(platform::ToNumber(idField) / 1) != unitId) {
        c.verdict = Verdict::WrongId;
        return c;
    }
    c.verdict = Verdict::Taken;
    c.versionText = record.mid(0, 7);
    c.resets = record.mid(12, 5);
    c.time = record.mid(17, 22);
    return c;
}

}  // namespace identity
