#pragma once
// The loaded windows of one program run. A window reaches another through find<W>() (null when
// it is not loaded: a notice aimed at a closed window never loads it) or Load<W>().
#include "common/LinkState.h"
#include "common/ReplyRoutes.h"
#include "platform/Services.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

class QMdiSubWindow;
class Forms;
class FrameFace;
class FrameHold;

namespace platform {
class Clock;
class Ui;
class SettingsStore;
class Printer;
}  // namespace platform

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(Forms& forms, QWidget* parent = nullptr);
    ~Form() override;

    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    // Children of the main frame live in its window area; the rest are top-level windows.
    virtual bool isMdiChild() const { return false; }
    // A dialog of another window (that window waits while it is loaded): counted with the boxes
    // and dialogs open (platform::Ui::openBoxes) from its load to its unload.
    virtual bool isDialog() const { return false; }

    Forms& forms;
    platform::Ui& ui() const;
    platform::Clock& clock() const;
    LinkState& link() const;

    QMdiSubWindow* subWindow() const;
    // Caption of the window (of its frame when it is a child of the main frame).
    void setCaption(const QString& text);
    void showMaximized_();
    void setFormEnabled(bool on);
    bool formEnabled() const;

    // A window of its own (a dialog) comes up centred on the main frame, inside the screen's
    // work area; one larger than that area is cut to it (its body scrolls where it must).
    void placeOnFrame();

protected:
    // The title-bar close button asks the window to unload; ignore() to keep it.
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    virtual bool QueryUnload() { return true; }

private:
    bool placed_ = false;
};

class Forms {
public:
    explicit Forms(platform::Services services);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    platform::Clock& clock;
    platform::Ui& ui;
    platform::SettingsStore& settings;
    const QString programFolder;
    LinkState link;
    // The replies and questions each loaded window takes from the dispatcher.
    ReplyRoutes replies;
    // Every report prints through this one.
    platform::Printer& printer();

    template <class W>
    W* find() const {
        auto it = loaded_.find(std::type_index(typeid(W)));
        return it == loaded_.end() ? nullptr : static_cast<W*>(it->second);
    }

    // Loads the window (running its Form_Load) unless it is loaded already.
    template <class W>
    W& Load() {
        if (W* w = find<W>()) return *w;
        W* w = new W(*this);
        place(std::type_index(typeid(W)), w);
        return *w;
    }

    template <class W>
    void Unload() {
        if (W* w = find<W>()) Unload(w);
    }
    // Unloads at once (Form_Unload, its routes and timers gone, hidden, out of find), but the
    // widget is freed only when no box or dialog is open (platform::Ui::whenNoBox): a box or a
    // window load lets replies and timers run, and whichever of them closed a window, nothing is
    // ever deleted under its own running box. Code going on after a box holds its windows in
    // Held or finds them again.
    void Unload(Form* f);
    bool isLoaded(const Form* f) const;
    std::vector<Form*> loaded() const;

    // Set by the main frame: gives an MDI child its place (loading the frame first).
    std::function<void(Form*)> attachChild;
    // Set by the main frame: the frame when it is loaded (dialogs are placed over it).
    std::function<QWidget*()> mainFrame;
    // What the windows ask of the frame above them (common/FrameFace); installed by the frame.
    FrameFace& frame() const { return *frame_; }
    void setFrame(std::unique_ptr<FrameFace> face);

    // Long work holds the frame through a FrameHold (common/FrameHold), one way for all of it;
    // unloading a window ends its holds.
    bool frameHeld() const { return !frameHolds_.empty(); }
    bool holdsFrame(const QObject* owner) const;
    // `owner`'s is the one hold.
    bool holdsFrameAlone(const QObject* owner) const { return frameHolds_.size() == 1 && holdsFrame(owner); }
    // Set by the main frame: its controls follow the holds (true at the first, false after the last).
    std::function<void(bool held)> frameHeldChanged;

    // The owner of the serial line (link/UnitLine), made by link/ on first use; it lives as long
    // as the run, after every window.
    QObject* lineOwner() const { return line_.get(); }
    void setLineOwner(std::unique_ptr<QObject> line) { line_ = std::move(line); }

private:
    std::unique_ptr<QObject> line_;
    std::unique_ptr<FrameFace> frame_;
    platform::Printer* printer_;
    std::unique_ptr<platform::Printer> ownPrinter_;
    void place(std::type_index type, Form* w);
    std::map<std::type_index, Form*> loaded_;
    std::vector<Form*> order_;
    friend class FrameHold;
    void addHold(FrameHold* hold);
    void dropHold(FrameHold* hold);
    std::vector<FrameHold*> frameHolds_;
};

// A window held across a message box or a window load: both let replies and timers run, which
// may unload it. get() is null from then on.
template <class W>
class Held {
public:
    explicit Held(W& w) : forms_(w.forms), w_(&w) {}
    W* get() const { return w_ && forms_.isLoaded(w_.data()) ? w_.data() : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    W* operator->() const { return get(); }

private:
    Forms& forms_;
    QPointer<W> w_;
};
