// The alarm log's requests, the record-by-record handshake, the watchdog and the clear of the
// unit's alarm log.
// The watchdog Timer2 guards every reply. Every ending (last record, "no data log", watchdog, an
// unreadable record) goes through endUpload. A new-alarm notice that comes during an upload,
// under a confirmation box ("Load all Alarms", "Reset Alarms", "Clear Data Base") or while a
// reset waits for its answer is held and asks for the new alarms once that has ended (at once
// when the box is cancelled). A cut upload's place is kept as the data and power logs keep it
// (logs/LogUpload.cpp), by an alarm's five fields; the press goes to the cut place and looks
// again when the first alarm comes (resumeAtFirstAlarm).
#include "common/PollingGuard.h"
#include "common/CommandFrame.h"
#include "link/UnitDatabase.h"
#include "link/UnitLine.h"
#include "link/layouts/LogRecordLayout.h"
#include "logs/frmalarm.h"
#include "logs/frmupload.h"
#include "platform/Ui.h"

#include <QMetaObject>

using platform::Answer;
using platform::Buttons;
using platform::DbError;
using platform::Icon;
using platform::Recordset;

namespace {

const QByteArray kNextRecord(1, frame::EOT);
const QByteArray kEchoAbandon("V");
constexpr int kWatchdogMs = 2000;
const QLatin1String kNoDataLog(logrecords::kNoDataLog);

}  // namespace

void frmalarm::send(const QByteArray& bytes) { UnitLine::of(forms).send(this, bytes); }

void frmalarm::askAlarm(const QByteArray& bytes) {
    const int ms = link().replyMs(kWatchdogMs);
    UnitLine::of(forms).send(this, bytes, {{ReplyKind::AlarmRecord}, ms, ms});
}

void frmalarm::askAlarms(const char* command) {
    askAlarm(preamble.toLatin1() + command + kNextRecord);
    UnitLine& line = UnitLine::of(forms);
    answerOwed_ = line.answerOwed(ReplyKind::AlarmRecord);
    // Every alarm the unit announced before this request is among those it answers with.
    new_alarm_waiting = false;
    line.alarmsAsked();
}

bool frmalarm::lineBusy() { return !UnitLine::of(forms).mayUse(this); }

void frmalarm::setBusy() {
    busy.begin({upload, uploadnew, Command1, Command3, printgraph, DBGrid1, Data1});
    busy.holdFrame(forms, this);
    for (const auto& [i, box] : Text1) busy.begin({box});
    ui().setHourglass(true);
    alarm_upload_running = true;
}

void frmalarm::setButtonsIdle() {
    ui().setHourglass(false);
    busy.end();
}

void frmalarm::endUpload() {
    Timer2->setEnabled(false);
    alarm_upload_running = false;
    setButtonsIdle();
    forms.Unload<frmupload>();
    UnitLine::of(forms).workEnded();
}

platform::Answer frmalarm::confirm(const QString& title, const QStringList& lines) {
    const Held<frmalarm> self(*this);
    confirming_ = true;
    const Answer a = ui().MsgBox(title, lines, Icon::None, Buttons::OKCancel);
    if (self) confirming_ = false;
    return a;
}

void frmalarm::resetEnded() {
    Timer2->setEnabled(false);
    reset_waiting_ = false;
    runHeldNotice();
}

void frmalarm::runHeldNotice() {
    if (!new_alarm_waiting || alarm_upload_running || confirming_ || reset_waiting_) return;
    new_alarm_waiting = false;
    // After the reply's own handling has returned and the dispatcher has emptied the buffer; the
    // line decides when it may act (not under the box that ended an upload).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (forms.isLoaded(this)) UnitLine::of(forms).newAlarm();
        },
        Qt::QueuedConnection);
}

// ---- requests ----

