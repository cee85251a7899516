#pragma once

#include "sim/Frame.h"
#include "sim/FrameReader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <random>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace unitsim {

// The simulated unit on the master side of a pseudo-terminal. The program opens
// the slave side (directly or through a COM<N> link) as its serial port.
//
// Like a real line, bytes only flow while somebody holds the far end open: what
// the unit sends while the port is closed is lost, and what the program had not
// read when it closed the port is discarded.
class SimUnit : public QObject {
    Q_OBJECT
public:
    // Runs `fn` after `delayMs` on some clock (a test's virtual clock, say).
    using Scheduler = std::function<void(qint64 delayMs, std::function<void()> fn)>;

    // `nowMs` stamps the log; by default milliseconds since construction.
    explicit SimUnit(std::function<qint64()> nowMs = {}, QObject* parent = nullptr);
    ~SimUnit() override;

    bool open(QString* error = nullptr);
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Makes folder/COM<port> a symbolic link to the slave side, replacing an old
    // link there (never a file). The link is removed again on destruction.
    bool linkAs(const QString& folder, int port, QString* error = nullptr);
    QString linkPath() const { return m_linkPath; }

    // True while somebody holds the slave side open.
    bool peerOpen() const;

    // Reads what the far end has written so far at once, without the event loop (for a
    // test whose clock stands still in a blocking pause).
    void readNow();

    // Queues bytes for the program. Sends go out in call order; `delayMs` counts
    // from when everything sent before has gone out. Without a delay and with
    // nothing queued the bytes are written at once.
    void send(const QByteArray& data, qint64 delayMs = 0);

    // Later sends go out in writes of `bytes` (0 = whole), each after the one
    // before plus `gapMs`; every chunk after the first waits for the scheduler,
    // so the reader gets a chance to see it on its own.
    void setChunking(int bytes, qint64 gapMs = 0);

    // Splits later sends the way a serial line hands them over: pieces of `minBytes` to
    // `maxBytes` (seeded random), each after a real-time gap of 0 to `maxGapMs`, so the reader
    // gets a chance to take each on its own. Explicit chunking (setChunking) wins over it.
    struct Split {
        quint64 seed = 1;
        int minBytes = 1;
        int maxBytes = 64;
        int maxGapMs = 2;
    };
    void setSplit(const Split& split);
    void clearSplit() { m_split = false; }
    bool splitting() const { return m_split; }
    // A split reply is on its way in real time (a piece waits for its gap or for the pty).
    bool inFlight() const { return m_realGap || !m_unwritten.isEmpty(); }
    quint64 splitSeed() const { return m_splitSeed; }

    // The next send goes out up to `at` bytes only; the rest waits for releaseHeld(), so that a
    // test can see the far end read the first part on its own (a reply cut at a chosen point).
    void holdNextAfter(int at) { m_holdAt = at; }
    bool holding() const { return m_holdAt >= 0 || !m_held.isEmpty(); }
    void releaseHeld();

    // Later sends are kept back, in order, until sendGathered(), which sends `before` and them
    // as one send: a late reply and the next one back to back (holdNextAfter then cuts it).
    void gather() { m_gathering = true; }
    bool gathering() const { return m_gathering; }
    const QByteArray& gathered() const { return m_gathered; }
    void sendGathered(const QByteArray& before = {});
    // Ends gathering and hands over what was kept back, unsent: a test that decides how and when
    // the unit's reply goes out.
    QByteArray takeGathered();

    // Line pacing at `baud` (10 bits a character; 0 = off): every send goes out in pieces as a
    // line hands it over, each when its last byte would have arrived, on the scheduler's clock.
    // The pieces are those of the split or of explicit chunking; else what the line carries in
    // PacedPieceMs (at least one byte).
    void setLinePacing(int baud) { m_baud = baud > 0 ? baud : 0; }
    static constexpr int PacedPieceMs = 10;

    // Everything queued for the program and not yet written goes: for a scheduler whose clock
    // has gone (a test's program replaced), a send waiting on it would hold back every later one.
    void dropPending();

    // Clock for delays and chunk gaps; by default real-time single-shot timers.
    // A new clock (a program started again): what waited on the old one goes on now.
    void setScheduler(Scheduler scheduler);

    const std::vector<Frame>& frames() const { return m_frames; }
    QByteArray received() const { return m_received; }
    // Every byte read from the far end, and written to it, since the unit opened (clearLog
    // leaves them).
    qint64 bytesRead() const { return m_bytesRead; }
    qint64 bytesWritten() const { return m_bytesWritten; }
    // Where what is sent now ends on the line, counted as bytesWritten() counts: behind every
    // earlier send still waiting (a send kept back by holdNextAfter or gather() not counted).
    qint64 bytesQueuedEnd() const;
    void clearLog();

    qint64 now() const;

    // Held bytes without EOT end as a frame after this much real time of silence.
    static constexpr int QuietGapMs = 200;
    // A shorter gap for tests that send many frames without EOT.
    void setQuietGap(int ms);

signals:
    void frameReceived(const unitsim::Frame& frame);

protected:
    // The unit's reaction to a command; replies slot in here.
    virtual void onFrame(const Frame& frame) { Q_UNUSED(frame); }

private:
    struct Chunk {
        QByteArray bytes;
        qint64 delayMs = 0;
        bool scheduled = false; // goes through the scheduler even with no delay
        int gapMs = -1;         // >= 0: waits this long in real time first (split replies)
    };

    void readBurst();
    void hangUp();
    void watchPeer();
    void deliver(const Frame& frame);
    void flushHeld();
    void pump();
    void writeOut(const QByteArray& bytes);
    void writeMore();
    void schedule(qint64 delayMs, std::function<void()> fn);
    void discardUnread();
    void removeLink();

    std::function<qint64()> m_nowMs;
    QElapsedTimer m_sinceStart;
    Scheduler m_scheduler;

    int m_master = -1;
    bool m_gathering = false;
    QByteArray m_gathered;
    QString m_slavePath;
    QString m_linkPath;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    int m_inotify = -1; // opens and closes of the slave
    QSocketNotifier* m_openNotifier = nullptr;
    QTimer* m_peerWatch = nullptr;
    QTimer* m_quietGap = nullptr;

    FrameReader m_reader;
    std::vector<Frame> m_frames;
    QByteArray m_received;
    qint64 m_bytesRead = 0, m_bytesWritten = 0;

    int m_chunk = 0;
    qint64 m_chunkGapMs = 0;
    std::deque<Chunk> m_queue;
    QByteArray m_unwritten; // rest of a write the pty could not take yet
    bool m_waiting = false; // a chunk is waiting for the scheduler
    quint64 m_clock = 0;    // which scheduler: one given up on lets nothing go any more
    bool m_realGap = false; // ... for a real-time gap of a split reply
    quint64 m_sendGeneration = 0; // a wait begun before dropPending() ends nothing

    bool m_split = false;
    Split m_splitOptions;
    quint64 m_splitSeed = 0;
    std::mt19937_64 m_random;
    int m_baud = 0;
    int m_holdAt = -1;
    QByteArray m_held;
};

} // namespace unitsim
