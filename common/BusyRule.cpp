/*
 * Disables a run's controls and holds the frame until end() restores the saved states.
 */
#include "common/BusyRule.h"

void BusyRule::begin(std::initializer_list<QWidget*> controls) {
    running_ = true;
    for (QWidget* w : controls) {
        if (!w) continue;
        bool known = false;
        for (const auto& [held, was] : held_) known = known || held == w;
        // Saved once, before disabling, since a repeat would record false; isEnabled() would also
        // be false under a disabled parent.
        if (!known) held_.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
        w->setEnabled(false);
    }
}

void BusyRule::holdFrame(Forms& forms, const QObject* owner) {
    running_ = true;
    frame_.take(forms, owner);
}

void BusyRule::end() {
    if (!running_) return;
    running_ = false;
    frame_.release();
    for (const auto& [w, was] : held_)
        if (w) w->setEnabled(was);
    held_.clear();
}
