#pragma once
// The load shedding window: the order in which rooms are shed and the plant-wide values.
// frmloadshed.cpp: layout and load; frmloadshed_setup.cpp: caption mode, the set-up and its
// picks; frmloadshed_write.cpp: value boxes, the send button, the echo and the time-outs;
// frmloadshed_print.cpp: the report.
#include "channels/entry/SetpointWriter.h"
#include "common/Forms.h"
#include "platform/ControlArray.h"
#include "platform/Database.h"
#include "platform/SpinControl.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace platform {
class Timer;
}

class frmloadshed : public Form, public SetpointWriter {
    Q_OBJECT
public:
    explicit frmloadshed(Forms& forms);
    ~frmloadshed() override;
    bool isMdiChild() const override { return true; }

    void Form_Load() override;

    // ---- slots and captions (frmloadshed.cpp) ----
    void chan_button_captions();
    void slot_banks_show();
    // Shows a stored channel number in slot box i ("Skip" in red for 0).
    void show_slot(int i, const QVariant& stored);

    // ---- caption mode and set-up (frmloadshed_setup.cpp) ----
    void Cmdselchan_Click();
    void Cmdseldis_Click();
    void Command2_Click(int Index);
    void Command1_Click(int Index);
    void Command1_MouseMove(int Index);

    // ---- value boxes and writes (frmloadshed_write.cpp) ----
    void Text1_GotFocus(int Index);
    void Text1_Change(int Index);
    void Text1_KeyPress(int Index, int KeyAscii);
    void Text1_LostFocus(int Index);
    void Text1_MouseMove(int Index);
    void UpDwn1_MouseMove(int Index);
    void Command3_Click();
    void Timer1_Timer();
    void Timer4_Timer();

    // ---- report (frmloadshed_print.cpp) ----
    void printloadshed_Click();

    platform::DatabasePtr db;
    std::unique_ptr<platform::Recordset> setpoints;  // rows 0-99: the slots; row 0: the values
    std::unique_ptr<platform::Recordset> info;       // row 5: the caption mode

    // ---- window state ----
    bool captions_by_description = false;
    bool doing_priority = false;
    qint32 current_slot = 0;
    qint32 saved_row = 0;
    bool window_loading = false;

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (frmloadshed_topics.cpp) say what each does.
    platform::ControlArray<QLineEdit> Text6;       // 0-99: slot i+1, the channel turned off in that place
    platform::ControlArray<QLabel> Label39;        // 0-99: priority numbers
    platform::ControlArray<QLabel> Label40;        // 0-99: bank of the slot's channel
    platform::ControlArray<QPushButton> Command1;  // 1-100: button n is channel n
    platform::ControlArray<QPushButton> Command2;  // 0 "Setup Load Shedding", 1 "Finish Setup Load Shedding"
    platform::ControlArray<QLabel> Label1;         // 0-4: "Chan's in Bank n"
    platform::ControlArray<QLabel> Label18;        // 19-23: range of banks 1-5
    platform::ControlArray<QLabel> Label41;        // 1: the set-up instruction
    // 82-85: "Load Shed Time in Seconds", "Watts Per Pulse", "Contract Rate KW", "Load Shed Pulse Delay"
    platform::ControlArray<QLineEdit> Text1;
    platform::ControlArray<platform::UpDown> UpDwn1;  // 82-85: their spins
    QTabWidget* SSTab2;  // channel button pages "1 - 40", "41 - 80", "81-100"
    QPushButton* Command3;  // "Send To Frostrel"
    QPushButton *printloadshed, *Cmdselchan, *Cmdseldis;  // "Print Load Shed Settings", "Frostrel Numbers", "Channel Discriptions"
    QLineEdit* Text10;            // the unit ID

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildLayout();
    void wireWrites();
    bool openDatabase();
    void finishSetup();
    void echo_accepted() override;
    QWidget* timeout_focus() override;
};
