// Sanitized builds of the application: GTK, fontconfig and D-Bus keep
// process-lifetime allocations that LeakSanitizer reports at every exit.
// Address checking stays on; only the exit-time leak report is off.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
