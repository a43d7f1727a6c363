/*
 * Keeps a file's content in one memory block, with a length and a position that reads and writes
 * share. The inherited text and typed operations reach it through the overridden virtual methods.
 * Writes pass through ActuLenMax before copying, which enlarges an owned block or raises the fatal
 * error for a borrowed one.
 */
#include "base/ficheros/TFicheroJVQdatos.h"

#include <cstring>
#include <new>

#include "base/core/Lanza_Error.h"

TFicheroJVQdatos::TFicheroJVQdatos(int32_t modo, int32_t extra)
    : capacidad_(1000), buffer_(new char[1000]), propio_(true), extra_(extra) {
  modo_ = modo;
}

TFicheroJVQdatos::TFicheroJVQdatos(int32_t modo, const void* bloque, int32_t longitud)
    : longitud_(bloque && longitud > 0 ? longitud : 0),
      buffer_(static_cast<char*>(const_cast<void*>(bloque))) {
  modo_ = modo;
}

TFicheroJVQdatos::~TFicheroJVQdatos() {
  if (propio_) delete[] buffer_;
  buffer_ = nullptr;
}

void TFicheroJVQdatos::Asigna(char* bloque, int32_t longitud, bool propio) {
  if (propio_ && buffer_ != bloque) delete[] buffer_;
  buffer_ = bloque;
  longitud_ = bloque && longitud > 0 ? longitud : 0;
  posicion_ = 0;
  // Capacity 0 sends the next non-empty write to ActuLenMax, so an owned block is reallocated even
  // for an overwrite.
  capacidad_ = 0;
  propio_ = propio;
}

char* TFicheroJVQdatos::Quita_Buffer(int32_t& longitud) {
  char* b = buffer_;
  longitud = longitud_;
  buffer_ = nullptr;
  capacidad_ = 0;
  longitud_ = 0;
  posicion_ = 0;
  // Owned with capacity 0: the next write allocates a fresh buffer.
  propio_ = true;
  return b;
}

void TFicheroJVQdatos::ActuLenMax(int64_t n) {
  if (n <= capacidad_) return;
  if (!propio_) Lanza_Error("Error, en TFicheroJVQdatos::ActuLenMax");
  // The 1000 spare bytes save reallocations: n = 1010 with no extra gives 2010, rounded down to
  // 2008.
  int64_t tamanyo = (static_cast<int64_t>(extra_) + n + 1000) & ~static_cast<int64_t>(3);
  char* nuevo = nullptr;
  int paso = 1;
  if (tamanyo <= INT32_MAX) nuevo = new (std::nothrow) char[static_cast<size_t>(tamanyo)];
  if (nuevo) {
    if (longitud_ > 0) std::memcpy(nuevo, buffer_, static_cast<size_t>(longitud_));
    paso = 3;
    delete[] buffer_;
    buffer_ = nuevo;
    capacidad_ = static_cast<int32_t>(tamanyo);
    return;
  }
  DString mensaje("Error in TFicheroJVQdatos::ActuLenMax tr=");
  mensaje += paso;
  mensaje += " siz= ";
  mensaje += static_cast<long long>(tamanyo);
  mensaje += " nuevo= ";
  mensaje += 0;
  mensaje += " tamany= ";
  mensaje += longitud_;
  Lanza_Error(mensaje);
}

int TFicheroJVQdatos::Lee_Caracter() {
  if (posicion_ < longitud_) return static_cast<unsigned char>(buffer_[posicion_++]);
  // One step past the end, taken once, lets Fin_Fichero tell the end from a stored zero byte.
  if (posicion_ == longitud_) ++posicion_;
  return 0;
}

bool TFicheroJVQdatos::Posiciona(int64_t posicion) {
  if (posicion < 0 || posicion > longitud_) return false;
  posicion_ = static_cast<int32_t>(posicion);
  return true;
}

bool TFicheroJVQdatos::Escribe_Bloque(const void* bloque, int64_t longitud, TMonitorProc*, int32_t) {
  if (longitud <= 0) return longitud == 0;
  // After a read at the end the position is length + 1; writing there would leave a gap, so it
  // appends at the length.
  int64_t inicio = posicion_ > longitud_ ? longitud_ : posicion_;
  ActuLenMax(inicio + longitud);
  std::memcpy(buffer_ + inicio, bloque, static_cast<size_t>(longitud));
  posicion_ = static_cast<int32_t>(inicio + longitud);
  if (posicion_ > longitud_) longitud_ = posicion_;
  return true;
}

bool TFicheroJVQdatos::Lee_Bloque(void* bloque, int64_t longitud, TMonitorProc*, int32_t) {
  if (longitud <= 0) return longitud == 0;
  // All or nothing: asking for 4 bytes with 3 left delivers none of them.
  if (posicion_ + longitud <= longitud_) {
    std::memcpy(bloque, buffer_ + posicion_, static_cast<size_t>(longitud));
    posicion_ += static_cast<int32_t>(longitud);
    return true;
  }
  std::memset(bloque, 0, static_cast<size_t>(longitud));
  return false;
}
