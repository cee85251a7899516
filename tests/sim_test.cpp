// Simulated unit: frame reader, log and the raw pty line.
// Links: unitsim_lib, GTest::gtest (this file has its own main with a QCoreApplication).
#include "sim/DemoPlant.h"
#include "sim/R48Unit.h"
#include "sim/SimUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using unitsim::Frame;
using unitsim::SimUnit;

namespace {

// Runs the event loop until `done` holds or `boundMs` of real time have passed; a bound of
// 500 ms or more is a safety net only and is multiplied by R48_TEST_PATIENCE (default 4).
bool pumpUntil(const std::function<bool()>& done, int boundMs = 2000)
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("R48_TEST_PATIENCE", &ok);
    if (boundMs >= 500)
        boundMs *= ok && factor > 0 ? factor : 4;
    QElapsedTimer t;
    t.start();
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (t.elapsed() > boundMs)
            return false;
        ::usleep(1000);
    }
}

// The program's end of the line, opened the way a serial port is.
class Line {
public:
    explicit Line(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0) {
            termios t{};
            ::tcgetattr(m_fd, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~Line() { close(); }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool ok() const { return m_fd >= 0; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void write(const QByteArray& bytes) const
    {
        ASSERT_EQ(::write(m_fd, bytes.constData(), bytes.size()), bytes.size());
    }
    bool readable() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    QByteArray readAll() const
    {
        QByteArray out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0)
            out.append(buf, n);
        return out;
    }

private:
    int m_fd = -1;
};

QByteArray zs(int n) { return QByteArray(n, 'Z'); }
const QByteArray EOT(1, '\x04');

struct Expected {
    int preamble;
    QByteArray body;
    bool eot;
    int byWrite = -1; // the write that completed it; -1: the last
};

struct FrameCase {
    const char* name;
    std::vector<QByteArray> writes; // each one write on the line
    std::vector<Expected> frames;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class SimFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SimFrames, LogsWhatTheProgramWrites)
{
    qint64 virtualNow = 1500;
    SimUnit sim([&] { return virtualNow; });
    QString error;
    ASSERT_TRUE(sim.open(&error)) << error.toStdString();
    Line line(sim.slavePath());
    ASSERT_TRUE(line.ok());

    QByteArray all;
    for (const QByteArray& w : GetParam().writes) {
        line.write(w);
        all += w;
        ASSERT_TRUE(pumpUntil([&] { return sim.received() == all; }));
        ++virtualNow;
    }
    // A write that leaves a frame open has been held, not logged.
    ASSERT_EQ(sim.frames().size(), GetParam().frames.size());
    for (size_t i = 0; i < sim.frames().size(); ++i) {
        const Frame& got = sim.frames()[i];
        const Expected& want = GetParam().frames[i];
        EXPECT_EQ(got.preamble, want.preamble) << i;
        EXPECT_EQ(got.body, want.body) << i << " " << unitsim::printable(got.body).toStdString();
        EXPECT_EQ(got.eot, want.eot) << i;
        const int byWrite = want.byWrite >= 0 ? want.byWrite : int(GetParam().writes.size()) - 1;
        EXPECT_EQ(got.at, 1500 + byWrite) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimFrames,
    ::testing::Values(
        FrameCase{"ConnectRequest", {zs(30) + "CONNECTK" + EOT}, {{30, "CONNECTK", true}}},
        FrameCase{"IdentityRequestAlone", {"K"}, {{0, "K", false}}},
        FrameCase{"TwoFramesOneWrite", {zs(30) + "CONNECTK" + EOT + "K"}, {{30, "CONNECTK", true}, {0, "K", false}}},
        FrameCase{"PollsBackToBack", {"F" + EOT + "T" + EOT + EOT}, {{0, "F", true}, {0, "T", true}, {0, "", true}}},
        FrameCase{"SplitBeforeEot", {zs(30) + "CONN", "ECTK" + EOT}, {{30, "CONNECTK", true}}},
        FrameCase{"SplitInsideZRun", {zs(12), zs(49) + "d12,3" + EOT}, {{61, "d12,3", true}}},
        FrameCase{"DisconnectThenConnect", {zs(34) + "ATH" + zs(30) + "CONNECTK" + EOT},
                  {{34, "ATH", false}, {30, "CONNECTK", true}}},
        FrameCase{"AcceptThenChannelSend", {"X" + zs(61) + "dabc" + EOT}, {{0, "X", false}, {61, "dabc", true}}},
        FrameCase{"FrontKeyByte", {QByteArray(1, char(163)) + QByteArray(1, char(164))},
                  {{0, QByteArray(1, char(163)), false}, {0, QByteArray(1, char(164)), false}}},
        FrameCase{"FrontKeyWithPreamble", {zs(41) + "g:" + zs(41) + "h?"}, {{41, "g:", false}, {41, "h?", false}}},
        FrameCase{"ModemLines", {"+++", "ATH0\r\nATX4DT5551234\r\n"},
                  {{0, "+++", false, 0}, {0, "ATH0\r\n", false}, {0, "ATX4DT5551234\r\n", false}}},
        // A body that starts with 'Z' cannot be told from the run.
        FrameCase{"BodyStartingWithZ", {zs(85) + "Zq" + EOT}, {{86, "q", true}}},
        FrameCase{"HeldUntilEot", {zs(61) + "d1,2"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimUnit, StrayTextEndsAfterQuietGap)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    Line line(sim.slavePath());
    line.write(zs(4) + "WHAT");
    ASSERT_TRUE(pumpUntil([&] { return !sim.frames().empty(); }));
    EXPECT_EQ(sim.frames()[0].preamble, 4);
    EXPECT_EQ(sim.frames()[0].body, "WHAT");
    EXPECT_FALSE(sim.frames()[0].eot);
    // The next command starts clean.
    line.write("K");
    ASSERT_TRUE(pumpUntil([&] { return sim.frames().size() == 2; }));
    EXPECT_EQ(sim.frames()[1].body, "K");
}

TEST(SimUnit, SignalsEachFrameAndClearsLog)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    std::vector<QByteArray> seen;
    QObject::connect(&sim, &SimUnit::frameReceived, [&](const Frame& f) { seen.push_back(f.body); });
    Line line(sim.slavePath());
    line.write("F" + EOT + "V");
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<QByteArray>{"F", "V"}));
    sim.clearLog();
    EXPECT_TRUE(sim.frames().empty());
    EXPECT_TRUE(sim.received().isEmpty());
}

TEST(SimUnit, SendsBytesUnchanged)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    Line line(sim.slavePath());
    ASSERT_TRUE(pumpUntil([&] { return sim.peerOpen(); }));

    QByteArray every;
    for (int i = 0; i < 256; ++i)
        every += char(i);
    const QByteArray small = "status\r\n" + EOT + "\x08" + "\r" + "\n" + every;
    sim.send(small);
    QByteArray got;
    ASSERT_TRUE(pumpUntil([&] { got += line.readAll(); return got.size() >= small.size(); }));
    EXPECT_EQ(got, small);

    // More than the pty holds at once: the rest waits for room.
    QByteArray big;
    while (big.size() < 100000)
        big += every;
    sim.send(big);
    sim.send("tail");
    got.clear();
    ASSERT_TRUE(pumpUntil([&] { got += line.readAll(); return got.size() >= big.size() + 4; }));
    EXPECT_EQ(got, big + "tail");
}

TEST(SimUnit, ChunkingSplitsWrites)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    // The gaps run on our own scheduler, so each chunk is read whole before the next goes out,
    // however slow the machine.
    std::vector<std::pair<qint64, std::function<void()>>> armed;
    sim.setScheduler([&](qint64 ms, std::function<void()> fn) { armed.emplace_back(ms, std::move(fn)); });
    Line line(sim.slavePath());
    ASSERT_TRUE(pumpUntil([&] { return sim.peerOpen(); }));
    sim.setChunking(4, 5);
    sim.send("0123456789");
    std::vector<QByteArray> reads;
    QByteArray total;
    std::size_t fired = 0;
    while (total.size() < 10) {
        QByteArray chunk;
        ASSERT_TRUE(pumpUntil([&] { chunk += line.readAll(); return !chunk.isEmpty(); }));
        reads.push_back(chunk);
        total += chunk;
        if (fired < armed.size()) {
            EXPECT_EQ(armed[fired].first, 5);
            // Moved out first: the call arms the next gap, which may move the list.
            const std::function<void()> next = std::move(armed[fired++].second);
            next();
        }
    }
    EXPECT_EQ(fired, 2u);
    EXPECT_EQ(reads, (std::vector<QByteArray>{"0123", "4567", "89"}));
}

