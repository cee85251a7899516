// The transfer buttons and timers wired to the upload (channels_upload.cpp) and the download
// (channels_download.cpp), and the reply time-out both directions share.
#include "channels/transfer/TransferSteps.h"

using platform::DbError;
using Transfer = channels::Transfer;
using namespace transfer;

void channels::wireTransfer() {
    uploadchan->setToolTip(QStringLiteral("Load the computer with Frostrel set points (current channel)"));
    uploadall->setToolTip(QStringLiteral("Load the computer with Frostrel set points (all channels)"));
    downloadchan->setToolTip(QStringLiteral("Load the Frostrel with computer set points (current channel)"));
    downloadall->setToolTip(QStringLiteral("Load the Frostrel with computer set points (all channels)"));
    connect(uploadchan, &QPushButton::clicked, this, [this] { uploadchan_Click(); });
    connect(uploadall, &QPushButton::clicked, this, [this] { uploadall_Click(); });
    connect(downloadchan, &QPushButton::clicked, this, [this] { downloadchan_Click(); });
    connect(downloadall, &QPushButton::clicked, this, [this] { downloadall_Click(); });
    // Timer5 bounds the wait for a reply in both directions; Timer6 acts only in an all-channels
    // upload, asking again after a silence.
    Timer5->onTimer = [this] { Timer5_Timer(); };
    Timer6->onTimer = [this] { Timer6_Timer(); };
}

// Resends the record of download_index while an all-channels download has retries left; a time-out
// in any other run ends it through transferFailed.
void channels::Timer5_Timer() {
    if (transfer_state == Transfer::Idle) {
        Timer5->setEnabled(false);
        return;
    }
    if (download_all_active && transfer_state == Transfer::DownloadAll) {
        // downloadall_Click zeroes this count and done_down leaves it alone, so five resends are
        // shared by the whole run, not granted per channel; the sixth time-out fails it.
        ++download_timeout_count;
        if (download_timeout_count <= kDownloadTimeouts) {
            // Armed before the send because both failure endings switch Timer5 off; arming
            // afterwards would restart it on a finished run.
            link().armReplyTimer(Timer5, kDownloadResendMs);
            try {
                if (!sendDownloadRecord(*this, kDownloadResendMs)) transferFailed(*this);
            } catch (const DbError&) {
                databaseFailed(*this);
            }
            return;
        }
    }
    transferFailed(*this);
}
