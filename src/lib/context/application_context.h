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
//   location and the parse error (base/failure_report.h), then throws
//   UnrecoverableFailure (whose what() is that same report) out of
//   build_application_context. The thread that runs it is expected to catch
//   it, report that the context failed and end the process with exit code 101.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "base/failure_report.h"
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
  // An application icon as encoded image bytes; absent: the window uses
  // default_window_icon.
  std::optional<Bytes> application_icon;
  WindowIcon default_window_icon;
  PermissionChecker permission_checker;
  EmbeddedFileTable embedded_file_table;
  // Fixed scripts of the plugins for the page; absent: the shell injects its
  // own page scripts.
  std::optional<std::vector<std::string>> plugin_page_scripts;
};

// Builds the context from the constants generated from config/ at build time.
// Throws UnrecoverableFailure (after reporting it) if a constant does not parse.
ApplicationContext build_application_context();

// The same from the given constants; lets a test make a constant fail.
ApplicationContext build_application_context(const ContextConstants& constants);

// Reports "a constant of the application context did not parse: <error>" as
// a failure at `where`, then throws UnrecoverableFailure.
[[noreturn]] void fail_context_build(const std::string& error, std::source_location where);

// The value of `result`; otherwise reports the failure to stderr and throws
// UnrecoverableFailure.
template <typename T>
T take_or_fail(Result<T> result, std::source_location where = std::source_location::current()) {
  if (!result.ok()) fail_context_build(result.error(), where);
  return std::move(result).value();
}

}  // namespace tc
