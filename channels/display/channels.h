#pragma once
// The set point window: one channel's record of the unit database at a time, chosen with the
// channel buttons. The channel transfers run inside it and use its recordsets and hidden boxes.
// The controls are made from the field map (FieldMap.h) and the toggle map (ToggleMap.h) in
// channels_layout.cpp, each value box carrying its nine-digit Tag; the views (channels_views.cpp)
// are driven by tables too. A choice reads the channel's row whole once; other rows' cells are
// read with Recordset::Rows without leaving the row shown. A channel whose row the table lacks
// (a short, older or damaged file) gives "Unexpected Error: " and the window stays on its
// channel. Bank tabs beyond the bank count are disabled, not hidden. Focus leaving a box while
// the window unloads is no leave: nothing is stored or sent. Entry handlers are in
// channels/entry/, the transfers in channels/transfer/ (TransferSteps.h).
#include "channels/display/FieldMap.h"
#include "channels/entry/SetpointWriter.h"
#include "common/Forms.h"
#include "common/FrameHold.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/ControlArray.h"
#include "platform/Database.h"
#include "platform/SpinControl.h"

#include <QByteArray>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace paramwrite {
struct Write;
}

class channels : public Form, public SetpointWriter {
    Q_OBJECT
public:
    explicit channels(Forms& forms);
    ~channels() override;
    bool isMdiChild() const override { return true; }

    // Opens the selected unit's database (a missing file may be located with a dialog; no
    // database ends the program), shows channel 1 and fixes the port-dependent controls.
    void Form_Load() override;
    void Form_Unload() override;

    // ---- display (channels_show.cpp) ----
    void chan_show();
    // The current-field members from the tag of Text1(i); false when it carries none.
    bool read_tag(int i);

    // ---- selection and tabs (channels_select.cpp) ----
    void Command1_Click(int Index);
    void Command2_Click();
    void Command3_Click();
    void Command1_MouseMove(int Index);
    void UpDown2_Change();
    void chan_page_select(int n);
    void chan_button_captions();
    void SSTab1_Click(int PreviousTab);
    void SSTab2_Click(int PreviousTab);
    void SSTab4_Click(int PreviousTab);
    void SSTab6_Click(int Index, int PreviousTab);
    void SSTab7_Click(int PreviousTab);
    void Timer8_Timer();
    void entry_controls_off();
    void entry_controls_on();

    // ---- choice lists (channels/entry/channels_combo.cpp) ----
    // Click is the operator's choice of an item; DropDown the list opening.
    void Combo1_Click(int Index);
    void Combo1_DropDown(int Index);
    void Combo1_GotFocus(int Index);
    // Stores and sends the list's position when it changed; a change not taken is put back.
    void Combo1_LostFocus(int Index);

    // ---- caption mode and time text (channels/entry/channels_entry.cpp) ----
    void Cmdselchan_Click();
    void Cmdseldis_Click();
    QString hhmm(qint32 minutes) const;

    // ---- channel views, filled in by their own change (channels_views.cpp) ----
    void connected_caption();
    void heat_cool_caption();
    void fans_caption();
    void control_caption();
    void auto_defrost_caption();
    void long_term_caption();
    void first_delay_caption();
    void soft_defrost_caption();
    void fn52_group_show();
    void fn52_group_hide();
    void fn29_group_show();
    void fn29_group_hide();
    void differential_position_show(int& i);
    void room_frames_show();
    void use_temp_captions();
    void schedule_show();
    void check_boxes_sync();
    void plant_values_show();
    void bank_units_show();
    void chan_bank_counts();
    void comp_tab_select();
    void cond_order_list();
    void comp_order_list();
    void comp_bank_counts();
    void cond_bank_counts();
    void bank_range_captions();
    void pid_layout();
    // ---- compressor and condenser turn-on orders (channels/entry/channels_order.cpp) ----
    void comp_order_unfinished();
    void cond_order_unfinished();
    // A channel button clicked while an order mode runs.
    void order_pick(int Index);
    void comporderset_Click(int Index);
    void condorderset_Click(int Index);
    void order_button_captions();
    void compupdate_Click();
    void condupdate_Click();

