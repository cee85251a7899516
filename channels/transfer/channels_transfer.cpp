// Channel transfers of the channel window: what the upload (channels_upload.cpp) and the download
// (channels_download.cpp) share: the locks and buttons, the selection window's link, the
// progress window, the endings of a run and the reset that drops one.
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "channels/transfer/TransferSteps.h"
#include "link/layouts/ChannelRecord.h"
#include "link/upload.h"
#include "common/CommandFrame.h"
#include "link/Selection.h"
#include "link/UnitLine.h"
#include "link/UnitDatabase.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFont>
#include <vector>

using platform::DbError;
using platform::Icon;
using Transfer = channels::Transfer;

namespace {

const QString kChannelsOf = QStringLiteral(" of 216 Channels ");

bool functionWindowOpen(const Forms& forms) {
    using Q = ReplyQuestion;
    for (ReplyQuestion flag : {Q::HistoryOpen, Q::AlarmOpen, Q::StatusOpen, Q::ChannelsOpen, Q::StatuspOpen, Q::PowerOpen,
                               Q::LoadShedOpen, Q::StatusgOpen, Q::StatuspgOpen, Q::FrontOpen, Q::CoilmarkOpen,
                               Q::MultiprobesOpen})
        if (windowOpen(forms, flag)) return true;
    return false;
}

// The texts of the progress window for each run that shows it.
struct ProgressTexts {
    Transfer run;
    const char* caption;
    const char* title;
    const char* done;
};
const ProgressTexts kProgressTexts[] = {
    {Transfer::UploadAll, "Upload", "Up Loading all Channels from the Frostrel", "Uploaded"},
    {Transfer::DownloadAll, "Download", "Down Loading all Channels to the Frostrel", "Downloaded"},
};

}  // namespace

namespace transfer {

void lockWindows(channels& w) {
    selection::setEnabled(w.forms, false);
    w.setFormEnabled(false);
    w.frameHold.take(w.forms, &w);
}

void enableWindows(channels& w) {
    w.setFormEnabled(true);
    if (!functionWindowOpen(w.forms)) selection::setEnabled(w.forms, true);
}

void unlockWindows(channels& w) {
    w.frameHold.release();
    enableWindows(w);
}

void setTransferButtons(channels& w, bool on) {
    for (QPushButton* b : {w.uploadchan, w.uploadall, w.downloadchan, w.downloadall}) b->setEnabled(on);
}

bool send(channels& w, const QByteArray& bytes, const UnitLine::Expect& expect) {
    // A re-request or resend asks again what the window's own exchange asked: a late record is
    // told by its channel, a late echo compared.
    UnitLine::Expect again = expect;
    again.replacesOwn = true;
    return UnitLine::of(w.forms).send(&w, bytes, again) == UnitLine::Sent::Yes;
}

UnitLine::Expect awaiting(const channels& w, std::vector<ReplyKind> kinds, int baseMs) {
    const int ms = w.forms.link.replyMs(baseMs);
    return {std::move(kinds), ms, ms};
}

void showProgress(channels& w, int value, int channel) {
    const ProgressTexts* t = nullptr;
    for (const ProgressTexts& p : kProgressTexts)
        if (p.run == w.transfer_state) t = &p;
    if (!t) return;
    upload& u = w.forms.Load<upload>();
    u.setCaption(QString::fromLatin1(t->caption));
    u.Label1[0]->setText(QString::fromLatin1(t->title));
    u.ProgressBar1->setValue(value);
    u.Label1[1]->setText(QStringLiteral("Channel %1").arg(channel) + kChannelsOf + QString::fromLatin1(t->done));
    u.show();
}

int shownChannelIndex(channels& w) {
    bool ok = false;
    const double n = platform::ToNumber(w.setpoints->Fields(chanrec::col::channel), &ok);
    if (ok && n >= 1 && n <= chanrec::kChannelCount) return int(n) - 1;
    return std::max(0, w.setpoints->AbsolutePosition());
}

void restorePosition(channels& w, int position) {
    if (position >= 0 && position < w.setpoints->RecordCount()) w.setpoints->setAbsolutePosition(position);
}

void transferOver(Forms& forms) { UnitLine::of(forms).workEnded(); }

void windowGone(Forms& forms) {
    forms.Unload<upload>();
    transferOver(forms);
}

void transferFailed(channels& w) {
    const Transfer was = w.transfer_state;
    // Replies that still come in while the box is up belong to no transfer.
    w.transfer_state = Transfer::Idle;
    w.Timer5->setEnabled(false);
    w.Timer6->setEnabled(false);
    w.download_all_active = false;
    Forms& forms = w.forms;
    const Held<channels> held(w);
    w.ui().MsgBox(QStringLiteral("Comunications Failed"),
                  {QStringLiteral("The comunication with the Frostrel was not successful,"),
                   QStringLiteral("Re do the last command")},
                  Icon::Exclamation);
    if (!held) return windowGone(forms);
    setTransferButtons(w, true);
    unlockWindows(w);
    forms.Unload<upload>();
    w.download_all_active = false;
    if (was == Transfer::DownloadAll && w.setpoints) {
        try {
            restorePosition(w, w.download_start_position);
        } catch (const DbError&) {
        }
    }
    transferOver(forms);
}

void databaseFailed(channels& w) {
    if (w.setpoints && w.setpoints->editing()) w.setpoints->CancelUpdate();
    w.transfer_state = Transfer::Idle;
    w.Timer5->setEnabled(false);
    w.Timer6->setEnabled(false);
    w.download_all_active = false;
    Forms& forms = w.forms;
    const Held<channels> held(w);
    showDataBaseInvalid(w.ui());
    if (!held) return windowGone(forms);
    forms.Unload<upload>();
    setTransferButtons(w, true);
    unlockWindows(w);
    transferOver(forms);
}

bool locked(const channels& w) {
    // Another window's long work holds the line as well as a run of this window's own. A write
    // of this window still awaiting its echo (the press on the button that left its box sent it)
    // is no lock: the run waits for the line until the write's exchange is over.
    return (w.transfer_state != Transfer::Idle && !w.uploadchan->isEnabledTo(&w)) || !UnitLine::of(w.forms).mayUse(&w);
}

}  // namespace transfer

using namespace transfer;

// ---------------------------------------------------------------- reset

void channels::transfer_reset() {
    // A failed run's box holds the frame until it is answered: the line's end under it gives the
    // frame back now, before its hang-up and its own box.
    if (transfer_state == Transfer::Idle && !Timer5->Enabled() && !Timer6->Enabled() && !frameHold.held()) return;
    transfer_state = Transfer::Idle;
    Timer5->setEnabled(false);
    Timer6->setEnabled(false);
    download_all_active = false;
    forms.Unload<upload>();
    setTransferButtons(*this, true);
    unlockWindows(*this);
    transferOver(forms);
}
