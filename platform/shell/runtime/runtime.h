#pragma once
// Runtime services: named threads with a chosen stack size, panics, fatal
// stops, standard error and the process's arguments.
//
// A panic is a fatal error raised on a thread: it writes its report to
// standard error and unwinds that thread. Whoever joins the thread sees a
// failed result; a panic on the main thread (inside an event-loop callback
// included) ends the process with exit code 101. Exhausted memory is no
// panic: it ends the process at once (stop_on_exhausted_memory).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/runtime/error.h"

namespace shell {

inline constexpr int panic_exit_code = 101;

// Raised by panic(); caught by thread bodies and by the shell around every
// callback. Not derived from std::exception on purpose: nothing else catches it.
struct Panic {
  std::string message;
};

// Writes "thread '<name>' panicked: <message>" to standard error and unwinds.
[[noreturn]] void panic(std::string message);

// A panic whose message is a fixed text, followed by ": " and the error's
// description where there is one, on the main thread: written to standard
// error, then the process ends with exit code 101.
[[noreturn]] void fatal_stop(std::string_view message, std::optional<std::string_view> error = std::nullopt);

// Writes "thread '<name>' panicked: <message>" to standard error without
// unwinding; panic() and the shell's callback guard use it.
void report_panic(std::string_view message);
// The calling thread's name: the one given to spawn_raw_thread, "main" on the
// main thread, "<unnamed>" elsewhere.
std::string_view current_thread_name();

// Writes one line to standard error; best effort.
void write_error_line(std::string_view line);

// Exhausted memory is no panic: "memory allocation failed" on standard
// error, then the process aborts at once, without unwinding and without
// exit code 101. It is the process's allocation-failure handler from the
// moment the program is loaded, on every thread; the thread bodies and the
// callback guard call it for a std::bad_alloc thrown by other code.
[[noreturn]] void stop_on_exhausted_memory() noexcept;

// Ends the process with `code` at once.
[[noreturn]] void exit_process(int code);

// The process's arguments as main received them, program path first. An
// argument that is not valid UTF-8 is skipped, except the program path.
std::vector<std::string> process_arguments(int argc, char** argv);
// The current working directory, or an empty text.
std::string current_directory();

// Threads with a chosen stack size. The body's result is moved out through
// the join; a body that panicked gives none.
struct ThreadState;  // defined in runtime.cpp

struct RawThread {
  std::shared_ptr<ThreadState> state;
};
// Starts a thread named `name` with a stack of exactly `stack_size` bytes.
Result<RawThread> spawn_raw_thread(std::string name, std::size_t stack_size, std::function<void()> body);
// Waits for the thread; false when its body panicked.
bool join_raw_thread(RawThread& thread);

template <class T>
struct JoinHandle {
  RawThread thread;
  std::shared_ptr<std::optional<T>> slot;
};

template <class T>
Result<JoinHandle<T>> spawn_thread(std::string name, std::size_t stack_size, std::function<T()> body) {
  auto slot = std::make_shared<std::optional<T>>();
  auto raw = spawn_raw_thread(std::move(name), stack_size,
                              [slot, body = std::move(body)]() mutable { slot->emplace(body()); });
  if (!raw) return std::unexpected(raw.error());
  return JoinHandle<T>{std::move(*raw), std::move(slot)};
}

// The body's result, or none when it panicked.
template <class T>
std::optional<T> join_thread(JoinHandle<T>&& handle) {
  if (!join_raw_thread(handle.thread)) return std::nullopt;
  return std::move(*handle.slot);
}

}  // namespace shell
