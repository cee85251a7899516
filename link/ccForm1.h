#pragma once
// The unit selection window: the registry of units, the kept database of the selected unit,
// the serial port and the connection controls. Every other window reads the unit ID from Text1[0]
// (through link/Selection: outside link/ only the frame includes this header).
// Files: ccForm1.cpp (construction, load and unload, the unit's info cells), ccForm1_unitlist.cpp
// (the registry's unit list, its sort and pick), ccForm1_serial.cpp (serial settings and
// connection type; UnitPreferences.h: where they stand in the unit's info table),
// ccForm1_layout.cpp (the controls from one table in tab order; every control keeps its room
// while hidden, so nothing moves when the connection type or the link's state changes),
// ccForm1_port.cpp, ccForm1_connect.cpp, ccForm1_modem.cpp, ccForm1_registry.cpp,
// ccForm1_verify.cpp (the database verification, with the `upload` progress window).
#include "common/Forms.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"  // its events, as the line passes them on

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <memory>
#include <vector>

namespace replies {
struct ReplyKindRow;
}

class ccForm1 : public Form {
    Q_OBJECT
public:
    explicit ccForm1(Forms& forms);
    ~ccForm1() override;
    bool isMdiChild() const override { return true; }

    void Form_Load() override;
    void Form_Unload() override;

    // Registry and unit list
    void Data1_Reposition();
    void DBCombo1_Click();
    void Option1_Click(int Index);
    bool FileExists(const QString& path) const;

    // Serial settings and connection type
    void LoadPropertySettings();
    void cmdOK_Click();
    void cboSpeed_Click();
    void Option2_Click(int Index);
    void DialTone_Click(int Index);

    // Timers of the window that belong to no connection procedure
    void dbase_error_Timer();

    // The port's events as the line passes them on (ccForm1_port.cpp).
    void MSComm1_OnComm(platform::CommEvent event);
    // What came in, for the modem terminal.
    void textReceived(const QString& text);
    // The modem side's port box shows the port open: the modem's results are this window's.
    bool modemLineOpen() const;

    // Direct connection and identity check (ccForm1_connect.cpp)
    void Command3_Click();
    void Command6_Click();
    void Timer8_Timer();
    void IdentityCheck(const QString& reply);

    // Modem connection and modem terminal (ccForm1_modem.cpp)
    void dial_num_Click();
    void DBCombo1_DblClick();
    void cancel_dial_Click();
    void cancel_redial_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer9_Timer();
    void ModemGet_Click();
    void ModemSave_Click();
    void ModemTest_Click();
    void Timer6_Timer();

    // Registry editing and maintenance (ccForm1_registry.cpp)
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void Command8_Click();
    void CompactDatabases();

    // Verification of the kept database against its value descriptors (ccForm1_verify.cpp)
    void verify_Click();
    void verifyNow();  // the walk itself, once the line is free

    // The selected unit's kept database and its info table (ccForm1.cpp).
    platform::DatabasePtr unit_database;
    std::unique_ptr<platform::Recordset> unit_info;
    QVariant infoCell(int row, int column) const;
    void setInfoCell(int row, int column, const QVariant& value);

