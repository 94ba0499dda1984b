// Which video driver the sdl2 backend asks SDL for, from the environment:
// a live Wayland compositor first, a socket left by one that ended not.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "display/sdl2_driver.h"

namespace {

namespace fs = std::filesystem;
using vtr::display::video_drivers;

// A private folder with a Unix socket in it, listening or not.
class WaylandSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/vtr-driver-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    runtime = folder;
    saved = {env("WAYLAND_DISPLAY"), env("XDG_RUNTIME_DIR"), env("SDL_VIDEODRIVER")};
    unsetenv("SDL_VIDEODRIVER");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }

  void TearDown() override {
    if (fd >= 0) close(fd);
    fs::remove_all(runtime);
    restore("WAYLAND_DISPLAY", saved[0]);
    restore("XDG_RUNTIME_DIR", saved[1]);
    restore("SDL_VIDEODRIVER", saved[2]);
  }

  static std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }

  // Binds a socket named name in the folder; it listens when live.
  void make_socket(const std::string& name, bool live) {
    fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = runtime + "/" + name;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (live) {
      ASSERT_EQ(listen(fd, 1), 0);
    }
  }

  std::string runtime;
  std::vector<std::optional<std::string>> saved;
  int fd = -1;
};

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& driver : video_drivers()) out.push_back(driver.name);
  return out;
}

using Names = std::vector<std::string>;

TEST_F(WaylandSocket, ALiveCompositorComesFirstByNameOrByPath) {
  make_socket("wayland-live", true);
  setenv("WAYLAND_DISPLAY", "wayland-live", 1);
  EXPECT_EQ(names(), (Names{"wayland", ""}));
  setenv("WAYLAND_DISPLAY", (runtime + "/wayland-live").c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(names(), (Names{"wayland", ""}));
}

TEST_F(WaylandSocket, NoLiveCompositorLeavesTheChoiceToSdl) {
  make_socket("wayland-gone", false);  // bound, never listening: refuses
  for (const char* display : {"wayland-gone", "wayland-missing", ""}) {
    SCOPED_TRACE(display);
    setenv("WAYLAND_DISPLAY", display, 1);
    EXPECT_EQ(names(), (Names{""}));
  }
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(names(), (Names{""}));
}

TEST_F(WaylandSocket, TheUsersDriverIsTheOnlyOne) {
  make_socket("wayland-live", true);
  setenv("WAYLAND_DISPLAY", "wayland-live", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_EQ(names(), (Names{"x11"}));
}

}  // namespace
