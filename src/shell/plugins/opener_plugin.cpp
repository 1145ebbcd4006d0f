// The opener: URLs that its global scope admits go to the desktop's default
// program; reveal shows a file in the file manager.
#include "shell/gobject_holders.h"
#include "shell/runtime_private.h"

#include <filesystem>

namespace tc::shell {

namespace {

// Carries the reply through the asynchronous launch. on_launched takes it back into a unique_ptr,
// so it is freed whether the launch succeeds or fails.
struct Pending {
  Reply reply;
};

// Resolves with null when the default program was started. Otherwise it rejects with GLib's error
// text.
void on_launched(GObject*, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &raw)) {
    pending->reply.resolve_json(nullptr);
  } else {
    ErrorPtr error(raw);
    pending->reply.reject_text("cannot open the URL: " + error_text(error));
  }
}

// Runs with no launch context and no cancellable, and the reply settles later in on_launched.
void launch_uri(const std::string& uri, Reply reply) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, on_launched,
                                          new Pending{std::move(reply)});
}

// Holds the fallback folder URI, worked out before the D-Bus call, so on_shown can fall back
// without the original paths.
struct RevealRequest {
  Reply reply;
  std::string folder_uri;
};

void on_shown(GObject* source, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<RevealRequest> request(static_cast<RevealRequest*>(data));
  GError* raw = nullptr;
  // A non-null answer means ShowItems succeeded. The error is adopted either way, so it is freed
  // on both paths.
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  ErrorPtr error(raw);
  if (answer) {
    g_variant_unref(answer);
    request->reply.resolve_json(nullptr);
    return;
  }
  // No file manager on the bus: open the folder that holds the item instead.
  launch_uri(request->folder_uri, std::move(request->reply));
}

// Takes "path", then the items of "paths", keeping only strings. For example,
// {"path":"/a/x","paths":["/b/y",3]} gives ["/a/x","/b/y"] and skips the 3.
void reveal(const nlohmann::json& args, Reply reply) {
  std::vector<std::string> paths;
  if (args.is_object()) {
    if (auto it = args.find("path"); it != args.end() && it->is_string()) paths.push_back(*it);
    if (auto it = args.find("paths"); it != args.end() && it->is_array())
      for (const auto& p : *it)
        if (p.is_string()) paths.push_back(p);
  }
  if (paths.empty()) {
    reply.reject_text("invalid args for command plugin:opener|reveal_item_in_dir: missing the path");
    return;
  }
  // Once initialised, the builder must be cleared on every early return, because no variant
  // consumes it then.
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& p : paths) {
    // A single relative path rejects the whole request, so none of the items is shown.
    if (!std::filesystem::path(p).is_absolute()) {
      g_variant_builder_clear(&uris);
      reply.reject_text("the path to reveal must be absolute: " + p);
      return;
    }
    std::string uri = take_string(g_filename_to_uri(p.c_str(), nullptr, nullptr));
    g_variant_builder_add(&uris, "s", uri.c_str());
  }
  // The fallback folder is the parent of the first path only. For example, "/home/u/a.txt" and
  // "/tmp/b" fall back to "/home/u".
  std::string folder = std::filesystem::path(paths.front()).parent_path().string();
  std::string folder_uri = take_string(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
  GError* raw = nullptr;
  // The session bus is fetched synchronously. When it cannot be had, the folder is opened with the
  // default program instead.
  auto bus = ObjectRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  ErrorPtr error(raw);
  if (!bus) {
    g_variant_builder_clear(&uris);
    launch_uri(folder_uri, std::move(reply));
    return;
  }
  // Asks the file manager to show all the URIs, with an empty second string argument and a 5000 ms
  // timeout. The request object goes to on_shown, which owns and frees it.
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                         nullptr, on_shown, new RevealRequest{std::move(reply), folder_uri});
}

}  // namespace

void install_opener_plugin(Runtime& runtime) {
  runtime.router.add_plugin_command(
      "plugin:opener|open_url", [&runtime](const nlohmann::json& args, Reply reply) {
        // The argument shape is checked first, then "with", then the scope, so a malformed call
        // never reaches the scope check.
        if (!args.is_object() || !args.contains("url") || !args["url"].is_string()) {
          reply.reject_text("invalid args for command plugin:opener|open_url: `url` must be a text");
          return;
        }
        std::string url = args["url"].get<std::string>();
        // Any "with" that is not null rejects, even when the url would be admitted.
        if (auto with = args.find("with"); with != args.end() && !with->is_null()) {
          reply.reject_text("opening a URL with a named program is not available on this platform");
          return;
        }
        // The url is checked against the opener plugin's global scope from the permission checker.
        if (!url_admitted(runtime.context.permission_checker.global_scope("opener"), url)) {
          reply.reject_text("Not allowed to open url " + url);
          return;
        }
        launch_uri(url, std::move(reply));
      });
  // Revealing uses no runtime state, so this handler captures nothing.
  runtime.router.add_plugin_command("plugin:opener|reveal_item_in_dir",
                                    [](const nlohmann::json& args, Reply reply) {
                                      reveal(args, std::move(reply));
                                    });
}

}  // namespace tc::shell
