// Clear Data Base and Sort Data of both log windows: emptying the log table, and re-timing every
// row against the first one before the chart is rebuilt.
// Offsets are minute boundaries crossed on naive times, written in one transaction; the data
// log is never left without a row. The first row's date is kept in the hidden box Text3.
#include "link/UnitDatabase.h"
#include "logs/LogWindow.h"
#include "logs/frmupload.h"
#include "platform/Ui.h"

#include <QPointer>

using platform::Answer;
using platform::Buttons;
using platform::Database;
using platform::Icon;
using platform::Recordset;

namespace {

void noData(platform::Ui& ui) {
    ui.MsgBox(QStringLiteral("No Data"),
              {QStringLiteral("There is no data to sort,"), QStringLiteral("This opperation will cease.")});
}

// Minute boundaries crossed from `from` to `to` (seconds do not count); naive wall-clock times.
qint64 minutesBetween(const QDateTime& from, const QDateTime& to) {
    auto minuteOf = [](const QDateTime& d) {
        const qint64 s = d.toSecsSinceEpoch();
        return s >= 0 ? s / 60 : -((-s + 59) / 60);
    };
    return minuteOf(to) - minuteOf(from);
}

}  // namespace

void LogWindow::Command1_Click() {
    const QPointer<LogWindow> self(this);
    const Answer a = ui().MsgBox(QStringLiteral("Clear Data Base"),
                                 {QStringLiteral("Are you sure !,"),
                                  QStringLiteral("This will clear all the data in the data base and graph.")},
                                 Icon::None, Buttons::OKCancel);
    if (!self || !forms.isLoaded(this) || a != Answer::OK) return;
    bound_database = Data1->DatabaseName();
    Data1->Close();
    const int rows = logRs_->RecordCount();
    frmupload& box = clearingBox(forms, rows);
    box.setValue(0);
    try {
        platform::Transaction t(logDb_);
        if (rows > 0) {
            logRs_->MoveFirst();
            logRs_->DeleteFromCurrent();
        }
        logRs_->AddNew();
        logRs_->Update();
        // The rows a cut upload of new records wrote are gone with the rest.
        forgetLogMark(*logDb_, table_);
        t.commit();
    } catch (...) {
        logRs_->Requery();
        forms.Unload<frmupload>();
        throw;
    }
    box.setValue(rows);
    logRs_->MoveFirst();
    box.progresslabel->setText(QStringLiteral("Updating Graph"));
    data_closed = true;
    set_his_graph();
    forms.Unload<frmupload>();
    data_span_show();
    Chart->setBatched(false);
    Chart->Redraw();
}

void LogWindow::Command2_Click() {
    const QPointer<LogWindow> self(this);
    const QString columnDate = Database::quote(logDb_->columns(table_).value(0));
    const QString table = Database::quote(table_);
    if (profile().sortRemovesUndated) {
        if (logRs_->RecordCount() == 0) {
            noData(ui());
            return;
        }
        {
            platform::Transaction t(logDb_);
            logDb_->exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + columnDate +
                         QStringLiteral(" IS NULL OR ") + columnDate + QStringLiteral(" = ''"));
            t.commit();
        }
        logRs_->Requery();
        if (logRs_->RecordCount() == 0) {
            // The table is never left without a row: printing, the picker and new-records
            // uploads all stand on one.
            logRs_->AddNew();
            logRs_->Update();
            logRs_->MoveFirst();
            noData(ui());
            return;
        }
    } else {
        const bool empty = logRs_->RecordCount() == 0;
        if (!empty) logRs_->MoveFirst();
        if (empty || isBlank(logRs_->Fields(0))) {
            noData(ui());
            return;
        }
    }

    try {
        if (!sortRows()) return;
    } catch (const std::exception&) {
        if (!self || !forms.isLoaded(this)) return;
        ui().MsgBox(QStringLiteral("Data Base Corrupt"),
                    {QStringLiteral("The data base is corrupt,"),
                     QStringLiteral("Clear the data base and re load from the Frostrel.")},
                    Icon::None, Buttons::OKCancel);
        if (!self || !forms.isLoaded(this)) return;
        forms.Unload<frmupload>();
        Chart->setBatched(false);
        Chart->Redraw();
    }
}

bool LogWindow::sortRows() {
    frmupload& box = progressBox(forms);
    box.Label1->setVisible(false);
    box.progresslabel->setText(QStringLiteral("Indexing Data Base :"));
    Chart->setBatched(true);
    Data1->Refresh();
    data_closed = true;
    bound_database = Data1->DatabaseName();
    Data1->Close();

    // Opened before the old table is let go: a file that went away leaves the window its rows.
    {
        auto db = Database::Open(shown_database);
        auto rs = std::make_unique<Recordset>(db, table_);
        logRs_ = std::move(rs);
        logDb_ = std::move(db);
    }
    logRs_->MoveFirst();
    logRs_->MoveLast();
    logRs_->MoveFirst();

    box.progresslabel->setText(QStringLiteral("Setting Time Bases For Graph :"));
    box.setMaximum(logRs_->RecordCount());
    box.setValue(0);
    Text3->setText(logRs_->Fields(0).toString());

    // Offsets of every row up to the first that is no date; those before it are stored
    // whatever follows, together.
    const QStringList columns = logDb_->columns(table_);
    const QString table = Database::quote(table_);
    const QList<QVariantList> rows = logDb_->select(QStringLiteral("SELECT rowid, ") + Database::quote(columns.value(0)) +
                                                    QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY rowid"));
    std::vector<std::pair<qint64, QVariant>> offsets;
    offsets.reserve(size_t(rows.size()));
    bool corrupt = false;
    try {
        const QDateTime first = readLogDate(Text3->text());
        for (const QVariantList& r : rows) {
            const QVariant date = r.value(1);
            // A row without any date keeps no offset.
            const QVariant minutes = date.isNull() ? QVariant() : QVariant(minutesBetween(first, readLogDate(date.toString())));
            offsets.emplace_back(r.value(0).toLongLong(), minutes);
        }
    } catch (const platform::DbError&) {
        corrupt = true;
    }
    {
        const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + Database::quote(columns.value(1)) +
                            QStringLiteral(" = ? WHERE rowid = ?");
        QList<QVariantList> binds;
        binds.reserve(qsizetype(offsets.size()));
        for (const auto& [key, minutes] : offsets) binds.push_back({minutes, key});
        platform::Transaction t(logDb_);
        logDb_->execEach(sql, binds);
        t.commit();
    }
    box.setValue(qint64(offsets.size()));
    logRs_->Requery();
    if (corrupt) throw platform::DbError(platform::DbError::Other, QStringLiteral("Type mismatch"));

    logRs_->MoveFirst();
    Chart->setTimeBase(readLogDate(logRs_->Fields(0).toString()));
    box.progresslabel->setText(QStringLiteral("Updating Graph :"));
    set_his_graph();
    data_span_show();
    cmdResetZoom_Click();
    forms.Unload<frmupload>();
    Chart->setBatched(false);
    Chart->Redraw();
    return true;
}