    // ---- set point writes (channels/entry/channels_write.cpp) ----
    // The box that asks for the turn-on orders again after a bank count write (codes 104, 107).
    void order_reset_box(qint32 code);
    // Sends one write of this window while the port is open: every reply timer stops, the
    // command goes out, its echo is expected and write_pending is set. False when offline.
    bool param_write(int function, int element, int flag, const QString& value, int count, bool plant);
    // The same for a write spelt out whole (its channel field is filled in here).
    bool param_write(paramwrite::Write w, bool plant);
    // The channel field of a write: "0" for a plant-wide value, else the shown row's channel - 1.
    QString write_channel(bool plant) const;
    // Stores a field's text in its column of the shown row, or of row 0 for a plant-wide value.
    void store_field(int column, const QString& text, bool plant);
    // The entry controls a field can have; a field's value box, display box, list or toggle.
    enum class FieldKind { Value, Display, List, Toggle };
    // Puts the stored value back on a field whose change was not taken (neither stored nor
    // sent): the value box from oldvalue, the box the operator sees derived from it; a list
    // from its twin.
    void revert_field(FieldKind kind, int index);
    // Reply time-outs and the defrost toggles put back.
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void TmrManDefrost_Timer();
    void TmrDefCancel_Timer();
    void Timer3_Timer();

    // ---- value boxes (channels/entry/channels_text1.cpp, channels_validate.cpp) ----
    void Text1_MouseMove(int Index);
    void Text1_GotFocus(int Index);
    void Text1_KeyPress(int Index, int KeyAscii);
    void Text1_KeyUp(int Index, int KeyCode, int Shift);
    void Text1_LostFocus(int Index);
    void Text1_Change(int Index);
    // Turn-on orders back to 1..27 (1..12) in row order, after a bank's count changed.
    void reset_compressor_order();
    void reset_condenser_order();

    // ---- toggles (channels/entry/channels_check.cpp) ----
    void Check1_MouseMove(int Index);
    void Check1_GotFocus(int Index);
    // A click or a key that flipped the toggle: stores it and renews its caption.
    void Check1_MouseUp(int Index);
    void Check1_LostFocus(int Index);
    // The manual defrost at rest again in the database (its button is back, or its write failed).
    void manual_defrost_clear();
    qint32 day_mask_field = 32;
    int manual_defrost_row = -1;  // row of the manual defrost last sent

    // ---- display boxes (channels/entry/channels_text2.cpp) ----
    void Text2_MouseMove(int Index);
    void Text2_GotFocus(int Index);
    void Text2_Change(int Index);
    void Text2_KeyPress(int Index, int KeyAscii);
    void Text2_LostFocus(int Index);
    // The pressure (true) or temperature unit of the compressor bank a field belongs to.
    bool field_bank_pressure(int Index) const;

    // ---- spin controls and schedule times (channels/entry/channels_spin.cpp) ----
    void UpDwn1_Change(int Index);
    void UpDwn1_MouseDown(int Index);
    void UpDwn1_MouseUp(int Index);
    void UpDwn1_MouseMove(int Index);
    void UpDown2_MouseMove();
    // The schedule time rule of a time box's change.
    void schedule_time_change(int Index);

    // Channel transfers (channels/transfer/): buttons, timers, record building and value check.
    enum class Transfer { Idle, UploadOne, UploadAll, DownloadOne, DownloadAll };
    Transfer transfer_state = Transfer::Idle;  // replies are taken only for the transfer running
    FrameHold frameHold;                        // taken while a transfer runs
    void uploadchan_Click();
    void uploadall_Click();
    void downloadchan_Click();
    void downloadall_Click();
    void Timer5_Timer();
    void Timer6_Timer();
    void check_setpoint_value(QVariant& value, int& column, int& error_flag);
    void sin_chan_down_load();
    // The channel record of an upload (channels/transfer/channels_upload.cpp).
    void sin_chan_up_load(const QString& reply);
    // A download's echo and the unit's confirmation that it stored the record
    // (channels/transfer/channels_download.cpp).
    void down_check(const QString& reply);
    void done_down();
    // Drops a transfer that can no longer finish (unit reset, window closing): timers stop, the
    // progress window closes, the windows and buttons are usable again.
    void transfer_reset();

    bool upload_all = false;
    qint32 upload_resend_count = 0;
    int upload_last_index = -1;  // the channel an all-channels upload took last; -1: none yet
    bool download_all = false;
    bool download_echo_taken = false;  // the record's echo matched: "donedown" is awaited
    bool download_all_active = false;  // a download of all channels runs: time-outs resend
    qint32 download_index = 0;
    QString download_record;
    qint32 download_mismatch_count = 0;
    qint16 download_timeout_count = 0;
    int download_start_position = 0;  // row shown when a download-all started

