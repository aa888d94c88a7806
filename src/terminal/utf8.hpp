// UTF-8 text read one character at a time, strictly: only the byte sequences that are well
// formed (no overlong form, no surrogate, nothing past U+10FFFF) make a character. Also the
// columns a character takes on the full screen, from a table of our own, so that every
// system lays out the same screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ttt::utf8 {

// A character read from UTF-8 text: its code point and the bytes it took.
struct Character {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The well-formed character that begins at byte `at` of `text`; nothing when the bytes there
// do not make one (a byte that begins none, a sequence cut short, an overlong form, a
// surrogate, a code point past U+10FFFF).
std::optional<Character> decode(std::string_view text, std::size_t at);

// Appends the UTF-8 form of `code_point`, a Unicode scalar value, to `out`.
void append(std::string& out, char32_t code_point);

// The columns that `code_point` takes: 2 for the wide and fullwidth characters of East Asian
// writing and most emoji, 0 for combining marks and the characters that show nothing
// (joiners, variation selectors, direction marks), 1 for the rest.
int columns(char32_t code_point);

// True for a combining mark, drawn on the character before it; the other characters of no
// width are left out where text is drawn.
bool combines(char32_t code_point);

// The columns of `text` as the full screen draws it: each ill-formed byte takes one, shown as
// U+FFFD.
int text_columns(std::string_view text);

// The longest start of `text` that takes at most `width` columns, cut between characters,
// with the marks that combine with the last character kept.
std::string_view cut_to_columns(std::string_view text, int width);

// `text` in UTF-16, each ill-formed byte as U+FFFD.
std::u16string utf16(std::string_view text);

}  // namespace ttt::utf8
