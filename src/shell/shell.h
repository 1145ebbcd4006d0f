// The desktop shell over WebKitGTK: a builder that start-up fills with the
// plugins and the command handler, then runs with the application's setup.
// Main thread only.
#pragma once

#include "base/result.h"
#include "bridge/command_router.h"
#include "shell/shell_setup.h"

#include <string>
#include <vector>

namespace tc::shell {

enum class Plugin { http, fs, dialog, opener };

// The shell's own version, answered by plugin:app|shell_version.
std::string shell_version();

class ShellBuilder {
 public:
  ShellBuilder() = default;
  ShellBuilder(const ShellBuilder&) = delete;
  ShellBuilder& operator=(const ShellBuilder&) = delete;

  void register_plugin(Plugin plugin) { plugins_.push_back(plugin); }
  void set_command_handler(OwnCommandHandler handler) { own_commands_ = std::move(handler); }

  // Opens the display and the window `main`, runs the event loop until the
  // window is closed, and returns true. Returns the error text when the
  // display cannot be opened or the application cannot be set up.
  Result<bool> run(ShellSetup setup);

 private:
  std::vector<Plugin> plugins_;
  OwnCommandHandler own_commands_;
};

}  // namespace tc::shell
