// Until the dispatcher, the context and the checker are in the build: the
// shell with a small inline page, so the window and the bridge can be driven.
#include "shell/application.h"

#include "shell/shell.h"
#include "startup/start_application.h"

namespace tc::shell {

namespace {

// The page loads its script from /probe.js, not inline, because the policy header sent with the
// page, default-src 'self', lets only same-origin scripts run.
constexpr const char* kPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>Tessaray-Corvelle</title></head>
<body><h1>Tessaray-Corvelle</h1><pre id="out">waiting</pre>
<script src="/probe.js"></script></body></html>)html";

// Calls a plugin command, shows its result, then calls a second command; a rejection from either
// is added to the output, so the page shows how far the bridge got.
constexpr const char* kProbe = R"js(
window.__shell__.invoke('plugin:app|version', {}).then(function (v) {
  document.getElementById('out').textContent = 'version ' + v;
  return window.__shell__.invoke('open_folders', {});
}).catch(function (e) {
  document.getElementById('out').textContent += '\nrejected: ' + e;
});
)js";

// Gives the context thread in start_application something to build; run takes it and ignores it.
struct StandinContext {
  int unused = 0;
};

class StandinShell {
 public:
  // Maps each PluginKind one to one onto the builder's Plugin value.
  void register_plugin(PluginKind kind) {
    switch (kind) {
      case PluginKind::http: builder_.register_plugin(Plugin::http); break;
      case PluginKind::file_system: builder_.register_plugin(Plugin::fs); break;
      case PluginKind::dialog: builder_.register_plugin(Plugin::dialog); break;
      case PluginKind::opener: builder_.register_plugin(Plugin::opener); break;
    }
  }
  void set_command_handler(OwnCommandHandler handler) { builder_.set_command_handler(std::move(handler)); }
  Result<bool> run(StandinContext) {
    ShellSetup setup;
    setup.window.title = "Tessaray-Corvelle v0.1 https://tessaray.example";
    setup.identity = {"Tessaray-Corvelle", "0.1.0", "org.tessaray.corvelle"};
    // Every path other than /probe.js gets the page, so the root and unknown paths both load it;
    // the page's policy lets it reach the ipc scheme.
    setup.serve_app = [](std::string_view path) {
      SchemeResponse r;
      if (path == "/probe.js") {
        r.headers = {{"Content-Type", "text/javascript"}};
        r.body.assign(kProbe, kProbe + std::char_traits<char>::length(kProbe));
      } else {
        r.headers = {{"Content-Type", "text/html"},
                     {"Content-Security-Policy", "default-src 'self'; connect-src ipc: ipc://localhost"}};
        r.body.assign(kPage, kPage + std::char_traits<char>::length(kPage));
      }
      return r;
    };
    // Every asset request is answered with 404.
    setup.serve_asset = [](std::string_view, std::optional<std::string_view>) {
      AssetAnswer a;
      a.status = 404;
      return a;
    };
    // Admits a command only from the local page; any other caller gets the ACL rejection text.
    setup.admit = [](const CommandRequest& r) -> std::optional<std::string> {
      if (!r.local_page) return "Command " + r.name + " not allowed by ACL";
      return std::nullopt;
    };
    return builder_.run(std::move(setup));
  }

 private:
  ShellBuilder builder_;
};

}  // namespace

void app_main() {
  StandinShell shell;
  start_application(
      shell,
      OwnCommandHandler([](CommandRequest request, Reply reply) {
        // Rejects every command it receives as not found.
        reply.reject_text("Command " + request.name + " not found");
      }),
      [] { return StandinContext{}; });
}

}  // namespace tc::shell
