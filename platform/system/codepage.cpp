/*
 * Converts text between numbered code pages, UTF-8 and UTF-16 through iconv, and measures UTF-8
 * text by characters. The conversions copy plain ASCII themselves and hand other text to
 * convert(), which uses a descriptor cached per thread and puts a replacement where iconv stops on
 * a character. How far it then skips depends on the Source kind the caller passes, so that kind
 * must match the input's encoding. The counting and cutting functions step with utf8_char_length
 * and so agree on where a character ends, even in broken text.
 */
#include "platform/system/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace plat {

const char* codepage_name(int codepage) {
  switch (codepage) {
    case 0: return "UTF-8";
    case 1: return "CP437";
    case 437: return "CP437";
    case 850: return "CP850";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 65001: return "UTF-8";
    default: return nullptr;
  }
}

namespace {

// iconv descriptors are not thread-safe: each thread keeps its own, opened on first use.
class Converters {
 public:
  ~Converters() {
    for (auto& [key, cd] : open_) iconv_close(cd);
  }
  // The key is the ordered pair (to, from), since a descriptor converts in one direction only.
  iconv_t get(const char* to, const char* from) {
    auto key = std::make_pair(std::string(to), std::string(from));
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    iconv_t cd = iconv_open(to, from);
    open_.emplace(key, cd);
    return cd;
  }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> open_;
};

thread_local Converters converters;

enum class Source { Bytes, Utf8, Utf16 };

// Bytes of the source character at `p`, so that one character the target
// cannot take gives one replacement.
size_t char_length(Source source, const char* p, size_t left) {
  // Never 0 while input is left, so convert() moves on after each error. For the UTF-8 bytes E2 82
  // 41 the lead asks for 3, but 41 is no continuation byte: the answer is 2 and the 'A' is still
  // converted.
  size_t n = 1;
  if (source == Source::Utf8) {
    auto lead = static_cast<unsigned char>(p[0]);
    n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (size_t i = 1; i < n; ++i)
      if (i >= left || (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return i;
  } else if (source == Source::Utf16) {
    n = 2;
    if (left >= 4) {
      // Units are read low byte first: 3D D8 00 DE gives D83D and DE00, a surrogate pair, so all 4
      // bytes go for one replacement.
      unsigned high = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
      unsigned low = static_cast<unsigned char>(p[2]) | (static_cast<unsigned char>(p[3]) << 8);
      if (high >= 0xD800 && high < 0xDC00 && low >= 0xDC00 && low < 0xE000) n = 4;
    }
  }
  return n < left ? n : left;
}

// Runs one conversion; a source character the target cannot take, or a
// broken one, becomes the replacement.
std::string convert(const char* to, const char* from, const char* in, size_t in_len,
                    Source source, const char* replacement, size_t replacement_len) {
  const size_t skip = source == Source::Utf16 ? 2 : 1;
  std::string out;
  if (in_len == 0) return out;
  iconv_t cd = converters.get(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Unknown code page: keep the ASCII part, replace the rest.
    for (size_t i = 0; i + skip <= in_len; i += skip) out.append(replacement, replacement_len);
    return out;
  }
  // The cached descriptor may carry state from an earlier text; this puts it back to its initial
  // state.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[1024];
  char* src = const_cast<char*>(in);
  size_t left = in_len;
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    // Output is taken before the result is looked at, because iconv may have converted a good part
    // before it stopped.
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r == static_cast<size_t>(-1)) {
      // Only the buffer was full: src and left already point past what was converted, so the next
      // round goes on from there.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: an unrepresentable or broken unit.
      out.append(replacement, replacement_len);
      size_t n = char_length(source, src, left);
      src += n;
      left -= n;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* dst = buffer;
  size_t room = sizeof buffer;
  // With no input, iconv writes out what the converter still holds back; without this call the end
  // of the text could be missing.
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buffer, static_cast<size_t>(dst - buffer));
  return out;
}

const char* name_or_default(int codepage) {
  const char* name = codepage_name(codepage);
  return name ? name : "UTF-8";
}

// Has to agree with name_or_default: an unknown number is converted as UTF-8, so it counts as a
// UTF-8 page here too.
bool is_utf8_page(int codepage) { return codepage == 0 || codepage == 65001 || !codepage_name(codepage); }

}  // namespace

std::u16string to_utf16(std::string_view text, int codepage) {
  // Every code page of the list keeps plain ASCII as it is.
  if (is_ascii(text)) return std::u16string(text.begin(), text.end());
  // The replacement goes into UTF-16 output, so it must be a whole two-byte unit; a single byte
  // would shift all units after it.
  static const char16_t question = u'?';
  std::string bytes = convert("UTF-16LE", name_or_default(codepage), text.data(), text.size(), Source::Bytes,
                              reinterpret_cast<const char*>(&question), sizeof question);
  std::u16string out(bytes.size() / 2, u'\0');
  // Joins the low byte and the high byte: 0x80 in page 1252 arrives as AC 20 and becomes 0x20AC.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

std::string from_utf16(std::u16string_view text, int codepage) {
  bool ascii = true;
  for (char16_t c : text) ascii &= c < 0x80;
  if (ascii) return std::string(text.begin(), text.end());
  std::string bytes(text.size() * 2, '\0');
  // Low byte first whatever the machine's order, to match the "UTF-16LE" named below.
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return convert(name_or_default(codepage), "UTF-16LE", bytes.data(), bytes.size(), Source::Utf16, "?", 1);
}

std::string to_utf8(std::string_view text, int codepage) {
  // Broken text in a UTF-8 page is not copied: it runs through a UTF-8 to UTF-8 conversion, which
  // replaces the broken bytes.
  if (is_ascii(text) || (is_utf8_page(codepage) && valid_utf8(text))) return std::string(text);
  return convert("UTF-8", name_or_default(codepage), text.data(), text.size(), Source::Bytes, "?", 1);
}

std::string from_utf8(std::string_view text, int codepage) {
  if (is_ascii(text) || (is_utf8_page(codepage) && valid_utf8(text))) return std::string(text);
  return convert(name_or_default(codepage), "UTF-8", text.data(), text.size(), Source::Utf8, "?", 1);
}

bool is_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned min;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      min = 0x10000;
    } else {
      return false;
    }
    if (i + len > n) return false;
    // Keeps the payload bits of the lead byte: mask 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    unsigned code = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the last code point: E0 80 AF decodes to
    // 0x2F, below the 0x800 that three bytes must reach.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

size_t utf8_char_length(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  auto lead = static_cast<unsigned char>(text[at]);
  size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t k = 1;
  while (k < n && at + k < text.size() && (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80) ++k;
  return k;
}

size_t utf8_count(std::string_view text) {
  size_t count = 0;
  // Ends because a step inside the text is at least 1.
  for (size_t i = 0; i < text.size(); i += utf8_char_length(text, i)) ++count;
  return count;
}

size_t utf8_prefix(std::string_view text, size_t characters) {
  size_t i = 0;
  for (; i < text.size() && characters > 0; --characters) i += utf8_char_length(text, i);
  return i;
}

size_t utf8_fit(std::string_view text, size_t bytes) {
  size_t i = 0;
  // For "a€b" and 3 bytes, 'a' takes i to 1; the euro sign needs 3 more, and 4 > 3, so the answer
  // is 1.
  for (size_t n; i < text.size() && i + (n = utf8_char_length(text, i)) <= bytes;) i += n;
  return i;
}

size_t utf16_length(const char16_t* text) {
  // Counts 16-bit units, so a surrogate pair adds 2; a null pointer gives 0.
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

}  // namespace plat
