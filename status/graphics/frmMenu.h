#pragma once
// The pane popup menu of the graphic windows. Its window is never shown: it holds the menu and
// its commands for whichever graphic window is open, and stays loaded once a press has used it.
#include "common/Forms.h"

#include <QAction>
#include <QMenu>

namespace graphics {
class GraphicWindow;
class PaneSplitter;
}  // namespace graphics

class frmMenu : public Form {
    Q_OBJECT
public:
    explicit frmMenu(Forms& forms);
    ~frmMenu() override;

    QMenu* mnuPopup;
    QAction *mnuSplitHT, *mnuSplitVL, *mnuRemovePane, *separator, *mnuplaceroom, *mnudeleteroom;

    // Where the press that popped the menu up was, in the splitter's coordinates, and the
    // panel pressed (0: the splitter itself).
    float popup_x = 0, popup_y = 0;
    int popup_panel = 0;

    void mnuSplitHT_Click();
    void mnuSplitVL_Click();
    void mnuRemovePane_Click();
    void mnuplaceroom_Click();
    void mnudeleteroom_Click();

private:
    // The open graphic window: the room window while its flag is set, else the plant-room one.
    graphics::GraphicWindow* window() const;
    void split(int kind);
    void renumber_panes();
};
