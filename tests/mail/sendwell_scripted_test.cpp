// The sendwell library against loopback servers that play a part: one that never answers,
// and scripted ones that reply out of turn, refuse, or read slowly.
#include "sendwell/SMTP.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(", ").toStdString() << '}';
}

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sendwell::SMTP;

// A loopback socket that listens but never accepts: connections complete, nobody speaks.
class SilentListener {
public:
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::listen(fd_, 4) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { Close(); }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(SendwellUnreachable, ReturnsWithinTheTimeout)
{
    struct Case {
        const char* name;
        bool keepListening;
        const char* cause;
    };
    const Case cases[] = {
        {"nothing listens", false, "failed: cannot connect to 127.0.0.1:"},
        {"server never greets", true, "failed: greeting: no reply within 300 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentListener listener;
        ASSERT_GT(listener.port(), 0);
        if (!c.keepListening)
            listener.Close(); // the port is now free, connections are refused
        SMTP smtp;
        const auto start = Clock::now();
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Alarm", "Body",
                      listener.port(), 300ms);
        EXPECT_LT(Clock::now() - start, 2s);
        EXPECT_EQ(smtp.LastResult().rfind(c.cause, 0), 0u) << smtp.LastResult();
    }
}

// How fast a scripted server takes what it is sent: at most `bytes` every `every`, from a receive
// buffer no larger, and nothing more once it has read `readsAtMost` bytes. No pace: as it comes.
struct Pace {
    std::size_t bytes = 0;
    std::chrono::milliseconds every{0};
    std::size_t readsAtMost = SIZE_MAX;
};

// A loopback server that plays a script: one reply after another, the first as the greeting,
// each next one to the next command or to the end of the message (when it answers early, one
// more to the message's first line); a reply of several lines ("354 go on\r\n250 ok") goes in
// one write. Once the script is used up it stays silent. It records the verbs it received
// ("message" for the message text) and the argument of HELO.
class ScriptedServer {
public:
    enum class Early { No, AtTheMessage };
    explicit ScriptedServer(std::vector<std::string> replies, Pace pace = {},
                            Early early = Early::No)
        : replies_(std::move(replies)), pace_(pace), early_(early)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The accepted connection inherits the small buffer, so the sender feels the pace.
        const int buffer = static_cast<int>(pace_.bytes);
        if (listener_ >= 0 && buffer > 0)
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::listen(listener_, 1) == 0
            && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer()
    {
        stop_ = true;
        thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    int port() const { return port_; }
    QStringList received() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    std::string hello() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return hello_;
    }

private:
    // False once the client has gone or the test is over.
    bool Wait(int fd)
    {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void Reply(int fd)
    {
        if (next_ >= replies_.size())
            return;
        const std::string line = replies_[next_++] + "\r\n";
        [[maybe_unused]] const ssize_t n = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    }
    void Serve()
    {
        if (listener_ < 0 || !Wait(listener_))
            return;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return;
        Reply(fd);
        std::string inbox;
        bool inMessage = false, answerFirstLine = false;
        std::size_t allowance = 0, taken = 0;
        auto tick = Clock::now();
        while (Wait(fd)) {
            char buffer[4096];
            if (taken >= pace_.readsAtMost) {
                while (!stop_)
                    std::this_thread::sleep_for(20ms);
                break;
            }
            std::size_t room = std::min(sizeof buffer, pace_.readsAtMost - taken);
            if (pace_.bytes > 0) {
                if (allowance == 0) {
                    std::this_thread::sleep_until(tick += pace_.every);
                    allowance = pace_.bytes;
                }
                room = std::min(room, allowance);
            }
            const ssize_t n = ::recv(fd, buffer, room, 0);
            if (n <= 0)
                break;
            taken += static_cast<std::size_t>(n);
            allowance -= std::min(allowance, static_cast<std::size_t>(n));
            inbox.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = inbox.find("\r\n")) != std::string::npos) {
                const std::string line = inbox.substr(0, end);
                inbox.erase(0, end + 2);
                if (inMessage) {
                    if (line != ".") {
                        if (std::exchange(answerFirstLine, false))
                            Reply(fd);
                        continue;
                    }
                    inMessage = false;
                    Record("message");
                    Reply(fd);
                    continue;
                }
                const std::string verb = line.substr(0, line.find(' '));
                Record(verb);
                if (verb == "HELO") {
                    std::lock_guard<std::mutex> lock(mutex_);
                    hello_ = line.substr(5);
                }
                const bool toData = next_ < replies_.size() && replies_[next_].rfind("354", 0) == 0;
                Reply(fd);
                inMessage = verb == "DATA" && toData;
                answerFirstLine = inMessage && early_ == Early::AtTheMessage;
            }
        }
        ::close(fd);
    }
    void Record(const std::string& verb)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_ << QString::fromStdString(verb);
    }

    const std::vector<std::string> replies_;
    const Pace pace_;
    const Early early_;
    std::size_t next_ = 0;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QStringList received_;
    std::string hello_;
    std::thread thread_;
};

