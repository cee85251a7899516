// Channel transfers and the database verification, end to end against the simulated unit on a
// pseudo-terminal with the virtual clock.
#include "channels/display/channels.h"
#include "link/layouts/ChannelRecord.h"
#include "link/UnitLine.h"
#include "link/upload.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "sim/R48Unit.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include "tests/support/LineProbe.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? "null" : v.typeName()) << "(" << v.toString().toStdString() << ")";
}

using platform::Icon;
using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::pumpUntil;
using testing_support::setCell;
using unitsim::ChannelStore;
using Transfer = channels::Transfer;

namespace {

using namespace testing_support::unitchannels;

// Cells of numeric columns that do not hold a number (SQLite's own storage class).
QStringList cellsNotNumbers(const QString& path) {
    auto d = platform::Database::Open(path);
    QStringList out;
    const QStringList names = d->columns(QStringLiteral("setpoints"));
    for (int c = 0; c < names.size(); ++c) {
        if (c == chanrec::col::channel_label || c == chanrec::col::channel_description) continue;
        const QString name = platform::Database::quote(names[c]);
        for (const QVariantList& r : d->select(QStringLiteral("SELECT rowid, typeof(%1) FROM setpoints WHERE typeof(%1) "
                                                              "NOT IN ('integer', 'real') ORDER BY rowid").arg(name)))
            out << QStringLiteral("row %1 column %2: %3").arg(r[0].toLongLong() - 1).arg(c).arg(r[1].toString());
    }
    return out;
}

qint64 countWhere(const QString& path, int column, int value) {
    auto d = platform::Database::Open(path);
    const QString name = platform::Database::quote(d->columns(QStringLiteral("setpoints"))[column]);
    return d->select(QStringLiteral("SELECT count(*) FROM setpoints WHERE %1 = ?").arg(name), {value})[0][0].toLongLong();
}

class ChannelTransfer : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    void TearDown() override { stop(); }
    void stop() {
        w = nullptr;
        LinkedUnit::stop();
    }

    // Unit 1 selected, the simulated unit at `version` on COM1, connected, channel window open.
    void start(const QString& version = QStringLiteral("14"), bool connect = true) {
        ASSERT_NO_FATAL_FAILURE(LinkedUnit::start(version, false));
        if (!demoPlant) fillUnit(*unit, descriptorBounds(db()));
        if (connect) {
            testing_support::click(sel->Command3);
            ASSERT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
            ASSERT_EQ(program->forms->link.unit_version, version);
        }
        frame->mnuchannelson->trigger();
        w = program->forms->find<channels>();
        ASSERT_TRUE(w);
        unit->clearLog();
        program->ui.boxes.clear();
        program->ui.beeps = 0;
    }

    QString db() const { return folder->file(QStringLiteral("t-1.mdb")); }
    QList<QVariantList> setpointRows() const { return tableRows(db(), QStringLiteral("setpoints")); }
    // A window that is gone (a held new-alarm notice closes it after the run) runs no transfer.
    bool idle() const {
        const channels* c = program->forms->find<channels>();
        return !c || c->transfer_state == Transfer::Idle;
    }
    // Real I/O until the transfer is over, virtual time standing still. The bound is the room
    // each step of the run gets (a request the unit reads, a reply the program takes), never
    // the whole run's: a loaded machine takes longer over a run of 216 channels.
    bool settle(int boundMs = 5000) {
        for (;;) {
            const qint64 seen = unit->received().size() + qint64(unit->recordsSent.size());
            const bool moved = pumpUntil(
                [&] { return idle() || unit->received().size() + qint64(unit->recordsSent.size()) != seen; }, boundMs);
            if (idle()) return true;
            if (!moved) return false;
        }
    }
    QStringList titles() const { return program->ui.titles(); }
    upload* progress() const { return program->forms->find<upload>(); }
    bool buttonsEnabled() const {
        return w->uploadchan->isEnabled() && w->uploadall->isEnabled() && w->downloadchan->isEnabled() &&
               w->downloadall->isEnabled();
    }
    // Bodies of the frames the unit received with the channel window's preamble, or "e".
    QList<QByteArray> commands() const {
        QList<QByteArray> out;
        for (const auto& f : unit->frames())
            if (f.preamble == 61 || f.body == "e") out << f.body;
        return out;
    }
    std::vector<qint64> timesOf(const QByteArray& body) const {
        std::vector<qint64> out;
        for (const auto& f : unit->frames())
            if (f.body == body) out.push_back(f.at);
        return out;
    }
    void showChannel(int channel) {
        w->setpoints->setAbsolutePosition(channel - 1);
        w->chan_show();
    }

    channels* w = nullptr;
};

const QByteArray kNext = QByteArray(61, 'Z') + "c\x04";

}  // namespace

// ---------------------------------------------------------------- layout and value check

// The program's record layout against the unit's own, field by field, for versions and
// channel indexes at every block edge.
TEST(ChannelRecordLayout, MatchesTheUnitsOwnRecords) {
    const double versions[] = {6, 6.5, 7, 8, 8.5, 8.6, 8.7, 9.8, 14, 15};
    const int indexes[] = {0, 1, 11, 12, 14, 15, 26, 27, 31, 32, 33, 65, 66, 99, 100, 199, 200, 215};
    unitsim::ChannelStore store;
    for (int i : indexes)
        for (int f = 1; f <= ChannelStore::Fields; ++f)
            store.setField(i, f, f == 7 ? QStringLiteral("D%1").arg(i) : QString::number((f * 7 + i) % 10));
    for (int f = 1; f <= ChannelStore::Fields; ++f) EXPECT_EQ(chanrec::field(f).column, ChannelStore::columnOf(f)) << f;
    for (double v : versions)
        for (int i : indexes) {
            SCOPED_TRACE(QStringLiteral("version %1 index %2").arg(v).arg(i).toStdString());
            const QString record = QString::fromLatin1(store.uploadRecord(i, v));
            // Below version 14 the fields after the room block are read with the filler in front.
            const QString later = v < 14 ? QLatin1String(chanrec::kMissingBlockFiller) + record : record;
            int down = 0;
            for (int f = 1; f <= ChannelStore::Fields; ++f) {
                ASSERT_EQ(chanrec::uploadCarries(f, i, v), ChannelStore::sentUp(f, i, v)) << "field " << f;
                ASSERT_EQ(chanrec::downloadCarries(f, i, v), ChannelStore::sentDown(f, i, v)) << "field " << f;
                down += ChannelStore::sentDown(f, i, v);
                if (!chanrec::uploadCarries(f, i, v)) continue;
                const chanrec::Field& fd = chanrec::field(f);
                const int width = f == 79 ? chanrec::compressorTypeWidth(v) : fd.width;
                const QString got = (f > 72 ? later : record).mid(fd.position + chanrec::uploadShift(f, v) - 1, width);
                EXPECT_EQ(got.trimmed(), store.field(i, f).trimmed()) << "field " << f;
            }
            EXPECT_EQ(chanrec::downloadFieldCount(i, v), down);
        }
    // The longest record.
    EXPECT_EQ(store.uploadRecord(0, 8.7).size(), 1041 - 30);  // 1041 with the filler in front
    EXPECT_EQ(store.uploadRecord(0, 14).size(), 1041);
    // Download field counts, by channel index, for version 14 and below.
    const struct {
        int index, v14, below;
    } counts[] = {{0, 225, 220}, {1, 89, 84},  {11, 89, 84},  {12, 86, 81},  {14, 86, 81}, {15, 82, 77},
                  {26, 82, 77},  {27, 77, 72}, {32, 77, 72},  {33, 74, 72},  {65, 74, 72}, {66, 72, 72},
                  {99, 72, 72},  {100, 33, 33}, {199, 33, 33}, {200, 12, 12}, {215, 12, 12}};
    for (const auto& c : counts) {
        EXPECT_EQ(chanrec::downloadFieldCount(c.index, 14), c.v14) << c.index;
        EXPECT_EQ(chanrec::downloadFieldCount(c.index, 9.8), c.below) << c.index;
    }
}

// One table for the upload's value check and the verification's validity rule.
TEST(ValueCheck, UploadAndVerificationTable) {
    struct Case {
        QVariant value;
        QVariant min, max;
        bool uploadValid, verifyValid;
    } cases[] = {
        {10, 10, 20, true, true},          // the bounds are valid
        {20, 10, 20, true, true},
        {9, 10, 20, false, false},         // one past
        {21, 10, 20, false, false},
        {"", 10, 20, false, false},        // blank
        {"  ", 10, 20, false, false},
        {"1x", 10, 20, false, false},      // letters
        {"abc", 10, 20, false, false},
        {" 15 ", 10, 20, true, true},      // a padded number
        {2, 2.5, 10, true, true},          // 2.5 acts as 2
        {3, 3.5, 10, false, false},        // 3.5 acts as 4
        {4, 3.5, 10, true, true},
        {2.4, 0, 2, false, true},          // the verification rounds the value first
        {2.6, 0, 2, false, false},
        {QVariant(), 0, 2, false, false},  // no value at all
    };
    constexpr int kRow = 12, kColumn = 14;  // high_alarm_1 and its descriptor
    testing_support::ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    Program program(folder.path());
    program.forms->Load<frmSplash>();
    auto& w = program.forms->Load<channels>();
    const QString db = folder.file("t-1.mdb");
    setCell(db, "info", kRow, 1, "-5");  // a default written as text is kept as a number
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " in " + c.min.toString().toStdString() + ".." +
                     c.max.toString().toStdString());
        setCell(db, "info", kRow, 3, c.min);
        setCell(db, "info", kRow, 4, c.max);
        w.info->setAbsolutePosition(kRow);
        w.info->Requery();
        w.info->setAbsolutePosition(kRow);
        w.setpoints->setAbsolutePosition(0);
        w.setpoints->Edit();
        for (int flagBefore : {0, 1}) {
            QVariant value = c.value;
            int column = kColumn, flag = flagBefore;
            w.check_setpoint_value(value, column, flag);
            EXPECT_EQ(flag, c.uploadValid ? flagBefore : 1);  // never lowered
            const QVariant stored = w.setpoints->Fields(kColumn);
            if (c.uploadValid) {
                EXPECT_EQ(stored, c.value);  // as passed: text stays text
            } else {
                EXPECT_EQ(stored, QVariant(qlonglong(-5)));
            }
        }
        w.setpoints->CancelUpdate();

        {
            // Every other row valid, so the verification has this one cell to judge.
            auto d = platform::Database::Open(db);
            const QString name = platform::Database::quote(d->columns("setpoints")[kColumn]);
            d->exec("UPDATE setpoints SET " + name + " = ?", {c.max});
        }
        setCell(db, "setpoints", 3, kColumn, c.value);
        program.ui.boxes.clear();
        testing_support::click(program.forms->find<ccForm1>()->verify);
        EXPECT_EQ(program.ui.titles(), c.verifyValid ? QStringList() : QStringList{"Data Base Corrupt"});
        // Stored as a number either way: the value kept, or the default.
        const QVariant after = tableRows(db, "setpoints")[3][kColumn];
        EXPECT_TRUE(after.typeId() == QMetaType::LongLong || after.typeId() == QMetaType::Double) << after.typeName();
        EXPECT_EQ(number(after), c.verifyValid ? number(c.value) : -5);
    }
}

