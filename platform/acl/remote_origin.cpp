/*
 * Turns a remote-origin source string into a RemoteOriginPattern. It parses the string as a URL
 * Pattern constructor string, makes an open search, hash and path match anything, and compiles the
 * result. Parse and compile errors are passed back unchanged.
 */
#include "platform/acl/remote_origin.h"

#include <memory>

#include "platform/urlpattern/constructor_string.h"
#include "platform/urlpattern/urlpattern.h"

namespace acl {

std::expected<RemoteOriginPattern, urlpattern::Error> compile_remote_origin(std::string_view source) {
  auto init = urlpattern::parse_constructor_string(source);
  if (!init) return std::unexpected(std::move(init.error()));
  if (!init->protocol) return std::unexpected(urlpattern::Error{"a remote origin needs a scheme"});
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  auto pattern = urlpattern::create(urlpattern::Input(std::move(*init)));
  if (!pattern) return std::unexpected(std::move(pattern.error()));
  return RemoteOriginPattern{std::string(source),
                             std::make_shared<const urlpattern::UrlPattern>(std::move(*pattern))};
}

}  // namespace acl
