/*
 * Turns a tree of named panes and relative sizes into nested QSplitters and keeps three things in
 * step: the tree in model_, the pane widgets in panes_ and the splitters built from both. Index i
 * must mean the same leaf in the tree and in panes_. A change of structure alters those two first
 * and then calls rebuild(), which discards the splitters and builds new ones around the surviving
 * panes. A dragged bar writes its sizes back into the tree, and mouse events on panes and
 * splitters leave as signals in this widget's coordinates.
 */
#include "status/graphics/PaneSplitter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <cmath>

namespace graphics {

// A pane: keeps its control filling it.
class PaneSplitter::Pane : public QWidget {
public:
    explicit Pane(QWidget* parent) : QWidget(parent) {}
    QPointer<QWidget> control;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (control) control->setGeometry(rect());
    }
};

namespace {
// QSplitter sizes are whole numbers: relative sizes are passed on at this scale.
constexpr double kSizeScale = 100000.0;
}  // namespace

PaneSplitter::PaneSplitter(QWidget* parent) : QWidget(parent) { setLayout(defaultLayout()); }

void PaneSplitter::setLayout(const PaneNode& root) {
    // The controls leave first: deleting a pane deletes its child widgets too.
    for (size_t i = 0; i < panes_.size(); ++i) setControl(int(i), nullptr);
    for (Pane* p : panes_) delete p;
    panes_.clear();
    model_ = root;
    const int n = graphics::paneCount(model_);
    for (int i = 0; i < n; ++i) panes_.push_back(new Pane(this));
    rebuild();
}

QString PaneSplitter::paneName(int index) const {
    if (index < 0 || index >= paneCount()) return {};
    return graphics::panes(model_)[size_t(index)]->name;
}

void PaneSplitter::setPaneName(int index, const QString& name) {
    if (index < 0 || index >= paneCount()) return;
    graphics::panes(model_)[size_t(index)]->name = name;
}

int PaneSplitter::paneByName(const QString& name) const { return paneIndex(model_, name); }

int PaneSplitter::paneAt(const QPointF& point) const {
    if (isVisible()) {
        for (size_t i = 0; i < panes_.size(); ++i) {
            const Pane* p = panes_[i];
            if (!p->isVisible()) continue;
            const QRectF r(QPointF(p->mapTo(this, QPoint(0, 0))), QSizeF(p->size()));
            if (r.contains(point)) return int(i);
        }
        return -1;
    }
    // Off screen the pane widgets may not have been laid out yet, so the rectangles are worked out
    // from the model and the current size instead.
    const auto rects = paneRects(model_, QRectF(QPointF(0, 0), QSizeF(size())), barWidth_);
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point)) return int(i);
    return -1;
}

QRectF PaneSplitter::paneRect(int index, const QSizeF& size) const {
    const auto rects = paneRects(model_, QRectF(QPointF(0, 0), size), barWidth_);
    if (index < 0 || index >= int(rects.size())) return {};
    return rects[size_t(index)];
}

QWidget* PaneSplitter::control(int index) const {
    if (index < 0 || index >= paneCount()) return nullptr;
    return panes_[size_t(index)]->control;
}

void PaneSplitter::setControl(int index, QWidget* c) {
    if (index < 0 || index >= paneCount()) return;
    Pane* p = panes_[size_t(index)];
    if (p->control == c) return;
    if (QWidget* old = p->control) {
        // An explicitly hidden child stays hidden when its parent is shown, so the control does
        // not appear loose over the panes. As a child of this widget it also survives the deletion
        // of its old pane.
        old->hide();
        old->setParent(this);
        old->hide();
    }
    p->control = c;
    if (!c) return;
    // A control leaves any other pane it filled.
    for (Pane* other : panes_)
        if (other != p && other->control == c) other->control = nullptr;
    // setParent() hides a widget, so show() has to come last. The geometry is set by hand because
    // the pane's resizeEvent() runs only when the pane itself changes size.
    c->setParent(p);
    c->setGeometry(p->rect());
    c->show();
}

QWidget* PaneSplitter::paneWidget(int index) const {
    if (index < 0 || index >= paneCount()) return nullptr;
    return panes_[size_t(index)];
}

bool PaneSplitter::splitPane(const QString& name, SplitKind kind) {
    const int index = paneByName(name);
    if (index < 0) return false;
    QString fresh;
    // The counter is not set back by setLayout(), and names already taken are skipped: with a pane
    // "new 1" present, a first split yields "new 2".
    do fresh = QStringLiteral("new %1").arg(++newNames_);
    while (paneByName(fresh) >= 0);
    if (!graphics::splitPane(model_, index, kind, fresh)) return false;
    panes_.insert(panes_.begin() + index + 1, new Pane(this));
    rebuild();
    return true;
}

bool PaneSplitter::removePane(const QString& name) {
    const int index = paneByName(name);
    if (index < 0) return false;
    // The model may refuse; only after it agrees is the widget touched. setControl() still finds
    // the index because it goes by panes_, which is shortened last.
    if (!graphics::removePane(model_, index)) return false;
    setControl(index, nullptr);
    delete panes_[size_t(index)];
    panes_.erase(panes_.begin() + index);
    rebuild();
    return true;
}

