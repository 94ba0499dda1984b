// The process's environment, as libvtr reads it.
#pragma once

#include <string>

namespace vtr {

// The value of the environment variable name (UTF-8); empty when it is unset,
// and always empty in a program that runs with rights its user lacks (a
// set-user-ID or set-group-ID program, or one raised likewise), which must
// not let whoever starts it steer its files or its display.
std::string env(const char* name);

}  // namespace vtr
