// The log upload both log windows run: requests, the record-by-record handshake, storage of
// each record in the current row, the endings, and the clear of the unit's log.
// A record is decoded whole by the pure logrecords::dataLog / powerLog and its columns written in
// one transaction, the row after it made ready; a record that fails to decode writes nothing and
// ends the upload. A record while no upload runs is dropped. Every ending (last record, "no data
// log", watchdog, silence, an unreadable record, a closed line) goes through endUpload.
// Where each record goes among the rows is UploadRows' to say (link/UnitDatabase): a record is
// known by its own fields, so none is stored twice whatever came before (cut reloads, cut uploads
// of new records, an answer owed to an earlier request read first). The unit's mark is kept as
// the dated rows before it (logMark), forgotten on "no data log", the clear and Clear Data Base.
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
        ReplyKind::DataLogReset,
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
        ReplyKind::PowerLogReset,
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
        if (UnitLine::of(forms).send(this, fresh ? profile().fresh : profile().all, {{profile().record}, waitMs, waitMs}) !=
            UnitLine::Sent::Yes)
            return;
        answerOwed_ = UnitLine::of(forms).answerOwed(profile().record);
        try {
            beginRows(!fresh);
        } catch (const std::exception&) {
            // The unit is asked all the same; its first record finds no place and ends the upload.
            rows_.reset();
        }
        ui().setHourglass(true);
        Timer3->restart(waitMs);
        upload_new = fresh;
        first_record = true;
        holdForWork();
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
        forgetMark();
        // Long work until its answer or its time-out: an upload pressed meanwhile would go out
        // beside it, and the answer be taken for the upload's.
        const int waitMs = link().replyMs(kAllBaseMs);
        if (UnitLine::of(forms).send(this, profile().clear, {{profile().reset}, waitMs, waitMs}) != UnitLine::Sent::Yes)
            return;
        holdForWork();
        log_reset_running = true;
        Timer3->restart(waitMs);
    });
}

void LogWindow::holdForWork() {
    // The rest would move or replace the table the records go into.
    busy.begin({uploadnew, upload, Command3, printgraph, Command1, Command2, savedb, Command4, Command5});
    busy.holdFrame(forms, this);
}

void LogWindow::resetAnswered() {
    // A late answer, its clear given up on, ends nothing: another exchange may be running.
    if (!log_reset_running) return;
    // Ended before the box that says so: the box left open would let the time-out report a failure.
    endUpload();
}

void LogWindow::Timer3_Timer() {
    // A reload's last record kept back, and nothing after it: it was the reload's own.
    if (log_upload_running && rows_ && held_ && held_->last) {
        Timer3->setEnabled(false);
        const logrecords::Record held = *std::exchange(held_, std::nullopt);
        try {
            placeRecord(held, rows_->place(keyOf(held), [&](int row) { return rowHolds(row, held); }, false));
            lastRecord();
        } catch (const std::exception&) {
            failUpload();
        }
        return;
    }
    // Back to idle first: a record that comes while the box is up is not asked for.
    endUpload();
    ui().MsgBox(QStringLiteral("Communications Fail"),
                {QStringLiteral("Communications from the Frostrel failed,"), QStringLiteral("Re do the last command.")},
                Icon::Exclamation);
}

void LogWindow::endUpload() {
    Timer3->setEnabled(false);
    log_upload_running = false;
    log_reset_running = false;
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
            forgetMark();
        } catch (const std::exception&) {
            // An older file's place stays; the rows say where the next records go all the same.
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
            // The part read may still say whether a reload's first record kept back is its own.
            if (held_ && !first_record) storeRecord(r, false);
            failUpload();
            return;
        }
        if (first_record) {
            first_record = false;
            record_count = *r.count;
            firstRecord(r);
        }
        storeRecord(r, true);
        if (held_ && held_->last) {
            // Kept back and the unit's last: its reload's own records may still follow, or none.
            const int waitMs = link().replyMs(kAllBaseMs);
            Timer3->setInterval(waitMs);
            Timer3->setEnabled(true);
            return;
        }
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
            UnitLine::of(forms).send(this, kNextRecord, {{profile().record}, waitMs, waitMs});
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

void LogWindow::firstRecord(const logrecords::Record&) {
    frmupload& box = progressBox(forms);
    box.setCaption(QStringLiteral("Upload"));
    box.Label1->setVisible(true);
    box.progresslabel->setText(upload_new ? profile().stageNew : profile().stageAll);
    if (record_count != 0)
        box.setMaximum(record_count);
    else if (!profile().zeroCountKeepsMaximum)
        box.setMaximum(1);
    box.setValue(0);
    records_done = 0;
    box.Label1->setText(QStringLiteral("0 of %1 Done").arg(record_count));
}

void LogWindow::beginRows(bool reload) {
    rows_.reset();
    held_.reset();
    doubted_.reset();
    if (!logRs_ || !logDb_) return;
    QStringList keys;
    for (const QVariantList& row : logRs_->Rows(0, logRs_->RecordCount(), {0}))
        keys << (row.value(0).isNull() ? QString() : row.value(0).toString());
    beginUploadRows(logDb_, table_, keys, reload, answerOwed_, rows_, mark_);
}

