/*
 * Turns an exception that escaped a guarded callback into a stop of the process. Rethrowing the
 * pointer lets the catch clauses sort it by type: a panic was reported when it was raised,
 * exhausted memory goes to its own stop, and anything else is reported before exit_process runs
 * with panic_exit_code.
 */
#include "platform/shell/core/guard.h"

#include <new>
#include <string>

#include "platform/shell/runtime/runtime.h"

namespace shell::core {

void stop_on_escaped_exception(std::exception_ptr escaped) noexcept {
  try {
    std::rethrow_exception(escaped);
  } catch (const Panic&) {
    // panic() wrote its report when it was raised.
  } catch (const std::bad_alloc&) {
    stop_on_exhausted_memory();
  } catch (const std::exception& error) {
    report_panic(std::string("uncaught exception: ") + error.what());
  } catch (...) {
    report_panic("uncaught exception of unknown type");
  }
  exit_process(panic_exit_code);
}

}  // namespace shell::core