    // ---- controls ----
    // Each under its own name, with what the operator sees of it (its caption, or the label or
    // frame beside it); the What's This topics (ccForm1_topics.cpp) say what each does.
    platform::DataControl* Data1;   // the registry's record navigator (first, previous, next, last)
    platform::ControlArray<QLineEdit> Text1;  // 0 ID, 1 Name, 3 Address, 4 Town - State, 7 Frostrel phone, 8 phone
    platform::ControlArray<QLineEdit> Text3;  // 1 connected to, 2 direct port state, 3 modem port state, 4 number
    platform::ControlArray<QLabel> Label1;    // 2 "Connected To" (direct), 13 "Dialing" / "Connected To" (modem)
    platform::ControlArray<QRadioButton> Option1;  // "Sort && Display by": 0 Frostrel ID, 1 Name
    platform::ControlArray<QRadioButton> Option2;  // "Connection Type": 0 Modem, 1 Direct
    platform::ControlArray<QRadioButton> DialTone;  // "Detect Dial Tone": 0 YES, 1 NO
    platform::ControlArray<QRadioButton> optFlow;   // "Flow Control": 0 None, 1 Xon/Xoff, 2 RTS, 3 Xon/RTS
    platform::ControlArray<QFrame> Line1;      // connector lines (draw nothing): 0-2 shown for modem, 3-5 direct
    platform::ControlArray<QGroupBox> Frame5;  // 0 "Flow Control"
    QComboBox* DBCombo1;  // the list of units
    QLineEdit* Text5;     // the entry picked in the list
    QLineEdit* Text4;     // hidden: the ID being saved
    QLineEdit *version, *resets, *time;  // "Version", "No. of Resets", "Frostrel Time & Date"
    QLineEdit* modem;     // the modem string ("Select Modem Modulation")
    QGroupBox* Frame1;    // "Frostrel Select"
    QGroupBox* Frame3;    // "Connection Type"
    QGroupBox* Frame4;    // "Serial Port Settings and Status"
    QGroupBox* Frame7;    // "Connection to Frostrel"
    QGroupBox* Frame8;    // "Modem Connect"
    QGroupBox* Frame9;    // "Direct Connect"
    QGroupBox* FrameDial;      // the modem string and dial tone (modem connection only)
    QGroupBox* fraConnection;  // "Connection Preferences"
    QPushButton* Command1;  // "Add Frostrel"
    QPushButton* Command2;  // "Delete Frostrel"
    QPushButton* Command3;  // "Connect"
    QPushButton* Command4;  // "Update"
    QPushButton* Command5;  // "Cancel"
    QPushButton* Command6;  // "Dis Connect"
    QPushButton *dial_num, *cancel_dial, *cancel_redial;  // "Dial Frostrel", "Hang Up", "Cancel Re-Dial"
    QPushButton *ModemGet, *ModemSave, *ModemTest;        // "Show", "Save", "Send"
    QPushButton *verify, *Command8, *cmdOK;               // "Verify Data Base", "Compact", "OK"
    QComboBox *cboPort, *cboSpeed, *cboDataBits, *cboParity, *cboStopBits;
    QProgressBar* ProgressBar1;  // the redial countdown
    QStatusBar* sbrStatus;
    QLabel *sbrStatusPanel, *sbrSettingsPanel, *sbrTimePanel;
    platform::Timer* dbase_error;
    platform::Timer* Timer1;  // 50 s: the modem has not answered the dial
    platform::Timer* Timer2;  // 1 s: a step of the redial countdown
    platform::Timer* Timer3;  // 2 s: the status text goes back
    platform::Timer* Timer4;  // 40 s: no identity after CONNECT
    platform::Timer* Timer6;  // 3 s: the modem terminal's reply window
    platform::Timer* Timer8;  // 3 s: the direct connect request again
    platform::Timer* Timer9;  // 2 s: the identity request after CONNECT
    // What the modem terminal shows.
    QString terminal_transcript;
    QString comm_event_text, comm_error_text;

    // ---- window state ----
    bool adding_unit = false;
    bool modem_command_mode = false;
    bool no_comp_reported = false;
    bool restoring_connection_type = false;
    bool direct_connecting = false;
    int direct_attempts = 0;
    bool modem_dialled = false;
    QString dialled_number;
    QString saved_modem_text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildTimers();
    void connectHandlers();
    // The line's replies and questions this window takes (connect, dial, the modem terminal).
    void takeReplies();
    void setPortBox(int index, bool open);
    // The modem side as a hang-up leaves it: Dial and OK usable, number and identity cleared.
    void modemIdle();
    // Cancel on the port error box: the line in use is closed.
    void closeLinkAfterPortError();
    void showConnectTime();
    // Opens the registry r-48.mdb, asking for the file while it cannot be found; false when the
    // operator cancels and the program ends.
    bool openRegistry();
    void openUnitDatabase();
    void rebuildUnitList();
    QString sortField() const;
    void selectCombo(QComboBox* box, const QString& text, void (ccForm1::*onChange)() = nullptr);
    void selectOption(platform::ControlArray<QRadioButton>& group, int index, void (ccForm1::*onClick)(int));
    QString registryPath_;

public:
    // The registry file in use (the saved-database commands never write over it).
    QString registryPath() const { return registryPath_; }

private:
    int comboPosition_ = -1;  // position the unit list last showed

    // registry editing
    // Reopens the kept unit database for the record shown, unless it is open for that unit
    // already, and reloads that unit's serial preferences.
    void followShownUnit();
    void closeUnitDatabase();
    void setAddMode(bool on);
    void reloadRegistry();
    bool storeNewUnit(const QString& id);
    bool compactUnit(const QString& id, bool& damaged);
    bool following_ = false;      // the kept database follows the record shown (after load)
    bool holdFollowing_ = false;  // a registry operation reopens it itself when done
};
