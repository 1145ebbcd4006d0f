// A tiny drag source for the real-window tests: a window that offers one file
// as a text/uri-list drag, as a file manager does. Exits 0 once a drag ended
// after a drop target asked for the file, 1 otherwise (or after 60 s).
// usage: tc_drag_source <file>
#include <gtk/gtk.h>

#include <string>

namespace {

struct State {
  std::string uri;
  bool data_requested = false;
  int exit_code = 1;
};

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                      gpointer user_data) {
  auto* state = static_cast<State*>(user_data);
  state->data_requested = true;
  gchar* uris[] = {state->uri.data(), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer user_data) {
  auto* state = static_cast<State*>(user_data);
  state->exit_code = state->data_requested ? 0 : 1;
  gtk_main_quit();
}

gboolean on_timeout(gpointer) {
  g_printerr("no drag ended within 60 s\n");
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    g_printerr("usage: tc_drag_source <file>\n");
    return 2;
  }
  State state;
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(argv[1], nullptr, &error);
  if (!uri) {
    g_printerr("%s\n", error->message);
    g_error_free(error);
    return 2;
  }
  state.uri = uri;
  g_free(uri);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "tc-drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 120);
  gtk_window_move(GTK_WINDOW(window), 1000, 800);  // clear of the main window
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  static GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), &state);
  g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), &state);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_timeout_add_seconds(60, on_timeout, nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  if (state.exit_code != 0) g_printerr("the drop target never asked for the file\n");
  return state.exit_code;
}
