#include "sendwell/SMTP.h"

#include "Addresses.h"
#include "Connection.h"
#include "MessageText.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <netinet/in.h>
#include <optional>
#include <string_view>

namespace sendwell {

using namespace detail;

namespace {

using std::chrono::milliseconds;

// How long the reply to QUIT is awaited: the outcome is settled by then.
constexpr milliseconds kQuitWait{3000};

bool HoldsLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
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

    // Writes a command or part of one. Without pipelining a reply answers the command just
    // sent: whatever came before the command was whole answers nothing we asked, and reading
    // it as the next reply would take a 250 sent ahead for the acceptance of a message the
    // server then refuses. A server out of step is trusted with nothing more, not even QUIT
    // (after DATA it would be message text): the connection closes.
    auto send = [&](std::string_view bytes, const char* what) -> std::optional<std::string> {
        std::string early;
        if (connection.SpokeOutOfTurn(early))
            return "failed: " + std::string(what) + ": the server spoke out of turn: " + early;
        if (!connection.Send(bytes, error))
            return "failed: " + std::string(what) + ": " + error;
        return std::nullopt;
    };

    Reply reply;
    // Sends one command (none for the greeting) and checks its reply. On a refusal the
    // server is told we are leaving, so nothing further reaches a server that said no.
    auto step = [&](const std::optional<std::string>& command, const char* what,
                    std::initializer_list<int> accepted) -> std::optional<std::string> {
        if (command) {
            if (auto failed = send(*command, what))
                return failed;
        }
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

    // The end mark goes on its own, so that a reply sent while the text was on its way is
    // seen for what it is: out of turn.
    const std::string text = MessageText(sSenderName, sRecipientName, sSubject, sMessage);
    if (auto failed = send(text, "message"))
        return *failed;
    if (auto failed = step(std::string(".\r\n"), "message", {250}))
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
