// Channel transfers of the channel window: uploading channel records from the unit into the
// unit database, downloading them back, and the buttons, timers and progress window around them.
#include "channels/display/channels.h"
#include "channels/entry/ParamWrite.h"
#include "link/layouts/ChannelRecord.h"
#include "link/upload.h"
#include "common/CommandFrame.h"
#include "link/ccForm1.h"
#include "link/UnitDatabase.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFont>
#include <cmath>
#include <vector>

using platform::DbError;
using platform::Icon;
using Transfer = channels::Transfer;

namespace {

// Reply time-outs, in milliseconds at 9600 baud (multiplied by the line-speed factor).
constexpr int kAskFirstChannelMs = 5000, kAskChannelMs = 4000;
constexpr int kUploadAllStartMs = 6000, kUploadAllSilenceStartMs = 5000;
constexpr int kNextRecordMs = 4000, kNextRecordSilenceMs = 3000;
constexpr int kReRequestMs = 5000;
constexpr int kUploadReRequests = 5;
constexpr int kSendFirstChannelMs = 5000, kSendChannelMs = 4000;
constexpr int kDownloadAllStartMs = 5000, kDownloadNextMs = 4000, kDownloadResendMs = 5000;
constexpr int kMismatchResends = 3, kMismatchRetryMs = 200;
constexpr int kDownloadTimeouts = 5;
constexpr int kLastIndex = chanrec::kChannelCount - 1;
constexpr int kPrintTypeBox = 76, kDatalogTypeBox = 77;
constexpr int kTimeListType = 5;  // print or data-log type that uses the four times

const QString kChannelsOf = QStringLiteral(" of 216 Channels ");

bool functionWindowOpen(const Forms& forms) {
    using Q = ReplyQuestion;
    for (ReplyQuestion flag : {Q::HistoryOpen, Q::AlarmOpen, Q::StatusOpen, Q::ChannelsOpen, Q::StatuspOpen, Q::PowerOpen,
                               Q::LoadShedOpen, Q::StatusgOpen, Q::StatuspgOpen, Q::FrontOpen, Q::CoilmarkOpen,
                               Q::MultiprobesOpen})
        if (windowOpen(forms, flag)) return true;
    return false;
}

ccForm1* selection(const channels& w) { return w.forms.find<ccForm1>(); }

void arm(channels& w, platform::Timer* t, int baseMs) {
    t->setEnabled(false);
    t->setInterval(w.link().baud_factor * baseMs);
    t->setEnabled(true);
}

// The frame too: a toolbar button or a menu item would close the window half-way through.
void lockWindows(channels& w) {
    if (ccForm1* s = selection(w)) s->setFormEnabled(false);
    w.setFormEnabled(false);
    w.forms.holdFrame(&w, true);
}

// The selection window comes back only when no function window is open: behind an open
// window it could delete or compact the database that window is using.
void unlockWindows(channels& w) {
    w.forms.holdFrame(&w, false);
    w.setFormEnabled(true);
    if (ccForm1* s = selection(w); s && !functionWindowOpen(w.forms)) s->setFormEnabled(true);
}

void setTransferButtons(channels& w, bool on) {
    for (QPushButton* b : {w.uploadchan, w.uploadall, w.downloadchan, w.downloadall}) b->setEnabled(on);
}

void clearReply(channels& w) {
    if (ccForm1* s = selection(w)) s->ClearReply();
}

QString receiveBuffer(const channels& w) {
    const ccForm1* s = selection(w);
    return s ? s->test3 : QString();
}

// False when the bytes could not be written (no selection window, port closed).
bool send(channels& w, const QByteArray& bytes) {
    ccForm1* s = selection(w);
    return s && s->MSComm1->Output(bytes);
}

QByteArray channelNext(const channels& w) { return w.Preamble + 'c' + frame::EOT; }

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

// Shows the progress of the run in force. The operator may have closed the window: one made
// afresh gets every text of the run, never its design texts.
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

bool isNumber(const QVariant& v, double value) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok && n == value;
}