// ---------------------------------------------------------------- upload

TEST_F(ChannelTransfer, UploadAllStoresEveryChannelAsTheUnitHoldsIt) {
    start("14");
    showChannel(40);
    testing_support::click(w->uploadall);
    EXPECT_FALSE(w->formEnabled());
    EXPECT_FALSE(sel->formEnabled());
    EXPECT_FALSE(buttonsEnabled());
    ASSERT_TRUE(progress());
    EXPECT_EQ(progress()->windowTitle(), "Upload");
    EXPECT_EQ(progress()->Label1[0]->text(), "Up Loading all Channels from the Frostrel");
    EXPECT_EQ(progress()->Label1[1]->text(), "Channel 0 of 216 Channels Uploaded");
    ASSERT_TRUE(settle(8000));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    const auto rows = setpointRows();
    for (int i = 0; i < kChannels; ++i) {
        const QStringList d = differences(rows[i], *unit, i, 14);
        EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
    }
    // Numbers are stored as numbers, the one-character fields too.
    EXPECT_EQ(rows[5][chanrec::col::connected].typeId(), QMetaType::LongLong);
    EXPECT_NE(rows[5][chanrec::col::print_time_1].typeId(), QMetaType::QString);
    EXPECT_EQ(commands().size(), kChannels);  // one "c" per record, nothing more
    EXPECT_EQ(commands().count("c"), kChannels);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(program->ui.beeps, 1);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_TRUE(w->formEnabled());
    EXPECT_FALSE(sel->formEnabled());  // the channel window is still open in front of it
    EXPECT_FALSE(w->Timer5->Enabled());
    EXPECT_FALSE(w->Timer6->Enabled());
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 39);  // the window goes on showing channel 40
    EXPECT_EQ(w->Text1[76]->text(), rows[39][85].toString());
    // Struck through exactly where the channel is not connected.
    for (int i = 1; i <= kChannels; ++i)
        EXPECT_EQ(w->Command1[i]->font().strikeOut(), number(rows[i - 1][1]) == 0) << i;
}

// The channel buttons show what the upload stored at once, in the caption mode the operator
// chose: the descriptions ("Channel Discriptions") or the unit's labels ("Frostrel Numbers").
TEST_F(ChannelTransfer, ButtonsShowTheUploadedCaptionsAtOnce) {
    demoPlant = true;
    for (const bool byDescription : {true, false}) {
        SCOPED_TRACE(byDescription ? "descriptions" : "labels");
        ASSERT_NO_FATAL_FAILURE(start("14"));
        testing_support::click(byDescription ? w->Cmdseldis : w->Cmdselchan);
        const int column = byDescription ? chanrec::col::channel_description : chanrec::col::channel_label;
        const auto before = setpointRows();
        for (int i = 1; i <= kChannels; ++i) EXPECT_EQ(w->Command1[i]->text(), before[i - 1][column].toString()) << i;
        w->uploadall->click();
        ASSERT_TRUE(settle(8000));
        EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
        const auto rows = setpointRows();
        int changed = 0;
        for (int i = 1; i <= kChannels; ++i) {
            EXPECT_EQ(w->Command1[i]->text(), rows[i - 1][column].toString()) << i;
            changed += rows[i - 1][column] != before[i - 1][column];
        }
        if (byDescription) {
            EXPECT_EQ(w->Command1[1]->text().trimmed(), "Dairy");
            EXPECT_EQ(w->Command1[2]->text().trimmed(), "Deli");
            EXPECT_GT(changed, 0);
        }
        stop();
    }
}

// The unit a new operator tries first, `unitsim` started by hand: its store uploads whole at
// the first "Upload all from Frostrel", every channel stored as the unit holds it and no box;
// downloaded to a unit that forgot everything, it comes back to what it was.
TEST_F(ChannelTransfer, DemoUnitUploadsAtTheFirstTryAndDownloadsBack) {
    demoPlant = true;
    ASSERT_NO_FATAL_FAILURE(start("14"));
    const ChannelStore held = unit->channels;
    ASSERT_TRUE(w->uploadall->isEnabled());
    w->uploadall->click();
    ASSERT_TRUE(settle(8000));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    EXPECT_EQ(unit->recordsSent.size(), size_t(kChannels));
    const auto rows = setpointRows();
    for (int i = 0; i < kChannels; ++i) {
        const QStringList d = differences(rows[i], *unit, i, 14);
        EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
    }
    EXPECT_EQ(rows[4][chanrec::col::channel_description].toString(), "Frzr 1");
    EXPECT_EQ(number(rows[4][chanrec::col::temp_setpoint_1]), -200);
    // Every room is kept as controlled for cooling, freezers too (0 would be heating).
    for (int i = 0; i < 100; ++i) {
        if (number(rows[i][chanrec::col::connected]) != 1) continue;
        EXPECT_EQ(number(rows[i][chanrec::col::heating_cooling]), 1) << i;
    }

    unit->channels = ChannelStore();
    unit->clearLog();
    ASSERT_TRUE(w->downloadall->isEnabled());
    w->downloadall->click();
    ASSERT_TRUE(settle(8000));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    EXPECT_TRUE(unit->downloadErrors.empty()) << unit->downloadErrors.front().toStdString();
    EXPECT_EQ(unit->downloadsStored.size(), size_t(kChannels));
    for (int i = 0; i < kChannels; ++i)
        for (int f = 1; f <= ChannelStore::Fields; ++f)
            if (ChannelStore::sentUp(f, i, 14)) {
                EXPECT_EQ(unit->channels.field(i, f), held.field(i, f)) << "channel " << i + 1 << " field " << f;
            }
}

// What the progress window shows, record by record, as a unit that holds its replies sends them.
TEST_F(ChannelTransfer, ProgressOfAnUploadAll) {
    start("14");
    unit->silentTransfers = 1000;
    testing_support::click(w->uploadall);
    for (int i : {0, 1, 214}) {
        ASSERT_TRUE(unitSends(unit->channels.uploadRecord(i, 14) + "schanupload")) << i;
        ASSERT_TRUE(progress()) << i;
        EXPECT_EQ(progress()->ProgressBar1->value(), i);
        EXPECT_EQ(progress()->Label1[1]->text(), QStringLiteral("Channel %1 of 216 Channels Uploaded").arg(i + 1));
        EXPECT_EQ(program->clock.dueIn(w->Timer5), 4000);
        EXPECT_EQ(program->clock.dueIn(w->Timer6), 3000);
        EXPECT_FALSE(w->formEnabled());
        EXPECT_FALSE(sel->formEnabled());
    }
    ASSERT_TRUE(unitSends(unit->channels.uploadRecord(215, 14) + "schanupload"));
    EXPECT_EQ(progress(), nullptr);
    EXPECT_TRUE(idle());
    EXPECT_EQ(program->ui.beeps, 1);
    ASSERT_TRUE(pumpUntil([&] { return commands().size() == 4; }));
    EXPECT_EQ(commands(), (QList<QByteArray>{"c", "c", "c", "c"}));
}

// Each version's record shape: single-channel uploads at the block edges, then the rows.
// A unit at line speed handing its replies over in pieces: a record and an echo whose description
// is a reply keyword are taken whole, and nothing else acts.
TEST_F(ChannelTransfer, ARecordAndAnEchoHoldingKeywordsOnAPacedLineInPieces) {
    start("14");
    unit->setSplit({testing_support::splitSeed(), 1, 64, 2});
    unit->setLinePacing(9600);
    unit->channels.setField(0, 7, QStringLiteral("status"));
    w->uploadchan->click();
    for (int i = 0; i < 40 && !idle(); ++i) run(100);  // 1041 characters: about 1.1 s
    ASSERT_TRUE(idle());
    EXPECT_EQ(setpointRows()[0][chanrec::col::channel_description].toString(), "status");
    EXPECT_EQ(unit->recordsSent, std::vector<int>{0});
    // And back: the echo carries the same description.
    w->downloadchan->click();
    for (int i = 0; i < 60 && !idle(); ++i) run(100);
    ASSERT_TRUE(idle());
    EXPECT_EQ(unit->downloadsStored, std::vector<int>{0});
    EXPECT_EQ(unit->channels.field(0, 7).trimmed(), "status");
    EXPECT_EQ(commands().size(), 3);  // "a0,", the record, "e"
    EXPECT_TRUE(titles().isEmpty()) << titles().join(",").toStdString();
    EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
}

