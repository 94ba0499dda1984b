/*
 * Turns a handler's exceptions into error boxes and a false result, before they reach FLTK.
 */
#include "dispatch.h"

#include <exception>

namespace forms {

bool Dispatch(const std::function<void()>& handler) noexcept {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    // Anything not derived from std::exception has no what() to show.
    ShowErrorBox("Unknown exception");
  }
  return false;
}

}  // namespace forms