// A number as the record's text carried it: whole numbers stay whole.
QVariant numberValue(double n) {
    if (std::trunc(n) == n && std::fabs(n) < 9.0e15) return QVariant(qlonglong(n));
    return QVariant(n);
}

qint64 wholeOf(const QVariant& v) { return platform::RoundHalfEven(platform::ToNumber(v)); }

// A stored value as the unit reads it: plain decimal text, never an exponent.
QString plainText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return QString::number(qlonglong(d));
        QString s = QString::number(d, 'f', 15);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s;
    }
    default: return v.toString();
    }
}

QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString();
    return platform::NumText(v.toDouble());
}

// "Ch n" padded to the six characters of the record.
QString standardDescription(int channel) {
    return (QStringLiteral("Ch ") + QString::number(channel)).leftJustified(chanrec::kDescriptionWidth, QLatin1Char(' '));
}

// Text that would end the record early, shift its fields, or be taken for a reply keyword
// when the unit echoes it back: the same rule as the description box's.
bool unsafeDescription(const QString& d) { return paramwrite::descriptionUnsafe(d); }

int shownChannelIndex(channels& w) {
    bool ok = false;
    const double n = platform::ToNumber(w.setpoints->Fields(chanrec::col::channel), &ok);
    if (ok && n >= 1 && n <= chanrec::kChannelCount) return int(n) - 1;
    return std::max(0, w.setpoints->AbsolutePosition());
}

void redrawChannelButtons(channels& w) {
    // One read of the column for all rows, in the recordset's (stored) order.
    const QString connected = platform::Database::quote(w.setpoints->FieldName(chanrec::col::connected));
    const auto rows = w.setpoints->database()->select(QStringLiteral("SELECT ") + connected +
                                                      QStringLiteral(" FROM setpoints ORDER BY rowid"));
    for (int i = 1; i <= chanrec::kChannelCount && i <= rows.size(); ++i) {
        QFont f = w.Command1[i]->font();
        f.setStrikeOut(isNumber(rows[i - 1].value(0), 0));
        w.Command1[i]->setFont(f);
    }
}

// The value descriptors as the upload reads them: name, default, minimum and maximum of
// rows 0-219 of info, read together.
struct Descriptor {
    QVariant name, dflt, min, max;
};
std::vector<Descriptor> readDescriptors(channels& w) {
    QStringList columns;
    for (int c : {0, 1, 3, 4}) columns << platform::Database::quote(w.info->FieldName(c));
    std::vector<Descriptor> out;
    for (const QVariantList& r : w.info->database()->select(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                                                            QStringLiteral(" FROM info ORDER BY rowid LIMIT 220")))
        out.push_back({r.value(0), r.value(1), r.value(2), r.value(3)});
    return out;
}

// The value check: a number within the whole-number bounds is stored as passed, anything else
// is replaced by the default as stored. True when the value was kept.
bool checkValue(platform::Recordset& row, const QVariant& value, int column, const QVariant& minimum,
                const QVariant& maximum, const QVariant& dflt) {
    bool okMin = false, okMax = false;
    const double lo = platform::ToNumber(minimum, &okMin), hi = platform::ToNumber(maximum, &okMax);
    if (!okMin || !okMax) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
    const qint64 min = platform::RoundHalfEven(lo), max = platform::RoundHalfEven(hi);
    bool numeric = false;
    const double n = platform::ToNumber(value, &numeric);
    if (!numeric || n < double(min) || n > double(max)) {
        row.setField(column, dflt);
        return false;
    }
    row.setField(column, value);
    return true;
}

void restorePosition(channels& w, int position) {
    if (position >= 0 && position < w.setpoints->RecordCount()) w.setpoints->setAbsolutePosition(position);
}

