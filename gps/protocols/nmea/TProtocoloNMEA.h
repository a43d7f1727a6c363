// Plain NMEA 0183 receivers: detection, the current fix and the position
// upload; and the NMEA dialect of radios that also report waypoint sentences.
#pragma once
#include "gps/protocols/nmea/TProtocolo_Terminal.h"

class TProtocoloNMEA : public TProtocolo_Terminal {
 public:
  TProtocoloNMEA();

  // Detection of a receiver that may be streaming already: only complete
  // sentences with a valid checksum count; a position sentence or a GSV
  // detects at once, any other valid sentence after one whole cycle (2 s or
  // Com/Comm_NNEA_Timeout, the longer) without a position. Sentences but
  // none valid: kind 1 "Error in NMEA sentence received".
  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool rapido, int32_t comando) override;
  // One GPWPL sentence per waypoint, 500 ms apart.
  void Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<uint8_t>* cancela) override;
  // Every point of every track as a GPGGA sentence, 2000 ms apart; cancel
  // ends it without an error.
  void Envia_Track(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                   std::atomic<uint8_t>* cancela) override;
  void Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, std::atomic<uint8_t>*) override;
  // "GPGGAM" when the fix has a name, else "GPGGA".
  bool Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& fix) override;
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override { datum = geoide = 1; }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Enviar_Balizas() override { return true; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;
};

class TProtocolo_Kenwood_Nmea : public TProtocoloNMEA {
 public:
  TProtocolo_Kenwood_Nmea();
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override {
    datum = 1;
    geoide = 0;
  }
  bool Puede_Enviar_Balizas() override { return false; }
};
