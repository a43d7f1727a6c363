// Compiled by a CTest test, not linked: an element class that means to
// override the display name. With CASO_MAL the index has the wrong type
// and the class only hides the base operation, which the element warnings
// turn into an error; with CASO_BIEN it compiles.
#include "elements/TElementoGPS.h"

class TElementoPrueba : public TElementoGPS {
 public:
  TElementoPrueba() : TElementoGPS(ELEMENTO_AUXILIAR) {}
#if defined(CASO_MAL)
  void Nombre(DString& texto, int indice) { (void)indice; texto = "x"; }
#else
  void Nombre(DString& texto, int64_t indice) override { (void)indice; texto = "x"; }
#endif
};

int main() {
  TElementoPrueba e;
  DString t;
  e.Nombre(t, 1);
  return 0;
}
