#pragma once
// The context build tolerates no error: a step that fails panics the
// context thread, naming the step and where the builder called it.

#include <expected>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/shell/runtime/runtime.h"

[[noreturn]] inline void panic_on_failure(std::string_view step, std::string_view error, std::source_location where) {
  std::string message = "a step that must succeed failed: ";
  message += step;
  message += ": ";
  message += error;
  message += " (";
  message += where.file_name();
  message += ":";
  message += std::to_string(where.line());
  message += ")";
  shell::panic(std::move(message));
}
