// The alarm log's requests, the record-by-record handshake, the watchdog and the clear of the
// unit's alarm log.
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
    UnitLine::of(forms).sendForRecord(this, bytes, ReplyKind::AlarmRecord, link().replyMs(kWatchdogMs));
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
        askAlarm(preamble.toLatin1() + "D" + kNextRecord);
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
        place_ = {};
        addedRow_ = false;
        try {
            Recordset* rs = Data1->recordset();
            // A cut upload of new alarms is handed again from its first alarm: stored over it. After
            // a cut reload the first alarm may be one it stored: looked for when it comes.
            if (rs) place_ = cutUploadPlace(*rs->database(), rs->table());
            const int resume = rs ? findCutUploadPlace(place_, alarmRows(rs->RecordCount())) : -1;
            if (resume >= 0) {
                rs->setAbsolutePosition(resume);
                Data1->showCurrent();
            } else {
                goBehindRows();
            }
            start_row = rs ? rs->AbsolutePosition() : 0;
        } catch (const DbError&) {
            // The unit is asked all the same; the record finds whatever row is current.
        }
        Timer2->setEnabled(true);
        upload_new = true;
        askAlarm(preamble.toLatin1() + "b" + kNextRecord);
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
            forgetCutUpload();
        } catch (const DbError& e) {
            // Kept, it would have the alarms after the reset stored over those the cut upload wrote.
            ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
            if (self) runHeldNotice();
            return;
        }
        send(preamble.toLatin1() + "E" + kNextRecord);
        reset_waiting_ = true;
        Timer2->setEnabled(true);
    });
}

// ---- replies ----

void frmalarm::storeAlarm(const alarmrecords::Alarm& a) {
    Recordset* rs = Data1->recordset();
    if (!rs || rs->AbsolutePosition() < 0) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    Data1->UpdateRecord();
    // Where an upload of new alarms began is kept with its first alarm and removed with its
    // last: it stands exactly while the unit would hand part of what is stored again.
    const int at = rs->AbsolutePosition();
    CutUploadPlace keep;
    if (upload_new && at == start_row && a.more)
        keep = cutUploadPlaceOf(texts(a), alarmRows(at));
    platform::Transaction t(rs->database());
    rs->Edit();
    const std::pair<const char*, const QString*> fields[] = {
        {"time", &a.time}, {"channelnumber", &a.channelnumber}, {"channeldiscription", &a.channeldiscription},
        {"value", &a.value}, {"type", &a.type},
    };
    for (const auto& [name, text] : fields) rs->setField(QString::fromLatin1(name), *text);
    rs->Update();
    // How far a reload has stored is kept with each of its alarms, until the last.
    if (!a.more)
        forgetCutUploadPlace(*rs->database(), rs->table());
    else if (!upload_new)
        keepCutReload(*rs->database(), rs->table(), at + 1);
    else if (!keep.record.isEmpty())
        keepCutUploadPlace(*rs->database(), rs->table(), keep);
    t.commit();
}

void frmalarm::resumeAtFirstAlarm(const alarmrecords::Alarm& a) {
    Recordset* rs = Data1->recordset();
    const CutUploadPlace place = std::exchange(place_, {});
    if (!rs || (place.reloaded <= 0 && place.record.isEmpty()) || rs->AbsolutePosition() != start_row) return;
    const int row = findResumeRow(place, texts(a), alarmRows(rs->RecordCount()));
    if (row == start_row) return;
    if (row >= 0) {
        if (addedRow_) {
            // The blank row the press added behind the rows is not needed.
            platform::Transaction t(rs->database());
            rs->Delete();
            t.commit();
            addedRow_ = false;
        }
        rs->setAbsolutePosition(row);
        Data1->showCurrent();
    } else {
        if (addedRow_) return;
        goBehindRows();
    }
    start_row = rs->AbsolutePosition();
}

void frmalarm::goBehindRows() {
    Recordset* rs = Data1->recordset();
    Data1->MoveLast();
    if (rs && rs->AbsolutePosition() >= 0 && !rs->Fields(QStringLiteral("time")).toString().isEmpty()) {
        rs->AddNew();
        rs->Update();
        rs->MoveLast();
        Data1->showCurrent();
        addedRow_ = true;
    }
}

QStringList frmalarm::texts(const alarmrecords::Alarm& a) {
    return {a.time, a.channelnumber, a.channeldiscription, a.type, a.value};
}

QList<QVariantList> frmalarm::alarmRows(int count) const {
    const Recordset* rs = Data1->recordset();
    QList<int> ordinals;
    for (const char* name : {"time", "channelnumber", "channeldiscription", "type", "value"})
        ordinals << rs->ordinal(QString::fromLatin1(name));
    if (ordinals.contains(-1)) throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    return rs->Rows(0, count, ordinals);
}

void frmalarm::forgetCutUpload() {
    Recordset* rs = Data1->recordset();
    if (!rs) return;
    platform::Transaction t(rs->database());
    forgetCutUploadPlace(*rs->database(), rs->table());
    t.commit();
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
            forgetCutUpload();
        } catch (const DbError&) {
            // Kept: the next upload of new alarms is stored from there, as before.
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
        if (upload_new) resumeAtFirstAlarm(*a);
        storeAlarm(*a);
        num_alarms->setText(QString::number(a->count));
        Recordset* rs = Data1->recordset();
        if (rs->AbsolutePosition() == start_row) {
            frmupload& box = progressBox(forms);
            box.setCaption(QStringLiteral("Upload"));
            box.progresslabel->setText(QStringLiteral("Uploading Alarms Logged"));
            box.setMaximum(a->count + 1);
            box.setValue(0);
        }
        if (a->more) {
            rs->MoveNext();
            if (rs->EOF_()) {
                rs->AddNew();
                rs->Update();
                rs->MoveLast();
            }
            Data1->showCurrent();
            askAlarm(kNextRecord);
            Timer2->restart(kWatchdogMs);
            frmupload& box = progressBox(forms);
            box.setValue(qint64(box.progressbar->value()) + 1);
            box.Label1->setText(QStringLiteral("%1 of %2 Done").arg(box.progressbar->value()).arg(a->count));
            return;
        }
        // The last alarm: for all alarms, the rows behind it are left over from before.
        const int last = rs->AbsolutePosition();
        if (!upload_new) {
            frmupload& box = progressBox(forms);
            box.progresslabel->setText(QStringLiteral("Deleting Unused Records"));
            const int rows = rs->RecordCount() - last;
            box.setMaximum(rows);
            box.setValue(0);
            box.Label1->setVisible(false);
            box.repaint();
            if (rows > 1) {
                platform::Transaction t(rs->database());
                rs->setAbsolutePosition(last + 1);
                rs->DeleteFromCurrent();
                t.commit();
                // After each deletion the bar shows the rows deleted before it, up to its maximum.
                box.setValue(rows - 2);
            }
        }
        Data1->Refresh();
        Data1->MoveFirst();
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
    // A record that comes late is lost with the rest of the buffer.
    UnitLine::of(forms).clearReply();
    if (self) runHeldNotice();
}

void frmalarm::Timer2_Timer() { communicationsFail(); }
