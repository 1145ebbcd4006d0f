// The application's main: start-up over the WebKitGTK shell, with the
// command dispatcher and the generated application context.
#pragma once

namespace tc::shell {

// Builds and runs the application; returns when the window was closed.
// Unrecoverable failures leave as tc::UnrecoverableFailure (exit 101).
void app_main();

}  // namespace tc::shell
