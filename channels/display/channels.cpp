#include "channels/display/channels.h"
#include "common/CommandFrame.h"

#include "common/CaptionMode.h"
#include "common/PollingGuard.h"
#include "common/SetpointColumns.h"
#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "link/UnitLine.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"


namespace {

constexpr int kChannels = setpointcol::kRows;
constexpr int kReplyBaseMs = 1000;  // x baud_factor: the wait for an echo
constexpr int kConnectedColumn = setpointcol::connected;
constexpr std::int32_t kGreen = 0xFF00;
constexpr double kListsFromVersion = 8.7;

}  // namespace

channels::channels(Forms& f) : Form(f), SetpointWriter(*this, GuardCaller::Channels, kReplyBaseMs) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::SetPointEcho, "channels.ret_handel", [this](const QString& reply) { ret_handel(reply); });
    forms.replies.take(this, ReplyKind::ChannelRecord, "channels.sin_chan_up_load", [this](const QString& reply) { sin_chan_up_load(reply); });
    forms.replies.take(this, ReplyKind::ChannelEcho, "channels.down_check", [this](const QString& reply) { down_check(reply); });
    forms.replies.take(this, ReplyKind::ChannelStored, "channels.done_down", [this](const QString&) { done_down(); });
    // The line went under a transfer: it ends now, before the box that says why.
    connect(&UnitLine::of(forms), &UnitLine::lineGone, this, [this] {
        if (forms.isLoaded(this)) transfer_reset();
    });
    forms.replies.answer(this, ReplyQuestion::SetPointEchoAwaited, [this] { return echo_awaited_chars(); });
    forms.replies.answer(this, ReplyQuestion::ChannelTransferRunning, [this] { return int(transfer_state != Transfer::Idle); });
    forms.replies.answer(this, ReplyQuestion::ChannelRecordAwaited, [this] {
        return int(transfer_state == Transfer::UploadOne || transfer_state == Transfer::UploadAll);
    });
    const auto downloading = [this] { return transfer_state == Transfer::DownloadOne || transfer_state == Transfer::DownloadAll; };
    // An echo taken that the line holds in doubt (an earlier download's, of the same text) may
    // have its own behind it.
    forms.replies.answer(this, ReplyQuestion::ChannelEchoAwaited, [this, downloading] {
        const bool awaited = !download_echo_taken || UnitLine::of(forms).firstPartInDoubt(this);
        return downloading() && awaited ? int(sent_to_frostrel->text().size()) : -1;
    });
    // A store confirmation moves a download on whatever became of the echo.
    forms.replies.answer(this, ReplyQuestion::ChannelStoredAwaited, [downloading] { return int(downloading()); });
    setObjectName(QStringLiteral("channels"));
    setCaption(QStringLiteral("Setpoints"));
    buildLayout();
    wireTransfer();
    wireSelection();
    wireEntry();
    wireLists();
    wireOrder();
}

channels::~channels() = default;

// The unit's database, located by the operator when it is not where it should be. False when
// the program ends or the window is gone.
bool channels::openDatabase() {
    setpoints.reset();
    info.reset();
    db.reset();
    LocateDialog dialog = unitLocateDialog(Text10[0]->text());
    dialog.once = true;
    dialog.remember = true;
    return openUnitDatabase(*this, dialog, [this](const QString& path) {
        UnitTables t = openUnitTables(path);
        db = std::move(t.db);
        setpoints = std::move(t.setpoints);
        info = std::move(t.info);
    });
}

void channels::Form_Load() {
    Text10[0]->setText(selection::unitId(forms));
    window_loading = true;
    download_all_active = false;
    if (!openDatabase()) return;
    // Writes go out with the window's preamble; a write still pending shows green.
    Preamble = frame::Preamble(frame::kChannels);
    normal_colour = platform::kWindowBackground;
    pending_colour = UnitLine::of(forms).portOpen() ? kGreen : normal_colour;
    write_pending = false;
    chan_show();
    bank_units_show();
    // The caption mode, stored as descriptions when the cell is empty.
    captions_by_description = captionmode::load(*info, captionmode::kChannelsRow, captionmode::OnFailure::Keep);
    if (captions_by_description)
        Cmdseldis_Click();
    else
        Cmdselchan_Click();
    saved_position = 0;
    info->MoveFirst();
    platform::setBackColour(Command1[1], kGreen);
    highlighted_channel = 1;
    // Unconnected channels' buttons struck out; the walk ends with the table, however many rows
    // it has.
    for (int k = 1; k <= kChannels && !setpoints->EOF_(); ++k) {
        bool numeric = false;
        if (platform::ToNumber(setpoints->Fields(kConnectedColumn), &numeric) == 0 && numeric) {
            QFont f = Command1[k]->font();
            f.setStrikeOut(true);
            Command1[k]->setFont(f);
        }
        setpoints->MoveNext();
    }
    setpoints->MoveFirst();
    Command1_Click(1);
    list_has_focus = comp_order_mode = cond_order_mode = false;
    // The transfers need the port.
    for (QPushButton* b : {uploadall, downloadall, uploadchan, downloadchan}) b->setEnabled(UnitLine::of(forms).portOpen());
    // The bank views and order lists.
    guard_stopped = false;
    bank_change_index = 72;
    chan_bank_counts();
    comp_tab_select();
    cond_order_list();
    comp_order_list();
    comp_bank_counts();
    cond_bank_counts();
    // A unit too old to take the lists shows none of them.
    const bool portOpen = UnitLine::of(forms).portOpen();
    const bool hideLists = portOpen && link().version() < kListsFromVersion;
    for (int k = 195; k <= 204; ++k) {
        Combo1[k]->setVisible(!hideLists);
        Label41[k - 96]->setVisible(!hideLists);
    }
    channel_refused = false;
    window_loading = false;
}

void channels::Form_Unload() { transfer_reset(); }