TEST_F(ChannelTransfer, UploadOneChannelAtEachVersion) {
    const QString versions[] = {"6.5", "7", "8", "8.5", "8.7", "9.8", "14"};
    const int channelsToAsk[] = {1, 2, 13, 16, 28, 33, 34, 67, 101, 201, 216};
    for (const QString& version : versions) {
        SCOPED_TRACE(version.toStdString());
        start(version);
        if (HasFatalFailure()) return;
        const auto before = setpointRows();
        for (int channel : channelsToAsk) {
            showChannel(channel);
            testing_support::click(w->uploadchan);
            EXPECT_FALSE(buttonsEnabled());
            EXPECT_EQ(w->sent_to_frostrel->text(), QString::number(channel - 1) + ",");
            EXPECT_EQ(program->clock.dueIn(w->Timer5), channel == 1 ? 5000 : 4000);
            ASSERT_TRUE(settle());
        }
        EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
        EXPECT_EQ(program->ui.beeps, int(std::size(channelsToAsk)));
        const auto rows = setpointRows();
        for (int channel : channelsToAsk) {
            const int i = channel - 1;
            const QStringList d = differences(rows[i], *unit, i, version.toDouble());
            EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
            // What the record does not carry keeps its earlier value.
            for (int f = 1; f <= ChannelStore::Fields; ++f) {
                if (ChannelStore::sentUp(f, i, version.toDouble())) continue;
                const int c = ChannelStore::columnOf(f);
                EXPECT_EQ(rows[i][c], before[i][c]) << "channel " << channel << " field " << f;
            }
        }
        QList<QByteArray> asked;
        for (int channel : channelsToAsk) asked << "a" + QByteArray::number(channel - 1) + ",";
        EXPECT_EQ(commands(), asked);
    }
}

// The record of channel 1 at version 14 as written out by hand, position by position.
TEST_F(ChannelTransfer, HandWrittenRecordOfChannelOne) {
    start("14");
    const QByteArray record =
        // 1-6 index, 7 connected, 8 print type, 9-32 print times, 33-38 description,
        // 39 data-log type, 40-63 data-log times
        "     0" "1" "5" "   100" "   200" "   300" "   400" "Cold 1" "2" "   500" "   600" "   700" "   800"
        // 64-87 high alarms 1-4, 88 delay, 94-117 low alarms 1-4, 118 delay
        "    50" "    60" "    70" "    80" "    15" "  -200" "  -210" "  -220" "  -230" "    25"
        // 124-147 set point times, 148-189 day set points Sunday to Saturday
        "    10" "    20" "    30" "    40" "     1" "     2" "     3" "     4" "     5" "     6" "     7"
        // 190-195 heating/cooling, fans auto, control on, manual and auto defrost, long term store
        "101010"
        // 196 pump down, 202-225 set points 1-4, 226 first delay, 232 fans suction, 238 auto
        // defrost time, 244 manual, 250 drain, 256 fans delay
        "    45" "   -10" "   -20" "   -30" "   -40" "     5" "     1" "    30" "    31" "     3" "     4"
        // 262-309 defrost times 1-8
        "    60" "   120" "   180" "   240" "   300" "   360" "   420" "   480"
        // 310 bank control type, 311 control type, 312-329 associated channels, 330 differential,
        // 336 differential type, 337 on if in defrost, 338 load shed slot, 344 if in defrost on,
        // 345 load shed only, 346 fans day, 352 PID cycle, 358 soft defrost
        "2" "4" "    10" "    11" "   215" "    25" "1" "1" "    12" "0" "1" "     3" "   100" "     1"
        // 364-393 PID differential, full-on offset, evaporator differential, fan speed offset, full offset
        "    30" "   -25" "    40" "    50" "    60"
        // 394 liquid low alarm, 400 compressor type, 406 start to start, 412 order, 418 equalizer
        "    11" "     9" "    12" "     1" "    13"
        // 424-447 pressure alarms and delays
        "  1800" "   -50" "    14" "    16"
        // 448 liquid low reset, 454 condenser order, 460 condenser type
        "    21" "     1" "3"
        // 461 liquid high alarm and reset, max channels on, min channels on, channel on delays
        "    95" "    85" "    90" "    91" "    92" "    93" "    94" "     1" "     2" "     3" "     4" "     5"
        "    10" "    11" "    12" "    13" "    14"
        // bank channels, compressors, condensers, 653 power-on delay
        "    50" "    30" "    20" "     0" "     0" "     4" "     3" "     2" "     1" "     0"
        "     5" "     4" "     3" "     0" "     0" "   120"
        // 659-858 four-wide: slow load, fast load, fast load pressure, pump down pressure,
        // compressor set point and differential, condenser set point and differential, pump fail, reprime
        " 100" " 101" " 102" " 103" " 104" "  20" "  21" "  22" "  23" "  24"
        " 150" " 151" " 152" " 153" " 154" " -50" " -51" " -52" " -53" " -54"
        " 200" " 201" " 202" " 203" " 204" "  30" "  31" "  32" "  33" "  34"
        "1200" "1201" "1202" "1203" "1204" " 150" " 151" " 152" " 153" " 154"
        " 300" " 301" " 302" " 303" " 304" " 400" " 401" " 402" " 403" " 404"
        // 859-868 order types and rotate times, 869 unload times, 899 bank count
        "10101" "01010" "    40" "    41" "    42" "    43" "    44" "3"
        // 900 condenser load and unload times, 960 load shed time, watts per pulse, contract rate
        "    50" "    51" "    52" "    53" "    54" "    60" "    61" "    62" "    63" "    64"
        "    70" "  1000" "  2500"
        // 978 level alarms, reset modes, 984 reset time-outs, 1014 pulse delay, level set point, differential
        "1" "10101" "    80" "    81" "    82" "    83" "    84" "   500" "    55" "    12"
        // 1032-1041 compressors with channels, control units
        "21012" "10101";
    ASSERT_EQ(record.size(), 1041);
    unit->silentTransfers = 1000;
    showChannel(1);
    testing_support::click(w->uploadchan);
    unit->send(record + "schanupload");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    const QVariantList row = setpointRows()[0];
    using namespace chanrec::col;
    const std::pair<int, QVariant> expected[] = {
        {connected, "1"},           {print_type, "5"},           {print_time_1, 100},        {print_time_4, 400},
        {channel_description, "Cold 1"}, {datalog_type, 2},      {datalog_time_4, 800},      {high_alarm_1, 50},
        {high_alarm_delay, 15},     {low_alarm_4, -230},         {low_alarm_delay, 25},      {setpoint_time_1, 10},
        {setpoint_time_4, 40},      {day_setpoints_sun, 1},      {day_setpoints_sat, 7},     {heating_cooling, "1"},
        {fans_auto, "0"},           {long_term_store, "0"},      {pump_down_time, 45},       {temp_setpoint_1, -10},
        {temp_setpoint_4, -40},     {first_defrost_delay, 5},    {defrost_fans_delay, 4},    {defrost_time_1, 60},
        {defrost_time_8, 480},      {bank_control_type, 2},      {channel_control_type, 4},  {assoc_channel_1, 10},
        {assoc_channel_3, 215},     {temp_differential, 25},     {differential_type, 1},     {loadshed_slot_channel, 12},
        {fans_continuous_day, 3},   {pid_cycle_time, 100},       {soft_defrost, 1},          {pid_differential, 30},
        {pid_full_on_offset, -25},  {evap_fan_full_offset, 60},  {liquid_low_alarm, 11},     {compressor_type, 9},
        {start_to_start_time, 12},  {equalizer_time, 13},        {high_pressure_alarm, 1800}, {low_pressure_alarm_delay, 16},
        {liquid_low_reset, 21},     {condenser_order, 1},        {condenser_type, 3},        {liquid_high_alarm, 95},
        {max_channels_on_bank_5, 94}, {min_channels_on_bank_1, 1}, {channel_on_delay_bank_5, 14}, {bank_channels_1, 50},
        {bank_compressors_1, 4},    {bank_condensers_5, 0},      {power_on_start_delay, 120}, {comp_slow_load_bank_1, 100},
        {comp_pump_down_pressure_bank_5, -54}, {comp_setpoint_bank_1, 200}, {cond_setpoint_bank_5, 1204},
        {liquid_pump_reprime_bank_5, 404}, {comp_order_type_bank_1, 1}, {comp_rotate_time_bank_5, 0},
        {comp_unload_time_bank_1, 40}, {bank_count, 3},           {cond_load_time_bank_1, 50}, {cond_unload_time_bank_5, 64},
        {loadshed_time, 70},        {watts_per_pulse, 1000},     {contract_rate, 2500},      {level_alarms_on, 1},
        {auto_reset_mode_bank_2, 0}, {auto_reset_timeout_bank_5, 84}, {loadshed_pulse_delay, 500},
        {liquid_level_setpoint, 55}, {liquid_level_differential, 12}, {comp_on_with_channel_bank_1, 2},
        {comp_on_with_channel_bank_5, 2}, {comp_control_unit_bank_1, 1}, {comp_control_unit_bank_5, 1},
    };
    for (const auto& [c, v] : expected) {
        if (v.typeId() == QMetaType::QString)
            EXPECT_EQ(row[c], v) << "column " << c;
        else
            EXPECT_EQ(number(row[c]), v.toDouble()) << "column " << c;
    }
}