void PaneSplitter::setBarLocked(bool locked) {
    locked_ = locked;
    applyBars();
}

void PaneSplitter::setBarWidth(int pixels) {
    barWidth_ = pixels;
    applyBars();
}

void PaneSplitter::applyBars() {
    for (QSplitter* s : splitters_) {
        s->setHandleWidth(barWidth_);
        // Handle 0 of a QSplitter is never shown; the bar before part i is handle i, so counting
        // starts at 1.
        for (int i = 1; i < s->count(); ++i) s->handle(i)->setEnabled(!locked_);
    }
}

void PaneSplitter::resizeEvent(QResizeEvent*) {
    if (top_) top_->setGeometry(rect());
}

// Follows child indices down from the root: {1, 0} is the first part of the second part, and an
// empty path is the root. A path outlasts changes to the nested vectors, where a stored pointer
// could dangle.
PaneNode* PaneSplitter::nodeAt(const std::vector<int>& path) {
    PaneNode* n = &model_;
    for (int i : path) {
        if (i < 0 || size_t(i) >= n->parts.size()) return nullptr;
        n = &n->parts[size_t(i)];
    }
    return n;
}

// Works depth first; next runs through panes_ across all levels, so each leaf takes the next
// widget in order.
QWidget* PaneSplitter::build(PaneNode& node, std::vector<int> path, size_t& next) {
    if (node.isPane()) return panes_[next++];
    auto* s = new QSplitter(node.kind == SplitKind::Columns ? Qt::Horizontal : Qt::Vertical);
    s->setChildrenCollapsible(false);
    s->setOpaqueResize(true);
    splitters_.push_back(s);
    for (size_t i = 0; i < node.parts.size(); ++i) {
        std::vector<int> sub = path;
        sub.push_back(int(i));
        s->addWidget(build(node.parts[i], sub, next));
    }
    double total = 0;
    for (double v : node.sizes) total += v;
    QList<int> sizes;
    // Sizes 1 and 3 become 25000 and 75000, which QSplitter fits to the real width in that ratio.
    // The minimum of 1 keeps a tiny share from rounding to 0.
    for (double v : node.sizes) sizes << std::max(1, int(std::lround(v / total * kSizeScale)));
    s->setSizes(sizes);
    // The operator's drag becomes the layout's sizes.
    connect(s, &QSplitter::splitterMoved, this, [this, s, path] {
        PaneNode* n = nodeAt(path);
        if (!n || n->parts.size() != size_t(s->count())) return;
        const QList<int> now = s->sizes();
        // All sizes are checked before the first is written, so the model takes over a whole set
        // or nothing.
        for (int i = 0; i < now.size(); ++i)
            if (now[i] <= 0) return;
        // Pixels may replace the former units because build() divides by the total: 300 and 100
        // are rebuilt as 75000 and 25000.
        for (int i = 0; i < now.size(); ++i) n->sizes[size_t(i)] = now[i];
    });
    return s;
}

void PaneSplitter::rebuild() {
    // The panes outlive the splitters that hold them.
    for (Pane* p : panes_) p->setParent(this);
    for (QSplitter* s : splitters_) s->removeEventFilter(this);
    // Deleting the top splitter deletes the nested ones with it. With a single pane top_ is that
    // pane, which the cast spares.
    if (auto* old = qobject_cast<QSplitter*>(top_.data())) delete old;
    top_ = nullptr;
    splitters_.clear();
    size_t next = 0;
    QWidget* top = build(model_, {}, next);
    top->setParent(this);
    top->setGeometry(rect());
    top->show();
    for (Pane* p : panes_) p->show();
    top_ = top;
    applyBars();
    for (QSplitter* s : splitters_) {
        s->setMouseTracking(true);
        s->installEventFilter(this);
        for (int i = 1; i < s->count(); ++i) s->handle(i)->installEventFilter(this);
    }
    for (Pane* p : panes_) {
        p->setMouseTracking(true);
        // Panes keep their filter from the previous rebuild, so it is taken off before being put
        // on again.
        p->removeEventFilter(this);
        p->installEventFilter(this);
    }
}

bool PaneSplitter::eventFilter(QObject* watched, QEvent* event) {
    // Handles only report press and release; the event goes on to the handle, or the bar could not
    // be dragged.
    if (qobject_cast<QSplitterHandle*>(watched)) {
        if (event->type() == QEvent::MouseButtonPress) emit resizeStarted();
        if (event->type() == QEvent::MouseButtonRelease) emit resizeEnded();
        return QWidget::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove) return QWidget::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    auto* e = static_cast<QMouseEvent*>(event);
    // A press at (10, 20) in a pane whose corner lies at (200, 0) is reported at (210, 20).
    const QPointF at = QPointF(w->mapTo(this, QPoint(0, 0))) + e->position();
    if (type == QEvent::MouseButtonPress)
        emit mouseDown(e->button(), e->modifiers(), at, e->globalPosition().toPoint());
    else
        emit mouseMoved(e->buttons(), e->modifiers(), at);
    // Consumed here, since an ignored event would climb from the pane to its splitter and be
    // reported a second time.
    return true;
}

}  // namespace graphics
