// The basic URL parser of the WHATWG URL Standard (no state override, UTF-8
// only), as the standard's state machine, state by state and step by step.
//
// The record is written straight into one output buffer in serialisation
// order: scheme, authority, path, query, fragment. The state machine only
// ever changes the component it is working on or the last path segment, so
// each step is an append, a truncation of the path, or a copy of a prefix of
// the base URL. The standard's `buffer` is a range of the input, never a copy.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/text/utf8.h"
#include "platform/url/byte_classes.h"
#include "platform/url/dot_segments.h"
#include "platform/url/host.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/scheme_kinds.h"
#include "platform/url/url.h"

namespace url {

namespace {

using detail::HostKind;

constexpr std::size_t max_input_length = std::size_t{256} << 20;
constexpr std::size_t none = static_cast<std::size_t>(-1);
constexpr int eof = -1;

// The basic URL parser's states, in the URL Standard's order; each case of
// the parser's loop opens with the Standard's name for its state.
enum class State : std::uint8_t {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }

bool is_scheme_code_point(int c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// The path of a URL record ends where its query or fragment begins.
std::size_t path_end_of(const Url& url) {
  if (url.search_start != Url::npos) return url.search_start;
  if (url.hash_start != Url::npos) return url.hash_start;
  return url.href.size();
}

// True when `input` needs its ill-formed UTF-8 replaced or its tabs and
// newlines removed before parsing. Eight bytes at a time: this runs over
// every input in full. Tab, LF and CR all lie below 0x0E, so one test finds
// the words that may hold one.
bool needs_cleaning(std::string_view input) {
  using detail::has_byte;
  std::uint64_t non_ascii = 0;
  std::size_t i = 0;
  for (; i + 8 <= input.size(); i += 8) {
    const std::uint64_t word = detail::load_word(input.data() + i);
    if (detail::has_byte_below(word, 0x0E) != 0 &&
        (has_byte(word, '\t') | has_byte(word, '\n') | has_byte(word, '\r')) != 0) {
      return true;
    }
    non_ascii |= word & detail::every_byte_high;
  }
  if (i < input.size() && input.size() >= 8) {
    // The last eight bytes as one word (testing some bytes again is harmless).
    const std::uint64_t word = detail::load_word(input.data() + input.size() - 8);
    if ((has_byte(word, '\t') | has_byte(word, '\n') | has_byte(word, '\r')) != 0) return true;
    non_ascii |= word & detail::every_byte_high;
    i = input.size();
  }
  for (; i < input.size(); ++i) {
    const auto b = static_cast<unsigned char>(input[i]);
    if (b == '\t' || b == '\n' || b == '\r') return true;
    non_ascii |= b & 0x80u;
  }
  return non_ascii != 0 && !text::is_valid_utf8(input);
}

// Reads the input bytes as a scalar value string (each ill-formed UTF-8
// sequence becomes one U+FFFD), then removes every ASCII tab or newline. The
// order matters: removing a tab or newline first could join the pieces of an
// ill-formed sequence into a valid code point, such as U+3002, which the host
// parser takes for a dot.
std::string clean_input(std::string_view input) {
  std::string decoded;
  const std::string_view scalar_values = text::with_utf8_errors_replaced(input, decoded);
  std::string cleaned;
  cleaned.reserve(scalar_values.size());
  for (const char ch : scalar_values) {
    if (ch != '\t' && ch != '\n' && ch != '\r') cleaned.push_back(ch);
  }
  return cleaned;
}

struct Parser {
  std::string_view in;
  const Url* base = nullptr;

  std::string out;
  SchemeKind kind;
  std::size_t protocol_end = 0;
  std::size_t username_end = 0;
  std::size_t host_start = 0;
  std::size_t host_end = 0;
  std::size_t path_start = 0;
  std::size_t query_start = none;
  std::size_t fragment_start = none;
  std::optional<std::uint16_t> port;
  HostKind host_kind = HostKind::none;
  bool opaque_path = false;

  // Sets the scheme to the one `out` holds (followed by ':'), with a null
  // host and an empty path.
  void scheme_done() {
    protocol_end = out.size();
    kind = classify_scheme(std::string_view(out).substr(0, protocol_end - 1));
    username_end = host_start = host_end = path_start = protocol_end;
    host_kind = HostKind::none;
    port.reset();
  }

  void copy_base_scheme() {
    out.assign(base->href, 0, base->protocol_end);
    scheme_done();
  }

  // Sets username, password, host and port to the base's.
  void copy_base_authority() {
    const std::size_t authority_end = base->has_host ? base->pathname_start : base->protocol_end;
    out.resize(protocol_end);
    out.append(base->href, protocol_end, authority_end - protocol_end);
    username_end = base->username_end;
    host_start = base->host_start;
    host_end = base->host_end;
    host_kind = static_cast<HostKind>(base->host_kind);
    port = base->port;
    path_start = out.size();
  }

  void copy_base_path() {
    out.append(base->href, base->pathname_start, path_end_of(*base) - base->pathname_start);
  }

  void copy_base_query() {
    if (base->search_start == Url::npos) return;
    const std::size_t end = base->hash_start != Url::npos ? base->hash_start : base->href.size();
    query_start = out.size();
    out.append(base->href, base->search_start, end - base->search_start);
  }

  void begin_query() {
    query_start = out.size();
    out.push_back('?');
  }

  void begin_fragment() {
    fragment_start = out.size();
    out.push_back('#');
  }

  std::string_view path_text() const { return std::string_view(out).substr(path_start); }

  // Shortens the path (the path is the end of `out` while it is built).
  void shorten_path() {
    const std::string_view path = path_text();
    if (kind.file && path.size() == 3 && is_normalized_windows_drive_letter(path.substr(1))) {
      return;
    }
    if (path.empty()) return;
    out.resize(path_start + path.rfind('/'));
  }

  std::expected<Url, ParseError> run();
  Url finish();
};

std::expected<Url, ParseError> Parser::run() {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(in.size());
  out.reserve(in.size() + (base != nullptr ? base->href.size() : 0) + 8);

  State state = State::scheme_start;
  bool at_sign_seen = false;
  bool inside_brackets = false;
  bool password_token_seen = false;
  // The standard's buffer, as the input range [buffer_begin, pointer).
  std::ptrdiff_t buffer_begin = -1;
  std::size_t credentials_start = 0;
  // The path segment being built: '/' and its code points at the end of out.
  bool segment_open = false;
  std::size_t segment_start = 0;

  auto at = [&](std::ptrdiff_t i) -> int {
    // One unsigned comparison covers both ends (-1 wraps around).
    return static_cast<std::size_t>(i) < in.size()
               ? static_cast<unsigned char>(in[static_cast<std::size_t>(i)])
               : eof;
  };
  auto buffer = [&](std::ptrdiff_t pointer) -> std::string_view {
    if (buffer_begin < 0) return {};
    return std::string_view(in.data() + buffer_begin,
                            static_cast<std::size_t>(pointer - buffer_begin));
  };
  auto append_to_buffer = [&](std::ptrdiff_t pointer) {
    if (buffer_begin < 0) buffer_begin = pointer;
  };
  // The input from `from` up to `to`.
  auto input_range = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
    return std::string_view(in.data() + from, static_cast<std::size_t>(to - from));
  };
  auto find_from = [&](std::ptrdiff_t from, char code_point) {
    const std::size_t found = in.find(code_point, static_cast<std::size_t>(from));
    return found == std::string_view::npos ? n : static_cast<std::ptrdiff_t>(found);
  };
  auto find_class_from = [&](std::ptrdiff_t from, std::uint16_t mask) {
    return static_cast<std::ptrdiff_t>(detail::find_class(in, static_cast<std::size_t>(from), mask));
  };
  auto base_is_file = [&] { return classify_scheme(url::scheme(*base)).file; };
  auto begin_authority = [&] {
    if (out.size() != protocol_end) out.resize(protocol_end);
    out.append("//", 2);
    credentials_start = username_end = host_start = host_end = out.size();
    host_kind = HostKind::empty;
  };

  for (std::ptrdiff_t pointer = 0;; ++pointer) {
    const int c = at(pointer);
    switch (state) {
      // scheme start state
      case State::scheme_start:
        if (is_ascii_alpha(c)) {
          append_to_buffer(pointer);
          state = State::scheme;
        } else {
          state = State::no_scheme;
          --pointer;
        }
        break;

      // scheme state
      case State::scheme:
        if (is_scheme_code_point(c)) {
          // The run of scheme code points joins the buffer at once.
          pointer = find_class_from(pointer, detail::ends_scheme_run) - 1;
        } else if (c == ':') {
          // The buffer, lower-cased, and ':' (one copy of the input).
          out.append(input_range(buffer_begin, pointer + 1));
          detail::ascii_lower_in_place(out.data(), out.size() - 1);
          buffer_begin = -1;
          scheme_done();
          const std::string_view scheme = std::string_view(out).substr(0, protocol_end);
          if (kind.file) {
            state = State::file;
          } else if (kind.special && base != nullptr &&
                     std::string_view(base->href).substr(0, base->protocol_end) == scheme) {
            state = State::special_relative_or_authority;
          } else if (kind.special) {
            state = State::special_authority_slashes;
          } else if (at(pointer + 1) == '/') {
            state = State::path_or_authority;
            ++pointer;
          } else {
            opaque_path = true;
            state = State::opaque_path;
          }
        } else {
          buffer_begin = -1;
          state = State::no_scheme;
          pointer = -1;
        }
        break;

      // no scheme state
      case State::no_scheme:
        if (base == nullptr || (base->opaque_path && c != '#')) {
          return std::unexpected(ParseError::missing_scheme_non_relative_url);
        }
        if (base->opaque_path && c == '#') {
          copy_base_scheme();
          opaque_path = true;
          copy_base_path();
          copy_base_query();
          begin_fragment();
          state = State::fragment;
        } else if (!base_is_file()) {
          state = State::relative;
          --pointer;
        } else {
          state = State::file;
          --pointer;
        }
        break;

      // special relative or authority state
      case State::special_relative_or_authority:
        if (c == '/' && at(pointer + 1) == '/') {
          state = State::special_authority_ignore_slashes;
          ++pointer;
        } else {
          state = State::relative;
          --pointer;
        }
        break;

      // path or authority state
      case State::path_or_authority:
        if (c == '/') {
          begin_authority();
          state = State::authority;
        } else {
          state = State::path;
          --pointer;
        }
        break;

      // relative state
      case State::relative:
        copy_base_scheme();
        if (c == '/') {
          state = State::relative_slash;
        } else if (kind.special && c == '\\') {
          state = State::relative_slash;
        } else {
          copy_base_authority();
          copy_base_path();
          // The base's query is taken only where it stays.
          if (c == '?') {
            begin_query();
            state = State::query;
          } else if (c == '#') {
            copy_base_query();
            begin_fragment();
            state = State::fragment;
          } else if (c != eof) {
            shorten_path();
            state = State::path;
            --pointer;
          } else {
            copy_base_query();
          }
        }
        break;

      // relative slash state
      case State::relative_slash:
        if (kind.special && (c == '/' || c == '\\')) {
          state = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          begin_authority();
          state = State::authority;
        } else {
          copy_base_authority();
          state = State::path;
          --pointer;
        }
        break;

      // special authority slashes state
      case State::special_authority_slashes:
        if (c == '/' && at(pointer + 1) == '/') {
          state = State::special_authority_ignore_slashes;
          ++pointer;
        } else {
          state = State::special_authority_ignore_slashes;
          --pointer;
        }
        break;

      // special authority ignore slashes state
      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          begin_authority();
          state = State::authority;
          --pointer;
        }
        break;

      // authority state
      case State::authority:
        if (c == '@') {
          if (at_sign_seen) out += "%40";
          at_sign_seen = true;
          for (const char code_point : buffer(pointer)) {
            if (code_point == ':' && !password_token_seen) {
              password_token_seen = true;
              username_end = out.size();
              out.push_back(':');
              continue;
            }
            percent_encode_append(out, std::string_view(&code_point, 1), EncodeSet::userinfo);
          }
          buffer_begin = -1;
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (kind.special && c == '\\')) {
          if (at_sign_seen && buffer_begin < 0) return std::unexpected(ParseError::invalid_host);
          pointer = buffer_begin < 0 ? pointer - 1 : buffer_begin - 1;
          buffer_begin = -1;
          state = State::host;
          // The credentials are complete: drop an empty password's ':' and
          // close them with '@'.
          if (!password_token_seen) {
            username_end = out.size();
          } else if (out.size() == username_end + 1) {
            out.pop_back();
          }
          if (out.size() > credentials_start) out.push_back('@');
          host_start = host_end = out.size();
        } else {
          append_to_buffer(pointer);
          // Skip ahead over the code points that only join the buffer.
          pointer = find_class_from(pointer + 1, detail::ends_authority_run) - 1;
        }
        break;

      // host state, hostname state
      case State::host:
        if (c == ':' && !inside_brackets) {
          if (buffer_begin < 0) return std::unexpected(ParseError::invalid_host);
          auto parsed = detail::append_host(out, buffer(pointer), !kind.special);
          if (!parsed) return std::unexpected(parsed.error());
          host_kind = *parsed;
          host_end = out.size();
          buffer_begin = -1;
          state = State::port;
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (kind.special && c == '\\')) {
          const std::string_view host_text = buffer(pointer);
          --pointer;
          if (kind.special && host_text.empty()) return std::unexpected(ParseError::invalid_host);
          auto parsed = detail::append_host(out, host_text, !kind.special);
          if (!parsed) return std::unexpected(parsed.error());
          host_kind = *parsed;
          host_end = path_start = out.size();
          buffer_begin = -1;
          state = State::path_start;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          append_to_buffer(pointer);
          pointer = find_class_from(pointer + 1, detail::ends_host_run) - 1;
        }
        break;

      // port state
      case State::port:
        if (is_ascii_digit(c)) {
          append_to_buffer(pointer);
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (kind.special && c == '\\')) {
          if (buffer_begin >= 0) {
            std::uint32_t value = 0;
            for (const char digit : buffer(pointer)) {
              value = value * 10 + static_cast<std::uint32_t>(digit - '0');
              if (value > 0xFFFF) return std::unexpected(ParseError::invalid_port);
            }
            if (static_cast<int>(value) == kind.default_port) {
              port.reset();
            } else {
              port = static_cast<std::uint16_t>(value);
              out.push_back(':');
              out += std::to_string(value);
            }
            buffer_begin = -1;
          }
          path_start = out.size();
          state = State::path_start;
          --pointer;
        } else {
          return std::unexpected(ParseError::invalid_port);
        }
        break;

      // file state
      case State::file:
        out.assign("file:");
        scheme_done();
        if (c == '/' || c == '\\') {
          state = State::file_slash;
        } else if (base != nullptr && base_is_file()) {
          copy_base_authority();
          copy_base_path();
          if (c == '?') {
            begin_query();
            state = State::query;
          } else if (c == '#') {
            copy_base_query();
            begin_fragment();
            state = State::fragment;
          } else if (c != eof) {
            if (!starts_with_windows_drive_letter(input_range(pointer, n))) {
              shorten_path();
            } else {
              out.resize(path_start);
            }
            state = State::path;
            --pointer;
          } else {
            copy_base_query();
          }
        } else {
          begin_authority();
          path_start = out.size();
          state = State::path;
          --pointer;
        }
        break;

      // file slash state
      case State::file_slash:
        if (c == '/' || c == '\\') {
          state = State::file_host;
        } else {
          if (base != nullptr && base_is_file()) {
            copy_base_authority();
            const std::string_view base_path =
                std::string_view(base->href)
                    .substr(base->pathname_start, path_end_of(*base) - base->pathname_start);
            const std::string_view first_segment =
                base_path.empty() ? base_path : base_path.substr(1, base_path.find('/', 1) - 1);
            if (!starts_with_windows_drive_letter(input_range(pointer, n)) &&
                is_normalized_windows_drive_letter(first_segment)) {
              out.push_back('/');
              out.append(first_segment);
            }
          } else {
            begin_authority();
            path_start = out.size();
          }
          state = State::path;
          --pointer;
        }
        break;

      // file host state
      case State::file_host:
        if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
          const std::string_view host_text = buffer(pointer);
          --pointer;
          begin_authority();
          if (is_windows_drive_letter(host_text)) {
            // The drive letter stays in the buffer: it is the path's first
            // segment.
            path_start = out.size();
            segment_start = out.size();
            segment_open = true;
            out.push_back('/');
            out.append(host_text);
            state = State::path;
          } else if (host_text.empty()) {
            path_start = out.size();
            state = State::path_start;
          } else {
            auto parsed = detail::append_host(out, host_text, !kind.special);
            if (!parsed) return std::unexpected(parsed.error());
            host_kind = *parsed;
            if (std::string_view(out).substr(host_start) == "localhost") {
              out.resize(host_start);
              host_kind = HostKind::empty;
            }
            host_end = path_start = out.size();
            state = State::path_start;
          }
          buffer_begin = -1;
        } else {
          append_to_buffer(pointer);
        }
        break;

      // path start state
      case State::path_start:
        if (kind.special) {
          state = State::path;
          if (c != '/' && c != '\\') --pointer;
        } else if (c == '?') {
          begin_query();
          state = State::query;
        } else if (c == '#') {
          begin_fragment();
          state = State::fragment;
        } else if (c != eof) {
          state = State::path;
          if (c != '/') --pointer;
        }
        break;

      // path state
      case State::path: {
        if (!segment_open) {
          segment_start = out.size();
          out.push_back('/');
          segment_open = true;
        }
        const bool slash = c == '/' || (kind.special && c == '\\');
        if (c == eof || slash || c == '?' || c == '#') {
          const std::string_view segment = std::string_view(out).substr(segment_start + 1);
          if (is_double_dot_segment(segment)) {
            out.resize(segment_start);
            shorten_path();
            if (!slash) out.push_back('/');
          } else if (is_single_dot_segment(segment)) {
            out.resize(segment_start);
            if (!slash) out.push_back('/');
          } else if (kind.file && segment_start == path_start && is_windows_drive_letter(segment)) {
            out[segment_start + 2] = ':';
          }
          segment_open = false;
          if (c == '?') {
            begin_query();
            state = State::query;
          } else if (c == '#') {
            begin_fragment();
            state = State::fragment;
          }
        } else {
          // The run of code points up to the segment's end, encoded at once.
          // Most runs hold nothing to encode and are found and copied as
          // they are.
          const std::uint16_t segment_end =
              detail::ends_path_segment | (kind.special ? detail::backslash : 0);
          std::ptrdiff_t end =
              find_class_from(pointer, segment_end | detail::encode_set_bit(EncodeSet::path));
          if (end < n && (detail::class_of(in[static_cast<std::size_t>(end)]) & segment_end) == 0) {
            end = find_class_from(end, segment_end);
            percent_encode_append(out, input_range(pointer, end), EncodeSet::path);
          } else {
            out.append(input_range(pointer, end));
          }
          pointer = end - 1;
        }
        break;
      }

      // opaque path state
      case State::opaque_path:
        if (c == '?') {
          begin_query();
          state = State::query;
        } else if (c == '#') {
          begin_fragment();
          state = State::fragment;
        } else if (c == ' ') {
          const int next = at(pointer + 1);
          if (next == '?' || next == '#') {
            out += "%20";
          } else {
            out.push_back(' ');
          }
        } else if (c != eof) {
          // The run up to the next '?' or '#', less a space just before
          // it, which the step above encodes.
          std::ptrdiff_t end = static_cast<std::ptrdiff_t>(
              detail::find_either(in, static_cast<std::size_t>(pointer), '?', '#'));
          if (end < n && at(end - 1) == ' ') --end;
          percent_encode_append(out, input_range(pointer, end), EncodeSet::c0_control);
          pointer = end - 1;
        }
        break;

      // query state
      case State::query:
        if (c == '#') {
          begin_fragment();
          state = State::fragment;
        } else if (c != eof) {
          // The run up to the next '#', encoded at once. '#' is in both
          // query sets, so most runs, which hold nothing to encode, are
          // found and copied in one pass.
          const EncodeSet set = kind.special ? EncodeSet::special_query : EncodeSet::query;
          std::ptrdiff_t end = find_class_from(pointer, detail::encode_set_bit(set));
          if (end < n && in[static_cast<std::size_t>(end)] != '#') {
            end = find_from(end, '#');
            percent_encode_append(out, input_range(pointer, end), set);
          } else {
            out.append(input_range(pointer, end));
          }
          pointer = end - 1;
        }
        break;

      // fragment state
      case State::fragment:
        if (c != eof) {
          percent_encode_append(out, input_range(pointer, n), EncodeSet::fragment);
          pointer = n - 1;
        }
        break;
    }
    if (pointer >= n) break;
  }
  if (out.size() >= Url::npos) return std::unexpected(ParseError::input_too_long);
  return finish();
}