// Paced without a split, a reply goes out as the line hands it over: a piece of what 10 ms of the
// line carries at a time, each when its last byte would have arrived, never whole at the end.
TEST(SimUnit, LinePacingHandsAReplyOverAsItArrives)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    std::vector<std::pair<qint64, std::function<void()>>> armed;
    sim.setScheduler([&](qint64 ms, std::function<void()> fn) { armed.emplace_back(ms, std::move(fn)); });
    Line line(sim.slavePath());
    ASSERT_TRUE(pumpUntil([&] { return sim.peerOpen(); }));
    sim.setLinePacing(9600);
    QByteArray reply;
    for (int i = 0; i < 100; ++i)
        reply += char('0' + i % 10);
    sim.send(reply, 40);
    std::vector<QByteArray> reads;
    std::vector<qint64> waits;
    QByteArray total;
    for (std::size_t fired = 0; total.size() < reply.size(); ++fired) {
        ASSERT_LT(fired, armed.size()) << "nothing more armed after " << total.size() << " bytes";
        EXPECT_TRUE(line.readAll().isEmpty()) << "a piece before its time";
        waits.push_back(armed[fired].first);
        const std::function<void()> next = std::move(armed[fired].second);
        next();
        QByteArray piece;
        ASSERT_TRUE(pumpUntil([&] { piece += line.readAll(); return !piece.isEmpty(); }));
        reads.push_back(piece);
        total += piece;
    }
    EXPECT_EQ(total, reply);
    ASSERT_EQ(reads.size(), 12u);  // nine characters in 10 ms at 9600 baud
    for (const QByteArray& r : reads)
        EXPECT_LE(r.size(), 9);
    // The first waits for the delay too; all of them together take the reply's time on the line.
    EXPECT_EQ(waits.front(), 40 + 10);
    EXPECT_EQ(std::accumulate(waits.begin(), waits.end(), qint64(0)), 40 + 105);
}

