// The page's alert and confirm shown as native message dialogs. WebKit waits
// for the answer, so confirm keeps returning the user's real choice.
#include "shell/runtime_private.h"

namespace tc::shell {

namespace {

// Owned by the native dialog's response connection, which ends with it.
struct PendingDialog {
  // Takes its own reference on the WebKit dialog so it outlives the signal handler's return, until
  // the destructor drops it; copying is deleted because two copies would release it twice.
  explicit PendingDialog(WebKitScriptDialog* d) : dialog(webkit_script_dialog_ref(d)) {}
  PendingDialog(const PendingDialog&) = delete;
  PendingDialog& operator=(const PendingDialog&) = delete;
  ~PendingDialog() { webkit_script_dialog_unref(dialog); }
  WebKitScriptDialog* dialog;
};

// The confirm answer is set before close, which ends the page's wait; any response other than OK,
// such as closing the dialog's window, counts as cancel.
void on_response(GtkDialog* native, gint response, gpointer data) noexcept {
  auto* pending = static_cast<PendingDialog*>(data);
  if (webkit_script_dialog_get_dialog_type(pending->dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(pending->dialog, response == GTK_RESPONSE_OK);
  webkit_script_dialog_close(pending->dialog);
  gtk_widget_destroy(GTK_WIDGET(native));
}

// Returning TRUE tells WebKit this handler has taken the dialog; prompts and other types return
// FALSE and are left to WebKit's own handling.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) noexcept {
  auto* runtime = static_cast<Runtime*>(data);
  auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  GtkWidget* native = gtk_message_dialog_new(
      runtime->window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK,
      "%s", webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(native), runtime->window_config().title.c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(native), GTK_RESPONSE_OK);
  connect_owning(native, "response", G_CALLBACK(on_response), new PendingDialog(dialog));
  // Shown without running a nested loop: this handler returns at once, and the answer arrives
  // later through on_response.
  gtk_widget_show(native);
  return TRUE;
}

}  // namespace

void install_script_dialogs(Runtime& runtime) {
  g_signal_connect(runtime.web_view, "script-dialog", G_CALLBACK(on_script_dialog), &runtime);
}

}  // namespace tc::shell