TEST_F(ChannelTransfer, SilentUnitGetsFiveReRequestsThenCommunicationsFailed) {
    struct Case {
        int factor;
        std::vector<qint64> sends;
        qint64 failure;
    } cases[] = {
        {1, {0, 5000, 8000, 11000, 14000, 17000}, 22000},
        {2, {0, 10000, 16000, 22000, 28000, 34000}, 44000},
        {4, {0, 20000, 32000, 44000, 56000, 68000}, 88000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        start("14");
        if (HasFatalFailure()) return;
        program->forms->link.baud_factor = c.factor;
        unit->silentTransfers = 1000;
        const qint64 t0 = program->clock.msecs();
        qint64 failedAt = -1;
        program->ui.whileOpen = [&](const platform::RecordingUi::Box&) { failedAt = program->clock.msecs() - t0; };
        testing_support::click(w->uploadall);
        run(c.failure + 3000, 500);
        std::vector<qint64> sends;
        for (qint64 at : timesOf("c")) sends.push_back(at - t0);
        EXPECT_EQ(sends, c.sends);
        ASSERT_EQ(titles(), QStringList{"Comunications Failed"});
        EXPECT_EQ(program->ui.boxes[0].lines,
                  (QStringList{"The comunication with the Frostrel was not successful,", "Re do the last command"}));
        EXPECT_EQ(program->ui.boxes[0].icon, Icon::Exclamation);
        EXPECT_EQ(failedAt, c.failure);
        EXPECT_TRUE(idle());
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_TRUE(w->formEnabled());
        EXPECT_EQ(progress(), nullptr);
        EXPECT_FALSE(w->Timer5->Enabled());
        EXPECT_FALSE(w->Timer6->Enabled());
    }
}

TEST_F(ChannelTransfer, RecordAfterTheFifthReRequestGoesOn) {
    start("14");
    unit->silentTransfers = 5;  // the first request and four re-requests
    const qint64 t0 = program->clock.msecs();
    testing_support::click(w->uploadall);
    run(17500, 500);
    const auto at = timesOf("c");
    ASSERT_GE(at.size(), 6u);
    EXPECT_EQ(at[5] - t0, 17000);
    ASSERT_TRUE(settle(8000));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    EXPECT_EQ(w->upload_resend_count, 0);
    EXPECT_EQ(unit->recordsSent.size(), size_t(kChannels));
    const auto rows = setpointRows();
    for (int i : {0, 215}) EXPECT_TRUE(differences(rows[i], *unit, i, 14).isEmpty());
}

TEST_F(ChannelTransfer, RecordInSmallChunksAndLate) {
    start("9.8");
    unit->setChunking(7, 10);
    unit->transferDelayMs = 1500;
    showChannel(1);
    testing_support::click(w->uploadchan);
    for (int i = 0; i < 120 && !idle(); ++i) run(50, 50);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    EXPECT_GT(program->clock.msecs(), 2500);
    const QStringList d = differences(setpointRows()[0], *unit, 0, 9.8);
    EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
}

// A record of another channel than the one asked for (a late answer to an earlier request) is
// no answer to the upload: it goes unstored, and the asked channel's record, split and later,
// ends the upload.
TEST_F(ChannelTransfer, AnUploadTakesOnlyItsOwnChannelsRecord) {
    start("14");
    unit->setChunking(9, 5);
    unit->transferDelayMs = 600;
    const auto before = setpointRows();
    showChannel(6);
    testing_support::click(w->uploadchan);
    ASSERT_TRUE(pumpUntil([&] { return commands().size() == 1; }));
    unit->send(unit->channels.uploadRecord(4, 14) + "schanupload");
    for (int i = 0; i < 40 && !idle(); ++i) run(50, 50);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    const auto rows = setpointRows();
    EXPECT_EQ(rows[4], before[4]);
    const QStringList d = differences(rows[5], *unit, 5, 14);
    EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
    EXPECT_EQ(program->ui.beeps, 1);
}

// Channel 1's record (the longest) read behind a whole reply of another kind, a download's echo
// come after its window: it starts behind that echo, not where a shorter channel's layout fits
// inside it (the template's channel 1, downloaded, holds such a place).
TEST_F(ChannelTransfer, ChannelOnesRecordBehindALateDownloadEchoIsStored) {
    start("14");
    showChannel(1);
    testing_support::click(w->downloadchan);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    unit->silentTransfers = unit->transferRequests() + 2;
    testing_support::click(w->downloadchan);
    ASSERT_TRUE(pumpUntil([&] { return commands().size() == 3; }));
    const QByteArray echo = commands().at(2).mid(1) + "downcheck";
    for (int i = 0; i < 400 && !idle(); ++i) run(50, 50);
    ASSERT_TRUE(idle());
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Comunications Failed")});
    testing_support::click(w->uploadchan);
    ASSERT_TRUE(runUntil([&] { return commands().size() == 4; }, 20000, 50));
    ASSERT_TRUE(unitSends(echo + unit->channels.uploadRecord(0, 14) + "schanupload"));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 20000, 50));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Comunications Failed")});
    const QStringList d = differences(setpointRows()[0], *unit, 0, 14);
    EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
}

// An all-channels upload takes the channels in the unit's order: a record of a channel it has
// already taken (the unit's answer to a re-request, late) is read off and the run goes on.
TEST_F(ChannelTransfer, AnUploadAllDropsARecordOfAChannelAlreadyTaken) {
    start("14");
    testing_support::click(w->uploadall);
    // Once channel 3 is in, channel 2's record comes again in the middle of the run.
    ASSERT_TRUE(pumpUntil([&] { return unit->recordsSent.size() >= 4; }));
    unit->send(unit->channels.uploadRecord(1, 14) + "schanupload");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    // One request a channel: none was asked on the stray record's word.
    EXPECT_EQ(timesOf("c").size(), size_t(ChannelStore::Channels));
    const auto rows = setpointRows();
    for (int i = 0; i < ChannelStore::Channels; ++i) {
        const QStringList d = differences(rows[i], *unit, i, 14);
        EXPECT_TRUE(d.isEmpty()) << "channel " << i + 1 << ": " << d.join("\n").toStdString();
    }
}

// A value the descriptors refuse stops an all-channels upload at that field.
TEST_F(ChannelTransfer, InvalidFieldStopsTheRunWithItsMessage) {
    start("14");
    const auto before = setpointRows();
    unit->corruptions.push_back({2, 13, "  9999"});  // high alarm 1 of channel 3
    testing_support::click(w->uploadall);
    ASSERT_TRUE(settle());
    ASSERT_EQ(titles(), QStringList{"Update Not Completed"});
    EXPECT_EQ(program->ui.boxes[0].icon, Icon::None);
    EXPECT_EQ(program->ui.boxes[0].lines,
              (QStringList{"The value was not valid from the Frostrel,", "The channel number was 3", "The set point was High Alarm 1,",
                           "The Default value of 1500 was placed in this setpoint on the computer",
                           "Check the set point of this channel for its value, type or function ",
                           "YOU MUST CHANGE THIS SET POINT ON THE FROSTREL OR THE COMPUTER SO THAT THE FROSTREL HAS A "
                           "VALID VALUE FOR THAT SET POINT.",
                           "If changing on the computer the set point may have to be done twice if the default value is "
                           "the required value",
                           "ie. place any value into the frostrel then place the required value into the frostrel"}));
    EXPECT_EQ(commands().size(), 3);  // no request after the bad record
    const auto rows = setpointRows();
    for (int i : {0, 1}) EXPECT_TRUE(differences(rows[i], *unit, i, 14).isEmpty());
    // Channel 3: fields 1-12 new, the default in field 13, the rest as before.
    for (int f = 1; f <= ChannelStore::Fields; ++f) {
        const int c = ChannelStore::columnOf(f);
        if (f < 13) {
            if (f != 7) {
                EXPECT_EQ(number(rows[2][c]), unit->channels.field(2, f).toDouble()) << f;
            }
        } else if (f == 13) {
            EXPECT_EQ(number(rows[2][c]), 1500);
        } else {
            EXPECT_EQ(rows[2][c], before[2][c]) << f;
        }
    }
    EXPECT_EQ(rows[3], before[3]);
    EXPECT_EQ(program->ui.beeps, 1);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(progress(), nullptr);
    run(30000, 1000);  // nothing more is asked
    EXPECT_EQ(commands().size(), 3);
}

TEST_F(ChannelTransfer, InvalidFieldsTable) {
    struct Case {
        int field;
        QByteArray text;
        QString name, dflt;
        int column;
        QVariant stored;
    } cases[] = {
        {1, "x", "Channel Connected", "0", 1, 0},
        {4, "  2000", "Print Time 2", "0", 87, 0},  // a time out of range ends the record as itself
        {73, "   101", "PID Differential", "20", 223, 20},
        {74, "   -31", "PID Full On Offset", "20", 224, 20},
        {77, "      ", "Evap Fan Full Offset", "20", 227, 20},
        {200, " 40000", "Watts Per Pulse", "1", 97, 1},
        {225, "7", "Comp Control Unit Bank 5", "0", 222, 0},
    };
    start("14");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        program->ui.boxes.clear();
        unit->corruptions.push_back({0, c.field, c.text});
        showChannel(1);
        testing_support::click(w->uploadchan);
        ASSERT_TRUE(settle());
        ASSERT_EQ(titles(), QStringList{"Update Not Completed"});
        EXPECT_EQ(program->ui.boxes[0].lines[2], "The set point was " + c.name + ",");
        EXPECT_EQ(program->ui.boxes[0].lines[3], "The Default value of " + c.dflt + " was placed in this setpoint on the computer");
        EXPECT_EQ(number(setpointRows()[0][c.column]), c.stored.toDouble());
    }
}

TEST_F(ChannelTransfer, InvalidChannelIndex) {
    start("14");
    const auto before = setpointRows();
    unit->silentTransfers = 1000;
    for (const QByteArray& head : {QByteArray("   abc"), QByteArray("   216"), QByteArray("    -1")}) {
        SCOPED_TRACE(head.toStdString());
        program->ui.boxes.clear();
        showChannel(5);
        testing_support::click(w->uploadchan);
        unit->send(head + unit->channels.uploadRecord(4, 14).mid(6) + "schanupload");
        ASSERT_TRUE(settle());
        EXPECT_EQ(titles(), QStringList{"Update Not Completed"});
        EXPECT_EQ(program->ui.boxes[0].lines, (QStringList{"The Channel number was invalid,", "Redo the last command"}));
        EXPECT_EQ(program->ui.boxes[0].icon, Icon::Exclamation);
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_TRUE(w->formEnabled());
        EXPECT_FALSE(w->Timer5->Enabled());
        EXPECT_FALSE(program->forms->frameHeld());
    }
    EXPECT_EQ(setpointRows(), before);
    EXPECT_EQ(program->ui.beeps, 0);
}

