// UTF-8 read strictly, a character at a time, and the columns the full screen gives text.
#include "utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support.hpp"

namespace ttt::utf8 {
namespace {

// One row of input for the Rows and Truncated suites. Where a code point is given, bytes must hold
// exactly that one character, because the test compares the length read with the size of the whole
// string.
struct DecodeCase {
  const char* name;
  // A std::string rather than a char pointer, so that a zero byte can be part of the input. The
  // Nul row builds it with a count of 1, since a string made from the plain literal would end at
  // the zero byte and be empty.
  std::string bytes;
  std::optional<char32_t> code_point;  // nothing: ill formed at the first byte
};

// The fixture adds nothing of its own; it ties the parameter type to the test, so that both suites
// of rows run through the same body.
class Decode : public testing::TestWithParam<DecodeCase> {};

// A well-formed sequence is one character of all its bytes, and writing its code point back
// gives the same bytes; an ill-formed one is no character at all.
TEST_P(Decode, TakesWellFormedSequencesOnly) {
  const DecodeCase& c = GetParam();
  const std::optional<Character> read = decode(c.bytes, 0);
  // This asks whether the row has a code point at all, not whether it is zero: the Nul row holds
  // U+0000 and goes on to the checks below.
  if (!c.code_point) {
    // The streamed text is evaluated only when the expectation fails, which is when read does hold
    // a character, so the dereference is valid there.
    EXPECT_FALSE(read) << "read U+" << std::hex << static_cast<unsigned>(read->code_point);
    // An ill-formed row ends here, as the checks below dereference both optionals.
    return;
  }
  // ASSERT rather than EXPECT, so that a failed read leaves the test before read is dereferenced.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->code_point, *c.code_point);
  EXPECT_EQ(read->length, c.bytes.size());
  std::string written;
  // The string starts empty, so after one append it must equal the input byte for byte. U+0800,
  // for instance, has to come back as the three bytes e0 a0 80.
  append(written, *c.code_point);
  EXPECT_EQ(written, c.bytes);
}

// Each row of the well-formed sequences at its edges: its first and last lead byte with the
// first and last second byte it allows, and the bytes just outside.
INSTANTIATE_TEST_SUITE_P(
    Rows, Decode,
    testing::Values(
        DecodeCase{"Nul", std::string(1, '\0'), 0x0}, DecodeCase{"LastAscii", "\x7f", 0x7F},
        DecodeCase{"FollowerAlone", "\x80", std::nullopt},
        DecodeCase{"LastFollowerAlone", "\xbf", std::nullopt},
        DecodeCase{"OverlongTwoBytes", "\xc0\x80", std::nullopt},
        DecodeCase{"OverlongSlash", "\xc1\xbf", std::nullopt},
        DecodeCase{"FirstTwoBytes", "\xc2\x80", 0x80},
        DecodeCase{"LastTwoBytes", "\xdf\xbf", 0x7FF},
        DecodeCase{"TwoBytesLowSecond", "\xc2\x7f", std::nullopt},
        DecodeCase{"TwoBytesHighSecond", "\xdf\xc0", std::nullopt},
        DecodeCase{"E0First", "\xe0\xa0\x80", 0x800}, DecodeCase{"E0Last", "\xe0\xbf\xbf", 0xFFF},
        DecodeCase{"E0Overlong", "\xe0\x9f\xbf", std::nullopt},
        DecodeCase{"E0OverlongEscape", "\xe0\x80\x9b", std::nullopt},
        DecodeCase{"E0HighSecond", "\xe0\xc0\x80", std::nullopt},
        DecodeCase{"E1First", "\xe1\x80\x80", 0x1000}, DecodeCase{"ECLast", "\xec\xbf\xbf", 0xCFFF},
        DecodeCase{"E1LowSecond", "\xe1\x7f\x80", std::nullopt},
        DecodeCase{"ECHighSecond", "\xec\xc0\x80", std::nullopt},
        DecodeCase{"EDFirst", "\xed\x80\x80", 0xD000}, DecodeCase{"EDLast", "\xed\x9f\xbf", 0xD7FF},
        DecodeCase{"FirstSurrogate", "\xed\xa0\x80", std::nullopt},
        DecodeCase{"LastSurrogate", "\xed\xbf\xbf", std::nullopt},
        DecodeCase{"EDLowSecond", "\xed\x7f\x80", std::nullopt},
        DecodeCase{"EEFirst", "\xee\x80\x80", 0xE000}, DecodeCase{"EFLast", "\xef\xbf\xbf", 0xFFFF},
        DecodeCase{"EELowSecond", "\xee\x7f\x80", std::nullopt},
        DecodeCase{"EFHighSecond", "\xef\xc0\x80", std::nullopt},
        DecodeCase{"ThreeBytesLowThird", "\xe1\x80\x7f", std::nullopt},
        DecodeCase{"ThreeBytesHighThird", "\xef\xbf\xc0", std::nullopt},
        DecodeCase{"F0First", "\xf0\x90\x80\x80", 0x10000},
        DecodeCase{"F0Last", "\xf0\xbf\xbf\xbf", 0x3FFFF},
        DecodeCase{"F0Overlong", "\xf0\x8f\xbf\xbf", std::nullopt},
        DecodeCase{"F0HighSecond", "\xf0\xc0\x80\x80", std::nullopt},
        DecodeCase{"F1First", "\xf1\x80\x80\x80", 0x40000},
        DecodeCase{"F3Last", "\xf3\xbf\xbf\xbf", 0xFFFFF},
        DecodeCase{"F1LowSecond", "\xf1\x7f\x80\x80", std::nullopt},
        DecodeCase{"F3HighSecond", "\xf3\xc0\x80\x80", std::nullopt},
        DecodeCase{"F4First", "\xf4\x80\x80\x80", 0x100000},
        DecodeCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", 0x10FFFF},
        DecodeCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", std::nullopt},
        DecodeCase{"F4LowSecond", "\xf4\x7f\x80\x80", std::nullopt},
        DecodeCase{"FourBytesLowThird", "\xf1\x80\x7f\x80", std::nullopt},
        DecodeCase{"FourBytesHighFourth", "\xf1\x80\x80\xc0", std::nullopt},
        DecodeCase{"F5BeginsNothing", "\xf5\x80\x80\x80", std::nullopt},
        DecodeCase{"FFBeginsNothing", "\xff", std::nullopt}),
    test::CaseName());

// A sequence cut short by the end of the text, or by a byte that does not follow.
INSTANTIATE_TEST_SUITE_P(
    Truncated, Decode,
    testing::Values(DecodeCase{"TwoBytesOfOne", "\xc3", std::nullopt},
                    DecodeCase{"ThreeBytesOfTwo", "\xe4\xb8", std::nullopt},
                    DecodeCase{"ThreeBytesOfOne", "\xe4", std::nullopt},
                    DecodeCase{"FourBytesOfThree", "\xf0\x9f\x98", std::nullopt},
                    DecodeCase{"FourBytesBrokenByAscii",
                               "\xf0\x9f\x98"
                               "a",
                               std::nullopt},
                    DecodeCase{"ThreeBytesBrokenByALead", "\xe4\xb8\xe4\xb8\xad", std::nullopt}),
    test::CaseName());

TEST(Decode, ReadsFromTheOffsetGivenToItsEndOnly) {
  // The bytes lie at these offsets: a at 0, the wide character at 1 to 3, the accented letter at 4
  // and 5, and the end of the text at 6.
  const std::string_view text = "a\xe4\xb8\xad\xc3\xa9";  // a, U+4E2D, U+00E9
  const std::optional<Character> wide = decode(text, 1);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->code_point, U'\u4E2D');
  EXPECT_EQ(wide->length, 3U);
  // The next character starts at the last offset plus the length read there: 1 + 3 = 4.
  const std::optional<Character> accented = decode(text, 4);
  ASSERT_TRUE(accented);
  EXPECT_EQ(accented->code_point, U'\u00E9');
  EXPECT_FALSE(decode(text, 2));  // inside the wide character
  // An offset equal to the size is a permitted question with no character as its answer, so a
  // caller stepping by length may ask once more at the end.
  EXPECT_FALSE(decode(text, text.size()));
  // The shorter view still points into the same literal, where the missing third byte follows
  // directly. A decoder that read past the view's size would find the whole character and fail
  // here.
  EXPECT_FALSE(decode(text.substr(0, 3), 1));  // cut short by the view's end
}

struct ColumnsCase {
  const char* name;
  char32_t code_point;
  int columns;
  // Kept apart from the width because zero columns does not imply combining: the acute accent
  // U+0301 has 0 and true, the zero width joiner U+200D has 0 and false.
  bool combines;
};

class Columns : public testing::TestWithParam<ColumnsCase> {};

TEST_P(Columns, FollowTheTableOfWideAndZeroWidthCharacters) {
  EXPECT_EQ(columns(GetParam().code_point), GetParam().columns);
  EXPECT_EQ(combines(GetParam().code_point), GetParam().combines);
}

// Several rows sit on both sides of a change in width, so a range that is off by one shows up:
// U+115F takes 2 columns and U+1160 takes 1, U+2FFFD takes 2 and U+2FFFE takes 1. U+303F is a
// narrow character shortly after the wide U+3000.
INSTANTIATE_TEST_SUITE_P(
    Characters, Columns,
    testing::Values(ColumnsCase{"Ascii", U'a', 1, false},
                    ColumnsCase{"AccentedLatin", U'\u00E9', 1, false},
                    ColumnsCase{"CombiningAcute", U'\u0301', 0, true},
                    ColumnsCase{"CombiningEnclosingCircle", U'\u20DD', 0, true},
                    ColumnsCase{"HebrewPoint", U'\u05B4', 0, true},
                    ColumnsCase{"FirstHangulLeadingJamo", U'\u1100', 2, false},
                    ColumnsCase{"LastHangulLeadingJamo", U'\u115F', 2, false},
                    ColumnsCase{"HangulVowelJamo", U'\u1160', 1, false},
                    ColumnsCase{"CjkIdeograph", U'\u4E2D', 2, false},
                    ColumnsCase{"IdeographicSpace", U'\u3000', 2, false},
                    ColumnsCase{"IdeographicHalfFillSpace", U'\u303F', 1, false},
                    ColumnsCase{"HangulSyllable", U'\uAC00', 2, false},
                    ColumnsCase{"FullwidthA", U'\uFF21', 2, false},
                    ColumnsCase{"HalfwidthKatakana", U'\uFF71', 1, false},
                    ColumnsCase{"Emoji", U'\U0001F600', 2, false},
                    ColumnsCase{"TextStyleSmiley", U'\u263A', 1, false},
                    ColumnsCase{"LastOfPlaneTwo", U'\U0002FFFD', 2, false},
                    ColumnsCase{"NoncharacterOfPlaneTwo", U'\U0002FFFE', 1, false},
                    ColumnsCase{"ZeroWidthJoiner", U'\u200D', 0, false},
                    ColumnsCase{"RightToLeftOverride", U'\u202E', 0, false},
                    ColumnsCase{"EmojiVariationSelector", U'\uFE0F', 0, false},
                    ColumnsCase{"ByteOrderMark", U'\uFEFF', 0, false},
                    ColumnsCase{"LastCodePoint", U'\U0010FFFF', 1, false}),
    test::CaseName());

// One text with its full width and the part that remains when it is cut to width. Both widths
// count screen columns, while the strings are UTF-8 bytes, so the numbers differ from the string
// sizes.
struct CutCase {
  const char* name;
  std::string text;
  int text_columns;
  int width;
  std::string cut;
};

class Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Cut, MeasuresAndCutsBetweenCharacters) {
  const CutCase& c = GetParam();
  EXPECT_EQ(text_columns(c.text), c.text_columns);
  // The cut may come out narrower than asked, as a wide character is kept whole or dropped. Two
  // characters of 2 columns cut to 3 leave only the first, and one such character cut to 1 leaves
  // an empty string. A mark of zero columns still fits once the width is used up, so e with its
  // accent survives a cut to 1.
  EXPECT_EQ(cut_to_columns(c.text, c.width), c.cut);
}

