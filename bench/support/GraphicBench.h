#pragma once
// Set-up shared by the graphic window benchmarks: unit 1 with 40 panes on each of a window's
// five tabs (200 in all) and its pane rows as the caller fills them.
#include "bench/support/Bench.h"
#include "platform/Colors.h"
#include "platform/Database.h"
#include "status/graphics/GraphicWindow.h"
#include "status/graphics/PaneLayout.h"
#include "status/graphics/PaneRecords.h"
#include "tests/support/LineProbe.h"

namespace graphic_bench {

constexpr int kRows = 8, kColumns = 5;  // 40 panes a tab, 200 over five tabs

inline graphics::PaneNode tabLayout() {
    using graphics::PaneNode;
    std::vector<PaneNode> rows;
    int n = 0;
    for (int r = 0; r < kRows; ++r) {
        std::vector<PaneNode> cells;
        for (int c = 0; c < kColumns; ++c) cells.push_back(PaneNode::pane(QString::number(++n)));
        rows.push_back(PaneNode::split(graphics::SplitKind::Columns, std::move(cells)));
    }
    return PaneNode::split(graphics::SplitKind::Rows, std::move(rows));
}

// Gives every tab of unit 1 the layout (files s<firstFile>-1.slf onwards) and writes the pane
// rows and set points in one transaction: fill(info, setpoints) runs once, with info on row 0
// and nothing positioned in setpoints.
inline void prepare(testing_support::ProgramFolder& folder, int firstFile,
                    const std::function<void(platform::Recordset& info, platform::Recordset& setpoints)>& fill) {
    for (int t = 0; t < graphics::kTabs; ++t)
        graphics::saveLayoutFile(folder.file(QStringLiteral("s%1-1.slf").arg(firstFile + t)), tabLayout());
    auto db = platform::Database::Open(folder.file("t-1.mdb"));
    platform::Recordset info(db, QStringLiteral("info"));
    platform::Recordset setpoints(db, QStringLiteral("setpoints"));
    db->BeginTrans();
    fill(info, setpoints);
    db->CommitTrans();
}

// A program on unit 1 of a folder its caller prepared, the frame at 1280 x 1000.
struct Bench : bench::Program {
    explicit Bench(const std::function<void(testing_support::ProgramFolder&)>& prepare) : bench::Program(prepare) {
        frame().resize(1280, 1000);
    }
};

// Sets cells of one row of a recordset.
inline void setRow(platform::Recordset& rs, int row, std::initializer_list<std::pair<int, QVariant>> cells) {
    rs.setAbsolutePosition(row);
    rs.Edit();
    for (const auto& [column, value] : cells) rs.setField(column, value);
    rs.Update();
}

// 200 room panes, each on its own panel, over channels 1 to 100.
inline void roomPanes(platform::Recordset& info) {
    using namespace graphics;
    for (int row = 0; row < kPaneRecordRows; ++row)
        setRow(info, row,
               {{room_pane_used, "1"},
                {room_pane_channel, QStringLiteral("%1").arg(row % 100 + 1, 3, 10, QChar('0'))},
                {room_pane_panel, QString::number(row + 1)},
                {room_pane_backcolor, "12632256"},
                {room_pane_caption, "Blank"}});
}

// Times a reply handler over the same reply: bare, and with the window drawn after each as it
// would be on screen; prints both against the reply's time on the wire at 9600 baud. False
// when the reply was not painted to its end (the time label not green).
inline bool timeReplies(const char* what, graphics::GraphicWindow& w, ccForm1& selection, const QString& reply,
                        const std::function<void(const QString& reply)>& handle) {
    constexpr int kReplies = 50;
    QElapsedTimer bare;
    bare.start();
    for (int i = 0; i < kReplies; ++i) {
        LineProbe(selection).buffer() = reply;
        handle(reply);
    }
    const double bareMs = bench::msSince(bare) / kReplies;
    qint64 sink = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kReplies; ++i) {
        LineProbe(selection).buffer() = reply;
        handle(reply);
        sink += w.grab().width();
    }
    const double ms = bench::msSince(t) / kReplies;
    if (platform::backColour(w.cmdTimeBase) != 0x00FF00 || sink == 0) {
        std::printf("the reply was not painted to its end\n");
        return false;
    }
    const double wireMs = bench::wireMs(reply.size());
    std::printf("%s (%lld characters, 200 panes): %.2f ms per reply with repaint, %.3f %% of"
                " %.0f ms on the wire (without drawing %.2f ms, %.3f %%)\n",
                what, static_cast<long long>(reply.size()), ms, 100 * ms / wireMs, wireMs, bareMs,
                100 * bareMs / wireMs);
    return true;
}

}  // namespace graphic_bench
