#pragma once
// What a window paints: the paint events of chosen controls counted, the event loop run until
// the repaints a change asked for are all done, and the window's picture on its screen.
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace testing_support {

class PaintCounter : public QObject {
public:
    void watch(QWidget* w) {
        w->installEventFilter(this);
        counts_[w] = 0;
    }
    int of(const QWidget* w) const { return counts_.value(w); }
    void reset() {
        for (auto& n : counts_) n = 0;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++counts_[o];
        return false;
    }

private:
    QHash<const QObject*, int> counts_;
};

// A change's repaints come as a chain of posted events (layouts asking their parents for a new
// layout, then the repaint): passes of the loop until the chain has long ended. No time passes.
inline void settle() {
    for (int pass = 0; pass < 40; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// What the screen shows of a top window, and what a full paint of it now draws.
inline QImage onScreen(QWidget* top) {
    return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
inline QImage paintedAfresh(QWidget* top) { return top->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace testing_support
