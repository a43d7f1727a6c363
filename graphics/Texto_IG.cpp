/*
 * Creates platform fonts, selects them into a drawing device, and measures and paints text with
 * them. Every selection path ends in Selecciona after Libera_Font, and Font_Propio records whether
 * the device must delete the font or a TFontIG keeps it. Text goes through TCadenaW to wide
 * characters before it reaches the drawing services. Label painting reserves its rectangle first,
 * so that labels do not overlap, while Estima_Tamanyo_Texto works from cached tables without
 * touching the device's own font.
 */
#include "graphics/Texto_IG.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "base/core/DString.h"
#include "base/texto/TCadenaW.h"
#include "graphics/IDC.h"
#include "platform/system/codepage.h"
#include "platform/windows/fonts.h"

namespace {

// TFontIG's platform fonts are the drawing services' fonts.
class TFabricaPlataforma : public TFabricaFontsIG {
 public:
  void* Crea(const LOGFONTW& registro) override {
    plat::GdiObject* f = plat::gdi().create_font(Registro_Plataforma(registro));
    return static_cast<void*>(f);
  }
  void Borra(void* handle) override { plat::gdi().delete_object(static_cast<plat::GdiObject*>(handle)); }
};

plat::GdiObject* Objeto(void* handle) { return static_cast<plat::GdiObject*>(handle); }

// Fonts defined while the program starts, before anything else, get their maker too.
[[maybe_unused]] const bool Fuentes_Instaladas = (Instala_Fuentes_Plataforma(), true);

// Length of at most n characters of a text (all when n < 0), never past its end.
int Longitud_Segura(const char* texto, int n) {
  if (!texto) return 0;
  if (n < 0) return static_cast<int>(std::strlen(texto));
  return static_cast<int>(strnlen(texto, static_cast<size_t>(n)));
}

// Under code page 932 the requested face is ignored. The name is cut to 31 units so that the
// terminating zero still fits in the record.
void Pon_Cara(LOGFONTW& r, const char* cara) {
  const char* nombre = Pagina_Codigos_Actual == 932 ? "MS Shell Dlg" : (cara ? cara : "");
  const std::u16string w = plat::to_utf16(nombre, Pagina_Codigos_Actual);
  const size_t n = w.size() < 31 ? w.size() : 31;
  for (size_t i = 0; i < n; ++i) r.lfFaceName[i] = w[i];
  r.lfFaceName[n] = 0;
}

}  // namespace

void Instala_Fuentes_Plataforma() {
  static std::once_flag una_vez;
  std::call_once(una_vez, [] {
    static TFabricaPlataforma* fabrica = new TFabricaPlataforma();  // fonts may be released at exit
    Pon_Fabrica_Fonts(fabrica);
  });
}

plat::FontRecord Registro_Plataforma(const LOGFONTW& r) {
  plat::FontRecord p;
  p.height = r.lfHeight;
  p.width = r.lfWidth;
  p.escapement = r.lfEscapement;
  p.orientation = r.lfOrientation;
  p.weight = r.lfWeight;
  p.italic = r.lfItalic;
  p.underline = r.lfUnderline;
  p.strike_out = r.lfStrikeOut;
  p.char_set = r.lfCharSet;
  p.out_precision = r.lfOutPrecision;
  p.clip_precision = r.lfClipPrecision;
  p.quality = r.lfQuality;
  p.pitch_and_family = r.lfPitchAndFamily;
  // Stops at the first zero or after 31 units; the terminator itself is not copied.
  for (int i = 0; i < 31 && r.lfFaceName[i]; ++i) p.face[i] = r.lfFaceName[i];
  return p;
}

// Hands out the shared object as it is: until Asigna_Font_Estandar has run for that number, the
// font may still be undefined.
TFontIG* Font_Estandar(int n) {
  if (n < 1 || n > 3) return nullptr;
  static TFontIG* fuentes = new TFontIG[3];  // shared by every device for the whole run
  return &fuentes[n - 1];
}

