// Status texts a device conversation shows in the transfer dialog
// (message 5697). Each text is posted as a heap DString that the receiver
// deletes: the conversation goes on and may change its own texts while the
// dialog still has to read the one posted.
#pragma once
#include "base/core/DString.h"
#include "gps/TEventoGPS.h"

constexpr uint32_t kMensajeTextoPuerto = 5697;

inline void Postea_Texto_Puerto(TEventoGPS* notificador, const DString& texto) {
  if (notificador) notificador->Postea(kMensajeTextoPuerto, 0, reinterpret_cast<intptr_t>(new DString(texto)));
}
