/*
 * Turns font records into FreeType faces and sizes, and measures, breaks and draws UTF-16 text
 * with them. A record is reduced to a family-and-style key, fontconfig picks a file for the key,
 * and the resulting font keeps its own size object and glyph cache. Text calls lock the one shared
 * library, wrap the font in a short-lived typesetter, lay characters out as runs and blend the
 * runs into a device context. Fonts of different sizes share one open face, so a font's size must
 * be activated under the lock before a glyph is loaded.
 */
#include "platform/windows/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/windows/draw_pixels.h"

namespace plat {

// Shared by the fonts and fallbacks that resolve to the same file and index. Pixel sizes live in
// separate FT_Size objects.
struct Font::Face {
  FT_Face face = nullptr;
  int units_per_em = 0;
  int ascender = 0, descender = 0;  // font units, both positive
};

struct Font::Glyphs {
  struct Glyph {
    // Whole pixels. left runs from the pen position to the first column and top is how far the
    // first row lies above the baseline, so that row lands at ascent - top in the cell.
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;  // rows x width, 0-255
  };
  // The code point alone is enough as key because each font has its own map. Later inserts do not
  // move a Glyph, so references handed out stay valid.
  std::unordered_map<char32_t, Glyph> glyphs;
};

namespace fontdetail {

// One FreeType library and the faces and matches found so far, kept for
// the whole run (fonts may still be deleted while the program ends). All
// FreeType and fontconfig work happens under its lock.
struct Library {
  std::recursive_mutex mutex;
  // Null when FreeType could not start; load_face then fails for each file it has not seen.
  FT_Library ft = nullptr;
  // False when fontconfig did not start and again once the exit handler has run. New lookups then
  // find nothing, while remembered matches still answer.
  bool fontconfig = false;
  // Keyed by file path and face index; a null pointer is a remembered failure to open.
  std::map<std::pair<std::string, int>, std::shared_ptr<Font::Face>> faces;
  struct Match {
    bool found = false;
    std::string file;
    int index = 0;
    bool embolden = false;
  };
  // Keyed by Style::key(). Misses are stored too, with found false, so fontconfig is asked once
  // per key.
  std::map<std::string, Match> matches;
  // The fonts that may hold a character a face lacks, best first, per face
  // name and style: fontconfig's sorted list trimmed to the fonts that add
  // characters, with copies of their character sets (fontconfig's own go at
  // exit). Made when a face first lacks a character.
  struct CharSetFree {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
  };
  struct Fallback {
    std::string file;
    int index = 0;
    bool light = false;  // lighter than demibold: made bold for a bold font
    std::unique_ptr<FcCharSet, CharSetFree> chars;
  };
  std::map<std::string, std::vector<Fallback>> fallbacks;
  // The size objects of the fallback faces, one per face and em size.
  std::map<std::tuple<std::string, int, long>, FT_Size> fallback_sizes;
};

Library& library() {
  // Held by pointer and not deleted, so static destruction cannot take the mutex away from a font
  // destroyed late in the exit.
  static Library* lib = [] {
    auto* l = new Library();
    if (FT_Init_FreeType(&l->ft) != 0) l->ft = nullptr;
    l->fontconfig = FcInit() == FcTrue;
    // Matches are all kept here, so fontconfig's own state can go at exit,
    // after the character sets copied from it.
    if (l->fontconfig)
      std::atexit([] {
        Library& lib = library();
        std::lock_guard<std::recursive_mutex> lock(lib.mutex);
        lib.fallbacks.clear();
        // Cleared before FcFini so that a lookup made later in the exit takes the not-found path
        // instead of calling fontconfig.
        lib.fontconfig = false;
        FcFini();
      });
    return l;
  }();
  return *lib;
}

// Stops after n units or at the first zero. A surrogate without its partner is not dropped: it is
// encoded by itself in three bytes.
std::string utf8_of(const char16_t* s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && s[i]; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i keeps the second
      // half from being encoded again.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes: U+00E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes: U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes: U+1F600 becomes F0 9F 98 80.
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Unlike utf8_of this does not stop at a zero unit; the caller's n decides. The result can be
// shorter than n, since a surrogate pair becomes one element, so later indexes count characters
// and not UTF-16 units.
std::u32string code_points(const char16_t* s, int n) {
  std::u32string out;
  if (!s) return out;
  for (int i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out += c;
  }
  return out;
}

// The face name (UTF-8) and style a font record asks for.
struct Style {
  std::string family;
  bool bold = false, italic = false;
  // Arial in bold italic gives "Arial|bi", in regular "Arial|". The family is used as spelled, so
  // two spellings that differ in case are cached apart.
  std::string key() const { return family + (bold ? "|b" : "|") + (italic ? "i" : ""); }
};

Style style_of(const FontRecord& record) {
  // A name that fills all 32 units needs no terminating zero.
  size_t n = 0;
  while (n < 32 && record.face[n]) ++n;
  Style s{utf8_of(record.face, n), record.weight >= 600, record.italic != 0};
  // The generic family gives fontconfig something to match when the record names no face.
  if (s.family.empty()) s.family = "sans-serif";
  return s;
}

// The fontconfig pattern of a style, with the configuration's and the
// defaults' substitutions.
FcPattern* style_pattern(const Style& style) {
  // The caller owns the returned pattern and must destroy it.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(style.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Only a preference when fontconfig ranks fonts, so load_face and fallbacks still check for
  // scalable faces themselves.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Matching and sorting expect both substitutions to have been made. The configuration's rules go
  // first, so the defaults fill only what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// Needs the library's lock held. The returned reference stays valid after later lookups because
// map nodes do not move.
const Library::Match& match(Library& lib, const Style& style) {
  const std::string key = style.key();
  auto it = lib.matches.find(key);
  if (it != lib.matches.end()) return it->second;
  Library::Match m;
  const bool bold = style.bold;
  if (lib.fontconfig) {
    FcPattern* pattern = style_pattern(style);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    if (found) {
      FcChar8* file = nullptr;
      // These starting values stand when the found pattern lacks a property; a font of unknown
      // weight thus counts as regular and is made bold for a bold request.
      int index = 0, weight = FC_WEIGHT_REGULAR;
      FcBool embolden = FcFalse;
      if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        m.found = true;
        // The string belongs to the found pattern, so it is copied before the pattern is
        // destroyed.
        m.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
        // A regular face that answers a bold request is thickened later; a demibold one is taken
        // as bold enough. Without a bold request the flag stays false.
        m.embolden = bold && (embolden == FcTrue || weight < FC_WEIGHT_DEMIBOLD);
      }
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
  }
  return lib.matches.emplace(key, m).first->second;
}

std::shared_ptr<Font::Face> load_face(Library& lib, const std::string& file, int index) {
  const auto key = std::make_pair(file, index);
  auto it = lib.faces.find(key);
  if (it != lib.faces.end()) return it->second;
  std::shared_ptr<Font::Face> face;
  FT_Face ft_face = nullptr;
  if (lib.ft && FT_New_Face(lib.ft, file.c_str(), index, &ft_face) == 0) {
    // Bitmap-only faces cannot be set to any em size, and a zero units_per_EM would break the
    // divisions in FontAccess::make.
    if (FT_IS_SCALABLE(ft_face) && ft_face->units_per_EM > 0) {
      face = std::make_shared<Font::Face>();
      face->face = ft_face;
      face->units_per_em = ft_face->units_per_EM;
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft_face, FT_SFNT_OS2));
      // FreeType marks an absent OS/2 table with version 0xFFFF. A sum of zero is no use either,
      // because the cell height is divided by it.
      if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        face->ascender = os2->usWinAscent;
        face->descender = os2->usWinDescent;
      } else {
        face->ascender = ft_face->ascender;
        // FreeType gives the descender as negative below the baseline; the sign is turned to fit
        // Face.
        face->descender = -ft_face->descender;
      }
      // Last resort for a face without usable metrics: 1000 units per em gives 800 above and 200
      // below the baseline.
      if (face->ascender + face->descender <= 0) {
        face->ascender = face->units_per_em * 4 / 5;
        face->descender = face->units_per_em / 5;
      }
    } else {
      // A rejected face is closed here; an accepted one stays open in the map.
      FT_Done_Face(ft_face);
    }
  }
  lib.faces.emplace(key, face);  // a failure is remembered too
  return face;
}

// Needs the library's lock held. An empty list is remembered as well, so a style without fallbacks
// is not sorted again.
const std::vector<Library::Fallback>& fallbacks(Library& lib, const Style& style) {
  const std::string key = style.key();
  auto it = lib.fallbacks.find(key);
  if (it != lib.fallbacks.end()) return it->second;
  std::vector<Library::Fallback> list;
  if (lib.fontconfig) {
    FcPattern* pattern = style_pattern(style);
    FcResult result = FcResultNoMatch;
    // FcTrue asks for the trimmed list, in which a font that adds no characters to those before it
    // is left out.
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch || !chars) continue;
        if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        Library::Fallback f;
        f.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &f.index);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        f.light = weight < FC_WEIGHT_DEMIBOLD;
        f.chars.reset(FcCharSetCreate());
        // Merging into an empty set makes the copy that outlives the font set destroyed below. A
        // font whose set cannot be copied is left out.
        if (!f.chars || !FcCharSetMerge(f.chars.get(), chars, nullptr)) continue;
        list.push_back(std::move(f));
      }
      FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
  }
  return lib.fallbacks.emplace(key, std::move(list)).first->second;
}

