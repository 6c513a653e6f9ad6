// The JSON library (nlohmann-json) keeps an object's keys in byte order, as
// the application's permission and plug-in data expect.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

TEST(JsonObjects, KeysInByteOrder) {
  nlohmann::json object = nlohmann::json::object();
  for (const char* key : {"\xC3\xA9", "b", "deep-link", "B", "a", "~", "_", "-", "desktop", ""}) {
    object[key] = 1;
  }
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  const std::vector<std::string> expected = {"",  "-", "B", "_", "a", "b", "deep-link",
                                             "desktop", "~", "\xC3\xA9"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(object.dump().substr(0, 16), R"({"":1,"-":1,"B":)");
}

}  // namespace