void refreshWindow(channels& w) {
    w.chan_show();
    if (isNumber(w.Text1[kPrintTypeBox]->text(), kTimeListType))
        w.fn52_group_show();
    else
        w.fn52_group_hide();
    if (isNumber(w.Text1[kDatalogTypeBox]->text(), kTimeListType))
        w.fn29_group_show();
    else
        w.fn29_group_hide();
}

// The run is over: a new-alarm notice held back while it ran is acted on now.
void transferOver(Forms& forms) {
    if (ccForm1* s = forms.find<ccForm1>()) s->ChannelTransferEnded();
}

// The channel window was closed while a box of its run was up (replies and timers run under a
// box): what is left to tidy is the link's and the progress window's.
void windowGone(Forms& forms) {
    if (ccForm1* s = forms.find<ccForm1>()) s->ClearReply();
    forms.Unload<upload>();
    transferOver(forms);
}

// The end of an upload, a good one or one stopped by an invalid value.
void endUpload(channels& w) {
    w.transfer_state = Transfer::Idle;
    w.Timer5->setEnabled(false);
    w.Timer6->setEnabled(false);
    unlockWindows(w);
    w.forms.Unload<upload>();
    try {
        redrawChannelButtons(w);
        restorePosition(w, w.saved_position);
        refreshWindow(w);
    } catch (const DbError&) {
        // The row was stored; only the redraw is lost.
    }
    setTransferButtons(w, true);
    w.ui().Beep();
    transferOver(w.forms);
}

// "Comunications Failed": nothing came in time, or a command could not be sent.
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
    clearReply(w);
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

// A database that fails under a transfer ends it: nothing more is asked or sent.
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
    clearReply(w);
    forms.Unload<upload>();
    setTransferButtons(w, true);
    unlockWindows(w);
    transferOver(forms);
}

// Builds the record of download_index, keeps its echo and sends it; false when it could not go out.
bool sendDownloadRecord(channels& w) {
    w.sin_chan_down_load();
    w.sent_to_frostrel->setText(w.download_record + QStringLiteral("downcheck"));
    w.download_echo_taken = false;
    return send(w, w.Preamble + 'd' + w.download_record.toLatin1() + frame::EOT);
}

// Sends the record of download_index; a failed send or database ends the transfer (false).
bool sendDownloadOrFail(channels& w) {
    try {
        if (sendDownloadRecord(w)) return true;
        transferFailed(w);
    } catch (const DbError&) {
        databaseFailed(w);
    }
    return false;
}

// A transfer holds the buttons until it ends; after an invalid channel index an all-channels
// upload may still take a record its silence re-request brings, but the buttons are free again.
bool locked(const channels& w) { return w.transfer_state != Transfer::Idle && !w.uploadchan->isEnabledTo(&w); }

bool uploading(Transfer t) { return t == Transfer::UploadOne || t == Transfer::UploadAll; }
bool downloading(Transfer t) { return t == Transfer::DownloadOne || t == Transfer::DownloadAll; }

}  // namespace

// ---------------------------------------------------------------- window wiring

void channels::wireTransfer() {
    uploadchan->setToolTip(QStringLiteral("Load the computer with Frostrel set points (current channel)"));
    uploadall->setToolTip(QStringLiteral("Load the computer with Frostrel set points (all channels)"));
    downloadchan->setToolTip(QStringLiteral("Load the Frostrel with computer set points (current channel)"));
    downloadall->setToolTip(QStringLiteral("Load the Frostrel with computer set points (all channels)"));
    connect(uploadchan, &QPushButton::clicked, this, [this] { uploadchan_Click(); });
    connect(uploadall, &QPushButton::clicked, this, [this] { uploadall_Click(); });
    connect(downloadchan, &QPushButton::clicked, this, [this] { downloadchan_Click(); });
    connect(downloadall, &QPushButton::clicked, this, [this] { downloadall_Click(); });
    Timer5->onTimer = [this] { Timer5_Timer(); };
    Timer6->onTimer = [this] { Timer6_Timer(); };
}

