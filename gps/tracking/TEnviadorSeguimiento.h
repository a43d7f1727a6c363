// The live-tracking sender as the moving object sees it: one program-wide
// object, created on the first position to send, that takes batches of
// position records (copied before Envia returns) and says whether it can
// take one now. The sender thread of the live-tracking service installs its
// creator; until then no sender exists and nothing is queued.
#pragma once
#include "base/core/DString.h"
#include "gps/tracking/TMLP.h"

class TEnviadorSeguimiento {
 public:
  virtual ~TEnviadorSeguimiento() = default;
  // Copies the records; the caller frees its own.
  virtual void Envia(const TMLP_data* registros, int n) = 0;
  virtual bool Listo_Para_Enviar() = 0;
  // Set after a failure the sender cannot recover from.
  virtual bool Fallo() = 0;
  // The status text of the panel (empty when it has none).
  virtual DString Texto_Estado() { return DString(); }
  // The text of the failure (empty when it left none).
  virtual DString Texto_Error() { return DString(); }
};

using TCreaEnviador = TEnviadorSeguimiento* (*)();
// Installs the creator; the sender made by an earlier one is deleted, so
// the next use creates a new one. Returns the previous creator.
TCreaEnviador Pon_Creador_Enviador(TCreaEnviador creador);
// The sender, created by the installed creator on first use when `crea`
// is set; null without a creator (or before the first use with `crea` off).
TEnviadorSeguimiento* Enviador_Seguimiento(bool crea);
// Deletes the sender (after a failure); the next use with `crea` makes a new one.
void Borra_Enviador_Seguimiento();
