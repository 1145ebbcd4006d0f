// The constants the application context is built from, as the build-time
// configuration (config/app.json) gives them. Texts that must parse (the
// development address, the version) are kept as text: parsing them is part of
// building the context.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "context/configuration.h"

namespace tc {

struct ContextConstants {
  std::string product_name;
  std::string version;  // parsed as a semantic version for the package
  std::string identifier;
  std::vector<WindowConfig> windows;
  // Directive name and its sources, in the order the directives are built.
  std::vector<std::pair<std::string, std::vector<std::string>>> csp;
  AssetProtocolScope asset_protocol_scope;
  std::string dev_url;  // parsed as a URL
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  // Plugin name and its settings as JSON text.
  std::vector<std::pair<std::string, std::string>> plugins;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The constants generated from config/ at build time.
ContextConstants generated_context_constants();

}  // namespace tc