// A fallback face's size object for an em size; null when it cannot be set.
FT_Size fallback_size(Library& lib, const Library::Fallback& f, Font::Face& face, long em64) {
  // Fonts of the same em size share this object, whatever their record, so it must not be resized
  // or freed by one of them.
  const auto key = std::make_tuple(f.file, f.index, em64);
  auto it = lib.fallback_sizes.find(key);
  if (it != lib.fallback_sizes.end()) return it->second;
  FT_Size size = nullptr;
  if (FT_New_Size(face.face, &size) == 0) {
    // FT_Set_Char_Size changes the face's active size. Without this call it would resize whichever
    // font's size was active before.
    FT_Activate_Size(size);
    // At 72 dpi a point is a pixel, so em64 is the em in pixels times 64. The zero width means the
    // same as the height.
    if (FT_Set_Char_Size(face.face, 0, em64, 72, 72) != 0) {
      FT_Done_Size(size);
      size = nullptr;
    }
  }
  lib.fallback_sizes.emplace(key, size);  // a failure is remembered too
  return size;
}

// The cell height of a record that gives none.
constexpr int kDefaultCellHeight = 16;
// Heights beyond this are drawn at this size.
constexpr int kMaxHeight = 2048;

class Typesetter;

}  // namespace fontdetail