// A refusal at every step, and silence where a reply is due: each ends the conversation with
// its reason, leaves politely where the server still listens, and sends nothing further.
TEST(SendwellScripted, RefusalOrSilenceAtEveryStep)
{
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        std::string result;
        QStringList received;
    };
    const QStringList upToData{"HELO", "MAIL", "RCPT", "DATA"};
    const Case cases[] = {
        {"greeting refused", {"554 no service here", "221 bye"},
         "failed: greeting refused: 554 no service here", {"QUIT"}},
        {"HELO refused", {"220 ready", "501 bad name", "221 bye"},
         "failed: HELO refused: 501 bad name", {"HELO", "QUIT"}},
        {"MAIL refused", {"220 ready", "250 hello", "550 sender refused", "221 bye"},
         "failed: MAIL FROM refused: 550 sender refused", {"HELO", "MAIL", "QUIT"}},
        {"RCPT refused", {"220 ready", "250 hello", "250 ok", "550 no such user", "221 bye"},
         "failed: RCPT TO refused: 550 no such user", {"HELO", "MAIL", "RCPT", "QUIT"}},
        {"DATA refused", {"220 ready", "250 hello", "250 ok", "250 ok", "554 no data", "221 bye"},
         "failed: DATA refused: 554 no data", upToData + QStringList{"QUIT"}},
        {"end of data refused",
         {"220 ready", "250 hello", "250 ok", "250 ok", "354 go on", "552 too big", "221 bye"},
         "failed: message refused: 552 too big", upToData + QStringList{"message", "QUIT"}},
        {"silence after DATA", {"220 ready", "250 hello", "250 ok", "250 ok"},
         "failed: DATA: no reply within 1500 ms", upToData},
        {"silence after the end of data", {"220 ready", "250 hello", "250 ok", "250 ok", "354 go on"},
         "failed: message: no reply within 1500 ms", upToData + QStringList{"message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.replies);
        ASSERT_GT(server.port(), 0);
        SMTP smtp;
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Alarm", "Body",
                      server.port(), 1500ms);
        EXPECT_EQ(smtp.LastResult(), c.result);
        EXPECT_EQ(server.received(), c.received);
    }
}

// Without pipelining a reply answers the command just sent. A server that speaks out of turn (its
// replies all sent ahead, or a 250 sent with the 354) and then refuses the message, and one whose
// reply lines carry different codes, have the send fail; the message text never reaches an
// out-of-turn server.
TEST(SendwellScripted, OutOfTurnOrMixedRepliesAreNoAcceptance)
{
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        std::string result;
        QStringList received;
    };
    const QStringList upToData{"HELO", "MAIL", "RCPT", "DATA"};
    const Case cases[] = {
        {"every reply sent with the greeting",
         {"220 ready\r\n250 hello\r\n250 ok\r\n250 ok\r\n354 go on\r\n250 queued", "250 hello",
          "250 ok", "250 ok", "354 go on", "550 refused", "221 bye"},
         "failed: HELO: the server spoke out of turn: 250 hello", {}},
        {"a 250 sent with the 354",
         {"220 ready", "250 hello", "250 ok", "250 ok", "354 go on\r\n250 queued", "550 refused",
          "221 bye"},
         "failed: message: the server spoke out of turn: 250 queued", upToData},
        {"recipient refused, then accepted",
         {"220 ready", "250 hello", "250 ok", "550-no such user\r\n250 ok", "354 go on",
          "250 queued", "221 bye"},
         "failed: RCPT TO: reply lines with different codes: 550-no such user\n250 ok",
         {"HELO", "MAIL", "RCPT"}},
        {"message refused, then accepted",
         {"220 ready", "250 hello", "250 ok", "250 ok", "354 go on", "550-rejected\r\n250 queued",
          "221 bye"},
         "failed: message: reply lines with different codes: 550-rejected\n250 queued",
         upToData + QStringList{"message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.replies);
        ASSERT_GT(server.port(), 0);
        SMTP smtp;
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Alarm", "Body",
                      server.port(), 1500ms);
        EXPECT_EQ(smtp.LastResult(), c.result);
        EXPECT_EQ(server.received(), c.received);
    }
}

