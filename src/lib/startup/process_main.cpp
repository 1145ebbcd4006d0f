#include "startup/process_main.h"

#include <cstdio>
#include <exception>

#include "base/failure_report.h"
#include "startup/stack_overflow.h"

namespace tc {

int process_main(int, char**, void (*app_main)()) noexcept {
  // The system name stays the program's: renaming the main thread would rename the process.
  set_current_thread_name("main", /*also_system_name=*/false);
  install_stack_overflow_handler();
  int code = 101;
  try {
    app_main();
    code = 0;
  } catch (const UnrecoverableFailure&) {
  } catch (const std::exception& e) {
    try { report_failure(e.what()); } catch (...) {}
  } catch (...) {
    try { report_failure("unknown failure"); } catch (...) {}
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return code;
}

}  // namespace tc