// In an all-channels upload the silence re-request goes on after an invalid index.
TEST_F(ChannelTransfer, InvalidIndexInAnUploadAllLeavesTheReRequest) {
    start("14");
    unit->silentTransfers = 1;
    testing_support::click(w->uploadall);
    ASSERT_TRUE(pumpUntil([&] { return unit->transferRequests() == 1; }));
    ASSERT_TRUE(unitSends("   abc" + unit->channels.uploadRecord(0, 14).mid(6) + "schanupload"));
    EXPECT_EQ(titles(), QStringList{"Update Not Completed"});
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(progress(), nullptr);
    EXPECT_FALSE(w->Timer5->Enabled());
    EXPECT_EQ(program->clock.dueIn(w->Timer6), 5000);
    // The windows are back, but the line stays the upload's while its re-request may still come.
    EXPECT_TRUE(w->formEnabled());
    EXPECT_TRUE(program->forms->frameHeld());
    run(5000, 500);
    ASSERT_TRUE(settle(8000));
    EXPECT_FALSE(program->forms->frameHeld());
    EXPECT_EQ(titles(), QStringList{"Update Not Completed"});
    EXPECT_EQ(unit->recordsSent.size(), size_t(kChannels));
    EXPECT_TRUE(differences(setpointRows()[215], *unit, 215, 14).isEmpty());
}

TEST_F(ChannelTransfer, WrongTimesAreRepairedWithTheirMessage) {
    start("14");
    const char* print[] = {"700", "600", "500", "800"};
    for (int k = 0; k < 4; ++k) unit->channels.setField(4, 3 + k, print[k]);
    unit->channels.setField(4, 57, "1000");  // defrost time 7
    unit->channels.setField(4, 58, "900");   // defrost time 8
    showChannel(5);
    testing_support::click(w->uploadchan);
    ASSERT_TRUE(settle());
    ASSERT_EQ(titles(), (QStringList{"Wrong Time Value", "Wrong Time Value", "Wrong Time Value"}));
    const auto& b = program->ui.boxes;
    EXPECT_EQ(b[0].lines, (QStringList{"Print time 2 was earlier than print time 1,",
                                       "Print time 2 has been set to the same as print time 1,",
                                       "The Frostrel (Channel No. 5) must be updated and or changed to its correct time"}));
    EXPECT_EQ(b[1].lines[0], "Print time 3 was earlier than print time 2,");
    EXPECT_EQ(b[2].lines[0], "Defrost time 8 was earlier than defrost time 7,");
    EXPECT_EQ(b[2].lines[1], "Defrost time 8 has been set to the same as defrost time 7,");
    const auto row = setpointRows()[4];
    EXPECT_EQ(number(row[86]), 700);
    EXPECT_EQ(number(row[87]), 700);
    EXPECT_EQ(number(row[88]), 700);
    EXPECT_EQ(number(row[89]), 800);
    EXPECT_EQ(number(row[42]), 1000);
    EXPECT_EQ(program->ui.beeps, 1);  // the record was stored to its end
    EXPECT_EQ(number(row[chanrec::col::compressor_type]), unit->channels.field(4, 79).toDouble());
}

// ---------------------------------------------------------------- download

TEST_F(ChannelTransfer, DownloadOneChannelOfTheTemplate) {
    start("14");
    showChannel(1);
    testing_support::click(w->downloadchan);
    EXPECT_EQ(program->clock.dueIn(w->Timer5), 5000);
    EXPECT_EQ(progress(), nullptr);
    ASSERT_TRUE(settle());
    // Channel 1 of a fresh unit database, written out by hand.
    const QByteArray expected =
        "0,"
        "0,0,0,0,0,0,Ch 1  ,0,0,0,0,0,"
        "1500,1500,1500,1500,30,-500,-500,-500,-500,30,0,0,0,0,1,1,1,1,1,1,1,"
        "0,1,0,0,0,0,0,30,30,30,30,0,0,20,20,2,2,0,0,0,0,0,0,0,0,0,0,216,216,216,20,0,0,0,0,0,0,10,0,"
        "20,20,"
        "20,20,20,"
        "10,0,5,1,0,"
        "2000,-100,5,5,"
        "20,1,0,"
        "90,80,100,100,100,100,100,0,0,0,0,0,0,0,0,0,0,100,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
        "60,60,60,60,60,10,10,10,10,10,100,100,100,100,100,0,0,0,0,0,100,100,100,100,100,"
        "20,20,20,20,20,1000,1000,1000,1000,1000,100,100,100,100,100,0,0,0,0,0,60,60,60,60,60,"
        "0,0,0,0,0,0,0,0,0,0,30,30,30,30,30,1,30,30,30,30,30,30,30,30,30,30,30,1,0,0,0,0,0,0,0,"
        "30,30,30,30,30,0,50,10,0,0,0,0,0,0,0,0,0,0,";
    ASSERT_FALSE(commands().isEmpty());
    EXPECT_EQ(commands().first(), "d" + expected);
    EXPECT_EQ(commands(), (QList<QByteArray>{"d" + expected, "e"}));
    EXPECT_EQ(unit->downloadsStored, std::vector<int>{0});
    EXPECT_TRUE(unit->downloadErrors.empty());
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(program->ui.beeps, 1);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_FALSE(w->Timer5->Enabled());
}

TEST_F(ChannelTransfer, DownloadOneMismatchIsNotAnsweredAndTimesOut) {
    start("14");
    unit->corruptEchoes = 1;
    showChannel(7);
    testing_support::click(w->downloadchan);
    EXPECT_EQ(program->clock.dueIn(w->Timer5), 4000);
    ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() == 1 && w->return_string->text().endsWith("downcheck"); }));
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(commands().size(), 1);  // no "e"
    run(4000, 500);
    EXPECT_EQ(titles(), QStringList{"Comunications Failed"});
    EXPECT_TRUE(idle());
    EXPECT_EQ(program->ui.beeps, 0);
    EXPECT_TRUE(unit->downloadsStored.empty());
}

TEST_F(ChannelTransfer, RoundTripUploadDownloadUpload) {
    start("14");
    testing_support::click(w->uploadall);
    ASSERT_TRUE(settle(8000));
    const auto uploaded = setpointRows();
    // Change the database, then send it all to a unit that forgot everything.
    const QString path = db();
    setCell(path, "setpoints", 3, chanrec::col::temp_setpoint_1, 123);
    setCell(path, "setpoints", 0, chanrec::col::comp_control_unit_bank_5, 1);
    setCell(path, "setpoints", 30, chanrec::col::evap_differential, 77);
    setCell(path, "setpoints", 32, chanrec::col::evap_differential, 55);  // sent, never uploaded
    w->setpoints->Requery();
    showChannel(9);
    unit->channels = ChannelStore();
    program->ui.boxes.clear();
    program->ui.beeps = 0;
    unit->clearLog();
    testing_support::click(w->downloadall);
    EXPECT_TRUE(w->download_all_active);
    ASSERT_TRUE(progress());
    EXPECT_EQ(progress()->windowTitle(), "Download");
    EXPECT_EQ(progress()->Label1[0]->text(), "Down Loading all Channels to the Frostrel");
    EXPECT_EQ(progress()->Label1[1]->text(), "Channel 1 of 216 Channels Downloaded");
    ASSERT_TRUE(settle(8000));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    EXPECT_EQ(program->ui.beeps, 0);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_FALSE(w->download_all_active);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 8);
    EXPECT_TRUE(unit->downloadErrors.empty()) << unit->downloadErrors.front().toStdString();
    std::vector<int> all(kChannels);
    for (int i = 0; i < kChannels; ++i) all[i] = i;
    EXPECT_EQ(unit->downloadsStored, all);
    // Each channel: "d", then "e" on its matching echo.
    const auto cmds = commands();
    ASSERT_EQ(cmds.size(), 2 * kChannels);
    for (int i = 0; i < kChannels; ++i) {
        EXPECT_TRUE(cmds[2 * i].startsWith("d" + QByteArray::number(i) + ",")) << i;
        EXPECT_EQ(cmds[2 * i + 1], "e");
    }
    // The unit now holds what the database holds.
    const auto sent = setpointRows();
    for (int i = 0; i < kChannels; ++i) {
        const QStringList d = differences(sent[i], *unit, i, 14);
        EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
    }
    EXPECT_EQ(unit->channels.field(32, 75), "55");
    EXPECT_EQ(unit->channels.field(3, 41), "123");
    // And comes back unchanged.
    testing_support::click(w->uploadall);
    ASSERT_TRUE(settle(8000));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    const auto again = setpointRows();
    for (int i = 0; i < kChannels; ++i) EXPECT_EQ(again[i], sent[i]) << "channel " << i + 1;
}

// The unit sends its flags as single characters: they are stored as numbers like every other
// value, so a query comparing a column with a number finds every row.
TEST_F(ChannelTransfer, DownloadAllThenUploadAllStoresNumbersOnly) {
    start("14");
    testing_support::click(w->downloadall);
    ASSERT_TRUE(settle(60000));
    ASSERT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    // The unit changes its flags meanwhile: on in every third channel.
    using namespace chanrec::col;
    const int flags[] = {connected, print_type, heating_cooling, fans_auto, control_on, manual_defrost, auto_defrost,
                         long_term_store};
    for (int i = 0; i < kChannels; ++i)
        for (int c : flags) unit->channels.setField(i, ChannelStore::fieldOf(c), i % 3 == 0 ? "1" : "0");
    testing_support::click(w->uploadall);
    ASSERT_TRUE(settle(60000));
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    const QStringList text = cellsNotNumbers(db());
    EXPECT_TRUE(text.isEmpty()) << text.mid(0, 20).join("\n").toStdString();
    const auto rows = setpointRows();
    for (int i = 0; i < kChannels; ++i) {
        const QStringList d = differences(rows[i], *unit, i, 14);
        EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
    }
    for (int c : flags)
        for (int v : {0, 1}) {
            int expected = 0;
            for (const QVariantList& r : rows) expected += number(r[c]) == v;
            EXPECT_EQ(countWhere(db(), c, v), expected) << "column " << c << " = " << v;
        }
    EXPECT_EQ(countWhere(db(), connected, 1), 72);
}