Url Parser::finish() {
  if (host_kind == HostKind::none && !opaque_path) {
    const std::size_t end = query_start != none      ? query_start
                            : fragment_start != none ? fragment_start
                                                     : out.size();
    if (end - path_start >= 2 && out[path_start] == '/' && out[path_start + 1] == '/') {
      out.insert(path_start, "/.");
      path_start += 2;
      if (query_start != none) query_start += 2;
      if (fragment_start != none) fragment_start += 2;
    }
  }
  Url url;
  url.protocol_end = static_cast<std::uint32_t>(protocol_end);
  url.username_end = static_cast<std::uint32_t>(username_end);
  url.host_start = static_cast<std::uint32_t>(host_start);
  url.host_end = static_cast<std::uint32_t>(host_end);
  url.pathname_start = static_cast<std::uint32_t>(path_start);
  url.search_start = query_start == none ? Url::npos : static_cast<std::uint32_t>(query_start);
  url.hash_start = fragment_start == none ? Url::npos : static_cast<std::uint32_t>(fragment_start);
  url.port = port;
  url.has_host = host_kind != HostKind::none;
  url.opaque_path = opaque_path;
  url.host_kind = static_cast<std::uint8_t>(host_kind);
  url.href = std::move(out);
  return url;
}

}  // namespace

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
  // Remove leading and trailing C0 control or space. Done on the bytes, this
  // equals doing it on the decoded text: an ASCII byte is never part of a
  // UTF-8 sequence, well-formed or not.
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
    input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  if (input.size() > max_input_length) return std::unexpected(ParseError::input_too_long);
  // Read the bytes as scalar values, then remove all ASCII tab or newline.
  std::string cleaned;
  if (needs_cleaning(input)) {
    cleaned = clean_input(input);
    input = cleaned;
  }
  Parser parser{};
  parser.in = input;
  parser.base = base;
  return parser.run();
}

bool can_parse(std::string_view input, const Url* base) { return parse(input, base).has_value(); }

}  // namespace url
