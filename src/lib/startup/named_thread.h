// Runs one body on a new, named thread with a stack of a given size and waits
// for it. The thread reports its own failure; the caller learns only whether
// the body came back.
#pragma once

#include "base/result.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tc {

enum class ThreadEnd { returned, failed };

// Returns how the body ended, or the text "unable to create thread with
// <size>: <system error>" when the thread cannot be created.
// `size_label` names the stack size in that text ("8MiB").
Result<ThreadEnd> run_on_named_thread(const std::string& name, std::size_t stack_bytes,
                                      const std::string& size_label, std::function<void()> body);

}  // namespace tc
