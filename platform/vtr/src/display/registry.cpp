// The backends a console can run on, by the name VTR_DISPLAY gives.
#include "display.h"

#include "quote.h"

namespace vtr::display {

std::unique_ptr<Backend> make_memory_backend(std::string& error);
std::unique_ptr<Backend> make_sdl2_backend(std::string& error);

namespace {

struct Entry {
  const char* name;
  std::unique_ptr<Backend> (*make)(std::string& error);
};

// A new backend needs its maker declared above and a row here; names are matched exactly, case
// included.
const Entry kBackends[] = {
    {"memory", make_memory_backend},
    {"sdl2", make_sdl2_backend},
};

}  // namespace

std::unique_ptr<Backend> make_backend(const std::string& name, std::string& error) {
  std::string known;
  for (const Entry& e : kBackends) {
    if (name == e.name) return e.make(error);
    // Names gather only while nothing matches, so an unknown "x11" gives an error ending in
    // "(there are: memory, sdl2)".
    known += known.empty() ? e.name : std::string(", ") + e.name;
  }
  error = "no display backend " + quoted(name) + " (there are: " + known + ")";
  return nullptr;
}

}  // namespace vtr::display
