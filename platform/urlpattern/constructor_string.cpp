/*
 * Splits a constructor string into the separate components of an Init by walking the lenient token
 * list with a state machine. Each loop step sets the advance to one token, and a state handler may
 * then either rewind to the component's first token to reread it in another state, or call
 * change_state. change_state stores the text from component_start up to the current token, skips
 * separator tokens and sets the advance to zero. Tokens inside groups never switch state. The
 * protocol is compiled once to learn whether it can match a special scheme, which changes where
 * the authority starts and what the default pathname is.
 */
#include "platform/urlpattern/constructor_string.h"

#include <cstdint>

#include "platform/urlpattern/canonicalize.h"
#include "platform/urlpattern/component.h"
#include "platform/urlpattern/tokenizer.h"

namespace urlpattern {
namespace {

enum class State : std::uint8_t { init, protocol, authority, username, password, hostname, port, pathname, search, hash, done };

struct ConstructorStringParser {
  std::string_view input;
  TokenList token_list;
  Init result;
  // Token index where the current component's text starts; rewinding returns here.
  std::size_t component_start = 0;
  std::size_t token_index = 0;
  // How far the main loop moves after a step; zero after change_state or rewind, so the token at
  // the new position is examined next.
  std::size_t token_increment = 1;
  std::size_t group_depth = 0;
  // Counts "[" minus "]" so that a ":" inside an IPv6 literal is not taken as the port prefix.
  int hostname_ipv6_bracket_depth = 0;
  bool protocol_matches_a_special_scheme_flag = false;
  State state = State::init;

  void set_result_component(State of, std::string value) {
    switch (of) {
      case State::protocol: result.protocol = std::move(value); break;
      case State::username: result.username = std::move(value); break;
      case State::password: result.password = std::move(value); break;
      case State::hostname: result.hostname = std::move(value); break;
      case State::port: result.port = std::move(value); break;
      case State::pathname: result.pathname = std::move(value); break;
      case State::search: result.search = std::move(value); break;
      case State::hash: result.hash = std::move(value); break;
      // These states have no field of their own in the result.
      case State::init: case State::authority: case State::done: break;
    }
  }

  void change_state(State new_state, std::size_t skip) {
    if (state != State::init && state != State::authority && state != State::done) {
      set_result_component(state, make_a_component_string());
    }
    // From init nothing precedes, and ending in done leaves later components unset.
    if (state != State::init && new_state != State::done) {
      const bool before_hostname =
          state == State::protocol || state == State::authority || state == State::username || state == State::password;
      const bool before_port = before_hostname || state == State::hostname || state == State::port;
      if (before_hostname &&
          (new_state == State::port || new_state == State::pathname || new_state == State::search ||
           new_state == State::hash) &&
          !result.hostname) {
        result.hostname = "";
      }
      if (before_port && (new_state == State::search || new_state == State::hash) && !result.pathname) {
        result.pathname = protocol_matches_a_special_scheme_flag ? "/" : "";
      }
      if ((before_port || state == State::pathname) && new_state == State::hash && !result.search) {
        result.search = "";
      }
    }
    state = new_state;
    // The skip passes over separator tokens (one for "?", three for "://"), so component_start
    // lands on the component's first token.
    token_index += skip;
    component_start = token_index;
    token_increment = 0;
  }

  // Used when a later token, such as "@" or "/", shows what the earlier text was; the same tokens
  // are then read again under the new state.
  void rewind() {
    token_index = component_start;
    token_increment = 0;
  }

  void rewind_and_set_state(State new_state) {
    rewind();
    state = new_state;
  }

  // Lookahead such as token_index + 2 may run past the list, and then yields the last token.
  const Token& get_a_safe_token(std::size_t index) const {
    if (index < token_list.size()) return token_list[index];
    return token_list.back();
  }

  // Tokens of other types never qualify even when their value is the same text.
  bool is_a_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& token = get_a_safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_char ||
           token.type == TokenType::invalid_char;
  }

  bool is_a_protocol_suffix() const { return is_a_non_special_pattern_char(token_index, ":"); }

  bool next_is_authority_slashes() const {
    return is_a_non_special_pattern_char(token_index + 1, "/") && is_a_non_special_pattern_char(token_index + 2, "/");
  }

  bool is_an_identity_terminator() const { return is_a_non_special_pattern_char(token_index, "@"); }
  bool is_a_password_prefix() const { return is_a_non_special_pattern_char(token_index, ":"); }
  bool is_a_port_prefix() const { return is_a_non_special_pattern_char(token_index, ":"); }
  bool is_a_pathname_start() const { return is_a_non_special_pattern_char(token_index, "/"); }

  // A "?" token of another type counts as a search prefix unless it follows a name, regexp, group
  // close or asterisk, where it acts as a modifier of that part; at index 0 nothing precedes it.
  bool is_a_search_prefix() const {
    if (is_a_non_special_pattern_char(token_index, "?")) return true;
    if (token_list[token_index].value != "?") return false;
    if (token_index == 0) return true;
    const Token& previous_token = get_a_safe_token(token_index - 1);
    return previous_token.type != TokenType::name && previous_token.type != TokenType::regexp &&
           previous_token.type != TokenType::close && previous_token.type != TokenType::asterisk;
  }

  bool is_a_hash_prefix() const { return is_a_non_special_pattern_char(token_index, "#"); }
  bool is_a_group_open() const { return token_list[token_index].type == TokenType::open; }
  bool is_a_group_close() const { return token_list[token_index].type == TokenType::close; }
  bool is_an_ipv6_open() const { return is_a_non_special_pattern_char(token_index, "["); }
  bool is_an_ipv6_close() const { return is_a_non_special_pattern_char(token_index, "]"); }

