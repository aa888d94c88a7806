#include "escape.hpp"

#include <cstddef>

namespace ttt {

namespace {

// A byte as an escape: \xHH.
std::string hex_escape(unsigned char byte) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  return {'\\', 'x', kHex[byte >> 4U], kHex[byte & 0xfU]};
}

// An ASCII character as an error message shows it: itself, or an escape for a control.
std::string shown_ascii(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case 0x1bU:
      return "\\e";
    default:
      return byte < 0x20U || byte == 0x7fU ? hex_escape(byte) : std::string(1, char(byte));
  }
}

// The length of the well-formed UTF-8 character at `at` in `text`, a C1 control excepted;
// 0 when there is none.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (byte >= 0xc2U && byte <= 0xdfU) {
    length = 2;
  } else if (byte >= 0xe0U && byte <= 0xefU) {
    length = 3;
  } else if (byte >= 0xf0U && byte <= 0xf4U) {
    length = 4;
  }
  if (length == 0 || at + length > text.size()) {
    return 0;
  }
  for (std::size_t next = 1; next < length; ++next) {
    const auto follower = static_cast<unsigned char>(text[at + next]);
    if (follower < 0x80U || follower > 0xbfU) {
      return 0;
    }
  }
  const bool c1_control = byte == 0xc2U && static_cast<unsigned char>(text[at + 1]) <= 0x9fU;
  return c1_control ? 0 : length;
}

}  // namespace

std::string shown(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80U) {
      out += shown_ascii(byte);
      ++at;
    } else if (const std::size_t length = utf8_length(text, at); length != 0) {
      out += text.substr(at, length);
      at += length;
    } else {
      out += hex_escape(byte);
      ++at;
    }
  }
  return out;
}

}  // namespace ttt
