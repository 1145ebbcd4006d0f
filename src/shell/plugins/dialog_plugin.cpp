// The dialog plugin: file and folder choosers and message boxes, modal to the
// window `main`. Each answers when the user closes it; closing without a
// choice answers null (or false for ask and confirm).
#include "bridge/chooser_rules.h"
#include "shell/gobject_holders.h"
#include "shell/runtime_private.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tc::shell {

namespace {

const nlohmann::json& options_of(const nlohmann::json& args) {
  static const nlohmann::json kEmpty = nlohmann::json::object();
  if (args.is_object()) {
    auto it = args.find("options");
    if (it != args.end() && it->is_object()) return *it;
    return args;
  }
  return kEmpty;
}

std::string text_option(const nlohmann::json& options, const char* name, std::string fallback = {}) {
  auto it = options.find(name);
  return it != options.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool bool_option(const nlohmann::json& options, const char* name) {
  auto it = options.find(name);
  return it != options.end() && it->is_boolean() && it->get<bool>();
}

// The chooser must start in a real folder: without one GTK opens on "Recent",
// where a folder cannot be selected. A missing default folder falls back to
// its nearest existing parent, then to the home folder.
std::string starting_folder(const std::string& default_path) {
  std::error_code ec;
  std::filesystem::path p(default_path);
  if (!default_path.empty() && p.is_absolute()) {
    for (; !p.empty(); p = p.parent_path()) {
      if (std::filesystem::is_directory(p, ec)) return p.string();
      if (p == p.parent_path()) break;
    }
  }
  return g_get_home_dir();
}

// The application data folder (path service, directory 14) is where the
// chooser first opens. It is made, with its parents, when a chooser is about
// to show it: a run that never opens one leaves nothing behind, and a folder
// removed meanwhile is there again instead of the chooser falling back to a
// parent full of other programs' folders.
void make_app_data_folder_for(const Runtime& runtime, const std::string& default_path) {
  if (default_path.empty()) return;
  auto folder = run_path_command("resolve_directory", {{"directory", kAppDataDirectory}},
                                 runtime.path_environment);
  if (!folder || !folder.value().is_string()) return;
  const auto& path = folder.value().get_ref<const std::string&>();
  if (!same_folder(default_path, path)) return;
  // On failure the chooser opens on the nearest existing parent.
  g_mkdir_with_parents(path.c_str(), 0700);
}

// GTK's location entry (ctrl+L) completes inline: it appends the rest of the
// one matching name as selected text, which Enter and Select then accept.
// Right after a "/" that name is the folder's only subfolder, so typing
// ".../photos/" chose ".../photos/.del". The entry and its completion are
// GTK's own; these two hooks keep completion to finishing a name the user is
// typing, and keep hidden names out until their "." is typed.
std::string typed_text(GtkEditable* editable) {
  int start = 0, end = 0;
  gtk_editable_get_selection_bounds(editable, &start, &end);
  return take_string(gtk_editable_get_chars(editable, 0, std::min(start, end)));
}

gboolean offers_candidate(GtkEntryCompletion* completion, const gchar*, GtkTreeIter* iter,
                          gpointer) noexcept {
  try {
    GtkWidget* entry = gtk_entry_completion_get_entry(completion);
    GtkTreeModel* model = gtk_entry_completion_get_model(completion);
    int column = gtk_entry_completion_get_text_column(completion);
    if (!GTK_IS_EDITABLE(entry) || !model || column < 0) return TRUE;
    gchar* text = nullptr;
    gtk_tree_model_get(model, iter, column, &text, -1);
    if (!text) return TRUE;  // a row not loaded yet
    std::string candidate = take_string(text);
    return completion_offers(typed_text(GTK_EDITABLE(entry)), candidate);
  } catch (...) {
    return TRUE;
  }
}

gboolean on_insert_prefix(GtkEntryCompletion* completion, gchar*, gpointer) noexcept {
  try {
    GtkWidget* entry = gtk_entry_completion_get_entry(completion);
    if (!GTK_IS_EDITABLE(entry)) return TRUE;
    return completes_inline(typed_text(GTK_EDITABLE(entry))) ? FALSE : TRUE;  // TRUE: nothing inserted
  } catch (...) {
    return TRUE;
  }
}

// The location entry is made when the user first opens it, and made again
// after the path bar took its place; each one gets the hooks when it first
// takes the focus, before the user types into it.
void on_chooser_focus(GtkWindow*, GtkWidget* widget, gpointer) noexcept {
  static const char kGuarded[] = "tc-completion-guarded";
  if (!widget || !GTK_IS_ENTRY(widget)) return;
  GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(widget));
  if (!completion || g_object_get_data(G_OBJECT(completion), kGuarded)) return;
  g_object_set_data(G_OBJECT(completion), kGuarded, GINT_TO_POINTER(1));
  gtk_entry_completion_set_match_func(completion, offers_candidate, nullptr, nullptr);
  g_signal_connect(completion, "insert-prefix", G_CALLBACK(on_insert_prefix), nullptr);
}

struct ChooserRequest {
  Reply reply;
  bool multiple;
};

std::string take_filename(gchar* owned) { return take_string(owned); }

// `data` is owned by the connection: a chooser destroyed unanswered (with its
// parent) drops its reply, and the page's call still settles.
void on_chooser_response(GtkDialog* dialog, gint response, gpointer data) noexcept {
  auto* request = static_cast<ChooserRequest*>(data);
  try {
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (response != GTK_RESPONSE_ACCEPT) {
      request->reply.resolve_json(nullptr);
    } else if (request->multiple) {
      nlohmann::json paths = nlohmann::json::array();
      GSList* list = gtk_file_chooser_get_filenames(chooser);
      for (GSList* l = list; l; l = l->next) paths.push_back(take_filename(static_cast<gchar*>(l->data)));
      g_slist_free(list);
      request->reply.resolve_json(paths);
    } else {
      gchar* name = gtk_file_chooser_get_filename(chooser);
      if (name) request->reply.resolve_json(take_filename(name));
      else request->reply.resolve_json(nullptr);
    }
  } catch (const std::exception& e) {
    request->reply.reject_text(e.what());
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void open_chooser(Runtime& runtime, const nlohmann::json& args, Reply reply, bool save) {
  const auto& options = options_of(args);
  bool directory = !save && bool_option(options, "directory");
  bool multiple = !save && bool_option(options, "multiple");
  std::string title = text_option(options, "title", save ? "Save" : directory ? "Select Folder" : "Open");
  std::string default_path = text_option(options, "defaultPath");

  GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = save ? "_Save" : directory ? "_Select" : "_Open";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), runtime.window, action, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);

  g_signal_connect(dialog, "set-focus", G_CALLBACK(on_chooser_focus), nullptr);

  make_app_data_folder_for(runtime, default_path);
  std::error_code ec;
  std::filesystem::path def(default_path);
  bool names_file = !default_path.empty() && !std::filesystem::is_directory(def, ec);
  if (names_file && (save || std::filesystem::is_regular_file(def, ec))) {
    gtk_file_chooser_set_current_folder(chooser, starting_folder(def.parent_path().string()).c_str());
    if (save) gtk_file_chooser_set_current_name(chooser, def.filename().c_str());
    else gtk_file_chooser_select_filename(chooser, default_path.c_str());
  } else {
    gtk_file_chooser_set_current_folder(chooser, starting_folder(default_path).c_str());
  }
  connect_owning(dialog, "response", G_CALLBACK(on_chooser_response),
                 new ChooserRequest{std::move(reply), multiple});
  gtk_widget_show(dialog);
}

enum class MessageKind { message, ask, confirm };

struct MessageRequest {
  Reply reply;
  MessageKind kind;
};

// `data` is owned by the connection, as for the chooser.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) noexcept {
  auto* request = static_cast<MessageRequest*>(data);
  if (request->kind == MessageKind::message) request->reply.resolve_json(nullptr);
  else request->reply.resolve_json(response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void open_message(Runtime& runtime, const nlohmann::json& args, Reply reply, MessageKind kind) {
  if (!args.is_object() || !args.contains("message") || !args["message"].is_string()) {
    reply.reject_text("invalid args for the dialog: `message` must be a text");
    return;
  }
  std::string message = args["message"].get<std::string>();
  std::string title = text_option(args, "title", runtime.window_config().title);
  std::string level = text_option(args, "kind", "info");
  GtkMessageType type = level == "warning" ? GTK_MESSAGE_WARNING
                        : level == "error" ? GTK_MESSAGE_ERROR
                        : kind == MessageKind::message ? GTK_MESSAGE_INFO
                                                        : GTK_MESSAGE_QUESTION;
  GtkWidget* dialog = gtk_message_dialog_new(runtime.window,
                                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                             GTK_BUTTONS_NONE, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  switch (kind) {
    case MessageKind::message:
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_option(args, "okLabel", "_OK").c_str(), GTK_RESPONSE_OK);
      break;
    case MessageKind::ask:
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_option(args, "cancelLabel", "_No").c_str(), GTK_RESPONSE_NO);
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_option(args, "okLabel", "_Yes").c_str(), GTK_RESPONSE_YES);
      break;
    case MessageKind::confirm:
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_option(args, "cancelLabel", "_Cancel").c_str(), GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_option(args, "okLabel", "_OK").c_str(), GTK_RESPONSE_OK);
      break;
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                  kind == MessageKind::ask ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
  connect_owning(dialog, "response", G_CALLBACK(on_message_response),
                 new MessageRequest{std::move(reply), kind});
  gtk_widget_show(dialog);
}

}  // namespace

void install_dialog_plugin(Runtime& runtime) {
  auto& r = runtime.router;
  r.add_plugin_command("plugin:dialog|open", [&runtime](const nlohmann::json& a, Reply reply) {
    open_chooser(runtime, a, std::move(reply), false);
  });
  r.add_plugin_command("plugin:dialog|save", [&runtime](const nlohmann::json& a, Reply reply) {
    open_chooser(runtime, a, std::move(reply), true);
  });
  r.add_plugin_command("plugin:dialog|message", [&runtime](const nlohmann::json& a, Reply reply) {
    open_message(runtime, a, std::move(reply), MessageKind::message);
  });
  r.add_plugin_command("plugin:dialog|ask", [&runtime](const nlohmann::json& a, Reply reply) {
    open_message(runtime, a, std::move(reply), MessageKind::ask);
  });
  r.add_plugin_command("plugin:dialog|confirm", [&runtime](const nlohmann::json& a, Reply reply) {
    open_message(runtime, a, std::move(reply), MessageKind::confirm);
  });
}

}  // namespace tc::shell
