// Small helpers shared by the flight-instrument protocols: the status
// texts a transfer posts to its dialog, the cancel test and binary reads that keep every byte (NULs included).
#pragma once
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "gps/Mensajes_Transferencia.h"

class TPuertoCom;

namespace instrumentos {

inline bool Cancelado(volatile uint8_t* cancela) { return cancela && *cancela; }

// Posts a status text as a heap copy (the receiver deletes it).
inline void Texto_Estado(TEventoGPS* notificador, const char* texto, uint32_t mensaje = kMensajePuerto) {
  Postea_Texto(notificador, mensaje, DString(texto));
}

// Up to `maximo` bytes within the time-out, appended to `salida`; the count
// read (0 when nothing came). Port failures are thrown.
int32_t Lee_Bytes(TPuertoCom& puerto, uint32_t timeout, int32_t maximo, std::string& salida);

// Drops the input that arrived and was not read (the receive text too).
// Only the input: a purge of the port would also drop what was just
// written and may not have left yet.
void Vacia_Entrada(TPuertoCom& puerto);

// Writes every byte; port failures are thrown.
void Escribe(TPuertoCom& puerto, const std::string& bytes);

}  // namespace instrumentos
