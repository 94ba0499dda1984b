// Which video driver the sdl2 backend asks SDL for, from the environment
// and from what answers at the Wayland socket: a compositor first; X11
// alone when the socket is something else (SDL's Wayland driver crashes or
// waits for ever there); SDL's own choice when nothing is there. Each
// probe ends within its second, whatever the socket does.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "display/sdl2_driver.h"

namespace {

namespace fs = std::filesystem;
using vtr::display::video_drivers;
using Names = std::vector<std::string>;

// What the peer at the socket does.
enum class Peer {
  nothing,         // no socket file at all
  stale,           // bound, never listening: refuses, as one a compositor left
  never_accepts,   // listens, nobody accepts: connect() succeeds all the same
  queue_full,      // listens with a full queue: connect() would wait
  silent,          // accepts and reads, never answers
  hangs_up,        // accepts, reads the request, closes
  not_wayland,     // accepts and answers in another protocol (as an X server)
  compositor,      // answers the round trip, after another event
};

// The compositor's answer to sync (new id 2): wl_display.delete_id first
// (as if for an object of earlier), then wl_callback.done and delete_id.
const uint32_t kAnswer[] = {1, 12u << 16 | 1, 7, 2, 12u << 16 | 0, 1, 1, 12u << 16 | 1, 2};

// 32 bytes an X server might send: words whose sizes are no message's.
const uint8_t kNotWayland[32] = {0, 22, 11, 0, 0, 0, 6, 0};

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
    if (peer_thread.joinable()) peer_thread.join();
    for (const int fd : fds) close(fd);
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

  static sockaddr_un address_of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    return address;
  }

  int kept(int fd) {
    fds.push_back(fd);
    return fd;
  }

  // Makes the socket name in the folder behave as peer does, for one
  // connection.
  void make_peer(const std::string& name, Peer peer) {
    if (peer == Peer::nothing) return;
    const std::string path = runtime + "/" + name;
    const int fd = kept(socket(AF_UNIX, SOCK_STREAM, 0));
    const sockaddr_un address = address_of(path);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (peer == Peer::stale) return;
    ASSERT_EQ(listen(fd, peer == Peer::queue_full ? 0 : 1), 0);
    if (peer == Peer::never_accepts) return;
    if (peer == Peer::queue_full) {
      // A queue of 0 holds one connection that nobody accepts.
      const int waiting = kept(socket(AF_UNIX, SOCK_STREAM, 0));
      ASSERT_EQ(connect(waiting, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      return;
    }
    peer_thread = std::thread([fd, peer] { serve_one(fd, peer); });
  }

  // Accepts one connection (giving up after a while, should none come),
  // reads the request and answers as peer does.
  static void serve_one(int listening, Peer peer) {
    pollfd ready{listening, POLLIN, 0};
    if (poll(&ready, 1, 5000) != 1) return;
    const int fd = accept(listening, nullptr, nullptr);
    if (fd < 0) return;
    uint8_t request[12];
    const bool read_all = recv(fd, request, sizeof request, MSG_WAITALL) == sizeof request;
    if (read_all && peer == Peer::compositor) (void)!write(fd, kAnswer, sizeof kAnswer);
    if (read_all && peer == Peer::not_wayland) (void)!write(fd, kNotWayland, sizeof kNotWayland);
    if (peer == Peer::silent) {
      // Holds the connection past the probe's patience.
      pollfd gone{fd, POLLIN, 0};
      poll(&gone, 1, 3000);
    }
    close(fd);
  }

  std::string runtime;
  std::vector<std::optional<std::string>> saved;
  std::vector<int> fds;
  std::thread peer_thread;
};

// The drivers' names, and that choosing them took no longer than the
// probe's second and some room for a loaded machine.
Names names() {
  const auto start = std::chrono::steady_clock::now();
  Names out;
  for (const auto& driver : video_drivers()) out.push_back(driver.name);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  return out;
}

struct SocketCase {
  const char* behaviour;
  Peer peer;
  Names drivers;
};

const SocketCase kSockets[] = {
    {"no socket: SDL chooses", Peer::nothing, {""}},
    {"a socket a compositor left: SDL chooses", Peer::stale, {""}},
    {"a socket nobody accepts from: X11", Peer::never_accepts, {"x11"}},
    {"a socket with a full queue: X11", Peer::queue_full, {"x11"}},
    {"a socket that accepts and stays silent: X11", Peer::silent, {"x11"}},
    {"a socket that hangs up: X11", Peer::hangs_up, {"x11"}},
    {"a socket of another protocol: X11", Peer::not_wayland, {"x11"}},
    {"a compositor: Wayland, then SDL's choice", Peer::compositor, {"wayland", ""}},
};

TEST_F(WaylandSocket, TheDriverFollowsWhatAnswersAtWaylandDisplayByNameOrByPath) {
  for (const bool by_path : {false, true}) {
    for (const SocketCase& c : kSockets) {
      SCOPED_TRACE(std::string(c.behaviour) + (by_path ? ", by path" : ", by name"));
      const std::string name = "wayland-" + std::to_string(&c - kSockets) + (by_path ? "p" : "n");
      make_peer(name, c.peer);
      setenv("WAYLAND_DISPLAY", by_path ? (runtime + "/" + name).c_str() : name.c_str(), 1);
      EXPECT_EQ(names(), c.drivers);
      if (peer_thread.joinable()) peer_thread.join();
    }
  }
}

// With WAYLAND_DISPLAY unset SDL's Wayland driver tries "wayland-0": only
// a socket there that is no compositor changes SDL's choice.
TEST_F(WaylandSocket, WithoutWaylandDisplayOnlyABadDefaultSocketChangesTheChoice) {
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(names(), (Names{""})) << "no wayland-0";
  make_peer("wayland-0", Peer::compositor);
  EXPECT_EQ(names(), (Names{""})) << "a compositor at wayland-0";
  peer_thread.join();
  fs::remove(runtime + "/wayland-0");
  make_peer("wayland-0", Peer::not_wayland);
  EXPECT_EQ(names(), (Names{"x11"})) << "another protocol at wayland-0";
}

TEST_F(WaylandSocket, NoRuntimeFolderLeavesTheChoiceToSdl) {
  setenv("WAYLAND_DISPLAY", "wayland-live", 1);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(names(), (Names{""}));
}

TEST_F(WaylandSocket, TheUsersDriverIsTheOnlyOne) {
  make_peer("wayland-bad", Peer::never_accepts);
  setenv("WAYLAND_DISPLAY", "wayland-bad", 1);
  setenv("SDL_VIDEODRIVER", "wayland", 1);
  EXPECT_EQ(names(), (Names{"wayland"}));
}

}  // namespace
