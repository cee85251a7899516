#pragma once
// While an upload, a transfer or a verification runs, the controls that would move or replace
// its recordset, its table or its file are disabled, and each comes back as it was when the run
// ends, whichever way it ends. Each window keeps its own list of those controls.
#include "common/FrameHold.h"

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

class Forms;

class BusyRule {
public:
    // Disables the controls (a second begin adds its controls to the run).
    void begin(std::initializer_list<QWidget*> controls);
    // The frame's controls that would close or replace `owner` (toolbar, View and Close items,
    // Exit, close boxes) are held too, until end().
    void holdFrame(Forms& forms, const QObject* owner);
    // Gives the controls back as they were at the begin; nothing when no run is on.
    void end();
    bool running() const { return running_; }

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> held_;
    FrameHold frame_;
    bool running_ = false;
};