    platform::DatabasePtr db;
    std::unique_ptr<platform::Recordset> setpoints;  // current row = channel shown
    std::unique_ptr<platform::Recordset> info;       // value descriptors, then settings cells

    int saved_position = 0;     // setpoints row kept while the current one is borrowed
    bool skip_field_commit = false;  // a transfer button was clicked: the next leave does nothing

    // ---- window state ----
    bool window_loading = false;
    bool loading_channel = false;
    bool channel_refused = false, list_has_focus = false;
    bool comp_order_mode = false, cond_order_mode = false;
    bool captions_by_description = true;
    qint32 highlighted_channel = 1;
    qint32 selected_channel = 0;  // 0 until a channel button has chosen one
    qint32 bank_change_index = 72;
    bool channel_list_quiet = false;
    qint32 position_field_index = 0;
    qint16 current_comp_bank = 0;
    std::array<bool, 5> bank_pressure_control{{true, true, true, true, true}};
    // Back colours of the schedule grid Text8(0-14) as the schedule worked them out.
    std::array<std::int32_t, 15> schedule_colours{};
    qint32 order_bank = 0, order_first_row = 0, order_remaining = 0, order_picks = 0, saved_channel_tab = 0;
    std::vector<int> order_chosen;  // the mode's picks so far, written to the bank's rows at its last

    // ---- controls ----
    // Each under its own name, with what the operator sees of it; the What's This topics
    // (channels_topics.cpp) say what each does, the field map what each value box holds.
    platform::ControlArray<QLineEdit> Text10;      // 0: the unit ID ("Frostrel ID")
    platform::ControlArray<QPushButton> Command1;  // 1-216: button i is channel i
    platform::ControlArray<QLineEdit> Text1;       // 0-208: value boxes, each with its tag; 81 the description
    platform::ControlArray<QLineEdit> Text2;       // display boxes over some value boxes
    platform::ControlArray<platform::ComboBox> Combo1;  // 0 the channel list; the list fields
    platform::ControlArray<platform::UpDown> UpDwn1;    // spin controls, buddy Text1 of the same index
    platform::ControlArray<QCheckBox> Check1;      // 0-41 toggles ("Select Channels Connected", "Use Temp" ...)
    // Captions the procedures address by index: 0 "PID Differential", 1 "Room Temp Differential.",
    // 4 "Start Times", 10-13 the print times, 15-18 the data log times, 19-23 / 24-28 / 40-44
    // "Channels" of a bank, 29 "PID Check Delay", 206-208 the evaporator fields.
    platform::ControlArray<QLabel> Label18;
    platform::ControlArray<QLabel> Label41;  // 99-108: captions of the bank unit lists
    platform::ControlArray<QLabel> Label42;  // 0-27: the set point times under each day's toggles
    platform::ControlArray<QLabel> Label43;  // the daily grid's row and column captions ("Set Point 1" ...)
    platform::ControlArray<QLabel> Label3;   // 0: "Description"
    // The differential diagram, twice (0 in "Temperature Set Points", 1 in the type 0 diagram):
    // "Temp Set Point" at "On Temp", "Differ'l" and "Off Temp", and the lines between.
    platform::ControlArray<QLabel> Label23, Label24, Label25;
    platform::ControlArray<QLabel> press_t_on, press_t_off;  // a bank's on and off pressures, the level's on and off
    platform::ControlArray<QFrame> Line6, Line7, Line8;
    platform::ControlArray<QLineEdit> Text8;       // 0-14 daily schedule grid: high alarm, set point, low alarm
    platform::ControlArray<QGroupBox> Frame10;     // 0: "Select Channels Connected"
    platform::ControlArray<QGroupBox> Frame14;     // 0-7: the control type diagrams, one shown
    platform::ControlArray<QTabWidget> SSTab6;     // 0: compressor banks ("Bank 1" ...)
    platform::ControlArray<QLineEdit> comporder, condorder;  // a bank's turn-on order
    platform::ControlArray<QPushButton> comporderset, condorderset;  // "Set" of a bank's order
    QLabel* Label4;   // "PID Low Finish Temp"
    QLabel* Label20;  // "Differential  Type"
    QLabel* Label21;  // "Frostrel Channel"
    QLabel* Label39;  // "Set Point, Bottom of Differential"
    QGroupBox* Frame2;   // "Temperature Set Points"
    QGroupBox* Frame9;   // "Channel Selection"
    QGroupBox* Frame12;  // "Control"
    QGroupBox* Frame15;  // "Defrost Set Points"
    QGroupBox* Frame16;  // "Daily Set Points"
    QTabWidget* SSTab1;  // the pages: "Temp and Alarms", "Defrost & Control", "Compressor", "Condenser", "Liquid Level"
    QTabWidget* SSTab2;  // channel button pages "1 - 40" ... "161-200"
    QTabWidget* SSTab3;  // "B 1" ... "B 5": the channels of each bank
    QTabWidget* SSTab4;  // the days "Sund" ... "Satu"
    QTabWidget* SSTab5;  // "Printing", "Data Log."
    QTabWidget* SSTab7;  // condenser banks ("Bank 1" ...)
    QLineEdit* Text19;   // the unit's own label of the channel
    QLineEdit* Text20;   // the channel's name, as its button reads
    QPushButton *Cmdselchan, *Cmdseldis;  // "Frostrel Numbers", "Channel Discriptions"
    QPushButton* Command2;  // "Return to Channel 1"
    QPushButton* Command3;  // "Select Channels 201 & UP"
    QPushButton *compupdate, *condupdate;  // "Update Order to Frostrel"
    platform::UpDown* UpDown2;  // channel stepper, no buddy
    QPushButton *uploadchan, *uploadall, *downloadchan, *downloadall;
    platform::Timer* Timer2;         // the echo time-out of a display box write (Timer1, Timer4: SetpointWriter)
    platform::Timer* Timer3;         // 4 s: the time spins step by 10 minutes again
    platform::Timer* Timer5;         // a transfer's reply time-out
    platform::Timer* Timer6;         // an upload record asked for again
    platform::Timer* Timer8;         // 0.5 s: the compressor bank tab's values shown
    platform::Timer* TmrManDefrost;  // 2 s: "Manual Defrost" put back
    platform::Timer* TmrDefCancel;   // 1 s: "Cancel Defrost" put back

