// The temperature status table's channel choice, captions, row layout, banks and the hand-over
// of a row to the set point sheet.
#include "common/CaptionMode.h"
#include "common/FrameFace.h"
#include "common/InfoCells.h"
#include "platform/Ui.h"
#include "status/tables/StatusCells.h"
#include "status/tables/frmstatus.h"

namespace {

// Keeps the choice of displayed channels as one number per table row in the info recordset, where
// 0 marks a free row. A click on a channel button or on the clear button stores the new numbers
// first; layout_rows then reads them back, shows or hides the rows and goes on to captions and
// banks. The record positions of info and setpoints are shared state that the procedures move as
// they work, so a field is read only after the position is set. A click on a row's temperature
// leaves row and channel in sheet_index and sheet_channel before the set point sheet is opened.
constexpr int kChannels = 200;
// The last channel with the full set of boxes: a row with channel 100 shows its associated
// temperatures, outputs, alarm and bank, a row with channel 101 hides them and keeps its frame.
constexpr int kRoomChannels = 100;
constexpr int kRowChannelColumn = infocell::kStatusColumn;  // status_row_channel

}  // namespace

// Rows count from 0, like the record positions. info is left standing on the written row, so
// callers move it back to the first record when they have finished.
void frmstatus::storeRowChannel(int row, int c) {
    info->setAbsolutePosition(row);
    info->Edit();
    info->setField(kRowChannelColumn, c);
    info->Update();
}

void frmstatus::Command1_Click(int c) {
    if (!info || !Command1.has(c)) return;
    info->MoveFirst();
    ColourButton* button = Command1[c];
    if (button->chosen()) {
        button->setChosen(false, selected_colour, normal_colour);
        // Every row holding the channel lets it go, not only the first.
        for (int r = 0; r < kRows; ++r)
            if (rowChannel(r) == c) storeRowChannel(r, 0);
    } else {
        // The first gap from the top is taken: with rows holding 5, 0, 9, 0 the search stops at
        // row 1.
        int free = -1;
        for (int r = 0; r < kRows && free < 0; ++r)
            if (rowChannel(r) == 0) free = r;
        if (free >= 0) {
            storeRowChannel(free, c);
            // Coloured only after the store, so a store that throws leaves the button unchosen.
            button->setChosen(true, selected_colour, normal_colour);
        } else {
            // Other events can run while the box is open, and one may close this window. The
            // pointer turns null if the object is destroyed, and the loaded check covers a window
            // that was unloaded but still exists.
            QPointer<frmstatus> self(this);
            ui().MsgBox(QStringLiteral("Channel Display Full"),
                        {QStringLiteral("There is already 20 channels (maximum) selected,"),
                         QStringLiteral("De select at least 1 channel by clicking on the channel number."),
                         QStringLiteral("Then select the new channel number to display.")});
            if (!self || !forms.isLoaded(this)) return;
        }
    }
    layout_rows();
}

void frmstatus::Command2_Click() {
    if (!info) return;
    for (const auto& [c, button] : Command1)
        if (button->chosen()) button->setChosen(false, selected_colour, normal_colour);
    // Clears the stored rows whatever the buttons showed, so a row whose channel had no chosen
    // button is freed too.
    for (int r = 0; r < kRows; ++r) storeRowChannel(r, 0);
    info->MoveFirst();
    layout_rows();
}

void frmstatus::Cmdselchan_Click() { setCaptionMode(false, captionmode::kStatusRow); }
void frmstatus::Cmdseldis_Click() { setCaptionMode(true, captionmode::kStatusRow); }

// Row frames and channel buttons both take this column, so they switch between labels and
// descriptions together.
int frmstatus::captionColumn() const {
    return show_descriptions ? status_cells::kDescriptionColumn : status_cells::kLabelColumn;
}

