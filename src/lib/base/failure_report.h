// Unrecoverable failures: reported once on standard error with the thread's
// name and the source location, then carried up as UnrecoverableFailure to
// the place that ends the thread or the process. Thread-safe.
#pragma once

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace tc {

// Thrown after the failure has been reported; catch it to end the thread.
// what() is the report as it was written.
class UnrecoverableFailure : public std::exception {
 public:
  explicit UnrecoverableFailure(std::string report) : report_(std::move(report)) {}
  const char* what() const noexcept override { return report_.c_str(); }

 private:
  std::string report_;
};

// The calling thread's name as failure reports show it ("main" for the main
// thread once process_main has named it; otherwise the system's name).
std::string current_thread_name();
// Names the calling thread; the system name is cut to 15 bytes, the reported
// name is kept whole. REQUIRES: name has no NUL.
void set_current_thread_name(std::string_view name, bool also_system_name = true);

// `file` without `root` (a folder ending in "/") when it lies inside that
// folder, else `file` unchanged. The result is a view of `file`.
std::string_view path_from_root(std::string_view file, std::string_view root);

// "thread '<name>' failed at <file>:<line>:<column>:\n<message>\n", the file
// named from the project root known at build time ("src/...", "tests/...").
std::string failure_report_text(std::string_view message, std::source_location where);

// Writes failure_report_text(message, where) to standard error.
void report_failure(std::string_view message,
                    std::source_location where = std::source_location::current());

// Reports and throws UnrecoverableFailure.
[[noreturn]] void fail(std::string_view message,
                       std::source_location where = std::source_location::current());

}  // namespace tc
