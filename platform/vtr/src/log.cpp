#include "log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vtr::log {
namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class Log {
 public:
  Log() {
    const char* path = std::getenv("VTR_LOG");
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
    std::fputs(text.c_str(), file_.get());
    std::fputc('\n', file_.get());
    std::fflush(file_.get());
  }

  bool open() {
    if (file_) return true;
    // A log starts empty the first time this process opens it; turned off
    // and on again, it goes on where it stopped.
    file_.reset(std::fopen(path_.c_str(), opened_before_ ? "a" : "w"));
    opened_before_ = opened_before_ || file_ != nullptr;
    return file_ != nullptr;
  }

  void close() { file_.reset(); }

 private:
  std::string path_;
  std::unique_ptr<std::FILE, CloseFile> file_;
  bool opened_before_ = false;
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

}  // namespace vtr::log
