// The desktop shell over WebKitGTK: a builder that start-up fills with the
// plugins and the dispatcher, then runs with the application context, whose
// records (window, icon, policy, scopes, checker, embedded page) it reads as
// they are. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "bridge/command_router.h"
#include "context/application_context.h"
#include "context/embedded_asset_server.h"
#include "startup/start_application.h"

namespace tc::shell {

// The shell's own version, answered by plugin:app|shell_version.
std::string shell_version();

// What answers app:// requests in place of the embedded page (the real-window
// tests' page folder): the request path, still percent-encoded, to the answer.
using PageSource =
    std::function<AssetResponse(const ApplicationContext& context, std::string_view path)>;

class ShellBuilder {
 public:
  ShellBuilder() = default;
  ShellBuilder(const ShellBuilder&) = delete;
  ShellBuilder& operator=(const ShellBuilder&) = delete;

  void register_plugin(PluginKind plugin) { plugins_.push_back(plugin); }
  void set_command_handler(CommandDispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }
  void set_page_source(PageSource source) { page_source_ = std::move(source); }

  // Opens the display and the window `main`, runs the event loop until the
  // window is closed, and returns true. Returns the error text when the
  // configuration has no window `main`, or the display cannot be opened or
  // the application cannot be set up.
  Result<bool> run(ApplicationContext context);

 private:
  std::vector<PluginKind> plugins_;
  CommandDispatcher dispatcher_;
  PageSource page_source_;
};

}  // namespace tc::shell
