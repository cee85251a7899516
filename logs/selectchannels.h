#pragma once
// The chart channel picker: which logged channels the data log chart draws (up to 20) and
// which of them is the pointer channel. The choice lives in info cells of the database the
// data log window shows.
#include "common/Forms.h"
#include "platform/ControlArray.h"
#include "platform/Database.h"

#include <QColor>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <memory>

struct InfoCell;

class selectchannels : public Form {
    Q_OBJECT
public:
    enum class ChannelState { Off, Chosen, Pointer };

    explicit selectchannels(Forms& forms);
    void Form_Load() override;

    // Button captions from the setpoints rows in the current caption mode.
    void Changechannels();

    void Command1_Click(int channel);
    void selectpointer_Click();
    void Command2_Click();  // "De Select ALL"
    void selectdone_Click();  // "Update Graph"
    void Command3_Click();  // "Update and Close"
    void Cmdselchan_Click();  // "Frostrel Numbers"
    void Cmdseldis_Click();   // "Channel Discriptions"

    // The state a channel's button shows (its face colour).
    ChannelState state(int channel) const { return states_.at(size_t(channel)); }
    bool pointerPending() const { return pointerPending_; }
    QString caption(int channel) const;  // throws for a channel without a button

    bool keep_picker_open = false;  // True only while "Update Graph" rebuilds the chart
    int caption_mode = 0;           // 0 channel labels, 1 user descriptions
    bool pointer_pick = false;

    // The controls, with what the operator sees of each.
    platform::ControlArray<QPushButton> Command1;  // 1-215: button i is channel i
    QTabWidget* SSTab2;           // the pages of channel buttons
    QPushButton* selectpointer;   // "Select Pointer Channel"
    QPushButton* Command3;        // "Update and Close"
    QPushButton* Command2;        // "De Select ALL"
    QPushButton* selectdone;      // "Update Graph"
    QPushButton *Cmdselchan, *Cmdseldis;  // "Frostrel Numbers", "Channel Discriptions"
    const QColor chosenColour{0, 255, 0};
    const QColor pointerColour{255, 128, 128};

    platform::DatabasePtr db, infoDb;
    std::unique_ptr<platform::Recordset> setpoints;  // channel captions
    std::unique_ptr<platform::Recordset> info;       // the chart's settings cells

private:
    void setState(int channel, ChannelState s);
    void setPointerPending(bool on);
    void refuse();
    void update(bool close);
    void captionMode(int mode);
    QVariant cell(const InfoCell& c);
    void setCell(const InfoCell& c, const QVariant& v);
    // A button handler: a database failure shows "Unexpected Error: " and the picker stays.
    void guarded(const std::function<void()>& body);

    std::array<ChannelState, 217> states_{};
    bool pointerPending_ = false;
    QStringList captions_;
};
