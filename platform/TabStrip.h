#pragma once
// A tab strip that paints itself again only when a new layout moved something or the page
// changed: the toolkit's own repaints the whole strip, every page on it included, at each layout
// request, and a page switch sends a chain of them up and down the window (two full paints of
// the page for one switch).
// Its hidden pages rest with their updates off, each page on its own: the toolkit turns the
// updates of the whole stack of pages off and on again around a switch, a walk over every control
// of every page (thousands on the channel window) for the two that change.
#include <QTabWidget>

class QStackedWidget;

namespace platform {

class TabStrip : public QTabWidget {
public:
    explicit TabStrip(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void tabInserted(int index) override;

private:
    QStackedWidget* pages() const;
    void switching(int page);
    void switched();
    void restHiddenPages();
    int laidOutPage_ = -2;   // the page of the last layout that painted
    bool holding_ = false;   // the stack's updates are off for a switch under way
};

}  // namespace platform
