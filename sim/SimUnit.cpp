/*
 * Plays the far end of a serial line on a pseudo-terminal. Bytes from the program pass from
 * readBurst() through the frame reader to deliver(), which logs each frame, signals it and hands
 * it to onFrame(). Replies go the other way: send() cuts them into pieces on one queue, pump()
 * waits out each piece's delay, and writeOut() puts it on the line. While the program has the port
 * closed, the line is only watched; watchPeer() starts reading and hangUp() stops it. open() must
 * succeed before the line can be linked or used.
 */
#include "sim/SimUnit.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace unitsim {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Reads errno at the moment of the call, so callers build the text before any close() or unlink()
// that could change it.
QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool makeRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines and CREAD lets characters in.
    t.c_cflag |= CLOCAL | CREAD;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// How often a closed line is checked for the program opening it again, where
// opens cannot be watched.
constexpr int PeerWatchMs = 20;

} // namespace

SimUnit::SimUnit(std::function<qint64()> nowMs, QObject* parent)
    : QObject(parent)
    , m_nowMs(std::move(nowMs))
{
    m_sinceStart.start();
}

SimUnit::~SimUnit()
{
    // The link is checked against the slave's path and goes while the terminal still exists. The
    // notifiers are deleted before their descriptors are closed, so none is left watching a closed
    // number.
    removeLink();
    delete m_readNotifier;
    delete m_writeNotifier;
    delete m_openNotifier;
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_master >= 0)
        ::close(m_master);
}

qint64 SimUnit::now() const
{
    // Without a clock from the caller, time counts from construction.
    return m_nowMs ? m_nowMs() : m_sinceStart.elapsed();
}

bool SimUnit::open(QString* error)
{
    if (m_master >= 0) {
        setError(error, QStringLiteral("already open"));
        return false;
    }
    // O_NOCTTY keeps the line from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps child processes from holding it open.
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText("posix_openpt"));
        return false;
    }
    char name[256];
    // The slave cannot be opened until it is unlocked, so this comes before the open below.
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
        setError(error, errnoText("pseudo-terminal setup"));
        ::close(fd);
        return false;
    }
    // The far end's settings live with the slave; open it once to make both
    // sides raw (no echo, no CR/LF translation). Closing it again leaves the
    // line "closed" until the program opens it.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0 || !makeRaw(slave) || !makeRaw(fd)) {
        setError(error, errnoText("raw mode"));
        if (slave >= 0)
            ::close(slave);
        ::close(fd);
        return false;
    }
    ::close(slave);
    // readBurst() reads until the line reports nothing more; on a blocking descriptor that last
    // read would stop the event loop.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        setError(error, errnoText("non-blocking mode"));
        ::close(fd);
        return false;
    }

    m_master = fd;
    m_slavePath = QFile::decodeName(name);

    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // Stays off until watchPeer() finds the program on the line.
    m_readNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimUnit::readBurst);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimUnit::writeMore);

    m_quietGap = new QTimer(this);
    m_quietGap->setSingleShot(true);
    m_quietGap->setInterval(QuietGapMs);
    connect(m_quietGap, &QTimer::timeout, this, &SimUnit::flushHeld);

    // A master whose far end is closed reads as hung up for ever, which would
    // keep a read notifier firing; so while closed the line is only watched:
    // for opens and closes of the slave, or failing that on a timer.
    m_peerWatch = new QTimer(this);
    m_peerWatch->setInterval(PeerWatchMs);
    connect(m_peerWatch, &QTimer::timeout, this, &SimUnit::watchPeer);
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // If the watch cannot be set, m_inotify goes back to -1, which is how hangUp() later knows to
    // use the timer.
    if (m_inotify >= 0 && ::inotify_add_watch(m_inotify, name, IN_OPEN | IN_CLOSE) < 0) {
        ::close(m_inotify);
        m_inotify = -1;
    }
    if (m_inotify >= 0) {
        m_openNotifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_openNotifier, &QSocketNotifier::activated, this, [this] {
            char events[4096];
            // The events themselves do not matter, but they must be drained or the notifier would
            // fire again at once. watchPeer() then asks the line for its real state.
            while (::read(m_inotify, events, sizeof events) > 0) {
            }
            watchPeer();
        });
    } else {
        m_peerWatch->start();
    }
    return true;
}

bool SimUnit::peerOpen() const
{
    if (m_master < 0)
        return false;
    // A zero timeout only looks. The master reports POLLHUP while nobody has the slave open.
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return false;
    return (p.revents & POLLHUP) == 0;
}

