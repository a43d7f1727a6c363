// The live-tracking status cells: the fleet's status box on the map is
// divided into three rows of trunc(height / 3) pixels (what is left below
// them stays unpainted). Rows 0 and 1 show a channel: a short text (at most
// 4 characters of "V", "D" and the name, then the count) on a colour of its
// state; row 2 shows the position sender's status text on cyan, or on red
// when the sender reports an error.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "graphics/values/TRectIG.h"

class IDC;
class TDatosGPSActual;

// What a channel's cell shows.
struct TEstadoCanal {
  DString Nombre;
  bool V = false;
  bool D = false;
  int Estado = 0;  // 0 red, 2 white, any other green (ok) or yellow
  bool Ok = false;
  int Cuenta = -1;  // appended for states other than 0 and 2; -1 none
};

// The text of a channel's cell.
DString Texto_Celda_Canal(const TEstadoCanal& canal);
void Pinta_Celda_Canal(IDC& idc, const TRectIG& caja, const TEstadoCanal& canal, int fila);
void Pinta_Celda_Estado(IDC& idc, const TRectIG& caja, const DString& texto, const DString& error);

// A channel's cell from the fix its reader holds: the device's name (its
// protocol code when it has none), V for a fix with a climb rate, D for a
// differential fix, the link state (0 nothing, 2 connecting, 1 data), ok
// for a valid position and the satellites in use as the count.
TEstadoCanal Estado_Canal_De(const TDatosGPSActual& fix);

// Installs the cells as the fleet's status drawing: the own receiver (style
// 0) in row 0, the live-tracking channels (style 1) in row 1, the sender in
// row 2; and the moving object's icon on the thermals frame's circle.
// Start-up calls it once.
void Instala_Celdas_Seguimiento();
