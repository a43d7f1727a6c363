// What is particular to one segment of a track: the segment starts at the
// track point that owns the record and runs to the next point that owns one.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TRectCoord;
class TListaFitxCont;

class TDatosTramoTrack {
 public:
  TDatosTramoTrack() = default;
  virtual ~TDatosTramoTrack();
  TDatosTramoTrack(const TDatosTramoTrack&) = delete;
  TDatosTramoTrack& operator=(const TDatosTramoTrack&) = delete;

  // Colour, width, width in metres and style all unset.
  bool Es_Defecto() const { return Color == 0xFFFFFFFFu && Ancho <= 0 && Ancho_Metros <= 0 && Estilo < 0; }
  // Default and also without a name and without linked files: nothing to store
  // in a text track file.
  bool Es_Vacio() const;
  // Copies colour, name, widths and style; extent and linked files stay.
  void Copia_Valores(const TDatosTramoTrack& otro);

  uint32_t Color = 0xFFFFFFFFu;  // 0x00BBGGRR; all bits set: the track's colour
  DString Nombre;
  int16_t Ancho = -1;            // pixels; 0 or less: the track's width
  float Ancho_Metros = -1.0f;    // 0 or less: none
  int16_t Estilo = -1;           // line-style code; below 0: the track's style
  TRectCoord* Rectangulo = nullptr;  // the stored extent, owned by the track drawing
  TListaFitxCont* Ficheros = nullptr;  // owned; created on demand
};
