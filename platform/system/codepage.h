// Conversion between 8-bit texts in a Windows code page, UTF-16 and UTF-8.
// Code page 0 is the ANSI page (CP1252), 1 the OEM page (CP437). A character
// the target cannot hold becomes '?'.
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

// Length of a NUL-terminated UTF-16 text.
size_t utf16_length(const char16_t* text);

}  // namespace plat