TEST(SimUnit, DelaysRunOnTheGivenSchedulerInOrder)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    std::vector<std::pair<qint64, std::function<void()>>> armed;
    sim.setScheduler([&](qint64 ms, std::function<void()> fn) { armed.emplace_back(ms, std::move(fn)); });
    Line line(sim.slavePath());
    ASSERT_TRUE(pumpUntil([&] { return sim.peerOpen(); }));

    sim.send("late", 3000);
    sim.send("after");
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].first, 3000);
    EXPECT_TRUE(line.readAll().isEmpty());
    armed[0].second();
    QByteArray got;
    ASSERT_TRUE(pumpUntil([&] { got += line.readAll(); return got.size() >= 9; }));
    EXPECT_EQ(got, "lateafter");
}

// A program started again brings its own clock: a reply that waited on the old one goes out
// then, the unit answers what follows, and the old clock's call comes to nothing.
TEST(SimUnit, ANewSchedulerTakesOverWhatWaitedOnTheOldOne)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    std::vector<std::pair<qint64, std::function<void()>>> old, armed;
    sim.setScheduler([&](qint64 ms, std::function<void()> fn) { old.emplace_back(ms, std::move(fn)); });
    Line line(sim.slavePath());
    ASSERT_TRUE(pumpUntil([&] { return sim.peerOpen(); }));

    sim.send("late", 300);
    sim.send("next");
    ASSERT_EQ(old.size(), 1u);
    sim.setScheduler([&](qint64 ms, std::function<void()> fn) { armed.emplace_back(ms, std::move(fn)); });
    QByteArray got;
    ASSERT_TRUE(pumpUntil([&] { got += line.readAll(); return got.size() >= 8; })) << got.toStdString();
    EXPECT_EQ(got, "latenext");

    sim.send("again", 300);
    ASSERT_EQ(armed.size(), 1u);
    old[0].second();
    QCoreApplication::processEvents();
    EXPECT_TRUE(line.readAll().isEmpty());
    armed[0].second();
    got.clear();
    ASSERT_TRUE(pumpUntil([&] { got += line.readAll(); return got.size() >= 5; }));
    EXPECT_EQ(got, "again");
}

