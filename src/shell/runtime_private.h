// The state of one run of the shell, shared by its GTK-side pieces.
#pragma once

#include "bridge/command_router.h"
#include "shell/gobject_holders.h"
#include "shell/shell_setup.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace tc::shell {

struct Runtime {
  explicit Runtime(ShellSetup s, OwnCommandHandler own)
      : setup(std::move(s)), router(setup.admit, std::move(own)) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  ShellSetup setup;
  CommandRouter router;
  std::string invocation_key;
  ObjectRef<WebKitUserContentManager> content_manager;
  GtkWindow* window = nullptr;      // owned by GTK's toplevel list until destroyed
  WebKitWebView* web_view = nullptr;  // owned by the window
};

// Scheme handlers (schemes.cpp, bridge.cpp).
void register_schemes(WebKitWebContext* context, Runtime& runtime);
void install_message_channel(Runtime& runtime);
// Keeps the window on the application origin (shell.cpp).
void install_navigation_lock(Runtime& runtime);
// Native alert and confirm for the page (script_dialogs.cpp).
void install_script_dialogs(Runtime& runtime);

// Plugins' commands (plugins/*.cpp).
void install_app_commands(Runtime& runtime);
void install_path_commands(Runtime& runtime);
void install_http_plugin(Runtime& runtime);
void install_dialog_plugin(Runtime& runtime);
void install_opener_plugin(Runtime& runtime);

// True for a page the shell serves itself.
bool is_own_page(const char* uri);

}  // namespace tc::shell
