// libFuzzer entry for the coordinate-text parsers: any text must be read or
// refused, and whatever was read must format again, without touching memory
// outside the texts. The input's first byte picks the notation; the rest is
// cut at line feeds into the texts handed to the parsers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/Textos_Coordenadas.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

bool hay_datums = false;

DString A_DString(const std::string& s) {
  DString t;
  t.Copia_N(s.c_str(), static_cast<int>(s.size()));
  return t;
}

// Formats a point in every notation and system the parsers feed.
void Escribe(const TPuntoCoord& p) {
  DString t;
  for (int modo = 0; modo <= 5; ++modo) Texto_Lat_Lon(p, t, modo & 1, modo);
  Texto_IGC(p, t);
  if (hay_datums && p.Tiene_Posicion()) {
    Texto(p, 0, t, false);
    t = "";
    Escribe_Texto(p, t, " ", 0);
    Escribe_Texto(p, t, ",", 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DString error;
  hay_datums = Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n == 0) return 0;
  Pon_Modo_Grados_Configurado(datos[0] % 6);
  std::vector<DString> textos;
  std::string actual;
  for (size_t i = 1; i < n; ++i) {
    if (datos[i] == '\n') {
      textos.push_back(A_DString(actual));
      actual.clear();
    } else {
      actual += static_cast<char>(datos[i]);
    }
  }
  textos.push_back(A_DString(actual));
  while (textos.size() < 3) textos.emplace_back();

  DString error;
  bool latitud = false;
  double valor = 0;
  for (const DString& t : textos) {
    Lee_Coordenada_Texto(t, latitud, valor, error);
    Valor_Con_Signo(t);
    TPuntoCoord p;
    if (Lee_IGC(p, t)) Escribe(p);
    if (Lee_GMS_Puntos(p, t)) Escribe(p);
    TZonaUTM zona;
    Lee_Zona_UTM(zona, t.Cadena());
    Zona_UTM_a_Texto(zona, error);
    if (Lee_Texto(p, t, " ,;", 1)) Escribe(p);
    if (hay_datums && Lee_Texto(p, t, " ,;", 0)) Escribe(p);
  }
  TPuntoCoord p;
  if (Lee_Lat_Lon_Textos(p, textos[0], textos[1], error)) Escribe(p);
  if (Lee_Parte(datos[0] & 1, valor, textos[0], textos[1], textos[2], datos[0] & 2 ? -1 : 1, error, datos[0] & 4))
    Escribe(TPuntoCoord(valor, valor / 2));
  TPuntoUTM u;
  if (Lee_Campos(u, textos[0], textos[1], textos[2], error)) {
    Texto_UTM(u, error, ' ');
    if (hay_datums) {
      p.Asigna_UTM(u);
      Escribe(p);
    }
  }
  return 0;
}