TEST(SimUnit, ClosedLineLosesBytesAndReopens)
{
    SimUnit sim;
    ASSERT_TRUE(sim.open());
    sim.send("nobody"); // port not open yet
    {
        Line line(sim.slavePath());
        ASSERT_TRUE(pumpUntil([&] { return sim.peerOpen(); }));
        line.write("K");
        ASSERT_TRUE(pumpUntil([&] { return sim.frames().size() == 1; }));
        EXPECT_TRUE(line.readAll().isEmpty());
        sim.send("unread");
    }
    ASSERT_TRUE(pumpUntil([&] { return !sim.peerOpen(); }));
    QCoreApplication::processEvents();
    sim.send("closed");
    {
        // Opened, written and closed before the unit looks: the bytes still count.
        Line brief(sim.slavePath());
        brief.write(zs(34) + "ATH");
    }
    ASSERT_TRUE(pumpUntil([&] { return sim.frames().size() == 2; }));
    EXPECT_EQ(sim.frames()[1].preamble, 34);
    EXPECT_EQ(sim.frames()[1].body, "ATH");

    Line again(sim.slavePath());
    ASSERT_TRUE(again.ok());
    again.write("u");
    ASSERT_TRUE(pumpUntil([&] { return sim.frames().size() == 3; }));
    EXPECT_EQ(sim.frames()[2].body, "u");
    EXPECT_TRUE(again.readAll().isEmpty());
    sim.send("now");
    QByteArray got;
    ASSERT_TRUE(pumpUntil([&] { got += again.readAll(); return got.size() >= 3; }));
    EXPECT_EQ(got, "now");
}