// Reaches the private parts of a font from the text calls.
struct FontAccess {
  static Font* make(fontdetail::Library& lib, const FontRecord& record);
  static fontdetail::Typesetter typesetter(Font& f);
  static void set_stock(Font& f) { f.mark_stock(); }
};

using namespace fontdetail;

// Needs the library's lock held. Returns null when no font is matched, the face cannot be opened
// or the size cannot be set; whatever was made up to then is freed.
Font* FontAccess::make(Library& lib, const FontRecord& record) {
  const Library::Match& m = match(lib, style_of(record));
  if (!m.found) return nullptr;
  std::shared_ptr<Font::Face> face = load_face(lib, m.file, m.index);
  if (!face) return nullptr;
  Font* font = new (std::nothrow) Font();
  if (!font) return nullptr;
  // Sizes.
  int64_t h = record.height;
  if (h == 0) h = kDefaultCellHeight;
  const bool cell = h > 0;
  // Worked out in 64 bits so that the lowest 32-bit height can be negated.
  int64_t magnitude = h < 0 ? -h : h;
  magnitude = std::clamp<int64_t>(magnitude, 1, kMaxHeight);
  const double units = face->ascender + face->descender;
  // A cell height of 16 on a face with 2048 units per em, ascender 1854 and descender 434 gives 16
  // * 2048 / 2288, an em of about 14.32 pixels.
  const double em = cell ? magnitude * face->units_per_em / units : static_cast<double>(magnitude);
  FT_Size size = nullptr;
  if (FT_New_Size(face->face, &size) != 0) {
    // size_ is still null here, so the destructor has nothing to release.
    delete font;
    return nullptr;
  }
  FT_Activate_Size(size);
  // In 26.6 fixed point, 14.32 pixels becomes 917. The floor of 64 keeps the em at one pixel or
  // more.
  const FT_F26Dot6 em64 = std::max<FT_F26Dot6>(64, static_cast<FT_F26Dot6>(std::llround(em * 64)));
  if (FT_Set_Char_Size(face->face, 0, em64, 72, 72) != 0) {
    // Freed by hand because the font does not own the size until size_ is set below.
    FT_Done_Size(size);
    delete font;
    return nullptr;
  }
  font->record_ = record;
  font->face_ = face;
  font->size_ = size;
  font->em_26_6_ = em64;
  const double scale = em / face->units_per_em;
  font->ascent_ = static_cast<int>(std::lround(face->ascender * scale));
  // The descent is what the ascent leaves, so the two add up to the asked cell height. Rounded
  // separately, 12.5 and 3.5 would become 13 and 4, a cell of 17 instead of 16.
  if (cell)
    font->descent_ = static_cast<int>(magnitude) - font->ascent_;
  else
    font->descent_ = static_cast<int>(std::lround(face->descender * scale));
  // Reached when the face's descender is negative or the rounded ascent exceeds the cell; the cell
  // height is then the ascent alone.
  if (font->descent_ < 0) font->descent_ = 0;
  // Escapements are in tenths of a degree: 2700 gives 3 turns, and -900 gives -1, which the next
  // line brings to 3.
  int turns = static_cast<int>(std::lround(record.escapement / 900.0)) % 4;
  if (turns < 0) turns += 4;
  font->turns_ = turns;
  font->embolden_ = m.embolden;
  font->mono_ = record.quality != kAntialiasedQuality && record.quality != kClearTypeQuality;
  font->file_ = m.file;
  font->glyphs_ = std::make_unique<Font::Glyphs>();
  return font;
}

