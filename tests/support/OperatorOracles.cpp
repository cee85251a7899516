// The random operator's oracles: the database compared with what the unit holds and sent (long
// work that ended with no box, the log tables, a log that gave up), and the front panel's screen
// with the unit's.
#include "tests/support/RandomOperator.h"

#include <QFile>

#include <cmath>

#include <sys/stat.h>

namespace testing_support {

QString RandomOperator::unitFile() const {
    return u_->folder->file(QStringLiteral("t-1.mdb"));
}

// When and how a database file (and its journal) was last written.
std::string RandomOperator::fileStamp(const QString& file) {
    std::string out;
    for (const QString& f : {file, file + QStringLiteral("-journal"), file + QStringLiteral("-wal")}) {
        struct stat st {};
        if (::stat(QFile::encodeName(f).constData(), &st) != 0) {
            out += "-;";
            continue;
        }
        out += std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ";";
    }
    return out;
}

QString RandomOperator::logTable(Work k) {
    return k == Work::History ? QStringLiteral("History")
           : k == Work::Power ? QStringLiteral("Power")
           : k == Work::Alarms ? QStringLiteral("Alarm Log") : QString();
}

// A log table's rows that hold a record, every column, in their order.
QList<QVariantList> RandomOperator::datedRows(const QString& file, const QString& table) {
    QList<QVariantList> out;
    for (const QVariantList& r : select(file, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
        if (!r.value(0).toString().isEmpty()) out << r;
    return out;
}

// A log whose upload gave up, changed since: what the first row that differs holds.
std::string RandomOperator::gaveUpLogChanged() {
    for (auto& [k, g] : gaveUp_) {
        const std::string stamp = fileStamp(g.file);
        if (stamp == g.stamp) continue;
        g.stamp = stamp;
        const QList<QVariantList> rows = datedRows(g.file, logTable(k));
        if (rows == g.rows) continue;
        // A data or power row's second column is its offset on the chart's time base, which
        // Sort Data works out again for every row: no record changes with it.
        const auto same = [k = k](const QVariantList& a, const QVariantList& b) {
            if (k == Work::Alarms || a.size() != b.size()) return a == b;
            for (qsizetype c = 0; c < a.size(); ++c)
                if (c != 1 && a[c] != b[c]) return false;
            return true;
        };
        qsizetype i = 0;
        while (i < rows.size() && i < g.rows.size() && same(rows[i], g.rows[i])) ++i;
        if (i == rows.size() && i == g.rows.size()) {
            g.rows = rows;
            continue;
        }
        const auto date = [](const QList<QVariantList>& in, qsizetype at) {
            return at < in.size() ? in[at].value(0).toString().toStdString() : std::string("no row");
        };
        const std::string what = std::string("after the ") + workName(k) + " gave up (\"" + g.box + "\"), " +
                                 logTable(k).toStdString() + " changed before the log was asked again: " +
                                 std::to_string(g.rows.size()) + " records became " + std::to_string(rows.size()) +
                                 ", the record row " + std::to_string(i + 1) + " holds " + date(rows, i) + ", it held " +
                                 date(g.rows, i);
        gaveUp_.erase(k);
        return what;
    }
    return {};
}

// Long work that ended with no box that could explain a cut stored everything it was sent.
bool RandomOperator::checkRuns() {
    for (Work k : kWorks) {
        const bool now = running(k);
        const auto it = runs_.find(k);
        if (now && it == runs_.end()) {
            RunState r;
            r.file = unitFile();
            for (Form* f : forms().loaded()) {
                if (auto* l = qobject_cast<LogWindow*>(f); l && l->log_upload_running) {
                    if ((k == Work::Power) == (isPower(l))) {
                        r.fresh = l->upload_new;
                        if (!l->shown_database.isEmpty()) r.file = l->shown_database;
                    }
                }
                if (auto* a = qobject_cast<frmalarm*>(f); a && k == Work::Alarms) r.fresh = a->upload_new;
            }
            if (k == Work::OneChannel)
                if (const channels* c = forms().find<channels>())
                    r.download = c->transfer_state == channels::Transfer::DownloadOne;
            if (k == Work::OneChannel) r.rowsBefore = unitchannels::tableRows(unitFile(), QStringLiteral("setpoints"));
            r.sentFrom = oneAsked_.first == actions_ ? oneAsked_.second : u_->unit->recordsSent.size();
            r.storedFrom = oneSent_.first == actions_ ? oneSent_.second : u_->unit->downloadsStored.size();
            runs_[k] = r;
        }
        if (now || it == runs_.end()) continue;
        const RunState r = it->second;
        runs_.erase(it);
        const QString table = logTable(k);
        if (r.explained) {
            if (!table.isEmpty()) restartSoon_ = true;
            if (r.fresh && !table.isEmpty()) cutFresh_.insert(table);
            continue;
        }
        if (r.fresh && cutFresh_.contains(table)) ++tally_["cut upload of new records taken up again"];
        cutFresh_.remove(table);
        if (!checkCompleted(k, r)) return false;
    }
    return true;
}

// Work that ended with no box, counted, and held to what it was sent.
bool RandomOperator::checkCompleted(Work k, const RunState& r) {
    ++tally_[std::string(workName(k)) + " ended with no box"];
    ++done_[k == Work::OneChannel ? (r.download ? "one channel downloaded" : "one channel uploaded") : workName(k)];
    if (!r.fresh && (k == Work::History || k == Work::Power || k == Work::Alarms))
        ++done_[k == Work::History ? "data log reload" : k == Work::Power ? "power log reload" : "alarm log reload"];
    if (!r.fresh && unitCleared_.remove(logTable(k)))
        ++done_[k == Work::History ? "data log reloaded after the unit's log was cleared" : "power log reloaded after the unit's log was cleared"];
    switch (k) {
    case Work::History:
    case Work::Power: return logUploadWhole(k, r);
    case Work::Alarms:
        // A reload of all rewrites every row: none is the operator's any more.
        if (!r.fresh) handEdited_ = false;
        return alarmUploadWhole(r);
    case Work::UploadAll:
    case Work::DownloadAll: return wholeTransferMatchesUnit(k, r);
    case Work::OneChannel: return oneChannelMatchesUnit(r);
    }
    return true;
}

// An Upload all left the database holding every field of every channel the unit sent in it; a
// Download all left the unit holding every field of the database.
bool RandomOperator::wholeTransferMatchesUnit(Work k, const RunState& r) {
    const auto rows = unitchannels::tableRows(unitFile(), QStringLiteral("setpoints"));
    // An Upload all stores the channels the unit sent in it: from channel 1 on, unless the
    // unit took up a run of next-channel requests that a cut upload left half-way (the
    // run then ends at the last channel all the same).
    std::set<int> sent(u_->unit->recordsSent.begin() + std::min(r.sentFrom, u_->unit->recordsSent.size()),
                       u_->unit->recordsSent.end());
    if (k == Work::UploadAll && !sent.count(unitchannels::kChannels - 1))
        return fail("Upload all ended with no box and the unit never sent the last channel");
    if (k == Work::UploadAll && !sent.count(0)) ++tally_["Upload all that took up a cut run half-way"];
    for (int i = 0; i < unitchannels::kChannels; ++i) {
        if (k == Work::UploadAll && !sent.count(i)) continue;
        const QStringList d = i < rows.size() ? unitchannels::differences(rows[i], *u_->unit, i, u_->unit->versionNumber())
                                              : QStringList{QStringLiteral("no row")};
        if (!d.isEmpty())
            return fail(std::string("after ") + workName(k) + " ended with no box, the database and the unit differ: " +
                        d.first().toStdString() + " (" + std::to_string(d.size()) + " fields differ; the unit's record: \"" +
                        u_->unit->channels.uploadRecord(i, u_->unit->versionNumber()).toStdString() + "\")");
    }
    return true;
}

// One channel's transfer, either way, left that channel the same in the database and the unit,
// and every other channel's row as it was.
bool RandomOperator::oneChannelMatchesUnit(const RunState& r) {
    // The channel it took: the record the unit sent, or the download it stored.
    const std::vector<int>& took = r.download ? u_->unit->downloadsStored : u_->unit->recordsSent;
    const size_t from = r.download ? r.storedFrom : r.sentFrom;
    if (took.size() <= from)
        return fail(std::string("one channel's ") + (r.download ? "download" : "upload") +
                    " ended with no box and the unit " + (r.download ? "stored" : "sent") + " no channel");
    const auto rows = unitchannels::tableRows(unitFile(), QStringLiteral("setpoints"));
    for (size_t i = from; i < took.size(); ++i) {
        const int index = took[i];
        const QStringList d = index < rows.size() ? unitchannels::differences(rows[index], *u_->unit, index, u_->unit->versionNumber())
                                                  : QStringList{QStringLiteral("no row")};
        if (!d.isEmpty())
            return fail(std::string("after one channel's ") + (r.download ? "download" : "upload") +
                        " ended with no box, the database and the unit differ: " + d.first().toStdString());
    }
    // Every other channel's row is as it was: the record went into its own row only.
    const std::set<int> own(took.begin() + from, took.end());
    if (r.download && own.size() == 1 && neighboursDiffer(*own.begin(), r.rowsBefore))
        ++done_["one channel downloaded, its neighbours differ"];
    for (int i = 0; i < std::max(rows.size(), r.rowsBefore.size()); ++i) {
        if (own.count(i)) continue;
        const QVariantList before = r.rowsBefore.value(i), after = rows.value(i);
        for (int c = 0; c < std::max(before.size(), after.size()); ++c) {
            if (before.value(c) == after.value(c)) continue;
            return fail(std::string("after one channel's ") + (r.download ? "download" : "upload") + " of channel " +
                        std::to_string(*own.begin() + 1) + " ended with no box, channel " + std::to_string(i + 1) +
                        "'s row changed: column " + std::to_string(c) + ": " + before.value(c).toString().toStdString() +
                        " became " + after.value(c).toString().toStdString());
        }
    }
    return true;
}

QString RandomOperator::keyOf(const QDateTime& t) {
    return t.toString(Qt::ISODate);
}

QDateTime RandomOperator::dateOf(const QString& text) {
    QDateTime t = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!t.isValid()) t = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy hh:mm"));
    return t;
}

QDateTime RandomOperator::dateOf(const unitsim::LogEntry& e) {
    return dateOf(QString::fromLatin1(e.dayMonth + e.year.trimmed() + ' ' + e.time));
}

// What the unit sent in the run (all its records, or those from its new mark) is in the
// table once each; after a reload of all, nothing else is.
bool RandomOperator::logUploadWhole(Work k, const RunState& r) {
    const unitsim::LogReply& log = k == Work::Power ? u_->unit->powerLog : u_->unit->dataLog;
    const QString table = logTable(k);
    std::map<QDateTime, int> stored;
    int rows = 0;
    // The rows' times and the unit's, for a replay to read.
    std::string seen = "; rows:";
    for (const QVariantList& row : select(r.file, QStringLiteral("SELECT \"Date\" FROM \"%1\" ORDER BY rowid").arg(table))) {
        seen += " " + (row.value(0).toString().isEmpty() ? std::string("-") : dateOf(row.value(0).toString()).toString("HH:mm").toStdString());
        if (row.value(0).toString().isEmpty()) continue;
        ++rows;
        ++stored[dateOf(row.value(0).toString())];
    }
    seen += "; the unit's from " + std::to_string(log.uploadFrom()) + ":";
    for (const unitsim::LogEntry& e : log.records) seen += " " + dateOf(e).toString("HH:mm").toStdString();
    const size_t from = r.fresh ? log.uploadFrom() : 0;
    for (size_t i = from; i < log.records.size(); ++i) {
        const QDateTime d = dateOf(log.records[i]);
        const int n = stored.count(d) ? stored[d] : 0;
        if (n != 1)
            return fail("after an upload of " + std::string(r.fresh ? "the new" : "all") + " " + table.toStdString() +
                        " records that ended with no box, the unit's record of " + d.toString().toStdString() +
                        " is stored " + std::to_string(n) + " times" + seen);
    }
    if (!r.fresh && rows != int(log.records.size()))
        return fail("after a reload of all " + table.toStdString() + " records that ended with no box, the table holds " +
                    std::to_string(rows) + " records, the unit " + std::to_string(log.records.size()));
    ++tally_["log uploads whole"];
    return true;
}

bool RandomOperator::alarmUploadWhole(const RunState& r) {
    const frmalarm* a = forms().find<frmalarm>();
    const QString file = a ? a->Data1->DatabaseName() : r.file;
    std::map<QString, int> stored;
    int rows = 0;
    for (const QVariantList& row : select(file, QStringLiteral("SELECT channelnumber FROM \"Alarm Log\" ORDER BY rowid"))) {
        if (row.value(0).toString().isEmpty()) continue;
        ++rows;
        ++stored[row.value(0).toString()];
    }
    const auto& records = u_->unit->alarmLog.records;
    const size_t from = r.fresh ? u_->unit->alarmLog.uploadFrom() : 0;
    for (size_t i = from; i < records.size(); ++i) {
        const QString ch = QStringLiteral("Ch %1").arg(records[i].channel);
        const int n = stored.count(ch) ? stored[ch] : 0;
        if (n != 1)
            return fail("after an upload of " + std::string(r.fresh ? "the new" : "all") +
                        " alarms that ended with no box, the unit's alarm on " + ch.toStdString() + " is stored " +
                        std::to_string(n) + " times");
    }
    if (!r.fresh && rows != int(records.size()))
        return fail("after a reload of all alarms that ended with no box, the table holds " + std::to_string(rows) +
                    " alarms, the unit " + std::to_string(records.size()));
    ++tally_["alarm uploads whole"];
    return true;
}

QList<QVariantList> RandomOperator::select(const QString& file, const QString& sql) {
    auto db = platform::Database::Open(file);
    return db->select(sql);
}

// Every record of a log once, in time order, each a record the unit logged with every field
// as it sent it. The records logged between the same two clears of the unit's log are in time
// order: a reload cut after a clear has written its records from the first row on, before the
// rows of the records gone, and a later clear makes those gone too.
bool RandomOperator::logRowsAsLoggedOnce(const QString& file, const QString& table) {
    const bool power = table == QLatin1String("Power");
    const auto& generation = power ? powerGeneration_ : dataGeneration_;
    QSet<QString> once;
    std::map<int, QDateTime> previousOf;  // by the unit's clears before the record
    for (const QVariantList& r : select(file, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
        const QString d = r.value(0).toString();
        if (d.isEmpty()) continue;
        const QDateTime t = dateOf(d);
        const auto& ever = power ? everPower_ : everData_;
        const auto it = ever.find(keyOf(t));
        if (it == ever.end()) return fail(table.toStdString() + " holds " + d.toStdString() + ", which the unit never logged in it");
        const std::string diff = logRowDiff(r, it->second, power);
        if (!diff.empty()) return fail(table.toStdString() + " holds the record of " + d.toStdString() + " with " + diff);
        if (once.contains(d)) return fail(table.toStdString() + " holds " + d.toStdString() + " twice");
        once.insert(d);
        const auto g = generation.find(keyOf(t));
        QDateTime& previous = previousOf[g == generation.end() ? -1 : g->second];
        if (t.isValid() && previous.isValid() && t < previous) {
            std::string all;
            for (const QVariantList& row : select(file, QStringLiteral("SELECT \"Date\" FROM \"%1\" ORDER BY rowid").arg(table)))
                all += " " + row.value(0).toString().mid(11, 5).toStdString();
            return fail(table.toStdString() + " holds " + d.toStdString() + " after a later record; its rows' times:" + all);
        }
        if (t.isValid()) previous = t;
    }
    return true;
}

// Where a stored data or power log row differs from the unit's record, as the record's
// layout says it is stored: empty when every field is the same.
std::string RandomOperator::logRowDiff(const QVariantList& row, const unitsim::LogEntry& e, bool power) {
    const QString date = QString::fromLatin1(e.dayMonth) + QString::number(e.year.trimmed().toInt()) + QLatin1Char(' ') +
                         QString::fromLatin1(e.time) + QStringLiteral(":00");
    if (row.value(0).toString() != date) return "the date " + row.value(0).toString().toStdString() + ", not " + date.toStdString();
    const auto differs = [&](int column, double want) {
        return column >= row.size() || !platform::IsNumeric(row[column]) ||
               std::abs(unitchannels::number(row[column]) - want) > 1e-6;
    };
    const auto shown = [&](int column) { return column < row.size() ? row[column].toString().toStdString() : std::string("none"); };
    if (power) {
        if (differs(2, e.period.toDouble())) return "the period " + shown(2) + ", not " + e.period.toStdString();
        if (differs(3, e.watts.toDouble())) return "the watts " + shown(3) + ", not " + e.watts.toStdString();
        return {};
    }
    for (int c = 1; c <= 216; ++c) {
        double want = -1000;
        if (const auto it = e.values.find(c); it != e.values.end()) {
            const double v = it->second.trimmed().toDouble();
            want = v >= -1004 && v <= -1000 ? -1000 : c <= 200 ? v / 10 : v;
        }
        if (differs(c + 1, want))
            return "channel " + std::to_string(c) + " (column " + std::to_string(c + 1) + ") " + shown(c + 1) + ", not " +
                   QString::number(want).toStdString();
    }
    return {};
}

// The five texts of an alarm as the alarm log stores the unit's record.
QStringList RandomOperator::alarmRow(const unitsim::AlarmEntry& e) {
    static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
    const QString time = e.month >= 1 && e.month <= 12 ? QStringLiteral("%1 %2   %3:%4")
                                                             .arg(QString::fromLatin1(kMonths[e.month - 1]))
                                                             .arg(e.day)
                                                             .arg(e.hour)
                                                             .arg(e.minute)
                                                       : QStringLiteral("Month not valid");
    const int c = e.channel;
    const QString type = c >= 1 && c <= 200    ? QStringLiteral("Temperature")
                         : c >= 201 && c <= 215 ? QStringLiteral("Pressure")
                         : c == 216             ? QStringLiteral("Liquid Level")
                         : c >= 217 && c <= 264 ? QStringLiteral("Digital")
                                                : QStringLiteral("Not Valid");
    const QString value = e.value == -1000   ? QStringLiteral("Not Connected")
                          : e.value == -1001 ? QStringLiteral("Over Range")
                          : type == QLatin1String("Temperature") ? QString::number(e.value / 10.0, 'f', 1)
                                                                 : QString::number(e.value);
    return {time, QStringLiteral("Ch %1").arg(c), QString::fromLatin1(e.description.leftJustified(6, ' ', true)), type, value};
}

bool RandomOperator::alarmRowsAsLoggedOnce() {
    QSet<QString> once;
    const QString sql =
        QStringLiteral("SELECT time, channelnumber, channeldiscription, type, value FROM \"Alarm Log\" ORDER BY rowid");
    for (const QVariantList& r : select(unitFile(), sql)) {
        const QString ch = r.value(1).toString();
        if (ch.isEmpty()) continue;
        if (!handEdited_) {
            const auto it = everAlarms_.find(ch);
            QStringList got;
            for (const QVariant& v : r) got << v.toString();
            if (it == everAlarms_.end())
                return fail("the alarm log holds " + got.join(QStringLiteral(" | ")).toStdString() + ", an alarm the unit never logged");
            const QStringList want = alarmRow(it->second);
            if (got != want)
                return fail("the alarm log holds " + got.join(QStringLiteral(" | ")).toStdString() + " for the unit's alarm " +
                            want.join(QStringLiteral(" | ")).toStdString());
        }
        if (once.contains(ch)) {
            std::string all;
            for (const QVariantList& row : select(unitFile(), sql))
                all += "    " + row.value(0).toString().toStdString() + " | " + row.value(1).toString().toStdString() + " | " +
                       row.value(4).toString().toStdString() + "\n";
            return fail("the alarm log holds " + ch.toStdString() + " twice:\n" + all);
        }
        once.insert(ch);
    }
    return true;
}

// A front panel screen that came back with nothing in between is shown as the unit sent it:
// four lines, LED value, channel, each lamp lit or dark.
bool RandomOperator::frontScreenAsSent(const frmfront& fp, const unitsim::FrontPanel& panel) {
    const int width = u_->unit->versionNumber() >= 7 ? 20 : 16;
    const auto fit = [](const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' '), true); };
    std::string wrong;
    for (int i = 0; i < 4; ++i)
        if (fp.TxtLcd[i]->text() != fit(panel.lines[size_t(i)], width))
            wrong += " line " + std::to_string(i + 1) + " \"" + fp.TxtLcd[i]->text().toStdString() + "\" (the unit's \"" +
                     fit(panel.lines[size_t(i)], width).toStdString() + "\")";
    if (fp.LedValue->text() != fit(panel.ledValue, 7))
        wrong += " LED \"" + fp.LedValue->text().toStdString() + "\" (\"" + panel.ledValue.toStdString() + "\")";
    if (fp.ChanNum->text() != fit(panel.channel, 5))
        wrong += " channel \"" + fp.ChanNum->text().toStdString() + "\" (\"" + panel.channel.toStdString() + "\")";
    for (int k = 0; k < 8; ++k)
        if ((fp.panelColor(k) == fp.white) != (panel.flags[size_t(k)] == '0'))
            wrong += " lamp " + std::to_string(k + 1) + (panel.flags[size_t(k)] == '0' ? " lit" : " dark");
    if (wrong.empty()) return true;
    laterFail("the front panel shows what the unit did not send:" + wrong);
    return false;
}

// The channel's row and each neighbour's differ in more than their channel number: a record
// taken from the wrong row would show.
bool RandomOperator::neighboursDiffer(int index, const QList<QVariantList>& rows) {
    if (index < 0 || index >= rows.size()) return false;
    for (const int n : {index - 1, index + 1}) {
        if (n < 0 || n >= rows.size()) continue;
        int differ = 0;
        for (qsizetype c = 0; c < std::min(rows[n].size(), rows[index].size()); ++c) differ += rows[n][c] != rows[index][c];
        if (differ < 2) return false;
    }
    return true;
}

bool RandomOperator::neighboursDiffer(int index) const {
    return neighboursDiffer(index, unitchannels::tableRows(unitFile(), QStringLiteral("setpoints")));
}

}  // namespace testing_support