TEST(SimUnit, LinkAsMakesWorkingComLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString com3 = dir.filePath(QStringLiteral("COM3"));
    ASSERT_EQ(::symlink("/nonexistent/pts", QFile::encodeName(com3).constData()), 0); // stale
    QFile plain(dir.filePath(QStringLiteral("COM4")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("keep");
    plain.close();
    {
        SimUnit sim;
        ASSERT_TRUE(sim.open());
        QString error;
        ASSERT_TRUE(sim.linkAs(dir.path(), 3, &error)) << error.toStdString();
        EXPECT_EQ(QFileInfo(com3).symLinkTarget(), sim.slavePath());

        EXPECT_FALSE(sim.linkAs(dir.path(), 4, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(sim.linkAs(dir.path(), 0, &error));
        EXPECT_EQ(QFileInfo(com3).symLinkTarget(), sim.slavePath());

        Line line(com3);
        ASSERT_TRUE(line.ok());
        line.write(zs(30) + "CONNECTK" + EOT);
        ASSERT_TRUE(pumpUntil([&] { return sim.frames().size() == 1; }));
        EXPECT_EQ(sim.frames()[0].body, "CONNECTK");
    }
    EXPECT_FALSE(QFileInfo(com3).isSymLink()) << "link removed with the unit";
    QFile kept(dir.filePath(QStringLiteral("COM4")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("COM4")});
}

} // namespace

// Started by hand the unit shows a plant that lives; tests keep their own models.
TEST(DemoPlant, GivesDriftingReadingsAlarmsAndAWeekOfQuarterHourLogs)
{
    unitsim::R48Unit plain;
    EXPECT_TRUE(plain.dataLog.records.empty());
    EXPECT_EQ(plain.status.reading[0], 0);

    unitsim::R48Unit unit;
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 40));
    unitsim::DemoPlant plant(unit, now);
    EXPECT_EQ(unit.dataLog.records.size(), 7u * 24 * 4);
    EXPECT_EQ(unit.powerLog.records.size(), 7u * 24 * 4);
    EXPECT_EQ(unit.dataLog.records.back().time, QByteArray("12:30"));
    EXPECT_EQ(unit.dataLog.records.front().dayMonth, QByteArray("07/12/"));
    EXPECT_GE(unit.alarmLog.records.size(), 3u);
    EXPECT_TRUE(std::any_of(unit.status.alarm.begin(), unit.status.alarm.end(), [](bool a) { return a; }));
    EXPECT_NE(unit.status.reading[0], 0);
    EXPECT_EQ(unit.status.reading[150], -1000);  // no probe there
    EXPECT_GT(unit.plant.suction[0], 0);
    EXPECT_NE(unit.front.lines[2].trimmed(), QString());

    // Its channel store describes the same plant: connected where a probe reads, each room's
    // set point near its reading, the warm freezer above its high alarm, the alarm log's
    // descriptions those of the store.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(unit.channels.field(i, 1), unit.status.reading[size_t(i)] == -1000 ? "0" : "1") << i;
    EXPECT_EQ(unit.channels.field(4, 7), QStringLiteral("Frzr 1"));
    EXPECT_NEAR(unit.channels.field(4, 41).toInt(), unit.status.reading[4], 10);
    // A 2 C room and a freezer are controlled for cooling: field 34, 0 for heating.
    for (int i : {0, 4}) EXPECT_EQ(unit.channels.field(i, 34).toStdString(), "1") << i;
    EXPECT_GT(unit.status.reading[6], unit.channels.field(6, 13).toInt());
    for (const unitsim::AlarmEntry& a : unit.alarmLog.records)
        EXPECT_EQ(QString::fromLatin1(a.description), unit.channels.field(a.channel - 1, 7)) << a.channel;

    const std::array<int, 200> before = unit.status.reading;
    for (int i = 0; i < 5; ++i) plant.step(now.addSecs(3 * (i + 1)));
    EXPECT_NE(unit.status.reading, before);
    EXPECT_EQ(unit.status.date, QStringLiteral("12:40:15 14/12/2026"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A garbled set point echo: the first digit of the value field changed, nothing else, and the
// write marked as answered wrongly; the next echo is right again.
TEST(SimUnit, SetpointEchoGarblesItsValueOnly)
{
    unitsim::R48Unit sim;
    ASSERT_TRUE(sim.open());
    unitsim::ParamEcho::Echo garbled;
    garbled.changeValue = 4;
    sim.setpointWrites.next.push_back(garbled);
    Line line(sim.slavePath());
    const auto echoOf = [&](const QByteArray& write) {
        QByteArray got;
        line.write(zs(61) + write + EOT);
        pumpUntil([&] { got += line.readAll(); return got.endsWith("sret"); });
        return got;
    };
    EXPECT_EQ(echoOf("P12,5,0,1,250,1,"), QByteArray("12,5,0,1,950,1,sret"));
    ASSERT_EQ(sim.setpointWrites.writes.size(), 1u);
    EXPECT_TRUE(sim.setpointWrites.writes.back().echoWrong);
    EXPECT_EQ(echoOf("P12,5,0,1,250,1,"), QByteArray("12,5,0,1,250,1,sret"));
    ASSERT_EQ(sim.setpointWrites.writes.size(), 2u);
    EXPECT_FALSE(sim.setpointWrites.writes.back().echoWrong);
}
