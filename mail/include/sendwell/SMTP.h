#pragma once

#include <chrono>
#include <string>

#if defined(_WIN32)
#  define SENDWELL_EXPORT
#else
#  define SENDWELL_EXPORT __attribute__((visibility("default")))
#endif

namespace sendwell {

// Sends one plain-text message to one recipient through an SMTP server reached by its
// numeric IPv4 address. Every call opens its own connection and closes it again; an
// object may be used from one thread at a time. Subject and body are UTF-8 text: a byte
// that starts no UTF-8 character is read as its Latin-1 character, and text without any
// UTF-8 character beyond ASCII is Latin-1 throughout. Plain ASCII whose lines hold at most
// 998 characters goes as it is; any other message (a body with control characters other
// than tab and line ends, a subject holding "=?" or a control character other than tab,
// among them) goes as MIME text,
// quoted-printable or base64 with an encoded-word subject, so every line stays short and
// 7-bit and every character arrives as passed.
class SENDWELL_EXPORT SMTP {
public:
    // Runs the whole conversation on the calling thread. Nothing is sent when the sender or
    // recipient is no mailbox address (local-part@domain, or an address literal for the
    // domain; no control character anywhere, no angle bracket even in a quoted local part),
    // when the subject holds CR, LF or NUL, when sRemoteIP is not dotted IPv4 or the port
    // lies outside 1-65535. Each wait (connect, every reply, a stalled send) is bounded by
    // timeout; while the server goes on taking what was sent, however slowly, the send goes on
    // and the reply is awaited from when it has it all. Each reply must answer the command
    // just sent: a server that replies before it, or whose reply lines carry different codes,
    // has the send fail. The outcome is in LastResult().
    void SendMail(const std::string& sRemoteIP, const std::string& sSenderName,
                  const std::string& sRecipientName, const std::string& sSubject,
                  const std::string& sMessage, int nRemotePort = 25,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Outcome of the last SendMail: "sent: " followed by the server's acceptance of the
    // message, or "failed: " followed by the reason. Empty before the first call.
    const std::string& LastResult() const noexcept;

private:
    std::string last_result_;
};

} // namespace sendwell
