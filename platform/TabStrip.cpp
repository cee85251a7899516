#include "platform/TabStrip.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <utility>

namespace platform {

TabStrip::TabStrip(QWidget* parent) : QTabWidget(parent) {
    // A bar of our own, as the toolkit makes its own, so that a switch is heard before the
    // stack of pages changes; the stack's notice, once it has, comes before the strip's own.
    auto* bar = new QTabBar(this);
    bar->setObjectName(tabBar()->objectName());
    bar->setDrawBase(tabBar()->drawBase());
    connect(bar, &QTabBar::currentChanged, this, &TabStrip::switching);
    setTabBar(bar);
    if (QStackedWidget* stack = pages()) connect(stack, &QStackedWidget::currentChanged, this, &TabStrip::switched);
}

QStackedWidget* TabStrip::pages() const { return findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly); }

// The stack's updates go off by its own flag alone: the stack then leaves them as they are
// while it hides one page and shows another. Only for a page the stack will change to: its
// notice that it has turns them on again.
void TabStrip::switching(int page) {
    QStackedWidget* stack = pages();
    if (!stack || page < 0 || page >= stack->count() || page == stack->currentIndex() || !stack->updatesEnabled())
        return;
    stack->setAttribute(Qt::WA_ForceUpdatesDisabled, true);
    stack->setAttribute(Qt::WA_UpdatesDisabled, true);
    holding_ = true;
}

void TabStrip::switched() {
    QStackedWidget* stack = pages();
    if (!stack) return;
    restHiddenPages();
    QWidget* shown = currentWidget();
    if (shown) shown->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
    // The page shown is painted whole, before anything the switch's handlers do.
    if (std::exchange(holding_, false))
        stack->setUpdatesEnabled(true);
    else if (shown && stack->updatesEnabled() && !shown->updatesEnabled())
        shown->setUpdatesEnabled(true);
}

// A hidden page's updates go off by its own flags: its controls are hidden with it, so none of
// them needs its own, and turning them on again later is no walk either.
void TabStrip::restHiddenPages() {
    QWidget* shown = currentWidget();
    for (int i = 0; i < count(); ++i) {
        QWidget* page = widget(i);
        if (!page || page == shown || page->testAttribute(Qt::WA_ForceUpdatesDisabled)) continue;
        page->setAttribute(Qt::WA_ForceUpdatesDisabled, true);
        page->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
}

void TabStrip::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    restHiddenPages();
}

bool TabStrip::event(QEvent* e) {
    if (e->type() != QEvent::LayoutRequest || !isVisible() || !updatesEnabled()) return QTabWidget::event(e);
    const QStackedWidget* stack = pages();
    const QRect bar = tabBar()->geometry(), area = stack ? stack->geometry() : QRect();
    // The base class lays out and asks for a repaint of the whole strip; the repaint is kept
    // back, then asked for when it shows something new.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    const bool taken = QTabWidget::event(e);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    const bool moved = tabBar()->geometry() != bar || (stack && stack->geometry() != area);
    if (moved || currentIndex() != laidOutPage_) {
        laidOutPage_ = currentIndex();
        update();
    }
    return taken;
}

}  // namespace platform