void channels::transfer_reset() {
    if (transfer_state == Transfer::Idle && !Timer5->Enabled() && !Timer6->Enabled()) return;
    transfer_state = Transfer::Idle;
    Timer5->setEnabled(false);
    Timer6->setEnabled(false);
    download_all_active = false;
    forms.Unload<upload>();
    setTransferButtons(*this, true);
    unlockWindows(*this);
    transferOver(forms);
}

// ---------------------------------------------------------------- upload

void channels::uploadchan_Click() {
    skip_field_commit = true;
    if (!link().port_open || locked(*this) || !setpoints || !info) return;
    upload_all = false;
    transfer_state = Transfer::UploadOne;
    lockWindows(*this);
    int index = 0;
    try {
        index = shownChannelIndex(*this);
    } catch (const DbError&) {
        databaseFailed(*this);
        return;
    }
    sent_to_frostrel->setText(QString::number(index) + QLatin1Char(','));
    if (!send(*this, Preamble + 'a' + QByteArray::number(index) + ',' + frame::EOT)) {
        transferFailed(*this);
        return;
    }
    setTransferButtons(*this, false);
    arm(*this, Timer5, index == 0 ? kAskFirstChannelMs : kAskChannelMs);
}

void channels::uploadall_Click() {
    skip_field_commit = true;
    if (!link().port_open || locked(*this) || !setpoints || !info) return;
    upload_resend_count = 0;
    upload_all = true;
    transfer_state = Transfer::UploadAll;
    lockWindows(*this);
    if (!send(*this, channelNext(*this))) {
        transferFailed(*this);
        return;
    }
    setTransferButtons(*this, false);
    showProgress(*this, 0, 0);
    arm(*this, Timer5, kUploadAllStartMs);
    arm(*this, Timer6, kUploadAllSilenceStartMs);
}

void channels::Timer6_Timer() {
    Timer6->setEnabled(false);
    if (transfer_state != Transfer::UploadAll) return;
    ++upload_resend_count;
    if (upload_resend_count > kUploadReRequests) return;  // Timer5 reports the failure
    clearReply(*this);  // a partly received record is dropped
    if (!send(*this, channelNext(*this))) {
        transferFailed(*this);
        return;
    }
    arm(*this, Timer6, kNextRecordSilenceMs);
    arm(*this, Timer5, kReRequestMs);
}

void channels::Timer5_Timer() {
    if (transfer_state == Transfer::Idle) {
        Timer5->setEnabled(false);
        return;
    }
    if (download_all_active && transfer_state == Transfer::DownloadAll) {
        ++download_timeout_count;
        if (download_timeout_count <= kDownloadTimeouts) {
            arm(*this, Timer5, kDownloadResendMs);
            try {
                if (!sendDownloadRecord(*this)) transferFailed(*this);
            } catch (const DbError&) {
                databaseFailed(*this);
            }
            return;
        }
    }
    transferFailed(*this);
}

void channels::check_setpoint_value(QVariant& value, int& column, int& error_flag) {
    if (!checkValue(*setpoints, value, column, info->Fields(3), info->Fields(4), info->Fields(1))) error_flag = 1;
}

