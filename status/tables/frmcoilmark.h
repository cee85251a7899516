#pragma once
// The evaporator add-on window: the unit's add-on channels as buttons; a click asks the unit for
// that add-on's data, again every few seconds, shown on the table or pictures of its model.
// It runs its own request cycle, not PollCycle: one request at a time (the preamble, "J", the
// channel in three digits, EOT), a 2 s start time-out, a data wait counted in 1 s ticks up to the
// seconds box less one, and the repeat from each start reply; Stop Updating ends all three, and a
// start reply with no request pending is ignored. The data record names no channel, so while the
// line says one may still come (UnitLine::addonDataDue) a press gets the "Getting Data" box and
// sends nothing, or that record would be shown for the channel asked next.
// frmcoilmark.cpp: controls placed from twip tables, help buttons; frmcoilmark_load.cpp: load,
// panels by model kind, channel buttons, settings; frmcoilmark_exchange.cpp: the cycle and the
// painting by model kind (a table of steps per kind); frmcoilmark_print.cpp: the report.
// evapstatus::decode (EvaporatorStatus) is the pure decoder.
#include "common/Forms.h"
#include "link/UnitDatabase.h"
#include "platform/ControlArray.h"
#include "status/tables/ColourBox.h"
#include "status/tables/EvaporatorStatus.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace platform {
class Timer;
class UpDown;
}  // namespace platform

// A panel that shows a picture under its boxes: the picture file when it was found, else the
// one drawn for it.
class PicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePanel(QWidget* parent = nullptr);
    void setPicture(const QPixmap& p);
    const QPixmap& picture() const { return picture_; }
    bool loadedFromFile = false;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
};

class frmcoilmark : public Form {
    Q_OBJECT
public:
    using Kind = evapstatus::Kind;
    static constexpr int kChannels = 100;

    explicit frmcoilmark(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Unload() override;

    // ---- the exchange (frmcoilmark_exchange.cpp) ----
    void Command1_Click(int Index);
    void send_evap_addon_poll();
    void start_do();   // the unit has taken the request
    void status_do();  // the add-on's data, in datain
    void ComCancel_Click();
    void Timer1_Timer();  // data wait, a tick a second
    void Timer2_Timer();  // start time-out
    void Timer3_Timer();  // repeat
    void Timer5_Timer();  // end of the last-update mark

    // ---- the window (frmcoilmark_load.cpp; help: frmcoilmark.cpp; report: frmcoilmark_print.cpp) ----
    void Changechannels();
    void com_chan_visable();
    bool FileExists(const QString& path) const;
    void Cmdselchan_Click();
    void Cmdseldis_Click();
    void UpDown1_Change();
    void printgraph_Click();
    void smarthelp_Click(int Index);

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (frmcoilmark_topics.cpp) say what each does.
    QTabWidget* SSTab2;                             // the pages of channel buttons
    platform::ControlArray<ColourButton> Command1;  // 1-100, the channel numbers
    QLabel* Label1;                                 // the instruction
    platform::ControlArray<ColourBox> Text10;       // 0 unit ID, 2 last update
    QLineEdit* Text2;                               // seconds between updates
    platform::UpDown* UpDown1;                      // steps those seconds
    // "Stop Updating", "Frostrel Numbers", "Channel Discriptions", "Print Current Status"
    QPushButton *ComCancel, *Cmdselchan, *Cmdseldis, *printgraph;
    QPushButton *stopstatus, *startstatus, *nowstatus, *dbaseload;  // no caption, no action
    platform::ControlArray<QPushButton> smarthelp;  // the "?" help buttons
    QProgressBar* ProgressBar1;  // the wait for the add-on's data
    QLabel* Label2;  // "The Frostrel has answered and is Attempting to get Coilmark Data"
    QString datain;  // the reply being handled
    // Panels: the older table, the QV table with its two pictures, the Q graphic with its coils.
    QWidget *Picture2, *Picture3, *Picture4;
    platform::ControlArray<PicturePanel> Picture1, Picture5;
    // The values, each with its caption beside it: Text3 the older table ("MODEL Q-17"), Text4
    // the QV table and its pictures ("MODEL WL-61-QV & Q"), Text5 the coils, Text9 the Q graphic.
    platform::ControlArray<ColourBox> Text3, Text4, Text5, Text9;
    // 0.9 s data wait, 2 s start time-out, 15 s repeat, 0.5 s end of the last-update mark
    platform::Timer *Timer1, *Timer2, *Timer3, *Timer5;

    // ---- state ----
    bool request_pending = false;
    // The last data shown answered a request given up on, read while the line still awaited this
    // request's own: that own data may follow it, and is shown when it comes.
    bool owed_shown_ = false;
    qint16 request_channel = 0;
    QString request_channel_text;
    qint16 tick_count = 0;
    bool evap_picture_present = false;
    bool q_picture_present = false;
    bool show_descriptions = true;
    Kind model_kind = Kind::None;
    QByteArray Preamble;
    UnitTables tables;
    platform::Recordset* setpoints = nullptr;
    platform::Recordset* info = nullptr;

private:
    void buildLayout();
    QWidget* buildPicker();
    QWidget* buildOlderTable();
    QWidget* buildQvTable();
    PicturePanel* buildQvPicture(int index);
    QWidget* buildQGraphic();
    bool loadSettings();
    void showPanels(Kind kind);
    void paint(const evapstatus::Record& rec);
    void endWait();  // progress hidden, data wait over
    // The seconds box as the exchange reads it, held within 2-65.
    int seconds() const;
    QColor face_, yellow_;
    // The seconds spin's range and first value.
    static constexpr int kSpinMin = 15, kSpinMax = 60, kSpinStart = 30;
};
