/* bare_window: the baseline of the start-up benchmark. A plain WebKitGTK
 * window of the same size that serves the same built page from disk under
 * the same app:// scheme, with nothing else of the application around it.
 * Prints "load-finished SECONDS" (CLOCK_MONOTONIC) when the page has loaded.
 *   bare_window DIST_DIR */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* Set from argv in main before the page is loaded; serve joins each request path onto it. */
static const char* dist;

/* Uses the text after the last dot anywhere in the path, compared case-sensitively. So "/a.JPG"
   and "/dir.v2/file" both get "application/octet-stream". */
static const char* type_of(const char* path) {
  const char* dot = strrchr(path, '.');
  if (!dot) return "application/octet-stream";
  if (!strcmp(dot, ".html")) return "text/html";
  if (!strcmp(dot, ".js")) return "text/javascript";
  if (!strcmp(dot, ".css")) return "text/css";
  if (!strcmp(dot, ".svg")) return "image/svg+xml";
  if (!strcmp(dot, ".jpg")) return "image/jpeg";
  return "application/octet-stream";
}

static void serve(WebKitURISchemeRequest* request, gpointer data) {
  (void)data;
  const char* path = webkit_uri_scheme_request_get_path(request);
  /* An empty path and "/" both serve index.html. */
  if (!path || !strcmp(path, "/") || !*path) path = "/index.html";
  char* file = g_build_filename(dist, path, NULL);
  gchar* bytes = NULL;
  gsize size = 0;
  /* Any read failure, such as a missing file, a directory or no permission, finishes the request
     with a not-found error. */
  if (!g_file_get_contents(file, &bytes, &size, NULL)) {
    GError* e = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, e);
    g_error_free(e);
    g_free(file);
    return;
  }
  /* The stream takes ownership of bytes and frees them with g_free, so bytes is not freed here. */
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes, (gssize)size, g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)size);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type_of(path));
  webkit_uri_scheme_response_set_http_headers(response, headers);
  /* The type goes both into the Content-Type header and into the response's own content type. */
  webkit_uri_scheme_response_set_content_type(response, type_of(path));
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_free(file);
}

static void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) {
    /* g_get_monotonic_time returns microseconds; dividing by 1e6 gives seconds. */
    printf("load-finished %.6f\n", g_get_monotonic_time() / 1e6);
    /* Flushing lets a reader on a pipe see the line as soon as the load finishes, not when the
       buffer fills or the process exits. */
    fflush(stdout);
  }
}

int main(int argc, char** argv) {
  /* Anything but exactly one argument exits with status 2. */
  if (argc != 2) return 2;
  dist = argv[1];
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "app", serve, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webkit");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html");
  gtk_main();
  return 0;
}
