// Texts from outside (option texts, the environment, paths) as messages and
// the log show them: in double quotes, with quotes, backslashes and control
// characters escaped, so that no text can forge a log line or reach a
// terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace vtr {

// "text", escaped: \" \\ and \xNN for bytes below 0x20 and 0x7F.
std::string quoted(std::string_view text);

}  // namespace vtr
