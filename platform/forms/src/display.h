// The forms layer's connection to the window system: one file per
// platform, chosen by the build.
#pragma once

namespace forms {

// Connects to the window system before the first window is made; throws
// std::runtime_error when there is none to connect to. A second call does
// nothing.
void OpenDisplay();

}  // namespace forms
