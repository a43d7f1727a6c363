// The messages a GPS command's thread and its protocol post to the transfer
// dialog. A heap text is a DString made with new by the sender and deleted
// by the receiver; the status lines (5689, 5697) are heap texts too, so no
// thread ever writes a buffer the interface is reading.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "gps/TEventoGPS.h"

constexpr uint32_t kMensajeConectado = 5684;       // wparam: heap text, the device model
constexpr uint32_t kMensajeError = 5685;           // wparam: heap text, the error; the dialog ends
constexpr uint32_t kMensajeFin = 5686;             // wparam: 1 success / 0 failure; lparam: heap text
constexpr uint32_t kMensajeEstado = 5689;          // wparam: heap text, a status line
constexpr uint32_t kMensajeBalizasHechas = 5696;   // the waypoint part of command 8 ended
constexpr uint32_t kMensajePuerto = 5697;          // wparam: heap text, a port or status line
constexpr uint32_t kMensajeItem = 5698;            // an item received (not acted on)
constexpr uint32_t kMensajeEligeTrack = 5699;      // wparam: int32_t* holding -33; lparam: TVectorTracksDisp*
constexpr uint32_t kMensajeBalizasMLR = 5700;      // not acted on
constexpr uint32_t kMensajeSatelites = 5701;       // wparam: text (not owned); lparam: bit 0 fix, bit 1 receiving

// The answer a track chooser has not given yet.
constexpr int32_t kSinEleccion = -33;
// The chooser's answers besides a track index: all tracks, and cancel.
constexpr int32_t kTodosLosTracks = -1;
constexpr int32_t kEleccionCancelada = -2;

// Posts a heap copy of the text with wparam; nothing without a notifier.
inline void Postea_Texto(TEventoGPS* notificador, uint32_t mensaje, const DString& texto) {
  if (notificador) notificador->Postea(mensaje, reinterpret_cast<intptr_t>(new DString(texto)), 0);
}
