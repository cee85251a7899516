// The download of channel records from the unit database to the unit: one channel or all, each
// record built from its row, sent, and its echo checked before the next.
#include "channels/transfer/TransferSteps.h"
#include "channels/entry/ParamWrite.h"
#include "common/CommandFrame.h"
#include "link/UnitLine.h"
#include "link/upload.h"
#include "platform/Ui.h"


using platform::DbError;
using Transfer = channels::Transfer;
using namespace transfer;

namespace {

// "Ch n" padded to the six characters of the record.
QString standardDescription(int channel) {
    return (QStringLiteral("Ch ") + QString::number(channel)).leftJustified(chanrec::kDescriptionWidth, QLatin1Char(' '));
}

// Text that would end the record early, shift its fields, or be taken for a reply keyword
// when the unit echoes it back: the same rule as the description box's.
bool unsafeDescription(const QString& d) { return paramwrite::descriptionUnsafe(d); }

// Sends the record of download_index; a failed send or database ends the transfer (false).
bool sendDownloadOrFail(channels& w, int waitMs) {
    try {
        if (sendDownloadRecord(w, waitMs)) return true;
        transferFailed(w);
    } catch (const DbError&) {
        databaseFailed(w);
    }
    return false;
}

int firstWait(int index) { return index == 0 ? kSendFirstChannelMs : kSendChannelMs; }

bool downloading(Transfer t) { return t == Transfer::DownloadOne || t == Transfer::DownloadAll; }

}  // namespace

namespace transfer {

bool sendDownloadRecord(channels& w, int waitMs) {
    w.sin_chan_down_load();
    w.sent_to_frostrel->setText(downloadEcho(w.download_record));
    w.download_echo_taken = false;
    // The record, its echo, the store "e" and "donedown" are one exchange under the window's
    // reply timer, armed beside it: the echo does not move its deadline.
    UnitLine::Expect e = awaiting(w, {ReplyKind::ChannelStored}, waitMs);
    e.firstPart = ReplyKind::ChannelEcho;
    e.partMs = -1;
    e.restAfterAnswer = true;
    return send(w, w.Preamble + 'd' + w.download_record.toLatin1() + frame::EOT, e);
}

}  // namespace transfer

// ---------------------------------------------------------------- download

void channels::sin_chan_down_load() {
    using chanrec::col::channel_description;
    setpoints->setAbsolutePosition(download_index);
    QVariant d = setpoints->Fields(channel_description);
    if (!d.isNull() && d.toString().size() > chanrec::kDescriptionWidth) {
        setpoints->Edit();
        setpoints->setField(channel_description, d.toString().left(chanrec::kDescriptionWidth));
        setpoints->Update();
    }
    d = setpoints->Fields(channel_description);
    if (!d.isNull() && (d.toString().size() < chanrec::kDescriptionWidth || unsafeDescription(d.toString()))) {
        setpoints->Edit();
        setpoints->setField(channel_description, standardDescription(download_index + 1));
        setpoints->Update();
    }
    download_record = downloadRecord(download_index, link().version(),
                                     [this](int column) { return setpoints->Fields(column); });
}

void channels::downloadchan_Click() {
    skip_field_commit = true;
    if (!UnitLine::of(forms).portOpen() || locked(*this) || !setpoints) return;
    UnitLine::of(forms).startWork(this, [this] {
        download_all = false;
        transfer_state = Transfer::DownloadOne;
        lockWindows(*this);
        try {
            download_index = shownChannelIndex(*this);
            setTransferButtons(*this, false);
            if (!sendDownloadRecord(*this, firstWait(download_index))) {
                transferFailed(*this);
                return;
            }
        } catch (const DbError&) {
            databaseFailed(*this);
            return;
        }
        link().armReplyTimer(Timer5, firstWait(download_index));
    });
}

void channels::downloadall_Click() {
    skip_field_commit = true;
    if (!UnitLine::of(forms).portOpen() || locked(*this) || !setpoints) return;
    UnitLine::of(forms).startWork(this, [this] {
        download_start_position = setpoints->AbsolutePosition();
        download_all = true;
        download_mismatch_count = 0;
        transfer_state = Transfer::DownloadAll;
        lockWindows(*this);
        download_index = 0;
        setTransferButtons(*this, false);
        showProgress(*this, 0, 1);
        download_timeout_count = 0;
        // Raised only now, with a run really starting: a stale flag would make a later time-out of
        // another transfer send set points.
        download_all_active = true;
        if (!sendDownloadOrFail(*this, kDownloadAllStartMs)) return;
        link().armReplyTimer(Timer5, kDownloadAllStartMs);
        Timer6->setEnabled(false);
    });
}

void channels::down_check(const QString& reply) {
    if (!downloading(transfer_state) || !setpoints) return;
    return_string->setText(reply);
    const bool match = paramwrite::echoMatches(sent_to_frostrel->text(), return_string->text());
    if (transfer_state == Transfer::DownloadOne) {
        if (!match) return;  // Timer5 keeps running from the click
        download_echo_taken = true;
        if (!send(*this, QByteArrayLiteral("e"))) {
            transferFailed(*this);
            return;
        }
        ui().Beep();
        return;
    }
    if (match) {
        download_echo_taken = true;
        if (!send(*this, QByteArrayLiteral("e"))) {
            transferFailed(*this);
            return;
        }
        download_mismatch_count = 0;
        return;
    }
    ++download_mismatch_count;
    if (download_mismatch_count > kMismatchResends) {
        link().armReplyTimer(Timer5, kMismatchRetryMs);
        return;
    }
    if (!sendDownloadOrFail(*this, firstWait(download_index))) return;
    link().armReplyTimer(Timer5, firstWait(download_index));
}

void channels::done_down() {
    if (!downloading(transfer_state) || !setpoints) return;
    if (transfer_state == Transfer::DownloadOne) {
        // Before this record's echo was taken and "e" sent, a "donedown" is an earlier
        // download's, come late: the record is not stored yet.
        if (!download_echo_taken) return;
        transfer_state = Transfer::Idle;
        setTransferButtons(*this, true);
        Timer5->setEnabled(false);
        unlockWindows(*this);
        transferOver(forms);
        return;
    }
    ++download_index;
    download_mismatch_count = 0;
    if (download_index > kLastIndex) {
        transfer_state = Transfer::Idle;
        try {
            restorePosition(*this, download_start_position);
        } catch (const DbError&) {
        }
        setTransferButtons(*this, true);
        Timer5->setEnabled(false);
        unlockWindows(*this);
        forms.Unload<upload>();
        download_all_active = false;
        transferOver(forms);
        return;
    }
    if (!sendDownloadOrFail(*this, kDownloadNextMs)) return;
    showProgress(*this, download_index, download_index + 1);
    link().armReplyTimer(Timer5, kDownloadNextMs);
}
