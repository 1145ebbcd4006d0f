/*
 * Builds the application context from the constants generated at build time. Configuration fields
 * are copied across, and the development URL and the version text are parsed through take_or_fail.
 * The permission checker is assembled from the manifest table and the permission set. Any parse
 * failure goes through fail_context_build, which reports it and throws, so no partly built context
 * is returned.
 */
#include "context/application_context.h"

#include <utility>

namespace tc {

void fail_context_build(const std::string& error, std::source_location where) {
  fail("a constant of the application context did not parse: " + error, where);
}

namespace {

Configuration build_configuration(const ContextConstants& c) {
  Configuration config;
  config.product_name = c.product_name;
  config.version = c.version;
  config.identifier = c.identifier;
  config.windows = c.windows;
  // A directive listed twice in the constants ends with the sources of its last listing, because
  // each assignment replaces the one before.
  for (const auto& [directive, sources] : c.csp) config.csp[directive] = sources;
  config.asset_protocol_scope = c.asset_protocol_scope;
  // A development URL that does not parse throws here, before the rest is built.
  config.dev_url = take_or_fail(parse_url(c.dev_url));
  config.frontend_dist = c.frontend_dist;
  config.bundle_icons = c.bundle_icons;
  for (const auto& [name, settings] : c.plugins) config.plugins[name] = settings;
  return config;
}

PackageInformation build_package_information(const ContextConstants& c) {
  return PackageInformation{c.product_name, take_or_fail(parse_semantic_version(c.version)),
                            c.authors, c.description, c.package_name};
}

}  // namespace

ApplicationContext build_application_context(const ContextConstants& constants) {
  // Each step completes before the next; a failed parse unwinds what is built.
  Configuration configuration = build_configuration(constants);
  EmbeddedFileTable embedded_file_table = generated_embedded_file_table();
  PackageInformation package_information = build_package_information(constants);
  ManifestTable manifests = build_manifest_table();
  PermissionSet permission_set = take_or_fail(build_permission_set());
  // The manifests and the permission set are moved in, so they are only usable through the checker
  // from here on.
  PermissionChecker permission_checker(std::move(manifests), std::move(permission_set));
  // Both optionals stay empty. The window therefore uses the default icon, and the shell injects
  // its own page scripts.
  return ApplicationContext{
      std::move(configuration),
      std::move(package_information),
      std::nullopt,
      generated_default_window_icon(),
      std::move(permission_checker),
      embedded_file_table,
      std::nullopt,
  };
}

ApplicationContext build_application_context() {
  return build_application_context(generated_context_constants());
}

}  // namespace tc
