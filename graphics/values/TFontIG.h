// The font descriptor: one font of the system held as the platform's font
// record, which makes its platform font for a device's size multiplier.
#pragma once
#include <cstdint>

// The platform's wide-character font record (92 bytes).
struct LOGFONTW {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char16_t lfFaceName[32];
};
static_assert(sizeof(LOGFONTW) == 92, "the font record keeps the platform's size");

// Where the platform fonts come from: the text back end installs its maker;
// without one a font is "created" with a null handle (its size is still
// computed, so the descriptor behaves the same).
struct TFabricaFontsIG {
  virtual ~TFabricaFontsIG() = default;
  virtual void* Crea(const LOGFONTW& registro) = 0;
  virtual void Borra(void* handle) = 0;
};
// Installs the maker (null: none); returns the previous one.
TFabricaFontsIG* Pon_Fabrica_Fonts(TFabricaFontsIG* fabrica);

class TFontIG {
 public:
  TFontIG();
  TFontIG(const TFontIG& otro);
  TFontIG& operator=(const TFontIG& otro);
  ~TFontIG();

  // Clears the record; face "MS Shell Dlg" under code page 932, else `cara`;
  // weight 700 when bold (else 0); character set 1; creates at once when the
  // multiplier is above 0.
  void Define(const char* cara, int altura, int multiplicador = 1, bool negrita = false,
              double escala = 1.0);
  // Copies a record, scale 1.0, creates for the multiplier.
  void Define_Registro(const LOGFONTW& registro, int multiplicador = 1);
  // Creates the platform font for multiplier trunc(m).
  void Crea(double multiplicador);
  // Deletes and creates the handle again for the stored multiplier (when one exists).
  void Recrea();
  // Deletes the handle.
  void Libera();

  const LOGFONTW& Registro() const { return registro_; }
  LOGFONTW& Registro() { return registro_; }
  bool Definido() const { return registro_.lfFaceName[0] != 0; }
  bool Creado() const { return creado_; }
  void* Handle() const { return handle_; }
  int Multiplicador() const { return multiplicador_; }
  double Escala() const { return escala_; }
  // The height the platform font was made with (0 when none was made).
  int32_t Altura_Creada() const { return altura_creada_; }

 private:
  LOGFONTW registro_;
  int multiplicador_ = 1;
  bool creado_ = false;
  void* handle_ = nullptr;
  double escala_ = 1.0;
  int32_t altura_creada_ = 0;
};
