#pragma once
// The multi-probe rooms: up to 20 room panels of up to 10 probes each, filled from the
// temperature status reply. The rooms and each room's probes are chosen with the channel
// buttons and kept in the unit database.
#include "common/Forms.h"
#include "link/UnitDatabase.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "status/tables/ColourBox.h"
#include "status/tables/PollCycle.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <array>

namespace platform {
class UpDown;
}

class frmmultiprobes : public Form {
    Q_OBJECT
public:
    explicit frmmultiprobes(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Unload() override;

    static constexpr int kPanels = 20;
    static constexpr int kProbes = 10;  // per panel
    static constexpr int kRooms = 100;
    static constexpr int kChannels = 200;

    // ---- polling ----
    void nowstatus_Click();
    void startstatus_Click();
    void stopstatus_Click();
    void send_status_poll();
    void UpDown1_MouseUp();
    // Temperature status reply: the date and the probes' readings.
    void status_do();

    // ---- rooms, probes, captions ----
    void Command1_Click(int i);  // a room in normal mode, a probe of the room in set-up
    void Command2_Click();       // finish set-up
    void dbaseload_Click();      // set-up of a room's probes
    void Cmdselchan_Click();
    void Cmdseldis_Click();
    void Changechannels();
    void chanBanks();

    // ---- report (frmmultiprobes_print.cpp) ----
    void printgraph_Click();

    // ---- controls ----
    QTabWidget* SSTab1;                             // "First of 10 Rooms", "Second of 10 Rooms"
    platform::ControlArray<QGroupBox> chanframe;    // 0-19 panels, 20 the spare frame
    platform::ControlArray<ColourBox> chan, Temp;   // 0-199, panel p holds 10(p-1) .. 10(p-1)+9
    platform::ControlArray<ColourBox> bank;         // 0-19
    QTabWidget* SSTab2;
    platform::ControlArray<ColourButton> Command1;  // 1-200
    platform::ControlArray<ColourBox> Text10;       // 0 ID, 1 seconds, 2 last update
    platform::UpDown* UpDown1;
    QLineEdit* Text1;                               // "COMMUNICATIONS HAVE CEASED"
    QString datain;                                 // the last reply
    QPushButton *nowstatus, *startstatus, *stopstatus, *printgraph, *dbaseload, *Command2, *Cmdselchan, *Cmdseldis;

    PollCycle* cycle = nullptr;
    platform::Timer *Timer1, *Timer3, *Timer4, *Timer5, *Timer6, *Timer20;

    // ---- window state ----
    UnitTables setpointsTables, infoTables;
    platform::Recordset* setpoints = nullptr;
    platform::Recordset* info = nullptr;
    bool show_descriptions = false;
    bool window_loading = false;
    bool setup_mode = false;
    bool room_chosen = false;
    qint16 setup_room = 0;
    QColor selected_colour, normal_colour;
    bool single_poll_pending() const { return cycle->single_poll_pending; }

private:
    void buildLayout();
    QWidget* buildPanel(int p);
    QWidget* buildSpareFrame();
    QWidget* buildPicker();
    bool openDatabase();
    void hide_upper_channel_buttons();
    void show_upper_channel_buttons();
    void show_finish_button();
    void hide_finish_button();
    void reset_channel_buttons();
    void show_panels();
    void show_panel_channels();
    void markRooms();
    // Cells read with the reading rule: empty or out of range is 0.
    int panelRoom(int p);            // room of panel row p (0-19)
    // Channels in probe slots 1-10 of a room (index 0 = slot 1).
    std::array<int, kProbes> probeList(int room);
    void storeCell(int row, int column, int value);
    QString captionOf(int c);
    void setCaptionMode(bool descriptions);
    void showFull(bool rooms);
    void setChosen(int c, bool on);
};
