// The state of one run of the shell, shared by its GTK-side pieces: the
// application context as start-up built it, and what the shell made of it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "bridge/command_router.h"
#include "bridge/path_commands.h"
#include "context/application_context.h"
#include "shell/gobject_holders.h"
#include "shell/shell.h"

namespace tc::shell {

struct Runtime;
// What a scheme registration holds: the runtime while it lives, then null.
// Each registration owns one copy, which WebKit's destroy-notify deletes.
using RuntimeLink = std::shared_ptr<Runtime*>;

struct Runtime {
  // REQUIRES: `window_index` names one of context.configuration.windows.
  Runtime(ApplicationContext context, std::size_t window_index, CommandDispatcher dispatcher,
          PageSource page_source);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Cuts every link that WebKit and GTK hold to it: the schemes' links go
  // null, the handlers with it as data are disconnected.
  ~Runtime();

  // The window record this run shows (the configuration's window `main`).
  const WindowConfig& window_config() const { return context.configuration.windows[window_index]; }

  ApplicationContext context;
  std::size_t window_index;
  PageSource page_source;  // empty: the embedded page
  PathEnvironment path_environment;
  CommandRouter router;
  std::string invocation_key;
  RuntimeLink link = std::make_shared<Runtime*>(this);
  ObjectRef<WebKitUserContentManager> content_manager;
  GtkWindow* window = nullptr;      // owned by GTK's toplevel list until destroyed
  WebKitWebView* web_view = nullptr;  // owned by the window
};

// The process's folders for the path commands, from GLib (path_environment.cpp).
PathEnvironment process_path_environment(const std::string& identifier);

// The runtime behind a scheme handler's data (a RuntimeLink); once it has
// gone, drops `request` and gives null (schemes.cpp).
Runtime* linked_runtime(gpointer data, WebKitURISchemeRequest* request);

// Scheme handlers (schemes.cpp, bridge.cpp).
void register_schemes(WebKitWebContext* context, Runtime& runtime);
void install_message_channel(Runtime& runtime);
// Keeps the window on the application origin (shell.cpp).
void install_navigation_lock(Runtime& runtime);
// Native alert and confirm for the page (script_dialogs.cpp).
void install_script_dialogs(Runtime& runtime);

// Plugins' commands (plugins/*.cpp).
void install_dialog_plugin(Runtime& runtime);
void install_opener_plugin(Runtime& runtime);

}  // namespace tc::shell
