#pragma once
// The plant pressure status table: banks, compressors, condensers and pumps, with a second view
// of the compressor monitor add-ons and their alarms.
// frmstatusp.cpp: frame, load, view switch, polling through a PollCycle with the plant profile
// ("T" + EOT, no resend, Stop keeps the watchdog, Now leaves the banners); frmstatusp_table.cpp:
// the grid made in a loop and painted from the PlantStatus record; frmstatusp_addon.cpp: the
// monitor add-on view, the alarm request and its reply; frmstatusp_print.cpp: the report.
// The cycle's highlight timer is the window's after-reply timer: its end sends the monitor alarm
// request; a Stop (the operator's, or the status guard's before its box) ends a running
// highlight without it. Opening the set point or load shedding window leaves it open beside them.
#include "common/Forms.h"
#include "platform/ControlArray.h"
#include "platform/SpinControl.h"
#include "status/tables/ColourBox.h"
#include "status/tables/PollCycle.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <array>
#include <memory>

namespace platform {
class Recordset;
class Database;
class Timer;
}  // namespace platform

class frmstatusp : public Form {
    Q_OBJECT
public:
    static constexpr int kCompressors = 27;
    static constexpr int kCondensers = 12;
    static constexpr int kBanks = 5;

    explicit frmstatusp(Forms& forms);
    ~frmstatusp() override;
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Unload() override;

    // ---- public procedures ----
    void nowstatus_Click();
    void startstatus_Click();
    // Stops periodic polling; other windows' status-polling guards call it too.
    void stopstatus_Click();
    void statusp_do(const QString& reply);   // plant status reply
    void statuspa_do(const QString& reply);  // compressor monitor alarm reply
    void chanBanks();
    void stages();

    // ---- handlers ----
    void dbaseload_Click();
    void printgraph_Click();
    void UpDown1_MouseUp();
    void CompSelect_Click(int index);
    void show_addon_values();
    void show_addon_alarms();
    void build_alarm_names();
    void send_addon_poll();

    // ---- the frame ----
    QPushButton *stopstatus, *startstatus, *nowstatus, *printgraph, *dbaseload;
    platform::ControlArray<ColourBox> Text10;  // 0 unit ID (hidden), 1 seconds, 2 last update
    platform::UpDown* UpDown1;                 // steps the seconds; released, it stores them
    QLineEdit *Text1, *Text2;                  // "COMMUNICATIONS HAVE CEASED"
    QWidget* Picture1;                         // the add-on view, over the table
    QWidget* table;
    QString datain;
    QString MvData = QStringLiteral("MvData");
    QString MvAlarms = QStringLiteral("MvAlarms");

    // ---- the plant table ----
    platform::ControlArray<QGroupBox> chanframe, chanframec;
    platform::ControlArray<ColourBox> bank, equal, hours_run;
    platform::ControlArray<ColourBox> stage1, stage2, stage3, stage4, stage5, stage6, stage7, stage8;
    platform::ControlArray<ColourBox> bankc, hours_runc, stage1c, stage2c, stage3c, stage4c;
    platform::ControlArray<QLabel> Label2;  // 0-4: "Bank 1" ... "Bank 5", the bank rows' captions
    platform::ControlArray<ColourBox> Temp, suction, discharge, liquid, liquidpump, liquidlevel;
    // Stage box j (1-8) of compressor column i, and j (1-4) of condenser column i.
    ColourBox* stage(int j, int i) const;
    ColourBox* stagec(int j, int i) const;

    // ---- the add-on view ----
    platform::ControlArray<QPushButton> CompSelect;  // "Comp No. 1" ...: the compressor shown
    platform::ControlArray<ColourBox> Text3;  // the compressor's values, each captioned by Label10 of its index
    platform::ControlArray<QLabel> Label10;
    platform::ControlArray<QGroupBox> Frame2;  // 5 "Compressor Status", 4 "Oil Status", 2 "Digital Inputs"
    QLabel* Label4;  // "Motorvex No. n Alarms"
    QTextEdit* Alm;  // the compressor's alarms
    // The alarm list's text as it was set (line ends CR LF).
    QString almText() const { return alm_; }
    void setAlm(const QString& text);
    static QColor buttonColour(const QPushButton* b);
    static void setButtonColour(QPushButton* b, const QColor& c);

    // ---- state ----
    std::unique_ptr<PollCycle> cycle;
    platform::Timer *Timer3 = nullptr;  // alarm flash
    QByteArray Preamble;
    bool window_loading = false;
    bool alarm_flash = false;
    qint16 selected_addon = 0;
    qint16 addon_type = 0;
    std::array<qint16, 16> addon_outputs{};
    std::array<qint16, 8> addon_inputs{};
    std::array<qint16, 40> addon_alarm_flags{};
    QString screw_alarm_names, recip_alarm_names;
    QColor light_red, green, yellow, button_face, light_yellow, pink;

private:
    void buildFrame();
    void buildTable();
    void buildAddonView();
    void recip_layout();
    void screw_layout();
    void Timer3_Timer();
    void afterReply();

    QString alm_;
    std::shared_ptr<platform::Database> db;
    std::unique_ptr<platform::Recordset> setpoints, info;
};