// NameWhole adds up as 6 letters, a space, two wide characters, a space and an emoji: 6 + 1 + 4 +
// 1 + 2 = 14, and a cut at exactly that width drops nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cut,
    testing::Values(
        CutCase{"Ascii", "abcdef", 6, 4, "abcd"},
        CutCase{"NameWhole", "J\xc3\xa9r\xc3\xb4me \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80", 14,
                14, "J\xc3\xa9r\xc3\xb4me \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80"},
        CutCase{"AfterAccents", "J\xc3\xa9r\xc3\xb4me \xe4\xb8\xad", 9, 3, "J\xc3\xa9r"},
        CutCase{"AfterAWideCharacter", "\xe4\xb8\xad\xe6\x96\x87", 4, 2, "\xe4\xb8\xad"},
        CutCase{"NeverThroughAWideCharacter", "\xe4\xb8\xad\xe6\x96\x87", 4, 3, "\xe4\xb8\xad"},
        CutCase{"MarksKeptWithTheirCharacter", "e\xcc\x81x", 2, 1, "e\xcc\x81"},
        CutCase{"IllFormedBytesAColumnEach", "\xff\xe4\xb8", 3, 2, "\xff\xe4"},
        CutCase{"NothingFits", "\xf0\x9f\x98\x80", 2, 1, ""}),
    test::CaseName());

// U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
// give DE00. The last three bytes would encode a surrogate, which is ill formed in UTF-8, and each
// of them becomes a U+FFFD of its own rather than one for the whole group.
TEST(Utf16, PairsSurrogatesPastThePlaneAndReplacesIllFormedBytes) {
  EXPECT_EQ(utf16("a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xed\xa0\x80"),
            u"a\u00E9\u4E2D\xD83D\xDE00\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace ttt::utf8