using Glyph = Font::Glyphs::Glyph;

Font::Font() : DrawObject(Kind::font) {}

Font::~Font() {
  if (size_) {
    // The size object hangs on a face that other fonts share, so it is released under the lock.
    // face_ is still held at this point, as members go after the destructor's body.
    std::lock_guard<std::recursive_mutex> lock(library().mutex);
    FT_Done_Size(static_cast<FT_Size>(size_));
  }
}

bool find_font_file(const std::string& family, bool bold, bool italic, std::string* path, int* index) {
  Library& lib = library();
  std::lock_guard<std::recursive_mutex> lock(lib.mutex);
  // Uses the same cache as font creation, so the answer agrees with the file a font of this family
  // and style is opened from.
  const Library::Match& m = match(lib, Style{family, bold, italic});
  if (!m.found) return false;
  // Either output may be null, and neither is touched when nothing was found.
  if (path) *path = m.file;
  if (index) *index = m.index;
  return true;
}

std::vector<std::string> installed_font_families() {
  Library& lib = library();
  std::lock_guard<std::recursive_mutex> lock(lib.mutex);
  std::vector<std::string> families;
  if (!lib.fontconfig) return families;
  // An empty pattern matches all installed fonts; the object set limits what is returned to the
  // family names.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* name = nullptr;
      // A face may carry several family names (its localised or style-linked ones).
      for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
        if (name && *name) families.emplace_back(reinterpret_cast<const char*>(name));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

namespace fontdetail {

// Everything the text calls need of a font, under the library's lock.
class Typesetter {
 public:
  // Borrows its pointers, so the font must outlive it and the library's lock must be held for as
  // long as it is used.
  Typesetter(Font* font, bool embolden, bool mono, Font::Face* face, FT_Size size, Font::Glyphs* glyphs)
      : font_(font), embolden_(embolden), mono_(mono), face_(face), size_(size), glyphs_(glyphs) {}

  // A character's glyph, from the font's face or, when it lacks it, from
  // the first fallback font that has it, at the same em size; the face's
  // missing-glyph box when no font has it. Kept per font, so measuring and
  // drawing use the same glyph.
  const Glyph& glyph(char32_t c) {
    auto it = glyphs_->glyphs.find(c);
    if (it != glyphs_->glyphs.end()) return it->second;
    Glyph g;
    FT_Face f = face_->face;
    FT_Size size = size_;
    bool embolden = embolden_;
    FT_UInt index = FT_Get_Char_Index(f, c);
    // Index 0 means the face lacks the character. The call replaces face, size, boldness and index
    // together, or leaves all four so that index 0 draws the missing-glyph box.
    if (index == 0) fallback(c, f, size, embolden, index);
    // The face may have been left at another font's size, and FT_Load_Glyph uses the active one.
    FT_Activate_Size(size);
    // Grey-level glyphs with FreeType's default hinting (which keeps its
    // advances); one-bit edges are those of half coverage or more.
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
      // Must come before the advance is read and the glyph rendered, because it changes both the
      // advance and the outline.
      if (embolden) FT_GlyphSlot_Embolden(f->glyph);
      // Rounds 26.6 to the nearest pixel: 458 gives 7 and 480, which is 7.5, gives 8.
      g.advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
      // If rendering fails the advance is kept and the coverage stays empty, so the character
      // still takes its room.
      if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f->glyph->bitmap;
        g.left = f->glyph->bitmap_left;
        g.top = f->glyph->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows), 0);
        for (int y = 0; y < g.rows; ++y) {
          // Rows start pitch bytes apart, which can be more than the width because of padding.
          const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
          for (int x = 0; x < g.width; ++x) {
            uint8_t v = 0;
            // One bit per pixel, highest bit first: x = 10 tests mask 0x20 of byte 1. Pixel modes
            // other than these two leave v at 0.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
              v = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
              v = static_cast<uint8_t>(bm.num_grays > 1 ? src[x] * 255 / (bm.num_grays - 1) : src[x]);
            // Leaves just 0 and 255, which draw_run skips or writes outright, so one-bit glyphs
            // are not blended.
            if (mono_) v = v >= 128 ? 255 : 0;
            g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = v;
          }
        }
      }
    }
    // A glyph that failed to load is stored too, empty and with no advance, and is not tried
    // again.
    return glyphs_->glyphs.emplace(c, std::move(g)).first->second;
  }

  int advance(char32_t c) { return glyph(c).advance; }
  int ascent() const { return font_->ascent(); }
  int height() const { return font_->height(); }
  int turns() const { return font_->quarter_turns(); }
  const FontRecord& record() const { return font_->record(); }

 private:
  // Swaps in the face, size and glyph of the first fallback font that has
  // the character; leaves them as they are when none has.
  void fallback(char32_t c, FT_Face& f, FT_Size& size, bool& embolden, FT_UInt& index) {
    Library& lib = library();
    const Style style = style_of(font_->record());
    for (const Library::Fallback& fb : fallbacks(lib, style)) {
      // Asking the copied set first avoids opening the files of fonts that do not list the
      // character.
      if (!FcCharSetHasChar(fb.chars.get(), c)) continue;
      std::shared_ptr<Font::Face> face = load_face(lib, fb.file, fb.index);
      if (!face) continue;
      // The glyph index has to come from the face itself, and its character map may disagree with
      // the set; 0 moves on to the next font.
      const FT_UInt i = FT_Get_Char_Index(face->face, c);
      if (i == 0) continue;
      const FT_Size s = fallback_size(lib, fb, *face, font_->em_26_6());
      if (!s) continue;
      // The raw pointer outlives the local shared_ptr because the library's map keeps the face.
      f = face->face;
      size = s;
      // Replaces the main face's setting, since the fallback may already be bold where the main
      // face is not, or the reverse.
      embolden = style.bold && fb.light;
      index = i;
      return;
    }
  }

  Font* font_;
  bool embolden_, mono_;
  Font::Face* face_;
  FT_Size size_;
  Font::Glyphs* glyphs_;
};

}  // namespace fontdetail

