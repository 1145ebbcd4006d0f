// Reports a stack overflow on any thread: a SIGSEGV handler on an alternate
// signal stack writes "thread '<name>' has overflowed its stack" when the
// fault is the thread's stack running out, then lets the signal end the
// process. Once installed, every thread that pthread_create starts (the
// application's, GLib's, WebKit's) gets an alternate stack and has its guard
// area noted; for any other thread the guard is looked up in /proc/self/maps
// when the fault happens. The name is the one the application gave the
// thread, else the system's name, else "<unknown>".
#pragma once

namespace tc {

// Installs the process-wide handler (once), and the calling thread's
// alternate stack and guard area under its current name. Call on the main
// thread first; call again on a thread after naming it.
void install_stack_overflow_handler();

}  // namespace tc
