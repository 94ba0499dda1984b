// Start-up: from exec to the first frame shown, a console on each present
// path against the same console on the direct path, with the peak memory of
// the process and of the GL probe where it runs. On an X display with a
// window manager:
//
//     scripts/with-display.sh build/bench/startup_bench
//
// Each sample execs startup_child (beside this program; its opening comment
// says what it does and prints) and times from just before the exec to the
// return of the console's first update, which on X11 comes after the X
// server has taken the frame. The cases run in turn, round after round, and
// each figure is the median of kRounds. "render node" cases run where a
// DRM render node is visible (/dev/dri/renderD128: a device number with no
// driver behind it, in a mount namespace of their own, so that nothing
// outside this bench sees it): there the present path cannot be decided
// without asking OpenGL, and the GL probe runs. They need root; elsewhere
// they are left out, and said to be. "Start after 300 ms" opens the console
// 300 ms after creating it, as the program does when the user presses Start
// later; its time leaves those 300 ms out.
//
// Goal, for each console: within 1.2 times the direct one, and no peak
// (its own or its children's: the GL probe's where it runs) above 30 MB.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 9;
constexpr double kGoalRatio = 1.2;
constexpr double kGoalPeakMb = 30;
constexpr int kStartAfterMs = 300;

struct Case {
  const char* name;
  std::vector<std::string> args;  // startup_child's
  bool render_node = false;       // runs where a render node is visible
  bool reference = false;         // the direct path, which the ratios are against
};

const Case kCases[] = {
    {"SDL's window surface", {"sdl"}},
    {"windowed primary direct", {"vtr", "windowed primary direct"}, false, true},
    {"default", {"vtr"}},
    {"windowed primary secondary", {"vtr", "windowed primary secondary"}},
    {"default, render node", {"vtr"}, true},
    {"windowed primary secondary, render node", {"vtr", "windowed primary secondary"}, true},
    {"default, render node, Start after 300 ms",
     {"vtr", "--wait", std::to_string(kStartAfterMs)}, true},
};

struct Sample {
  double ms = 0;           // exec to the first frame, less the wait before Start
  double create_ms = 0;    // of which exec to the console created (SDL's video started)
  double open_ms = 0;      // and the open to the first frame
  double peak_mb = 0;      // the console's process's own
  double children_mb = 0;  // the largest of its children's (the GL probe's, where it ran)
};

int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

double median(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> values;
  for (const Sample& s : samples) values.push_back(s.*field);
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A mount namespace whose /dev is this one's with a render node added: an
// overlay on /dev (its own mounts bound again inside), with
// /dev/dri/renderD128 in the overlay's upper layer.
class RenderNodeNamespace {
 public:
  RenderNodeNamespace() {
    host_ = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    char folder[] = "/tmp/startup_bench.XXXXXX";
    if (host_ < 0 || !mkdtemp(folder)) return;
    folder_ = folder;
    if (unshare(CLONE_NEWNS) != 0) {
      why_ = std::string("no mount namespace: ") + std::strerror(errno);
      return;
    }
    if (!build()) why_ = std::string("no overlay on /dev: ") + std::strerror(errno);
    else fake_ = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    enter(host_);
  }
  ~RenderNodeNamespace() {
    if (fake_ >= 0) close(fake_);
    if (host_ >= 0) close(host_);
    if (!folder_.empty()) rmdir(folder_.c_str());
  }
  bool ready() const { return fake_ >= 0; }
  const std::string& why() const { return why_; }
  bool enter_fake() const { return enter(fake_); }
  bool leave() const { return enter(host_); }

 private:
  bool build() {
    const std::string dev = folder_ + "/dev", upper = folder_ + "/upper", work = folder_ + "/work";
    const std::string layers = "lowerdir=/dev,upperdir=" + upper + ",workdir=" + work;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", folder_.c_str(), "tmpfs", 0, nullptr) != 0 ||
        mkdir(dev.c_str(), 0755) != 0 || mkdir(upper.c_str(), 0755) != 0 ||
        mkdir(work.c_str(), 0755) != 0 ||
        mount("overlay", dev.c_str(), "overlay", 0, layers.c_str()) != 0)
      return false;
    for (const char* inner : {"shm", "pts", "mqueue"}) {
      const std::string from = std::string("/dev/") + inner, to = dev + "/" + inner;
      std::error_code error;
      if (std::filesystem::is_directory(from, error))
        mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr);
    }
    const std::string dri = dev + "/dri";
    return mkdir(dri.c_str(), 0755) == 0 &&
           mknod((dri + "/renderD128").c_str(), S_IFCHR | 0666, makedev(226, 128)) == 0 &&
           mount(dev.c_str(), "/dev", nullptr, MS_MOVE, nullptr) == 0;
  }
  static bool enter(int ns) { return ns >= 0 && setns(ns, CLONE_NEWNS) == 0; }

  int host_ = -1, fake_ = -1;
  std::string folder_, why_;
};

