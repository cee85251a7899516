#pragma once
// What the set-up dialogs of the two graphic windows share: three pages (what a pane just
// filled shows, the tab names, the indicator colours), the number check of the set-up page and
// the life of the dialog: modeless, its graphic window disabled while it is loaded, rebuilt at
// every opening, closed only through its buttons or with its window (which then cancels it).
#include "common/Forms.h"
#include "platform/ControlArray.h"
#include "status/graphics/IndicatorColors.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <span>

class QVBoxLayout;

namespace graphics {

class GraphicWindow;

enum class SetupPage { Panel, TabNames, Colours };

struct SetupDialogDesign {
    const char* objectName;
    int widthTwips;           // client area; the height is the same for both
    int tabPageWidthTwips;
    const char* tabInstruction;  // Label2(5)
    std::span<const ColourRow> (*rows)();
    GraphicWindow* (*owner)(const Forms&);
};

class SetupDialog : public Form {
    Q_OBJECT
public:
    void Form_Load() override;
    void Form_Unload() override;
    bool isDialog() const override { return true; }

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (graphics_topics.cpp) say what each does.
    QFrame *Frame3, *Frame4, *Frame2;  // the pages: set-up, tab names, colours
    QGroupBox* Frame1;                 // "Type": the panel's kind, Option1
    QGroupBox *Frame5, *Frame6;        // the colour rows, right and left
    platform::ControlArray<QRadioButton> Option1;
    platform::ControlArray<QLabel> Label1;  // 0 the number's caption, 1 "Name, 20 Charactures Max. ..."
    platform::ControlArray<QLabel> Label2;  // 0-4 the tab names' captions, 5 the instruction
    platform::ControlArray<QLabel> Label3;  // the colour rows' captions
    QLineEdit* Text1;  // the channel or indicator number
    QLineEdit* Text2;  // the panel's name
    platform::ControlArray<QLineEdit> txTabName;
    platform::ControlArray<QLabel> lblChan;  // colour samples
    platform::ControlArray<QPushButton> forGround, backGround;  // "Foreground", "Background"
    QPushButton* Command1;  // "OK" of the set-up page
    QPushButton *Command2, *Command3;  // "OK", "Cancel" of the tab names
    QPushButton *Command4, *Command5;  // "OK", "Cancel" of the colours

    // ---- handlers ----
    virtual void Option1_Click(int index) = 0;
    void Text1_Change();
    virtual void Command1_Click() = 0;
    void Command2_Click();
    void Command3_Click();
    void forGround_Click(int k);
    void backGround_Click(int k);
    void Command4_Click();
    void Command5_Click();

    // Shows one page under the caption.
    void showPage(SetupPage page, const QString& caption);

protected:
    SetupDialog(Forms& forms, const SetupDialogDesign& design);
    // The set-up page's own controls, made by each dialog in its frame.
    virtual void buildSetupPage(QVBoxLayout* page) = 0;
    // The set-up page's defaults, after the colour samples are set.
    virtual void loadSetupPage() = 0;
    void build();
    // The "Type" group of the set-up page: one option a kind, each running Option1_Click.
    QGroupBox* buildKinds(const QStringList& captions);
    // The number box and the caption box with their labels, in that order on the page.
    void buildNumberAndCaption(QVBoxLayout* page, const QString& numberLabel);
    // The kind `other` chosen: the number box hidden with 1 in it, the caption "Isle".
    void chooseOther(int other);

    // The graphic window the dialog belongs to, while it is loaded.
    GraphicWindow* window() const;

    // Text1 as a number from low to high: one to three digits, no leading zero. A refusal shows
    // the "Invalid Number" box with the first line given and empties and focuses the box; an
    // empty box passes while typing only. False when refused or when the dialog went meanwhile.
    bool checkText1(int low, int high, const QString& firstLine, bool emptyRefused);
    // Writes the panel's tag, its records, and closes the dialog.
    void acceptPanel(const QString& tag);
    // Closes the dialog and gives the window its two set-up buttons back.
    void finish(bool storeColours);

    void keyPressEvent(QKeyEvent* e) override;
    bool QueryUnload() override { return false; }

    const SetupDialogDesign& design_;

private:
    void colourChoice(int k, bool fore);
};

// The channel check's message, also the first line of the plant dialog's live check.
inline const QString kChannelRange = QStringLiteral("You must enter a number between 1 and 100,");

}  // namespace graphics

// The set-up dialog of the room status graphic.
class frmSptCont : public graphics::SetupDialog {
    Q_OBJECT
public:
    explicit frmSptCont(Forms& forms);
    void Option1_Click(int index) override;
    void Command1_Click() override;

protected:
    void buildSetupPage(QVBoxLayout* page) override;
    void loadSetupPage() override;
};

// The set-up dialog of the plant-room status graphic.
class frmSptStatPG : public graphics::SetupDialog {
    Q_OBJECT
public:
    explicit frmSptStatPG(Forms& forms);
    void Option1_Click(int index) override;
    void Command1_Click() override;

    QGroupBox* Frame7;  // "Pressure Selection"
    platform::ControlArray<QRadioButton> Option2;  // "Bank 1" ... "Bank 5"
    platform::ControlArray<QCheckBox> Check1;      // the pressures shown

protected:
    void buildSetupPage(QVBoxLayout* page) override;
    void loadSetupPage() override;
};
