// Field-list texts, recorded-field declarations and value-range texts come
// from settings and IGC files: none may crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "elements/Campos.h"
#include "elements/Campos_Registrados.h"
#include "elements/TRangoValores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string texto(reinterpret_cast<const char*>(datos), n);
  const DString entrada(texto.c_str());

  TListaCampos lista;
  Texto_a_Campos(lista, entrada);
  DString salida;
  Campos_a_Texto(lista, salida);
  Aplana_Campos(lista);

  // The recorded-field list only grows during a run: bounded here so that
  // millions of runs do not make every look-up slower.
  static int registros = 0;
  if (registros < 5000 && Lee_Campo_Registrado(texto.c_str()) >= 0) ++registros;

  TRangoValores rango("Alarms");
  rango.Lee_Texto(entrada);
  rango.A_Texto(salida);
  rango.Fuera_de_Rango(1.0);
  return 0;
}
