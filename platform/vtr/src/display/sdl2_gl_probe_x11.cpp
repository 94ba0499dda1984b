// The GL probe on X11: a forked child asks GLX on an X connection of its
// own, and writes its answer into a pipe. Mesa names its renderer without a
// context (its renderer query); another GL is a vendor's driver, on a GPU.
#include "display/sdl2_gl_probe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace vtr::display {
namespace {

constexpr int kRendererDeviceIdMesa = 0x8184;  // GLX_RENDERER_DEVICE_ID_MESA
constexpr auto kProbeTimeout = std::chrono::seconds(5);

// The answer, one of "gl " + the renderer's name, "gl" (a GL that does not
// name its renderer), or "none" (no GL library, or no GLX on the display).
std::string gl_answer() {
  using OpenDisplay = void* (*)(const char*);
  using DefaultScreen = int (*)(void*);
  using QueryExtensions = const char* (*)(void*, int);
  using GetProcAddress = void* (*)(const unsigned char*);
  using QueryRendererString = const char* (*)(void*, int, int, int);
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!x11 || !gl) return "none";
  const auto open_display = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
  const auto default_screen = reinterpret_cast<DefaultScreen>(dlsym(x11, "XDefaultScreen"));
  const auto extensions = reinterpret_cast<QueryExtensions>(dlsym(gl, "glXQueryExtensionsString"));
  const auto get_proc = reinterpret_cast<GetProcAddress>(dlsym(gl, "glXGetProcAddressARB"));
  void* display = open_display ? open_display(nullptr) : nullptr;
  if (!display || !default_screen || !extensions || !get_proc) return "";
  const int screen = default_screen(display);
  const char* names = extensions(display, screen);
  if (!names) return "none";
  if (!std::strstr(names, "GLX_MESA_query_renderer")) return "gl";
  const auto query = reinterpret_cast<QueryRendererString>(
      get_proc(reinterpret_cast<const unsigned char*>("glXQueryRendererStringMESA")));
  const char* renderer = query ? query(display, screen, 0, kRendererDeviceIdMesa) : nullptr;
  return renderer ? std::string("gl ") + renderer : "gl";
}

// Reads fd to its end, or until the deadline; false on a timeout.
bool read_all(int fd, std::string& text, std::chrono::steady_clock::time_point deadline) {
  char buffer[256];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    text.append(buffer, static_cast<size_t>(got));
  }
}

// gl_answer() from a child process; nullopt, and why, when it cannot tell.
std::optional<std::string> ask_child(std::string& why) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
    why = std::string("no pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    const std::string answer = gl_answer();
    const ssize_t written = write(pipe_ends[1], answer.data(), answer.size());
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  close(pipe_ends[1]);
  if (child < 0) {
    close(pipe_ends[0]);
    why = std::string("no child process: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::string answer;
  const bool finished =
      read_all(pipe_ends[0], answer, std::chrono::steady_clock::now() + kProbeTimeout);
  close(pipe_ends[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) {
    why = finished ? "the GL driver failed" : "the GL driver did not answer in time";
    return std::nullopt;
  }
  return answer;
}

}  // namespace

GlProbe probe_gl() {
  std::string why;
  const std::optional<std::string> answer = ask_child(why);
  if (!answer) return {GlProbe::Found::unknown, why};
  if (*answer == "none") return {GlProbe::Found::none, ""};
  if (*answer == "gl") return {GlProbe::Found::unnamed, ""};
  if (answer->rfind("gl ", 0) != 0) return {GlProbe::Found::unknown, "the GL driver gave no answer"};
  return {GlProbe::Found::named, answer->substr(3)};
}

}  // namespace vtr::display
