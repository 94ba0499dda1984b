// The GL probe on X11: a forked child asks GLX on an X connection of its
// own, and writes its answer into a pipe. Mesa names its renderer without a
// context (its renderer query); another GL is a vendor's driver, on a GPU.
//
// Whether a GPU can be reached at all is known without GL: a GL driver
// draws on a GPU through a device node this process opens (a DRM render
// node, or a vendor driver's own), through a device the X server hands over
// (DRI3, or DRI2 on a screen with a DRI2 driver), or by having the X server
// draw for it (indirect GLX on such a server, or NVIDIA's). With none of
// these, any GL here is a software one.
#include "display/sdl2_gl_probe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/dri2.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace vtr::display {
namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// Whether a GPU can be reached

// The device nodes through which a GL driver reaches a GPU on its own:
// DRM's render nodes, and those of vendors' drivers that have their own:
// NVIDIA's (nvidia0, nvidiactl, ...), ARM Mali's, Vivante's, PowerVR's,
// Qualcomm Adreno's, and AMD's old fglrx (in /dev/ati). A DRM primary node
// (card*) without a render node gives a client a GPU only through the X
// server's DRI2, which is asked of the server itself (display-only
// drivers, as virtual machines have, make primary nodes alone).
constexpr std::string_view kVendorDevicePrefixes[] = {"nvidia", "mali"};
constexpr std::string_view kVendorDevices[] = {"galcore", "pvrsrvkm", "kgsl-3d0"};
constexpr const char* kVendorDeviceFolder = "/dev/ati";
constexpr const char* kDrmFolder = "/dev/dri";
constexpr std::string_view kRenderNodePrefix = "renderD";

// The X server's extensions that lend a client a GPU it does not open
// itself: DRI3 hands it a device the server opened; NVIDIA's GLX and the
// old DRI draw for it on the server's GPU. DRI2 does so only on a screen
// with a DRI2 driver, which is asked apart.
constexpr std::string_view kGpuExtensions[] = {"DRI3", "NV-GLX", "XFree86-DRI"};

// A device node this process may open for reading and writing, by its
// effective ids (what open would check, short of a security module's word,
// which can only refuse more).
bool may_open_device(const std::filesystem::path& path) {
  struct stat node {};
  return stat(path.c_str(), &node) == 0 && S_ISCHR(node.st_mode) &&
         faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

bool gpu_device_name(std::string_view name) {
  for (std::string_view prefix : kVendorDevicePrefixes)
    if (name.starts_with(prefix)) return true;
  for (std::string_view device : kVendorDevices)
    if (name == device) return true;
  return false;
}

// The first GPU device node this process may open; "" when there is none.
std::string gpu_device() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kDrmFolder, error))
    if (entry.path().filename().string().starts_with(kRenderNodePrefix) &&
        may_open_device(entry.path()))
      return entry.path().string();
  for (const auto& entry : std::filesystem::directory_iterator(kVendorDeviceFolder, error))
    if (may_open_device(entry.path())) return entry.path().string();
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
    if (gpu_device_name(entry.path().filename().string()) && may_open_device(entry.path()))
      return entry.path().string();
  return "";
}

xcb_window_t root_window(xcb_connection_t* connection, int screen_number) {
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen_number && screen.rem > 0; ++i) xcb_screen_next(&screen);
  return screen.rem > 0 ? screen.data->root : XCB_NONE;
}

// The name of the DRI2 driver of the screen, "" when it has none.
std::optional<std::string> dri2_driver(xcb_connection_t* connection, int screen_number) {
  const xcb_query_extension_reply_t* dri2 = xcb_get_extension_data(connection, &xcb_dri2_id);
  if (!dri2) return std::nullopt;
  const xcb_window_t root = root_window(connection, screen_number);
  if (!dri2->present || root == XCB_NONE) return "";
  xcb_dri2_connect_reply_t* reply = xcb_dri2_connect_reply(
      connection, xcb_dri2_connect(connection, root, XCB_DRI2_DRIVER_TYPE_DRI), nullptr);
  if (!reply) return std::nullopt;
  std::string driver(xcb_dri2_connect_driver_name(reply),
                     static_cast<size_t>(xcb_dri2_connect_driver_name_length(reply)));
  std::free(reply);
  return driver;
}

