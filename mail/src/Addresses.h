#pragma once
// What the envelope takes as a mailbox, and the domain names we may greet with.
#include <string_view>

namespace sendwell::detail {

// Letters, digits and hyphens in labels joined by dots; a label neither starts nor ends with a
// hyphen. With needsDot, at least two labels.
bool IsDomain(std::string_view name, bool needsDot);

// A mailbox as the envelope takes it: local-part "@" domain or address literal, within the
// lengths a server must accept, no control character anywhere.
bool IsMailbox(std::string_view mailbox);

} // namespace sendwell::detail
