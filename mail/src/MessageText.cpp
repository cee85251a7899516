#include "MessageText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace sendwell::detail {
namespace {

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

} // namespace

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

} // namespace sendwell::detail
