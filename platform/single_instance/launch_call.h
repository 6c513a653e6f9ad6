#pragma once
// The hand-over call between two launches: a second launch calls HandOver on
// the running instance's object with its command line and working directory.
// Both are bytes on the wire (aay, ay), as the system gives them; the running
// instance keeps the arguments that are valid UTF-8, and the program path.

#include <gio/gio.h>

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace single_instance {

inline constexpr const char* launch_interface = "org.morvane.SingleInstance";
inline constexpr const char* launch_method = "HandOver";

// The interface's description, for exporting the object; lives for the process.
GDBusInterfaceInfo* launch_interface_info();

// The object path of `identifier`: "/" and its elements, "-" read as "_"
// ("org.morvane.sorbenta" → "/org/morvane/sorbenta").
std::string launch_object_path(const std::string& identifier);

// The call's parameters, floating.
GVariant* launch_parameters(std::span<const std::string> arguments, const std::string& working_directory);

// What a real command line can carry, which any peer of the session bus may
// pass: the kernel takes one argument of at most 128 KiB and a whole command
// line of a few MiB, and an argument ends at its NUL. The working directory
// counts as one more argument.
struct LaunchBounds {
  std::size_t argument_bytes = 128 * 1024;      // one argument, or the working directory
  std::size_t total_bytes = 2 * 1024 * 1024;    // all arguments and the working directory
  std::size_t arguments = 4096;                 // the program path included
};
inline constexpr LaunchBounds launch_bounds{};

// Checks parameters of type (aayay) from any peer against `bounds` and
// refuses whole a call whose argument or working directory holds a NUL (one
// NUL at the very end is a byte string's end): the reason, for the caller's
// D-Bus error. Costs one pass over at most bounds.total_bytes, and nothing
// past the first bound passed.
std::expected<void, std::string> check_launch_parameters(GVariant* parameters, const LaunchBounds& bounds = launch_bounds);

struct ForwardedCommandLine {
  std::vector<std::string> arguments;  // the program path first, then the arguments that are valid UTF-8
  std::string working_directory;
};

// Reads parameters of type (aayay) from any peer. A byte string ends at its
// first NUL, as a command-line argument does.
ForwardedCommandLine read_launch_parameters(GVariant* parameters);

}  // namespace single_instance
