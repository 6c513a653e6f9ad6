#include "platform/shell/desktop/web_context.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/damaged_store/damaged_store.h"
#include "platform/shell/desktop/asset_scheme.h"
#include "platform/shell/desktop/spell_checking.h"

namespace shell::desktop {
namespace {

struct WebContextRecord {
  std::string scheme;
  std::shared_ptr<OwnPageServer> server;
  Result<WebProfileFolders> profile = fail("the web context is not prepared");
  WebKitWebContext* context = nullptr;  // made once, kept for the process
};

WebContextRecord& record() {
  static WebContextRecord web;
  return web;
}

// Website data in the data folder and the HTTP cache in the cache folder;
// nothing of the profile anywhere else.
WebKitWebContext* make_context(const WebProfileFolders& folders) {
  g_autoptr(WebKitWebsiteDataManager) data = WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folders.data.c_str(),
                   "base-cache-directory", folders.cache.c_str(), nullptr));
  // WebKit keeps cookies in memory unless given a store; the accept policy
  // stays its default.
  const std::string cookies = folders.data + "/cookies.sqlite";
  if (auto note = damaged_store::set_aside(cookies, "cookie store", std::chrono::system_clock::now()))
    std::fprintf(stderr, "%s\n", note->c_str());
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);

  const auto languages = spell_checking_languages(g_get_language_names());
  std::vector<const char*> names;
  for (const auto& language : languages) names.push_back(language.c_str());
  names.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  // Languages without an installed dictionary are left out by WebKit.
  webkit_web_context_set_spell_checking_languages(context, names.data());
  return context;
}

}  // namespace

void prepare_web_context(PortStart start) {
  WebContextRecord& web = record();
  if (!web.server) {
    web.scheme = start.own_page_scheme;
    web.server = std::make_shared<OwnPageServer>(std::move(start.serve_own_page));
    web.profile = std::move(start.web_profile);
    return;
  }
  *web.server = std::move(start.serve_own_page);
}

Result<WebKitWebContext*> web_context() {
  WebContextRecord& web = record();
  if (web.context != nullptr) return web.context;
  if (!web.profile) return std::unexpected(web.profile.error());
  for (const std::string* folder : {&web.profile->data, &web.profile->cache})
    if (auto made = make_private_folder(*folder); !made) return std::unexpected(made.error());
  web.context = make_context(*web.profile);
  register_asset_scheme(web.context, web.scheme, web.server);
  return web.context;
}

}  // namespace shell::desktop
