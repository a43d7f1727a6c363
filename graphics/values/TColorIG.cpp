/*
 * Keeps two process-wide tables, the cyclic palette and the system colours, and does the parsing
 * and arithmetic on single colours. Each table sits behind its own mutex and is built on first
 * use. Define_Paleta fills the palette and Siguiente_De_Paleta walks it with a shared cursor,
 * falling back to random colours while it is empty. Colours convert to and from plain 32-bit
 * values implicitly, which is why table entries are assigned directly.
 */
#include "graphics/values/TColorIG.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/core/DString.h"

namespace {

// The palette is shared by every thread that creates tracks, layers or curves.
struct TPaleta {
  static constexpr int kEntradas = 128;
  static constexpr int kMaximoDefinidas = 16;
  std::mutex bloqueo;
  TColorIG entradas[kEntradas];
  int numero = 0;
  int cursor = 0;
};

TPaleta& Paleta() {
  static TPaleta paleta;
  return paleta;
}

// Default system colours (index: platform colour number), 0x00BBGGRR.
struct TColoresSistema {
  std::mutex bloqueo;
  uint32_t colores[32] = {};
  TColoresSistema() {
    colores[7] = 0x000000u;   // menu text
    colores[13] = 0x800000u;  // selected items
    colores[14] = 0xFFFFFFu;  // text of selected items
    colores[15] = 0xC0C0C0u;  // dialog and button faces
  }
};

TColoresSistema& Colores_Sistema() {
  static TColoresSistema colores;
  return colores;
}

TColorIG Color_Aleatorio() {
  // The remainder gives 0 to 254, so a random colour is never pure white.
  int r = std::rand() % 255;
  int g = std::rand() % 255;
  int b = std::rand() % 255;
  return TColorIG(r, g, b);
}

// Hexadecimal value of `n` characters at `texto` (fewer at the end); 0 when none.
int Hex_Parte(const char* texto, int longitud, int desde, int n) {
  // A start past the end counts as 0, which lets Lee_Hex accept texts with missing channels.
  if (desde >= longitud) return 0;
  if (desde + n > longitud) n = longitud - desde;
  DString parte;
  parte.Copia_N(texto + desde, n);
  return parte.Hex_a_Entero();
}

}  // namespace

TColorIG TColorIG::Color_Sistema(int indice) {
  TColoresSistema& s = Colores_Sistema();
  std::lock_guard<std::mutex> guarda(s.bloqueo);
  // An index outside 0 to 31 reads as black; Pon_Color_Sistema ignores it when writing.
  if (indice < 0 || indice >= 32) return TColorIG();
  return s.colores[indice];
}

void TColorIG::Pon_Color_Sistema(int indice, TColorIG color) {
  TColoresSistema& s = Colores_Sistema();
  std::lock_guard<std::mutex> guarda(s.bloqueo);
  if (indice >= 0 && indice < 32) s.colores[indice] = color;
}

TColorIG& TColorIG::Aleatorio() {
  *this = Color_Aleatorio();
  return *this;
}

TColorIG TColorIG::Siguiente_De_Paleta() {
  TPaleta& p = Paleta();
  std::lock_guard<std::mutex> guarda(p.bloqueo);
  // Color_Aleatorio does not take the palette's lock, so it can be called while it is held.
  if (p.numero < 1) return Color_Aleatorio();
  if (p.cursor >= p.numero) p.cursor = 0;  // a palette redefined shorter
  TColorIG c = p.entradas[p.cursor];
  if (++p.cursor >= p.numero) p.cursor = 0;
  return c;
}

TColorIG TColorIG::Siguiente_De_Paleta_No_Blanco() {
  TColorIG c = Siguiente_De_Paleta();
  // Two whites in a row, or a palette of white alone, still return white. The lock is taken per
  // draw, so another thread may draw in between.
  if (c.Valor() == 0xFFFFFFu) c = Siguiente_De_Paleta();
  return c;
}

void TColorIG::Define_Paleta(const char* texto) {
  TPaleta& p = Paleta();
  std::lock_guard<std::mutex> guarda(p.bloqueo);
  int numero = 0;
  // Comma-separated items; empty items (also those made of commas alone) are skipped.
  const char* s = texto ? texto : "";
  // "FF,,00FF00" yields two entries, 0x0000FF (red) and 0x00FF00 (green). Items after the
  // sixteenth are ignored.
  while (*s && numero < TPaleta::kMaximoDefinidas) {
    const char* fin = std::strchr(s, ',');
    size_t n = fin ? static_cast<size_t>(fin - s) : std::strlen(s);
    if (n > 0) {
      DString parte;
      parte.Copia_N(s, static_cast<int>(n));
      p.entradas[numero++] = static_cast<uint32_t>(parte.Hex_a_Entero());
    }
    if (!fin) break;
    s = fin + 1;
  }
  // Null or empty text sets 0, which brings back random colours. Older entries beyond the new
  // count stay in the array.
  p.numero = numero;
}

int TColorIG::Numero_Paleta() {
  TPaleta& p = Paleta();
  std::lock_guard<std::mutex> guarda(p.bloqueo);
  return p.numero;
}

TColorIG TColorIG::Color_Paleta(int i) {
  TPaleta& p = Paleta();
  std::lock_guard<std::mutex> guarda(p.bloqueo);
  // The limit is the size of the array, not numero, so an index past the defined colours returns
  // whatever that entry holds.
  if (i < 0 || i >= TPaleta::kEntradas) return TColorIG();
  return p.entradas[i];
}

TColorIG TColorIG::Lee_Hex(const char* texto, int* extra) {
  if (!texto) return Sistema_Fondo_Dialogo();
  DString t(texto);
  t.Reemplaza_Caracter('#', ' ');
  t.Quita_Espacios();
  const char* c = t.Cadena();
  int n = t.Longitud();
  int desde = 0;
  // Eight characters mean a leading extra byte: "80FF8000" stores 128 in extra and gives red 255,
  // green 128, blue 0. For other lengths extra is not written.
  if (n == 8) {
    if (extra) *extra = Hex_Parte(c, n, 0, 2);
    desde = 2;
  }
  int r = Hex_Parte(c, n, desde, 2);
  int g = Hex_Parte(c, n, desde + 2, 2);
  int b = Hex_Parte(c, n, desde + 4, 2);
  return TColorIG(r, g, b);
}

TColorIG& TColorIG::Invierte_RGB() {
  valor_ = static_cast<uint32_t>(Retorna_Rojo()) << 16 | static_cast<uint32_t>(Retorna_Verde()) << 8 |
           static_cast<uint32_t>(Retorna_Azul());
  return *this;
}

TColorIG& TColorIG::Escala(double factor) {
  auto canal = [factor](int v) -> uint32_t {
    double x = v * factor;
    // Products are limited to 0 to 255 and cut, not rounded: 200 x 1.5 gives 255 and 101 x 0.5
    // gives 50. Without the limit a channel would spill into its neighbour.
    if (x >= 255.0) return 255u;
    if (x <= 0.0) return 0u;
    return static_cast<uint32_t>(x);
  };
  valor_ = (valor_ & 0xFF000000u) | canal(Retorna_Rojo()) | canal(Retorna_Verde()) << 8 |
           canal(Retorna_Azul()) << 16;
  return *this;
}

TColorIG TColorIG::Inverso_Visible() const {
  // Flips the three channels and leaves the top byte alone: 0x0000FF becomes 0xFFFF00, while plain
  // black and plain white both end as 0x777777.
  uint32_t v = valor_ ^ 0xFFFFFFu;
  if (v == 0xFFFFFFu || v == 0) return 0x777777u;
  return v;
}
