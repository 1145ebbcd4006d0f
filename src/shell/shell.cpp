/*
 * Builds and runs the application's single WebKitGTK window. ShellBuilder::run checks the
 * configuration and the calling thread, makes the invocation key and opens the display. It then
 * fills a Runtime with the router's commands and the plugins' hooks, creates the web context, its
 * schemes and the main window, and blocks in gtk_main until the window is destroyed. Every signal
 * handler gets the Runtime by pointer, so on_window_destroy and the destructor disconnect them
 * before the widgets or the Runtime go away. The policy handlers keep the view on the
 * application's own pages, and on_create refuses every new window.
 */
#include "shell/shell.h"

#include "bridge/wire_format.h"
#include "bridge/navigation_policy.h"
#include "bridge/page_scripts.h"
#include "bridge/plugin_commands.h"
#include "shell/runtime_private.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

namespace tc::shell {

// The text is fixed at compile time by TC_SHELL_VERSION.
std::string shell_version() { return TC_SHELL_VERSION; }

// The router's admit function captures this, so each request is checked against this Runtime's
// current permission checker.
Runtime::Runtime(ApplicationContext c, std::size_t index, CommandDispatcher dispatcher,
                 PageSource page)
    : context(std::move(c)),
      window_index(index),
      page_source(std::move(page)),
      path_environment(process_path_environment(context.configuration.identifier)),
      router(
          [this](const CommandRequest& r) -> std::optional<std::string> {
            // Pages served locally are checked as OriginKind::kLocal, all others as kRemote; an
            // admitted request yields nullopt, and a refusal yields its error text.
            auto admitted = context.permission_checker.admit(
                r.name, r.window_label, r.webview_label,
                r.local_page ? OriginKind::kLocal : OriginKind::kRemote, r.page_url);
            if (admitted) return std::nullopt;
            return admitted.error();
          },
          std::move(dispatcher)) {}

// Disconnects every handler that has this Runtime as data, on whichever widgets still exist
// (on_window_destroy nulls them), and removes the message handler, so no callback reaches a
// destroyed Runtime.
Runtime::~Runtime() {
  *link = nullptr;
  if (window) g_signal_handlers_disconnect_by_data(window, this);
  if (web_view) g_signal_handlers_disconnect_by_data(web_view, this);
  if (content_manager) {
    g_signal_handlers_disconnect_by_data(content_manager.get(), this);
    webkit_user_content_manager_unregister_script_message_handler_in_world(
        content_manager.get(), std::string(kChannelName).c_str(), std::string(kChannelWorld).c_str());
  }
}

namespace {

// Nulling window and web_view lets run and the destructor skip widgets that are already gone;
// gtk_main_quit makes run's gtk_main return.
void on_window_destroy(GtkWidget* widget, gpointer data) noexcept {
  auto* runtime = static_cast<Runtime*>(data);
  // The web view goes with the window, and so do the handlers it has for us.
  if (runtime->web_view) g_signal_handlers_disconnect_by_data(runtime->web_view, runtime);
  g_signal_handlers_disconnect_by_data(widget, runtime);
  runtime->window = nullptr;
  runtime->web_view = nullptr;
  gtk_main_quit();
}

// `world`: nullptr for the page's own world.
void add_user_script(WebKitUserContentManager* manager, const std::string& source,
                     const char* world = nullptr) {
  // Only the top frame of the application origin gets the shell's scripts (and its key).
  static const gchar* const kOwnPages[] = {"app://localhost/*", nullptr};
  // With a world name the script runs in that isolated world, otherwise in the page's own world;
  // either way it runs in the top frame only, at document start, on pages matching kOwnPages.
  auto* script = world ? webkit_user_script_new_for_world(
                             source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, kOwnPages, nullptr)
                       : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                kOwnPages, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager keeps its own reference once the script is added, so the local one is released
  // here.
  webkit_user_script_unref(script);
}

// Returning TRUE means the decision was taken here; FALSE leaves it to WebKit's default, which
// goes on with the load.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) noexcept {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // A dropped file, a link or a script elsewhere: refused before anything is fetched.
      if (!uri || !navigation_allowed(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    // Every new-window request is refused, whatever its target.
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      // Only the main document's URI is checked against main_frame_document_allowed; a response of
      // any frame is refused when WebKit cannot show its MIME type, which is what stops downloads.
      bool main = webkit_response_policy_decision_is_main_frame_main_resource(response);
      // The top frame keeps the page; nothing is downloaded or handed to another program.
      if ((main && (!uri || !main_frame_document_allowed(uri))) ||
          !webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      // Other decision types keep WebKit's default.
      return FALSE;
  }
}

// No second window: window.open and new-window targets get null.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) noexcept { return nullptr; }

// An icon with a zero side or a wrong byte count is skipped and the window keeps its default icon;
// for 16 by 16 pixels the check wants 16 * 16 * 4 = 1024 bytes, computed in size_t.
void set_window_icon(GtkWindow* window, const WindowIcon& icon) {
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != std::size_t(icon.width) * icon.height * 4)
    return;
  // g_bytes_new_static does not copy, so the pixbuf reads icon.rgba in place, and those bytes must
  // stay alive as long as the window uses the icon.
  BytesPtr bytes(g_bytes_new_static(icon.rgba.data(), icon.rgba.size()));
  // Eight bits per sample with alpha, rows of width * 4 bytes with no padding.
  auto pixbuf = ObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width), int(icon.height),
      int(icon.width) * 4));
  if (pixbuf) gtk_window_set_icon(window, pixbuf.get());
}

