// Any bytes give a URL or an error; the bytes give what their UTF-8 decoding
// (ill-formed sequences as U+FFFD) gives; a URL's serialisation parses back
// to the same serialisation, alone and against fixed bases. Converting a
// domain in chunks of labels gives what one conversion gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/url/host.h"
#include "platform/url/url.h"

namespace {

void check_round_trip(const url::Url& parsed) {
  const auto again = url::parse(url::href(parsed));
  if (!again || url::href(*again) != url::href(parsed)) std::abort();
  (void)url::path_segments(parsed);
  (void)url::parse_form_urlencoded(url::query(parsed).value_or(""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const url::Url base = *url::parse("https://user:pw@www.sorbenta.com:8443/a/b/c?q=1#f");
  static const url::Url file_base = *url::parse("file:///C:/dir/file");
  static const url::Url opaque_base = *url::parse("sorbenta:inbox/42?x#y");
  std::string decoded;
  text::append_utf8_replacing_errors(decoded, input);
  for (const url::Url* b : {static_cast<const url::Url*>(nullptr), &base, &file_base, &opaque_base}) {
    const auto parsed = url::parse(input, b);
    const auto parsed_decoded = url::parse(decoded, b);
    if (parsed.has_value() != parsed_decoded.has_value()) std::abort();
    if (parsed && url::href(*parsed) != url::href(*parsed_decoded)) std::abort();
    if (!parsed && parsed.error() != parsed_decoded.error()) std::abort();
    if (parsed) check_round_trip(*parsed);
  }
  (void)url::parse_host(input, false);
  (void)url::parse_host(input, true);
  if (size <= 4096) {
    const std::string& domain = decoded;
    for (const bool strict : {false, true}) {
      if (url::detail::unicode_to_ascii(domain, strict, 0, 1) !=
          url::detail::unicode_to_ascii(domain, strict, size + 1)) {
        std::abort();
      }
    }
  }
  return 0;
}
