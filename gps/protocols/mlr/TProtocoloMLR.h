// MLR receivers with the binary bulk mode: tracks and waypoints come as
// binary packets at 19200 or 38400 baud (TPaqueteMLR.h) after a mode
// command; routes as NMEA sentences. The receiver is sent back to NMEA mode
// at 4800 baud after every binary download, also a failed one, so that the
// next connection finds it there.
#pragma once
#include <functional>

#include "gps/protocols/mlr/TProtocolo_MLR_Nmea.h"

class TPaqueteMLR;
class TTracksDisp;

class TProtocoloMLR : public TProtocolo_MLR_Nmea {
 public:
  TProtocoloMLR();

  // Binary track download of the chosen track (`track` > 0), or of the
  // current one.
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool, int32_t track) override;
  void Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                        std::atomic<uint8_t>* cancela) override;
  // The NMEA upload, then the device's waypoints downloaded and compared.
  void Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<uint8_t>* cancela) override;
  // With the receiver in its waypoint and route mode: "WPL" and "RTE".
  void Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                      std::atomic<uint8_t>* cancela) override;
  void Apaga_Dispositivo(TPuertoCom&) override;

  // The binary rate for a profile rate: 19200 and 38400 kept, any other 38400.
  virtual int32_t Ajusta_Velocidad(int32_t velocidad);
  // Whether a download may go on after a receive error: never in this family.
  virtual bool Tolera_Error(int32_t, const TErrorPr&) { return false; }
  // With the port: only receivers whose identification names "SP24XC".
  bool Puede_Descargar_Balizas(TPuertoCom* puerto);

  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;
  bool Puede_Identificar() override { return true; }
  bool Puede_Descargar_Balizas() override { return true; }
  bool Puede_Descargar_Rutas() override { return true; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override {
    datum = 1;
    geoide = 0;
  }

  // Decoded altitudes are pressure altitudes.
  uint8_t Altitud_Barometrica = 0;

 protected:
  // Moves the port to the binary rate (no reopening at 4800); milliseconds taken.
  int32_t Cambia_Velocidad(TPuertoCom& puerto, int32_t velocidad);
  // A binary download: the mode command, the rate, the start packet of
  // `tipo` ("Error MLR-<error_inicio>" without it), every data packet to
  // `datos` ("Error MLR-<error_inicio + 1>" for any other kind) until the
  // end packet, then `fin`; back to NMEA mode afterwards, also after a failure.
  void Descarga_Binaria(TEventoGPS* notificador, TPuertoCom& puerto, std::atomic<uint8_t>* cancela, const char* comando,
                        int32_t velocidad, char tipo, int32_t error_inicio,
                        const std::function<void(const TPaqueteMLR&)>& datos, const std::function<void()>& fin);
};

// Loggers of the family: no current position, no uploads; the identifier
// can be set and the tracks deleted.
class TProtocolo_Log_It : public TProtocoloMLR {
 public:
  TProtocolo_Log_It();
  int32_t Ajusta_Velocidad(int32_t velocidad) override;
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;
  void Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) override;
  // The identifier padded with blanks and cut to nine characters.
  void Pon_Nombre_Dispositivo(const DString& nombre, TPuertoCom& puerto) override;
  void Borra_Tracks(TPuertoCom& puerto) override;
  bool Puede_Posicion_Actual() override { return false; }
  bool Puede_Enviar_Track() override { return false; }
  bool Puede_Enviar_Balizas() override { return false; }
  bool Puede_Descargar_Balizas() override { return false; }
  bool Puede_Enviar_Rutas() override { return false; }
  bool Puede_Descargar_Rutas() override { return false; }
  bool Puede_Borrar_Tracks() override { return true; }
  bool Puede_Poner_Nombre() override { return true; }
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override { datum = geoide = 0; }
};

class TProtocolo_MuzzyLogger : public TProtocolo_Log_It {
 public:
  TProtocolo_MuzzyLogger();
  // The receiver's tracks, each named by its start time (a receiver with
  // fewer than two tracks lists none).
  void Lista_Tracks(TPuertoCom& puerto, TVectorTracksDisp& lista) override;
};

class TProtocolo_Tracklogger : public TProtocolo_Log_It {
 public:
  TProtocolo_Tracklogger();
  int32_t Ajusta_Velocidad(int32_t velocidad) override;
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;
};

class TProtocolo_Renschler : public TProtocoloMLR {
 public:
  TProtocolo_Renschler();
  int32_t Capacidad_Track(TPuertoCom*, int32_t) override { return 50000; }
  void Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) override;
  bool Puede_Posicion_Actual() override { return false; }
  bool Puede_Enviar_Track() override { return false; }
  bool Puede_Enviar_Balizas() override { return false; }
  bool Puede_Descargar_Balizas() override { return false; }
  bool Puede_Enviar_Rutas() override { return false; }
  bool Puede_Descargar_Rutas() override { return false; }
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override { datum = geoide = 0; }
};
