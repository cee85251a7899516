#pragma once
// The mouse over the panels in the panes: which control pops up the pane menu in which state,
// which one follows the pane under the mouse, and the room name that opens a set point sheet.
// One filter per panel watches the panel and every control inside it; a control with nothing
// to do keeps its events, so that its container does not act on them instead.
#include <QObject>
#include <QString>

namespace graphics {

class GraphicWindow;
class SSPanel;

enum class Press { None, Delete, Split, Sheet };

struct MouseRow {
    const char* control;
    Press press;
    bool track;  // the mouse-move follows the pane under the mouse
};

// The row of a control of the room (or plant-room) window; null for a control with no handling.
const MouseRow* mouseRow(bool room, const QString& control);

class PanelMouse : public QObject {
    Q_OBJECT
public:
    PanelMouse(GraphicWindow& window, SSPanel* panel);
    // Watches the panel and everything inside it as it stands.
    void watchAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GraphicWindow& window_;
    SSPanel* panel_;
};

}  // namespace graphics
