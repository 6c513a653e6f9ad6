#pragma once
// Calls from the event loop into the application's code go through
// call_guarded: a panic or any other exception escaping the callback is a
// fatal stop with exit code 101, never an abort of the process. Exhausted
// memory (std::bad_alloc) is no panic: it aborts the process at once.

#include <exception>
#include <functional>
#include <utility>

namespace shell::core {

// Reports the escaped exception (a panic has reported itself already) and
// ends the process with exit code 101; std::bad_alloc ends it as exhausted
// memory does.
[[noreturn]] void stop_on_escaped_exception(std::exception_ptr escaped) noexcept;

template <class F, class... Args>
decltype(auto) call_guarded(F&& callback, Args&&... args) noexcept {
  try {
    return std::invoke(std::forward<F>(callback), std::forward<Args>(args)...);
  } catch (...) {
    stop_on_escaped_exception(std::current_exception());
  }
}

}  // namespace shell::core
