// The data log chart over a year of 15-minute records (35,040 rows, 20 channels, some gaps):
// set_his_graph with its redraw against one SELECT of the 21 columns into arrays in the same
// run, and one mouse-move read-out over the full chart. Usage: history_bench [runs]
#include "bench/support/Bench.h"
#include "logs/frmhistory.h"
#include "platform/Database.h"

#include <QMouseEvent>
#include <cmath>

namespace {

constexpr int kRows = 35040;
constexpr int kChannels = 20;

// Fills History directly in the unit file, before the program opens it. Column names must match
// the channels main assigns: c = 18 gives "Ch 18", c = 19 gives "Ch 209" and c = 20 gives "Ch
// 210".
void fill(const QString& path) {
    auto db = platform::Database::Open(path);
    // One transaction holds all the inserts, so that they are not committed row by row.
    db->exec(QStringLiteral("BEGIN"));
    // UTC has no clock changes, so 900-second steps give 96 records every day; the last row, i =
    // 35039, falls on 31/12/2025 23:45.
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    QStringList cols{QStringLiteral("\"Date\""), QStringLiteral("\"Xposition\"")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    for (int c = 1; c <= kChannels; ++c) {
        cols << QStringLiteral("\"Ch %1\"").arg(c < 19 ? c : 190 + c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO History(") + cols.join(',') + QStringLiteral(") VALUES(") +
                        marks.join(',') + QStringLiteral(")");
    for (int i = 0; i < kRows; ++i) {
        QVariantList binds{QLocale::c().toString(start.addSecs(qint64(i) * 900), QStringLiteral("dd/MM/yyyy HH:mm:ss")), i * 15};
        // Readings swing between -21 and -15 in tenths. Each channel gets -1000 once in 500 rows,
        // one row earlier than the channel before it: channel 1 at row 499, channel 2 at row 498.
        for (int c = 1; c <= kChannels; ++c)
            binds << ((i + c) % 500 == 0 ? -1000.0 : std::round(10 * (-18 + 3 * std::sin(i / 40.0 + c))) / 10);
        db->exec(sql, binds);
    }
    db->exec(QStringLiteral("COMMIT"));
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    const int runs = bench::runs(argc, argv, 5);

    bench::Program program([](testing_support::ProgramFolder& folder) {
        fill(folder.file("t-1.mdb"));
        // The same numbering as in fill: s = 17 gives channel 18, s = 18 gives 209.
        for (int s = 0; s < kChannels; ++s) folder.setInfo("1", s, 8, s < 18 ? s + 1 : 190 + s + 1);
        folder.setInfo("1", 34, 8, 3);
    });
    MDIForm1& frame = program.frame();
    frame.resize(1280, 1000);
    frame.show();
    frame.mnuhistoryon_Click();
    frmhistory* w = program.forms().find<frmhistory>();
    if (!w || !program->ui.boxes.empty()) {
        std::fprintf(stderr, "the data log window did not open\n");
        return 1;
    }
    // The window's first layout and painting are done here, off the clock.
    QApplication::processEvents();

    std::vector<double> base, rebuild, paint;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        {
            // Opening the file counts towards the baseline, and so does freeing the arrays, since
            // the block ends before the time is taken.
            auto db = platform::Database::Open(program.unitFile());
            QStringList cols{QStringLiteral("\"Xposition\"")};
            for (int c = 1; c <= kChannels; ++c) cols << QStringLiteral("\"Ch %1\"").arg(c < 19 ? c : 190 + c);
            std::vector<std::vector<double>> arrays(size_t(cols.size()));
            for (const QVariantList& row : db->select(QStringLiteral("SELECT ") + cols.join(',') + QStringLiteral(" FROM History ORDER BY rowid")))
                for (int i = 0; i < row.size(); ++i) arrays[size_t(i)].push_back(row[i].toDouble());
        }
        base.push_back(bench::msSince(t));
        t.restart();
        w->set_his_graph();
        // Ended while the clock still runs, so this call counts in the rebuild and not in the
        // painting below.
        w->Chart->setBatched(false);
        rebuild.push_back(bench::msSince(t));
        t.restart();
        w->Chart->grab();
        paint.push_back(bench::msSince(t));
    }

    // Mouse-move read-outs across the plot.
    QWidget* vp = w->Chart;
    const QRectF a = w->Chart->plotArea();
    const int moves = 2000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < moves; ++i) {
        // The pointer crosses the plot in 997 steps and starts again at the left: 2,000 moves make
        // two sweeps and six steps more.
        const QPointF p(a.left() + (i % 997) * a.width() / 997, a.center().y());
        QMouseEvent e(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent returns once the handler has run, so its work is timed; repaints left to the
        // event loop are not.
        QApplication::sendEvent(vp, &e);
    }
    const double perMove = bench::msSince(t) / moves;

    const double b = bench::median(base), g = bench::median(rebuild);
    std::printf("rows %d, channels %d, runs %d\n", kRows, kChannels, runs);
    std::printf("baseline SELECT of 21 columns into arrays: %.1f ms\n", b);
    // Targets are only printed: a figure over one leaves the exit status at 0.
    std::printf("set_his_graph with redraw:                  %.1f ms (%.2fx baseline, target 3x)\n", g, g / b);
    std::printf("painting the chart once (not in the target): %.1f ms\n", bench::median(paint));
    std::printf("mouse-move read-out:                        %.3f ms (target 1 ms)\n", perMove);
    std::printf("read-out: %s\n", qPrintable(w->Label4->text()));
    return 0;
}
