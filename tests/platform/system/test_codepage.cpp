#include "platform/system/codepage.h"

#include <gtest/gtest.h>

#include "support/nombres_escrituras.h"

namespace {

TEST(CodePage, AnsiTextThroughUtf16ToOemAndBack) {
  // "Ñandú €" in CP1252.
  const std::string ansi = "\xD1" "and\xFA \x80";
  std::u16string wide = plat::to_utf16(ansi, 1252);
  EXPECT_EQ(wide, u"\u00D1and\u00FA \u20AC");

  // CP437 holds Ñ and ú but not the euro sign, which becomes '?'.
  std::string oem = plat::from_utf16(wide, 1);
  EXPECT_EQ(oem, "\xA5" "and\xA3 ?");
  EXPECT_EQ(plat::to_utf16(oem, 437), u"\u00D1and\u00FA ?");
  EXPECT_EQ(plat::from_utf16(plat::to_utf16(oem, 1), 1252), "\xD1" "and\xFA ?");
}

TEST(CodePage, Utf8AtTheBoundary) {
  EXPECT_EQ(plat::to_utf8("caf\xE9", 1252), "caf\xC3\xA9");
  EXPECT_EQ(plat::from_utf8("caf\xC3\xA9 \xE2\x82\xAC", 1252), "caf\xE9 \x80");
  // A character outside the code page and a broken UTF-8 sequence both become '?'.
  EXPECT_EQ(plat::from_utf8("\xE4\xB8\xAD", 1252), "?");
  EXPECT_EQ(plat::from_utf8("a\xC3", 1252), "a?");
  EXPECT_EQ(plat::from_utf16(u"a\U0001F600b", 1252), "a?b");
}

TEST(CodePage, NamesOfTheSupportedPages) {
  for (int cp : {0, 1, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001}) {
    ASSERT_NE(plat::codepage_name(cp), nullptr) << cp;
    // Every named page converts plain ASCII unchanged.
    EXPECT_EQ(plat::from_utf16(plat::to_utf16("Abc 1.5", cp), cp), "Abc 1.5") << cp;
  }
  EXPECT_EQ(plat::codepage_name(12345), nullptr);
}

TEST(CodePage, EmptyAndLongTexts) {
  EXPECT_TRUE(plat::to_utf16("", 0).empty());
  std::string big(5000, '\xE9');
  std::u16string wide = plat::to_utf16(big, 1252);
  ASSERT_EQ(wide.size(), big.size());
  EXPECT_EQ(wide[4999], u'\u00E9');
  EXPECT_EQ(plat::from_utf16(wide, 1252), big);
}

// The ANSI page is UTF-8: names in any script pass every conversion whole.
TEST(CodePage, AnsiPageKeepsEveryScript) {

  for (const std::string name : prueba::kNombres) {
    for (int cp : {0, 65001}) {
      EXPECT_EQ(plat::from_utf16(plat::to_utf16(name, cp), cp), name) << cp;
      EXPECT_EQ(plat::to_utf8(name, cp), name) << cp;
      EXPECT_EQ(plat::from_utf8(name, cp), name) << cp;
    }
  }
  // A code page of a Windows format converts at its boundary.
  EXPECT_EQ(plat::to_utf8("\xD1" "and\xFA", 1252), "\xC3\x91" "and\xC3\xBA");
  EXPECT_EQ(plat::from_utf8("\xC5\x81\xC3\xB3" "d\xC5\xBA", 1252), "?\xF3" "d?");
}

TEST(CodePage, Utf8CharactersCountedAndCut) {
  const std::string text = "a\xC3\xB3\xE6\x9D\xB1\xF0\x9F\x8F\x94z";
  EXPECT_TRUE(plat::valid_utf8(text));
  EXPECT_FALSE(plat::valid_utf8("caf\xE9"));
  EXPECT_FALSE(plat::valid_utf8("\xC0\xAF"));  // overlong
  EXPECT_EQ(plat::utf8_count(text), 5u);
  struct Case {
    size_t characters, bytes;
  } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 11}, {9, 11}};
  for (const Case& c : cases) EXPECT_EQ(plat::utf8_prefix(text, c.characters), c.bytes) << c.characters;
  // The longest start of whole characters within a number of bytes.
  const size_t fits[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11, 11};
  for (size_t bytes = 0; bytes < std::size(fits); ++bytes) EXPECT_EQ(plat::utf8_fit(text, bytes), fits[bytes]) << bytes;
  // A broken sequence counts as one character per byte run.
  EXPECT_EQ(plat::utf8_count("\xE6\x9D"), 1u);
  EXPECT_EQ(plat::utf8_count("\xE9x"), 2u);
}

}  // namespace
