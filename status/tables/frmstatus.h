#pragma once
// The temperature status table: up to 20 chosen channels with their temperatures, alarms,
// associated channels and outputs, and the bank grid, refreshed by polling the unit.
#include "common/Forms.h"
#include "common/SheetSource.h"
#include "link/UnitDatabase.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "status/tables/ColourBox.h"
#include "status/tables/PollCycle.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace platform {
class UpDown;
}

class frmstatus : public Form, public SheetSource {
    Q_OBJECT
public:
    explicit frmstatus(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Unload() override;

    // ---- polling (frmstatus_poll.cpp) ----
    void nowstatus_Click();
    void startstatus_Click();
    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();
    void send_status_poll();
    void UpDown1_MouseUp();
    // Temperature status reply: reads the selection window's receive buffer.
    void status_do();
    void Timer2_Timer();  // alarm flash

    // ---- channel choice, captions, banks, set point sheet (frmstatus_rows.cpp) ----
    void Command1_Click(int c);  // choose or drop channel c
    void Command2_Click();       // clear the choice
    void Cmdselchan_Click();     // captions: the unit's labels
    void Cmdseldis_Click();      // captions: the user's descriptions
    void Temp_Click(int r);      // the set point sheet of row r
    // Captions of the 200 channel buttons and of the used rows, by the caption mode.
    void Changechannels();
    // Bank of each row and the bank grid's columns for the unit's banks; the channel window
    // calls it after a change of the channels per bank.
    void chanBanks();

    // ---- report (frmstatus_print.cpp) ----
    void printgraph_Click();

    // ---- controls (made from tables in frmstatus.cpp) ----
    static constexpr int kRows = 20;
    platform::ControlArray<QGroupBox> chanframe;
    platform::ControlArray<ColourBox> Temp, assoc1, assoc2, assoc3, alarm, suction, defrost, fans, liquid, pid, bank;
    platform::ControlArray<ColourButton> Command1;  // 1-200
    QTabWidget* SSTab2;
    platform::ControlArray<QLabel> Label2;          // "Bnk 1" .. "Bnk 5"
    platform::ControlArray<ColourBox> TempP, suc;   // bank temperatures; bank values and level
    platform::ControlArray<ColourBox> Text10;       // 0 ID, 1 seconds, 2 last update
    platform::UpDown* UpDown1;
    QLineEdit* Text1;                               // "COMMUNICATIONS HAVE CEASED"
    QString datain;                                 // the last reply
    QPushButton *nowstatus, *startstatus, *stopstatus;
    QPushButton *Command2, *Cmdselchan, *Cmdseldis, *printgraph, *dbaseload, *dbaseclear;

    // Timers: Timer2 flashes the alarms; the others are the polling cycle's.
    PollCycle* cycle = nullptr;
    platform::Timer *Timer1, *Timer2, *Timer3, *Timer4, *Timer5, *Timer6, *Timer20;

    // ---- window state ----
    UnitTables setpointsTables, infoTables;  // one connection each
    platform::Recordset* setpoints = nullptr;
    platform::Recordset* info = nullptr;
    bool show_descriptions = false;
    bool window_loading = false;
    bool single_poll_pending() const { return cycle->single_poll_pending; }
    QColor selected_colour, normal_colour;
    // Handed to the set point sheet: the channel of the row last clicked and the row.
    qint16 sheet_channel = 0;
    qint16 sheet_index = 0;
    bool sheet_open = false;  // set by the sheet when it loads from this window
    QString sheetTitle() const override { return chanframe[sheet_index]->title(); }
    int sheetChannel() const override { return sheet_channel; }
    void setSheetOpen(bool open) override { sheet_open = open; }

private:
    void buildLayout();
    QWidget* buildRow(int i);
    QWidget* buildBankGrid();
    QWidget* buildPicker();
    // Steps of the load after the database is open; false when the load ended.
    bool openDatabase();
    void paintLastUpdate(const QColor& c);
    void layout_rows();
    void reset_pid_fan_text();
    void storeRowChannel(int row, int c);
    // The caption column by the caption mode.
    int captionColumn() const;
    void setCaptionMode(bool descriptions);
    // The channel of display row i (0 for an empty or unusable cell).
    int rowChannel(int i);
};
