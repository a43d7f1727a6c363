// The file class over a block of memory: every typed value, text item and
// block operation of TFicheroJVQ works on it unchanged. No file is ever
// opened; the mode (text or binary, read or write) is given at construction.
#pragma once
#include <cstdint>

#include "base/ficheros/TFicheroJVQ.h"

class TFicheroJVQdatos : public TFicheroJVQ {
 public:
  // An owned, growable buffer of 1000 bytes; each growth adds `extra` bytes
  // beyond the need.
  explicit TFicheroJVQdatos(int32_t modo, int32_t extra = 0);
  // Reads the caller's block, which it neither owns nor grows: any write is
  // a fatal error.
  TFicheroJVQdatos(int32_t modo, const void* bloque, int32_t longitud);
  ~TFicheroJVQdatos() override;

  // Replaces the buffer (position 0); with `propio` the object frees it
  // (delete[]) and may grow it.
  void Asigna(char* bloque, int32_t longitud, bool propio);
  // Hands the buffer and its length to the caller, who frees it with delete[].
  char* Quita_Buffer(int32_t& longitud);

  int Lee_Caracter() override;
  bool Posiciona(int64_t posicion) override;
  int64_t Retorna_Posicion() override { return posicion_; }
  int64_t Retorna_Longitud() override { return longitud_; }
  // True only after a read at the end.
  bool Fin_Fichero() override { return posicion_ > longitud_; }
  // Calls no write hook and reports to no monitor.
  bool Escribe_Bloque(const void* bloque, int64_t longitud, TMonitorProc* monitor = nullptr,
                      int32_t trozo = 0) override;
  // Past the end: the caller's bytes become zeros, the position stays, false.
  bool Lee_Bloque(void* bloque, int64_t longitud, TMonitorProc* monitor = nullptr,
                  int32_t trozo = 0) override;

  // Makes room for n bytes.
  void ActuLenMax(int64_t n);

  // The data at the position, the length, the bytes after the position.
  const char* Datos_Posicion() const { return buffer_ ? buffer_ + (posicion_ < longitud_ ? posicion_ : longitud_) : nullptr; }
  int32_t Longitud() const { return longitud_; }
  int32_t Restantes() const { return posicion_ < longitud_ ? longitud_ - posicion_ : 0; }
  int32_t Capacidad() const { return capacidad_; }

 private:
  int32_t capacidad_ = 0;
  int32_t longitud_ = 0;
  int32_t posicion_ = 0;
  char* buffer_ = nullptr;
  bool propio_ = false;
  int32_t extra_ = 0;
};