// A message bigger than the socket buffers hold (a send buffer grows to 4 MB here), so that a
// slow reader keeps the sender waiting.
std::string BigBody()
{
    std::string body;
    for (int i = 0; i < 45000; ++i)
        body += std::string(98, 'x') + "\r\n";
    return body;
}

// A big message to a server that reads it slowly: while it goes on taking bytes the send goes
// on, and the reply is awaited from when it has them all, however much longer than the time-out
// the whole takes. At this pace the socket would turn writable only after more than twice the
// time-out. A server that stops reading has the send fail once nothing has moved for the
// time-out.
TEST(SendwellScripted, SlowButMovingSendGoesOn)
{
    const std::string body = BigBody();
    struct Case {
        const char* name;
        Pace pace;
        std::string result;
        QStringList received;
    };
    const QStringList upToData{"HELO", "MAIL", "RCPT", "DATA"};
    const Case cases[] = {
        {"16 kB every 10 ms", {16 * 1024, 10ms}, "sent: 250 queued",
         upToData + QStringList{"message", "QUIT"}},
        {"16 kB every 10 ms, then no more after 256 kB", {16 * 1024, 10ms, 256 * 1024},
         "failed: message: send stalled for 200 ms", upToData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server({"220 ready", "250 hello", "250 ok", "250 ok", "354 go on",
                               "250 queued", "221 bye"},
                              c.pace);
        ASSERT_GT(server.port(), 0);
        SMTP smtp;
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Alarm", body,
                      server.port(), 200ms);
        EXPECT_EQ(smtp.LastResult(), c.result);
        EXPECT_EQ(server.received(), c.received);
    }
}

// A server that accepts the message at its first line, while the rest is still on its way, and
// refuses it at the end: the acceptance came before the message was whole, so it is none.
TEST(SendwellScripted, AcceptanceBeforeTheMessageEndsIsNone)
{
    ScriptedServer server({"220 ready", "250 hello", "250 ok", "250 ok", "354 go on", "250 queued",
                           "550 refused", "221 bye"},
                          {16 * 1024, 10ms}, ScriptedServer::Early::AtTheMessage);
    ASSERT_GT(server.port(), 0);
    SMTP smtp;
    smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Alarm", BigBody(),
                  server.port(), 1500ms);
    EXPECT_EQ(smtp.LastResult(), "failed: message: the server spoke out of turn: 250 queued");
    EXPECT_EQ(server.received(), QStringList({"HELO", "MAIL", "RCPT", "DATA"}));
}

// Once the message is accepted, a server that never answers QUIT keeps the caller a few
// seconds at most, not the whole time-out; and a host name without a dot is not a greeting
// name a strict server accepts, so our address stands in for it.
TEST(SendwellScripted, AcceptedMessageWithSilentQuit)
{
    ScriptedServer server({"220 ready", "250 hello", "250 ok", "250 ok", "354 go on", "250 queued"});
    ASSERT_GT(server.port(), 0);
    SMTP smtp;
    const auto start = Clock::now();
    smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Alarm", "Body",
                  server.port(), 20s);
    EXPECT_LT(Clock::now() - start, 15s);
    EXPECT_EQ(smtp.LastResult(), "sent: 250 queued");
    EXPECT_EQ(server.received(), QStringList({"HELO", "MAIL", "RCPT", "DATA", "message", "QUIT"}));

    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    const bool domain
        = QRegularExpression("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$")
              .match(QString::fromLatin1(name))
              .hasMatch();
    EXPECT_EQ(server.hello(), domain ? std::string(name) : std::string("[127.0.0.1]")) << name;
}

} // namespace
