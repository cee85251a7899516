#pragma once
// The box that tells the operator a set point was not valid and now holds its default: after
// an upload read it from the unit, and after the database verification found it in the file.
// The two differ only in their title, first line and how the default is said.
#include <QString>

namespace platform {
class Ui;
}

namespace invalidsetpoint {

enum class Found {
    FromUnit,    // an upload's record ("Update Not Completed")
    InDatabase,  // the verification of the unit database ("Data Base Corrupt")
};

void show(platform::Ui& ui, Found where, int channel, const QString& name, const QString& dflt);

}  // namespace invalidsetpoint
