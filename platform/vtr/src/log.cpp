#include "log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "quote.h"

namespace vtr::log {

bool failure_pending = false;

namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class Log {
 public:
  Log() {
    const char* path = secure_getenv("VTR_LOG");
    if (path && *path) {
      path_ = path;
      open();
    } else {
      path_ = "vtr.log";
    }
  }

  bool on() const { return file_ != nullptr; }

  void line(const std::string& text) {
    if (!file_) return;
    std::FILE* f = file_.get();
    if (std::fputs(text.c_str(), f) < 0 || std::fputc('\n', f) == EOF || std::fflush(f) != 0) {
      const int error = errno;
      file_.reset();
      fail("cannot write: " + std::string(std::strerror(error)) + "; logging is off");
    }
  }

  bool open() {
    if (file_) return true;
    // A log starts empty the first time this process opens it; turned off
    // and on again, it goes on where it stopped. A symbolic link is not
    // followed (a link planted where the log goes would have it overwrite
    // the link's target), and only a regular file is created or emptied:
    // O_NONBLOCK keeps a FIFO from holding the open up before it is refused.
    const int fd = ::open(path_.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY |
                              O_NONBLOCK,
                          0666);
    if (fd < 0) {
      const int error = errno;
      return fail(error == ELOOP ? "is a symbolic link, which the log does not follow"
                                 : "cannot open: " + std::string(std::strerror(error)));
    }
    struct stat status;
    std::string why;
    if (::fstat(fd, &status) != 0)
      why = "cannot open: " + std::string(std::strerror(errno));
    else if (!S_ISREG(status.st_mode))
      why = "not a regular file";
    else if (!opened_before_ && ::ftruncate(fd, 0) != 0)
      why = "cannot empty it: " + std::string(std::strerror(errno));
    else
      file_.reset(::fdopen(fd, "a"));
    if (!file_) {
      if (why.empty()) why = "cannot open: " + std::string(std::strerror(errno));
      ::close(fd);
      return fail(why);
    }
    opened_before_ = true;
    return true;
  }

  void close() { file_.reset(); }

  std::string take_failure() {
    std::string failure;
    failure.swap(failure_);
    failure_pending = false;
    return failure;
  }

 private:
  bool fail(const std::string& why) {
    failure_ = "log file " + quoted(path_) + ": " + why;
    failure_pending = true;
    return false;
  }

  std::string path_;
  std::unique_ptr<std::FILE, CloseFile> file_;
  bool opened_before_ = false;
  std::string failure_;
};

Log& the_log() {
  static Log log;
  return log;
}

}  // namespace

bool on() { return the_log().on(); }
void line(const std::string& text) { the_log().line(text); }
bool enable() { return the_log().open(); }
void disable() { the_log().close(); }
std::string take_failure() { return the_log().take_failure(); }

}  // namespace vtr::log
