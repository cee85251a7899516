#pragma once
// What a window needs of the outside world, handed to it through Forms.
#include <QString>

namespace platform {

class Clock;
class Ui;
class SettingsStore;
class Printer;

struct Services {
    Clock& clock;
    Ui& ui;
    SettingsStore& settings;
    QString programFolder;  // holds every data file; becomes the working folder at start-up
    Printer* printer = nullptr;  // none: the system's default printer
};

}  // namespace platform
