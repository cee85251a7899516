#include "sendwell/SMTP.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace sendwell {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A server that never ends its reply must not make us buffer without limit.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
// How long the reply to QUIT is awaited: the outcome is settled by then.
constexpr milliseconds kQuitWait{3000};

bool HoldsLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The atom characters of a dot-string local part.
bool IsAtext(char c)
{
    return IsAlpha(c) || IsDigit(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool IsDotString(std::string_view text)
{
    if (text.empty() || text.front() == '.' || text.back() == '.'
        || text.find("..") != std::string_view::npos)
        return false;
    for (char c : text)
        if (c != '.' && !IsAtext(c))
            return false;
    return true;
}

// A quoted local part. Angle brackets stay out even here, escaped or not, so that no server that
// reads the path naively can find its end early.
bool IsQuotedString(std::string_view text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 2 >= text.size())
                return false;
            c = static_cast<unsigned char>(text[++i]);
        } else if (c == '"') {
            return false;
        }
        if (c < 32 || c > 126 || c == '<' || c == '>')
            return false;
    }
    return true;
}

// Letters, digits and hyphens in labels joined by dots; a label neither starts nor ends with a
// hyphen.
bool IsDomain(std::string_view name, bool needsDot)
{
    if (name.empty() || name.size() > 255 || (needsDot && name.find('.') == std::string_view::npos))
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        const std::string_view label
            = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!IsAlpha(c) && !IsDigit(c) && c != '-')
                return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

// inet_pton reads up to the first NUL, which would let whatever follows it pass unread; the
// whole text must be the address.
bool IsNumericAddress(int family, std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return false;
    const std::string terminated(text);
    unsigned char bytes[16];
    return ::inet_pton(family, terminated.c_str(), bytes) == 1;
}

bool IsAddressLiteral(std::string_view text)
{
    if (text.size() < 3 || text.front() != '[' || text.back() != ']')
        return false;
    const std::string_view inner = text.substr(1, text.size() - 2);
    constexpr std::string_view kIPv6 = "IPv6:";
    if (inner.substr(0, kIPv6.size()) == kIPv6)
        return IsNumericAddress(AF_INET6, inner.substr(kIPv6.size()));
    return IsNumericAddress(AF_INET, inner);
}

// C0 controls and DEL.
bool HoldsControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == 127;
    });
}

// A mailbox as the envelope takes it: local-part "@" domain or address literal, within the
// lengths a server must accept. Nothing that could end the command line or the angle brackets
// early gets through, so the caller's text cannot change the command itself: no control
// character anywhere, whatever part it stands in.
bool IsMailbox(std::string_view mailbox)
{
    if (mailbox.size() > 254 || HoldsControl(mailbox))
        return false;
    const std::size_t at = mailbox.rfind('@');
    if (at == std::string_view::npos)
        return false;
    const std::string_view local = mailbox.substr(0, at);
    const std::string_view domain = mailbox.substr(at + 1);
    if (local.empty() || local.size() > 64 || !(IsDotString(local) || IsQuotedString(local)))
        return false;
    return IsDomain(domain, false) || IsAddressLiteral(domain);
}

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

struct Reply {
    int code = 0;
    std::string text; // every line, without line ends, joined by '\n'
};

class Connection {
public:
    explicit Connection(milliseconds timeout) : timeout_(timeout) {}
    ~Connection()
    {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_RDWR);
            ::close(fd_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open(in_addr address, int port, std::string& error)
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

    // The name we greet with: the host name when it is a domain name (letters, digits and
    // hyphens in labels joined by dots, at least two labels), else the address literal of our
    // end of the connection; strict servers refuse a bare host name.
    std::string HelloName() const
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

    // A stalled send fails after the time-out; a slow but moving one goes on.
    bool Send(std::string_view bytes, std::string& error)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                error = "send failed: " + ErrnoText(errno);
                return false;
            }
            if (!WaitFor(fd_, POLLOUT, Clock::now() + timeout_, error)) {
                if (error.empty())
                    error = "send stalled for " + std::to_string(timeout_.count()) + " ms";
                return false;
            }
        }
        return true;
    }

    // Reads one whole reply, multi-line ones included, within the time-out (or the shorter
    // wait given).
    bool Receive(Reply& reply, std::string& error, std::optional<milliseconds> wait = std::nullopt)
    {
        const milliseconds limit = wait && *wait < timeout_ ? *wait : timeout_;
        const auto deadline = Clock::now() + limit;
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
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                inbox_.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) {
                error = "connection closed by the server";
                return false;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                error = "receive failed: " + ErrnoText(errno);
                return false;
            }
            if (!WaitFor(fd_, POLLIN, deadline, error)) {
                if (error.empty())
                    error = "no reply within " + std::to_string(limit.count()) + " ms";
                return false;
            }
        }
    }

