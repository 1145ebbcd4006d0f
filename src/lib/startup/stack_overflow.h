// Reports a stack overflow: a SIGSEGV handler on an alternate signal stack
// writes "thread '<name>' has overflowed its stack" when the faulting address
// lies in the thread's guard area, then lets the signal end the process.
#pragma once

namespace tc {

// Installs the process-wide handler (once) and the calling thread's alternate
// stack. Call on every thread that should have its overflow reported.
void install_stack_overflow_handler();

}  // namespace tc
