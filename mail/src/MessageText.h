#pragma once
// The message as it goes after DATA: its headers and its text, encoded where it cannot go as
// written.
#include <string>

namespace sendwell::detail {

// The header and body that follow DATA, without the final ".". A subject and body of plain
// ASCII text whose lines fit go as they are; anything else goes as MIME text, every line short
// and 7-bit, since HELO agrees on no 8-bit transport. A subject holding "=?" is encoded too,
// else a reader would decode what merely looks like an encoded word, and so is one holding a
// control character, which would reach the wire (and a terminal showing it) raw.
std::string MessageText(const std::string& sSenderName, const std::string& sRecipientName,
                        const std::string& sSubject, const std::string& sMessage);

} // namespace sendwell::detail