// What on the X server lends a client a GPU; "" when nothing does, nullopt
// when the server cannot be asked.
std::optional<std::string> x_server_gpu(xcb_connection_t* connection, int screen_number) {
  xcb_prefetch_extension_data(connection, &xcb_dri2_id);
  xcb_query_extension_cookie_t asked[std::size(kGpuExtensions)];
  for (size_t i = 0; i < std::size(kGpuExtensions); ++i)
    asked[i] = xcb_query_extension(connection, static_cast<uint16_t>(kGpuExtensions[i].size()),
                                   kGpuExtensions[i].data());
  std::optional<std::string> found = "";
  for (size_t i = 0; i < std::size(kGpuExtensions); ++i) {
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, asked[i], nullptr);
    if (!reply) found.reset();
    else if (reply->present && found && found->empty()) found = std::string(kGpuExtensions[i]);
    std::free(reply);
  }
  if (!found || !found->empty()) return found;
  const std::optional<std::string> driver = dri2_driver(connection, screen_number);
  if (!driver || driver->empty()) return driver;
  return "DRI2, with its " + *driver + " driver";
}

// The same on a connection of its own (SDL's is not to be had before a
// window exists): a millisecond or less.
std::optional<std::string> x_server_gpu() {
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  std::optional<std::string> found;
  if (!xcb_connection_has_error(connection)) found = x_server_gpu(connection, screen_number);
  xcb_disconnect(connection);
  return found;
}

// ---------------------------------------------------------------------------
// The probe in a child process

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

GlProbe parse(const std::string& answer) {
  if (answer == "none") return {GlProbe::Found::none, ""};
  if (answer == "gl") return {GlProbe::Found::unnamed, ""};
  if (!answer.starts_with("gl ")) return {GlProbe::Found::unknown, "the GL driver gave no answer"};
  return {GlProbe::Found::named, answer.substr(3)};
}

enum class Read { finished, timed_out, stopped };

// Reads fd until its other end closes, the deadline passes or stop becomes
// readable.
Read read_until(int fd, int stop, std::string& text, Clock::time_point deadline) {
  char buffer[256];
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    const int polled = poll(ready, 2, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return Read::timed_out;
    if (ready[1].revents != 0) return Read::stopped;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Read::finished;
    text.append(buffer, static_cast<size_t>(got));
  }
}

// gl_answer() from a child process. A thread of its own waits for the
// child, so that it is reaped as soon as it has answered (no zombie while
// the program goes on) and killed at the deadline or when the question is
// destroyed first; it alone ends the child, so no other process can be hit
// by a pid used again.
class ChildQuestion final : public GlQuestion {
 public:
  ChildQuestion() { start(); }

  ~ChildQuestion() override {
    if (watcher_.joinable()) {
      const char stop = 0;
      while (write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
      }
      watcher_.join();
    }
    for (const int end : stop_)
      if (end >= 0) close(end);
  }

  GlProbe answer() override {
    std::unique_lock<std::mutex> lock(mutex_);
    came_.wait(lock, [this] { return done_; });
    return result_;
  }

  bool answered() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }

 private:
  void start() {
    int ends[2];
    if (pipe2(stop_, O_CLOEXEC) != 0 || pipe2(ends, O_CLOEXEC) != 0) {
      finish({GlProbe::Found::unknown, std::string("no pipe: ") + std::strerror(errno)});
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      const std::string answer = gl_answer();
      const ssize_t written = write(ends[1], answer.data(), answer.size());
      _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(ends[1]);
    if (child < 0) {
      close(ends[0]);
      finish({GlProbe::Found::unknown, std::string("no child process: ") + std::strerror(errno)});
      return;
    }
    watcher_ = std::thread(&ChildQuestion::watch, this, child, ends[0],
                           Clock::now() + kProbeTimeout);
  }

  // On watcher_: the child's answer, or its end.
  void watch(pid_t child, int pipe, Clock::time_point deadline) {
    std::string text;
    const Read read = read_until(pipe, stop_[0], text, deadline);
    close(pipe);
    if (read != Read::finished) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (read == Read::timed_out) finish({GlProbe::Found::unknown, "the GL driver did not answer in time"});
    else if (read == Read::stopped) finish({GlProbe::Found::unknown, "the question was withdrawn"});
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
      finish({GlProbe::Found::unknown, "the GL driver failed"});
    else finish(parse(text));
  }

  void finish(const GlProbe& result) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      result_ = result;
      done_ = true;
    }
    came_.notify_all();
  }

  int stop_[2] = {-1, -1};  // written when the question goes first
  std::mutex mutex_;
  std::condition_variable came_;
  bool done_ = false;
  GlProbe result_;
  std::thread watcher_;  // last: it starts once the rest is made
};

}  // namespace

GpuAccess gpu_access() {
  const std::string device = gpu_device();
  if (!device.empty()) return {true, device};
  const std::optional<std::string> lent = x_server_gpu();
  if (!lent) return {true, "an X server that cannot be asked what it lends"};
  if (!lent->empty()) return {true, "the X server's " + *lent};
  return {false, "no render node or GPU device this process may open, and the X server lends "
                 "none: no DRI3, no DRI2 driver, no NVIDIA GLX"};
}

std::unique_ptr<GlQuestion> ask_gl() { return std::make_unique<ChildQuestion>(); }

}  // namespace vtr::display
