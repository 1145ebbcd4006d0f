// The application's main: start-up drives the WebKitGTK shell with the
// command dispatcher and the generated context. This file only translates
// between the context's records and the shell's setup.
#include "shell/application.h"

#include "commands/dispatcher.h"
#include "context/application_context.h"
#include "context/embedded_asset_server.h"
#include "permissions/permission_checker.h"
#include "shell/shell.h"
#include "bridge/asset_protocol.h"
#include "bridge/path_commands.h"
#include "startup/start_application.h"
#ifdef TC_E2E_PAGE_HOOK
#include "context/content_security_policy.h"
#include "bridge/test_page.h"
#endif

#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace tc::shell {

namespace {

std::string user_dir(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  return dir ? dir : "";
}

PathEnvironment path_environment(const std::string& identifier) {
  PathEnvironment env;
  env.home = g_get_home_dir();
  env.data_dir = g_get_user_data_dir();
  env.config_dir = g_get_user_config_dir();
  env.cache_dir = g_get_user_cache_dir();
  if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime && *runtime) env.runtime_dir = runtime;
  env.temp_dir = g_get_tmp_dir();
  const char* bin = g_getenv("XDG_BIN_HOME");
  env.executable_dir = bin && *bin ? std::string(bin) : env.home + "/.local/bin";
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) env.resource_dir = self.parent_path().string();
  env.audio_dir = user_dir(G_USER_DIRECTORY_MUSIC);
  env.desktop_dir = user_dir(G_USER_DIRECTORY_DESKTOP);
  env.document_dir = user_dir(G_USER_DIRECTORY_DOCUMENTS);
  env.download_dir = user_dir(G_USER_DIRECTORY_DOWNLOAD);
  env.picture_dir = user_dir(G_USER_DIRECTORY_PICTURES);
  env.public_dir = user_dir(G_USER_DIRECTORY_PUBLIC_SHARE);
  env.video_dir = user_dir(G_USER_DIRECTORY_VIDEOS);
  env.template_dir = user_dir(G_USER_DIRECTORY_TEMPLATES);
  env.identifier = identifier;
  auto cwd = std::filesystem::current_path(ec);
  if (!ec) env.current_dir = cwd.string();
  return env;
}

// start-up's view of the shell: plugins, the dispatcher, then the context.
class ApplicationShell {
 public:
  void register_plugin(PluginKind kind) {
    switch (kind) {
      case PluginKind::http: builder_.register_plugin(Plugin::http); break;
      case PluginKind::file_system: builder_.register_plugin(Plugin::fs); break;
      case PluginKind::dialog: builder_.register_plugin(Plugin::dialog); break;
      case PluginKind::opener: builder_.register_plugin(Plugin::opener); break;
    }
  }

  void set_command_handler(bool (*dispatcher)(Invocation)) {
    builder_.set_command_handler([dispatcher](CommandRequest request, Reply reply) {
      std::string name = request.name;
      Invocation invocation{std::move(request.name), std::move(request.arguments),
                            Responder([reply](bool success, std::string json) {
                              reply.send(success, std::move(json));
                            }),
                            {}};
      if (!dispatcher(std::move(invocation))) reply.reject_text(command_not_found_text(name));
    });
  }

  Result<bool> run(ApplicationContext context) {
    // Shared by the shell's callbacks for the whole run.
    auto ctx = std::make_shared<ApplicationContext>(std::move(context));
    const Configuration& config = ctx->configuration;
    const WindowConfig* main_window = nullptr;
    for (const auto& w : config.windows)
      if (w.label == "main") main_window = &w;
    if (!main_window) return Result<bool>::failure("the configuration has no window `main`");

    ShellSetup setup;
    setup.window.label = main_window->label;
    setup.window.title = main_window->title;
    setup.window.width = main_window->width;
    setup.window.height = main_window->height;
    setup.window.resizable = main_window->resizable;
    setup.window.decorations = main_window->decorations;
    setup.window.maximized = main_window->maximized;
    setup.window.fullscreen = main_window->fullscreen;
    setup.window.visible = main_window->visible;
    setup.icon = {ctx->default_window_icon.rgba.data(), ctx->default_window_icon.width,
                  ctx->default_window_icon.height};
    if (ctx->default_window_icon.rgba.size() !=
        std::size_t(setup.icon.width) * setup.icon.height * 4)
      setup.icon = {};
    setup.identity = {config.product_name, config.version, config.identifier};
    setup.start_url = "app://localhost/" + (main_window->url.empty() ? "index.html" : main_window->url);

#ifdef TC_E2E_PAGE_HOOK
    // Test builds only: the real-window tests serve their own pages here.
    if (const char* dir = g_getenv(kTestPageDirVariable); dir && *dir) {
      setup.serve_app = [ctx, dir = std::string(dir)](std::string_view path) {
        SchemeResponse r;
        auto file = read_test_page_file(dir, path);
        if (!file) {
          r.status = 404;
          r.headers = {{"Content-Type", "text/plain"}};
          return r;
        }
        r.headers = {{"Content-Type", file->content_type}};
        if (file->content_type.starts_with("text/html")) {
          auto hashes = ctx->embedded_file_table.hashes_for_page("/index.html");
          r.headers.emplace_back("Content-Security-Policy",
                                 to_header_value(policy_with_hashes(ctx->configuration.csp, hashes)));
        }
        r.body.assign(file->body.begin(), file->body.end());
        return r;
      };
    } else
#endif
    setup.serve_app = [ctx](std::string_view path) {
      AssetResponse served = serve_embedded(ctx->embedded_file_table, ctx->configuration.csp, path);
      return SchemeResponse{served.status, std::move(served.headers), std::move(served.body)};
    };
    setup.serve_asset = [ctx](std::string_view path, std::optional<std::string_view> range) {
      AssetPlan plan = plan_asset_request(path, range, ctx->configuration.asset_protocol_scope.allow);
      AssetAnswer a;
      a.status = plan.status;
      a.full_path = std::move(plan.path);
      a.offset = plan.offset;
      a.length = plan.length;
      a.headers = std::move(plan.headers);
      a.file = std::move(plan.file);
      a.reason = std::move(plan.reason);
      return a;
    };
    setup.admit = [ctx](const CommandRequest& r) -> std::optional<std::string> {
      auto admitted = ctx->permission_checker.admit(
          r.name, r.window_label, r.webview_label,
          r.local_page ? OriginKind::kLocal : OriginKind::kRemote, r.page_url);
      if (admitted) return std::nullopt;
      return admitted.error();
    };
    setup.url_admitted = [ctx](std::string_view plugin, std::string_view url) {
      return url_admitted(ctx->permission_checker.global_scope(plugin), url);
    };
    auto env = std::make_shared<PathEnvironment>(path_environment(config.identifier));
    setup.path_command = [env](std::string_view command, const nlohmann::json& args) {
      return run_path_command(command, args, *env);
    };
    return builder_.run(std::move(setup));
  }

 private:
  ShellBuilder builder_;
};

}  // namespace

void app_main() {
  ApplicationShell shell;
  start_application(shell, &dispatch_command, [] { return build_application_context(); });
}

}  // namespace tc::shell