// The scripts go into the manager before the view is created with it, so they are in place for the
// first load at the end.
void create_main_window(Runtime& runtime, const std::vector<PluginKind>& plugins,
                        WebKitWebContext* context) {
  auto* manager = webkit_user_content_manager_new();
  // The Runtime holds the manager's first reference; the destructor uses it to unregister the
  // message handler.
  runtime.content_manager = ObjectRef<WebKitUserContentManager>::adopt(manager);
  add_user_script(manager, shell_interface_script(runtime.invocation_key));
  add_user_script(manager, channel_relay_script(), std::string(kChannelWorld).c_str());
  for (PluginKind p : plugins)
    if (p == PluginKind::opener) add_user_script(manager, std::string(opener_link_script()));
  install_message_channel(runtime);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", manager, nullptr));
  runtime.web_view = view;
  auto* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_zoom_text_only(settings, FALSE);
  // Both installers connect to runtime.web_view, so they must run after it is set just above.
  install_navigation_lock(runtime);
  install_script_dialogs(runtime);

  const WindowConfig& w = runtime.window_config();
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  runtime.window = window;
  gtk_window_set_title(window, w.title.c_str());
  // The sizes are rounded to the nearest pixel, halves away from zero: 800.4 gives 800, 600.5
  // gives 601.
  gtk_window_set_default_size(window, int(std::lround(w.width)), int(std::lround(w.height)));
  gtk_window_set_resizable(window, w.resizable);
  gtk_window_set_decorated(window, w.decorations);
  gtk_widget_set_name(GTK_WIDGET(window), w.label.c_str());
  set_window_icon(window, runtime.context.default_window_icon);
  if (w.maximized) gtk_window_maximize(window);
  if (w.fullscreen) gtk_window_fullscreen(window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Passing &runtime is sound here because run keeps the Runtime alive on its stack until gtk_main
  // returns.
  g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroy), &runtime);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  // A hidden window still loads its page below.
  if (w.visible) gtk_widget_show_all(GTK_WIDGET(window));
  const std::string start_url = "app://localhost/" + (w.url.empty() ? "index.html" : w.url);
  webkit_web_view_load_uri(view, start_url.c_str());
}

