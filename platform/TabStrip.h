#pragma once
// A tab strip that paints itself again only when a new layout moved something or the page
// changed: the toolkit's own repaints the whole strip, every page on it included, at each layout
// request, and a page switch sends a chain of them up and down the window (two full paints of
// the page for one switch).
#include <QTabWidget>

namespace platform {

class TabStrip : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

protected:
    bool event(QEvent* e) override;

private:
    int laidOutPage_ = -2;  // the page of the last layout that painted
};

}  // namespace platform
