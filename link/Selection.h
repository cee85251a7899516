#pragma once
// What the function windows read of the selection window, and ask of it, without reaching into
// it: the unit shown, the registry file, its database failure and whether it may be used.
#include <QString>

class Forms;

namespace selection {

// The ID (Text1(0)) and name (Text1(1)) of the unit shown; empty while the window is not loaded.
QString unitId(const Forms& forms);
QString unitName(const Forms& forms);
// The registry file in use; empty while the window is not loaded.
QString registryPath(const Forms& forms);
// A unit database failed under a window: a second later every function window closes.
void databaseFailed(Forms& forms);
// Long work keeps the selection window from deleting or compacting the database it uses.
void setEnabled(Forms& forms, bool on);

}  // namespace selection
