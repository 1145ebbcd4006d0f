// The plugins' commands that need no display, as the router offers them: who
// the application is ("plugin:app|..."), the path commands ("plugin:path|...")
// and the HTTP client ("plugin:http|fetch"). Main thread, like the router.
#pragma once

#include <string>

#include "bridge/command_router.h"
#include "bridge/path_commands.h"
#include "context/configuration.h"
#include "permissions/permission_checker.h"

namespace tc {

// version, name, identifier and bundle_type from `config`, shell_version
// from `shell_version`; the answers are copies made now.
void add_app_commands(CommandRouter& router, const Configuration& config,
                      const std::string& shell_version);

// The eight path commands over `env`, which must outlive the router.
void add_path_commands(CommandRouter& router, const PathEnvironment& env);

// plugin:http|fetch: a URL that the HTTP client's global scope in `checker`
// admits is not fetched here (not available), any other is refused. `checker`
// must outlive the router.
void add_http_commands(CommandRouter& router, const PermissionChecker& checker);

}  // namespace tc