// ---- Font selection

void IDC::Asigna_Font(TFontIG& font) {
  Instala_Fuentes_Plataforma();
  // A font made before the maker was installed has no handle yet.
  if (font.Creado() && !font.Handle() && font.Definido()) font.Recrea();
  // Must come before the handle is read, since creating the font for this device's multiplier can
  // change it.
  font.Crea(Multiplicador);
  plat::GdiObject* handle = Objeto(font.Handle());
  // The font is already selected, so releasing and selecting it again would be wasted work.
  if (handle == Clave_Font) return;
  Libera_Font();
  if (Selecciona(handle, Font_Anterior, Clave_Font)) {
    Font_Creado = nullptr;
    // The handle belongs to the TFontIG, so the device must not delete it when it changes font.
    Font_Propio = false;
  }
}

void IDC::Asigna_Font_Registro(const LOGFONTW& registro) {
  Instala_Fuentes_Plataforma();
  // The old font goes first, so if creation or selection fails below, the device is left without
  // it.
  Libera_Font();
  plat::GdiObject* font = plat::gdi().create_font(Registro_Plataforma(registro));
  if (!font) return;
  if (!Selecciona(font, Font_Anterior, Clave_Font)) {
    // A font that was not selected has no other owner yet and would leak.
    plat::gdi().delete_object(font);
    return;
  }
  Font_Creado = font;
  // From here the device owns the font.
  Font_Propio = true;
}

void IDC::Crea_Font(const char* cara, int altura, int peso) {
  LOGFONTW r;
  // Fields not set below stay zero: no slant, underline or rotation, and a width left to the font
  // mapper. The height is used as given, without applying Multiplicador.
  std::memset(&r, 0, sizeof r);
  Pon_Cara(r, cara);
  r.lfHeight = altura;
  r.lfWeight = peso;
  r.lfCharSet = 1;
  Asigna_Font_Registro(r);
}

void IDC::Asigna_Font_Estandar(int n) {
  TFontIG* f = Font_Estandar(n);
  if (!f) return;
  Instala_Fuentes_Plataforma();
  // The definition is made once for the whole run, by the first device that asks; later devices
  // reach Asigna_Font directly, which adapts the font to their own multiplier.
  if (!f->Creado()) {
    switch (n) {
      case 1: f->Define("Arial", 11, Multiplicador, false, 0.0); break;
      case 2: f->Define("Arial", 11, Multiplicador, false, 0.5); break;
      default: f->Define("Arial", 14, Multiplicador, true, 1.0); break;
    }
  }
  Asigna_Font(*f);
}

// ---- Text

TTamanyoIG IDC::Retorna_Tamanyo_Texto(const char* texto, int n) {
  const int largo = Longitud_Segura(texto, n);
  TCadenaW w(texto ? texto : "", largo, 0);
  plat::Size t;
  if (!plat::gdi().text_extent(DC_Actual, w.Cadena(), w.Longitud(), &t)) return TTamanyoIG();
  return TTamanyoIG(t.cx, t.cy);
}

int IDC::Pinta_Texto_Rect(const char* texto, int longitud, TRectIG& rect, uint32_t formato, int pagina) {
  const int largo = Longitud_Segura(texto, longitud);
  TCadenaW w(texto ? texto : "", largo, pagina);
  plat::Rect r{rect.left, rect.top, rect.right, rect.bottom};
  const int alto = plat::gdi().draw_text(DC_Actual, w.Cadena(), w.Longitud(), &r, formato);
  // With the calculate flag the drawing service measures without painting, and the caller gets the
  // resulting rectangle; otherwise rect stays unchanged.
  if (formato & plat::kDtCalcRect) rect = TRectIG(r.left, r.top, r.right, r.bottom);
  return alto;
}

