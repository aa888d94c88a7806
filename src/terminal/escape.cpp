#include "escape.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "utf8.hpp"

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

// The characters that show nothing yet change how a line is shown: the marks and
// overrides of writing direction, which can reorder the rest of the line, and the
// zero-width ones, which hide between the characters around them.
constexpr std::array<char32_t, 17> kInvisible{0x061cU, 0x200bU, 0x200cU, 0x200dU, 0x200eU, 0x200fU,
                                              0x202aU, 0x202bU, 0x202cU, 0x202dU, 0x202eU, 0x2060U,
                                              0x2066U, 0x2067U, 0x2068U, 0x2069U, 0xfeffU};

// True for the C1 controls, U+0080 to U+009F, which a terminal may act on as it does on ESC.
bool c1_control(char32_t point) { return point >= 0x80U && point <= 0x9fU; }

// A code point as an escape: \uHHHH.
std::string unicode_escape(char32_t point) {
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
    const std::optional<utf8::Character> character = utf8::decode(text, at);
    if (byte < 0x80U) {
      out += shown_ascii(byte);
      ++at;
    } else if (character && !c1_control(character->code_point)) {
      if (std::ranges::find(kInvisible, character->code_point) != kInvisible.end()) {
        out += unicode_escape(character->code_point);
      } else {
        out += text.substr(at, character->length);
      }
      at += character->length;
    } else {  // each byte of an ill-formed sequence or of a C1 control on its own
      out += hex_escape(byte);
      ++at;
    }
  }
  return out;
}

}  // namespace ttt
