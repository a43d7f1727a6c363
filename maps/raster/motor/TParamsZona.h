// The request handed to every zone read of a raster viewer: where the zone
// goes (a bitmap or a device), how it may be loaded, and what the read
// reports back (result, error text, mean load progress, the source's scale).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "graphics/values/TColorIG.h"

class IDC;
class TDibIG;
class TMatriz3;
class TMonitorProc;

// Called with its context and -1.0 when a background cell load starts and
// when it ends, so that the owner can ask for a repaint.
struct TNotificacionZona {
  void (*funcion)(void* contexto, float valor) = nullptr;
  void* contexto = nullptr;
  void Llama(float valor) const {
    if (funcion) funcion(contexto, valor);
  }
};

class TParamsZona {
 public:
  // Destination bitmap (created to the destination size when empty), not owned.
  TDibIG* dib = nullptr;
  // Destination device, not owned.
  IDC* idc = nullptr;
  // Handed unchanged to plug-in zone reads.
  uint8_t flag_plugin = 0;
  // Progress and cancel, not owned.
  TMonitorProc* monitor = nullptr;
  const TNotificacionZona* notificacion = nullptr;
  // Device drawing treats this colour as transparent.
  const TColorIG* color_transparente = nullptr;
  // False: every cell is ready before the read returns; true: cells may
  // load in the background.
  bool multithread = true;
  int32_t reservado = 0;
  // The failure text of the read.
  DString error;
  // Mean load progress of the cells drawn: 1.0 complete, 0.02 not requested.
  double progreso_medio = 1.0;
  // 0 nothing drawn, 1 copied into `dib`, 2 drawn on the device.
  int32_t resultado = 0;
  // A scale the source reports with the zone; -1.0 none.
  double escala_informada = -1.0;
  // Draws the loading marker over incomplete cells and cells with a message.
  bool muestra_carga = true;
  // Handed unchanged (the block by address) to plug-in zone reads.
  int32_t entero_plugin = 0;
  uint32_t bloque_plugin[4] = {0, 0, 0, 0};
  // The tiled cache neither creates nor loads missing cells.
  bool solo_buscar = false;
  // Alpha blending on the device; the coarser-layer fallback works on a 16-bit copy.
  bool mezcla = false;
  // Each cell is drawn through this transform combined with its own placement.
  const TMatriz3* transformacion_celda = nullptr;
  // With the device: image pixels to device pixels; limits the reduction.
  const TMatriz3* matriz_vista = nullptr;
  int32_t reservados[3] = {0, 0, 0};
};
