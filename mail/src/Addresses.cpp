#include "Addresses.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstddef>
#include <netinet/in.h>
#include <string>

namespace sendwell::detail {
namespace {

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

} // namespace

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

} // namespace sendwell::detail