void frmstatus::Changechannels() {
    const int kept = setpoints->AbsolutePosition();
    const int column = captionColumn();
    for (int r = 0; r < kRows; ++r) {
        const int c = rowChannel(r);
        // An empty row keeps the caption it had.
        if (c == 0) continue;
        // Channels count from 1 and positions from 0: channel 37 is read at position 36.
        setpoints->setAbsolutePosition(c - 1);
        chanframe[r]->setTitle(status_cells::caption(setpoints->Fields(column)));
    }
    setpoints->MoveFirst();
    // If the table holds fewer than 200 records, the remaining buttons keep their text.
    for (int i = 1; i <= kChannels && !setpoints->EOF_(); ++i) {
        Command1[i]->setText(status_cells::caption(setpoints->Fields(column)));
        setpoints->MoveNext();
    }
    if (kept >= 0) setpoints->setAbsolutePosition(kept);
    info->MoveFirst();
}

void frmstatus::layout_rows() {
    for (int r = 0; r < kRows; ++r) {
        const int c = rowChannel(r);
        if (c == 0) {
            chanframe[r]->setVisible(false);
            continue;
        }
        chanframe[r]->setVisible(true);
        const bool room = c <= kRoomChannels;
        for (auto* a : {&assoc1, &assoc2, &assoc3, &liquid, &fans, &pid, &defrost, &suction, &alarm, &bank})
            (*a)[r]->setVisible(room);
    }
    info->MoveFirst();
    Changechannels();
    chanBanks();
}

void frmstatus::chanBanks() {
    if (!info || !setpoints) return;
    const auto sizes = status_cells::bankSizes(*setpoints);
    for (int r = 0; r < kRows; ++r) bank[r]->setText(status_cells::bankOf(rowChannel(r), sizes));
    info->MoveFirst();

    // Hidden first and shown again below, so a lowered bank count leaves no caption of a dropped
    // bank behind.
    for (int k = 0; k < 5; ++k) {
        Label2[k]->setVisible(false);
        TempP[k]->setVisible(false);
    }
    for (int k = 0; k < 16; ++k) suc[k]->setVisible(false);
    setpoints->MoveFirst();
    // Outside its entry range the count shows no bank, or all five.
    const int n = std::clamp(status_cells::whole(setpoints->Fields(status_cells::kBankCountColumn)), 0, 5);
    suc[15]->setVisible(true);
    // Three boxes belong to a bank: a count of 2 shows boxes 0 to 5, a count of 5 shows 0 to 14.
    // Box 15 stays visible even at 0.
    for (int k = 0; k < 3 * n; ++k) suc[k]->setVisible(true);
    for (int k = 0; k < n; ++k) {
        Label2[k]->setVisible(true);
        TempP[k]->setVisible(true);
    }
}

void frmstatus::reset_pid_fan_text() {
    for (int i = 0; i < kRows; ++i) {
        pid[i]->setText(QStringLiteral("PID"));
        fans[i]->setText(QStringLiteral("Fan"));
    }
}

void frmstatus::Temp_Click(int r) {
    if (!info) return;
    QPointer<frmstatus> self(this);
    if (sheet_open) {
        // Closing the sheet may run code that unloads this window, so the check comes before a
        // member is touched again.
        forms.frame().closeSetpointSheet();
        if (!self || !forms.isLoaded(this)) return;
        sheet_open = false;
    }
    try {
        const int kept = info->AbsolutePosition();
        info->setAbsolutePosition(r);
        sheet_channel = qint16(status_cells::channel(info->Fields(kRowChannelColumn), kChannels));
        sheet_index = qint16(r);
        if (kept >= 0) info->setAbsolutePosition(kept);
    } catch (const std::exception&) {
        ui().MsgBox(QStringLiteral("Display Setpoints"),
                    {QStringLiteral("Their was a problem displaying the setpoints for this channel,"),
                     QStringLiteral("Check this channels setpoints and the system clock to make sure it is displayed "
                                    "in the correct format.")});
        // Reached when the row could not be read; the sheet is not opened without a channel.
        return;
    }
    // The sheet reports its own failures; none of them reaches this window.
    try {
        forms.frame().openSetpointSheet();
    } catch (const std::exception&) {
    }
}
