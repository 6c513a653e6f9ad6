// Runtime services: named threads with an explicit stack size, panics and
// fatal stops, standard error, process arguments and the working directory.

#include "platform/shell/runtime/runtime.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "platform/text/utf8.h"

namespace shell {

struct ThreadState {
  std::string name;
  std::function<void()> body;
  pthread_t handle{};
  bool started = false;
  bool joined = false;
  bool panicked = false;

  // A thread that is never joined is detached once the last reference goes,
  // by whichever side drops it last.
  ~ThreadState() {
    if (started && !joined) pthread_detach(handle);
  }
};

namespace {

const std::thread::id main_thread_id = std::this_thread::get_id();
thread_local const std::string* thread_name = nullptr;

// An allocation that fails anywhere in the process ends it where it failed,
// set before main runs and before any thread of the program's own starts.
[[maybe_unused]] const std::new_handler previous_new_handler = std::set_new_handler(stop_on_exhausted_memory);

void* thread_entry(void* raw) {
  // The thread keeps its own reference, so that the state outlives a
  // RawThread that was dropped without a join.
  std::shared_ptr<ThreadState> state(*static_cast<std::shared_ptr<ThreadState>*>(raw));
  delete static_cast<std::shared_ptr<ThreadState>*>(raw);
  thread_name = &state->name;
  try {
    state->body();
  } catch (const Panic&) {
    state->panicked = true;  // reported when raised
  } catch (const std::bad_alloc&) {
    stop_on_exhausted_memory();
  } catch (const std::exception& error) {
    report_panic(std::string("uncaught exception: ") + error.what());
    state->panicked = true;
  } catch (...) {
    report_panic("uncaught exception of unknown type");
    state->panicked = true;
  }
  state->body = nullptr;  // release what the body captured on this thread
  return nullptr;
}

}  // namespace

std::string_view current_thread_name() {
  if (thread_name) return *thread_name;
  return std::this_thread::get_id() == main_thread_id ? "main" : "<unnamed>";
}

void write_error_line(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void stop_on_exhausted_memory() noexcept {
  // Nothing here allocates: the line is a constant written straight to the
  // descriptor.
  static constexpr char line[] = "memory allocation failed\n";
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, sizeof line - 1);
  std::abort();
}

void report_panic(std::string_view message) {
  std::string line = "thread '";
  line += current_thread_name();
  line += "' panicked: ";
  line += message;
  write_error_line(line);
}

void panic(std::string message) {
  report_panic(message);
  throw Panic{std::move(message)};
}

void fatal_stop(std::string_view message, std::optional<std::string_view> error) {
  std::string text(message);
  if (error) {
    text += ": ";
    text += *error;
  }
  report_panic(text);
  exit_process(panic_exit_code);
}

void exit_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

std::vector<std::string> process_arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) break;
    std::string_view argument(argv[i]);
    // Arguments are texts; one that is not valid UTF-8 is skipped, except
    // the program path, which always comes first.
    if (i > 0 && !text::is_valid_utf8(argument)) continue;
    arguments.emplace_back(argument);
  }
  return arguments;
}

std::string current_directory() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

Result<RawThread> spawn_raw_thread(std::string name, std::size_t stack_size, std::function<void()> body) {
  auto state = std::make_shared<ThreadState>();
  state->name = std::move(name);
  state->body = std::move(body);

  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0) return fail(std::strerror(error));
  int error = pthread_attr_setstacksize(&attributes, stack_size);
  if (error == 0) {
    auto* reference = new std::shared_ptr<ThreadState>(state);
    error = pthread_create(&state->handle, &attributes, thread_entry, reference);
    if (error != 0) delete reference;
  }
  pthread_attr_destroy(&attributes);
  if (error != 0) return fail(std::strerror(error));
  state->started = true;
  // The kernel's thread name holds 15 bytes; the full name stays in the state.
  pthread_setname_np(state->handle, state->name.substr(0, 15).c_str());
  return RawThread{std::move(state)};
}

bool join_raw_thread(RawThread& thread) {
  ThreadState* state = thread.state.get();
  if (state == nullptr || !state->started || state->joined) return false;
  state->joined = true;
  if (pthread_join(state->handle, nullptr) != 0) return false;
  return !state->panicked;
}

}  // namespace shell
