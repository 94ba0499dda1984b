// The one way program code is called from FLTK: every handler runs inside
// Dispatch, which shows what escapes it in the error box.
#pragma once

#include <functional>
#include <string>

namespace forms {

// Runs `handler`. An exception that escapes it is shown in the error box;
// returns whether the handler ran to its end.
bool Dispatch(const std::function<void()>& handler) noexcept;

// Runs an event's handler, if it has one, through Dispatch. The arguments
// live until Fire returns, so a caller may pass `this` or a temporary.
template <class Event, class... Args>
bool Fire(const Event& event, Args&&... args) {
  return !event || Dispatch([&] { event(args...); });
}

// The application's standard error box: `text`, an error sign and "OK".
void ShowErrorBox(const std::string& text);

}  // namespace forms
