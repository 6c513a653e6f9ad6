// Compiles arbitrary pattern texts, as constructor strings and as single
// components, and matches each compiled pattern against a fixed URL.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/urlpattern/urlpattern.h"

// The first byte chooses the input form and options. The remaining bytes are the pattern text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  urlpattern::Input input;
  std::optional<std::string_view> base_url;
  // Modulo 6 picks one of six forms: a constructor string without a base URL, one with a base URL,
  // or one of four init dictionaries that put the same text into different components.
  switch (data[0] % 6) {
    case 0: input = text; break;
    case 1: input = text; base_url = "https://base.test/a/b?c#d"; break;
    case 2: { urlpattern::Init init; init.pathname = text; input = init; break; }
    case 3: { urlpattern::Init init; init.hostname = text; input = init; break; }
    case 4: { urlpattern::Init init; init.protocol = text; init.port = text; input = init; break; }
    default: { urlpattern::Init init; init.search = text; init.hash = text; init.username = text; input = init; break; }
  }
  urlpattern::PatternOptions options;
  // The high bit chooses ignore_case.
  options.ignore_case = (data[0] & 0x80) != 0;
  auto pattern = urlpattern::create(input, base_url, options);
  if (!pattern) return 0;
  // The URL is parsed once, and test runs only if that parse succeeded.
  static const auto url = url::parse("https://user:pw@www.example.com:8080/a/b/c?x=1&y=2#frag");
  if (url) (void)urlpattern::test(*pattern, *url);
  (void)urlpattern::match(*pattern, std::string("https://www.example.com/a/b/c?x=1#frag"));
  return 0;
}
