// start_application: the way from the process entry to the running shell.
// Generic over the shell builder and the context so that the order of
// building, the context thread and the exit paths run without a display.
#pragma once

#include "base/failure_report.h"
#include "startup/named_thread.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace tc {

enum class PluginKind { http, file_system, dialog, opener };

inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "context-builder";
inline constexpr std::string_view kContextFailedText =
    "error: the generated Tessaray-Corvelle context failed during its creation\n";
inline constexpr std::string_view kRunFailedText =
    "error while running the Tessaray-Corvelle application";

// Builds `T` with `build` directly in the slot that the joiner reads.
template <typename T, typename Build>
void context_thread_body(std::optional<T>& slot, Build& build) {
  slot.emplace(build());
}

// Builder needs: register_plugin(PluginKind), set_command_handler(Handler),
// run(Context) -> Result<bool>. Returns when running the shell returned
// without error; any other end is a report on standard error and exit 101
// (by UnrecoverableFailure, or at once for a failed context thread).
template <typename Builder, typename Handler, typename Build>
void start_application(Builder& builder, Handler handler, Build build_context,
                       std::size_t stack_bytes = kContextStackBytes) {
  builder.register_plugin(PluginKind::http);
  builder.register_plugin(PluginKind::file_system);
  builder.register_plugin(PluginKind::dialog);
  builder.register_plugin(PluginKind::opener);
  builder.set_command_handler(std::move(handler));

  using Context = decltype(build_context());
  std::optional<Context> context;
  auto end = run_on_named_thread(kContextThreadName, stack_bytes, "8MiB",
                                 [&] { context_thread_body(context, build_context); });
  if (!end) fail(end.error());
  if (end.value() == ThreadEnd::failed || !context) {
    std::fwrite(kContextFailedText.data(), 1, kContextFailedText.size(), stderr);
    std::fflush(stderr);
    std::_Exit(101);
  }
  auto ran = builder.run(std::move(*context));
  if (!ran) fail(std::string(kRunFailedText) + ": " + ran.error());
}

}  // namespace tc
