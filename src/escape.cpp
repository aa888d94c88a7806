#include "escape.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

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

// The characters that show nothing yet change how a line is shown: the marks and
// overrides of writing direction, which can reorder the rest of the line, and the
// zero-width ones, which hide between the characters around them.
constexpr std::array<std::uint32_t, 17> kInvisible{
    0x061cU, 0x200bU, 0x200cU, 0x200dU, 0x200eU, 0x200fU, 0x202aU, 0x202bU, 0x202cU,
    0x202dU, 0x202eU, 0x2060U, 0x2066U, 0x2067U, 0x2068U, 0x2069U, 0xfeffU};

// The code point of the well-formed UTF-8 character of `length` bytes at the start of
// `character`.
std::uint32_t code_point(std::string_view character, std::size_t length) {
  constexpr std::array<unsigned, 5> kLeadBits{0, 0x7fU, 0x1fU, 0x0fU, 0x07U};
  std::uint32_t point = static_cast<unsigned char>(character[0]) & kLeadBits[length];
  for (std::size_t next = 1; next < length; ++next) {
    point = (point << 6U) | (static_cast<unsigned char>(character[next]) & 0x3fU);
  }
  return point;
}

// A code point as an escape: \uHHHH.
std::string unicode_escape(std::uint32_t point) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string escape = "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    escape += kHex[(point >> static_cast<unsigned>(shift)) & 0xfU];
  }
  return escape;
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
      const std::uint32_t point = code_point(text.substr(at), length);
      if (std::ranges::find(kInvisible, point) != kInvisible.end()) {
        out += unicode_escape(point);
      } else {
        out += text.substr(at, length);
      }
      at += length;
    } else {
      out += hex_escape(byte);
      ++at;
    }
  }
  return out;
}

}  // namespace ttt
