// The log upload both log windows run: requests, the record-by-record handshake, storage of
// each record in the current row, the endings, and the clear of the unit's log.
#include "link/UnitDatabase.h"
#include "common/CommandFrame.h"
#include "link/UnitLine.h"
#include "link/layouts/LogRecordLayout.h"
#include "logs/LogWindow.h"
#include "logs/frmupload.h"
#include "common/FrameFace.h"
#include "platform/Ui.h"

#include <QPointer>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

const QByteArray kNextRecord(1, frame::EOT);
constexpr int kAllBaseMs = 5000;
constexpr int kNewBaseMs = 8000;
const QLatin1String kNoDataLog(logrecords::kNoDataLog);

// How each log travels, by its table.
const UploadProfile kProfiles[] = {
    {
        "History",
        "S",
        "U",
        QByteArray("Q") + frame::EOT,
        QStringLiteral("Load all Data Logged"),
        QStringLiteral("This will reload all temperatures/pressures logged from the Frostrel and delete excess records."),
        QStringLiteral("Uploading all Data Logged"),
        QStringLiteral("Uploading New Data Logged"),
        true,
        false,
        false,
        true,
        ReplyKind::DataLogRecord,
    },
    {
        "Power",
        "s",
        "u",
        QByteArray("q") + frame::EOT,
        QStringLiteral("Load all Power Used Data Logged"),
        QStringLiteral("This will reload all power used logged from the Frostrel and delete excess records."),
        QStringLiteral("Uploading all Power Used Data Logged"),
        QStringLiteral("Uploading New Power Used Data Logged"),
        false,
        true,
        true,
        false,
        ReplyKind::PowerLogRecord,
    },
};

void noComms(platform::Ui& ui) {
    ui.MsgBox(QStringLiteral("No Comm's"),
              {QStringLiteral("The communications port is not open,"), QStringLiteral("This operation will cease.")},
              Icon::None, Buttons::OKCancel);
}

}  // namespace

const UploadProfile& LogWindow::profile() const {
    for (const UploadProfile& p : kProfiles)
        if (table_ == QLatin1String(p.table)) return p;
    return kProfiles[0];
}

void LogWindow::upload_Click() { sendRequest(false); }
void LogWindow::uploadnew_Click() { sendRequest(true); }

void LogWindow::sendRequest(bool fresh) {
    // Other long work holds the line: the press does nothing.
    if (!UnitLine::of(forms).mayUse(this)) return;
    if (!UnitLine::of(forms).portOpen()) {
        noComms(ui());
        return;
    }
    if (!fresh) {
        const QPointer<LogWindow> self(this);
        const Answer a = ui().MsgBox(profile().confirmTitle, {QStringLiteral("Are you sure !,"), profile().confirmLine},
                                     Icon::None, Buttons::OKCancel);
        if (!self || !forms.isLoaded(this) || a != Answer::OK) return;
    }
    UnitLine::of(forms).startWork(this, [this, fresh] {
        // Not sent (the line went under the confirmation, whose event had its own box): nothing waits.
        const int waitMs = link().replyMs(fresh ? kNewBaseMs : kAllBaseMs);
        if (UnitLine::of(forms).sendForRecord(this, fresh ? profile().fresh : profile().all, profile().record, waitMs) !=
            UnitLine::Sent::Yes)
            return;
        ui().setHourglass(true);
        Timer3->restart(waitMs);
        upload_new = fresh;
        first_record = true;
        // Reset's answer stops the watchdog, which must guard the whole upload; the rest would
        // move or replace the table the records go into.
        busy.begin({uploadnew, upload, Command3, printgraph, Command1, Command2, savedb, Command4, Command5});
        busy.holdFrame(forms, this);
        log_upload_running = true;
        uncounted = false;
    });
}

void LogWindow::Command3_Click() {
    if (!UnitLine::of(forms).mayUse(this)) return;
    const QPointer<LogWindow> self(this);
    const Answer a = ui().MsgBox(QStringLiteral("Reset Data Logged logged"),
                                 {QStringLiteral("Are you sure !,"),
                                  QStringLiteral("This will clear all the logged data in the Frostrel.")},
                                 Icon::None, Buttons::OKCancel);
    if (!self || !forms.isLoaded(this) || a != Answer::OK) return;
    if (!UnitLine::of(forms).portOpen()) {
        noComms(ui());
        return;
    }
    if (!UnitLine::of(forms).mayUse(this)) return;
    UnitLine::of(forms).startWork(this, [this] {
        forgetCutUpload();
        UnitLine::of(forms).send(this, profile().clear);
        link().armReplyTimer(Timer3, kAllBaseMs);
    });
}