// Progress of a download-all: every stored confirmation moves it on, whatever the echo did.
TEST_F(ChannelTransfer, ProgressOfADownloadAll) {
    start("14");
    unit->silentTransfers = 1000;
    testing_support::click(w->downloadall);
    for (int n = 1; n <= 215; ++n) {
        const int asked = unit->transferRequests();
        ASSERT_TRUE(unitSends("donedown")) << n;
        ASSERT_TRUE(pumpUntil([&] { return unit->transferRequests() > asked; })) << n;  // the next record
        ASSERT_TRUE(progress());
        if (n == 1 || n == 215) {
            EXPECT_EQ(progress()->ProgressBar1->value(), n);
            EXPECT_EQ(progress()->Label1[1]->text(), QStringLiteral("Channel %1 of 216 Channels Downloaded").arg(n + 1));
            EXPECT_EQ(program->clock.dueIn(w->Timer5), 4000);
        }
    }
    ASSERT_TRUE(unitSends("donedown"));
    EXPECT_EQ(progress(), nullptr);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(titles().isEmpty()) << titles().join(",").toStdString();
    EXPECT_EQ(program->ui.beeps, 0);
    EXPECT_FALSE(w->download_all_active);
    ASSERT_TRUE(pumpUntil([&] { return commands().size() == kChannels; }));
    for (int i = 0; i < kChannels; ++i) EXPECT_TRUE(commands()[i].startsWith("d" + QByteArray::number(i) + ",")) << i;
}

TEST_F(ChannelTransfer, CorruptedEchoesAreResentWithinTheirLimit) {
    start("14");
    unit->corruptEchoes = 4;
    testing_support::click(w->downloadall);
    ASSERT_TRUE(pumpUntil([&] { return unit->corruptEchoes == 0; }));
    // The fourth echo taken, however slowly the machine reads it.
    ASSERT_TRUE(pumpUntil([&] { return w->download_mismatch_count == 4 && !unit->inFlight(); }));
    pumpUntil([] { return false; }, 50);
    // Three resends at once, the fourth mismatch leaves it to the time-out 200 ms later.
    EXPECT_EQ(commands().count(commands().first()), 4);
    EXPECT_EQ(w->download_mismatch_count, 4);
    EXPECT_EQ(program->clock.dueIn(w->Timer5), 200);
    run(200, 200);
    ASSERT_TRUE(settle(8000));
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(w->download_timeout_count, 1);
    const auto cmds = commands();
    EXPECT_EQ(cmds.count(cmds.first()), 5);
    EXPECT_EQ(unit->downloadsStored.size(), size_t(kChannels));
}

TEST_F(ChannelTransfer, DownloadAllGivesUpAtTheSixthTimeOut) {
    start("14");
    program->forms->link.baud_factor = 2;
    unit->silentTransfers = 1000;
    const qint64 t0 = program->clock.msecs();
    testing_support::click(w->downloadall);
    run(75000, 1000);
    std::vector<qint64> sends;
    for (const auto& f : unit->frames())
        if (f.body.startsWith("d0,")) sends.push_back(f.at - t0);
    EXPECT_EQ(sends, (std::vector<qint64>{0, 10000, 20000, 30000, 40000, 50000}));
    EXPECT_EQ(titles(), QStringList{"Comunications Failed"});
    EXPECT_TRUE(idle());
    EXPECT_FALSE(w->download_all_active);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_TRUE(buttonsEnabled());
}

// ---------------------------------------------------------------- the faults mended

// The selection window stays disabled while a function window is open; it comes back when the
// last one closes.
TEST_F(ChannelTransfer, SelectionWindowStaysDisabledBehindTheChannelWindow) {
    start("14");
    showChannel(2);
    testing_support::click(w->uploadchan);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(sel->formEnabled());
    unit->silentTransfers = 1000;
    testing_support::click(w->downloadchan);
    run(5000, 500);
    EXPECT_EQ(titles(), QStringList{"Comunications Failed"});
    EXPECT_FALSE(sel->formEnabled());
    EXPECT_TRUE(w->formEnabled());
    frame->mnuchannelsoff->trigger();
    EXPECT_TRUE(sel->formEnabled());
}

// "Download all" with the port closed leaves no flag behind for a later time-out to act on.
TEST_F(ChannelTransfer, DownloadAllWithThePortClosedLeavesNothingArmed) {
    start("14", false);
    // The buttons are greyed at load on a closed port and the selection window is disabled
    // under this one; only a dropped modem call leaves them live on a closed port.
    w->downloadall_Click();
    EXPECT_TRUE(w->skip_field_commit);
    EXPECT_FALSE(w->download_all_active);
    EXPECT_TRUE(idle());
    EXPECT_EQ(progress(), nullptr);
    sel->Command3_Click();
    ASSERT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
    unit->clearLog();
    unit->silentTransfers = 1000;
    showChannel(3);
    w->uploadchan_Click();
    run(10000, 500);
    EXPECT_EQ(titles(), QStringList{"Comunications Failed"});
    EXPECT_EQ(commands(), QList<QByteArray>{"a2,"});  // no set points sent
}

TEST_F(ChannelTransfer, TransferRepliesAreIgnoredWhenNothingWasAsked) {
    start("14");
    const auto before = setpointRows();
    for (const QByteArray& reply : {unit->channels.uploadRecord(4, 14) + "schanupload", QByteArray("4,1,downcheck"),
                                   QByteArray("donedown")}) {
        unit->send(reply);
        pumpUntil([&] { return !unit->inFlight(); });
        pumpUntil([&] { return false; }, 100);
        EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << reply.toStdString();
    }
    EXPECT_TRUE(unit->frames().empty());  // nothing answered
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(program->ui.beeps, 0);
    EXPECT_EQ(setpointRows(), before);
    EXPECT_TRUE(idle());
    // A late echo of a finished single download gets no "e".
    showChannel(1);
    testing_support::click(w->downloadchan);
    ASSERT_TRUE(settle());
    unit->clearLog();
    unit->send(w->sent_to_frostrel->text().toLatin1());
    pumpUntil([&] { return !unit->inFlight(); });
    pumpUntil([&] { return false; }, 100);
    EXPECT_TRUE(unit->frames().empty());
}

// The Close item is greyed while the transfer runs; a database failure closes the window all
// the same.
TEST_F(ChannelTransfer, ClosingTheChannelWindowStopsTheTransfer) {
    start("14");
    unit->silentTransfers = 1000;
    testing_support::click(w->uploadall);
    ASSERT_TRUE(progress());
    EXPECT_FALSE(frame->mnuchannelsoff->isEnabled());
    frame->mnuchannelsoff->trigger();
    ASSERT_EQ(program->forms->find<channels>(), w);
    ASSERT_TRUE(databaseFails());
    w = nullptr;
    testing_support::flushDeletes();
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(program->forms->find<channels>(), nullptr);
    EXPECT_TRUE(sel->formEnabled());
    run(30000, 1000);
    EXPECT_EQ(commands().size(), 1);  // no re-request from a closed window
    EXPECT_TRUE(titles().isEmpty());
    // A record that still comes is dropped and makes no window.
    unit->send(unit->channels.uploadRecord(0, 14) + "schanupload");
    pumpUntil([&] { return !unit->inFlight(); });
    pumpUntil([&] { return false; }, 100);
    EXPECT_EQ(program->forms->find<channels>(), nullptr);
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
}

// A command that cannot be written ends the transfer at once.
TEST_F(ChannelTransfer, SendOnAClosedPortFailsAtOnce) {
    start("14");
    LineProbe(sel).portFails();  // a communications error closed it under the link
    for (QPushButton* button : {w->uploadchan, w->uploadall, w->downloadchan, w->downloadall}) {
        program->ui.boxes.clear();
        testing_support::click(button);
        EXPECT_EQ(titles(), QStringList{"Comunications Failed"});
        EXPECT_TRUE(idle());
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_TRUE(w->formEnabled());
        EXPECT_EQ(progress(), nullptr);
        EXPECT_FALSE(w->Timer5->Enabled());
        EXPECT_FALSE(w->Timer6->Enabled());
        EXPECT_FALSE(w->download_all_active);
    }
}

TEST_F(ChannelTransfer, SilenceReRequestOnAClosedPortFailsAtOnce) {
    start("14");
    unit->silentTransfers = 1000;
    testing_support::click(w->uploadall);
    run(1000, 500);
    LineProbe(sel).portFails();
    run(4000, 500);
    EXPECT_EQ(titles(), QStringList{"Comunications Failed"});  // at 5 s, not 22 s
    EXPECT_TRUE(idle());
}

TEST_F(ChannelTransfer, DescriptionsAreRepairedBeforeTheyAreSent) {
    struct Case {
        int channel;
        QVariant stored;
        QString sent;
    } cases[] = {
        {9, "", "Ch 9  "},           {9, "Room", "Ch 9  "},      {10, "Ch 10", "Ch 10 "},
        {100, "x", "Ch 100"},         {216, "", "Ch 216"},        {4, "Freezer 12", "Freeze"},
        {4, "Dock 1", "Dock 1"},      {5, "BUSY 1", "Ch 5  "},    {6, "a sret", "Ch 6  "},
        {7, "a,b,cd", "Ch 7  "},      {8, QVariant(), ""},
    };
    start("14");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        setCell(db(), "setpoints", c.channel - 1, chanrec::col::channel_description, c.stored);
        w->setpoints->Requery();
        showChannel(c.channel);
        unit->clearLog();
        testing_support::click(w->downloadchan);
        ASSERT_TRUE(settle());
        ASSERT_FALSE(commands().isEmpty());
        const QList<QByteArray> fields = commands().first().split(',');
        EXPECT_EQ(QString::fromLatin1(fields[7]), c.sent);
        const QVariant stored = setpointRows()[c.channel - 1][chanrec::col::channel_description];
        if (c.stored.isNull())
            EXPECT_TRUE(stored.isNull());
        else
            EXPECT_EQ(stored, QVariant(c.sent));
        EXPECT_TRUE(titles().isEmpty());
    }
}

