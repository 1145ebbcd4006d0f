// The build-time configuration of the application: who it is, its one window,
// the page's content security policy, the local-file scope and where the page
// comes from. A plain value, built once on the context thread; safe to read
// from any thread once built, never changed afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "context/content_security_policy.h"
#include "context/seeded_hash.h"
#include "context/url.h"

namespace tc {

// One window the shell opens at start-up. Defaults are the shell's own; the
// build-time configuration only sets what differs.
struct WindowConfig {
  std::string label;
  std::string url;  // page of the application origin, e.g. "index.html"
  std::string title;
  double width = 800.0;
  double height = 600.0;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool incognito = false;
  bool javascript_disabled = false;
  bool use_https_scheme = false;

  bool operator==(const WindowConfig&) const = default;
};

// Path patterns the local-file protocol may serve.
struct AssetProtocolScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  bool operator==(const AssetProtocolScope&) const = default;
};

struct Configuration {
  std::string product_name;
  std::string version;     // the text; PackageInformation holds it parsed
  std::string identifier;  // names the application data folder
  std::vector<WindowConfig> windows;
  ContentSecurityPolicy csp;
  AssetProtocolScope asset_protocol_scope;
  // The development server's address; parsed with the context (a bad one
  // fails it), never served: this shell always shows the embedded page.
  Url dev_url;
  // The folder the embedded page was built from, relative to config/.
  std::string frontend_dist;
  // The icon files for packaging; the window's icon is default_window_icon.
  std::vector<std::string> bundle_icons;
  // Plugin name to its settings as JSON text; empty: every plugin runs with
  // its defaults.
  SeededHashMap<std::string> plugins;

  bool operator==(const Configuration&) const = default;
};

}  // namespace tc
