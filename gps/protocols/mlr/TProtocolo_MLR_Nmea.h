// MLR receivers and flight instruments in NMEA mode: identification and
// track-memory queries in "$PMLR" sentences (whose last field is a four-digit
// byte sum, not an NMEA checksum), the track log as "WPL" sentences named
// "TR" and the point number, waypoints and routes as "WPL" and "RTE".
// TProtocoloMLR adds the binary bulk mode; the loggers of the family differ
// in names, rates and a few operations.
#pragma once
#include "gps/protocols/nmea/TProtocoloNMEA.h"

class TBalizasBase;
class TMensajeNMEA;

// Appends to a text ending with a comma the sum of all its bytes (each a
// signed 8-bit value) as "%04X" of its low 16 bits, then CR LF:
// "$PMLR,06,00," becomes "$PMLR,06,00,02A9\r\n".
DString& Anyade_Checksum_MLR(DString& texto);

// The answers of MLR receivers, read from their parsed sentences (`linea`
// is the raw line, the detail of the errors, TErrorPr of kind 1).
// The identification: false for a sentence that is not "PMLR"; "Error
// MLR-16" when it is not "IDGPS", "Error MLR-18 > n" with fewer than 4
// fields. A serial starting with the byte 0xFF (erased memory) is emptied.
bool Lee_IDGPS_MLR(const TMensajeNMEA& m, const DString& linea, DString& modelo, DString& version, DString& serie);
// The point count of the current track ("NUMTRACKPOINTS", field 2).
int32_t Lee_Puntos_Track_MLR(const TMensajeNMEA& m, const DString& linea);
// The point count of a numbered track: field 3 of a "PMLR" sentence of 5
// fields or more, else "Error MLR-79".
int32_t Lee_Puntos_Track_N_MLR(const TMensajeNMEA& m, const DString& linea);
// The track count of a "NUMTRACKS" answer; -1 for any other sentence.
int32_t Lee_Numero_Tracks_MLR(const TMensajeNMEA& m);
// The start time of a "TRACKINFO" answer (field 4, yymmddhhmmss) as
// "yyyy-mm-dd hh:mm:ss"; false for any other sentence.
bool Lee_Info_Track_MLR(const TMensajeNMEA& m, DString& texto);

class TProtocolo_MLR_Nmea : public TProtocoloNMEA {
 public:
  TProtocolo_MLR_Nmea();

  // Identification: the model (IDGPS field 3, then fields 6 and 7), and the
  // version (field 5) and serial (field 4) in Texto_Dispositivo1 and 2.
  // `espera`: 8 empty reads a sentence, else 1. A receiver that never
  // answers (a plain NMEA stream) is given up after 100 foreign sentences,
  // with an empty model.
  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool espera, int32_t comando) override;
  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  // The track log in NMEA mode, from "TR0000" until the receiver starts over.
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool, int32_t) override;
  // "WPL" waypoints until a name comes again.
  void Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                        std::atomic<uint8_t>* cancela) override;
  void Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<uint8_t>* cancela) override;
  // The waypoints, then (n - 1) / 5 + 1 "RTE" sentences of five waypoints.
  void Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto, std::atomic<uint8_t>* cancela) override;
  void Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*) override {}

  // The points a track of the receiver holds: fixed by the class unless the
  // receiver answers track-memory queries; track 0 = the current track.
  virtual int32_t Capacidad_Track(TPuertoCom* puerto, int32_t track);

  // Back to NMEA mode at the preferred rate (4800): reopened when needed,
  // the mode command, 150 ms, the input purged.
  void Vuelve_Modo_NMEA(TPuertoCom& puerto);

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return 4800; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override {
    datum = 1;
    geoide = 0;
  }
  bool Puede_Identificar() override { return false; }
  bool Puede_Descargar_Tracks() override { return true; }
  bool Puede_Enviar_Track() override { return true; }
  bool Puede_Descargar_Balizas() override { return true; }
  bool Puede_Enviar_Rutas() override { return true; }

  // The receiver answers track-memory queries.
  uint8_t Memoria_Track = 0;

 protected:
  // One line (up to `vacias` empty reads) parsed into the sentence; the
  // parse error is thrown as it is.
  void Lee_Sentencia(TPuertoCom& puerto, TMensajeNMEA& m, DString& linea, int32_t vacias = 8);
  // Sends a text as it is.
  static void Envia_Texto(TPuertoCom& puerto, const DString& texto);
  // The waypoints as MLR "GPWPL" sentences, 500 ms apart.
  void Envia_Lista(TEventoGPS* notificador, const TBalizasBase& balizas, TPuertoCom& puerto,
                   std::atomic<uint8_t>* cancela, bool total);

  // Capacidad_Track of a receiver that is not asked.
  int32_t Capacidad_Fija = 8000;
};
