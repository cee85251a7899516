#pragma once
// What's This topics: for each window one table of its controls with a few plain sentences
// each. The same tables give the topic of a clicked control and the window's help page.
#include "platform/ControlArray.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <span>

namespace help {

// The widgets of one control in a loaded window (all elements of an array unless an index
// is given; none while the control is not made).
using ControlWidgets = QList<QWidget*> (*)(const QWidget& window);

struct Topic {
    const char* control;  // the control's name
    int index;            // element of a control array; -1 for a whole array or a single control
    ControlWidgets widgets;  // null: the window's children (widgets or actions) of that object name
    const char* text;
    // What the operator sees of the control (its caption, label or column heading) where the
    // control itself does not show it, or where the text does not start with it.
    const char* seen = nullptr;
};

struct TopicTable {
    const char* window;  // the window's object name
    const char* title;   // heading of its help page
    std::span<const Topic> topics;
    std::span<const Topic> shared = {};  // rows of controls that windows of one kind share
};

// A window's rows: its own, then the shared ones.
QList<const Topic*> topicsOf(const TopicTable& table);

// Every window's table, in the order of the help pages (the list is kept with the main window).
std::span<const TopicTable* const> topicTables();
const TopicTable* topicTable(const QString& window);

// The control as the operator's help names it: "Text3(2)" or "Command3".
QString controlName(const Topic& t);
// The topic's heading as the operator knows the control: what the table says is seen of it, else
// the name its text starts with ("Alarm Log: ..."); its control name only when it has neither.
// The help pages' sections are headed with it.
QString heading(const Topic& t);
// The heading of a clicked control: its own caption ("Connect") or frame title; for an element of
// an array the label set beside it; else what the table says is seen of it, else a label's text
// or the label beside it, else as `heading`.
QString controlCaption(const Topic& t, const QWidget& window, const QWidget* clicked);
// The anchor of the control on its window's page: "Text3-2" or "Command3".
QString anchor(const Topic& t);
// The page of a window in the help folder: "<window>.html".
QString pageName(const TopicTable& table);
// The window's help page with one section per control, under its anchor.
QString helpPage(const TopicTable& table);

// The widgets a topic stands for in a loaded window.
QList<QWidget*> widgetsOf(const Topic& t, const QWidget& window);
// The topic of a clicked widget: the widget's own, else the nearest one of the controls it
// lies in, stopping at the window. Null when it lies in none.
const Topic* topicOf(const TopicTable& table, const QWidget& window, const QWidget* clicked);

// ---- resolving a control from the window class's member --------------------------------

namespace detail {
template <class M>
struct Member;
template <class W, class T>
struct Member<T W::*> {
    using Window = W;
};
template <class T>
QList<QWidget*> widgetsIn(T* control, int) {
    if (!control) return {};
    return {control};
}
template <class T>
QList<QWidget*> widgetsIn(const platform::ControlArray<T>& controls, int index) {
    QList<QWidget*> out;
    if (index >= 0) {
        if (controls.has(index)) out << controls[index];
        return out;
    }
    for (const auto& [i, c] : controls) out << c;
    return out;
}
}  // namespace detail

// The widgets of the member M (a control or a control array) of the window; Index picks
// one element of an array.
template <auto M, int Index = -1>
QList<QWidget*> member(const QWidget& window) {
    using W = typename detail::Member<decltype(M)>::Window;
    return detail::widgetsIn(static_cast<const W&>(window).*M, Index);
}

}  // namespace help

// A row of a topic table: the control by its member name, or one element of an array.
#define HELP_TOPIC(W, name, text) help::Topic{#name, -1, &help::member<&W::name>, text}
#define HELP_TOPIC_AT(W, name, i, text) help::Topic{#name, i, &help::member<&W::name, i>, text}
// A control found by its object name (made in a loop from a table without a member of its own).
#define HELP_TOPIC_NAMED(name, text) help::Topic{name, -1, nullptr, text}
// The same rows with what the operator sees of the control.
#define HELP_TOPIC_SEEN(W, name, seen, text) help::Topic{#name, -1, &help::member<&W::name>, text, seen}
#define HELP_TOPIC_AT_SEEN(W, name, i, seen, text) help::Topic{#name, i, &help::member<&W::name, i>, text, seen}
#define HELP_TOPIC_NAMED_SEEN(name, seen, text) help::Topic{name, -1, nullptr, text, seen}
