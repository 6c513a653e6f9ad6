#pragma once
// Starts the program: the shell's facilities, the setup hook, the context
// built on a thread of its own, then the shell's event loop.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "context/app_context.h"
#include "platform/shell/port/backend.h"

namespace sorbenta {

inline constexpr std::size_t context_thread_stack_size = 8u << 20;  // 8 MiB
inline constexpr std::string_view context_thread_name = "create-app-context";

// Runs the application with the process's `arguments` (program path first)
// on `backend`. Returns only when the shell's run returns success; every
// failure to start is a fatal stop with exit code 101.
void run(std::vector<std::string> arguments, std::shared_ptr<const shell::Backend> backend);

// How the context thread is started: its stack size and the routine it runs
// on the embedded asset object. run starts it with these fixed values; a
// test hands in others to reach the failures of the start.
struct ContextThreadSettings {
  std::size_t stack_size = context_thread_stack_size;
  std::function<shell::AppContext(context::StaticAssetMap)> body = context_thread_body;
};

// run, with the context thread started as `context_thread` says.
void run_with_context_thread(std::vector<std::string> arguments, std::shared_ptr<const shell::Backend> backend,
                             ContextThreadSettings context_thread);

}  // namespace sorbenta
