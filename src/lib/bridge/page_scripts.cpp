/*
 * Builds the scripts placed into the shell's pages from JavaScript templates whose @NAME@
 * placeholders are replaced by wire-format header, content-type and channel names, the shared DOM
 * event names and the invocation key. The interface script sends each invoke as a fetch to the ipc
 * scheme. After one fetch fails, it posts through the message channel instead, by DOM events that
 * the relay script, in its own world, forwards and answers. Both scripts take their event names
 * from one pair of constants so that they agree. The opener script is returned unchanged.
 */
#include "bridge/page_scripts.h"

#include "bridge/wire_format.h"

namespace tc {

namespace {

// @KEY@ and the header and event names are filled in below. The arguments go
// percent-encoded in a header and no request has a body: the shell never
// reads one (a Blob body crashes WebKitGTK's UI process). A Blob argument is
// read into an ArrayBuffer first. The message channel
// lives in a script world of its own; this script reaches it through DOM
// events that the channel script relays.
constexpr std::string_view kShellScript = R"js((function () {
  'use strict';
  if (window.__shell__) return;
  var KEY = '@KEY@';
  var useChannel = false;
  var nextId = 1;
  var waiting = Object.create(null);

  document.addEventListener('@REPLY_EVENT@', function (event) {
    var reply;
    try { reply = JSON.parse(event.detail); } catch (e) { return; }
    var settle = reply && typeof reply.id === 'string' ? waiting[reply.id] : undefined;
    if (!settle) return;
    delete waiting[reply.id];
    settle(reply.text);
  });

  function encode(args) {
    if (args instanceof ArrayBuffer) return { bytes: new Uint8Array(args) };
    if (ArrayBuffer.isView(args))
      return { bytes: new Uint8Array(args.buffer, args.byteOffset, args.byteLength) };
    return { json: JSON.stringify(args === undefined ? {} : args) };
  }
  function parse(text) {
    try { return JSON.parse(text); } catch (e) { return text; }
  }
  function viaChannel(cmd, payload, callback, error) {
    var message = { cmd: cmd, callback: callback, error: error, key: KEY };
    if (payload.bytes) message.bytes = Array.from(payload.bytes);
    else message.args = payload.json;
    return new Promise(function (resolve) {
      waiting[String(callback)] = resolve;
      document.dispatchEvent(new CustomEvent('@REQUEST_EVENT@', { detail: JSON.stringify(message) }));
    }).then(function (text) {
      var reply = JSON.parse(text);
      if (reply.ok) return parse(reply.body);
      throw parse(reply.body);
    });
  }
  function percentBytes(bytes) {
    var parts = new Array(bytes.length);
    for (var i = 0; i < bytes.length; i++) parts[i] = (bytes[i] < 16 ? '%0' : '%') + bytes[i].toString(16);
    return parts.join('');
  }
  function viaFetch(cmd, payload, callback, error) {
    var headers = {};
    headers['Content-Type'] = payload.bytes ? '@BYTES@' : 'application/json';
    headers['@ARGUMENTS_HEADER@'] = payload.bytes ? percentBytes(payload.bytes)
                                                  : encodeURIComponent(payload.json);
    headers['@CALLBACK_HEADER@'] = String(callback);
    headers['@ERROR_HEADER@'] = String(error);
    headers['@KEY_HEADER@'] = KEY;
    return fetch('ipc://localhost/' + encodeURIComponent(cmd), { method: 'POST', headers: headers })
      .then(function (response) {
        return response.text().then(function (text) {
          if (response.ok) return parse(text);
          throw parse(text);
        });
      }, function () {
        // The scheme failed once: from now on the message channel carries everything.
        useChannel = true;
        return viaChannel(cmd, payload, callback, error);
      });
  }
  function send(cmd, args, callback, error) {
    var payload;
    try { payload = encode(args); } catch (e) { return Promise.reject(e); }
    return useChannel ? viaChannel(cmd, payload, callback, error)
                      : viaFetch(cmd, payload, callback, error);
  }
  function invoke(cmd, args) {
    var callback = nextId++;
    var error = nextId++;
    if (typeof Blob === 'function' && args instanceof Blob) {
      return args.arrayBuffer().then(function (buffer) { return send(cmd, buffer, callback, error); });
    }
    return send(cmd, args, callback, error);
  }
  function convertFileSrc(path, protocol) {
    return (protocol || 'asset') + '://localhost/' + encodeURIComponent(path);
  }
  Object.defineProperty(window, '__shell__', {
    value: Object.freeze({ invoke: invoke, convertFileSrc: convertFileSrc }),
    writable: false, configurable: false, enumerable: false
  });
})();
)js";

