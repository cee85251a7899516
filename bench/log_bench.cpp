// The data log upload and Sort Data. Usage: log_bench [runs]
// 1. Upload of 50 records with all 216 channels logged (1554 characters each) from a simulated
//    unit that answers at once over a real pseudo-terminal: the program's time per record
//    against the record's time on the wire at 9600 baud (10 bits a character).
// 2. Sort Data over 35,040 rows (a year at 15 minutes) against a same-run baseline that reads
//    the date texts and writes the offsets in one plain transaction.
#include "bench/support/Bench.h"
#include "logs/frmhistory.h"
#include "platform/Database.h"
#include "sim/R48Unit.h"

namespace {

using bench::spin;
using bench::wireMs;

constexpr int kRecords = 50;
constexpr int kRows = 35040;

void fillHistory(const QString& path) {
    auto db = platform::Database::Open(path);
    db->exec("DELETE FROM History");
    QList<QVariantList> rows;
    const QDateTime first(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({first.addSecs(qint64(i) * 900).toString("dd/MM/yyyy HH:mm:ss"), -50 + i % 100, 300 + i % 50});
    db->BeginTrans();
    db->execEach("INSERT INTO History(\"Date\", \"Ch 1\", \"Ch 201\") VALUES(?,?,?)", rows);
    db->CommitTrans();
}

// Reads the date texts and writes the minutes in one transaction: what Sort Data must do.
double baselineMs(const QString& path) {
    QElapsedTimer t;
    t.start();
    auto db = platform::Database::Open(path);
    const auto rows = db->select("SELECT rowid, \"Date\" FROM History ORDER BY rowid");
    const QDateTime first = QDateTime::fromString(rows[0][1].toString(), "dd/MM/yyyy HH:mm:ss");
    QList<QVariantList> binds;
    binds.reserve(rows.size());
    for (const auto& r : rows) {
        const QDateTime d = QDateTime::fromString(r[1].toString(), "dd/MM/yyyy HH:mm:ss");
        binds.push_back({first.secsTo(d) / 60, r[0]});
    }
    db->BeginTrans();
    db->execEach("UPDATE History SET \"Xposition\" = ? WHERE rowid = ?", binds);
    db->CommitTrans();
    return bench::msSince(t);
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    const int runs = bench::runs(argc, argv, 3);

    bench::Program program([](testing_support::ProgramFolder& folder) {
        // Two chart slots, so the rebuild draws something.
        folder.setInfo("1", 0, 8, 1);
        folder.setInfo("1", 1, 8, 201);
    });
    const testing_support::ProgramFolder& folder = program.folder;
    MDIForm1* frame = &program.frame();
    unitsim::R48Unit unit([&] { return program->clock.msecs(); });
    for (int i = 0; i < kRecords; ++i) {
        unitsim::LogEntry e;
        e.time = QStringLiteral("%1:%2").arg(i / 4, 2, 10, QLatin1Char('0')).arg(i % 4 * 15, 2, 10, QLatin1Char('0')).toLatin1();
        for (int c = 1; c <= 216; ++c) e.values[c] = QByteArray::number(c * 3 - 200 + i);
        unit.dataLog.records.push_back(e);
    }
    const qint64 recordLength = unit.dataLog.record(unit.dataLog.records[0], "50", false).size();

    if (!bench::connect(program, unit)) return 1;
    frame->mnuhistoryon_Click();
    auto* w = program.forms().find<frmhistory>();

    std::vector<qint64> perReply;
    bench::timeReceive(program.selection(), [&](qint64 ns) { perReply.push_back(ns); });
    qint64 allNs = 0, lastNs = 0;
    for (int r = 0; r < runs; ++r) {
        perReply.clear();
        w->upload_Click();
        if (!spin([&] { return !w->log_upload_running; }, 60000) || program->ui.boxes.size() != size_t(r + 1)) {
            std::fprintf(stderr, "run %d did not finish cleanly\n", r + 1);
            return 1;
        }
        for (qint64 ns : perReply) allNs += ns;
        lastNs += perReply.empty() ? 0 : *std::max_element(perReply.begin(), perReply.end());
    }
    const double wire = wireMs(recordLength);
    const double perRecord = allNs / 1e6 / (runs * kRecords);
    const double stored = (allNs - lastNs) / 1e6 / (runs * (kRecords - 1));
    std::printf("upload: %d runs of %d records, %lld characters each (%.1f ms on the wire at 9600 baud)\n", runs,
                kRecords, static_cast<long long>(recordLength), wire);
    std::printf("  program, all records: %.3f ms per record = %.2f %% of wire time\n", perRecord, 100 * perRecord / wire);
    std::printf("  program, records before the last (store, acknowledge): %.3f ms = %.2f %% of wire time\n", stored,
                100 * stored / wire);
    std::printf("  the last record (deletion, Sort Data, chart): %.1f ms\n", lastNs / 1e6 / runs);

    // ---- Sort Data ----
    frame->mnuhistoryoff_Click();
    double sortMs = 1e300, baseMs = 1e300;
    for (int r = 0; r < runs; ++r) {
        fillHistory(folder.file("t-1.mdb"));
        frame->mnuhistoryon_Click();
        w = program.forms().find<frmhistory>();
        QElapsedTimer t;
        t.start();
        w->Command2_Click();
        sortMs = std::min(sortMs, bench::msSince(t));
        frame->mnuhistoryoff_Click();
        testing_support::flushDeletes();
        fillHistory(folder.file("t-1.mdb"));
        baseMs = std::min(baseMs, baselineMs(folder.file("t-1.mdb")));
    }
    std::printf("sort: %d rows: Sort Data %.1f ms, baseline %.1f ms, ratio %.2f (best of %d)\n", kRows, sortMs, baseMs,
                sortMs / baseMs, runs);
    return 0;
}
