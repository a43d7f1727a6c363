/*
 * Holds a font record and makes its platform font on demand through one maker shared by all
 * descriptors. Define and Define_Registro fill the record and can go on to Crea, which scales the
 * height and asks the maker for a handle. Libera gives the handle back but keeps the record,
 * multiplier and scale, so Recrea can build the font again. The maker pointer is atomic, while
 * each descriptor has a handle of its own.
 */
#include "graphics/values/TFontIG.h"

#include <atomic>
#include <cstring>
#include <string>

#include "base/core/DString.h"
#include "platform/system/codepage.h"

namespace {
std::atomic<TFabricaFontsIG*> Fabrica_Fonts{nullptr};

void Limpia_Registro(LOGFONTW& r) { std::memset(&r, 0, sizeof r); }
}  // namespace

TFabricaFontsIG* Pon_Fabrica_Fonts(TFabricaFontsIG* fabrica) { return Fabrica_Fonts.exchange(fabrica); }

TFontIG::TFontIG() { Limpia_Registro(registro_); }

// The handle is not copied, because two owners would delete it twice. The copy starts uncreated
// and needs its own Crea.
TFontIG::TFontIG(const TFontIG& otro)
    : registro_(otro.registro_), multiplicador_(otro.multiplicador_), escala_(otro.escala_) {}

TFontIG& TFontIG::operator=(const TFontIG& otro) {
  if (this == &otro) return *this;
  Libera();
  registro_ = otro.registro_;
  multiplicador_ = otro.multiplicador_;
  escala_ = otro.escala_;
  return *this;
}

TFontIG::~TFontIG() { Libera(); }

void TFontIG::Define(const char* cara, int altura, int multiplicador, bool negrita, double escala) {
  Libera();
  Limpia_Registro(registro_);
  const char* nombre = Pagina_Codigos_Actual == 932 ? "MS Shell Dlg" : (cara ? cara : "");
  std::u16string w = plat::to_utf16(nombre, Pagina_Codigos_Actual);
  size_t n = w.size() < 31 ? w.size() : 31;
  // At most 31 units are copied, so the zero left by the cleared record still ends the name.
  for (size_t i = 0; i < n; i++) registro_.lfFaceName[i] = w[i];
  registro_.lfHeight = altura;
  registro_.lfWeight = negrita ? 700 : 0;
  registro_.lfCharSet = 1;
  multiplicador_ = multiplicador;
  escala_ = escala;
  if (multiplicador > 0) Crea(multiplicador);
}

void TFontIG::Define_Registro(const LOGFONTW& registro, int multiplicador) {
  Libera();
  registro_ = registro;
  registro_.lfFaceName[31] = 0;
  escala_ = 1.0;
  Crea(multiplicador);
}

void TFontIG::Crea(double multiplicador) {
  int m = static_cast<int>(multiplicador);
  if (creado_ && m != multiplicador_) Libera();
  if (creado_ || !Definido()) return;
  multiplicador_ = m;
  LOGFONTW copia = registro_;
  double producto = static_cast<double>((m - 1) * registro_.lfHeight);
  // With height -12, multiplier 3 and scale 0.5 this gives 2 * -12 * 0.5 - 12 = -24; multiplier 1
  // leaves the height as it is.
  copia.lfHeight = static_cast<int32_t>(producto * escala_ + registro_.lfHeight);
  altura_creada_ = copia.lfHeight;
  TFabricaFontsIG* fabrica = Fabrica_Fonts.load();
  handle_ = fabrica ? fabrica->Crea(copia) : nullptr;
  // Set even for a null handle, so later calls with the same multiplier return early.
  creado_ = true;
}

void TFontIG::Recrea() {
  if (!creado_) return;
  int m = multiplicador_;
  Libera();
  Crea(m);
}

void TFontIG::Libera() {
  if (handle_) {
    TFabricaFontsIG* fabrica = Fabrica_Fonts.load();
    if (fabrica) fabrica->Borra(handle_);
  }
  handle_ = nullptr;
  creado_ = false;
  altura_creada_ = 0;
}
