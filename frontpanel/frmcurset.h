#pragma once
// The set point sheet: one channel's stored settings, read-only, with the set point and alarms
// that its weekly schedule makes active now. Any click on it closes it. A status window opens it
// through the frame (FrameFace::openSetpointSheet) after storing the channel; the sheet finds
// that window by name (findSheetSource, common/SheetSource) and reads the channel there.
#include "common/Forms.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "platform/Database.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

class frmcurset : public Form {
    Q_OBJECT
public:
    explicit frmcurset(Forms& forms);
    void Form_Load() override;
    void Form_Unload() override;

    // Minutes since midnight as "hh:mm" (1440 gives "24:00").
    static QString hhmm(qint16 m);

    void Command1_Click();  // OK
    void Command2_Click();  // Refresh
    void Timer1_Timer();

    // ---- controls ----
    platform::ControlArray<QLineEdit> Text1;  // 0-2 current values, 3-6 differential and PID boxes
    platform::ControlArray<QLabel> Label1;    // captions of the value boxes and of ontemp/offtemp
    platform::ControlArray<QLabel> Label2;    // 0-4 control flags
    platform::ControlArray<QLabel> Label4;    // 0-2 defrost flags
    platform::ControlArray<QLabel> deftimes;  // 0-7
    QLabel* Label3;   // "Defrost Times"
    QLabel* Label5;   // "Type of Control"
    QLabel* contype;  // the control type
    QLabel* Label10;  // what the unit does with that type
    QLabel *ontemp, *offtemp;  // the differential's on and off temperatures
    QFrame* Line2;    // the differential diagram's lines
    platform::ControlArray<QFrame> Line3, Line4, Line5;
    QPushButton* Command1;  // "OK"
    QPushButton* Command2;  // "Refresh"
    QLineEdit* Text10;  // hidden: the unit ID
    platform::Timer* Timer1;  // 0.1 s after showing: the focus to "OK"

    // ---- sheet state (16-bit, as the display keeps it between its steps) ----
    qint16 now = 0, weekday = 1, day_code = 0;
    qint16 t[5] = {0, 0, 0, 0, 0};  // t[1]-t[4]
    qint16 differential = 0, half_differential = 0, differential_type = 0, set_point = 0, control_type = 0;
    int channel = 1;  // of the row shown

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildLayout();
    // Shows the sheet from the row and the clock; false when it ran into a value it cannot use.
    bool sheet_show();
    void display();
    void current_values_show();
    void current_alarms_show();
    int activeSetPoint() const;  // 1-4, or 0 when the day code uses none
    // A cell read as a number / as a 16-bit integer / as stored; each throws when it cannot.
    double number(int column) const;
    qint16 integer(int column) const;
    QString stored(int column) const;
    void displayFailed();

    platform::DatabasePtr database_;
    std::unique_ptr<platform::Recordset> setpoints_;
};

// What a status window does to show the sheet once it has stored the channel: the sheet loads
// (and may close itself at once on a channel it cannot show); it is shown when it is still there.
frmcurset* OpenSetPointSheet(Forms& forms);