// First come, first served: a rectangle that meets any stored one is refused and not stored, so a
// refused label does not block later ones.
bool IDC::Reserva_Rect_Texto(const TRectIG& r) {
  for (int i = 0; i < Rects_Texto.Numero(); ++i) {
    const TRectIG* usado = Rects_Texto.Puntero(i);
    if (!usado) continue;
    TRectIG comun;
    if (usado->Interseccion(r, comun)) return false;
  }
  Rects_Texto.Inserta(r);
  return true;
}

bool IDC::Pinta_Texto_XY(int x, int y, const char* texto, int pagina) {
  const TTamanyoIG t = Retorna_Tamanyo_Texto(texto, -1);
  // Reserving before painting means that a refused label leaves no mark on the device.
  if (!Reserva_Rect_Texto(TRectIG(x, y, x + t.cx, y + t.cy))) return false;
  TCadenaW w(texto ? texto : "", -1, pagina);
  plat::gdi().text_out(DC_Actual, x, y, w.Cadena(), w.Longitud());
  return true;
}

// Estimates a size by adding per-byte widths from two tables, measured at heights 14 and 28 times
// the multiplier, and interpolating between them. The height is the largest among the characters;
// null or empty text gives 0 by 0.
TTamanyoIG IDC::Estima_Tamanyo_Texto(const char* texto, int altura) {
  struct Tablas {
    std::mutex cerrojo;
    int multiplicador = 0;
    TTamanyoIG bajo[256], alto[256];
  };
  static Tablas* tablas = new Tablas();
  // Held to the end, because the tables are shared by all devices and one with another multiplier
  // would rewrite them during the sum.
  std::lock_guard<std::mutex> guarda(tablas->cerrojo);
  const int m = Multiplicador > 0 ? Multiplicador : 1;
  // The tables hold one multiplier at a time, so devices with different ones that take turns cause
  // a rebuild at each change.
  if (tablas->multiplicador != m) {
    plat::Gdi& g = plat::gdi();
    plat::DeviceContext* dc = g.create_compatible_dc(nullptr);
    for (int k = 0; k < 2; ++k) {
      plat::FontRecord r;
      const char16_t cara[] = u"arial";
      for (int i = 0; cara[i]; ++i) r.face[i] = cara[i];
      r.height = (k == 0 ? 14 : 28) * m;
      r.char_set = 1;
      plat::GdiObject* font = g.create_font(r);
      plat::GdiObject* previa = font ? g.select_object(dc, font) : nullptr;
      TTamanyoIG* tabla = k == 0 ? tablas->bajo : tablas->alto;
      // Entry 0 is not needed, since the sum below stops at the terminator.
      for (int c = 1; c < 256; ++c) {
        const char ch[2] = {static_cast<char>(c), 0};
        TCadenaW w(ch, 1, 0);
        plat::Size t;
        g.text_extent(dc, w.Cadena(), w.Longitud(), &t);
        tabla[c] = TTamanyoIG(t.cx, t.cy);
      }
      // A font must be out of the device context before it can be deleted.
      if (previa) g.select_object(dc, previa);
      if (font) g.delete_object(font);
    }
    g.delete_dc(dc);
    tablas->multiplicador = m;
  }
  // f is 0 at the low table's height and 1 at the high one's. With m = 1 and altura = 21 it is
  // 0.5, so a character 6 wide in one table and 12 in the other counts as 9. Below 14 it turns
  // negative and the same line extrapolates: altura = 7 gives 3.
  const double h0 = 14.0 * m, f = (altura - h0) / h0;
  double ancho = 0, alto = 0;
  for (const char* p = texto; p && *p; ++p) {
    const int c = static_cast<unsigned char>(*p);
    ancho += tablas->bajo[c].cx + (tablas->alto[c].cx - tablas->bajo[c].cx) * f;
    alto = std::max(alto, tablas->bajo[c].cy + (tablas->alto[c].cy - tablas->bajo[c].cy) * f);
  }
  return TTamanyoIG(static_cast<int32_t>(ancho), static_cast<int32_t>(alto));
}