// Runs in the channel's own script world: relays the shell script's messages
// to the channel and its answers back. A message the shell dropped gets no
// answer, so nothing is relayed for it.
constexpr std::string_view kChannelScript = R"js((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers['@CHANNEL@'];
  if (!channel) return;
  document.addEventListener('@REQUEST_EVENT@', function (event) {
    var text = event.detail;
    var id;
    if (typeof text !== 'string') return;
    try { id = String(JSON.parse(text).callback); } catch (e) { return; }
    channel.postMessage(text).then(function (reply) {
      if (typeof reply !== 'string') return;
      document.dispatchEvent(new CustomEvent('@REPLY_EVENT@',
                                             { detail: JSON.stringify({ id: id, text: reply }) }));
    }, function () {});
  });
})();
)js";

// Only plain left clicks that nothing has already handled qualify, on an anchor found by walking
// up from the target. The URL is resolved against the base URI, and the default navigation is
// cancelled only once the scheme check passes, so other links behave as usual.
constexpr std::string_view kOpenerScript = R"js((function () {
  'use strict';
  var SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0) return;
    var node = event.target;
    while (node && !(node.tagName === 'A' && node.href)) node = node.parentElement;
    if (!node) return;
    var url;
    try { url = new URL(node.href, document.baseURI); } catch (e) { return; }
    var newWindow = node.target === '_blank';
    if (!(newWindow || event.ctrlKey || event.shiftKey)) return;
    if (SCHEMES.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    window.__shell__.invoke('plugin:opener|open_url', { url: url.href }).catch(function (e) {
      console.error(e);
    });
  });
})();
)js";

// Each search resumes just past the inserted text, so inserted text is not rescanned; e.g.
// "@K@@K@" with "@K@" to "x" matches at 0, then at 1 of "x@K@", giving "xx".
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

// The interface script dispatches requests and listens for replies under these names, and the
// relay does the reverse, so both scripts must receive the same two values.
constexpr std::string_view kRequestEvent = "__shell_ipc_request__";
constexpr std::string_view kReplyEvent = "__shell_ipc_reply__";

}  // namespace

// @KEY@ fills both the KEY that every channel message carries and the key header of every fetch.
// The script defines window.__shell__ only once per page, because it returns early when that
// property already exists.
std::string shell_interface_script(std::string_view invocation_key) {
  // Works on a copy, so the template constant stays intact for later calls.
  std::string script(kShellScript);
  replace_all(script, "@REQUEST_EVENT@", kRequestEvent);
  replace_all(script, "@REPLY_EVENT@", kReplyEvent);
  // @BYTES@ is the Content-Type sent with a bytes payload; JSON arguments go as application/json.
  replace_all(script, "@BYTES@", kBytesContentType);
  replace_all(script, "@ARGUMENTS_HEADER@", kArgumentsHeader);
  replace_all(script, "@CALLBACK_HEADER@", kCallbackHeader);
  replace_all(script, "@ERROR_HEADER@", kErrorHeader);
  replace_all(script, "@KEY_HEADER@", kKeyHeader);
  replace_all(script, "@KEY@", invocation_key);  // hex digits only
  return script;
}

// Holds no key. It forwards the request text unchanged, with the key the interface script put in
// it, and relays an answer back only when the channel answers with a string.
std::string channel_relay_script() {
  std::string script(kChannelScript);
  replace_all(script, "@CHANNEL@", kChannelName);
  replace_all(script, "@REQUEST_EVENT@", kRequestEvent);
  replace_all(script, "@REPLY_EVENT@", kReplyEvent);
  return script;
}

// Needs no substitution. It calls window.__shell__.invoke, so it works only on a page where the
// interface script has defined that property.
std::string_view opener_link_script() { return kOpenerScript; }

}  // namespace tc
