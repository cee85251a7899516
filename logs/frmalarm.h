#pragma once
// The alarm log: the unit's alarms uploaded into `Alarm Log` of the unit database, listed,
// cleared in the unit, emptied and printed. frmalarm.cpp holds the controls, the load, Clear
// Data Base and the print; frmalarm_upload.cpp the requests, the records and the watchdog.
#include "common/BusyRule.h"
#include "common/Forms.h"
#include "link/UnitDatabase.h"
#include "link/layouts/AlarmRecords.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

class frmalarm : public Form {
    Q_OBJECT
public:
    explicit frmalarm(Forms& forms);
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Unload() override;

    // ---- handlers ----
    void upload_Click();
    // Asks the unit for the alarms not yet uploaded; the new-alarm notice calls it too.
    void uploadnew_Click();
    // One reply of the alarm log (a record or "no data log"); reads datain.
    void alarm_do();
    void Command3_Click();  // clears the unit's alarm log
    void Command1_Click();  // Clear Data Base
    void printgraph_Click();
    void Timer2_Timer();

    // ---- window state ----
    bool upload_new = false;
    qint32 start_row = 0;
    QString preamble;
    bool alarm_upload_running = false;
    // A new-alarm notice that came during an upload, a confirmation box or a reset: its request
    // goes out when that has ended.
    bool new_alarm_waiting = false;
    // During an upload: the controls that would move the current row or replace the table.
    BusyRule busy;
    // The unit's reset has been answered (or needs no answer any more).
    void resetEnded();

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (frmalarm_topics.cpp) say what each does.
    platform::DataControl* Data1;   // the stored alarms' navigator
    platform::DataGrid* DBGrid1;    // the alarms, one a row
    QPushButton *upload, *uploadnew;  // "Reload Alarms from Frostrel", "Upload new Alarms from Frostrel"
    QPushButton* Command3;  // "Clear Frostrel Alarms"
    QPushButton* Command1;  // "Clear Data Base"
    QPushButton* printgraph;  // "Print Alarms"
    QLabel* Label1;  // "Frostrel ID"
    QLabel* Label2;  // "The Alarm Data Base for the Currently Selected Frostrel"
    // 0-4: the record shown: "Date and Time of Alarm", "Channel Number", "Channel Discription",
    // "Type of Alarm", "Value of Alarm"
    platform::ControlArray<QLineEdit> Text1;
    platform::ControlArray<QLineEdit> Text10;  // 0 the unit ID, 1 its owner
    QLineEdit *Text2, *num_alarms;  // hidden: the record handler's work boxes
    QString datain;  // the reply being stored
    platform::Timer* Timer2;  // upload watchdog

private:
    // Opens the unit's alarm database, asking for its place until this unit's file is chosen;
    // false when the window closed or the program ended.
    bool openDatabase(const QString& id);
    void setButtonsIdle();
    void setBusy();
    // The window back to idle after an upload: buttons, pointer, toolbar, progress box.
    void endUpload();
    // The watchdog's ending: "V", the message, idle, the receive buffer emptied.
    void communicationsFail();
    // A notice held during the upload now asks for the new alarms.
    void runHeldNotice();
    void send(const QByteArray& bytes);
    // An upload's request: its alarm may still come after the watchdog gave up.
    void askAlarm(const QByteArray& bytes);
    // The request of all ("D") or new ("b") alarms: a notice heard before it is answered by it.
    void askAlarms(const char* command);
    // Other long work holds the line: a press that would send does nothing.
    bool lineBusy();
    // Stores the alarm where the rows say it goes; false when it is kept back for the next one.
    bool storeAlarm(const alarmrecords::Alarm& a);
    void placeAlarm(const alarmrecords::Alarm& a, const UploadRows::Place& place);
    // After the last alarm: a reload's excess rows or an upload's spare blank row deleted, the
    // unit's mark kept, the grid back on its first row. Throws DbError.
    void finishUpload();
    // The last alarm is in: finishUpload, then the window idle and a notice held meanwhile acted
    // on; a database failure ends it as the watchdog does.
    void completeUpload();
    // Where this upload's alarms go among the rows, from the rows as they are now.
    void beginRows(bool reload);
    // The texts of the first `count` rows, in the order of texts().
    QList<QVariantList> alarmRows(int count) const;
    // The unit's mark forgotten (it stands behind every row) in a transaction of its own.
    void forgetMark();
    // A confirmation box of the window; a notice that comes while it is open is held.
    platform::Answer confirm(const QString& title, const QStringList& lines);
    bool confirming_ = false;
    bool reset_waiting_ = false;
    // Where this upload's alarms go, and a reload's first alarm kept back; the first alarm of
    // the upload is still to come.
    std::optional<UploadRows> rows_;
    std::optional<alarmrecords::Alarm> held_;
    // Kept back and judged an answer owed: stored first if the reload does not hand it again.
    std::optional<alarmrecords::Alarm> doubted_;
    bool firstAlarm_ = false;
    // The unit's mark as the upload found it, and whether it is kept in the file yet.
    int mark_ = 0;
    // The unit still owed the last request an answer when this upload's went out (the line says).
    bool answerOwed_ = false;
    // The last row, or a blank one added behind it when the last holds an alarm.
    void goBehindRows();
    // An alarm's texts in the order the rows are read (alarmRows), and the name its row is
    // looked for by (empty for a blank row).
    static QStringList texts(const alarmrecords::Alarm& a);
    static QString keyOf(const QStringList& texts);
};
