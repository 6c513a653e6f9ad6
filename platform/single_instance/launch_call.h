#pragma once
// The hand-over call between two launches: a second launch calls HandOver on
// the running instance's object with its command line and working directory.
// Both are bytes on the wire (aay, ay), as the system gives them; the running
// instance keeps the arguments that are valid UTF-8, and the program path.

#include <gio/gio.h>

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

struct ForwardedCommandLine {
  std::vector<std::string> arguments;  // the program path first, then the arguments that are valid UTF-8
  std::string working_directory;
};

// Reads parameters of type (aayay) from any peer. A byte string ends at its
// first NUL, as a command-line argument does.
ForwardedCommandLine read_launch_parameters(GVariant* parameters);

}  // namespace single_instance