  // Slices the input between the byte offsets recorded in the two tokens.
  std::string make_a_component_string() const {
    const Token& token = token_list[token_index];
    const std::size_t component_start_input_index = get_a_safe_token(component_start).index;
    const std::size_t end_index = token.index;
    return std::string(input.substr(component_start_input_index, end_index - component_start_input_index));
  }

  // Compiled with canonicalize_protocol, so a pattern such as one with an optional group counts as
  // special if any special scheme matches it; a compile error ends the whole parse.
  std::expected<void, Error> compute_protocol_matches_a_special_scheme_flag() {
    const std::string protocol_string = make_a_component_string();
    auto protocol_component = compile_component(protocol_string, canonicalize_protocol, default_options);
    if (!protocol_component) return std::unexpected(std::move(protocol_component.error()));
    if (protocol_component_matches_a_special_scheme(*protocol_component)) {
      protocol_matches_a_special_scheme_flag = true;
    }
    return {};
  }
};

}  // namespace

std::expected<Init, Error> parse_constructor_string(std::string_view input) {
  auto tokens = tokenize(input, TokenizePolicy::lenient);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  ConstructorStringParser parser;
  parser.input = input;
  parser.token_list = std::move(*tokens);
  while (parser.token_index < parser.token_list.size()) {
    parser.token_increment = 1;
    // The end token finishes whatever state is active.
    if (parser.token_list[parser.token_index].type == TokenType::end) {
      // No ":" was seen, so the input is reread from the start as a pathname, or as a search or
      // hash when it starts with "?" or "#". For example, "/foo?bar" becomes pathname "/foo" and
      // search "bar".
      if (parser.state == State::init) {
        parser.rewind();
        if (parser.is_a_hash_prefix()) {
          parser.change_state(State::hash, 1);
        } else if (parser.is_a_search_prefix()) {
          parser.change_state(State::search, 1);
        } else {
          parser.change_state(State::pathname, 0);
        }
        parser.token_index += parser.token_increment;
        continue;
      }
      if (parser.state == State::authority) {
        parser.rewind_and_set_state(State::hostname);
        parser.token_index += parser.token_increment;
        continue;
      }
      parser.change_state(State::done, 0);
      break;
    }
    // The open token itself is passed over; inside a group, every token except a close is skipped.
    // The close then falls through to the state switch.
    if (parser.is_a_group_open()) {
      ++parser.group_depth;
      parser.token_index += parser.token_increment;
      continue;
    }
    if (parser.group_depth > 0) {
      if (parser.is_a_group_close()) {
        --parser.group_depth;
      } else {
        parser.token_index += parser.token_increment;
        continue;
      }
    }
    switch (parser.state) {
      case State::init:
        // The ":" proves that the earlier text is a protocol, so the protocol state rereads it
        // from the start.
        if (parser.is_a_protocol_suffix()) parser.rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (parser.is_a_protocol_suffix()) {
          if (auto computed = parser.compute_protocol_matches_a_special_scheme_flag(); !computed) {
            return std::unexpected(std::move(computed.error()));
          }
          State next_state = State::pathname;
          std::size_t skip = 1;
          // A "://" opens the authority. A special scheme without the slashes, as in
          // "https:example.com", also does, skipping only the ":". Other schemes go straight to
          // the pathname.
          if (parser.next_is_authority_slashes()) {
            next_state = State::authority;
            skip = 3;
          } else if (parser.protocol_matches_a_special_scheme_flag) {
            next_state = State::authority;
          }
          parser.change_state(next_state, skip);
        }
        break;
      case State::authority:
        if (parser.is_an_identity_terminator()) {
          parser.rewind_and_set_state(State::username);
        } else if (parser.is_a_pathname_start() || parser.is_a_search_prefix() || parser.is_a_hash_prefix()) {
          parser.rewind_and_set_state(State::hostname);
        }
        break;
      case State::username:
        if (parser.is_a_password_prefix()) {
          parser.change_state(State::password, 1);
        } else if (parser.is_an_identity_terminator()) {
          parser.change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (parser.is_an_identity_terminator()) parser.change_state(State::hostname, 1);
        break;
      case State::hostname:
        if (parser.is_an_ipv6_open()) {
          ++parser.hostname_ipv6_bracket_depth;
        } else if (parser.is_an_ipv6_close()) {
          --parser.hostname_ipv6_bracket_depth;
        } else if (parser.is_a_port_prefix() && parser.hostname_ipv6_bracket_depth == 0) {
          parser.change_state(State::port, 1);
        } else if (parser.is_a_pathname_start()) {
          parser.change_state(State::pathname, 0);
        } else if (parser.is_a_search_prefix()) {
          parser.change_state(State::search, 1);
        } else if (parser.is_a_hash_prefix()) {
          parser.change_state(State::hash, 1);
        }
        break;
      case State::port:
        if (parser.is_a_pathname_start()) {
          parser.change_state(State::pathname, 0);
        } else if (parser.is_a_search_prefix()) {
          parser.change_state(State::search, 1);
        } else if (parser.is_a_hash_prefix()) {
          parser.change_state(State::hash, 1);
        }
        break;
      case State::pathname:
        if (parser.is_a_search_prefix()) {
          parser.change_state(State::search, 1);
        } else if (parser.is_a_hash_prefix()) {
          parser.change_state(State::hash, 1);
        }
        break;
      case State::search:
        if (parser.is_a_hash_prefix()) parser.change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    parser.token_index += parser.token_increment;
  }
  if (parser.result.hostname && !parser.result.port) parser.result.port = "";
  return std::move(parser.result);
}

}  // namespace urlpattern
