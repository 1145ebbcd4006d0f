// The application origin (app://) and the local-file protocol (asset://).
#include "shell/gobject_holders.h"
#include "shell/memory_answer_stream.h"
#include "shell/runtime_private.h"
#include "shell/scheme_response_private.h"
#include "bridge/asset_protocol.h"

#include <unistd.h>

#include <cerrno>

#include <exception>

namespace tc::shell {

// Builds a response over `stream` with the given status. Every header is appended, in order, to a
// new SoupMessageHeaders, and a Content-Type header, matched without regard to case, also sets the
// response's content type. The local reference to the response is dropped when this returns, after
// the request has been finished with it.
void finish_with_stream(WebKitURISchemeRequest* request, int status, const Headers& headers,
                        GInputStream* stream, gint64 length) {
  auto response = ObjectRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream, length));
  webkit_uri_scheme_response_set_status(response.get(), guint(status), nullptr);
  SoupMessageHeaders* soup = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(soup, name.c_str(), value.c_str());
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), soup);  // takes `soup`
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Fails the request with a GIO permission-denied error whose text is "refused". The sender sees a
// failed load rather than an HTTP status.
void drop_request(WebKitURISchemeRequest* request) {
  ErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// `data` points to a RuntimeLink, and dereferencing twice gives the Runtime, or null once ~Runtime
// has cleared the shared cell. On null the request is already finished, so callers must return at
// once without touching it.
Runtime* linked_runtime(gpointer data, WebKitURISchemeRequest* request) {
  Runtime* runtime = **static_cast<RuntimeLink*>(data);
  if (!runtime) drop_request(request);
  return runtime;
}

namespace {
// The exact byte count is passed as the stream length, so WebKit knows the size of the body before
// reading it.
void finish_from_memory(WebKitURISchemeRequest* request, int status, const Headers& headers,
                        GBytes* bytes) {
  auto stream = ObjectRef<GInputStream>::adopt(new_memory_answer_stream(bytes));
  finish_with_stream(request, status, headers, stream.get(), gint64(g_bytes_get_size(bytes)));
}

// Moves the buffer to the heap and lends its storage to GBytes without a copy. The free function
// deletes the buffer only when the last reference to the bytes goes, so the data stays valid for
// as long as the memory stream holds it.
template <typename Buffer>
void finish_with_buffer(WebKitURISchemeRequest* request, int status, const Headers& headers,
                        Buffer body) {
  auto* heap = new Buffer(std::move(body));
  BytesPtr bytes(g_bytes_new_with_free_func(heap->data(), heap->size(),
                                            [](gpointer p) { delete static_cast<Buffer*>(p); },
                                            heap));
  finish_from_memory(request, status, headers, bytes.get());
}
}  // namespace

void finish_with_text(WebKitURISchemeRequest* request, int status, const Headers& headers,
                      std::string body) {
  finish_with_buffer(request, status, headers, std::move(body));
}

void finish_with_bytes(WebKitURISchemeRequest* request, int status, const Headers& headers,
                       std::vector<std::uint8_t> body) {
  finish_with_buffer(request, status, headers, std::move(body));
}

namespace {

// The answer for an app:// request path, still percent-encoded: the embedded
// page, or the page source that replaces it.
AssetResponse serve_page(const Runtime& runtime, std::string_view path) {
  if (runtime.page_source) return runtime.page_source(runtime.context, path);
  return serve_embedded(runtime.context.embedded_file_table, runtime.context.configuration.csp,
                        path);
}

// Any exception becomes a 500 text/plain answer, so every request that gets past the link check is
// finished. A null path is served as "/".
void on_app_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
  Runtime* runtime = linked_runtime(data, request);
  if (!runtime) return;
  try {
    const char* path = webkit_uri_scheme_request_get_path(request);
    AssetResponse r = serve_page(*runtime, path ? path : "/");
    finish_with_bytes(request, r.status, r.headers, std::move(r.body));
  } catch (const std::exception& e) {
    finish_with_text(request, 500, {{"Content-Type", "text/plain"}}, e.what());
  } catch (...) {
    finish_with_text(request, 500, {{"Content-Type", "text/plain"}}, "internal error");
  }
}

// `length` bytes of `fd` from `offset`, or null with errno set on a read
// error or when the file ends early (it shrank since it was planned).
BytesPtr read_range(int fd, guint64 offset, guint64 length) {
  // Asks for at least one byte, so a zero-length range still gets a real buffer and gives empty
  // bytes rather than null.
  auto* buffer = static_cast<char*>(g_malloc(length ? length : 1));
  guint64 done = 0;
  while (done < length) {
    ssize_t got = pread(fd, buffer + done, length - done, off_t(offset + done));
    // A read interrupted by a signal is retried at the same position.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A zero return before `length` bytes means the file ended early, and it is reported as EIO.
      if (got == 0) errno = EIO;
      // errno is saved around g_free so the caller still sees the read's error.
      int saved = errno;
      g_free(buffer);
      errno = saved;
      return BytesPtr(nullptr);
    }
    done += guint64(got);
  }
  // The bytes take ownership of the buffer and free it with g_free.
  return BytesPtr(g_bytes_new_take(buffer, length));
}