private:
    int fd_ = -1;
    milliseconds timeout_;
    std::string inbox_;
};

// "5 Mar 2004 14:07:09 +0100": local time with its offset, English month names whatever
// the locale.
std::string DateValue(std::time_t now)
{
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    ::localtime_r(&now, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long absMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%d %s %04d %02d:%02d:%02d %c%02ld%02ld", local.tm_mday,
                  kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offsetMinutes < 0 ? '-' : '+', absMinutes / 60, absMinutes % 60);
    return text;
}

// Every line end (CR LF, a bare LF or a bare CR) becomes CR LF: the canonical form of text.
std::string Canonical(std::string_view body)
{
    std::string out;
    out.reserve(body.size() + body.size() / 32 + 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
            out += "\r\n";
            continue;
        }
        out += c;
    }
    return out;
}

// A line starting with '.' gets a second one so that no line can end the message, and the text
// ends with a line end so the final "." stands alone. Takes text in canonical form.
std::string DotStuffed(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 8);
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n' && i > 0 && text[i - 1] == '\r';
    }
    if (!lineStart)
        out += "\r\n";
    return out;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The longest line a server must take: 998 characters before CR LF, not counting the dot
// doubled for transparency.
constexpr std::size_t kMaxLine = 998;

bool LinesFit(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end - start > kMaxLine)
            return false;
        start = end + 2;
    }
    return true;
}

// The length of the well-formed UTF-8 character at text[i]; 0 when the byte there starts none.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t more;
    std::uint32_t code;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i <= more)
        return 0;
    for (std::size_t k = 1; k <= more; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past the last code point.
    if ((more == 2 && code < 0x800) || (more == 3 && code < 0x10000) || code > 0x10FFFF
        || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return more + 1;
}

struct Text {
    std::string bytes;
    const char* charset;
};

// Text as it goes out, with its charset. Text is taken as UTF-8, and a byte that starts no UTF-8
// character as its Latin-1 character: one stray byte (pasted from a Latin-1 source, say) must not
// garble every other character, so such text goes as UTF-8 with that byte re-encoded. Text that
// holds no UTF-8 character beyond ASCII at all is Latin-1 and goes as it stands.
Text Charset(std::string_view text)
{
    if (IsAscii(text))
        return {std::string(text), "us-ascii"};
    std::string utf8;
    utf8.reserve(text.size() + text.size() / 8);
    bool anyUtf8 = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length > 0) {
            anyUtf8 = anyUtf8 || length > 1;
            utf8.append(text.substr(i, length));
            i += length;
        } else {
            const unsigned char c = static_cast<unsigned char>(text[i++]);
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    if (!anyUtf8)
        return {std::string(text), "iso-8859-1"};
    return {std::move(utf8), "utf-8"};
}

constexpr char kHex[] = "0123456789ABCDEF";

// Quoted-printable: lines of at most 76 characters, a blank before a line end encoded, and a
// soft break at the end when the text has no final line end, so that it decodes to itself.
std::string QuotedPrintable(std::string_view text)
{
    constexpr std::size_t kMaxEncoded = 76;
    std::string out;
    std::string line;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        const std::string_view source
            = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        line.clear();
        for (std::size_t i = 0; i < source.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(source[i]);
            const bool last = i + 1 == source.size();
            std::string token;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                token = static_cast<char>(c);
            else
                token = {'=', kHex[c >> 4], kHex[c & 15]};
            // Room for a soft break's "=", unless a hard line end follows this token.
            const std::size_t room = last && end != std::string_view::npos ? kMaxEncoded : kMaxEncoded - 1;
            if (line.size() + token.size() > room) {
                out += line;
                out += "=\r\n";
                line.clear();
            }
            line += token;
        }
        out += line;
        if (end == std::string_view::npos) {
            if (!source.empty())
                out += "=\r\n";
            return out;
        }
        out += "\r\n";
        start = end + 2;
        if (start == text.size())
            return out;
    }
}