void LogWindow::Timer3_Timer() {
    // Back to idle first: a record that comes while the box is up is not asked for.
    endUpload();
    ui().MsgBox(QStringLiteral("Communications Fail"),
                {QStringLiteral("Communications from the Frostrel failed,"), QStringLiteral("Re do the last command.")},
                Icon::Exclamation);
}

void LogWindow::endUpload() {
    Timer3->setEnabled(false);
    log_upload_running = false;
    first_record = false;
    busy.end();
    ui().setHourglass(false);
    forms.Unload<frmupload>();
    // A new-alarm notice held back while it ran is acted on once the line is free.
    UnitLine::of(forms).workEnded();
}

void LogWindow::failUpload() {
    endUpload();
    ui().MsgBox(QStringLiteral("Data Logged Upload Fail"),
                {QStringLiteral("Their was a problem uploading the data logged from the Frostrel,"),
                 QStringLiteral("Check the data logged in the Frostrel and try again.")},
                Icon::Exclamation);
}

void LogWindow::receiveRecord(const QString& reply) {
    datain = reply;
    // A record nobody asked for (a repeat, or one after a failed upload) would land on
    // whatever row is current.
    if (!log_upload_running) return;
    Timer3->setEnabled(false);
    if (reply.startsWith(kNoDataLog)) {
        try {
            forgetCutUpload();
        } catch (const std::exception&) {
            // Kept: the next upload of new records is stored from there, as before.
        }
        endUpload();
        for (QPushButton* b : {printgraph, Command1}) b->setEnabled(true);
        forms.frame().toolbarBack();
        ui().MsgBox(QStringLiteral("No Data Logged"),
                    {QStringLiteral("Their is no data logged in the Frostrel,"), QStringLiteral("This operation will cease.")},
                    Icon::Exclamation);
        return;
    }
    try {
        if (!logRs_) throw platform::DbError(platform::DbError::NoCurrentRecord, QStringLiteral("Object variable not set"));
        const logrecords::Record r = decode(reply, first_record);
        // A record read only in part changes no row: what the unit sent is not stored at all.
        if (r.failed || (first_record && !r.count)) {
            failUpload();
            return;
        }
        const bool first = first_record;
        if (first_record) {
            first_record = false;
            record_count = *r.count;
            firstRecord(r);
        }
        storeRecord(r, first);
        if (!r.last) {
            frmupload& box = progressBox(forms);
            const qint64 k = records_done + 1;
            records_done = k;
            if (!profile().uncountedPhase) {
                box.setValue(k);
                box.Label1->setText(QStringLiteral("%1 of %2 Done").arg(k).arg(record_count));
            } else if (!uncounted) {
                const int maximum = box.progressbar->maximum();
                if (maximum <= k) {
                    records_done = k - maximum;
                    box.Label1->setText(QStringLiteral("Adding new uncounted data %1 Done").arg(records_done));
                    uncounted = true;
                } else {
                    box.setValue(k);
                    box.Label1->setText(QStringLiteral("%1 of %2 Done").arg(k).arg(record_count));
                }
            } else {
                box.Label1->setText(QStringLiteral("Adding new uncounted data %1 Done").arg(k));
            }
            box.repaint();
            const int waitMs = link().replyMs(kAllBaseMs);
            UnitLine::of(forms).sendForRecord(this, kNextRecord, profile().record, waitMs);
            ui().setHourglass(false);
            // A unit that stops half-way must not leave the window waiting for good.
            Timer3->setInterval(waitMs);
            Timer3->setEnabled(true);
            return;
        }
        lastRecord();
    } catch (const std::exception&) {
        failUpload();
    }
}

void LogWindow::firstRecord(const logrecords::Record& r) {
    frmupload& box = progressBox(forms);
    box.setCaption(QStringLiteral("Upload"));
    box.Label1->setVisible(true);
    box.progresslabel->setText(upload_new ? profile().stageNew : profile().stageAll);
    const bool empty = logRs_->BOF() && logRs_->EOF_();
    if (upload_new) {
        // After a cut upload the unit hands records that are stored already: they are stored over
        // themselves, found by their date, which a sort does not move as it moves rows.
        const int from = empty ? -1
                               : findResumeRow(cutUploadPlace(*logDb_, table_), dateOf(r),
                                               dateRows(logRs_->RecordCount()));
        if (from >= 0) {
            logRs_->setAbsolutePosition(from);
        } else {
            if (!empty) logRs_->MoveLast();
            if (empty || !isBlank(logRs_->Fields(0))) {
                logRs_->AddNew();
                logRs_->Update();
                logRs_->MoveLast();
            }
        }
    } else {
        if (empty) {
            logRs_->AddNew();
            logRs_->Update();
        }
        logRs_->MoveFirst();
    }
    if (record_count != 0)
        box.setMaximum(record_count);
    else if (!profile().zeroCountKeepsMaximum)
        box.setMaximum(1);
    box.setValue(0);
    records_done = 0;
    box.Label1->setText(QStringLiteral("0 of %1 Done").arg(record_count));
}

