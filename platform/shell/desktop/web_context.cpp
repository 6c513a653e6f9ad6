#include "platform/shell/desktop/web_context.h"

#include <memory>

#include "platform/shell/desktop/asset_scheme.h"

namespace shell::desktop {
namespace {

struct OwnPages {
  std::string scheme;
  std::shared_ptr<OwnPageServer> server;
};

OwnPages& own_pages() {
  static OwnPages pages;
  return pages;
}

}  // namespace

WebKitWebContext* web_context() { return webkit_web_context_get_default(); }

void prepare_web_context(PortStart start) {
  OwnPages& pages = own_pages();
  if (!pages.server) {
    pages.scheme = start.own_page_scheme;
    pages.server = std::make_shared<OwnPageServer>(std::move(start.serve_own_page));
    register_asset_scheme(web_context(), pages.scheme, pages.server);
    return;
  }
  *pages.server = std::move(start.serve_own_page);
}

}  // namespace shell::desktop
