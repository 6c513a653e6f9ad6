// Matches arbitrary URL texts and component values against a fixed set of
// compiled patterns that exercise every kind of matcher.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/urlpattern/urlpattern.h"

namespace {

std::vector<urlpattern::UrlPattern> compile_patterns() {
  std::vector<urlpattern::UrlPattern> patterns;
  for (const char* text : {"https://www.example.com/*", "http{s}?://:sub.example.com/:path*", "*://*:*/*",
                           "https://*.example.com/books/:id(\\d+)/{:title}?", "data\\:*",
                           "https://example.com/((?:a+)+)b?q=:query#:frag+"}) {
    if (auto pattern = urlpattern::create(std::string(text))) patterns.push_back(std::move(*pattern));
  }
  urlpattern::Init init;
  init.pathname = "/:a/:b*";
  init.search = ":x*";
  if (auto pattern = urlpattern::create(init, std::nullopt, urlpattern::PatternOptions{true})) {
    patterns.push_back(std::move(*pattern));
  }
  return patterns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<urlpattern::UrlPattern> patterns = compile_patterns();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto url = url::parse(text);
  urlpattern::Init init;
  init.pathname = text;
  init.hostname = text;
  for (const urlpattern::UrlPattern& pattern : patterns) {
    if (url) (void)urlpattern::test(pattern, *url);
    (void)urlpattern::match(pattern, text);
    (void)urlpattern::match(pattern, text, std::string_view("https://base.test/dir/"));
    (void)urlpattern::match(pattern, init);
  }
  return 0;
}
