#include "platform/TabStrip.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>

namespace platform {

bool TabStrip::event(QEvent* e) {
    if (e->type() != QEvent::LayoutRequest || !isVisible() || !updatesEnabled()) return QTabWidget::event(e);
    const auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const QRect bar = tabBar()->geometry(), area = pages ? pages->geometry() : QRect();
    // The base class lays out and asks for a repaint of the whole strip; the repaint is kept
    // back, then asked for when it shows something new.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    const bool taken = QTabWidget::event(e);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    const bool moved = tabBar()->geometry() != bar || (pages && pages->geometry() != area);
    if (moved || currentIndex() != laidOutPage_) {
        laidOutPage_ = currentIndex();
        update();
    }
    return taken;
}

}  // namespace platform
