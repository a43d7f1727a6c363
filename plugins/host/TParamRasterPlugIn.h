// The raster options record of one plug-in raster map (owned by the raster
// viewer) and the reader of the options text a raster plug-in returns from
// LurmaPlugIn_Abre_Raster: lines "key=value", keys compared exactly.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TParamRasterPlugIn {
 public:
  TParamRasterPlugIn() = default;
  ~TParamRasterPlugIn();
  TParamRasterPlugIn(const TParamRasterPlugIn&) = delete;
  TParamRasterPlugIn& operator=(const TParamRasterPlugIn&) = delete;

  bool Paleta_Constante = true;   // "constant_palete"
  bool Cache = false;             // "cache_it"
  int32_t Cache_Dx = 0;           // "cache_dx": cache cell width
  int32_t Cache_Dy = 0;           // "cache_dy": cache cell height
  double Cache_Calidad = 0.5;     // "cache_quality"
  bool Cache_Multithread = false; // "cache_multithread": background loads
  int32_t Concurrente = 0;        // "concurrent": zone calls may overlap when nonzero
  bool Recarga = false;           // "reload" (no effect)
  Vector<double> Escalas_Capas{10, 10, true};  // "layer_scales", accumulated
  bool Barritas = true;           // "barritas": progress bars
  bool Corta_Bordes = false;      // "cutsburder"
  bool Cache_Disco = false;       // "cache_disk"
  bool Copyright = false;         // "copyright"
  int32_t Formato_Pixel = 0;      // "pixelformat"
  uint32_t* Paleta = nullptr;     // "palette": owned, Numero_Paleta entries
  int32_t Numero_Paleta = 0;      // the entries of Paleta (its own length)
  int32_t Numero_Colores = 0;     // "numcolors"
};

// Parses the options text into the record. An empty text changes nothing;
// otherwise the layer scales are emptied first. Lines split at CR and LF;
// a line without "=" or starting with it is skipped; unknown keys are
// ignored; a key given twice keeps its last value.
void Lee_Opciones_Raster(TParamRasterPlugIn& opciones, const DString& texto);