void LogWindow::storeRecord(const logrecords::Record& r, bool first) {
    // Where an upload of new records began is kept with its first record, and how far a reload
    // has stored with each of its records; both go with the last record: they stand exactly while
    // the unit would hand part of what is stored again.
    CutUploadPlace keep;
    if (first && upload_new && !dateOf(r).isEmpty())
        keep = cutUploadPlaceOf(dateOf(r), dateRows(logRs_->AbsolutePosition()));
    // The record's columns go in together; the row after them is made ready in the same
    // transaction.
    platform::Transaction t(logDb_);
    if (r.last)
        forgetCutUploadPlace(*logDb_, table_);
    else if (!upload_new)
        keepCutReload(*logDb_, table_, logRs_->AbsolutePosition() + 1);
    else if (!keep.record.isEmpty())
        keepCutUploadPlace(*logDb_, table_, keep);
    if (!r.columns.empty()) {
        logRs_->Edit();
        for (const auto& [column, value] : r.columns) logRs_->setField(column, value);
        logRs_->Update();
    }
    logRs_->MoveNext();
    if (logRs_->EOF_()) {
        logRs_->AddNew();
        logRs_->Update();
        logRs_->MoveLast();
    }
    t.commit();
}

QStringList LogWindow::dateOf(const logrecords::Record& r) {
    if (r.columns.empty() || r.columns.front().first != 0) return {};
    return {r.columns.front().second.toString()};
}

QList<QVariantList> LogWindow::dateRows(int count) const { return logRs_->Rows(0, count, {0}); }

void LogWindow::forgetCutUpload() {
    if (!logDb_) return;
    platform::Transaction t(logDb_);
    forgetCutUploadPlace(*logDb_, table_);
    t.commit();
}

void LogWindow::lastRecord() {
    const QPointer<LogWindow> self(this);
    deleteFromCurrentRow(!upload_new);
    if (profile().checkPass) {
        const QStringList columns = logDb_->columns(table_);
        QStringList empty;
        for (int c : {0, 2, 3}) {
            const QString name = platform::Database::quote(columns.value(c));
            empty << name + QStringLiteral(" IS NULL OR ") + name + QStringLiteral(" = ''");
        }
        const QString where = QStringLiteral(" WHERE ") + empty.join(QStringLiteral(" OR "));
        const QString table = platform::Database::quote(table_);
        int count = 0;
        {
            platform::Transaction t(logDb_);
            count = logDb_->select(QStringLiteral("SELECT count(*) FROM ") + table + where).value(0).value(0).toInt();
            logDb_->exec(QStringLiteral("DELETE FROM ") + table + where);
            t.commit();
        }
        logRs_->Requery();
        if (count > 0) {
            ui().MsgBox(QStringLiteral("Corrupt Data"),
                        QStringLiteral("Some data was corrupt or invalid, %1 record(s) deleted.").arg(count),
                        Icon::Exclamation);
            if (!self || !forms.isLoaded(this)) return;
        }
    }
    Command2_Click();
    if (!self || !forms.isLoaded(this)) return;
    endUpload();
}

void LogWindow::deleteFromCurrentRow(bool withBar) {
    if (logRs_->EOF_() || logRs_->BOF()) return;
    const int rows = logRs_->RecordCount() - logRs_->AbsolutePosition();
    frmupload* box = nullptr;
    if (withBar) {
        box = &progressBox(forms);
        box->setCaption(QStringLiteral("Deleting"));
        box->progresslabel->setText(QStringLiteral("Deleting unused records"));
        records_done = 0;
        box->setValue(0);
        box->setMaximum(rows);
        box->Label1->setVisible(false);
    }
    {
        platform::Transaction t(logDb_);
        logRs_->DeleteFromCurrent();
        t.commit();
    }
    if (box) box->setValue(rows);
    if (withBar) logRs_->MoveFirst();
}
