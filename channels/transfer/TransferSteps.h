#pragma once
// What the upload and the download of channel records share: their reply time-outs, the link
// to the selection window, the locks and buttons around a run, the progress window, and the
// endings of a run (channels_transfer.cpp).
#include "channels/display/channels.h"
#include "channels/transfer/RecordValues.h"
#include "link/UnitLine.h"
#include "link/layouts/ChannelRecord.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class Forms;

namespace transfer {

// Reply time-outs, in milliseconds at 9600 baud (multiplied by the line-speed factor).
inline constexpr int kAskFirstChannelMs = 5000, kAskChannelMs = 4000;
inline constexpr int kUploadAllStartMs = 6000, kUploadAllSilenceStartMs = 5000;
inline constexpr int kNextRecordMs = 4000, kNextRecordSilenceMs = 3000;
inline constexpr int kReRequestMs = 5000;
inline constexpr int kUploadReRequests = 5;
inline constexpr int kSendFirstChannelMs = 5000, kSendChannelMs = 4000;
inline constexpr int kDownloadAllStartMs = 5000, kDownloadNextMs = 4000, kDownloadResendMs = 5000;
inline constexpr int kMismatchResends = 3, kMismatchRetryMs = 200;
inline constexpr int kDownloadTimeouts = 5;
inline constexpr int kLastIndex = chanrec::kChannelCount - 1;

// The frame too: a toolbar button or a menu item would close the window half-way through.
void lockWindows(channels& w);
// The selection window comes back only when no function window is open: behind an open
// window it could delete or compact the database that window is using.
void unlockWindows(channels& w);
// The windows only: the frame, and with it the line, stays the transfer's.
void enableWindows(channels& w);
void setTransferButtons(channels& w, bool on);
// False when the bytes could not be written (no selection window, port closed). A request that
// expects a reply opens the line's exchange; a step inside one (the store "e") does not.
bool send(channels& w, const QByteArray& bytes, const UnitLine::Expect& expect = {});
// A request's exchange: the reply kinds that answer it, awaited `baseMs` at 9600 baud (the
// window's reply timer, armed beside it), and late as long again.
UnitLine::Expect awaiting(const channels& w, std::vector<ReplyKind> kinds, int baseMs);

// Shows the progress of the run in force. The operator may have closed the window: one made
// afresh gets every text of the run, never its design texts.
void showProgress(channels& w, int value, int channel);
int shownChannelIndex(channels& w);
void restorePosition(channels& w, int position);

// The run is over: a new-alarm notice held back while it ran is acted on now.
void transferOver(Forms& forms);
// The channel window was closed while a box of its run was up (replies and timers run under a
// box): what is left to tidy is the link's and the progress window's.
void windowGone(Forms& forms);
// "Comunications Failed": nothing came in time, or a command could not be sent.
void transferFailed(channels& w);
// A database that fails under a transfer ends it: nothing more is asked or sent.
void databaseFailed(channels& w);
// Builds the record of download_index, keeps its echo and sends it as an exchange awaited
// `waitMs` at 9600 baud; false when it could not go out.
bool sendDownloadRecord(channels& w, int waitMs);  // channels_download.cpp
// A transfer holds the buttons until it ends; after an invalid channel index an all-channels
// upload may still take a record its silence re-request brings, but the buttons are free again.
bool locked(const channels& w);

}  // namespace transfer
