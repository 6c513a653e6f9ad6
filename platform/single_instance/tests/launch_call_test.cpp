// Reading a hand-over call: arguments as the peer sent them, except those
// that are not valid UTF-8 (the program path is kept whatever it holds).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/single_instance/launch_call.h"

namespace {

namespace si = single_instance;

si::ForwardedCommandLine round_trip(const std::vector<std::string>& arguments, const std::string& directory) {
  GVariant* parameters = g_variant_ref_sink(si::launch_parameters(arguments, directory));
  auto out = si::read_launch_parameters(parameters);
  g_variant_unref(parameters);
  return out;
}

TEST(LaunchCall, KeepsTheProgramPathAndTheArgumentsThatAreText) {
  const auto out = round_trip({"/opt/\xe9t\xe9/sorbenta", "sorbenta://inbox/42", "bad \xff\xfe", "caf\xc3\xa9", ""},
                              "/home/\xe9");
  EXPECT_EQ(out.arguments, (std::vector<std::string>{"/opt/\xe9t\xe9/sorbenta", "sorbenta://inbox/42", "caf\xc3\xa9", ""}));
  EXPECT_EQ(out.working_directory, "/home/\xe9");
  EXPECT_TRUE(round_trip({}, "").arguments.empty());
}

TEST(LaunchCall, ReadsByteStringsWithoutTheirNulUpToTheFirstNul) {
  // From another peer: one argument without a terminating NUL, one with a NUL inside.
  GVariant* plain = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "abc", 3, 1);
  GVariant* inner = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "ab\0cd", 5, 1);
  GVariant* list[] = {g_variant_new_bytestring("/app"), plain, inner};
  GVariant* parameters = g_variant_ref_sink(g_variant_new(
      "(@aay@ay)", g_variant_new_array(G_VARIANT_TYPE_BYTESTRING, list, 3),
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "/w", 2, 1)));
  const auto out = si::read_launch_parameters(parameters);
  g_variant_unref(parameters);
  EXPECT_EQ(out.arguments, (std::vector<std::string>{"/app", "abc", "ab"}));
  EXPECT_EQ(out.working_directory, "/w");
}

TEST(LaunchCall, ObjectPathOfTheIdentifier) {
  EXPECT_EQ(si::launch_object_path("org.morvane.sorbenta"), "/org/morvane/sorbenta");
  EXPECT_EQ(si::launch_object_path("org.example.my-app"), "/org/example/my_app");
}

}  // namespace
