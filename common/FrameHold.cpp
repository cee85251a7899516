/*
 * Pairs each addHold made here with at most one dropHold.
 */
#include "common/FrameHold.h"

#include "common/Forms.h"

void FrameHold::take(Forms& forms, const QObject* owner) {
    if (forms_ == &forms && owner_ == owner) return;
    release();
    forms_ = &forms;
    owner_ = owner;
    forms.addHold(this);
}

void FrameHold::release() {
    if (!forms_) return;
    Forms* forms = forms_;
    // Cleared first, so a release() reached again from dropHold returns at once.
    forms_ = nullptr;
    forms->dropHold(this);
    owner_ = nullptr;
}
