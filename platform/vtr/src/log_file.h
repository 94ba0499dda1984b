// The log file's safe open: what the log may be, and how it is opened, in
// the words of each system's file calls.
#pragma once

#include <cstdio>
#include <string>

namespace vtr::log {

// Opens the file at path (UTF-8) for appending, as the log. It is never
// reached through a symbolic link or any other redirection the file system
// offers (a link planted where the log goes would have the log overwrite
// its target), and only a plain file on disk is created, emptied or
// written: a device, a pipe or a folder is refused, without waiting for
// whatever is behind it. A missing file is created; the file is emptied
// when empty is true. Child processes do not inherit it.
// Returns nullptr and why when it cannot: "is a symbolic link, which the
// log does not follow", "not a regular file", "cannot open: <reason>" or
// "cannot empty it: <reason>".
std::FILE* open_log_file(const std::string& path, bool empty, std::string& why);

}  // namespace vtr::log
