// The small services of the channel window: the turn-on orders renumbered after a bank count
// changed, the caption mode buttons, and the time text.
#include "tests/entry/EntryFixture.h"

namespace {

// Unscoped, so that a Page converts to the int that setCurrentIndex takes.
enum Page { CompressorPage = 2, CondenserPage = 3 };
constexpr int kCompressorOrderColumn = 207, kCondenserOrderColumn = 206;
// Each is the first of five adjacent columns, one per bank.
constexpr int kBankCompressorsColumn = 155, kBankCondensersColumn = 160;

}  // namespace

// What differs between the compressor and condenser cases: the box that edits bank 1's count and
// the box to move to afterwards, the table columns, the number of order rows, and the words of the
// message.
struct ResetRow {
    const char* name;
    Page page;
    int countBox, countColumn, nextBox;
    int orderColumn, rows;
    const char* title;
    const char* kind;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResetRow.
void PrintTo(const ResetRow& r, std::ostream* os) { *os << r.name; }

class OrderReset : public SetpointEntry, public ::testing::WithParamInterface<std::tuple<ResetRow, bool>> {};

TEST_P(OrderReset, RenumbersTheOrdersAndSaysSoWithTheEchoOrAtOnceOffline) {
    const auto& [r, connected] = GetParam();
    start(connected);
    for (int b = 0; b < 5; ++b) setpoint(0, r.countColumn + b, b == 0 ? 2 : 0);
    // Seeds one row more than there are devices. Values from 50 up cannot be mistaken for the new
    // numbers, which end at 27; for compressors row 27 holds 77 and must keep it.
    for (int row = 0; row <= r.rows; ++row) setpoint(row, r.orderColumn, 50 + row);
    open();
    unitsim::ParamEcho::Echo late;
    // The delay opens a gap between write and echo in which the test can see that no box has
    // appeared yet; run(600) then outlasts it.
    late.delayMs = 500;
    unit->setpointWrites.next.push_back(late);
    w->Command1[40]->click();
    w->SSTab1->setCurrentIndex(r.page);
    change(r.countBox, QStringLiteral("3"), w->Text1[r.nextBox]);
    for (int row = 0; row < r.rows; ++row) EXPECT_EQ(setpoint(row, r.orderColumn).toInt(), row + 1) << row;
    EXPECT_EQ(setpoint(r.rows, r.orderColumn).toInt(), 50 + r.rows);  // the next row is no device
    // Channel 40 was selected, which is position 39 counted from zero. Renumbering other rows must
    // not move the window's current record.
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 39);
    const QStringList box{QStringLiteral("The %1 order of all banks have been reset,").arg(QLatin1String(r.kind)),
                          QStringLiteral("Re do %1 order for required banks,").arg(QLatin1String(r.kind)),
                          QStringLiteral("and update to the Frostrel when finished.")};
    if (connected) {
        ASSERT_TRUE(writesSeen(1));
        EXPECT_TRUE(titles().isEmpty());  // not before the unit has taken the count
        run(600);
        ASSERT_TRUE(acksSeen(1));
    }
    ASSERT_EQ(titles(), QStringList{QLatin1String(r.title)});
    EXPECT_EQ(program->ui.boxes.at(0).lines, box);
    EXPECT_EQ(program->ui.boxes.at(0).icon, platform::Icon::Exclamation);
}

// Two device kinds, each offline and connected, give four tests.
INSTANTIATE_TEST_SUITE_P(
    , OrderReset,
    ::testing::Combine(::testing::Values(ResetRow{"compressors", CompressorPage, 141, kBankCompressorsColumn, 152,
                                                  kCompressorOrderColumn, 27, "Compressor Reset", "compressor"},
                                         ResetRow{"condensers", CondenserPage, 146, kBankCondensersColumn, 121,
                                                  kCondenserOrderColumn, 12, "Condenser Reset", "condenser"}),
                       ::testing::Bool()),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, and must differ, as in
        // compressorsConnected.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Connected" : "Offline");
    });

TEST_F(SetpointEntry, FrostrelNumbersTwiceKeepsTheCaptionModeAtZero) {
    start(false);
    setpoint(6, 24, QStringLiteral("Lbl 7"));
    setpoint(6, 25, QStringLiteral("Desc 7"));
    open();
    w->Command1[7]->click();
    // The second click would expose a button that toggles: the label must stay and the stored mode
    // remain 0.
    for (int k = 0; k < 2; ++k) {
        QTest::mouseClick(w->Cmdselchan, Qt::LeftButton);
        EXPECT_FALSE(w->captions_by_description);
        EXPECT_EQ(w->Text20->text(), QStringLiteral("Lbl 7"));
        EXPECT_EQ(w->Command1[7]->text(), QStringLiteral("Lbl 7"));
        // Read through a separately opened database, so the check sees what was stored and not the
        // window's own state.
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        platform::Recordset info(db, QStringLiteral("info"));
        info.setAbsolutePosition(4);
        EXPECT_EQ(info.Fields(40).toInt(), 0);
    }
    QTest::mouseClick(w->Cmdseldis, Qt::LeftButton);
    EXPECT_EQ(w->Text20->text(), QStringLiteral("Desc 7"));
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 6);
}

TEST_F(SetpointEntry, TimeTextIsHoursAndMinutesFromTheFloorOfTheHour) {
    start(false);
    open();
    // Hours are not wrapped at a day, and they widen past two digits: 6000 / 60 = 100. For -1 the
    // floor of the hour is -1, leaving -1 + 60 = 59 minutes, hence -01:59; plain C++ division
    // would give hour 0.
    const std::pair<qint32, const char*> cases[] = {{0, "00:00"},    {59, "00:59"},   {60, "01:00"}, {1439, "23:59"},
                                                    {1440, "24:00"}, {6000, "100:00"}, {-1, "-01:59"}};
    for (const auto& [minutes, text] : cases) EXPECT_EQ(w->hhmm(minutes), QLatin1String(text)) << minutes;
}
