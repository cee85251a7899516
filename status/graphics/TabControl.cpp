/*
 * Keeps a tab row and a page stack in step by index, page i belonging to tab i. However the
 * current tab changes, the row's own currentChanged signal does the work: it selects the page,
 * shows or hides the stack and is passed on as the control's signal. So setTab and the key handler
 * need only move the row.
 */
#include "status/graphics/TabControl.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabBar>

namespace graphics {

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(false);
    bar_->setFocusPolicy(Qt::StrongFocus);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < pages_->count()) pages_->setCurrentIndex(index);
        pages_->setVisible(index >= 0 && bar_->isTabVisible(index));
        emit currentChanged(index);
    });
}

void TabControl::addTab(QWidget* page, const QString& caption) {
    // The page goes in before its tab. Adding the first tab makes it current and emits
    // currentChanged(0) at once, and the constructor's handler can select a page only if the stack
    // already holds it.
    pages_->addWidget(page);
    bar_->addTab(caption);
    place();
}

int TabControl::count() const { return bar_->count(); }
QString TabControl::TabCaption(int index) const { return bar_->tabText(index); }
void TabControl::setTabCaption(int index, const QString& caption) { bar_->setTabText(index, caption); }
bool TabControl::TabVisible(int index) const { return bar_->isTabVisible(index); }

void TabControl::setTabVisible(int index, bool visible) {
    bar_->setTabVisible(index, visible);
    const int current = bar_->currentIndex();
    // With every tab hidden no page shows.
    pages_->setVisible(current >= 0 && bar_->isTabVisible(current));
}

int TabControl::Tab() const { return bar_->currentIndex(); }
void TabControl::setTab(int index) { bar_->setCurrentIndex(index); }
QWidget* TabControl::page(int index) const { return pages_->widget(index); }

QRect TabControl::pageRect(const QSize& size) const {
    // The size hint does not depend on the row having been laid out. With a row 30 high, a control
    // of 400 by 300 gives pages at (0, 30) of 400 by 270; a control lower than the row gives
    // height 0, not a negative one.
    const int h = bar_->sizeHint().height();
    return QRect(0, h, size.width(), std::max(0, size.height() - h));
}

void TabControl::resizeEvent(QResizeEvent*) { place(); }

void TabControl::place() {
    const QRect pages = pageRect(size());
    bar_->setGeometry(0, 0, width(), pages.top());
    pages_->setGeometry(pages);
}

void TabControl::keyPressEvent(QKeyEvent* e) {
    // Ctrl+Tab and Ctrl+Page Down go to the next visible tab, with Shift or Page Up back.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    int step = 0;
    if (ctrl && e->key() == Qt::Key_Tab) step = 1;
    // Qt reports Shift+Tab as Key_Backtab, so Shift itself is not tested.
    if (ctrl && e->key() == Qt::Key_Backtab) step = -1;
    if (ctrl && e->key() == Qt::Key_PageDown) step = 1;
    if (ctrl && e->key() == Qt::Key_PageUp) step = -1;
    if (!step || count() == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    int i = Tab();
    for (int n = 0; n < count(); ++n) {
        // Adding count() keeps the remainder from going negative: of five tabs, one step back from
        // 0 gives (0 - 1 + 5) % 5 = 4. The loop ends after one full round, so it also stops when
        // no tab is visible.
        i = (i + step + count()) % count();
        if (TabVisible(i)) {
            setTab(i);
            break;
        }
    }
    e->accept();
}

}  // namespace graphics
