// The real-time reader of one channel as the fleet sees it: made for a
// channel (0 own GPS, 1 friends, 2 broadcast) and the fleet, started with a
// notifier, stopped and waited for, and asked for its newest fix. On its own
// thread it reads fixes and hands them to the fleet (Pon_Dato_Actual, then
// Nuevo_Punto_Canal) and posts message 5202. The reader thread of the
// protocols installs its creator; without one no channel can start.
#pragma once
#include "gps/TDatosGPSActual.h"
#include "gps/TEventoGPS.h"

class TControlFlota;

class TLectorTiempoReal {
 public:
  virtual ~TLectorTiempoReal() = default;
  // False when the thread could not be started.
  virtual bool Inicia(TEventoGPS* notificador) = 0;
  // Returns once the thread has ended.
  virtual void Para_y_Espera() = 0;
  // A copy of the newest fix.
  virtual TDatosGPSActual Dato_Actual() = 0;
};

using TCreaLector = TLectorTiempoReal* (*)(int canal, TControlFlota* flota);
// Installs the creator; returns the previous one.
TCreaLector Pon_Creador_Lector(TCreaLector creador);
TLectorTiempoReal* Crea_Lector(int canal, TControlFlota* flota);
