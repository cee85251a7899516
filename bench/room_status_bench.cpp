// Cost of one temperature status reply on the room graphic with 200 room panels (2,000 labels
// over five tabs), against the reply's time on the wire at 9600 baud (a version-14 reply of
// about 2,700 characters, 2.8 s). Goal: under 1 %. Prints its own figures.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Colors.h"
#include "platform/Database.h"
#include "sim/StatusReply.h"
#include "status/graphics/frmstatusg.h"
#include "tests/support/Harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace graphics;

namespace {

constexpr int kRows = 8, kColumns = 5;  // 40 panes a tab, 200 over five tabs

PaneNode tabLayout() {
    std::vector<PaneNode> rows;
    int n = 0;
    for (int r = 0; r < kRows; ++r) {
        std::vector<PaneNode> cells;
        for (int c = 0; c < kColumns; ++c) cells.push_back(PaneNode::pane(QString::number(++n)));
        rows.push_back(PaneNode::split(SplitKind::Columns, std::move(cells)));
    }
    return PaneNode::split(SplitKind::Rows, std::move(rows));
}

void prepare(testing_support::ProgramFolder& folder) {
    folder.addUnit("1", "Bench Unit");
    for (int t = 0; t < kTabs; ++t) saveLayoutFile(folder.file(QStringLiteral("s%1-1.slf").arg(t)), tabLayout());
    auto db = platform::Database::Open(folder.file("t-1.mdb"));
    platform::Recordset info(db, QStringLiteral("info"));
    platform::Recordset setpoints(db, QStringLiteral("setpoints"));
    db->BeginTrans();
    for (int row = 0; row < kPaneRecordRows; ++row) {
        info.setAbsolutePosition(row);
        info.Edit();
        info.setField(room_pane_used, "1");
        info.setField(room_pane_channel, QStringLiteral("%1").arg(row % 100 + 1, 3, 10, QChar('0')));
        info.setField(room_pane_panel, QString::number(row + 1));
        info.setField(room_pane_backcolor, "12632256");
        info.setField(room_pane_caption, "Blank");
        info.Update();
    }
    // Every room with three associated channels, one of them a pressure input.
    for (int row = 0; row < 100; ++row) {
        setpoints.setAbsolutePosition(row);
        setpoints.Edit();
        setpoints.setField(26, 100 + row);
        setpoints.setField(27, (row + 1) % 200);
        setpoints.setField(28, 200 + row % 15);
        setpoints.Update();
    }
    db->CommitTrans();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing_support::ProgramFolder folder;
    prepare(folder);
    testing_support::Program program(folder.path());
    program.forms->Load<frmSplash>();
    program.forms->find<MDIForm1>()->resize(1280, 1000);
    program.forms->find<MDIForm1>()->mnustatusgon_Click();
    ccForm1* sel = program.forms->find<ccForm1>();
    frmstatusg* w = program.forms->find<frmstatusg>();
    if (!w || w->lblUser.count() != kPaneRecordRows + 1) {
        std::printf("panels missing\n");
        return 1;
    }
    QCoreApplication::processEvents();

    unitsim::StatusModel m;
    for (int c = 0; c < 200; ++c) {
        m.reading[size_t(c)] = c % 7 == 0 ? -1000 : 10 * c - 300;
        m.alarm[size_t(c)] = c % 5 == 0;
    }
    for (int r = 0; r < 100; ++r) m.outputs[size_t(r)] = {r % 2 == 0, r % 3 == 0, r % 4 == 0, r % 5 == 0};
    const QString reply = QString::fromLatin1(m.record(14) + "status");

    constexpr int kReplies = 50;
    QElapsedTimer bare;
    bare.start();
    for (int i = 0; i < kReplies; ++i) {
        sel->test3 = reply;
        w->status_do();
    }
    const double bareMs = double(bare.nsecsElapsed()) / 1e6 / kReplies;
    qint64 sink = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kReplies; ++i) {
        sel->test3 = reply;
        w->status_do();
        // The shown tab drawn as it would be on screen.
        sink += w->grab().width();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6 / kReplies;
    if (platform::backColour(w->cmdTimeBase) != 0x00FF00 || sink == 0) {
        std::printf("the reply was not painted to its end\n");
        return 1;
    }
    const double wireMs = double(reply.size()) * 10 / 9600 * 1000;
    std::printf("room graphic reply (%lld characters, 200 room panels): %.2f ms per reply with repaint, %.3f %% of"
                " %.0f ms on the wire (without drawing %.2f ms, %.3f %%)\n",
                static_cast<long long>(reply.size()), ms, 100 * ms / wireMs, wireMs, bareMs, 100 * bareMs / wireMs);
    return 0;
}