void channels::sin_chan_up_load() {
    // A record nobody asked for (a late one, or one after the window was reopened) is dropped.
    if (!uploading(transfer_state) || !setpoints || !info) return;
    return_string->setText(receiveBuffer(*this));
    QString record = return_string->text();
    Timer5->setEnabled(false);

    const double version = link().version();
    const chanrec::UploadRecord read = chanrec::readUpload(record, version);
    Forms& all = forms;  // still there when a box has seen this window closed
    const Held<channels> held(*this);
    if (!read.index) {
        ui().MsgBox(QStringLiteral("Update Not Completed"),
                    {QStringLiteral("The Channel number was invalid,"), QStringLiteral("Redo the last command")},
                    Icon::Exclamation);
        if (!held) return windowGone(all);
        Timer5->setEnabled(false);
        clearReply(*this);
        setTransferButtons(*this, true);
        unlockWindows(*this);
        forms.Unload<upload>();
        // In an all-channels upload the silence re-request may still bring the next record.
        if (transfer_state != Transfer::UploadAll || !Timer6->Enabled()) {
            transfer_state = Transfer::Idle;
            transferOver(forms);
        }
        return;
    }
    const int index = *read.index;
    const int channel = index + 1;

    const chanrec::Field* invalid = nullptr;
    try {
        const std::vector<Descriptor> descriptors = readDescriptors(*this);
        saved_position = setpoints->AbsolutePosition();
        setpoints->setAbsolutePosition(index);
        setpoints->Edit();
        int error = 0;
        qint64 previousTime = 0;
        // The filler in front of the record shows in return_string once the reading reaches it.
        const auto fillerIn = [&] {
            record.prepend(QLatin1String(chanrec::kMissingBlockFiller));
            return_string->setText(record);
        };
        for (size_t i = 0; i < read.fields.size(); ++i) {
            if (int(i) == read.fillerAt) fillerIn();
            const chanrec::Field& f = *read.fields[i].field;
            const QString& chars = read.fields[i].chars;
            int column = f.column;

            if (f.read == chanrec::Read::Description) {
                setpoints->setField(column, chars);
                continue;
            }
            if (f.read == chanrec::Read::Fixed) {
                const chanrec::FixedRange& r = chanrec::fixedRange(f.number);
                bool ok = false;
                const double n = platform::ToNumber(chars, &ok);
                if (ok && n >= r.min && n <= r.max) {
                    setpoints->setField(column, numberValue(n));
                    continue;
                }
                setpoints->setField(column, qlonglong(r.fallback));
                invalid = &f;
                break;
            }
            QVariant value = chars;
            if (f.read == chanrec::Read::Number) {
                bool ok = false;
                const double n = platform::ToNumber(chars, &ok);
                if (ok) value = numberValue(n);
            }
            // The value check of check_setpoint_value, on descriptors read once per record.
            if (f.descriptor >= int(descriptors.size())) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No descriptor"));
            const Descriptor& d = descriptors[f.descriptor];
            if (!checkValue(*setpoints, value, column, d.min, d.max, d.dflt)) error = 1;
            // A time that failed its check ends the record here, named as itself.
            if (error) {
                invalid = &f;
                break;
            }
            const chanrec::TimeGroup* group = chanrec::timeGroupOfField(f.number);
            if (!group) continue;
            if (f.number != group->firstField) {
                if (wholeOf(setpoints->Fields(column)) < previousTime) {
                    const int k = f.number - group->firstField + 1;
                    ui().MsgBox(QStringLiteral("Wrong Time Value"),
                                {QStringLiteral("%1 %2 was earlier than %3 %4,")
                                     .arg(QLatin1String(group->name)).arg(k)
                                     .arg(QLatin1String(group->earlierName)).arg(k - 1),
                                 QStringLiteral("%1 %2 has been set to the same as %3 %4,")
                                     .arg(QLatin1String(group->name)).arg(k)
                                     .arg(QLatin1String(group->sameName)).arg(k - 1),
                                 QStringLiteral("The Frostrel (Channel No. %1) must be updated and or changed to its correct time")
                                     .arg(channel)});
                    if (!held) return windowGone(all);
                    setpoints->setField(column, qlonglong(previousTime));
                }
            }
            previousTime = wholeOf(setpoints->Fields(column));
        }
        if (!invalid && read.fillerAt == int(read.fields.size())) fillerIn();
        setpoints->Update();
        // A run that failed or was dropped while a message was up goes no further.
        if (!uploading(transfer_state)) return;

        if (invalid) {
            QString name, dflt;
            if (invalid->read == chanrec::Read::Fixed) {
                name = QLatin1String(chanrec::fixedRange(invalid->number).name);
                dflt = QString::number(chanrec::fixedRange(invalid->number).fallback);
            } else {
                name = cellText(descriptors[invalid->descriptor].name);
                dflt = cellText(descriptors[invalid->descriptor].dflt);
            }
            ui().MsgBox(QStringLiteral("Update Not Completed"),
                        {QStringLiteral("The value was not valid from the Frostrel,"),
                         QStringLiteral("The channel number was %1").arg(channel),
                         QStringLiteral("The set point was ") + name + QLatin1Char(','),
                         QStringLiteral("The Default value of ") + dflt + QStringLiteral(" was placed in this setpoint on the computer"),
                         QStringLiteral("Check the set point of this channel for its value, type or function "),
                         QStringLiteral("YOU MUST CHANGE THIS SET POINT ON THE FROSTREL OR THE COMPUTER SO THAT THE "
                                        "FROSTREL HAS A VALID VALUE FOR THAT SET POINT."),
                         QStringLiteral("If changing on the computer the set point may have to be done twice if the "
                                        "default value is the required value"),
                         QStringLiteral("ie. place any value into the frostrel then place the required value into the frostrel")});
            if (!held) return windowGone(all);
            endUpload(*this);
            return;
        }
        if (transfer_state == Transfer::UploadAll && index < kLastIndex) {
            arm(*this, Timer5, kNextRecordMs);
            arm(*this, Timer6, kNextRecordSilenceMs);
            upload_resend_count = 0;
            restorePosition(*this, saved_position);
            if (!send(*this, channelNext(*this))) {
                transferFailed(*this);
                return;
            }
            lockWindows(*this);
            showProgress(*this, index, channel);
            return;
        }
        endUpload(*this);
    } catch (const DbError&) {
        databaseFailed(*this);
    }
}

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
    const double version = link().version();
    QString record = QString::number(download_index) + QLatin1Char(',');
    for (const chanrec::Field& f : chanrec::fields()) {
        if (!chanrec::downloadCarries(f.number, download_index, version)) continue;
        QVariant v = setpoints->Fields(f.column);
        if (chanrec::sentPlusOne(f.column) && !v.isNull() && platform::IsNumeric(v))
            v = numberValue(platform::ToNumber(v) + 1);
        record += plainText(v) + QLatin1Char(',');
    }
    download_record = record;
}

