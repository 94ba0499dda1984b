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
// written: a device, a pipe, a folder, a file of the kernel's interface
// file systems (/proc, /sys) and a file with more than one name (a hard
// link) are refused, before anything is written, without waiting for
// whatever is behind them. A missing file is created; the file is emptied
// when empty is true. Child processes do not inherit it.
// Returns nullptr and why when it cannot: "is a symbolic link, which the
// log does not follow", "not a regular file", "on the kernel's <name> file
// system, not a file on disk", "has other names (hard links), which the
// log does not write", "cannot open: <reason>" or "cannot empty it:
// <reason>".
std::FILE* open_log_file(const std::string& path, bool empty, std::string& why);

}  // namespace vtr::log
