// The Wayland probe speaks the protocol's wire format on a socket of its
// own: a successful connect() proves only that something listens (an X
// server's socket does too, and a socket nobody accepts from takes
// connections until its queue is full), and SDL's driver, once handed
// such a socket, crashes or waits for ever.
#include "display/sdl2_wayland_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "environment.h"

namespace vtr::display {
namespace {

using Kind = WaylandSocket::Kind;
using Clock = std::chrono::steady_clock;

// A compositor answers a round trip at once; a second is far beyond that
// on a loaded machine, and short for a user who starts the program.
constexpr std::chrono::milliseconds kAnswerWithin{1000};

// The wire format: each message is its object id, then its size in bytes
// (header included) in the high 16 bits and its opcode in the low ones,
// then its arguments, all 32-bit words in the host's byte order. Object 1
// is the display; its request 0, sync, makes the callback object whose id
// it carries, and the compositor answers with that callback's event 0,
// done.
constexpr uint32_t kDisplay = 1, kSync = 0, kCallback = 2, kDone = 0;
constexpr uint32_t kHeaderBytes = 8, kMaxMessageBytes = 4096;

// Owns a descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The socket libwayland connects to, and whether WAYLAND_DISPLAY names it;
// empty when there is none (a name with no XDG_RUNTIME_DIR: libwayland
// fails then too).
std::string socket_path(bool& named) {
  std::string display = env("WAYLAND_DISPLAY");
  named = !display.empty();
  if (!named) display = "wayland-0";
  if (display[0] == '/') return display;
  const std::string runtime = env("XDG_RUNTIME_DIR");
  return runtime.empty() ? "" : runtime + "/" + display;
}

// Reads until the callback's done event comes, the peer closes or sends
// what is not the protocol, or the deadline passes; "" for done, else
// what happened.
std::string await_done(int fd, Clock::time_point deadline) {
  std::vector<uint8_t> got;
  for (;;) {
    // Whole messages first: the compositor may send others before it.
    while (got.size() >= kHeaderBytes) {
      uint32_t header[2];
      std::memcpy(header, got.data(), sizeof header);
      const uint32_t size = header[1] >> 16, opcode = header[1] & 0xFFFF;
      if (size < kHeaderBytes || size > kMaxMessageBytes || size % 4 != 0)
        return "it answered with what is not the Wayland protocol";
      if (got.size() < size) break;
      if (header[0] == kCallback && opcode == kDone) return "";
      got.erase(got.begin(), got.begin() + size);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return "it did not answer within " + std::to_string(kAnswerWithin.count()) + " ms";
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno != EINTR) return std::string("poll failed: ") + std::strerror(errno);
    if (polled <= 0) continue;
    uint8_t buffer[512];
    const ssize_t count = recv(fd, buffer, sizeof buffer, 0);
    if (count == 0) return "it closed the connection without answering";
    if (count < 0 && errno != EINTR && errno != EAGAIN)
      return std::string("reading from it failed: ") + std::strerror(errno);
    if (count > 0) got.insert(got.end(), buffer, buffer + count);
  }
}

// "" when the socket at path answers a round trip; else what it did.
// none is set when there is nothing at path to speak to.
std::string round_trip(const std::string& path, bool& none) {
  none = false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    none = true;
    return "the path is too long for a socket";
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking: a socket whose queue is full makes connect() wait.
  const Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return std::string("no socket: ") + std::strerror(errno);
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    if (error == EAGAIN) return "it takes no connection (nobody accepts them)";
    // Missing, or left by a compositor that ended (refused): libwayland
    // fails at once there too.
    none = true;
    return std::strerror(error);
  }
  const uint32_t sync[3] = {kDisplay, (12u << 16) | kSync, kCallback};
  const Clock::time_point deadline = Clock::now() + kAnswerWithin;
  if (send(fd.get(), sync, sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync))
    return "it does not take a request";
  return await_done(fd.get(), deadline);
}

}  // namespace

WaylandSocket probe_wayland_socket() {
  WaylandSocket found;
  const std::string path = socket_path(found.named);
  if (path.empty()) return found;
  bool none = false;
  const std::string failure = round_trip(path, none);
  found.kind = failure.empty() ? Kind::compositor : none ? Kind::none : Kind::other;
  found.what = failure.empty() ? path : path + ": " + failure;
  return found;
}

}  // namespace vtr::display
