#pragma once
// The set point window: one channel's record of the unit database at a time, chosen with the
// channel buttons. The channel transfers run inside it and use its recordsets and hidden boxes.
#include "common/Forms.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "platform/Database.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

class channels : public Form {
    Q_OBJECT
public:
    explicit channels(Forms& forms);
    ~channels() override;
    bool isMdiChild() const override { return true; }

    // Opens the selected unit's database; a file that cannot be opened leaves the window
    // loaded without recordsets (setpoints and info null) after "Data Base Invalid".
    void Form_Load() override;
    void Form_Unload() override;

    // Display (channels.cpp)
    void chan_show();
    void fn52_group_show();
    void fn52_group_hide();
    void fn29_group_show();
    void fn29_group_hide();

    // Parameter echo (channels/entry/channels_entry.cpp)
    void ret_handel();
    // Channel record, download echo and stored confirmation (channels/transfer/channels_transfer.cpp)
    void sin_chan_up_load();
    void down_check();
    void done_down();

    // Channel transfers (channels/transfer/): buttons, timers, record building and value check.
    enum class Transfer { Idle, UploadOne, UploadAll, DownloadOne, DownloadAll };
    Transfer transfer_state = Transfer::Idle;  // replies are taken only for the transfer running
    void uploadchan_Click();
    void uploadall_Click();
    void downloadchan_Click();
    void downloadall_Click();
    void Timer5_Timer();
    void Timer6_Timer();
    void check_setpoint_value(QVariant& value, int& column, int& error_flag);
    void sin_chan_down_load();
    // Drops a transfer that can no longer finish (unit reset, window closing): timers stop, the
    // progress window closes, the windows and buttons are usable again.
    void transfer_reset();

    bool upload_all = false;
    qint32 upload_resend_count = 0;
    bool download_all = false;
    bool download_all_active = false;
    qint32 download_index = 0;
    QString download_record;
    qint32 download_mismatch_count = 0;
    qint16 download_timeout_count = 0;
    int download_start_position = 0;  // row shown when a download-all started

    platform::DatabasePtr db;
    std::unique_ptr<platform::Recordset> setpoints;  // current row = channel shown
    std::unique_ptr<platform::Recordset> info;       // value descriptors, then settings cells

    QByteArray Preamble;        // starts every command of this window
    int saved_position = 0;     // setpoints row kept while the current one is borrowed
    bool skip_field_commit = false;

    // ---- controls ----
    platform::ControlArray<QPushButton> Command1;  // 1-216: button i is channel i
    platform::ControlArray<QLineEdit> Text1;       // 0-208; 76 print type, 77 data-log type
    platform::ControlArray<QLineEdit> Text2;       // 24-27 print times, 28-31 data-log times
    platform::ControlArray<QSpinBox> UpDwn1;       // 24-31, beside Text2
    platform::ControlArray<QLabel> Label18;        // 10-13 print times, 15-18 data-log times
    QLineEdit* sent_to_frostrel;  // hidden: the echo expected back from the unit
    QLineEdit* return_string;     // hidden: copy of the reply being checked
    QPushButton *uploadchan, *uploadall, *downloadchan, *downloadall;
    platform::Timer *Timer5, *Timer6;

private:
    void buildLayout();
    void wireTransfer();
    void setGroupVisible(int firstBox, int firstLabel, bool on);
    void openDatabase();
};
