#include "compositor_probe.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Quotes text for the shell.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Reads a binary PPM (P6, 8 bits) from a pipe.
std::optional<Screenshot> read_ppm(FILE* in) {
  Screenshot shot;
  int max = 0;
  if (std::fscanf(in, "P6 %d %d %d", &shot.width, &shot.height, &max) != 3 || max != 255)
    return std::nullopt;
  std::fgetc(in);  // the one white-space byte before the pixels
  const size_t count = static_cast<size_t>(shot.width) * shot.height;
  std::vector<uint8_t> bytes(count * 3);
  if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) return std::nullopt;
  shot.pixels.resize(count);
  for (size_t i = 0; i < count; ++i)
    shot.pixels[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
  return shot;
}

}  // namespace

CompositorProbe::CompositorProbe() {
  if (env("WAYLAND_DISPLAY").empty() || env("VTR_OUTER_DISPLAY").empty()) return;
  runtime_ = env("XDG_RUNTIME_DIR");
  outer_display_ = env("VTR_OUTER_DISPLAY");
  const std::string scale = env("VTR_WAYLAND_SCALE");
  scale_ = scale.empty() ? 1 : std::atoi(scale.c_str());
  shots_ = runtime_ + "/shots-" + std::to_string(getpid());
  std::filesystem::create_directories(shots_);
}

CompositorProbe::~CompositorProbe() {
  if (!shots_.empty()) std::filesystem::remove_all(shots_);
}

// weston-screenshooter writes the output into the working folder under a
// name of its own; each shot gets an empty folder and is the one file in it.
std::string CompositorProbe::take_png() const {
  for (const auto& old : std::filesystem::directory_iterator(shots_))
    std::filesystem::remove(old.path());
  if (!run("cd " + quoted(shots_) + " && weston-screenshooter >/dev/null 2>&1")) return "";
  for (const auto& file : std::filesystem::directory_iterator(shots_))
    if (file.path().extension() == ".png") return file.path();
  return "";
}

std::optional<Screenshot> CompositorProbe::shoot() const {
  const std::string png = take_png();
  if (png.empty()) return std::nullopt;
  FILE* in = popen(("convert " + quoted(png) + " -depth 8 ppm:-").c_str(), "r");
  if (!in) return std::nullopt;
  std::optional<Screenshot> shot = read_ppm(in);
  pclose(in);
  return shot;
}

bool CompositorProbe::save(const std::string& path) const {
  const std::string png = take_png();
  return !png.empty() && run("cp " + quoted(png) + " " + quoted(path));
}

// weston's x11 backend takes its keys from its window on the outer X
// server; typed there, they go to whichever Wayland window weston focuses.
bool CompositorProbe::focus_keyboard() const {
  return run("DISPLAY=" + quoted(outer_display_) +
             " xdotool search --class 'Weston Compositor' windowfocus --sync >/dev/null 2>&1");
}

// Typed with the focus as it is: moving it now could take weston's from
// the window the keys are meant for.
bool CompositorProbe::type_keys(const std::string& keys) const {
  return run("DISPLAY=" + quoted(outer_display_) + " xdotool key --delay 30 " + keys +
             " >/dev/null 2>&1");
}

std::optional<Spot> find(const Screenshot& shot, int width, int height,
                         const std::function<uint32_t(int, int)>& expected) {
  const uint32_t corner = expected(0, 0);
  for (int y = 0; y + height <= shot.height; ++y)
    for (int x = 0; x + width <= shot.width; ++x) {
      if (shot.at(x, y) != corner) continue;
      bool same = true;
      for (int j = 0; same && j < height; ++j)
        for (int i = 0; same && i < width; ++i) same = shot.at(x + i, y + j) == expected(i, j);
      if (same) return Spot{x, y};
    }
  return std::nullopt;
}
