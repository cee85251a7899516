#pragma once
// What's This help: after the toolbar's button the next click on a control of a window that
// entered the mode shows that control's topic instead of acting; Escape, or a click anywhere
// else, leaves the mode and nothing acts. Until then no key or wheel acts either, and the click
// that ends the mode takes its whole double click with it.
#include "common/Forms.h"
#include "common/HelpTopics.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

class WhatsThis : public QObject {
    Q_OBJECT
public:
    explicit WhatsThis(Forms& forms, QObject* parent);
    ~WhatsThis() override;

    void enter(const QList<Form*>& windows);
    void leave();
    bool active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed(QWidget* target, const QPoint& at);
    void stopWatching();

    Forms& forms_;
    QList<QPointer<Form>> windows_;
    bool active_ = false;
    bool watching_ = false;
    // The press that left the mode owns its release, and a second press of the same button
    // within the double-click time, with its double click and release.
    bool swallowRelease_ = false;
    ulong pressTime_ = 0;
    Qt::MouseButton pressButton_ = Qt::NoButton;
};

// The main frame's mode; null until the toolbar first started it.
WhatsThis* whatsThisOf(const QObject& frame);

// The topic of a control, in a frame: what the operator sees of the control, its sentences and
// the way to the window's help page.
class WhatsThisTopic : public Form {
    Q_OBJECT
public:
    explicit WhatsThisTopic(Forms& forms);

    // Headed with the caption of `control` (the clicked widget) as the operator sees it.
    void showTopic(const help::TopicTable& table, const help::Topic& topic, const QWidget* window = nullptr,
                   const QWidget* control = nullptr);
    // Shows the topic at a point of the screen (where the control was clicked), kept inside the
    // screen's work area; its text scrolls where the area is too small for all of it.
    void showAt(const QPoint& at);
    // Opens the window's help page at the control.
    void More_Click();

    QFrame* Border;      // the frame round the topic
    QLabel* Label1;      // the control
    QScrollArea* Text;   // holds the topic's text
    QLabel* Label2;      // the topic
    QPushButton* More;   // "Help page ..."
    QString page;        // the help page of the window
    QString anchor;      // the control's place on it

private:
    // Sized for its whole text within `area`, scrolling the text where it cannot grow.
    void fitTo(const QRect& area);
};
