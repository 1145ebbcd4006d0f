// The command bridge: the ipc scheme and, after a failed request, the
// message channel. Both answer only the application origin, and then only
// with the invocation key; anything else runs nothing, gets no answer and is
// let go at once. No ipc request body is ever read.
#include "bridge/wire_format.h"
#include "shell/gobject_holders.h"
#include "shell/runtime_private.h"
#include "shell/scheme_response_private.h"

#include <exception>

namespace tc::shell {

namespace {

CommandRequest request_from(const Runtime& runtime, BridgeMessage message) {
  const char* page = runtime.web_view ? webkit_web_view_get_uri(runtime.web_view) : nullptr;
  CommandRequest r;
  r.name = std::move(message.command);
  r.arguments = std::move(message.arguments);
  r.window_label = runtime.window_config().label;
  r.webview_label = runtime.window_config().label;
  r.local_page = page && is_page_url(page);
  r.page_url = page ? page : "";
  return r;
}

Headers reply_headers() {
  return {{"Content-Type", "application/json"},
          {"Access-Control-Allow-Origin", std::string(kPageOrigin)}};
}

}  // namespace

void on_ipc_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
  Runtime* runtime = linked_runtime(data, request);
  if (!runtime) return;
  bool answered_by_reply = false;
  try {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    auto header = [&](std::string_view name) -> std::string_view {
      const char* v = headers ? soup_message_headers_get_one(headers, std::string(name).c_str()) : nullptr;
      return v ? std::string_view(v) : std::string_view();
    };
    if (!ipc_request_admitted(header("Origin"), runtime->invocation_key, header(kKeyHeader))) {
      drop_request(request);
      return;
    }

    auto held = ObjectRef<WebKitURISchemeRequest>::retain(request);
    auto shared = std::make_shared<ObjectRef<WebKitURISchemeRequest>>(std::move(held));
    Reply reply([shared](bool success, std::string json) {
      finish_with_text(shared->get(), success ? 200 : 400, reply_headers(), std::move(json));
      shared->reset();
    });
    answered_by_reply = true;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (!method || std::string_view(method) != "POST") {
      reply.reject_text("the command bridge accepts POST requests only");
      return;
    }
    // The body is never read: WebKitGTK crashes reading one that holds a
    // Blob. The arguments come in their own header.
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto message = parse_ipc_request(path ? path : "", header("Content-Type"),
                                     header(kArgumentsHeader), header(kCallbackHeader),
                                     header(kErrorHeader));
    if (!message) {
      reply.reject_text(message.error());
      return;
    }
    runtime->router.route(request_from(*runtime, std::move(message).value()), reply);
  } catch (...) {
    // Once made, the reply answers when its last copy goes; before that,
    // nothing was answered, so let the request go.
    if (!answered_by_reply) drop_request(request);
  }
}

namespace {

// A channel reply kept for a later answer, with the context to answer in.
struct HeldReply {
  HeldReply(WebKitScriptMessageReply* r, ObjectRef<JSCContext> c)
      : reply(webkit_script_message_reply_ref(r)), context(std::move(c)) {}
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;
  ~HeldReply() { webkit_script_message_reply_unref(reply); }
  WebKitScriptMessageReply* reply;
  ObjectRef<JSCContext> context;
};

gboolean on_channel_message(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* script_reply, gpointer data) noexcept {
  auto* runtime = static_cast<Runtime*>(data);
  try {
    std::string text = jsc_value_is_string(value) ? take_string(jsc_value_to_string(value)) : "";
    std::string key;
    auto message = parse_channel_message(text, key);
    const char* page = runtime->web_view ? webkit_web_view_get_uri(runtime->web_view) : nullptr;
    // Dropped at once: WebKit frees the reply with the signal, and the relay
    // script passes nothing back for it.
    if (!channel_message_admitted(page ? page : "", runtime->invocation_key, key)) return TRUE;
    auto held = std::make_shared<HeldReply>(
        script_reply, ObjectRef<JSCContext>::retain(jsc_value_get_context(value)));
    Reply reply([held](bool success, std::string json) {
      auto answer = ObjectRef<JSCValue>::adopt(
          jsc_value_new_string(held->context.get(), channel_reply_text(success, json).c_str()));
      webkit_script_message_reply_return_value(held->reply, answer.get());
    });
    if (!message) {
      reply.reject_text(message.error());
      return TRUE;
    }
    runtime->router.route(request_from(*runtime, std::move(message).value()), reply);
  } catch (...) {
  }
  return TRUE;
}

}  // namespace

void install_message_channel(Runtime& runtime) {
  auto* manager = runtime.content_manager.get();
  std::string signal = "script-message-with-reply-received::" + std::string(kChannelName);
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_channel_message), &runtime);
  // In the shell's own world only: page scripts and other frames never see it.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, std::string(kChannelName).c_str(), std::string(kChannelWorld).c_str());
}

}  // namespace tc::shell
