// What an error message shows of what was typed: text as typed where it shows as itself,
// escapes for whatever could break the line, reorder it or hide in it.
#include "escape.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace ttt {
namespace {

// The fields fill in this order from the braces of each case below. Bytes are written as hex
// escapes, and a literal is split where a hex digit follows one: "\xae" next to "5" in a single
// literal would be read as the one escape \xae5, too large for a char.
struct ShownCase {
  const char* name;
  // Raw bytes, which need not be valid UTF-8: BrokenUtf8 holds the first two bytes of a three-byte
  // character and nothing after them.
  std::string typed;
  std::string shown;
};

// Holds no state; it exists so that both suites below run the same test body. The class differs
// only by its capital from shown(), the function under test.
class Shown : public testing::TestWithParam<ShownCase> {};

// Several cases sit on either side of a limit, so moving it by one fails a test: f4 8f bf bf
// (U+10FFFF) stays as typed while f4 90 80 80, the next value, is escaped, and ed 9f bf (U+D7FF)
// stays while ed a0 80 (U+D800) does not.
TEST_P(Shown, EscapesWhatWouldNotShowAsItself) {
  EXPECT_EQ(shown(GetParam().typed), GetParam().shown);
}

// Each bidirectional control and zero-width character, in UTF-8, with its neighbours in
// the code table, which show as typed.
INSTANTIATE_TEST_SUITE_P(
    FormatCharacters, Shown,
    testing::Values(ShownCase{"RightToLeftOverride",
                              "\xe2\x80\xae"
                              "5",
                              "\\u202e5"},
                    ShownCase{"LeftToRightEmbedding",
                              "a\xe2\x80\xaa"
                              "b",
                              "a\\u202ab"},
                    ShownCase{"RightToLeftEmbedding", "\xe2\x80\xab", "\\u202b"},
                    ShownCase{"PopDirectionalFormatting", "\xe2\x80\xac", "\\u202c"},
                    ShownCase{"LeftToRightOverride", "\xe2\x80\xad", "\\u202d"},
                    ShownCase{"LeftToRightIsolate", "\xe2\x81\xa6", "\\u2066"},
                    ShownCase{"RightToLeftIsolate", "\xe2\x81\xa7", "\\u2067"},
                    ShownCase{"FirstStrongIsolate", "\xe2\x81\xa8", "\\u2068"},
                    ShownCase{"PopDirectionalIsolate", "\xe2\x81\xa9", "\\u2069"},
                    ShownCase{"LeftToRightMark", "\xe2\x80\x8e", "\\u200e"},
                    ShownCase{"RightToLeftMark", "\xe2\x80\x8f", "\\u200f"},
                    ShownCase{"ArabicLetterMark", "\xd8\x9c", "\\u061c"},
                    ShownCase{"ZeroWidthSpace", "4\xe2\x80\x8bx4", "4\\u200bx4"},
                    ShownCase{"ZeroWidthNonJoiner", "\xe2\x80\x8c", "\\u200c"},
                    ShownCase{"ZeroWidthJoiner", "\xe2\x80\x8d", "\\u200d"},
                    ShownCase{"WordJoiner", "\xe2\x81\xa0", "\\u2060"},
                    ShownCase{"ByteOrderMark",
                              "\xef\xbb\xbf"
                              "3",
                              "\\ufeff3"},
                    ShownCase{"SeveralInARow",
                              "\xe2\x80\xae\xe2\x81\xa6"
                              "ab",
                              "\\u202e\\u2066ab"},
                    ShownCase{"HairSpaceAsTyped", "\xe2\x80\x8a", "\xe2\x80\x8a"},
                    ShownCase{"NarrowNoBreakSpaceAsTyped", "\xe2\x80\xaf", "\xe2\x80\xaf"},
                    ShownCase{"FunctionApplicationAsTyped", "\xe2\x81\xa1", "\xe2\x81\xa1"},
                    ShownCase{"InhibitSymmetricSwappingAsTyped", "\xe2\x81\xaa", "\xe2\x81\xaa"},
                    ShownCase{"ArabicLetterBeforeTheMarkAsTyped", "\xd8\x9b", "\xd8\x9b"},
                    ShownCase{"HalfwidthFormsAsTyped", "\xef\xbb\xbe", "\xef\xbb\xbe"},
                    ShownCase{"FourByteCharacterAsTyped", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}),
    test::CaseName());

// What was escaped before stays escaped the same way.
INSTANTIATE_TEST_SUITE_P(
    Controls, Shown,
    testing::Values(ShownCase{"PlainText", "4x5", "4x5"},
                    ShownCase{"Escape", "\x1b[31m", "\\e[31m"},
                    ShownCase{"LineBreaks", "a\nb\r\t", "a\\nb\\r\\t"},
                    ShownCase{"Delete", "\x7f", "\\x7f"},
                    ShownCase{"C1Control", "\xc2\x9b", "\\xc2\\x9b"},
                    ShownCase{"BrokenUtf8", "\xe2\x80", "\\xe2\\x80"},
                    ShownCase{"OverlongEscape", "\xe0\x80\x9b[31m", "\\xe0\\x80\\x9b[31m"},
                    ShownCase{"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
                    ShownCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    ShownCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
                    ShownCase{"NotALeadByte", "a\xff!", "a\\xff!"},
                    ShownCase{"LastCodePointAsTyped", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
                    ShownCase{"LastBeforeSurrogatesAsTyped", "\xed\x9f\xbf", "\xed\x9f\xbf"},
                    ShownCase{"AccentsAsTyped", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"}),
    test::CaseName());

}  // namespace
}  // namespace ttt
