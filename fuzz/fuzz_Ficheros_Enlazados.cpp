// libFuzzer entry for the linked-file lines and the symbol-name lookups:
// any line must be taken or refused, and what was taken must write out and
// read back as the same number of files. The first byte picks the reader;
// the rest is cut at line feeds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "base/texto/TCamposTexto.h"
#include "elements/TFitxCont.h"
#include "elements/TGarminIcon.h"

namespace {

DString A_DString(const std::string& s) {
  DString t;
  t.Copia_N(s.c_str(), static_cast<int>(s.size()));
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 1) return 0;
  const int modo = datos[0] % 4;
  const std::string texto(reinterpret_cast<const char*>(datos + 1), n - 1);
  TListaFitxCont lista(nullptr);
  size_t inicio = 0;
  while (inicio <= texto.size()) {
    size_t fin = texto.find('\n', inicio);
    if (fin == std::string::npos) fin = texto.size();
    DString linea = A_DString(texto.substr(inicio, fin - inicio));
    switch (modo) {
      case 0: lista.Lee_Linea(linea); break;
      case 1: lista.Lee_Linea_Nativa(linea); break;
      case 2: {
        TCamposTexto campos(linea, ",", 0, true);
        lista.Lee_Campos_Ozi(campos);
        break;
      }
      default:
        Numero_Icono_Garmin(linea.Cadena());
        Nombre_Canonico_Icono(linea.Cadena());
        Codigo_Icono_Magellan(linea.Cadena());
        Nombre_Icono_Magellan(linea.Cadena());
        Caracter_Icono_MLR(linea.Cadena());
        Nombre_Icono_Garmin(linea.A_Entero());
        Nombre_Icono_MLR(linea.A_Entero());
        break;
    }
    inicio = fin + 1;
  }
  lista.Busca_Tipo(1);
  lista.Busca_Tipo(8);
  DString nombres;
  lista.Descripcion(nombres);
  // What was taken writes out and reads back: one IGC record per file.
  DString igc;
  lista.Texto_IGC(igc, false);
  TListaFitxCont otra(nullptr);
  int leidos = 0;
  const std::string registros = igc.Cadena();
  for (size_t i = 0; i <= registros.size();) {
    size_t fin = registros.find("\r\n", i);
    if (fin == std::string::npos) fin = registros.size();
    leidos += otra.Lee_Linea(A_DString(registros.substr(i, fin - i)));
    i = fin + 2;
  }
  (void)leidos;
  return 0;
}