// ---------------------------------------------------------------- verification

namespace {

class Verification : public ::testing::Test {
protected:
    void SetUp() override {
        folder.addUnit("1", "Demo Unit");
        program = std::make_unique<Program>(folder.path());
        program->forms->Load<frmSplash>();
        sel = program->forms->find<ccForm1>();
        ASSERT_TRUE(sel);
        db = folder.file("t-1.mdb");
    }
    void TearDown() override { program.reset(); }
    ProgramFolder folder;
    std::unique_ptr<Program> program;
    ccForm1* sel = nullptr;
    QString db;
};

}  // namespace

TEST_F(Verification, FreshTemplateShowsNoMessageAndResetsTheSettings) {
    for (int row : {0, 10, 21}) folder.setInfo("1", row, 8, 42);
    folder.setInfo("1", 29, 7, 30);
    folder.setInfo("1", 35, 8, "Ch 7");
    folder.setInfo("1", 37, 8, 250);
    const auto before = tableRows(db, "setpoints");
    testing_support::click(sel->verify);
    EXPECT_TRUE(program->ui.boxes.empty()) << program->ui.titles().join(", ").toStdString();
    EXPECT_EQ(tableRows(db, "setpoints"), before);
    EXPECT_EQ(program->forms->find<upload>(), nullptr);
    const auto info = tableRows(db, "info");
    for (int row = 0; row <= 21; ++row)
        for (int c : {7, 8, 9}) EXPECT_EQ(info[row][c], QVariant(0)) << row << "," << c;
    const std::pair<int, QVariant> c7[] = {{28, 5}, {29, 5}, {30, 5}, {31, 5}};
    for (const auto& [row, v] : c7) EXPECT_EQ(info[row][7], v) << row;
    const std::pair<int, QVariant> c8[] = {{30, 1}, {31, 1}, {32, 1}, {33, 1}, {34, 0}, {35, "No Channel Selected "},
                                           {36, 0}, {37, -1000}, {38, -1000}};
    for (const auto& [row, v] : c8) EXPECT_EQ(info[row][8], v) << row;
    // The selection window keeps a recordset of the unit.
    ASSERT_TRUE(sel->unit_info);
    EXPECT_EQ(sel->infoCell(35, 8), QVariant("No Channel Selected "));
}

TEST_F(Verification, ProgressWindowWhileItRuns) {
    setCell(db, "setpoints", 0, 14, 9999);
    setCell(db, "setpoints", 215, 14, 9999);
    setCell(db, "setpoints", 215, 87, 20);  // print time 3 before print time 2
    setCell(db, "setpoints", 215, 88, 10);
    setCell(db, "setpoints", 215, 89, 30);
    QStringList seen;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box&) {
        if (auto* p = program->forms->find<upload>())
            seen << p->windowTitle() + "|" + p->Label1[0]->text() + "|" + p->Label1[1]->text() + "|" +
                        QString::number(p->ProgressBar1->value()) + "/" + QString::number(p->ProgressBar1->maximum());
    };
    testing_support::click(sel->verify);
    EXPECT_EQ(seen, (QStringList{"Verifying Data Base|Verifying Frostrel ID No. 1 Set Points|Channel 0 of 216 Channels Verified|0/216",
                                 "Verifying Data Base|Verifying Frostrel ID No. 1 Set Points|Channel 215 of 216 Channels Verified|215/216",
                                 "Verifying Data Base|Verifying Frostrel ID No. 1 Time Set Points|Channel 215 of 216 Channels Verified|215/216"}));
    EXPECT_EQ(program->forms->find<upload>(), nullptr);
}

// Each pass ends on channel 216 of 216: the bar stands full, not at 99 %.
TEST_F(Verification, EachPassFillsTheBar) {
    upload& progress = program->forms->Load<upload>();  // the window the run shows, watched
    QStringList ends;
    QObject::connect(progress.ProgressBar1, &QProgressBar::valueChanged, progress.ProgressBar1, [&](int value) {
        if (value == 216)
            ends << QString::number(progress.ProgressBar1->value()) + "/" +
                        QString::number(progress.ProgressBar1->maximum()) + " " + progress.ProgressBar1->text();
    });
    sel->verify->click();
    EXPECT_TRUE(program->ui.boxes.empty()) << program->ui.titles().join(", ").toStdString();
    EXPECT_EQ(ends, (QStringList{"216/216 100%", "216/216 100%"}));
}

TEST_F(Verification, KnownBadCellsGiveExactlyTheirRepairs) {
    struct Cell {
        int row, column;
        QVariant value, after;
    } cells[] = {
        {2, 14, 9999, 1500},        // out of range: the default
        {2, 18, "abc", 30},         // not a number
        {2, 23, QVariant(), 30},    // empty
        {2, 25, "??", "??"},        // the description is never checked
        {7, 86, 700, 700},          // print times 700, 600, 500, 800
        {7, 87, 600, 700},
        {7, 88, 500, 700},
        {7, 89, 800, 800},
        {9, 41, 900, 900},          // defrost time 8 before defrost time 7
        {9, 42, 100, 900},
        {150, 84, 901, 0},          // a plant value in a row that does not use it
    };
    for (const Cell& c : cells) setCell(db, "setpoints", c.row, c.column, c.value);
    testing_support::click(sel->verify);
    const auto& b = program->ui.boxes;
    ASSERT_EQ(program->ui.titles(), (QStringList{"Data Base Corrupt", "Data Base Corrupt", "Data Base Corrupt",
                                                 "Data Base Corrupt", "Wrong Time Value", "Wrong Time Value",
                                                 "Wrong Time Value"}));
    EXPECT_EQ(b[0].lines, (QStringList{"The value was not valid,", "The channel number was 3", "The set point was High Alarm 1,",
                                       "The Default value of 1500 was placed in for this setpoint",
                                       "Check the set point of this channel for its value, type or function ",
                                       "YOU MUST CHANGE THIS SET POINT ON THE FROSTREL OR THE COMPUTER SO THAT THE FROSTREL "
                                       "HAS A VALID VALUE FOR THAT SET POINT.",
                                       "If changing on the computer the set point may have to be done twice if the default "
                                       "value is the required value",
                                       "ie. place any value into the frostrel then place the required value into the frostrel"}));
    EXPECT_EQ(b[1].lines[2], "The set point was High Alarm Delay,");
    EXPECT_EQ(b[2].lines[2], "The set point was Low Alarm Delay,");
    EXPECT_EQ(b[3].lines[1], "The channel number was 151");
    EXPECT_EQ(b[3].lines[2], "The set point was Power On Start Delay,");
    EXPECT_EQ(b[4].lines, (QStringList{"A Print time was earlier than its previous print time,",
                                       "It will be set to the same time as its previous time,",
                                       "The Frostrel (Channel No. 8) must be updated and or changed to its correct time"}));
    EXPECT_EQ(b[5].lines[0], "A Print time was earlier than its previous print time,");
    EXPECT_EQ(b[6].lines[0], "A Defrost time was earlier than its previous defrost time,");
    EXPECT_EQ(b[6].lines[2], "The Frostrel (Channel No. 10) must be updated and or changed to its correct time");
    const auto rows = tableRows(db, "setpoints");
    for (const Cell& c : cells) {
        const QVariant& v = rows[c.row][c.column];
        if (c.after.typeId() == QMetaType::QString)
            EXPECT_EQ(v, c.after) << c.row << "," << c.column;
        else
            EXPECT_EQ(number(v), number(c.after)) << c.row << "," << c.column;
    }
}

// A unit database from the time the tables carried no column types, with numbers stored as
// text, is converted when the selection window opens it and when it is verified: the template's
// types, every number a number, names, rows and their order kept.
TEST(UnitDatabaseTypes, OlderDatabasesAreConvertedOnOpenAndOnVerification) {
    using namespace chanrec::col;
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    const QString path = folder.file("t-1.mdb");
    auto declared = [](const QString& file, const QString& table) {
        QStringList out;
        auto d = platform::Database::Open(file);
        for (const QVariantList& r : d->select("SELECT name, type FROM pragma_table_info(?) ORDER BY cid", {table}))
            out << r[0].toString() + " " + r[1].toString();
        return out;
    };
    const QStringList setpointsTypes = declared(folder.file("fr.mdb"), "setpoints");
    const QStringList infoTypes = declared(folder.file("fr.mdb"), "info");
    // The first time, odd rows are changed too, so that rows differ.
    auto makeOld = [&](int change) {
        auto d = platform::Database::Open(path);
        ASSERT_TRUE(d->retype("setpoints", {}));
        ASSERT_TRUE(d->retype("info", {}));
        const QStringList names = d->columns("setpoints");
        for (int c : {connected, print_type, control_on, temp_setpoint_1})
            d->exec(QStringLiteral("UPDATE setpoints SET %1 = CAST(%1 + ? * (rowid % 2) AS TEXT)").arg(platform::Database::quote(names[c])),
                    {change});
        d->exec("UPDATE info SET default_value = CAST(default_value AS TEXT) WHERE rowid = 18");
        ASSERT_EQ(d->select(QStringLiteral("SELECT count(*) FROM setpoints WHERE %1 = 1")
                                .arg(platform::Database::quote(names[connected])))[0][0].toInt(), 0);
    };
    makeOld(1);
    const auto before = tableRows(path, "setpoints");

    Program program(folder.path());
    program.forms->Load<frmSplash>();
    ccForm1* sel = program.forms->find<ccForm1>();
    ASSERT_TRUE(sel);
    EXPECT_TRUE(program.ui.boxes.empty()) << program.ui.titles().join(", ").toStdString();
    auto converted = [&] {
        EXPECT_EQ(declared(path, "setpoints"), setpointsTypes);
        EXPECT_EQ(declared(path, "info"), infoTypes);
        const QStringList text = cellsNotNumbers(path);
        EXPECT_TRUE(text.isEmpty()) << text.mid(0, 20).join("\n").toStdString();
        EXPECT_EQ(countWhere(path, connected, 1), 108);
        const auto after = tableRows(path, "setpoints");
        ASSERT_EQ(after.size(), before.size());
        for (int r = 0; r < after.size(); ++r)
            for (int c = 0; c < kColumns; ++c)
                EXPECT_EQ(after[r][c].toString(), before[r][c].toString()) << r << "," << c;
        EXPECT_EQ(tableRows(path, "info")[17][1], QVariant(qlonglong(-500)));
    };
    converted();

    program.ui.boxes.clear();
    sel->unit_info.reset();
    sel->unit_database.reset();
    makeOld(0);
    testing_support::click(sel->verify);
    EXPECT_TRUE(program.ui.boxes.empty()) << program.ui.titles().join(", ").toStdString();
    converted();
}

