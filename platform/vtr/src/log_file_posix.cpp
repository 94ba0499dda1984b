#include "log_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vtr::log {
namespace {

// The kernel's interface file systems (those mounted under /proc and
// /sys): their "regular files" are knobs and windows into processes and
// the kernel (/proc/self/mem, /proc/self/comm, /sys/...), where a log line
// would change what they control. The name of the one f_type is, or
// nullptr for a file system that holds files.
const char* interface_file_system(decltype(statfs::f_type) type) {
  constexpr decltype(type) kConfigfsMagic = 0x62656570;  // not in <linux/magic.h>
  switch (type) {
    case PROC_SUPER_MAGIC: return "proc";
    case SYSFS_MAGIC: return "sysfs";
    case DEBUGFS_MAGIC: return "debugfs";
    case TRACEFS_MAGIC: return "tracefs";
    case SECURITYFS_MAGIC: return "securityfs";
    case kConfigfsMagic: return "configfs";
    case CGROUP_SUPER_MAGIC: return "cgroup";
    case CGROUP2_SUPER_MAGIC: return "cgroup2";
    case EFIVARFS_MAGIC: return "efivarfs";
    case BPF_FS_MAGIC: return "bpf";
    case PSTOREFS_MAGIC: return "pstore";
    default: return nullptr;
  }
}

// Why the open file fd may not be the log; empty when it may. Everything
// is checked before the file is emptied or written.
std::string refusal(int fd) {
  struct stat status;
  struct statfs system;
  if (::fstat(fd, &status) != 0 || ::fstatfs(fd, &system) != 0)
    return "cannot open: " + std::string(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (const char* name = interface_file_system(system.f_type))
    return std::string("on the kernel's ") + name + " file system, not a file on disk";
  // Another name for the same file (a hard link planted where the log
  // goes) would have the log empty and overwrite that file.
  if (status.st_nlink > 1) return "has other names (hard links), which the log does not write";
  return "";
}

}  // namespace

std::FILE* open_log_file(const std::string& path, bool empty, std::string& why) {
  // O_NOFOLLOW refuses a symbolic link at the last step of the path;
  // O_NONBLOCK keeps a FIFO from holding the open up before it is refused.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY |
                            O_NONBLOCK,
                        0666);
  if (fd < 0) {
    const int error = errno;
    why = error == ELOOP ? "is a symbolic link, which the log does not follow"
                         : "cannot open: " + std::string(std::strerror(error));
    return nullptr;
  }
  why = refusal(fd);
  if (why.empty() && empty && ::ftruncate(fd, 0) != 0)
    why = "cannot empty it: " + std::string(std::strerror(errno));
  std::FILE* file = why.empty() ? ::fdopen(fd, "a") : nullptr;
  if (why.empty() && !file) why = "cannot open: " + std::string(std::strerror(errno));
  if (!file) ::close(fd);
  return file;
}

}  // namespace vtr::log