std::string Base64(std::string_view bytes, std::size_t lineLength)
{
    static constexpr char kDigits[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        if (lineLength && column == lineLength) {
            out += "\r\n";
            column = 0;
        }
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
        column += 4;
    }
    if (lineLength && column)
        out += "\r\n";
    return out;
}

// The subject as encoded words of at most 75 characters, folded one to a line; a word holds
// whole characters only.
std::string EncodedSubject(const Text& text)
{
    constexpr std::size_t kWordBytes = 39;  // 52 base64 characters
    const std::string_view subject = text.bytes;
    const bool utf8 = std::string_view(text.charset) == "utf-8";
    std::string out;
    std::size_t start = 0;
    while (start < subject.size()) {
        std::size_t end = std::min(subject.size(), start + kWordBytes);
        while (utf8 && end < subject.size() && end > start + 1
               && (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80)
            --end;
        if (!out.empty())
            out += "\r\n ";
        out += std::string("=?") + text.charset + "?B?"
               + Base64(subject.substr(start, end - start), 0) + "?=";
        start = end;
    }
    return out;
}

// Control characters other than tab and the line ends: message text may not hold them as they
// are, a NUL least of all, so a body with one goes encoded.
bool HoldsControlBesidesLineEnds(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\r' && c != '\n')
               || c == 127;
    });
}

// The header and body that follow DATA, without the final ".". A subject and body of plain
// ASCII text whose lines fit go as they are; anything else goes as MIME text, every line short
// and 7-bit, since HELO agrees on no 8-bit transport. A subject holding "=?" is encoded too,
// else a reader would decode what merely looks like an encoded word, and so is one holding a
// control character, which would reach the wire (and a terminal showing it) raw.
std::string MessageText(const std::string& sSenderName, const std::string& sRecipientName,
                        const std::string& sSubject, const std::string& sMessage)
{
    const std::string body = Canonical(sMessage);
    const std::string subjectLine = "Subject: " + sSubject;
    const bool subjectAsIs = IsAscii(sSubject) && subjectLine.size() <= kMaxLine
                             && sSubject.find("=?") == std::string::npos
                             && !HoldsControlBesidesLineEnds(sSubject);
    const bool plain = subjectAsIs && IsAscii(body) && LinesFit(body)
                       && !HoldsControlBesidesLineEnds(body);

    std::string message = "Date: " + DateValue(std::time(nullptr)) + "\r\n";
    message += "From: " + sSenderName + "\r\n";
    if (plain) {
        message += subjectLine + "\r\n";
        message += "To: " + sRecipientName + "\r\n";
        message += "\r\n";
        message += DotStuffed(body);
        return message;
    }
    if (subjectAsIs)
        message += subjectLine + "\r\n";
    else
        message += "Subject: " + EncodedSubject(Charset(sSubject)) + "\r\n";
    message += "To: " + sRecipientName + "\r\n";
    message += "MIME-Version: 1.0\r\n";
    const Text text = Charset(body);
    message += std::string("Content-Type: text/plain; charset=") + text.charset + "\r\n";
    const std::string quoted = QuotedPrintable(text.bytes);
    const std::string base64 = Base64(text.bytes, 76);
    const bool useQuoted = quoted.size() <= base64.size();
    message += std::string("Content-Transfer-Encoding: ")
               + (useQuoted ? "quoted-printable" : "base64") + "\r\n";
    message += "\r\n";
    message += DotStuffed(useQuoted ? quoted : base64);
    return message;
}

