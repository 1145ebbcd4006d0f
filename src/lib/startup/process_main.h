// The process entry around the application's main: names the main thread,
// installs the stack-overflow report, and turns an unrecoverable failure
// into exit code 101.
#pragma once

namespace tc {

// Returns 0 when app_main returned, 101 after an unrecoverable failure. The
// command line is not read.
int process_main(int argc, char** argv, void (*app_main)()) noexcept;

}  // namespace tc
