/*
 * Supplies the answers used while no frame is installed, and free functions that forward to the
 * current face; Forms never holds a null one, so they call it unchecked.
 */
#include "common/FrameFace.h"

#include "common/Forms.h"

bool FrameFace::runWindowUnload(const QString&, const std::function<void()>& alsoUnload) {
    // Tested because the free runWindowUnload passes an empty function by default, and calling
    // that would throw.
    if (alsoUnload) alsoUnload();
    return false;
}

bool FrameFace::showHtmlHelp(const QString&, const QString&) { return false; }

void FrameFace::showHelpTopic(const QStringList&, int) {}

bool FrameFace::stopStatusPolling(GuardCaller, QString*) { return true; }

bool windowOpen(const Forms& forms, ReplyQuestion flag) { return forms.replies.ask(flag) > 0; }

bool runWindowUnload(Forms& forms, const QString& window, const std::function<void()>& alsoUnload) {
    return forms.frame().runWindowUnload(window, alsoUnload);
}

bool ShowHtmlHelp(Forms& forms, const QString& path, const QString& anchor) {
    return forms.frame().showHtmlHelp(path, anchor);
}

void ShowHelpTopic(Forms& forms, const QStringList& titles, int Index) { forms.frame().showHelpTopic(titles, Index); }