void SimUnit::readNow()
{
    if (m_master < 0)
        return;
    // Takes in what has arrived without waiting for the event loop; if the line was thought
    // closed, it first checks whether it has been opened.
    if (m_readNotifier->isEnabled())
        readBurst();
    else
        watchPeer();
}

void SimUnit::watchPeer()
{
    if (m_readNotifier->isEnabled())
        return; // already reading
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return;
    if (p.revents & POLLHUP) {
        // Opened, written and closed again before we looked: still take the bytes.
        if (p.revents & POLLIN)
            readBurst();
        return;
    }
    // The program is on the line: from here the notifier does the work, and bytes already waiting
    // are read at once.
    m_peerWatch->stop();
    m_readNotifier->setEnabled(true);
    readBurst();
}

void SimUnit::readBurst()
{
    QByteArray burst;
    bool hungUp = false;
    char buf[4096];
    for (;;) {
        // Everything waiting is gathered into one burst, so the frame reader is fed once and with
        // one time.
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            burst.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        hungUp = true; // EIO: the program closed the port
        break;
    }
    // The hang-up is handled first, but the bytes read before it are still framed and delivered
    // below.
    if (hungUp)
        hangUp();
    if (burst.isEmpty())
        return;
    m_received += burst;
    m_bytesRead += burst.size();
    const std::vector<Frame> done = m_reader.feed(burst, now());
    // Each burst restarts the gap, so a frame still open is flushed only after the line has been
    // quiet for the whole interval.
    if (m_reader.holding())
        m_quietGap->start();
    else
        m_quietGap->stop();
    for (const Frame& f : done)
        deliver(f);
}

void SimUnit::hangUp()
{
    // A hung-up master would fire the read notifier without end. The unwritten rest is dropped so
    // that it does not reach the next program to open the port.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_unwritten.clear();
    discardUnread();
    if (m_inotify < 0)
        m_peerWatch->start();
}

