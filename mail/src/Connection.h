#pragma once
// The SMTP connection: a non-blocking socket whose every wait (connect, a stalled send, a
// reply) is bounded by the time-out, and the server's replies read whole.
// Sending and awaiting a reply wait for the time-out without progress: while the server
// takes bytes we sent, the clock starts again.
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <string_view>

namespace sendwell::detail {

struct Reply {
    int code = 0;
    std::string text; // every line, without line ends, joined by '\n'
};

class Connection {
public:
    explicit Connection(std::chrono::milliseconds timeout) : timeout_(timeout) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open(in_addr address, int port, std::string& error);
    // The name we greet with: the host name when it is a domain name (letters, digits and
    // hyphens in labels joined by dots, at least two labels), else the address literal of our
    // end of the connection; strict servers refuse a bare host name.
    std::string HelloName() const;
    // True when the server has sent something since its last reply was read, nothing having
    // asked for it; `line` is its first line. Waits for nothing.
    bool SpokeOutOfTurn(std::string& line);
    // A stalled send fails after the time-out; a slow but moving one goes on.
    bool Send(std::string_view bytes, std::string& error);
    // Reads one whole reply, multi-line ones included, within the time-out (or the shorter
    // wait given) from when the server has taken all we sent. The lines of a reply must all
    // carry the same code.
    bool Receive(Reply& reply, std::string& error,
                 std::optional<std::chrono::milliseconds> wait = std::nullopt);

private:
    // Waits for the events until the deadline; each time the server has taken more of what
    // we sent, the deadline moves to limit from then. False with no error when it passed.
    bool Await(short events, std::chrono::steady_clock::time_point& deadline,
               std::chrono::milliseconds limit, std::string& error);
    // Adds to the inbox what has arrived, without waiting: 1 when something had, 0 when
    // nothing, -1 on an error or the end of the stream (error says which).
    int ReadSome(std::string& error);

    int fd_ = -1;
    std::chrono::milliseconds timeout_;
    std::string inbox_;
};

} // namespace sendwell::detail