// Plans the answer from the path, any Range header and the configured asset scope. A status other
// than 200 or 206 answers with the plan's reason text; otherwise the planned range is read and
// served from memory.
void on_asset_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
  Runtime* runtime = linked_runtime(data, request);
  if (!runtime) return;
  try {
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::optional<std::string_view> range;
    SoupMessageHeaders* in = webkit_uri_scheme_request_get_http_headers(request);
    // The Range header is looked up only when the request carries headers at all.
    if (const char* r = in ? soup_message_headers_get_one(in, "Range") : nullptr) range = r;
    AssetPlan a = plan_asset_request(path ? path : "/", range,
                                     runtime->context.configuration.asset_protocol_scope.allow);
    if (a.status != 200 && a.status != 206) {
      finish_with_text(request, a.status, a.headers, a.reason);
      return;
    }
    // A plan of 200 or 206 holds the open file it was planned from, and
    // never more than kAssetAnswerLimit bytes of it: read here, in one go,
    // so the picture goes out without waiting for a worker thread.
    BytesPtr bytes = read_range(a.file.get(), a.offset, a.length);
    if (!bytes) {
      finish_with_text(request, 500, asset_error_headers(), g_strerror(errno));
      return;
    }
    finish_from_memory(request, a.status, a.headers, bytes.get());
  } catch (const std::exception& e) {
    finish_with_text(request, 500, asset_error_headers(), e.what());
  } catch (...) {
    finish_with_text(request, 500, asset_error_headers(), "internal error");
  }
}

}  // namespace

void on_ipc_request(WebKitURISchemeRequest* request, gpointer data) noexcept;

// Registers the three schemes and marks each one both secure and CORS-enabled. Each handler finds
// the runtime through its own link.
void register_schemes(WebKitWebContext* context, Runtime& runtime) {
  auto* security = webkit_web_context_get_security_manager(context);
  // Each registration holds its own link, which WebKit deletes with it; the
  // link goes null when the runtime ends, and a late request is dropped.
  const auto link_for = [&runtime] { return new RuntimeLink(runtime.link); };
  const GDestroyNotify unlink = [](gpointer link) { delete static_cast<RuntimeLink*>(link); };
  webkit_web_context_register_uri_scheme(context, "app", on_app_request, link_for(), unlink);
  webkit_web_context_register_uri_scheme(context, "ipc", on_ipc_request, link_for(), unlink);
  webkit_web_context_register_uri_scheme(context, "asset", on_asset_request, link_for(), unlink);
  for (const char* scheme : {"app", "ipc", "asset"}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

}  // namespace tc::shell
