// A colour of the drawing layer: one 32-bit value laid out as 0x00BBGGRR
// (red in the lowest byte). Also the global cyclic palette from which new
// tracks, routes, layers and graph curves take their colours.
#pragma once
#include <cstdint>

class DString;

class TColorIG {
 public:
  TColorIG() = default;  // black
  // From the channels, each masked to 8 bits; the top byte is 0.
  TColorIG(int rojo, int verde, int azul)
      : valor_(static_cast<uint32_t>(rojo & 0xFF) | static_cast<uint32_t>(verde & 0xFF) << 8 |
               static_cast<uint32_t>(azul & 0xFF) << 16) {}
  // From a 32-bit value as it stands.
  TColorIG(uint32_t valor) : valor_(valor) {}

  operator uint32_t() const { return valor_; }
  uint32_t Valor() const { return valor_; }

  int Retorna_Rojo() const { return static_cast<int>(valor_ & 0xFF); }
  int Retorna_Verde() const { return static_cast<int>((valor_ >> 8) & 0xFF); }
  int Retorna_Azul() const { return static_cast<int>((valor_ >> 16) & 0xFF); }

  // Named colours.
  static TColorIG Blanco() { return 0xFFFFFFu; }
  static TColorIG Gris() { return 0x777777u; }
  static TColorIG Gris_Claro() { return 0x999999u; }
  static TColorIG Rojo() { return 0x0000FFu; }
  static TColorIG Azul() { return 0xFF0000u; }
  static TColorIG Verde() { return 0x00FF00u; }
  static TColorIG Verde_Oscuro() { return 0x007700u; }
  static TColorIG Rojo_Oscuro() { return 0x000077u; }
  static TColorIG Azul_Oscuro() { return 0x770000u; }
  static TColorIG Cian() { return 0xFFFF00u; }
  static TColorIG Cian_Oscuro() { return 0x777700u; }
  static TColorIG Negro() { return 0x000000u; }
  static TColorIG Marron() { return 0x004080u; }
  static TColorIG Amarillo() { return 0x00FFFFu; }
  static TColorIG Amarillo_Oscuro() { return 0x007777u; }
  static TColorIG Magenta() { return 0xFF00FFu; }

  // System colours, read from the system colour table (the drawing layer may
  // replace the defaults with Pon_Color_Sistema).
  static TColorIG Sistema_Fondo_Dialogo() { return Color_Sistema(15); }
  static TColorIG Sistema_Seleccion() { return Color_Sistema(13); }
  static TColorIG Sistema_Texto_Seleccion() { return Color_Sistema(14); }
  static TColorIG Sistema_Texto_Menu() { return Color_Sistema(7); }
  static TColorIG Color_Sistema(int indice);
  static void Pon_Color_Sistema(int indice, TColorIG color);

  // Sets a random colour: each channel is rand() % 255, the top byte 0.
  TColorIG& Aleatorio();
  // The next palette colour (random while the palette is empty).
  static TColorIG Siguiente_De_Paleta();
  // As above, but a white draw is replaced by the next draw (once).
  static TColorIG Siguiente_De_Paleta_No_Blanco();
  // Fills the palette from a text of comma-separated hexadecimal 0xBBGGRR
  // values (at most 16); the cursor is kept.
  static void Define_Paleta(const char* texto);
  // Palette state, for callers that show or save it.
  static int Numero_Paleta();
  static TColorIG Color_Paleta(int i);

  // Parses "#RRGGBB" or "AARRGGBB" (the extra byte goes to `extra` when
  // given); null gives the dialog face colour.
  static TColorIG Lee_Hex(const char* texto, int* extra = nullptr);

  // Swaps red and blue; the top byte becomes 0.
  TColorIG& Invierte_RGB();
  // Multiplies each channel (a product of 255 or more gives 255); keeps the top byte.
  TColorIG& Escala(double factor);
  int Nivel_Gris() const { return (Retorna_Rojo() + Retorna_Verde() + Retorna_Azul()) / 3; }
  TColorIG Inverso() const { return valor_ ^ 0xFFFFFFu; }
  // The inverse, but grey where the inverse would be pure white or black.
  TColorIG Inverso_Visible() const;

 private:
  uint32_t valor_ = 0;
};
