// Drawing services that record the calls the device layer makes and hand
// them on to the memory-bitmap implementation, installed for one scope.
#pragma once
#include <string>
#include <vector>

#include "platform/windows/draw.h"
#include "platform/windows/fonts.h"

// Writes down each drawing call it overrides and then passes it to the plat::Gdi base, so a test
// can check both the requests and the pixels they leave. Construction installs the object through
// plat::set_gdi and destruction puts the former services back, so nested recorders have to go in
// reverse order of creation. Records pile up in call order in one list until olvida empties it,
// and the queries filter that list by its kind string.
class GdiGrabadora : public plat::Gdi {
 public:
  struct Llamada {
    std::string que;  // "pen", "brush", "font", "polyline", "polygon", "rectangle", "blt", "dib", "text", "rop2", "clip"
    // Their meaning follows que: style and width for a pen, height and weight for a font, size for
    // a blt, position for a text.
    int a = 0, b = 0;
    // Not always a colour: a blt keeps its raster operation here and a dib its compression.
    plat::ColorRef color = 0;
    // A blt stores its destination and source origins, a rectangle two corners, a dib its width as
    // the x of one point.
    std::vector<plat::Point> puntos;
    std::u16string texto;
  };

  GdiGrabadora() { anterior_ = plat::set_gdi(this); }
  ~GdiGrabadora() override { plat::set_gdi(anterior_); }

  std::vector<Llamada> llamadas;

  int cuenta(const std::string& que) const {
    int n = 0;
    for (const Llamada& l : llamadas) n += l.que == que;
    return n;
  }
  // Returns copies, so the result stays usable after olvida.
  std::vector<Llamada> de(const std::string& que) const {
    std::vector<Llamada> r;
    for (const Llamada& l : llamadas)
      if (l.que == que) r.push_back(l);
    return r;
  }
  void olvida() { llamadas.clear(); }

  plat::Pen* create_pen(int style, int width, plat::ColorRef color) override {
    llamadas.push_back({"pen", style, width, color, {}, {}});
    return Gdi::create_pen(style, width, color);
  }
  plat::Brush* create_solid_brush(plat::ColorRef color) override {
    llamadas.push_back({"brush", 0, 0, color, {}, {}});
    return Gdi::create_solid_brush(color);
  }
  plat::Font* create_font(const plat::FontRecord& r) override {
    Llamada l{"font", r.height, r.weight, 0, {}, {}};
    // Stops at the first zero or after 32 units, so a name that fills the array needs no
    // terminator.
    for (int i = 0; i < 32 && r.face[i]; ++i) l.texto += r.face[i];
    llamadas.push_back(l);
    return Gdi::create_font(r);
  }
  // Lines and polygons carry the width (a) and colour of the pen in use.
  bool polyline(plat::DeviceContext* dc, const plat::Point* p, int n) override {
    apunta("polyline", dc, p, n);
    return Gdi::polyline(dc, p, n);
  }
  bool polygon(plat::DeviceContext* dc, const plat::Point* p, int n) override {
    apunta("polygon", dc, p, n);
    // The brush colour in b's place.
    const auto* br = dc ? dynamic_cast<const plat::Brush*>(dc->selected(plat::GdiObject::Kind::brush)) : nullptr;
    // apunta has just pushed this polygon, so back() is its record; -1 means no context or no
    // brush was found.
    llamadas.back().b = br ? static_cast<int>(br->color) : -1;
    return Gdi::polygon(dc, p, n);
  }
  bool rectangle(plat::DeviceContext* dc, int32_t l, int32_t t, int32_t r, int32_t b) override {
    const plat::Point p[2] = {{l, t}, {r, b}};
    apunta("rectangle", dc, p, 2);
    return Gdi::rectangle(dc, l, t, r, b);
  }
  bool bit_blt(plat::DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h, plat::DeviceContext* src,
               int32_t sx, int32_t sy, uint32_t rop) override {
    llamadas.push_back({"blt", w, h, rop, {{x, y}, {sx, sy}}, {}});
    return Gdi::bit_blt(dst, x, y, w, h, src, sx, sy, rop);
  }
  plat::Surface* create_dib_section(const plat::BitmapInfoHeader& h, const uint32_t* m, const uint32_t* c,
                                    void** bits) override {
    llamadas.push_back({"dib", h.biBitCount, h.biHeight, h.biCompression, {{h.biWidth, 0}}, {}});
    return Gdi::create_dib_section(h, m, c, bits);
  }
  bool text_out(plat::DeviceContext* dc, int32_t x, int32_t y, const char16_t* t, int n) override {
    // Copies exactly n units, so n has to be a real count, not a negative marker.
    llamadas.push_back({"text", x, y, 0, {}, std::u16string(t, static_cast<size_t>(n))});
    return Gdi::text_out(dc, x, y, t, n);
  }
  int set_rop2(plat::DeviceContext* dc, int mode) override {
    llamadas.push_back({"rop2", mode, 0, 0, {}, {}});
    return Gdi::set_rop2(dc, mode);
  }

 private:
  // Copies the points, since the array is the caller's, and reads the pen selected at this moment.
  // With a null context or no pen, width and colour stay 0.
  void apunta(const char* que, plat::DeviceContext* dc, const plat::Point* p, int n) {
    Llamada l{que, 0, 0, 0, std::vector<plat::Point>(p, p + n), {}};
    if (const auto* pen = dc ? dynamic_cast<const plat::Pen*>(dc->selected(plat::GdiObject::Kind::pen)) : nullptr) {
      l.a = pen->width;
      l.color = pen->color;
    }
    llamadas.push_back(l);
  }
  plat::Gdi* anterior_;
};
