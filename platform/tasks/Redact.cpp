/*
 * Reduces an e-mail address to the first character on each side of the '@'.
 */
#include "platform/tasks/Redact.h"

namespace platform {

std::string MaskEmail(std::string_view email) {
    auto at = email.find('@');
    // Text with nothing before or after the '@', such as "@x" or "a@", is masked whole.
    if (at == std::string_view::npos || at == 0 || at + 1 >= email.size()) return "***";
    std::string out;
    out += email[0];
    out += "***@";
    out += email[at + 1];
    out += "***";
    return out;
}

} // namespace platform
