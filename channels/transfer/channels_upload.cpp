// The upload of channel records from the unit into the unit database: one channel or all,
// each record checked against the value descriptors, the window redrawn at the end.
#include "channels/transfer/TransferSteps.h"
#include "common/CommandFrame.h"
#include "common/InfoCells.h"
#include "common/InvalidSetpoint.h"
#include "link/UnitLine.h"
#include "link/upload.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QFont>
#include <functional>
#include <vector>

using platform::DbError;
using platform::Icon;
using Transfer = channels::Transfer;
using namespace transfer;

namespace {

constexpr int kPrintTypeBox = 76, kDatalogTypeBox = 77;
constexpr int kTimeListType = 5;  // print or data-log type that uses the four times

QByteArray channelNext(const channels& w) { return w.Preamble + 'c' + frame::EOT; }

// The channel a record names in front; -1 when it names none (the upload reports that).
int recordChannel(const QString& reply) {
    bool ok = false;
    const double n = platform::ToNumber(reply.left(chanrec::kIndexWidth), &ok);
    if (!ok || n < 0 || n > kLastIndex) return -1;
    return int(platform::RoundHalfEven(n));
}

// An upload's request: a record that names another channel than `wanted` allows is no answer
// to it (a late one of an earlier request) and goes unread.
UnitLine::Expect askRecord(const channels& w, int baseMs, std::function<bool(int)> wanted) {
    UnitLine::Expect e = awaiting(w, {ReplyKind::ChannelRecord}, baseMs);
    e.owns = [wanted = std::move(wanted)](const QString& reply) {
        const int index = recordChannel(reply);
        return index < 0 || wanted(index);
    };
    return e;
}

// The next record of an all-channels upload: a channel after the last one taken (the unit
// moves on by itself; a silence re-request may skip one).
UnitLine::Expect askNext(const channels& w, int baseMs) {
    const int last = w.upload_last_index;
    return askRecord(w, baseMs, [last](int index) { return index > last; });
}

bool isNumber(const QVariant& v, double value) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok && n == value;
}

qint64 wholeOf(const QVariant& v) { return platform::RoundHalfEven(platform::ToNumber(v)); }

QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString();
    return platform::NumText(v.toDouble());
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
    using namespace infocell;
    for (int c : {setpoint_name, default_value, min_value, max_value})
        columns << platform::Database::quote(w.info->FieldName(c));
    std::vector<Descriptor> out;
    for (const QVariantList& r : w.info->database()->select(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                                                            QStringLiteral(" FROM info ORDER BY rowid LIMIT ?"),
                                                            {kRecordDescriptorRows}))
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
        // The buttons show the captions just stored, not the ones the window opened with.
        w.chan_button_captions();
        refreshWindow(w);
    } catch (const DbError&) {
        // The row was stored; only the redraw is lost.
    }
    setTransferButtons(w, true);
    w.ui().Beep();
    transferOver(w.forms);
}

bool uploading(Transfer t) { return t == Transfer::UploadOne || t == Transfer::UploadAll; }

}  // namespace

// ---------------------------------------------------------------- upload

void channels::uploadchan_Click() {
    skip_field_commit = true;
    if (!UnitLine::of(forms).portOpen() || locked(*this) || !setpoints || !info) return;
    UnitLine::of(forms).startWork(this, [this] {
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
        const int waitMs = index == 0 ? kAskFirstChannelMs : kAskChannelMs;
        if (!send(*this, Preamble + 'a' + QByteArray::number(index) + ',' + frame::EOT,
                  askRecord(*this, waitMs, [index](int i) { return i == index; }))) {
            transferFailed(*this);
            return;
        }
        setTransferButtons(*this, false);
        link().armReplyTimer(Timer5, waitMs);
    });
}

void channels::uploadall_Click() {
    skip_field_commit = true;
    if (!UnitLine::of(forms).portOpen() || locked(*this) || !setpoints || !info) return;
    UnitLine::of(forms).startWork(this, [this] {
        upload_resend_count = 0;
        upload_all = true;
        upload_last_index = -1;
        transfer_state = Transfer::UploadAll;
        lockWindows(*this);
        if (!send(*this, channelNext(*this), askNext(*this, kUploadAllStartMs))) {
            transferFailed(*this);
            return;
        }
        setTransferButtons(*this, false);
        showProgress(*this, 0, 0);
        link().armReplyTimer(Timer5, kUploadAllStartMs);
        link().armReplyTimer(Timer6, kUploadAllSilenceStartMs);
    });
}

void channels::Timer6_Timer() {
    Timer6->setEnabled(false);
    if (transfer_state != Transfer::UploadAll) return;
    ++upload_resend_count;
    if (upload_resend_count > kUploadReRequests) return;  // Timer5 reports the failure
    // A partly received record is read off by its layout when the rest comes, or dropped at the
    // line's silence.
    if (!send(*this, channelNext(*this), askNext(*this, kReRequestMs))) {
        transferFailed(*this);
        return;
    }
    link().armReplyTimer(Timer6, kNextRecordSilenceMs);
    link().armReplyTimer(Timer5, kReRequestMs);
}

void channels::check_setpoint_value(QVariant& value, int& column, int& error_flag) {
    if (!checkValue(*setpoints, value, column, info->Fields(infocell::min_value), info->Fields(infocell::max_value),
                    info->Fields(infocell::default_value))) error_flag = 1;
}

void channels::sin_chan_up_load(const QString& reply) {
    // A record nobody asked for (a late one, or one after the window was reopened) is dropped.
    if (!uploading(transfer_state) || !setpoints || !info) return;
    return_string->setText(reply);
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
        setTransferButtons(*this, true);
        // In an all-channels upload the silence re-request may still bring the next record: the
        // line stays the upload's until it does or the upload fails.
        const bool goesOn = transfer_state == Transfer::UploadAll && Timer6->Enabled();
        if (goesOn)
            enableWindows(*this);
        else
            unlockWindows(*this);
        forms.Unload<upload>();
        if (!goesOn) {
            transfer_state = Transfer::Idle;
            transferOver(forms);
        }
        return;
    }
    const int index = *read.index;
    const int channel = index + 1;
    upload_last_index = index;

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
            invalidsetpoint::show(ui(), invalidsetpoint::Found::FromUnit, channel, name, dflt);
            if (!held) return windowGone(all);
            endUpload(*this);
            return;
        }
        if (transfer_state == Transfer::UploadAll && index < kLastIndex) {
            link().armReplyTimer(Timer5, kNextRecordMs);
            link().armReplyTimer(Timer6, kNextRecordSilenceMs);
            upload_resend_count = 0;
            restorePosition(*this, saved_position);
            if (!send(*this, channelNext(*this), askNext(*this, kNextRecordMs))) {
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
