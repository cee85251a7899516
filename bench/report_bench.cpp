// The print window's report over a year of 15-minute data log records (35,040 rows, 20 channels:
// two tables): a rebuild as after a heading keystroke, and writing the report as a PDF file,
// each against reading the same cells and writing them as CSV text in the same run.
// Usage: report_bench [runs]
#include "bench/support/Bench.h"
#include "logs/frmPrint.h"
#include "logs/frmhistory.h"
#include "platform/Database.h"

#include <QFile>

namespace {

constexpr int kRecords = 35040;
constexpr int kChannels = 20;

// Row r is stamped r * 900 seconds after the first and carries r * 15 in Xposition, the same
// offset in minutes: row 4 is 01:00 and 60.
void fillHistory(const QString& path) {
    auto db = platform::Database::Open(path);
    QStringList names{QStringLiteral("\"Date\""), QStringLiteral("\"Xposition\"")};
    for (int c = 1; c <= kChannels; ++c) names << QStringLiteral("\"Ch %1\"").arg(c);
    const QString sql = QStringLiteral("INSERT INTO History(%1) VALUES(%2)")
                            .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    QList<QVariantList> rows;
    rows.reserve(kRecords);
    const QDateTime first(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    for (int r = 0; r < kRecords; ++r) {
        QVariantList row{QLocale::c().toString(first.addSecs(qint64(r) * 900), QStringLiteral("dd/MM/yyyy HH:mm:ss")), r * 15};
        // % and / bind equally from the left, so the usual value runs from -20.0 to -10.4 in steps
        // of 0.1. A cell is -1000 when r * 7 + c is a multiple of 400, as at row 57, channel 1
        // (399 + 1).
        for (int c = 1; c <= kChannels; ++c) row << ((r * 7 + c) % 400 == 0 ? -1000.0 : -20.0 + (r + c) % 97 / 10.0);
        rows << row;
    }
    // One transaction spans all the inserts, so the year of rows is committed once and not row by
    // row.
    platform::Transaction t(db);
    db->execEach(sql, rows);
    t.commit();
}

// The baseline: the report's cells read from the table and written as CSV text.
void csv(const QString& db, const QString& path) {
    auto d = platform::Database::Open(db);
    platform::Recordset rs(d, QStringLiteral("History"));
    QList<int> ordinals{0};
    // Channel c is read from ordinal c + 1, so the list is 0, 2, 3 up to 21 and ordinal 1 is
    // passed over.
    for (int c = 1; c <= kChannels; ++c) ordinals << c + 1;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray out;
    for (const QVariantList& row : rs.Rows(0, rs.RecordCount(), ordinals)) {
        QStringList cells;
        for (const QVariant& v : row) cells << v.toString();
        out += cells.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    f.write(out);
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    const int runs = bench::runs(argc, argv, 3);

    bench::Program program([](testing_support::ProgramFolder& folder) {
        fillHistory(folder.file("t-1.mdb"));
        // Slots count from 0 and channels from 1: slot 0 gets channel 1, slot 19 channel 20.
        for (int s = 0; s < kChannels; ++s) folder.setInfo("1", s, 8, s + 1);
    });
    const testing_support::ProgramFolder& folder = program.folder;
    program.frame().mnuhistoryon_Click();
    frmhistory* history = program.forms().find<frmhistory>();
    if (!history) return 1;
    history->printgraph->click();
    frmPrint* print = program.forms().find<frmPrint>();
    if (!print || !program->ui.boxes.empty()) {
        std::fprintf(stderr, "the print window did not open cleanly\n");
        return 1;
    }

    std::vector<double> base, rebuild, pdf;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // The baseline opens the database itself, so its time includes the opening as well as the
        // reading and writing.
        csv(folder.file("t-1.mdb"), folder.file("report.csv"));
        base.push_back(bench::msSince(t));
        t.restart();
        // The run number makes the heading differ from the previous run's, so each pass is a real
        // change. Only work done inside this call is timed, as no event loop runs before the clock
        // is read.
        print->Text4[1]->setText(QStringLiteral("Run %1").arg(r));  // stored, then rebuilt
        rebuild.push_back(bench::msSince(t));
        t.restart();
        // Exports the document as the heading change above left it, so the rebuild must come
        // first.
        platform::WritePdf(print->document(), folder.file("report.pdf"), QStringLiteral("Orbel Instruments"));
        pdf.push_back(bench::msSince(t));
    }
    const double b = bench::median(base), g = bench::median(rebuild), p = bench::median(pdf);
    std::printf("records %d, channels %d (two tables), runs %d, pages %d, PDF %lld bytes\n", kRecords, kChannels, runs,
                print->Preview->pageCount(), QFile(folder.file("report.pdf")).size());
    // The targets below are only printed: a ratio over 10x or 5x still ends with exit code 0.
    std::printf("baseline: cells read and written as CSV: %.1f ms\n", b);
    std::printf("report rebuild (heading keystroke):      %.1f ms (%.2fx baseline, target 10x)\n", g, g / b);
    std::printf("PDF export of the report:                %.1f ms (%.2fx baseline, target 5x)\n", p, p / b);
    return 0;
}
