// libFuzzer entry for projection import: keyword and well-known-text PRJ
// files, the projection and setup lines of MAP files and ECW names looked up
// in the program's tables must give a projection or an error, never a
// fault. The input
// is read by each: whole as a PRJ file, its first two lines as MAP lines,
// and as the ECW tables with its first line as the name looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "carpeta_fuzz.h"
#include "geodesy/Importa_Proyeccion.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "platform/files/paths.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

DString A_DString(const std::string& s) {
  DString t;
  t.Copia_N(s.c_str(), static_cast<int>(s.size()));
  return t;
}

// The part of `s` before the first line feed; `s` keeps what follows it.
std::string Corta(std::string& s) {
  size_t fin = s.find('\n');
  std::string parte = s.substr(0, fin);
  s = fin == std::string::npos ? std::string() : s.substr(fin + 1);
  return parte;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  static bool datums = [] {
    DString error;
    return Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  }();
  (void)datums;
  const std::string entrada(reinterpret_cast<const char*>(datos), n);
  DString error;
  {
    TProyeccion proyeccion;
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, entrada.data(), static_cast<int32_t>(entrada.size()));
    int datum = -1;
    Lee_Proyeccion_PRJ(proyeccion, f, error, datum);
  }
  std::string resto = entrada;
  const std::string primera = Corta(resto);
  const std::string segunda = Corta(resto);
  {
    TProyeccion proyeccion;
    Lee_Proyeccion_MAP(proyeccion, A_DString(primera), A_DString(segunda), error);
  }
  // The input is also the ECW tables, and its first line the name sought.
  plat::set_program_folder(carpeta.Ruta());
  for (const char* tabla : {"projections/ecw/project.dat", "projections/ecw/tmerc.dat", "projections/ecw/lambert2.dat"})
    carpeta.Escribe(tabla, datos, n);
  TProyeccion proyeccion;
  Lee_Proyeccion_ECW(proyeccion, A_DString(primera), error);
  Reconoce_Nombre(proyeccion, A_DString(primera));
  return 0;
}
