/*
 * Keeps one process-wide field catalogue behind an atomic pointer, with an empty fallback so that
 * lookups get a usable object even when none is installed.
 */
#include "graphics/TElementoGrafica.h"

std::atomic<TCatalogoCampos*> Catalogo_Campos_Global{nullptr};

// Returns the previous pointer, so a caller can restore it later; null brings back the fallback.
// Neither catalogue is deleted here.
TCatalogoCampos* Pon_Catalogo_Campos(TCatalogoCampos* catalogo) {
  return Catalogo_Campos_Global.exchange(catalogo, std::memory_order_acq_rel);
}

namespace {

// The catalogue in force while the element model has installed none.
class TCatalogoVacio : public TCatalogoCampos {
 public:
  void Nombre_Campo(int32_t, DString& texto, int) override { texto = ""; }
  int32_t Unidad_Campo(int32_t) override { return 0; }
  DString Nombre_Unidad_Campo(int32_t) override { return DString(""); }
  void Texto_a_Campos(VectorP<TDatosCampo>&, const DString&) override {}
};

}  // namespace

TCatalogoCampos& Catalogo_Campos() {
  static TCatalogoVacio vacio;
  // Acquire pairs with the release in the exchange: a thread that sees the pointer also sees the
  // catalogue's earlier initialisation.
  TCatalogoCampos* instalado = Catalogo_Campos_Global.load(std::memory_order_acquire);
  return instalado ? *instalado : vacio;
}
