#pragma once
// The tokenizer of pattern strings (WHATWG URL Pattern Standard, "Tokenizing").

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern/error.h"

namespace urlpattern {

enum class TokenType : std::uint8_t {
  open,
  close,
  regexp,
  name,
  character,  // the standard's "char"
  escaped_char,
  other_modifier,
  asterisk,
  end,
  invalid_char,
};

// A token's value is a view into the tokenized input, which outlives it.
struct Token {
  TokenType type = TokenType::invalid_char;
  std::size_t index = 0;  // byte offset of the token's first code point
  std::string_view value;
};

using TokenList = std::vector<Token>;

enum class TokenizePolicy : std::uint8_t { strict, lenient };

// Fails only under the strict policy; the lenient policy turns each error
// into an "invalid-char" token.
std::expected<TokenList, Error> tokenize(std::string_view input, TokenizePolicy policy);

}  // namespace urlpattern