void frmalarm::upload_Click() {
    // Other long work holds the line: the press does nothing.
    if (lineBusy()) return;
    const Held<frmalarm> self(*this);
    if (!stop_status_polling(forms, GuardCaller::AlarmLog) || !self) return;
    const Answer a = confirm(QStringLiteral("Load all Alarms"),
                             {QStringLiteral("Are you sure !,"),
                              QStringLiteral("This will reload all alarms from the Frostrel and delete excess records.")});
    if (!self) return;
    // The line may have gone under the box (a restart, "nocomp", a dropped call): its own box
    // has said so, and nothing is asked of it.
    if (a != Answer::OK || lineBusy() || !UnitLine::of(forms).portOpen()) {
        runHeldNotice();
        return;
    }
    UnitLine::of(forms).startWork(this, [this] {
        setBusy();
        Data1->MoveFirst();
        const Recordset* rs = Data1->recordset();
        start_row = rs ? rs->AbsolutePosition() : 0;
        link().armReplyTimer(Timer2, kWatchdogMs);
        forms.Load<frmupload>().Label1->setVisible(true);
        upload_new = false;
        askAlarms("D");
        try {
            beginRows(true);
        } catch (const DbError&) {
            // The unit is asked all the same; its first alarm finds the table as it can.
        }
    });
}

void frmalarm::uploadnew_Click() {
    // A second request while the unit waits for an EOT would cross the first, and one under a
    // confirmation box would run beside the request confirmed: the notice waits.
    if (alarm_upload_running || confirming_ || reset_waiting_) {
        new_alarm_waiting = true;
        return;
    }
    if (lineBusy()) return;
    const Held<frmalarm> self(*this);
    if (!stop_status_polling(forms, GuardCaller::AlarmLog) || !self) return;
    UnitLine::of(forms).startWork(this, [this] {
        setBusy();
        Timer2->setEnabled(true);
        upload_new = true;
        // Asked first: the line says then whether the unit still owes an earlier request.
        askAlarms("b");
        try {
            goBehindRows();
            Recordset* rs = Data1->recordset();
            start_row = rs ? rs->AbsolutePosition() : 0;
            beginRows(false);
        } catch (const DbError&) {
            // The unit is asked all the same; the record finds whatever row is current.
        }
    });
}

void frmalarm::Command3_Click() {
    if (lineBusy()) return;
    const Held<frmalarm> self(*this);
    if (!stop_status_polling(forms, GuardCaller::AlarmLog) || !self) return;
    const Answer a = confirm(QStringLiteral("Reset Alarms"),
                             {QStringLiteral("Are you sure !,"),
                              QStringLiteral("This will clear all the Alarms logged in the Frostrel."),
                              QStringLiteral("The Frostrel will start control if required and no alarms re start")});
    if (!self) return;
    if (a != Answer::OK || lineBusy() || !UnitLine::of(forms).portOpen()) {
        runHeldNotice();
        return;
    }
    UnitLine::of(forms).startWork(this, [this] {
        const Held<frmalarm> self(*this);
        try {
            forgetMark();
        } catch (const DbError& e) {
            // A file that cannot be written now would not take the alarms after the reset either.
            ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
            if (self) runHeldNotice();
            return;
        }
        // Its answer is awaited on the line as any other: nothing else goes out beside it.
        const int ms = Timer2->Interval();
        UnitLine::of(forms).send(this, preamble.toLatin1() + "E" + kNextRecord, {{ReplyKind::AlarmsResetting}, ms, ms});
        reset_waiting_ = true;
        Timer2->setEnabled(true);
    });
}

// ---- replies ----

void frmalarm::beginRows(bool reload) {
    rows_.reset();
    held_.reset();
    doubted_.reset();
    firstAlarm_ = true;
    Recordset* rs = Data1->recordset();
    if (!rs) return;
    QStringList keys;
    for (const QVariantList& row : alarmRows(rs->RecordCount())) {
        QStringList t;
        for (const QVariant& v : row) t << (v.isNull() ? QString() : v.toString());
        keys << keyOf(t);
    }
    beginUploadRows(rs->database(), rs->table(), keys, reload, answerOwed_, rows_, mark_);
}