    // One kind of bank count (channels, compressors, condensers) and one kind of order list.
    struct BankKind;
    struct OrderKind;
    // What the compressor and condenser turn-on orders differ in.
    struct OrderMode;

    // A frame by its caption (the frames that have no member of their own).
    QGroupBox* frame(const QString& caption) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    mutable QHash<QString, QPointer<QGroupBox>> frames_;  // frame's finds, checked on each use
    std::map<int, std::optional<fieldmap::Tag>> box_tags_;  // read_tag's reads of the boxes' tags
    void bank_counts(const BankKind& kind);
    void range_captions(const BankKind& kind);
    void order_list(const OrderKind& kind, platform::ControlArray<QLineEdit>& boxes);
    void comp_bank_captions();
    void buildLayout();
    void wireEntry();
    void wireLists();
    // Focus, keys and mouse-over of the entry controls; true when the event was taken.
    bool entryEvent(QObject* watched, QEvent* e);
    // Makes a control an entry field of the given kind: its events reach entryEvent.
    void markEntry(QWidget* c, FieldKind kind, int index);
    // The toggles (channels_check.cpp), display boxes (channels_text2.cpp) and spins
    // (channels_spin.cpp): their wiring and events.
    void wireToggles();
    void wireDisplayBoxes();
    void wireSpins();
    bool toggleEvent(QWidget* control, int index, QEvent* e);
    bool displayEvent(QWidget* control, int index, QEvent* e);
    Qt::CheckState click_from_ = Qt::Unchecked;  // a toggle's state when its click began
    bool spin_held_ = false;                      // an arrow of a spin is held down
    QStringList schedule_at_focus_;  // a schedule's times when one of its boxes took the focus
    std::unique_ptr<QObject> list_focus_hook_;  // gone before the lists: no leave while the window dies
    void echo_accepted() override;
    void write_abandoned() override;
    QWidget* timeout_focus() override;
    QList<platform::Timer*> reply_timers() const override { return {Timer1, Timer2, Timer4}; }
    void wireTransfer();
    void wireSelection();
    void wireOrder();
    void order_set(const OrderMode& mode);
    void order_update(const OrderMode& mode);
    void setGroupVisible(int firstBox, int firstLabel, bool on);
    bool openDatabase();
    void mainPageRestore();
    void setStrip(QTabWidget* strip, int page);
    QTabWidget* strip(int which) const;
    std::array<int, 8> previous_tab_{};  // page each strip showed before its last change
};
