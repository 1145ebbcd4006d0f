// The command dispatcher: the one door through which the bridge hands the
// application's own commands (`get_exit`, `open_folder`, `movefile_to`) to the
// native side. It holds no state; call it from one thread at a time per
// invocation (the shell's main thread).
//
// Boundary rules: nothing here throws to the caller. Every invocation that is
// dispatched gets exactly one reply through its responder (the bridge's Reply)
// before dispatch_command returns; a declined one gets none.
#pragma once

#include "bridge/invocation.h"

namespace tc {

// Matches `invocation.name` byte for byte against the three commands.
// Returns true when it is one of them: the reply has then been handed to the
// responder (success body, or the error text as a JSON string). Returns false
// when it is not: nothing was sent, the invocation is released, and the
// bridge answers with command_not_found_text(name) (bridge/command_router.h)
// through its own copy of the reply.
bool dispatch_command(Invocation invocation);

// The consuming entry of the dispatcher closure: forwards to dispatch_command.
bool dispatch_command_entry(Invocation invocation);

}  // namespace tc
