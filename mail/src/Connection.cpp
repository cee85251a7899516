#include "Connection.h"

#include "Addresses.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstddef>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sendwell::detail {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A server that never ends its reply must not make us buffer without limit.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;

// How often a wait looks whether the server has taken more of what we sent. Readiness alone
// says too little: the socket turns writable only once a third of a send buffer of megabytes
// has gone, which takes longer than the time-out at a slow but steady pace.
constexpr milliseconds kProgressLook{100};

std::string ErrnoText(int error)
{
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text;
}

int PollMillis(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left) + 1;
}

// Waits for the socket to become ready; false when the deadline passes first.
bool WaitFor(int fd, short events, Clock::time_point deadline, std::string& error)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, PollMillis(deadline));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR) {
            error = ErrnoText(errno);
            return false;
        }
        if (Clock::now() >= deadline) {
            error.clear();
            return false;
        }
    }
}

// Bytes we wrote that the server has not acknowledged yet; -1 when unknown.
int Unacknowledged(int fd)
{
    int bytes = 0;
    return ::ioctl(fd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

} // namespace

Connection::~Connection()
{
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
    }
}

bool Connection::Open(in_addr address, int port, std::string& error)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = "no socket: " + ErrnoText(errno);
        return false;
    }
    // No bind: the system picks the local address, which also works where the host
    // name resolves to a loopback address.
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    remote.sin_addr = address;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EINTR) {
        error = ErrnoText(errno);
        return false;
    }
    if (!WaitFor(fd_, POLLOUT, Clock::now() + timeout_, error)) {
        if (error.empty())
            error = "no connection within " + std::to_string(timeout_.count()) + " ms";
        return false;
    }
    int soError = 0;
    socklen_t length = sizeof soError;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &length) != 0)
        soError = errno;
    if (soError != 0) {
        error = ErrnoText(soError);
        return false;
    }
    return true;
}

std::string Connection::HelloName() const
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0 && IsDomain(name, true))
        return name;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = "127.0.0.1";
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    return std::string("[") + text + "]";
}

bool Connection::Send(std::string_view bytes, std::string& error)
{
    auto deadline = Clock::now() + timeout_;
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            deadline = Clock::now() + timeout_;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = "send failed: " + ErrnoText(errno);
            return false;
        }
        if (!Await(POLLOUT, deadline, timeout_, error)) {
            if (error.empty())
                error = "send stalled for " + std::to_string(timeout_.count()) + " ms";
            return false;
        }
    }
    return true;
}

bool Connection::Await(short events, Clock::time_point& deadline, milliseconds limit,
                       std::string& error)
{
    int unacknowledged = Unacknowledged(fd_);
    for (;;) {
        if (WaitFor(fd_, events, std::min(deadline, Clock::now() + kProgressLook), error))
            return true;
        if (!error.empty())
            return false;
        const int left = Unacknowledged(fd_);
        if (left >= 0 && left < unacknowledged)
            deadline = Clock::now() + limit;
        unacknowledged = left;
        if (Clock::now() >= deadline)
            return false;
    }
}

int Connection::ReadSome(std::string& error)
{
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            inbox_.append(buffer, static_cast<std::size_t>(n));
            return 1;
        }
        if (n == 0) {
            error = "connection closed by the server";
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        error = "receive failed: " + ErrnoText(errno);
        return -1;
    }
}

bool Connection::SpokeOutOfTurn(std::string& line)
{
    std::string ignored; // a closed or broken connection shows at the next send or reply
    while (inbox_.size() <= kMaxReplyBytes && ReadSome(ignored) > 0) {
    }
    if (inbox_.empty())
        return false;
    line = inbox_.substr(0, inbox_.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool Connection::Receive(Reply& reply, std::string& error, std::optional<milliseconds> wait)
{
    const milliseconds limit = wait && *wait < timeout_ ? *wait : timeout_;
    auto deadline = Clock::now() + limit;
    reply = Reply{};
    for (;;) {
        std::size_t end;
        while ((end = inbox_.find('\n')) != std::string::npos) {
            std::string line = inbox_.substr(0, end);
            inbox_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() < 3 || line.find_first_not_of("0123456789") < 3
                || (line.size() > 3 && line[3] != ' ' && line[3] != '-')) {
                error = "malformed reply: " + line;
                return false;
            }
            // Which line would count is anybody's guess: "550-" then "250" is no acceptance.
            if (!reply.text.empty() && reply.text.compare(0, 3, line, 0, 3) != 0) {
                error = "reply lines with different codes: " + reply.text + '\n' + line;
                return false;
            }
            if (!reply.text.empty())
                reply.text += '\n';
            reply.text += line;
            if (line.size() == 3 || line[3] == ' ') {
                reply.code = std::stoi(line.substr(0, 3));
                return true;
            }
        }
        if (inbox_.size() + reply.text.size() > kMaxReplyBytes) {
            error = "reply too long";
            return false;
        }
        const int read = ReadSome(error);
        if (read < 0)
            return false;
        if (read > 0)
            continue;
        if (!Await(POLLIN, deadline, limit, error)) {
            if (error.empty())
                error = "no reply within " + std::to_string(limit.count()) + " ms";
            return false;
        }
    }
}

} // namespace sendwell::detail
