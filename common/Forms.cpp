#include "common/Forms.h"

#include "common/FrameFace.h"
#include "common/FrameHold.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>

Form::Form(Forms& f, QWidget* parent) : QWidget(parent), forms(f) {}
Form::~Form() = default;

platform::Ui& Form::ui() const { return forms.ui; }
platform::Clock& Form::clock() const { return forms.clock; }
LinkState& Form::link() const { return forms.link; }

QMdiSubWindow* Form::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void Form::setCaption(const QString& text) {
    setWindowTitle(text);
    if (auto* s = subWindow()) s->setWindowTitle(text);
}

void Form::showMaximized_() {
    if (auto* s = subWindow()) {
        s->showMaximized();
        show();
        // A window opens at its top-left corner, not where the last one was left scrolled.
        if (QMdiArea* area = s->mdiArea()) {
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        }
    } else {
        showMaximized();
    }
}

void Form::setFormEnabled(bool on) {
    setEnabled(on);
    if (auto* s = subWindow()) s->setEnabled(on);
}

bool Form::formEnabled() const { return isEnabled(); }

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Popups open where they are asked for; the frame and its children have their own places.
    if (placed_ || !isWindow() || windowType() == Qt::Popup || subWindow()) return;
    placed_ = true;
    QWidget* frame = forms.mainFrame ? forms.mainFrame() : nullptr;
    if (frame == this) return;
    placeOnFrame();
}

void Form::placeOnFrame() {
    QWidget* frame = forms.mainFrame ? forms.mainFrame() : nullptr;
    if (frame && !frame->isVisible()) frame = nullptr;
    QScreen* s = frame ? frame->screen() : screen();
    if (!s) return;
    const QRect avail = s->availableGeometry();
    const QRect over = frame ? frame->frameGeometry().intersected(avail) : avail;
    const QSize margins = frameGeometry().size() - size();
    QSize outer = frameGeometry().size();
    if (outer.width() > over.width() || outer.height() > over.height()) {
        outer = outer.boundedTo(over.size());
        resize(outer - margins);
        outer = frameGeometry().size();
    }
    QRect r(QPoint(0, 0), outer);
    r.moveCenter(over.center());
    r.moveLeft(std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() + 1 - r.width())));
    r.moveTop(std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - r.height())));
    move(r.topLeft());
}

void Form::closeEvent(QCloseEvent* e) {
    if (!forms.isLoaded(this)) {
        e->accept();
        return;
    }
    e->ignore();
    if (QueryUnload()) forms.Unload(this);
}

Forms::Forms(platform::Services s)
    : clock(s.clock),
      ui(s.ui),
      settings(s.settings),
      programFolder(std::move(s.programFolder)),
      replies([this](const Form* f) { return isLoaded(f); }),
      frame_(std::make_unique<FrameFace>()),
      printer_(s.printer) {
    // A timer belongs to the nearest window above it; one of a window that is gone never fires.
    clock.ownerUnloaded = [this](const QObject* owner) {
        for (const QObject* o = owner; o; o = o->parent())
            if (const Form* f = qobject_cast<const Form*>(o)) return !isLoaded(f);
        return false;
    };
}

void Forms::setFrame(std::unique_ptr<FrameFace> face) { frame_ = face ? std::move(face) : std::make_unique<FrameFace>(); }

platform::Printer& Forms::printer() {
    if (!printer_) {
        ownPrinter_ = std::make_unique<platform::DefaultPrinter>();
        printer_ = ownPrinter_.get();
    }
    return *printer_;
}

Forms::~Forms() {
    // Last loaded first: children before the frame that holds them.
    while (!order_.empty()) Unload(order_.back());
    // Holds of objects that are not windows outlive the run without reaching back.
    for (FrameHold* h : frameHolds_) h->forms_ = nullptr;
    clock.ownerUnloaded = nullptr;
}

void Forms::place(std::type_index type, Form* w) {
    // The frame loads before its first child.
    if (w->isMdiChild() && attachChild) attachChild(w);
    loaded_[type] = w;
    order_.push_back(w);
    if (w->isDialog()) ui.dialogWindowOpened();
    w->Form_Load();
}

bool Forms::isLoaded(const Form* f) const { return std::find(order_.begin(), order_.end(), f) != order_.end(); }

std::vector<Form*> Forms::loaded() const { return order_; }

bool Forms::holdsFrame(const QObject* owner) const {
    return std::any_of(frameHolds_.begin(), frameHolds_.end(), [owner](const FrameHold* h) { return h->owner_ == owner; });
}

void Forms::addHold(FrameHold* hold) {
    const bool was = frameHeld();
    frameHolds_.push_back(hold);
    if (!was && frameHeldChanged) frameHeldChanged(true);
}

void Forms::dropHold(FrameHold* hold) {
    const auto it = std::find(frameHolds_.begin(), frameHolds_.end(), hold);
    if (it == frameHolds_.end()) return;
    frameHolds_.erase(it);
    if (!frameHeld() && frameHeldChanged) frameHeldChanged(false);
}

void Forms::Unload(Form* f) {
    if (!isLoaded(f)) return;
    order_.erase(std::find(order_.begin(), order_.end(), f));
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it)
        if (it->second == f) {
            loaded_.erase(it);
            break;
        }
    replies.drop(f);
    f->Form_Unload();
    if (f->isDialog()) ui.dialogWindowClosed();
    // Whatever way its long work ended, a window that is gone holds the frame no more.
    for (FrameHold* h : std::vector<FrameHold*>(frameHolds_))
        if (h->owner_ == f) h->release();
    // A window's timers stop with it, even before the widget itself is gone.
    for (platform::Timer* t : f->findChildren<platform::Timer*>()) t->setEnabled(false);
    QWidget* top = f->subWindow() ? static_cast<QWidget*>(f->subWindow()) : f;
    top->hide();
    // A box or dialog runs an event loop of its own, which would delete the window (or the
    // dialog the box belongs to) under the code that opened it: the window is gone for every
    // find, Held and timer now, and freed once the last box has returned.
    ui.whenNoBox([top = QPointer<QWidget>(top)] {
        if (top) top->deleteLater();
    });
}