Typesetter FontAccess::typesetter(Font& f) {
  return Typesetter(&f, f.embolden_, f.mono_, f.face_.get(), static_cast<FT_Size>(f.size_), f.glyphs_.get());
}

namespace {

// A run of text laid out on one line: each character's pen position.
struct Run {
  std::u32string chars;
  // Filled, like width, by lay_out alone. prefixed and slice leave them unset, so a run must be
  // laid out before it is drawn.
  std::vector<int> xs;
  std::vector<bool> underline;
  int width = 0;
};

// May be called again on the same run: positions and width are recomputed, and underline marks
// already there are kept.
void lay_out(Typesetter& t, Run& run, bool expand_tabs) {
  run.xs.resize(run.chars.size());
  run.underline.resize(run.chars.size(), false);
  int x = 0;
  // Tab stops are eight widths of 'x' apart. The minimum of 1 prevents a division by zero when
  // that glyph has no advance.
  const int tab = std::max(1, 8 * t.advance(U'x'));
  for (size_t i = 0; i < run.chars.size(); ++i) {
    run.xs[i] = x;
    // Goes to the next stop, even from exactly on one: with stops 56 apart, x = 60 and x = 56 both
    // go to 112.
    if (expand_tabs && run.chars[i] == U'\t')
      x = (x / tab + 1) * tab;
    else
      x += t.advance(run.chars[i]);
  }
  run.width = x;
}

// Draws a laid-out run with its cell's top-left corner at (x, y), turned by
// the font's quarter turns about that corner, cut to the context's clip and
// to `limit` when given.
void draw_run(detail::Canvas& c, Typesetter& t, const Run& run, int32_t x, int32_t y, const Rect* limit,
              bool turned) {
  const int turns = turned ? t.turns() : 0;
  const int ascent = t.ascent(), height = t.height();
  const FontRecord& rec = t.record();
  // The box of the run in text space: the cell and every glyph's overhang.
  int64_t l = 0, tp = 0, r = run.width, b = height;
  for (size_t i = 0; i < run.chars.size(); ++i) {
    // A tab draws no glyph, even when it is not expanded; its room is already in the positions.
    if (run.chars[i] == U'\t') continue;
    const Glyph& g = t.glyph(run.chars[i]);
    if (g.width == 0) continue;
    // A glyph that starts one pixel left of the pen at position 0 moves l to -1, so its edge is
    // not cut off.
    l = std::min<int64_t>(l, run.xs[i] + g.left);
    r = std::max<int64_t>(r, int64_t{run.xs[i]} + g.left + g.width);
    tp = std::min<int64_t>(tp, ascent - g.top);
    b = std::max<int64_t>(b, int64_t{ascent} - g.top + g.rows);
  }
  // Empty text ends here, having no width and no ink.
  if (r <= l || b <= tp) return;
  const int64_t bw = r - l, bh = b - tp;
  if (bw * bh > (int64_t{1} << 26)) return;  // far beyond any surface
  thread_local std::vector<uint8_t> cov;
  // The buffer keeps its memory between calls on a thread, so it has to be zeroed for each run.
  cov.assign(static_cast<size_t>(bw * bh), 0);
  auto mark = [&](int64_t tx, int64_t ty, uint8_t v) {
    if (tx < l || tx >= r || ty < tp || ty >= b) return;
    uint8_t& cell = cov[static_cast<size_t>((ty - tp) * bw + (tx - l))];
    // The highest coverage wins where glyphs overlap or a line crosses them, so a faint edge
    // cannot thin a solid pixel.
    if (cell < v) cell = v;
  };
  for (size_t i = 0; i < run.chars.size(); ++i) {
    if (run.chars[i] == U'\t') continue;
    const Glyph& g = t.glyph(run.chars[i]);
    const int64_t ox = run.xs[i] + g.left, oy = ascent - g.top;
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        const uint8_t v = g.coverage[static_cast<size_t>(gy) * static_cast<size_t>(g.width) + static_cast<size_t>(gx)];
        if (v) mark(ox + gx, oy + gy, v);
      }
  }
  // One pixel up to a cell height of 27, two from 28.
  const int thickness = std::max(1, height / 14);
  auto line_under = [&](size_t i, int row) {
    // Runs from this pen position to the next, so the lines under neighbouring characters join
    // without gaps.
    const int x0 = run.xs[i], x1 = i + 1 < run.xs.size() ? run.xs[i + 1] : run.width;
    for (int k = 0; k < thickness; ++k)
      for (int tx = x0; tx < x1; ++tx) mark(tx, row + k, 255);
  };
  for (size_t i = 0; i < run.chars.size(); ++i) {
    // One row is left free below the baseline where there is room: ascent 13 and height 16 give
    // row 14. With no descent, ascent 16 and height 16 give row 15, still in the cell.
    if (rec.underline || run.underline[i]) line_under(i, std::min(ascent + 1, height - thickness));
    if (rec.strike_out) line_under(i, ascent - ascent / 3);
  }
  detail::DcState& st = c.state();
  const uint32_t text_native = c.format().native(st.text_color);
  const bool opaque = st.bk_mode == kOpaque;
  const uint32_t bk_native = c.format().native(st.bk_color);
  // Maps a text-space pixel to the surface. The -1 is there because a pixel, not a point, is
  // turned: with one turn, (0, 0) lands at (x, y - 1), just above the corner.
  auto device = [&](int64_t tx, int64_t ty, int64_t& dx, int64_t& dy) {
    switch (turns) {
      case 1: dx = x + ty, dy = y - tx - 1; break;
      case 2: dx = x - tx - 1, dy = y - ty - 1; break;
      case 3: dx = x - ty - 1, dy = y + tx; break;
      default: dx = x + tx, dy = y + ty; break;
    }
  };
  auto allowed = [&](int64_t dx, int64_t dy) {
    // Checked before the casts to 32 bits below, which would otherwise wrap far-off pixels back
    // into view.
    if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) return false;
    if (limit && (dx < limit->left || dx >= limit->right || dy < limit->top || dy >= limit->bottom)) return false;
    return c.visible(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  };
  for (int64_t ty = tp; ty < b; ++ty)
    for (int64_t tx = l; tx < r; ++tx) {
      const uint8_t v = cov[static_cast<size_t>((ty - tp) * bw + (tx - l))];
      // An opaque background fills the cell only; overhanging ink is blended with what the surface
      // holds.
      const bool in_cell = tx >= 0 && tx < run.width && ty >= 0 && ty < height;
      if (!v && !(opaque && in_cell)) continue;
      int64_t dx, dy;
      device(tx, ty, dx, dy);
      if (!allowed(dx, dy)) continue;
      const int32_t px = static_cast<int32_t>(dx), py = static_cast<int32_t>(dy);
      if (v == 255) {
        c.write(px, py, text_native);
        continue;
      }
      // Written before the read below, so that a partly covered pixel blends with the background
      // colour and not with the old surface.
      if (opaque && in_cell) c.write(px, py, bk_native);
      if (!v) continue;
      const ColorRef under = c.format().color(c.read(px, py));
      const ColorRef tc = st.text_color;
      uint32_t mixed = 0;
      for (int sh = 0; sh < 24; sh += 8) {
        const uint32_t a = (tc >> sh) & 0xFF, d = (under >> sh) & 0xFF;
        // Adding 127 rounds to the nearest value: black text at coverage 128 over 255 gives (255 *
        // 127 + 127) / 255 = 127.
        mixed |= ((a * v + d * (255u - v) + 127u) / 255u) << sh;
      }
      c.write(px, py, c.format().native(mixed));
    }
}

