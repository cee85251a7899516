#pragma once
// The multi-probe rooms: up to 20 room panels of up to 10 probes each, filled from the
// temperature status reply. The rooms and each room's probes are chosen with the channel
// buttons and kept in the unit database.
#include "status/tables/PolledTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <array>

class frmmultiprobes : public PolledTable {
    Q_OBJECT
public:
    explicit frmmultiprobes(Forms& forms);
    void Form_Load() override;
    void Form_Unload() override;

    static constexpr int kPanels = 20;
    static constexpr int kProbes = 10;  // per panel
    static constexpr int kRooms = 100;
    static constexpr int kChannels = 200;

    // ---- polling (PolledTable) ----
    // Temperature status reply: the date and the probes' readings.
    void status_do(const QString& reply);

    // ---- rooms, probes, captions ----
    void Command1_Click(int i);  // a room in normal mode, a probe of the room in set-up
    void Command2_Click();       // finish set-up
    void dbaseload_Click();      // set-up of a room's probes
    void Cmdselchan_Click();
    void Cmdseldis_Click();
    void Changechannels() override;
    void chanBanks();

    // ---- report (frmmultiprobes_print.cpp) ----
    void printgraph_Click();

    // ---- controls ----
    QTabWidget* SSTab1;                             // "First of 10 Rooms", "Second of 10 Rooms"
    platform::ControlArray<QGroupBox> chanframe;    // 0-19 panels, 20 the spare frame
    // 0-199, panel p holds 10(p-1) .. 10(p-1)+9: "Chan No" and "Temp" of each probe
    platform::ControlArray<ColourBox> chan, Temp;
    platform::ControlArray<ColourBox> bank;         // 0-19: "Bank No" of each panel
    QPushButton* printgraph;  // "Print Current Status"
    QPushButton* dbaseload;   // "Set Up Channels to Display For a Chan/Room"
    QPushButton* Command2;    // "Finish Selecting Channels"
    QPushButton *Cmdselchan, *Cmdseldis;  // "Frostrel Numbers", "Channel Discriptions"

    // ---- window state ----
    bool setup_mode = false;
    bool room_chosen = false;
    qint16 setup_room = 0;

private:
    void buildLayout();
    QWidget* buildPanel(int p);
    QWidget* buildSpareFrame();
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
    void showFull(bool rooms);
    void setChosen(int c, bool on);
};
