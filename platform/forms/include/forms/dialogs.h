// Modal message boxes.
#pragma once

#include <string>

namespace forms {

// Shows `text` in a modal box with one "OK" button and returns when the user
// dismisses it. The box's title is the application's title.
void ShowMessage(const std::string& text);

}  // namespace forms