void channels::downloadchan_Click() {
    skip_field_commit = true;
    if (!link().port_open || locked(*this) || !setpoints) return;
    download_all = false;
    transfer_state = Transfer::DownloadOne;
    lockWindows(*this);
    try {
        download_index = shownChannelIndex(*this);
        setTransferButtons(*this, false);
        if (!sendDownloadRecord(*this)) {
            transferFailed(*this);
            return;
        }
    } catch (const DbError&) {
        databaseFailed(*this);
        return;
    }
    arm(*this, Timer5, download_index == 0 ? kSendFirstChannelMs : kSendChannelMs);
}

void channels::downloadall_Click() {
    skip_field_commit = true;
    if (!link().port_open || locked(*this) || !setpoints) return;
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
    if (!sendDownloadOrFail(*this)) return;
    arm(*this, Timer5, kDownloadAllStartMs);
    Timer6->setEnabled(false);
}

void channels::down_check() {
    if (!downloading(transfer_state) || !setpoints) return;
    return_string->setText(receiveBuffer(*this));
    const bool match = sent_to_frostrel->text() == return_string->text();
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
        arm(*this, Timer5, kMismatchRetryMs);
        return;
    }
    if (!sendDownloadOrFail(*this)) return;
    arm(*this, Timer5, download_index == 0 ? kSendFirstChannelMs : kSendChannelMs);
}

void channels::done_down() {
    if (!downloading(transfer_state) || !setpoints) return;
    if (transfer_state == Transfer::DownloadOne) {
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
    if (!sendDownloadOrFail(*this)) return;
    showProgress(*this, download_index, download_index + 1);
    arm(*this, Timer5, kDownloadNextMs);
}
