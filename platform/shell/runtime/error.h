#pragma once
// Errors of the web-view application shell: values passed up, never thrown.

#include <expected>
#include <string>

namespace shell {

// One generic error that can describe itself as text.
struct Error {
  std::string message;
};

inline const std::string& describe(const Error& error) { return error.message; }

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

}  // namespace shell
