// Conversion between 8-bit texts in a Windows code page, UTF-16 and UTF-8.
// Code page 0 is the ANSI page, which on this platform is UTF-8 (as 65001),
// 1 the OEM page (CP437). A character the target cannot hold becomes '?';
// an unknown code page is taken as UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// The iconv name of a code page number, or nullptr when it is unknown.
const char* codepage_name(int codepage);

std::u16string to_utf16(std::string_view text, int codepage);
std::string from_utf16(std::u16string_view text, int codepage);

std::string to_utf8(std::string_view text, int codepage);
std::string from_utf8(std::string_view text, int codepage);

// True when every byte is below 0x80.
bool is_ascii(std::string_view text);
// True when the bytes are well-formed UTF-8 (ASCII included).
bool valid_utf8(std::string_view text);
// Bytes of the UTF-8 character at `at` (a lone or broken byte counts as one
// character); 0 at or past the end.
size_t utf8_char_length(std::string_view text, size_t at);
// Characters of a UTF-8 text, counted as utf8_char_length steps.
size_t utf8_count(std::string_view text);
// Bytes of the first `characters` characters (never half a sequence).
size_t utf8_prefix(std::string_view text, size_t characters);
// Bytes of the longest start of whole characters that fits in `bytes`.
size_t utf8_fit(std::string_view text, size_t bytes);

// Length of a NUL-terminated UTF-16 text.
size_t utf16_length(const char16_t* text);

}  // namespace plat
