// The list of serial ports the port choosers and the port scan work on:
// number, name "COM<n+1>" and what the port is: the device path it maps to
// and the device's USB product name or stable by-id name, or that nothing
// is connected there.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TDescPuertoSerie {
 public:
  explicit TDescPuertoSerie(int32_t puerto);

  int32_t Puerto;  // 0 = COM1, 1 = COM2, ...
  DString Nombre;
  DString Descripcion;  // Descripcion_Puerto
};

// The one list of ports.
extern VectorP<TDescPuertoSerie> Lista_Puertos_Serie;

// Rebuilds the list: COM1 to COM9 (ports 0 to 8) whether a device is there
// or not, every port a present serial device maps to (ttyUSB*, ttyACM*,
// rfcomm*), and every port whose device was set (a pseudo-terminal, a
// by-id path); in port order.
void Rellena_Lista_Puertos();
// The port numbers the list holds, in its order, without touching the list
// (the scan of a connection runs on worker threads).
std::vector<int32_t> Numeros_Puertos_Serie();
// What port n is: "/dev/ttyUSB6 (USB GNSS receiver)", "/dev/pts/3",
// "/dev/ttyUSB2 (not connected)"; empty for a negative n.
std::string Descripcion_Puerto(int32_t puerto);
// Appends "COM<n+1>" and, for a listed port, ": " and its description.
void Texto_Puerto(int32_t n, DString& salida);
// n when listed; else (and for n < 0 not listed) the first port; 0 for an empty list.
int32_t Puerto_Valido(int32_t n);
// The port after n, wrapping; the first when n is not listed; 0 for an empty list.
int32_t Puerto_Siguiente(int32_t n);
