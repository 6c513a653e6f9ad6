// The opener's commands as the page sends them: their arguments decoded and
// checked, then handed to the opener.

#include "platform/opener/opener.h"

namespace opener {

// The arguments must be an object before the command name is checked, so a bad object with an
// unknown command reports the object error; each branch either answers through done or hands done
// on.
void run_command(std::string_view command, const Json& args, Scopes scopes, Done done) {
  if (!args.is_object()) return done(std::unexpected(std::string("The arguments must be an object")));
  if (command == "open_url") {
    const auto url = args.find("url");
    if (url == args.end() || !url->is_string()) {
      return done(std::unexpected(std::string("open_url needs \"url\", a text")));
    }
    const auto with = args.find("with");
    // An absent or null "with" both mean no program; any other non-text value is refused before
    // the URL is checked.
    if (with != args.end() && !with->is_null() && !with->is_string()) {
      return done(std::unexpected(std::string("\"with\" must be a text")));
    }
    // The pointer refers into args, so it is valid only while args lives; open_url refuses any
    // non-null program once the URL has passed.
    const std::string* program = with != args.end() && with->is_string() ? &with->get_ref<const std::string&>() : nullptr;
    return open_url(url->get_ref<const std::string&>(), program, scopes, std::move(done));
  }
  if (command == "reveal_item_in_dir") {
    const auto path = args.find("path");
    if (path == args.end() || !path->is_string()) {
      return done(std::unexpected(std::string("reveal_item_in_dir needs \"path\", a text")));
    }
    return reveal_item_in_dir(path->get_ref<const std::string&>(), std::move(done));
  }
  done(std::unexpected("Unknown opener command: " + std::string(command)));
}

}  // namespace opener