Font* default_font() {
  // Built once; a failure stays null for the whole run. Callers must get here without the
  // library's lock: a thread that held it while waiting for this static would deadlock with the
  // one building the font.
  static Font* font = [] {
    FontRecord r;
    r.height = 16;
    Library& lib = library();
    std::lock_guard<std::recursive_mutex> lock(lib.mutex);
    Font* f = FontAccess::make(lib, r);
    if (f) FontAccess::set_stock(*f);
    return f;
  }();
  return font;
}

// Can still return null, when nothing suitable is selected and the default font could not be made.
Font* font_of(DeviceContext* dc) {
  if (dc)
    if (auto* f = dynamic_cast<Font*>(dc->selected(GdiObject::Kind::font))) return f;
  return default_font();
}

// Text with its mnemonic prefixes taken out ("&x" underlines x, "&&" is "&").
Run prefixed(const std::u32string& text, bool prefixes) {
  Run run;
  for (size_t i = 0; i < text.size(); ++i) {
    bool under = false;
    // An ampersand at the very end has nothing to mark and stays in the text.
    if (prefixes && text[i] == U'&' && i + 1 < text.size()) {
      ++i;
      under = text[i] != U'&';
    }
    run.chars += text[i];
    run.underline.push_back(under);
  }
  return run;
}

