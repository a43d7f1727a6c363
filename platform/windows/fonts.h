// Fonts of the drawing services: faces found by fontconfig, glyphs drawn
// by FreeType.
//
// A font record's face name is looked up by fontconfig ("Arial" finds its
// metric-compatible stand-in where one is installed). A positive record
// height is the cell height, ascent plus descent as the face's own metrics
// give them (the OS/2 table's Windows ascent and descent, else the
// horizontal header's), and is turned into the em size from them; a
// negative one is the em size itself. Weights of 600 and above ask for a
// bold face (made bold when the face has none). Escapements are taken to
// the nearest quarter turn. Glyphs are drawn with one-bit edges unless the
// record asks for an antialiased or ClearType quality. A character the face
// lacks is drawn, at the same em size, from the first font in fontconfig's
// order for that face name and style that has it; one that no installed
// font has is the face's own missing-glyph box.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/draw.h"

namespace plat {

class Font : public DrawObject {
 public:
  struct Face;
  struct Glyphs;
  ~Font() override;
  const FontRecord& record() const { return record_; }
  // Pixels above and below the baseline; the cell height is their sum.
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int height() const { return ascent_ + descent_; }
  // Quarter turns counter-clockwise (0-3) of the text direction.
  int quarter_turns() const { return turns_; }
  // The em size in 26.6 fixed point.
  long em_26_6() const { return em_26_6_; }
  const std::string& file() const { return file_; }

 private:
  friend class Gdi;
  friend struct FontAccess;
  Font();
  FontRecord record_;
  std::shared_ptr<Face> face_;
  std::unique_ptr<Glyphs> glyphs_;
  void* size_ = nullptr;  // the FreeType size object of this font
  long em_26_6_ = 0;
  int ascent_ = 0, descent_ = 0, turns_ = 0;
  bool embolden_ = false, mono_ = true;
  std::string file_;
};

// The font file fontconfig picks for a face name (UTF-8) and style; false
// when none is found.
bool find_font_file(const std::string& family, bool bold, bool italic, std::string* path, int* index);

// The family names of the installed fonts (UTF-8), each once, in byte order
// (which is code-point order); empty without fontconfig.
std::vector<std::string> installed_font_families();

}  // namespace plat
