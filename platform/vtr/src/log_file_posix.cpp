#include "log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vtr::log {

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
  struct stat status;
  std::FILE* file = nullptr;
  if (::fstat(fd, &status) != 0)
    why = "cannot open: " + std::string(std::strerror(errno));
  else if (!S_ISREG(status.st_mode))
    why = "not a regular file";
  else if (empty && ::ftruncate(fd, 0) != 0)
    why = "cannot empty it: " + std::string(std::strerror(errno));
  else if (!(file = ::fdopen(fd, "a")))
    why = "cannot open: " + std::string(std::strerror(errno));
  if (!file) ::close(fd);
  return file;
}

}  // namespace vtr::log