// Takes the half-open range [from, to). Positions are not copied, as they would be wrong for a run
// that starts elsewhere.
Run slice(const Run& run, size_t from, size_t to) {
  Run r;
  r.chars = run.chars.substr(from, to - from);
  r.underline.assign(run.underline.begin() + static_cast<ptrdiff_t>(from),
                     run.underline.begin() + static_cast<ptrdiff_t>(to));
  return r;
}

// Breaks a paragraph into lines no wider than `width` at blanks (a word
// wider than the line stands alone).
void break_words(Typesetter& t, const Run& para, int width, bool tabs, bool split, std::vector<Run>& out) {
  size_t start = 0, i = 0;
  const size_t n = para.chars.size();
  auto is_blank = [&](size_t k) { return para.chars[k] == U' ' || para.chars[k] == U'\t'; };
  // An empty paragraph still yields a line, so blank lines keep their height.
  if (n == 0) {
    out.push_back(Run{});
    return;
  }
  while (start < n) {
    size_t best_end = std::string::npos;  // end of the last word that fits
    i = start;
    while (i < n) {
      // The next piece is the blanks from i to j and the word from j to k.
      size_t j = i;
      while (j < n && is_blank(j)) ++j;
      size_t k = j;
      while (k < n && !is_blank(k)) ++k;
      // Measured from the start of the line each time, because the width of a tab depends on where
      // it falls.
      Run candidate = slice(para, start, k);
      lay_out(t, candidate, tabs);
      // An earlier word fits, so this one goes to the next line: "one two three" with room for
      // seven equal characters gives "one two" and "three".
      if (candidate.width > width && best_end != std::string::npos) break;
      if (candidate.width > width && split) {
        // One word alone, wider than the line: as much of it as fits, at
        // least one character.
        size_t m = std::max(j, start) + 1;
        // With room for four equal characters, "abcdefgh" stops at m = 4 and the rest starts the
        // next line. Starting one past j guarantees progress however narrow the line is.
        for (; m < k; ++m) {
          Run part = slice(para, start, m + 1);
          lay_out(t, part, tabs);
          if (part.width > width) break;
        }
        best_end = m;
        break;
      }
      best_end = k;
      i = k;
      if (candidate.width > width) break;  // one word alone, wider than the line
    }
    if (best_end == std::string::npos) best_end = n;
    Run line = slice(para, start, best_end);
    out.push_back(line);
    // Blanks at a break belong to neither line. Those that open the paragraph are kept, since
    // skipping happens only after a line.
    start = best_end;
    while (start < n && is_blank(start)) ++start;
    if (start >= n) break;
  }
}

}  // namespace

Font* Gdi::create_font(const FontRecord& record) {
  Library& lib = library();
  // Creating a font activates a size on a face that other threads may be drawing with.
  std::lock_guard<std::recursive_mutex> lock(lib.mutex);
  return FontAccess::make(lib, record);
}

