// The list of serial ports the port choosers and the port scan work on:
// number, name "COM<n+1>" and a description of the device (the USB product
// name of the device a port maps to).
#pragma once
#include <cstdint>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TDescPuertoSerie {
 public:
  explicit TDescPuertoSerie(int32_t puerto);

  int32_t Puerto;  // -1 = COM0, 0 = COM1, ...
  DString Nombre;
  DString Descripcion;  // empty when the device has none
};

// The one list of ports.
extern VectorP<TDescPuertoSerie> Lista_Puertos_Serie;

// Rebuilds the list: the ports -1, 0, 1, 3 .. 8 (COM3 is not listed), each
// described by its device; then every port of the device table that is in
// the list takes its device's product name, or the device's file name.
void Rellena_Lista_Puertos();
// The port numbers the list holds, in its order, without touching the list
// (the scan of a connection runs on worker threads).
std::vector<int32_t> Numeros_Puertos_Serie();
// Appends "COM<n+1>" and, for a listed port, ": " and its description.
void Texto_Puerto(int32_t n, DString& salida);
// n when listed; else (and for n < 0 not listed) the first port; 0 for an empty list.
int32_t Puerto_Valido(int32_t n);
// The port after n, wrapping; the first when n is not listed; 0 for an empty list.
int32_t Puerto_Siguiente(int32_t n);
