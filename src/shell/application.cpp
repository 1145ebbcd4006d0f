// The one place that wires the application together: start-up drives the
// WebKitGTK shell with the command dispatcher and the generated context, and
// the shell reads the context's records as they are.
#include "shell/application.h"

#include "commands/dispatcher.h"
#include "context/application_context.h"
#include "shell/shell.h"
#include "startup/start_application.h"
#ifdef TC_E2E_PAGE_HOOK
#include <glib.h>

#include "bridge/test_page.h"
#include "context/content_security_policy.h"
#include "context/embedded_asset_server.h"
#endif

namespace tc::shell {

#ifdef TC_E2E_PAGE_HOOK
namespace {

// Test builds only: the real-window tests serve their own pages from a folder,
// with the policy header the embedded page gets.
AssetResponse serve_test_page(const std::string& dir, const ApplicationContext& context,
                              std::string_view path) {
  AssetResponse r;
  auto file = read_test_page_file(dir, path);
  if (!file) {
    r.status = 404;
    r.headers = {{"Content-Type", "text/plain"}};
    return r;
  }
  r.headers = {{"Content-Type", file->content_type}};
  if (file->content_type.starts_with("text/html")) {
    auto hashes = context.embedded_file_table.hashes_for_page("/index.html");
    r.headers.emplace_back("Content-Security-Policy",
                           to_header_value(policy_with_hashes(context.configuration.csp, hashes)));
  }
  r.body.assign(file->body.begin(), file->body.end());
  return r;
}

}  // namespace
#endif

void app_main() {
  ShellBuilder shell;
#ifdef TC_E2E_PAGE_HOOK
  if (const char* dir = g_getenv(kTestPageDirVariable); dir && *dir) {
    shell.set_page_source([dir = std::string(dir)](const ApplicationContext& context,
                                                   std::string_view path) {
      return serve_test_page(dir, context, path);
    });
  }
#endif
  start_application(shell, &dispatch_command, [] { return build_application_context(); });
}

}  // namespace tc::shell
