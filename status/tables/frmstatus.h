#pragma once
// The temperature status table: up to 20 chosen channels with their temperatures, alarms,
// associated channels and outputs, and the bank grid, refreshed by polling the unit.
// Its base PolledTable holds what it shares with the multi-probe table. frmstatus.cpp: controls
// from tables, load; frmstatus_poll.cpp: the reply and the alarm flash; frmstatus_rows.cpp: the
// channel choice, captions, layout_rows, chanBanks and the hand-over of a row to the set point
// sheet; frmstatus_print.cpp: the report.
#include "common/SheetSource.h"
#include "status/tables/PolledTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

class frmstatus : public PolledTable, public SheetSource {
    Q_OBJECT
public:
    explicit frmstatus(Forms& forms);
    void Form_Load() override;
    void Form_Unload() override;

    // ---- polling (PolledTable and frmstatus_poll.cpp) ----
    // Temperature status reply: reads the selection window's receive buffer.
    void status_do(const QString& reply);
    void Timer2_Timer();  // alarm flash

    // ---- channel choice, captions, banks, set point sheet (frmstatus_rows.cpp) ----
    void Command1_Click(int c);  // choose or drop channel c
    void Command2_Click();       // clear the choice
    void Cmdselchan_Click();     // captions: the unit's labels
    void Cmdseldis_Click();      // captions: the user's descriptions
    void Temp_Click(int r);      // the set point sheet of row r
    // Captions of the 200 channel buttons and of the used rows, by the caption mode.
    void Changechannels() override;
    // Bank of each row and the bank grid's columns for the unit's banks; the channel window
    // calls it after a change of the channels per bank.
    void chanBanks();

    // ---- report (frmstatus_print.cpp) ----
    void printgraph_Click();

    // ---- controls (made from tables in frmstatus.cpp) ----
    static constexpr int kRows = 20;
    platform::ControlArray<QGroupBox> chanframe;  // a row's frame, captioned with its channel
    // A row's boxes: the temperature, the three associated channels', "Alarm", "Suction",
    // "Defrost", "Fans", "Liquid", "PID Sol" and the bank.
    platform::ControlArray<ColourBox> Temp, assoc1, assoc2, assoc3, alarm, suction, defrost, fans, liquid, pid, bank;
    platform::ControlArray<QLabel> Label2;          // "Bnk 1" .. "Bnk 5"
    platform::ControlArray<ColourBox> TempP, suc;   // rows "Temp"; "Suc", "Dis", "Liq", "Level" of each bank
    QPushButton* Command2;  // "Clear all Selected"
    QPushButton *Cmdselchan, *Cmdseldis, *printgraph;  // "Frostrel Numbers", "Channel Discriptions", "Print Current Status"
    QPushButton *dbaseload, *dbaseclear;  // no caption: start logging to the database, clear it

    // Flashes the alarms; the other timers are the polling cycle's.
    platform::Timer* Timer2;

    // ---- window state ----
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
    void layout_rows();
    void reset_pid_fan_text();
    void storeRowChannel(int row, int c);
    // The caption column by the caption mode.
    int captionColumn() const;
    // The channel of display row i (0 for an empty or unusable cell).
    int rowChannel(int i);
};
