// Sanitized builds of the application only.
#include <memory>

// GTK, fontconfig and D-Bus keep process-lifetime allocations that
// LeakSanitizer reports at every exit: the exit-time leak report is off,
// address checking stays on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// JavaScriptCore, built without RTTI, calls the executable's copy of
// std::shared_ptr's control-block code, and an instrumented copy fails the
// vptr check on JavaScriptCore's objects. This file is compiled without that
// check and linked first, so its copy is the one the process uses.
template class std::_Sp_counted_base<__gnu_cxx::_S_atomic>;
