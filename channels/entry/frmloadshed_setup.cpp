// The load shedding window's caption mode and the set-up of the shedding order: all slots
// cleared, then filled in priority order by channel button picks.
#include "channels/entry/frmloadshed.h"
#include "common/CaptionMode.h"

#include "platform/Colors.h"
#include "platform/Ui.h"

using platform::DbError;

namespace {

constexpr int kSlots = 100, kLastSlot = kSlots - 1;
constexpr int kSlotColumn = 95;
constexpr std::int32_t kDarkBlue = platform::bgr(0xC00000), kRed = 0xFF;
constexpr std::int32_t kMarker = platform::bgr(0xC0E0FF);  // the slot the next pick fills

// One cell of the current row. A write that fails leaves the row as it was.
void store(platform::Recordset& rs, int column, const QVariant& v) {
    try {
        rs.Edit();
        rs.setField(column, v);
        rs.Update();
    } catch (const DbError&) {
        if (rs.editing()) rs.CancelUpdate();
    }
}

void captionMode(frmloadshed& w, bool descriptions) {
    w.ui().setHourglass(true);
    w.captions_by_description = descriptions;
    w.chan_button_captions();
    w.ui().setHourglass(false);
    captionmode::store(*w.info, captionmode::kLoadShedRow, descriptions, captionmode::OnFailure::Keep);
}

}  // namespace

void frmloadshed::Cmdselchan_Click() { captionMode(*this, false); }
void frmloadshed::Cmdseldis_Click() { captionMode(*this, true); }

void frmloadshed::Command2_Click(int Index) {
    if (Index == 1) {
        // Done: only while a set-up runs.
        if (!doing_priority) {
            ui().Beep();
            return;
        }
        finishSetup();
        return;
    }
    // A new set-up, after asking.
    if (doing_priority) {
        ui().Beep();
        return;
    }
    const Held<frmloadshed> self(*this);
    const platform::Answer a =
        ui().MsgBox(QStringLiteral("Priority Reset"),
                    {QStringLiteral("Are You Sure,"), QStringLiteral("All Priorities will be set to None"),
                     QStringLiteral("and will have to be entered again.")},
                    platform::Icon::None, platform::Buttons::YesNoDefaultNo);
    if (!self || a != platform::Answer::Yes || doing_priority) return;
    doing_priority = true;
    // Every slot cleared in the database at once, in one go.
    saved_row = setpoints->AbsolutePosition();
    {
        platform::Transaction t(db);
        setpoints->MoveFirst();
        for (int i = 0; i < kSlots; ++i) {
            store(*setpoints, kSlotColumn, 0);
            Text6[i]->setText(QStringLiteral("None"));
            platform::setForeColour(Text6[i], kDarkBlue);
            platform::setBackColour(Text6[i], normal_colour);
            Label40[i]->setText(QStringLiteral("0"));
            Command1[i + 1]->show();
            setpoints->MoveNext();
        }
        t.commit();
    }
    // The first slot is marked for the first pick.
    if (saved_row >= 0) setpoints->setAbsolutePosition(saved_row);
    platform::setBackColour(Text6[0], kMarker);
    Label41[1]->show();
    current_slot = 0;
}

void frmloadshed::Command1_Click(int Index) {
    if (!Command1.has(Index)) return;
    if (!doing_priority) {
        ui().MsgBox(QStringLiteral("Not Available"),
                    {QStringLiteral("To set up load shedding,"), QStringLiteral("press the Set up Load Shedding Button")});
        return;
    }
    if (current_slot < 0 || current_slot > kLastSlot) return;
    saved_row = setpoints->AbsolutePosition();
    setpoints->setAbsolutePosition(current_slot);
    store(*setpoints, kSlotColumn, Index);
    if (saved_row >= 0) setpoints->setAbsolutePosition(saved_row);
    show_slot(current_slot, Index);
    platform::setBackColour(Text6[current_slot], normal_colour);
    // The last slot has no next one to mark.
    if (current_slot < kLastSlot) platform::setBackColour(Text6[current_slot + 1], kMarker);
    Command1[Index]->hide();
    ++current_slot;
    slot_banks_show();
    if (current_slot > kLastSlot) finishSetup();
}

void frmloadshed::finishSetup() {
    saved_row = setpoints->AbsolutePosition();
    doing_priority = false;
    Label41[1]->hide();
    // The slots left empty are skipped.
    {
        platform::Transaction t(db);
        setpoints->MoveFirst();
        for (int i = 0; i < kSlots; ++i) {
            if (Text6[i]->text() == QLatin1String("None")) {
                store(*setpoints, kSlotColumn, 0);
                Text6[i]->setText(QStringLiteral("Skip"));
                platform::setForeColour(Text6[i], kRed);
                platform::setBackColour(Text6[i], normal_colour);
            }
            setpoints->MoveNext();
        }
        t.commit();
    }
    for (auto& [n, b] : Command1) b->show();
    slot_banks_show();
    // The new order waits to be sent.
    platform::setBackColour(Command3, pending_colour);
}

void frmloadshed::Command1_MouseMove(int Index) {
    if (link().help_showing || !Command1.has(Index)) return;
    Command1[Index]->setFocus(Qt::OtherFocusReason);
}
