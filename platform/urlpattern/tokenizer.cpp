#include "platform/urlpattern/tokenizer.h"

#include "platform/text/utf8.h"
#include "platform/urlpattern/code_points.h"

namespace urlpattern {
namespace {

struct Tokenizer {
  std::string_view input;
  TokenizePolicy policy = TokenizePolicy::strict;
  TokenList token_list;
  std::size_t index = 0;
  std::size_t next_index = 0;
  char32_t code_point = 0;
  bool failed = false;

  void get_next_code_point() {
    const text::DecodedCodePoint decoded = text::decode_utf8_code_point(input, next_index);
    code_point = decoded.value;
    next_index += decoded.length;
  }

  void seek_and_get_next_code_point(std::size_t at) {
    next_index = at;
    get_next_code_point();
  }

  void add_token(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    token_list.push_back(Token{type, index, input.substr(value_position, value_length)});
    index = next_position;
  }

  void add_token_with_default_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }

  void add_token_with_default_position_and_length(TokenType type) {
    add_token_with_default_length(type, next_index, index);
  }

  // Returns false when the strict policy makes this error fatal.
  bool process_tokenizing_error(std::size_t next_position, std::size_t value_position) {
    if (policy == TokenizePolicy::strict) {
      failed = true;
      return false;
    }
    add_token_with_default_length(TokenType::invalid_char, next_position, value_position);
    return true;
  }

  bool at_last_code_point() const { return next_index >= input.size(); }
};

}  // namespace

std::expected<TokenList, Error> tokenize(std::string_view input, TokenizePolicy policy) {
  Tokenizer tokenizer;
  tokenizer.input = input;
  tokenizer.policy = policy;
  tokenizer.token_list.reserve(input.size() + 1);
  auto error = [&] {
    return std::unexpected(Error{"invalid pattern syntax at offset " + std::to_string(tokenizer.index)});
  };
  while (tokenizer.index < input.size()) {
    tokenizer.seek_and_get_next_code_point(tokenizer.index);
    const char32_t c = tokenizer.code_point;
    if (c == U'*') {
      tokenizer.add_token_with_default_position_and_length(TokenType::asterisk);
      continue;
    }
    if (c == U'+' || c == U'?') {
      tokenizer.add_token_with_default_position_and_length(TokenType::other_modifier);
      continue;
    }
    if (c == U'\\') {
      if (tokenizer.at_last_code_point()) {
        if (!tokenizer.process_tokenizing_error(tokenizer.next_index, tokenizer.index)) return error();
        continue;
      }
      const std::size_t escaped_index = tokenizer.next_index;
      tokenizer.get_next_code_point();
      tokenizer.add_token_with_default_length(TokenType::escaped_char, tokenizer.next_index, escaped_index);
      continue;
    }
    if (c == U'{') {
      tokenizer.add_token_with_default_position_and_length(TokenType::open);
      continue;
    }
    if (c == U'}') {
      tokenizer.add_token_with_default_position_and_length(TokenType::close);
      continue;
    }
    if (c == U':') {
      std::size_t name_position = tokenizer.next_index;
      const std::size_t name_start = name_position;
      while (name_position < input.size()) {
        tokenizer.seek_and_get_next_code_point(name_position);
        const bool first_code_point = name_position == name_start;
        if (!is_valid_name_code_point(tokenizer.code_point, first_code_point)) break;
        name_position = tokenizer.next_index;
      }
      if (name_position <= name_start) {
        if (!tokenizer.process_tokenizing_error(name_start, tokenizer.index)) return error();
        continue;
      }
      tokenizer.add_token_with_default_length(TokenType::name, name_position, name_start);
      continue;
    }
    if (c == U'(') {
      int depth = 1;
      std::size_t regexp_position = tokenizer.next_index;
      const std::size_t regexp_start = regexp_position;
      bool failed = false;
      while (regexp_position < input.size()) {
        tokenizer.seek_and_get_next_code_point(regexp_position);
        if (tokenizer.code_point >= 0x80) {
          if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
          failed = true;
          break;
        }
        if (regexp_position == regexp_start && tokenizer.code_point == U'?') {
          if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
          failed = true;
          break;
        }
        if (tokenizer.code_point == U'\\') {
          if (tokenizer.at_last_code_point()) {
            if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
            failed = true;
            break;
          }
          tokenizer.get_next_code_point();
          if (tokenizer.code_point >= 0x80) {
            if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
            failed = true;
            break;
          }
          regexp_position = tokenizer.next_index;
          continue;
        }
        if (tokenizer.code_point == U')') {
          --depth;
          if (depth == 0) {
            regexp_position = tokenizer.next_index;
            break;
          }
        } else if (tokenizer.code_point == U'(') {
          ++depth;
          if (tokenizer.at_last_code_point()) {
            if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
            failed = true;
            break;
          }
          const std::size_t temporary_position = tokenizer.next_index;
          tokenizer.get_next_code_point();
          if (tokenizer.code_point != U'?') {
            if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
            failed = true;
            break;
          }
          tokenizer.next_index = temporary_position;
        }
        regexp_position = tokenizer.next_index;
      }
      if (failed) continue;
      if (depth != 0) {
        if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
        continue;
      }
      const std::size_t regexp_length = regexp_position - regexp_start - 1;
      if (regexp_length == 0) {
        if (!tokenizer.process_tokenizing_error(regexp_start, tokenizer.index)) return error();
        continue;
      }
      tokenizer.add_token(TokenType::regexp, regexp_position, regexp_start, regexp_length);
      continue;
    }
    tokenizer.add_token_with_default_position_and_length(TokenType::character);
  }
  tokenizer.add_token_with_default_length(TokenType::end, tokenizer.index, tokenizer.index);
  return std::move(tokenizer.token_list);
}

}  // namespace urlpattern