// The web view keeps its storage under the identifier's XDG state folder and
// its cache under the cache folder. WebKit's default (the user data folder
// for the program name) is the application data folder, where the folder
// chooser first opens, and the user would find the web view's files there.
ObjectRef<WebKitWebContext> new_web_context(const std::string& identifier) {
  // Without an identifier the shared default context is used; it belongs to WebKit, so it is
  // retained rather than adopted.
  if (identifier.empty()) return ObjectRef<WebKitWebContext>::retain(webkit_web_context_get_default());
  // For identifier "x" the storage goes to the XDG state folder's "x" and the cache to the XDG
  // cache folder's "x".
  CharPtr data(g_build_filename(g_get_user_state_dir(), identifier.c_str(), nullptr));
  CharPtr cache(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
  auto manager = ObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.get(), "base-cache-directory", cache.get(), nullptr));
  return ObjectRef<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
}

}  // namespace

// Needs runtime.web_view to be set before it is called.
void install_navigation_lock(Runtime& runtime) {
  g_signal_connect(runtime.web_view, "decide-policy", G_CALLBACK(on_decide_policy), &runtime);
  g_signal_connect(runtime.web_view, "create", G_CALLBACK(on_create), &runtime);
}

Result<bool> ShellBuilder::run(ApplicationContext context) {
  const Configuration& config = context.configuration;
  // The window count serves as the not-found mark; when several windows are labelled "main", the
  // loop keeps the last, so [main, main] gives index 1.
  std::size_t main_window = config.windows.size();
  for (std::size_t i = 0; i < config.windows.size(); ++i)
    if (config.windows[i].label == "main") main_window = i;
  if (main_window == config.windows.size())
    return Result<bool>::failure("the configuration has no window `main`");
  // The thread id equals the process id only on the thread that started the process.
  if (syscall(SYS_gettid) != getpid())
    return Result<bool>::failure("the event loop must be created on the main thread");
  // The key is made before the display is opened, so a failure here returns without touching GTK.
  auto key = new_invocation_key();
  if (!key) return Result<bool>::failure(key.error());

  // The program and application names are set before GTK starts, so GTK can pick them up.
  if (!config.identifier.empty()) g_set_prgname(config.identifier.c_str());
  if (!config.product_name.empty()) g_set_application_name(config.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    // With DISPLAY ":0" the error reads "cannot open the display :0"; when it is unset or empty it
    // reads "cannot open the display (DISPLAY is not set)".
    const char* display = g_getenv("DISPLAY");
    return Result<bool>::failure(std::string("cannot open the display") +
                                 (display && *display ? std::string(" ") + display
                                                      : std::string(" (DISPLAY is not set)")));
  }

  // The Runtime lives on this stack for the whole of gtk_main; its destructor runs when run
  // returns.
  Runtime runtime(std::move(context), main_window, std::move(dispatcher_), std::move(page_source_));
  // The key must be in place before create_main_window writes it into the page script.
  runtime.invocation_key = std::move(key).value();
  // Commands are registered before the schemes and the window exist, so the page can call them
  // from its first load.
  add_app_commands(runtime.router, runtime.context.configuration, shell_version());
  add_path_commands(runtime.router, runtime.path_environment);
  for (PluginKind p : plugins_) {
    switch (p) {
      case PluginKind::http: add_http_commands(runtime.router, runtime.context.permission_checker); break;
      case PluginKind::file_system: break;  // registered; the permission set grants none of it
      case PluginKind::dialog: install_dialog_plugin(runtime); break;
      case PluginKind::opener: install_opener_plugin(runtime); break;
    }
  }
  // Every scheme and the web view use this one context.
  auto web_context = new_web_context(runtime.context.configuration.identifier);
  // One page that shows files as they are on disk: no memory cache, so a
  // picture moved into ".del" is asked for again instead of shown from memory.
  webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_schemes(web_context.get(), runtime);
  create_main_window(runtime, plugins_, web_context.get());
  gtk_main();
  // The window normally reaches here already destroyed and nulled by on_window_destroy; this
  // covers the loop ending while it still exists.
  if (runtime.window) gtk_widget_destroy(GTK_WIDGET(runtime.window));
  return true;
}

}  // namespace tc::shell
