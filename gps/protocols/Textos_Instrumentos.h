// Small helpers shared by the flight-instrument protocols: the status
// texts a transfer posts to its dialog, the cancel test and binary reads that keep every byte (NULs included).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "gps/Mensajes_Transferencia.h"

class TPuertoCom;

namespace instrumentos {

inline bool Cancelado(std::atomic<uint8_t>* cancela) { return cancela && *cancela; }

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

// One whole line of text up to the end character (cut before it; what
// follows is kept in the port's receive text for the next call): reads go
// on while bytes keep coming, and only `max_vacias` reads of `timeout` that
// bring nothing end the wait. Without an end character by then the line is
// what came; nothing at all gives -1, or with `lanza` a kind 1 failure.
// The terminal's own line reader returns after one read, which cuts the
// lines of a slow device into pieces.
int32_t Lee_Linea_Entera(TPuertoCom& puerto, DString& linea, char fin, uint32_t timeout, int max_vacias, bool lanza);

// Writes every byte; port failures are thrown.
void Escribe(TPuertoCom& puerto, const std::string& bytes);

}  // namespace instrumentos