bool frmalarm::storeAlarm(const alarmrecords::Alarm& a) {
    Recordset* rs = Data1->recordset();
    if (!rs || !rows_ || rs->AbsolutePosition() < 0)
        throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    Data1->UpdateRecord();
    // Every field names the alarm: a row of its name holds it.
    const auto holds = [](int) { return true; };
    // A reload's first alarm kept back: the unit's first after all, or an answer it owed an
    // earlier request, which comes again in its turn.
    if (held_) {
        const alarmrecords::Alarm held = *std::exchange(held_, std::nullopt);
        if (rows_->heldIsFirst(keyOf(texts(a)), holds, holds))
            placeAlarm(held, rows_->place(keyOf(texts(held)), holds, false));
        else
            doubted_ = held;
    }
    const UploadRows::Place place = rows_->place(keyOf(texts(a)), holds);
    if (place.step == UploadRows::Step::Hold) {
        held_ = a;
        return false;
    }
    placeAlarm(a, place);
    return true;
}

void frmalarm::placeAlarm(const alarmrecords::Alarm& a, const UploadRows::Place& place) {
    Recordset* rs = Data1->recordset();
    platform::Transaction t(rs->database());
    shiftRows(*rs, place);
    if (place.step != UploadRows::Step::Drop) {
        rs->setAbsolutePosition(place.row);
        rs->Edit();
        const std::pair<const char*, const QString*> fields[] = {
            {"time", &a.time}, {"channelnumber", &a.channelnumber}, {"channeldiscription", &a.channeldiscription},
            {"value", &a.value}, {"type", &a.type},
        };
        for (const auto& [name, text] : fields) rs->setField(QString::fromLatin1(name), *text);
        rs->Update();
    }
    // The unit's mark stays where it is until the upload completes; an answer it may owe, if the
    // upload is cut now, goes after the last alarm read.
    keepLogMark(*rs->database(), rs->table(), mark_, rows_->lastReadPlace());
    t.commit();
}

void frmalarm::goBehindRows() {
    Recordset* rs = Data1->recordset();
    Data1->MoveLast();
    if (rs && rs->AbsolutePosition() >= 0 && !rs->Fields(QStringLiteral("time")).toString().isEmpty()) {
        rs->AddNew();
        rs->Update();
        rs->MoveLast();
        Data1->showCurrent();
    }
}

QStringList frmalarm::texts(const alarmrecords::Alarm& a) {
    return {a.time, a.channelnumber, a.channeldiscription, a.type, a.value};
}

QString frmalarm::keyOf(const QStringList& texts) {
    for (const QString& t : texts)
        if (!t.isEmpty()) return texts.join(QChar(0x1f));
    return {};
}

QList<QVariantList> frmalarm::alarmRows(int count) const {
    const Recordset* rs = Data1->recordset();
    QList<int> ordinals;
    for (const char* name : {"time", "channelnumber", "channeldiscription", "type", "value"})
        ordinals << rs->ordinal(QString::fromLatin1(name));
    if (ordinals.contains(-1)) throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    return rs->Rows(0, count, ordinals);
}

void frmalarm::forgetMark() {
    Recordset* rs = Data1->recordset();
    if (!rs) return;
    platform::Transaction t(rs->database());
    forgetLogMark(*rs->database(), rs->table());
    t.commit();
}

void frmalarm::finishUpload() {
    Recordset* rs = Data1->recordset();
    if (const auto first = rows_->doubtedFirst(); first && doubted_) placeAlarm(*doubted_, *first);
    doubted_.reset();
    // The last alarm: for all alarms, the rows none went into are left over from before; an
    // upload of new alarms gives back the blank row its press added, when none went into it.
    const QList<int> excess = upload_new ? rows_->spareBlanks() : rows_->untouched();
    const std::optional<int> mark = rows_->rowsAfterMark() ? std::optional<int>(rows_->markAfterLast()) : std::nullopt;
    rows_.reset();
    if (!upload_new) {
        frmupload& box = progressBox(forms);
        box.progresslabel->setText(QStringLiteral("Deleting Unused Records"));
        // The bar counts the last alarm's row with them, as the deletion from it did.
        const int rows = int(excess.size()) + 1;
        box.setMaximum(rows);
        box.setValue(0);
        box.Label1->setVisible(false);
        box.repaint();
    }
    {
        platform::Transaction t(rs->database());
        for (auto it = excess.crbegin(); it != excess.crend(); ++it) {
            rs->setAbsolutePosition(*it);
            rs->Delete();
        }
        // The unit's mark now stands behind this upload's last alarm.
        if (mark)
            keepLogMark(*rs->database(), rs->table(), *mark);
        else
            forgetLogMark(*rs->database(), rs->table());
        t.commit();
    }
    if (!excess.isEmpty()) {
        // After each deletion the bar shows the rows deleted before it, up to its maximum.
        if (!upload_new) progressBox(forms).setValue(qint64(excess.size()) - 1);
    }
    Data1->Refresh();
    Data1->MoveFirst();
}

