/*
 * Keeps one process-wide log behind the free functions, built on first use. An open file means
 * logging is on; a failed open or write leaves it off and stores one message, which raises a flag
 * until taken.
 */
#include "log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "environment.h"
#include "log_file.h"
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
    path_ = env("VTR_LOG");
    if (path_.empty()) path_ = "vtr.log";
    else open();
  }

  bool on() const { return file_ != nullptr; }

  void line(const std::string& text) {
    if (!file_) return;
    std::FILE* f = file_.get();
    if (std::fputs(text.c_str(), f) < 0 || std::fputc('\n', f) == EOF || std::fflush(f) != 0) {
      // Saved first, since closing the file in reset() may change errno.
      const int error = errno;
      file_.reset();
      fail("cannot write: " + std::string(std::strerror(error)) + "; logging is off");
    }
  }

  bool open() {
    // Enabling a log that is already on must not reach the open below, which could empty it.
    if (file_) return true;
    // A log starts empty the first time this process opens it; turned off
    // and on again, it goes on where it stopped.
    std::string why;
    file_.reset(open_log_file(path_, !opened_before_, why));
    if (!file_) return fail(why);
    // Set only after success, so a failed first attempt still leaves the next one to empty the
    // file.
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
    // A newer failure replaces one not yet taken.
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
