// The scripts the shell places into its own pages before any page script
// runs. GTK-free; the texts are built once per run.
#pragma once

#include <string>
#include <string_view>

namespace tc {

// Defines window.__shell__ (invoke, convertFileSrc) bound to `invocation_key`.
std::string shell_interface_script(std::string_view invocation_key);

// The relay between that script and the message channel, for the channel's
// own script world (kChannelWorld); holds no key.
std::string channel_relay_script();

// Opens links in the system's browser: a new-window target, or Ctrl/Shift
// held, with an http, https, mailto or tel URL.
std::string_view opener_link_script();

}  // namespace tc
