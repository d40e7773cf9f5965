#include "base/text.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(Text, BytesScalarsAndUnitsAreThreeCounts) {
  constexpr std::string_view kText = "a가😀";
  EXPECT_EQ(count_scalars(kText), 3u);
  EXPECT_EQ(count_utf16_units(kText), 4u);
  EXPECT_EQ(clip_scalars(kText, 2), "a가");
  EXPECT_EQ(clip_scalars(kText, 9), kText);
  EXPECT_EQ(clip_bytes(kText, 3), "a");
  EXPECT_EQ(clip_bytes(kText, 7), "a가");
  EXPECT_EQ(clip_bytes(kText, 8), kText);
}

TEST(Text, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(to_valid_utf8("a\xFF"
                          "b\xEA"),
            "a\uFFFDb\uFFFD");
  EXPECT_EQ(from_utf16(to_utf16("가😀")), "가😀");
  const std::u16string unpaired{0xDC00, u'a', 0xD800};
  EXPECT_EQ(from_utf16(unpaired), "\uFFFDa\uFFFD");
  EXPECT_EQ(from_utf16_strict(unpaired), std::nullopt);
  EXPECT_EQ(from_utf16_strict(u"\uFFFD😀"), "\uFFFD😀");
}

TEST(Text, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim("\u3000\t 마 이크\u00A0\u2029\n"), "마 이크");
  EXPECT_TRUE(is_blank("\u2003\u0085"));
  EXPECT_FALSE(is_blank("\u200B"));
}

TEST(Text, CasingKnowsMoreThanAscii) {
  EXPECT_EQ(to_lower("MICRÓFONO МИК 마이크"), "micrófono мик 마이크");
  EXPECT_EQ(to_upper("orvella é"), "ORVELLA É");
  EXPECT_EQ(to_lower(""), "");
  EXPECT_TRUE(eq_ignore_ascii_case("{AB-cd}", "{ab-CD}"));
  EXPECT_FALSE(eq_ignore_ascii_case("É", "é"));
}

TEST(Text, QuotingEscapesWhatCouldEndTheQuote) {
  EXPECT_EQ(in_quotes("a\"\\\n\x1b마"), R"("a\"\\\n\u{1b}마")");
}

}  // namespace
}  // namespace orvella
