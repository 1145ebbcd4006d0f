/*
 * Builds one failure report (the thread's name, the source file relative to the build-time root,
 * line, column and message) and writes it to standard error; fail also throws it. The name comes
 * from a per-thread override set by set_current_thread_name, or else from the system's name for
 * the thread.
 */
#include "base/failure_report.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace tc {

namespace {
// Empty until set_current_thread_name runs on this thread, so every thread starts out reported by
// its system name.
thread_local std::string t_name;

}  // namespace

std::string_view path_from_root(std::string_view file, std::string_view root) {
  // The size test keeps a file equal to the root from becoming empty: file "/r/src/a.cc" with root
  // "/r/" gives "src/a.cc".
  if (!root.empty() && file.size() > root.size() && file.starts_with(root)) {
    return file.substr(root.size());
  }
  return file;
}

std::string current_thread_name() {
  if (!t_name.empty()) return t_name;
  // Sixteen bytes hold the longest system thread name (15) plus its NUL.
  char buffer[16] = {};
  if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) == 0 && buffer[0]) return buffer;
  return "<unnamed>";
}

void set_current_thread_name(std::string_view name, bool also_system_name) {
  t_name = std::string(name);
  if (also_system_name) {
    // pthread_setname_np rejects names over 15 bytes, so only the system copy is cut; t_name keeps
    // the whole name.
    std::string system(name.substr(0, 15));
    pthread_setname_np(pthread_self(), system.c_str());
  }
}

std::string failure_report_text(std::string_view message, std::source_location where) {
  return "thread '" + current_thread_name() + "' failed at " +
         std::string(path_from_root(where.file_name(), TC_SOURCE_ROOT)) + ":" + std::to_string(where.line()) +
         ":" + std::to_string(where.column()) + ":\n" + std::string(message) + "\n";
}

namespace {

void write_to_stderr(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  // Flushed so the report is out before a throw unwinds or the process ends.
  std::fflush(stderr);
}

}  // namespace

void report_failure(std::string_view message, std::source_location where) {
  write_to_stderr(failure_report_text(message, where));
}

void fail(std::string_view message, std::source_location where) {
  // The one text is both written and carried as what(), so the exception repeats exactly what was
  // printed.
  std::string report = failure_report_text(message, where);
  write_to_stderr(report);
  throw UnrecoverableFailure(std::move(report));
}

}  // namespace tc
