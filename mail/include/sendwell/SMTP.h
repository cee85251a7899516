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
// object may be used from one thread at a time.
class SENDWELL_EXPORT SMTP {
public:
    // Runs the whole conversation on the calling thread. Nothing is sent when the sender,
    // recipient or subject holds CR, LF or NUL, or a mailbox holds '<' or '>', when
    // sRemoteIP is not dotted IPv4 or the port lies outside 1-65535. Each wait (connect,
    // every reply, a stalled send) is bounded by timeout. The outcome is in LastResult().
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
