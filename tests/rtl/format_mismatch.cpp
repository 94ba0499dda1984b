// Must not compile: %d is given a string. Built only by the test that
// expects the compiler to refuse it.
#include "rtl/format.h"

std::string WrongArgument() { return rtl::Format("%4d", "not a number"); }
