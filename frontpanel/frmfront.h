#pragma once
// The remote front panel of the unit: its keys, four-line display, LED value, channel and
// indicator LEDs, and the list of set point function numbers.
// A key goes out with its 10 s time-out as its answer time, and waits (a beep, as for its own
// screen still out) while a reply may still be on the line: a slow unit's screen for a key of a
// panel closed before it came would otherwise answer the next panel's key, and every screen
// after it the key before. The screen's fields are read by frontscreen::decode
// (link/layouts/FrontScreen); the set point function list is frontpanel/SetpointList.
#include "common/Forms.h"
#include "common/HelpButton.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"

#include <QByteArray>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTextEdit>

class frmfront : public Form {
    Q_OBJECT
public:
    explicit frmfront(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    // Front panel screen reply; reads data_in.
    void Front_do();

    // Key groups: index 0-15 of the left or right hand.
    void LeftKey_Click(int Index);
    void RightKey_Click(int Index);
    void CmdAutoStart_Click();
    void CmdAutoStop_Click();
    void Command1_Click();
    void CmdSetpointShow_Click();
    void printset_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();

    // What one key sends for a unit version: the 41-"Z" form on 8.9, 9.1, 9.6 and 9.8,
    // else one byte.
    static QByteArray FrontKey(bool left, int index, double version);

    static constexpr int kRefreshKey = 15;  // right hand, not shown

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (frmfront_topics.cpp) say what each does.
    platform::ControlArray<QLineEdit> TxtLcd;  // 0-3: display lines, top to bottom
    QLineEdit* LedValue;  // the unit's LED value display
    QLineEdit* ChanNum;   // the channel the unit's display shows
    platform::ControlArray<QLabel> SSPanel3;   // 0-7: indicator LEDs
    platform::ControlArray<QPushButton> LeftKey;
    platform::ControlArray<QPushButton> RightKey;  // 14 and 15 are not shown
    QLabel* LblLastUp;  // the time of the last update
    // "Update Automatically Every Second", "Stop Automatic Updates"
    QPushButton *CmdAutoStart, *CmdAutoStop;
    QPushButton* Command1;  // "Update Now"
    QPushButton* printset;  // "Print Set Point Numbers"
    HelpButton* CmdSetpointShow;
    QTextEdit* RichTextBox1;  // the list of set point function numbers
    QFrame* panel;  // the unit's front plate
    // 10 s a key's screen time-out, 0.5 s the first update, 1 s automatic updates, 60 s stale screen
    platform::Timer *Timer1, *Timer2, *Timer3, *Timer4;

    QString data_in;  // the reply being shown

    // ---- window state ----
    QColor red, green, yellow, white;
    QString led_flags[8];     // from the last screen reply
    bool key_pending = false;  // a key is out and its screen has not come back

    // Paint of an LED panel and the text colour of the last-update label, as shown.
    QColor panelColor(int k) const;
    QColor lastUpColor() const;

private:
    void buildLayout();
    void keyPress(bool left, int index);
    void setPending(bool on);
    void refresh() { RightKey_Click(kRefreshKey); }
    void communicationsFail();
    void paintPanel(int k, const QColor& c);
    void setLastUpColor(const QColor& c);
};