QString LogWindow::keyOf(const logrecords::Record& r) {
    if (r.columns.empty() || r.columns.front().first != 0) return {};
    return r.columns.front().second.toString();
}

bool LogWindow::rowHolds(int row, const logrecords::Record& r) const {
    QList<int> ordinals;
    for (const auto& [column, value] : r.columns) ordinals << column;
    const QList<QVariantList> stored = logRs_->Rows(row, 1, ordinals);
    if (stored.isEmpty()) return false;
    for (qsizetype i = 0; i < ordinals.size(); ++i) {
        const QVariant& mine = r.columns[size_t(i)].second;
        const QVariant& theirs = stored[0].value(i);
        if (mine.isNull() != theirs.isNull() || mine.toString() != theirs.toString()) return false;
    }
    return true;
}

void LogWindow::storeRecord(const logrecords::Record& r, bool whole) {
    // No upload placing records (its last record came, or its first never did): nowhere to go.
    if (!rows_) throw platform::DbError(platform::DbError::NoCurrentRecord, QStringLiteral("No current record."));
    const auto holds = [this](const logrecords::Record& rec) {
        return [this, &rec](int row) { return rowHolds(row, rec); };
    };
    // A reload's first record kept back: the unit's first after all, or an answer it owed an
    // earlier request, which comes again in its turn.
    if (held_) {
        const logrecords::Record held = *std::exchange(held_, std::nullopt);
        if (rows_->heldIsFirst(keyOf(r), holds(r), holds(held)))
            placeRecord(held, rows_->place(keyOf(held), holds(held), false));
        else
            doubted_ = held;
    }
    if (whole) placeRecord(r, rows_->place(keyOf(r), holds(r)));
}

void LogWindow::placeRecord(const logrecords::Record& r, const UploadRows::Place& place) {
    if (place.step == UploadRows::Step::Hold) {
        held_ = r;
        return;
    }
    // The record's columns go in together; the row after them is made ready in the same
    // transaction.
    platform::Transaction t(logDb_);
    shiftRows(*logRs_, place);
    if (place.step != UploadRows::Step::Drop && !r.columns.empty()) {
        logRs_->setAbsolutePosition(place.row);
        logRs_->Edit();
        for (const auto& [column, value] : r.columns) logRs_->setField(column, value);
        logRs_->Update();
    }
    if (rows_->cursor() >= logRs_->RecordCount()) {
        logRs_->AddNew();
        logRs_->Update();
        rows_->addBlank();
    }
    logRs_->setAbsolutePosition(rows_->cursor());
    // The unit's mark stays where it is until the upload completes; an answer it may owe, if the
    // upload is cut now, goes after the last record read.
    keepLogMark(*logDb_, table_, mark_, rows_->lastReadPlace());
    t.commit();
}

void LogWindow::forgetMark() {
    if (!logDb_) return;
    platform::Transaction t(logDb_);
    forgetLogMark(*logDb_, table_);
    t.commit();
}

void LogWindow::lastRecord() {
    const QPointer<LogWindow> self(this);
    if (const auto first = rows_->doubtedFirst(); first && doubted_) placeRecord(*doubted_, *first);
    doubted_.reset();
    // A reload leaves the unit's records alone: the rows none went into are excess; an upload of
    // new records gives back the spare blank rows it made.
    deleteRows(upload_new ? rows_->spareBlanks() : rows_->untouched(), !upload_new);
    {
        // The unit's mark now stands behind this upload's last record.
        platform::Transaction t(logDb_);
        if (rows_->rowsAfterMark())
            keepLogMark(*logDb_, table_, rows_->markAfterLast());
        else
            forgetLogMark(*logDb_, table_);
        t.commit();
    }
    rows_.reset();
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

void LogWindow::deleteRows(const QList<int>& rows, bool withBar) {
    frmupload* box = nullptr;
    if (withBar) {
        box = &progressBox(forms);
        box->setCaption(QStringLiteral("Deleting"));
        box->progresslabel->setText(QStringLiteral("Deleting unused records"));
        records_done = 0;
        box->setValue(0);
        box->setMaximum(rows.size());
        box->Label1->setVisible(false);
    }
    {
        platform::Transaction t(logDb_);
        const int n = logRs_->RecordCount();
        // The usual case, the rows behind the last record, in one go.
        if (!rows.isEmpty() && rows.first() == n - int(rows.size()) && rows.last() == n - 1) {
            logRs_->setAbsolutePosition(rows.first());
            logRs_->DeleteFromCurrent();
        } else {
            for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
                logRs_->setAbsolutePosition(*it);
                logRs_->Delete();
            }
        }
        t.commit();
    }
    if (box) box->setValue(rows.size());
    if (withBar && logRs_->RecordCount() > 0) logRs_->MoveFirst();
}