void SimUnit::discardUnread()
{
    // A pty keeps what the program left unread for its next open; a real line
    // does not.
    const int s = ::open(QFile::encodeName(m_slavePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (s < 0)
        return;
    ::tcflush(s, TCIFLUSH);
    ::close(s);
}

void SimUnit::flushHeld()
{
    // The line has gone quiet, so what the reader still holds is taken as a frame of its own.
    if (auto f = m_reader.flush())
        deliver(*f);
}

void SimUnit::deliver(const Frame& frame)
{
    m_frames.push_back(frame);
    const Frame copy = frame; // a handler may clear the log
    // Directly connected listeners see the frame before the unit acts on it.
    emit frameReceived(copy);
    onFrame(copy);
}

void SimUnit::clearLog()
{
    m_frames.clear();
    m_received.clear();
}

void SimUnit::setChunking(int bytes, qint64 gapMs)
{
    // Zero or less switches chunking off. Pieces already queued keep their size and gaps, as
    // send() has cut them.
    m_chunk = bytes > 0 ? bytes : 0;
    m_chunkGapMs = gapMs > 0 ? gapMs : 0;
}

void SimUnit::setSplit(const Split& split)
{
    m_split = true;
    m_splitOptions = split;
    // A piece of 0 bytes would keep the loop in send() from ever advancing, and the random range
    // needs its maximum no lower than its minimum.
    m_splitOptions.minBytes = std::max(1, split.minBytes);
    m_splitOptions.maxBytes = std::max(m_splitOptions.minBytes, split.maxBytes);
    m_splitOptions.maxGapMs = std::max(0, split.maxGapMs);
    m_splitSeed = split.seed;
    // The same seed gives the same cuts and gaps, so a run can be repeated.
    m_random.seed(split.seed);
}

void SimUnit::setQuietGap(int ms)
{
    // The timer is made by open(); before that the call changes nothing.
    if (m_quietGap)
        m_quietGap->setInterval(std::max(1, ms));
}

void SimUnit::releaseHeld()
{
    // Also cancels a hold that no send has used yet.
    m_holdAt = -1;
    if (m_held.isEmpty())
        return;
    // Goes straight to the queue as one piece with no delay, behind whatever is already waiting
    // there.
    m_queue.push_back({std::exchange(m_held, {}), 0, false});
    pump();
}

void SimUnit::sendGathered(const QByteArray& before)
{
    // Must be off before send(), which would otherwise gather the bytes again.
    m_gathering = false;
    send(before + std::exchange(m_gathered, {}));
}

QByteArray SimUnit::takeGathered()
{
    m_gathering = false;
    return std::exchange(m_gathered, {});
}

void SimUnit::send(const QByteArray& data, qint64 delayMs)
{
    if (data.isEmpty())
        return;
    // Gathering comes before holding, and holding before cutting. Gathered bytes lose their delay;
    // sendGathered() sends them without one.
    if (m_gathering) {
        m_gathered += data;
        return;
    }
    if (m_holdAt >= 0) {
        // With a hold at 3, "nocomp" sends "noc" and keeps "omp" for releaseHeld(). The hold is
        // cleared first so that the inner send() is not held as well.
        const int at = std::exchange(m_holdAt, -1);
        m_held = data.mid(at);
        if (at > 0)
            send(data.left(at), delayMs);
        return;
    }
    delayMs = std::max<qint64>(delayMs, 0);
    // When the last of the first `bytes` characters of this send is on the far end, counted from
    // its start, so that the pieces' roundings do not add up.
    const auto wireMs = [this](qsizetype bytes) -> qint64 { return m_baud > 0 ? (bytes * 10000 + m_baud - 1) / m_baud : 0; };
    // Chunking wins over splitting when both are set. With neither and no line speed, the whole
    // reply is one piece.
    if (m_chunk > 0 || !m_split) {
        // A paced line hands a reply over as it arrives, never whole after its whole time.
        const bool paced = m_chunk == 0 && m_baud > 0;
        const qsizetype step = m_chunk > 0 ? m_chunk
                               : paced     ? std::max(1, m_baud * PacedPieceMs / 10000)
                                           : data.size();
        for (qsizetype i = 0; i < data.size(); i += step) {
            const bool first = i == 0;
            const QByteArray piece = data.mid(i, step);
            // The difference of two running totals. At 9600 baud one byte takes 2 ms and two take
            // 3, both rounded up, so the second byte adds 1 ms and not 2.
            const qint64 wire = paced ? wireMs(i + piece.size()) - wireMs(i) : wireMs(piece.size());
            // Only the first piece carries the reply delay. The others are marked as scheduled, so
            // even with no delay they go through the clock and not out in the same call.
            m_queue.push_back({piece, (first ? delayMs : paced ? 0 : m_chunkGapMs) + wire, !first});
        }
        pump();
        return;
    }
    std::uniform_int_distribution<int> size(m_splitOptions.minBytes, m_splitOptions.maxBytes);
    std::uniform_int_distribution<int> gap(0, m_splitOptions.maxGapMs);
    for (qsizetype i = 0; i < data.size();) {
        const bool first = i == 0;
        const QByteArray piece = data.mid(i, size(m_random));
        // The last piece may be shorter than the size drawn, so the position moves by what was
        // really cut.
        Chunk c{piece, (first ? delayMs : 0) + wireMs(i + piece.size()) - wireMs(i), !first};
        i += piece.size();
        // Paced pieces wait on the scheduler's clock; the others only let the reader look.
        if (!first && m_baud == 0)
            c.gapMs = gap(m_random);
        m_queue.push_back(c);
    }
    pump();
}

void SimUnit::pump()
{
    // One wait at a time, and nothing new while earlier bytes are unwritten: this keeps replies in
    // the order they were sent.
    while (!m_waiting && m_unwritten.isEmpty() && !m_queue.empty()) {
        Chunk& p = m_queue.front();
        if (p.gapMs >= 0) {
            const int gap = p.gapMs;
            // Marks the gap as taken, so the next pass writes the piece. Clearing scheduled spares
            // it a second wait on the scheduler.
            p.gapMs = -1;
            p.scheduled = false;
            m_waiting = m_realGap = true;
            // Gaps run on real time even under a test's clock. The generation number makes the
            // callback do nothing if dropPending() ran meanwhile.
            QTimer::singleShot(std::chrono::milliseconds(gap), this, [this, g = m_sendGeneration] {
                if (g != m_sendGeneration)
                    return;
                m_waiting = m_realGap = false;
                pump();
            });
            return;
        }
        if (p.scheduled || p.delayMs > 0) {
            const qint64 delay = p.delayMs;
            // Cleared before the wait for the same reason: when pump() comes back to this piece it
            // must write it, not wait again.
            p.scheduled = false;
            p.delayMs = 0;
            m_waiting = true;
            schedule(delay, [this, g = m_sendGeneration] {
                if (g != m_sendGeneration)
                    return;
                m_waiting = false;
                pump();
            });
            return;
        }
        const QByteArray bytes = std::move(p.bytes);
        // Removed before writing; from here only m_unwritten keeps any part the line did not take.
        m_queue.pop_front();
        writeOut(bytes);
    }
}

qint64 SimUnit::bytesQueuedEnd() const
{
    // The value m_bytesWritten reaches once all this is out, if none is lost: 100 written, 20
    // unwritten and pieces of 10 and 5 give 135. Held and gathered bytes are not counted.
    qint64 end = m_bytesWritten + m_unwritten.size();
    for (const Chunk& c : m_queue)
        end += c.bytes.size();
    return end;
}

void SimUnit::dropPending()
{
    // A running wait cannot be called back, so the new generation turns its callback into nothing.
    // With m_waiting cleared, the next send() can start at once.
    ++m_sendGeneration;
    m_queue.clear();
    m_unwritten.clear();
    m_waiting = m_realGap = false;
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void SimUnit::schedule(qint64 delayMs, std::function<void()> fn)
{
    if (!m_scheduler) {
        QTimer::singleShot(std::chrono::milliseconds(delayMs), this, std::move(fn));
        return;
    }
    QPointer<SimUnit> self(this);
    // The scheduler may call back after the unit is gone or has been given another clock; the
    // guarded pointer and the clock number catch both cases.
    m_scheduler(delayMs, [self, clock = m_clock, fn = std::move(fn)] {
        if (self && self->m_clock == clock)
            fn();
    });
}

void SimUnit::setScheduler(Scheduler scheduler)
{
    m_scheduler = std::move(scheduler);
    // Callbacks still held by the old scheduler carry the old number and do nothing when they run.
    ++m_clock;
    // The old clock's wait would never end: the unit would answer nothing more.
    if (m_waiting && !m_realGap) {
        m_waiting = false;
        // The piece had its delay cleared when its wait began, so it goes out now and does not
        // wait again on the new clock.
        pump();
    }
}

void SimUnit::writeOut(const QByteArray& bytes)
{
    if (!peerOpen())
        return; // nobody on the line: lost, as on a real one
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_master, p, static_cast<size_t>(left));
        if (n > 0) {
            m_bytesWritten += n;
            p += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The line is full: the rest is kept and the write notifier carries on when there is
            // room. Until then pump() sends nothing further.
            m_unwritten = QByteArray(p, left);
            m_writeNotifier->setEnabled(true);
        }
        return; // any other failure: the line is gone
    }
}

void SimUnit::writeMore()
{
    // A write notifier fires for as long as there is room, so it is on only while bytes wait;
    // writeOut() turns it on again if some are left.
    m_writeNotifier->setEnabled(false);
    const QByteArray rest = std::move(m_unwritten);
    m_unwritten.clear();
    writeOut(rest);
    if (m_unwritten.isEmpty())
        pump();
}

bool SimUnit::linkAs(const QString& folder, int port, QString* error)
{
    if (m_master < 0) {
        setError(error, QStringLiteral("not open"));
        return false;
    }
    if (port < 1) {
        setError(error, QStringLiteral("bad port number %1").arg(port));
        return false;
    }
    const QDir dir(folder);
    if (!dir.exists()) {
        setError(error, QStringLiteral("no folder %1").arg(folder));
        return false;
    }
    const QString path = dir.absoluteFilePath(QStringLiteral("COM%1").arg(port));
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the name itself and not at its target, so a link left pointing nowhere can be
    // replaced, while a real file is refused.
    if (::lstat(native.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        setError(error, QStringLiteral("%1 exists and is not a link").arg(path));
        return false;
    }
    // Made aside and renamed over, so an old link is replaced in one step.
    const QByteArray aside = QFile::encodeName(
        dir.absoluteFilePath(QStringLiteral(".COM%1.%2.link").arg(port).arg(::getpid())));
    ::unlink(aside.constData());
    // The temporary name carries the process ID, so two processes linking the same port do not
    // collide. It is in the same folder, as the rename needs.
    if (::symlink(QFile::encodeName(m_slavePath).constData(), aside.constData()) != 0) {
        setError(error, errnoText("symlink"));
        return false;
    }
    if (::rename(aside.constData(), native.constData()) != 0) {
        setError(error, errnoText("rename"));
        ::unlink(aside.constData());
        return false;
    }
    // A link under another name goes only once the new one stands. removeLink() works from
    // m_linkPath, so this comes before the new path is noted.
    if (!m_linkPath.isEmpty() && m_linkPath != path)
        removeLink();
    m_linkPath = path;
    return true;
}

void SimUnit::removeLink()
{
    if (m_linkPath.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(m_linkPath);
    char target[512];
    // readlink adds no terminator, so the length it returns marks the end of the target.
    const ssize_t n = ::readlink(native.constData(), target, sizeof target - 1);
    // Only our own link: a later run may have taken the name meanwhile.
    if (n > 0 && QFile::decodeName(QByteArray(target, n)) == m_slavePath)
        ::unlink(native.constData());
    m_linkPath.clear();
}

} // namespace unitsim
