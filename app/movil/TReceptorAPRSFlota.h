// Hands the stations an APRS receiver decodes to the fleet: each becomes
// (or moves) the moving object of its call sign on one channel, and the
// interface is told that new data arrived. Installed on the APRS protocol
// of a channel whose reader does not hand the fixes itself; every call
// comes from that reader's thread.
#pragma once
#include "gps/protocols/aprs/TProtocolo_APRS.h"

class TControlFlota;
class TEventoGPS;

class TReceptorAPRSFlota : public TReceptorEstacionesAPRS {
 public:
  TReceptorAPRSFlota(TControlFlota& flota, int canal, TEventoGPS* notificador)
      : flota_(flota), canal_(canal), notificador_(notificador) {}
  void Estacion_APRS(const TDatosGPSActual& fix) override;

 private:
  TControlFlota& flota_;
  int canal_;
  TEventoGPS* notificador_;
};
