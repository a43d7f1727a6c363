// The texts a plug-in returns: its file-type declaration and the options
// text of a raster map, read as both.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/host/TFormatMapaPlugIn.h"
#include "plugins/host/TParamRasterPlugIn.h"
#include "plugins/host/TVecDatosSubtipo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input has no terminating zero, so it is copied to a string that adds one; an embedded zero
  // byte still ends the text early for both readers.
  std::string texto(reinterpret_cast<const char*>(data), size);
  TFormatMapaPlugIn p;
  // No outcome is checked here, so the queries below also run on whatever a malformed declaration
  // leaves in `p`.
  p.Lee_Declaracion(texto.c_str());
  DString ruta("\\m\\a.png");
  (void)p.Admite_Raster(ruta, true);
  (void)p.Admite_MapaVectorial(DString("a.mp"));
  TVecDatosSubtipo registro;
  DString filtro;
  p.Anyade_Filtro_Raster(registro, filtro, false);
  p.Anyade_Filtro_Track(registro, filtro);
  p.Anyade_Filtro_MapaVectorial(registro, filtro);
  (void)registro.Busca_Extension(ruta);
  DString tipos;
  p.Lista_Tipos_7(tipos);

  TParamRasterPlugIn opciones;
  Lee_Opciones_Raster(opciones, DString(texto.c_str()));
  // Reading every entry up to `Numero_Paleta` lets a memory checker catch a count larger than the
  // palette; the unsigned sum may wrap harmlessly.
  uint32_t suma = 0;
  for (int i = 0; i < opciones.Numero_Paleta; ++i) suma += opciones.Paleta[i];
  (void)suma;
  return 0;
}
