// Messages and small helpers shared by the flight-instrument protocols:
// the status texts and item notices a transfer posts to its dialog, the
// cancel test and binary reads that keep every byte (NULs included).
#pragma once
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "gps/TEventoGPS.h"

class TPuertoCom;

namespace instrumentos {

constexpr uint32_t kMensajeTextoPuerto = 5689;  // lparam: a text that stays valid (not owned)
constexpr uint32_t kMensajeTextoEstado = 5697;  // lparam: a text that stays valid (not owned)
constexpr uint32_t kMensajeRecibido = 5698;     // one item received

inline bool Cancelado(volatile uint8_t* cancela) { return cancela && *cancela; }

// Posts a status text. The text must outlive the message: protocols pass
// literals or texts they keep.
inline void Texto_Estado(TEventoGPS* notificador, const char* texto, uint32_t mensaje = kMensajeTextoEstado) {
  Postea_Evento(notificador, mensaje, 0, reinterpret_cast<intptr_t>(texto));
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
