/*
 * Creates a pthread with the requested stack size and passes it a start record that lives on the
 * caller's stack; the join before returning keeps that record alive while the thread runs. The
 * thread names itself, installs the overflow handler, runs the body and records whether the body
 * returned.
 */
#include "startup/named_thread.h"

#include <pthread.h>

#include <cstring>

#include "base/failure_report.h"
#include "startup/stack_overflow.h"

namespace tc {

namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
  // Stays failed unless the body returns normally.
  ThreadEnd end = ThreadEnd::failed;
};

void* thread_main(void* data) {
  auto* start = static_cast<ThreadStart*>(data);
  set_current_thread_name(start->name);
  install_stack_overflow_handler();
  // fail has already reported an UnrecoverableFailure, so only other exceptions are reported here.
  try {
    start->body();
    start->end = ThreadEnd::returned;
  } catch (const UnrecoverableFailure&) {
  } catch (const std::exception& e) {
    report_failure(e.what());
  } catch (...) {
    report_failure("the thread ended by an unknown failure");
  }
  return nullptr;
}

}  // namespace

Result<ThreadEnd> run_on_named_thread(const std::string& name, std::size_t stack_bytes,
                                      const std::string& size_label, std::function<void()> body) {
  ThreadStart start{name, std::move(body)};
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc == 0) rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  // Each step runs only if the previous one succeeded, and the first nonzero code goes into the
  // error text.
  if (rc == 0) rc = pthread_create(&thread, &attr, thread_main, &start);
  pthread_attr_destroy(&attr);
  if (rc != 0)
    return Result<ThreadEnd>::failure("unable to create thread with " + size_label + " stack: " +
                                      std::strerror(rc));
  pthread_join(thread, nullptr);
  return start.end;
}

}  // namespace tc