void frmalarm::alarm_do() {
    // A record nobody waits for (one that came after the watchdog gave up) would land on
    // whatever row is current and ask the unit for more.
    if (!alarm_upload_running) return;
    const QString reply = datain;
    Timer2->setEnabled(false);
    const Held<frmalarm> self(*this);
    if (reply.startsWith(kNoDataLog)) {
        try {
            forgetMark();
        } catch (const DbError&) {
            // An older file's place stays; the rows say where the next alarms go all the same.
        }
        endUpload();
        ui().MsgBox(QStringLiteral("No Alarms Logged"),
                    {QStringLiteral("Their are no (new) Alarms logged,"), QStringLiteral("This Operation will cease.")},
                    Icon::Exclamation);
        if (self) runHeldNotice();
        return;
    }
    const std::optional<alarmrecords::Alarm> a = alarmrecords::decode(reply);
    if (!a) {
        // Left as it was, the record would stay in the buffer and the window would wait for good.
        communicationsFail();
        return;
    }
    try {
        storeAlarm(*a);
        num_alarms->setText(QString::number(a->count));
        Recordset* rs = Data1->recordset();
        if (std::exchange(firstAlarm_, false)) {
            frmupload& box = progressBox(forms);
            box.setCaption(QStringLiteral("Upload"));
            box.progresslabel->setText(QStringLiteral("Uploading Alarms Logged"));
            box.setMaximum(a->count + 1);
            box.setValue(0);
        }
        if (held_ && !held_->more) {
            // Kept back and the unit's last: its reload's own alarms may still follow, or none.
            Timer2->restart(kWatchdogMs);
            return;
        }
        if (a->more) {
            if (rows_->cursor() >= rs->RecordCount()) {
                rs->AddNew();
                rs->Update();
                rows_->addBlank();
            }
            rs->setAbsolutePosition(rows_->cursor());
            Data1->showCurrent();
            askAlarm(kNextRecord);
            Timer2->restart(kWatchdogMs);
            frmupload& box = progressBox(forms);
            box.setValue(qint64(box.progressbar->value()) + 1);
            box.Label1->setText(QStringLiteral("%1 of %2 Done").arg(box.progressbar->value()).arg(a->count));
            return;
        }
    } catch (const DbError&) {
        communicationsFail();
        return;
    }
    completeUpload();
}

void frmalarm::completeUpload() {
    try {
        finishUpload();
    } catch (const DbError&) {
        communicationsFail();
        return;
    }
    endUpload();
    runHeldNotice();
}

// ---- the watchdog ----

void frmalarm::communicationsFail() {
    Timer2->setEnabled(false);
    reset_waiting_ = false;
    if (UnitLine::of(forms).portOpen()) send(kEchoAbandon);
    endUpload();
    const Held<frmalarm> self(*this);
    ui().MsgBox(QStringLiteral("Communications Fail"),
                {QStringLiteral("The last command was not completed,"), QStringLiteral("Re do the last command.")},
                Icon::Exclamation);
    // A record that comes late is lost with what came of it so far.
    UnitLine::of(forms).giveUp(this);
    if (self) runHeldNotice();
}

void frmalarm::Timer2_Timer() {
    // A reload's last alarm kept back, and nothing after it: it was the reload's own.
    if (alarm_upload_running && rows_ && held_ && !held_->more) {
        Timer2->setEnabled(false);
        const alarmrecords::Alarm held = *std::exchange(held_, std::nullopt);
        try {
            placeAlarm(held, rows_->place(keyOf(texts(held)), [](int) { return true; }, false));
        } catch (const DbError&) {
            communicationsFail();
            return;
        }
        completeUpload();
        return;
    }
    communicationsFail();
}