TEST_F(Verification, MissingDatabaseAndFatalDescriptor) {
    folder.setInfo("1", 40, 2, "x");  // a descriptor without a column
    setCell(db, "setpoints", 0, 14, 9999);
    testing_support::click(sel->verify);
    EXPECT_EQ(program->ui.titles(), (QStringList{"Data Base Corrupt", "Fatal Error"}));
    EXPECT_EQ(program->ui.boxes[1].icon, Icon::Critical);
    EXPECT_EQ(program->forms->find<upload>(), nullptr);
    EXPECT_EQ(number(tableRows(db, "setpoints")[0][14]), 1500);  // repairs made before it stay
    ASSERT_TRUE(sel->unit_info);

    program->ui.boxes.clear();
    folder.setInfo("1", 0, 8, 42);
    sel->unit_info.reset();
    sel->unit_database.reset();
    QFile::rename(db, db + ".away");
    testing_support::click(sel->verify);
    EXPECT_EQ(program->ui.titles(), QStringList{"No Data Base"});
    EXPECT_EQ(program->ui.boxes[0].lines,
              (QStringList{"There is no data base for this ID number,", "Make a data base for this Frostrel first.",
                           "If there is still no response. Check the Frostrel"}));
    QFile::rename(db + ".away", db);
    EXPECT_EQ(folder.info("1", 0, 8), QVariant(42));  // nothing reset
}

// ---------------------------------------------------------------- windows under a box

// A new-alarm notice that comes while the failure box is up waits for it: the alarm log, which
// closes the channel window, opens only once the box has been answered.
TEST_F(ChannelTransfer, NewAlarmUnderTheFailureBoxWaitsForIt) {
    start("14");
    unit->silentTransfers = 1000;
    w->uploadall->click();
    bool closedUnderBox = true;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != "Comunications Failed") return;
        ASSERT_TRUE(unitSends([&] { unit->newAlarmNotice(); }));
        run(2000, 100);
        closedUnderBox = program->forms->find<channels>() == nullptr;
    };
    QStringList handlers;
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) { handlers << h; };
    run(25000, 500);
    w = nullptr;
    EXPECT_FALSE(closedUnderBox);
    // The alarm log asks for the new alarms; the unit has none logged.
    EXPECT_EQ(titles(), (QStringList{"Comunications Failed", "No Alarms Logged"}));
    EXPECT_EQ(handlers, (QStringList{"UnitLine.newAlarmsWanted", "frmalarm.alarm_do"}));
    EXPECT_TRUE(frame->alarm_open);
    EXPECT_FALSE(frame->channels_open);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
    const auto sentBefore = unit->frames().size();
    run(20000, 1000);
    EXPECT_EQ(unit->frames().size(), sentBefore);
    EXPECT_EQ(titles(), (QStringList{"Comunications Failed", "No Alarms Logged"}));
}

// The same while a record's "Wrong Time Value" box is up: the window goes, the run with it.
TEST_F(ChannelTransfer, ChannelWindowClosedUnderARecordsBox) {
    start("14");
    unit->channels.setField(2, 4, "600");  // print time 2 before print time 1 in channel 3
    unit->channels.setField(2, 3, "700");
    unit->transferDelayMs = 10;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != "Wrong Time Value") return;
        EXPECT_TRUE(databaseFails());
        testing_support::flushDeletes();
    };
    w->uploadall->click();
    run(5000, 50);
    w = nullptr;
    EXPECT_EQ(titles(), QStringList{"Wrong Time Value"});
    EXPECT_EQ(program->forms->find<channels>(), nullptr);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_TRUE(sel->formEnabled());
    const auto sentBefore = unit->frames().size();
    run(30000, 1000);
    EXPECT_EQ(unit->frames().size(), sentBefore);  // nothing more asked
    EXPECT_EQ(titles(), QStringList{"Wrong Time Value"});
}

// A new-alarm notice during an upload of all channels waits for the end of the run.
TEST_F(ChannelTransfer, NewAlarmDuringUploadAllIsActedOnAfterTheRun) {
    start("14");
    QStringList handlers;
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) {
        if (h.startsWith("frmalarm") || h == "UnitLine.newAlarmsWanted") handlers << h;
    };
    unit->transferDelayMs = 20;  // replies come on the virtual clock
    unit->silentTransfers = 1;   // the notice comes alone, before the first record
    w->uploadall->click();
    pumpUntil([&] { return commands().size() == 1; });
    ASSERT_TRUE(unitSends([&] { unit->newAlarmNotice(); }));
    ASSERT_TRUE(program->forms->find<channels>());  // the run goes on
    EXPECT_TRUE(LineProbe(*program->forms).noticeHeld());
    EXPECT_TRUE(handlers.isEmpty());
    EXPECT_FALSE(frame->alarm_open);
    for (int i = 0; i < 4000 && !idle(); ++i) run(20, 20);
    ASSERT_TRUE(idle());
    EXPECT_EQ(commands().count("c"), kChannels + 1);  // the unanswered first one asked again
    const auto rows = setpointRows();
    for (int i = 0; i < kChannels; ++i) {
        const QStringList d = differences(rows[i], *unit, i, 14);
        EXPECT_TRUE(d.isEmpty()) << d.join("\n").toStdString();
    }
    // Then the notice: the alarm log opens in place of the channel window and loads.
    ASSERT_TRUE(pumpUntil([&] { return !handlers.isEmpty(); }, 2000));
    w = nullptr;
    EXPECT_EQ(handlers.value(0), "UnitLine.newAlarmsWanted");
    EXPECT_TRUE(frame->alarm_open);
    EXPECT_EQ(program->forms->find<channels>(), nullptr);
    EXPECT_FALSE(LineProbe(*program->forms).noticeHeld());
    // The unit answers the request of new alarms: none logged.
    run(1000);
    EXPECT_EQ(handlers, (QStringList{"UnitLine.newAlarmsWanted", "frmalarm.alarm_do"}));
    EXPECT_EQ(titles(), QStringList{"No Alarms Logged"});
}

// A notice held by a run that then fails is acted on after the failure box.
TEST_F(ChannelTransfer, NewAlarmHeldByARunThatFails) {
    start("14");
    unit->silentTransfers = 1000;
    QStringList seen;
    UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) { seen << h; };
    program->ui.whileOpen = [&](const platform::RecordingUi::Box&) { seen << "box"; };
    w->downloadall->click();
    run(1000);
    ASSERT_TRUE(unitSends([&] { unit->newAlarmNotice(); }));
    EXPECT_TRUE(seen.isEmpty());
    run(40000, 500);
    pumpUntil([&] { return seen.size() >= 2; }, 2000);
    w = nullptr;
    EXPECT_EQ(seen.mid(0, 2), (QStringList{"box", "UnitLine.newAlarmsWanted"}));
    // The unit answers the request of new alarms: none logged.
    run(1000);
    EXPECT_EQ(seen, (QStringList{"box", "UnitLine.newAlarmsWanted", "frmalarm.alarm_do", "box"}));
    EXPECT_EQ(titles(), (QStringList{"Comunications Failed", "No Alarms Logged"}));
    EXPECT_TRUE(frame->alarm_open);
}

// The operator closes the progress window during a run: the next step shows it again with the
// run's own caption and lines.
TEST_F(ChannelTransfer, ProgressWindowClosedMidRunComesBackWithTheRunsTexts) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "download all" : "upload all");
        start("14");
        unit->silentTransfers = 1000;
        (down ? w->downloadall : w->uploadall)->click();
        ASSERT_TRUE(progress());
        progress()->close();
        testing_support::flushDeletes();
        ASSERT_EQ(progress(), nullptr);
        ASSERT_TRUE(unitSends(down ? QByteArray("donedown") : unit->channels.uploadRecord(0, 14) + "schanupload"));
        ASSERT_TRUE(progress());
        EXPECT_EQ(progress()->windowTitle(), down ? "Download" : "Upload");
        EXPECT_EQ(progress()->Label1[0]->text(),
                  down ? "Down Loading all Channels to the Frostrel" : "Up Loading all Channels from the Frostrel");
        EXPECT_EQ(progress()->Label1[1]->text(),
                  down ? "Channel 2 of 216 Channels Downloaded" : "Channel 1 of 216 Channels Uploaded");
        EXPECT_EQ(progress()->ProgressBar1->value(), down ? 1 : 0);
        EXPECT_TRUE(progress()->isVisible());
    }
}

// While a line is up the verification cannot start: its button is greyed, so no reply can come
// under one of its boxes.
TEST_F(ChannelTransfer, NoVerificationWhileALineIsUp) {
    start("14");
    frame->mnuchannelsoff->trigger();
    w = nullptr;
    setCell(db(), "setpoints", 3, 14, 9999);
    EXPECT_FALSE(sel->verify->isEnabled());
    testing_support::click(sel->verify);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(setpointRows()[3][14], QVariant(9999));
    EXPECT_TRUE(UnitLine::of(sel->forms).portOpen());
}