// Reads the child's one line and waits for it; nullopt when it failed.
std::optional<Sample> run(const std::string& child, const Case& c) {
  std::vector<std::string> args = c.args;
  args.insert(args.begin(), child);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int64_t exec_ns = now_ns();
  const int spawned = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line;
  char buffer[256];
  for (ssize_t got; spawned == 0 && (got = read(out[0], buffer, sizeof buffer)) > 0;)
    line.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 1;
  if (spawned == 0) waitpid(pid, &status, 0);
  long long created = 0, open = 0, shown = 0;
  long peak = 0, children = 0;
  if (status != 0 || std::sscanf(line.c_str(), "created %lld open %lld shown %lld peak %ld children %ld",
                                 &created, &open, &shown, &peak, &children) != 5)
    return std::nullopt;
  return Sample{static_cast<double>(shown - exec_ns - (open - created)) / 1e6,
                static_cast<double>(created - exec_ns) / 1e6, static_cast<double>(shown - open) / 1e6,
                peak / 1024.0, children / 1024.0};
}

}  // namespace

int main(int, char** argv) {
  const std::string child =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "startup_child").string();
  const RenderNodeNamespace with_node;
  if (!with_node.ready())
    std::printf("the render node cases are left out (%s)\n",
                with_node.why().empty() ? "needs root" : with_node.why().c_str());

  std::vector<std::vector<Sample>> samples(std::size(kCases));
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const Case& c = kCases[i];
      if (c.render_node && (!with_node.ready() || !with_node.enter_fake())) continue;
      const std::optional<Sample> sample = run(child, c);
      if (c.render_node) with_node.leave();
      if (!sample) {
        std::fprintf(stderr, "%s: the case \"%s\" failed\n", argv[0], c.name);
        return 1;
      }
      samples[i].push_back(*sample);
    }
  }

  double reference = 0;
  for (size_t i = 0; i < std::size(kCases); ++i)
    if (kCases[i].reference && !samples[i].empty()) reference = median(samples[i], &Sample::ms);
  if (reference <= 0) return 1;
  std::printf("exec to the first frame shown, medians of %d, against the direct path\n\n", kRounds);
  std::printf("%-42s %7s %6s %7s %7s %8s %12s  %s\n", "console", "ms", "ratio", "create", "open",
              "peak MB", "children MB", "goal");
  bool all_met = true;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    if (samples[i].empty()) continue;
    const double ms = median(samples[i], &Sample::ms), ratio = ms / reference;
    double peak = 0, children = 0;
    for (const Sample& s : samples[i]) {
      peak = std::max(peak, s.peak_mb);
      children = std::max(children, s.children_mb);
    }
    // The goal is the console's: SDL's own window is there for comparison.
    const bool judged = !c.reference && c.args[0] == "vtr";
    const bool met = ratio <= kGoalRatio && peak <= kGoalPeakMb && children <= kGoalPeakMb;
    all_met = all_met && (!judged || met);
    std::printf("%-42s %7.1f %6.2f %7.1f %7.1f %8.1f %12.1f  %s\n", c.name, ms, ratio,
                median(samples[i], &Sample::create_ms), median(samples[i], &Sample::open_ms), peak,
                children, !judged ? "" : met ? "met" : "not met");
  }
  std::printf(
      "\ncreate: exec to the console created; open: its open to the first frame (medians).\n"
      "peak: the largest VmHWM of the samples. children: the largest peak of the\n"
      "console's child processes: the GL probe's where it ran (it loads the GL driver), else\n"
      "SDL's D-Bus start-up (a child that execs dbus-launch).\n"
      "goal: within %.1f times the direct path, no peak above %.0f MB: %s\n",
      kGoalRatio, kGoalPeakMb, all_met ? "met on every row" : "not met on every row");
  return 0;
}
