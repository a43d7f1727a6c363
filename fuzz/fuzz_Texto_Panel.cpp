// Value texts shown in the panel's data fields come from devices and
// live-tracking servers (names, messages, field commands): fitting any bytes
// into any box, with the tab and word-break rules, must neither crash nor
// read past the text. The first byte picks the flags and the box.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/TBufferIG.h"
#include "shell/paneles/TFrameCamposMovingMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n == 0) return 0;
  static TFrameCamposMovingMap* frame = new TFrameCamposMovingMap(0);
  static TBufferIG* buffer = [] {
    auto* b = new TBufferIG;
    b->Crea(200, 120, 16);
    return b;
  }();
  if (!buffer->Tiene_DC()) return 0;
  const uint8_t control = datos[0];
  const std::string texto(reinterpret_cast<const char*>(datos + 1), n - 1);
  const uint32_t flags = (control & 3) == 0 ? 0 : (control & 3) == 1 ? 8 : 16;
  const int w = (control >> 2) % 8 * 25, h = (control >> 5) * 15;
  IDCdir idc;
  idc.Empuja_DC(buffer->Retorna_DC());
  frame->Pinta_Texto_Ajustado(idc, DString(texto.c_str()), TRectIG(0, 0, w, h), flags);
  idc.Recupera_DC();
  return 0;
}
