// The record the shell is started with: configuration, package information,
// window icon, permission checker and the embedded page. Built once on the
// context-creation thread by build_application_context, then moved to the
// shell; movable, not copyable. The checker locks internally, the rest is
// read-only after building, so the record may be read from any thread.
//
// Failures, by kind:
// - A failed allocation anywhere in a process that links tc::fail_fast_alloc
//   writes "memory allocation of N bytes failed\n" to stderr and aborts at
//   once: no unwinding, no exception.
// - A constant that does not parse (the development URL, the version, a label
//   pattern) writes a failure report to stderr naming the thread, the source
//   location and the parse error, then throws ContextBuildFailure (whose
//   what() is that same report) out of build_application_context. The thread
//   that runs it is expected to catch it, report that the context failed and
//   end the process with exit code 101.
#pragma once

#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/result.h"
#include "context/configuration.h"
#include "context/context_constants.h"
#include "context/embedded_file_table.h"
#include "context/package_information.h"
#include "context/window_icon.h"
#include "permissions/permission_checker.h"

namespace tc {

struct ApplicationContext {
  Configuration configuration;
  PackageInformation package_information;
  std::optional<Bytes> application_icon;  // absent
  WindowIcon default_window_icon;
  PermissionChecker permission_checker;
  EmbeddedFileTable embedded_file_table;
  std::optional<std::vector<std::string>> plugin_page_scripts;  // absent
};

// Thrown when a constant of the context does not parse; see above.
class ContextBuildFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the context from the constants generated from config/ at build time.
// Throws ContextBuildFailure (after reporting it) if a constant does not parse.
ApplicationContext build_application_context();

// The same from the given constants; lets a test make a constant fail.
ApplicationContext build_application_context(const ContextConstants& constants);

// The failure report for a result that had to hold a value:
// "thread '<name>' failed at <file>:<line>:<column>:\n<what>: <error>\n".
std::string failure_report(const std::string& error, const std::source_location& where);

// Writes `report` to stderr, then throws ContextBuildFailure(report).
[[noreturn]] void fail_context_build(const std::string& report);

// The value of `result`; otherwise reports the failure to stderr and throws
// ContextBuildFailure.
template <typename T>
T take_or_fail(Result<T> result, std::source_location where = std::source_location::current()) {
  if (!result.ok()) fail_context_build(failure_report(result.error(), where));
  return std::move(result).value();
}

}  // namespace tc
