/*
 * Formats failure reports as thread 'NAME' failed at FILE:LINE:COLUMN: followed by the message,
 * written to stderr, and keeps each thread's own name. fail reports first and then throws
 * UnrecoverableFailure, so a thread entry can catch it without reporting twice.
 */
#include "startup/failure_report.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>

namespace tc {

namespace {
thread_local std::string t_name;

std::string_view project_relative(std::string_view file) {
  // Reports name files from the project root, wherever it was built.
  for (std::string_view root : {"/src/", "/tests/"}) {
    auto pos = file.rfind(root);
    if (pos != std::string_view::npos) return file.substr(pos + 1);
  }
  return file;
}
}  // namespace

std::string current_thread_name() {
  if (!t_name.empty()) return t_name;
  char buffer[16] = {};
  if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) == 0 && buffer[0]) return buffer;
  return "<unnamed>";
}

void set_current_thread_name(std::string_view name, bool also_system_name) {
  t_name = std::string(name);
  if (also_system_name) {
    // Linux thread names hold 15 characters plus a terminator, so only the system copy is cut.
    std::string system(name.substr(0, 15));
    pthread_setname_np(pthread_self(), system.c_str());
  }
}

void report_failure(std::string_view message, std::source_location where) {
  std::string text = "thread '" + current_thread_name() + "' failed at " +
                     std::string(project_relative(where.file_name())) + ":" +
                     std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n" +
                     std::string(message) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void fail(std::string_view message, std::source_location where) {
  report_failure(message, where);
  throw UnrecoverableFailure();
}

}  // namespace tc