bool Gdi::text_extent(DeviceContext* dc, const char16_t* text, int n, Size* size) {
  // Cleared first, so a failing call leaves a zero size.
  if (size) *size = Size{};
  Font* f = font_of(dc);
  if (!f || !size) return false;
  Library& lib = library();
  std::lock_guard<std::recursive_mutex> lock(lib.mutex);
  Typesetter t = FontAccess::typesetter(*f);
  Run run;
  run.chars = code_points(text, std::max(n, 0));
  // Tabs are not expanded here or in text_out, so the measured width agrees with what text_out
  // draws. Empty text measures 0 wide but one cell high.
  lay_out(t, run, false);
  size->cx = run.width;
  size->cy = f->height();
  return true;
}

bool Gdi::text_out(DeviceContext* dc, int32_t x, int32_t y, const char16_t* text, int n) {
  if (!dc) return false;
  Font* f = font_of(dc);
  if (!f) return false;
  detail::Canvas c(dc);
  // When the canvas is not ok nothing is drawn, yet the call reports success.
  if (!c.ok()) return true;
  Library& lib = library();
  std::lock_guard<std::recursive_mutex> lock(lib.mutex);
  Typesetter t = FontAccess::typesetter(*f);
  Run run;
  run.chars = code_points(text, std::max(n, 0));
  lay_out(t, run, false);
  draw_run(c, t, run, x, y, nullptr, true);
  return true;
}

int Gdi::draw_text(DeviceContext* dc, const char16_t* text, int n, Rect* rect, uint32_t format) {
  if (!dc || !rect) return 0;
  Font* f = font_of(dc);
  if (!f) return 0;
  Library& lib = library();
  std::lock_guard<std::recursive_mutex> lock(lib.mutex);
  Typesetter t = FontAccess::typesetter(*f);
  // A negative count means zero-terminated text, whereas text_extent and text_out take it as
  // empty.
  if (n < 0) {
    n = 0;
    while (text && text[n]) ++n;
  }
  const bool tabs = format & kDtExpandTabs;
  // Prefixes go before the text is split, so the underline marks travel with their characters into
  // the lines.
  Run all = prefixed(code_points(text, n), !(format & kDtNoPrefix));
  // Paragraphs, then lines.
  std::vector<Run> lines;
  const bool single = format & kDtSingleLine;
  size_t from = 0;
  // Goes one step past the end to close the last paragraph: empty text gives one line, and "a\n"
  // gives "a" and an empty one.
  for (size_t i = 0; i <= all.chars.size(); ++i) {
    const bool end = i == all.chars.size();
    if (!end && (single || all.chars[i] != U'\n')) continue;
    Run para;
    // Line-end characters are dropped even in single-line mode, where "a\nb" becomes "ab".
    for (size_t k = from; k < i; ++k)
      if (all.chars[k] != U'\r' && all.chars[k] != U'\n') {
        para.chars += all.chars[k];
        para.underline.push_back(all.underline[k]);
      }
    if ((format & kDtWordBreak) && !single)
      break_words(t, para, rect->right - rect->left, tabs, format & kDtEditControl, lines);
    else
      lines.push_back(para);
    from = i + 1;
  }
  int widest = 0;
  for (Run& line : lines) {
    // Lines arrive without positions, and both alignment and drawing need them.
    lay_out(t, line, tabs);
    widest = std::max(widest, line.width);
  }
  const int line_height = f->height();
  const int total = line_height * static_cast<int>(lines.size());
  // Only the right and bottom edges change. Nothing is drawn, and the vertical alignment flags
  // have no effect.
  if (format & kDtCalcRect) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int32_t top = rect->top;
  const bool moved = format & (kDtVCenter | kDtBottom);
  // Bottom wins when both flags are set. Text taller than the rectangle gets a top above it.
  if (format & kDtBottom)
    top = rect->bottom - total;
  else if (format & kDtVCenter)
    top = rect->top + (rect->bottom - rect->top - total) / 2;
  detail::Canvas c(dc);
  if (c.ok()) {
    const Rect* limit = (format & kDtNoClip) ? nullptr : rect;
    int32_t y = top;
    for (const Run& line : lines) {
      int32_t x = rect->left;
      if (format & kDtRight)
        x = rect->right - line.width;
      else if (format & kDtCenter)
        x = rect->left + (rect->right - rect->left - line.width) / 2;
      // Passing false keeps the text level even when the font has quarter turns.
      draw_run(c, t, line, x, y, limit, false);
      y += line_height;
    }
  }
  // For moved text this is the distance from the rectangle's top to the text's bottom: 16 rows
  // centred in 40 start at 12 and return 28.
  return moved ? top - rect->top + total : total;
}

}  // namespace plat