bool Expected(int code, std::initializer_list<int> accepted)
{
    for (int a : accepted)
        if (code == a)
            return true;
    return false;
}

std::string Conversation(const in_addr& address, const std::string& sSenderName,
                         const std::string& sRecipientName, const std::string& sSubject,
                         const std::string& sMessage, int nRemotePort, milliseconds timeout)
{
    Connection connection(timeout);
    std::string error;
    if (!connection.Open(address, nRemotePort, error)) {
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &address, text, sizeof text);
        return "failed: cannot connect to " + std::string(text) + ":" + std::to_string(nRemotePort)
               + ": " + error;
    }

    Reply reply;
    // Sends one command (none for the greeting) and checks its reply. On a refusal the
    // server is told we are leaving, so nothing further reaches a server that said no.
    auto step = [&](const std::optional<std::string>& command, const char* what,
                    std::initializer_list<int> accepted) -> std::optional<std::string> {
        if (command && !connection.Send(*command, error))
            return "failed: " + std::string(what) + ": " + error;
        if (!connection.Receive(reply, error))
            return "failed: " + std::string(what) + ": " + error;
        if (!Expected(reply.code, accepted)) {
            Reply ignored;
            if (connection.Send("QUIT\r\n", error))
                connection.Receive(ignored, error, kQuitWait);
            return "failed: " + std::string(what) + " refused: " + reply.text;
        }
        return std::nullopt;
    };

    if (auto failed = step(std::nullopt, "greeting", {220}))
        return *failed;
    if (auto failed = step("HELO " + connection.HelloName() + "\r\n", "HELO", {250}))
        return *failed;
    if (auto failed = step("MAIL FROM:<" + sSenderName + ">\r\n", "MAIL FROM", {250}))
        return *failed;
    if (auto failed = step("RCPT TO:<" + sRecipientName + ">\r\n", "RCPT TO", {250, 251}))
        return *failed;
    if (auto failed = step(std::string("DATA\r\n"), "DATA", {354}))
        return *failed;

    std::string message = MessageText(sSenderName, sRecipientName, sSubject, sMessage);
    message += ".\r\n";
    if (auto failed = step(message, "message", {250}))
        return *failed;
    const std::string result = "sent: " + reply.text;

    // The message is accepted; how the server takes our leave does not change that, so a
    // silent server keeps the caller a few seconds at most.
    Reply ignored;
    if (connection.Send("QUIT\r\n", error))
        connection.Receive(ignored, error, kQuitWait);
    return result;
}

} // namespace

void SMTP::SendMail(const std::string& sRemoteIP, const std::string& sSenderName,
                    const std::string& sRecipientName, const std::string& sSubject,
                    const std::string& sMessage, int nRemotePort, std::chrono::milliseconds timeout)
{
    in_addr address{};
    if (!IsMailbox(sSenderName))
        last_result_ = "failed: the sender is not a mailbox address";
    else if (!IsMailbox(sRecipientName))
        last_result_ = "failed: the recipient is not a mailbox address";
    else if (HoldsLineBreakOrNul(sSubject))
        last_result_ = "failed: the subject holds CR, LF or NUL";
    else if (::inet_pton(AF_INET, sRemoteIP.c_str(), &address) != 1
             || sRemoteIP.size() != std::strlen(sRemoteIP.c_str()))
        last_result_ = "failed: the server address is not a dotted IPv4 address";
    else if (nRemotePort < 1 || nRemotePort > 65535)
        last_result_ = "failed: the port lies outside 1-65535";
    else if (timeout <= milliseconds::zero())
        last_result_ = "failed: the time-out is not positive";
    else {
        // Keeps deadline arithmetic far from overflow.
        const milliseconds cap = std::chrono::hours(24);
        try {
            last_result_ = Conversation(address, sSenderName, sRecipientName, sSubject, sMessage,
                                        nRemotePort, timeout < cap ? timeout : cap);
        } catch (const std::exception& e) {
            last_result_ = std::string("failed: ") + e.what();
        }
    }
}

const std::string& SMTP::LastResult() const noexcept
{
    return last_result_;
}

} // namespace sendwell
