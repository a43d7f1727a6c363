// Hand-held receivers that speak the "PMGN" command dialect of NMEA 0183:
// identification, track log, waypoint and route downloads with per-sentence
// acknowledgements ("PMGNCSM"), uploads and deletions. The current position
// comes from the receiver's ordinary NMEA output, as for any terminal.
//
// Cost (bench/gps/magellan.cpp, release build): 100,000 track-log lines
// read into a track in about 220 ms (450,000 lines a second), 13 times
// gpsbabel's rate on the same lines. Accuracy: waypoints and track points
// downloaded from the emulated receiver agree with gpsbabel's download of it
// within 1e-6 degrees, and gpsbabel reads what the uploads sent within the
// lines' 0.0005 minutes (tests MagellanGpsbabel.DownloadsTheSameAsWeDo and
// ReadsWhatOurUploadsSent).
#pragma once
#include "gps/protocols/nmea/TProtocolo_Terminal.h"

class TMensajeNMEA;
class TBalizasBase;

class TProtocoloMagellan : public TProtocolo_Terminal {
 public:
  TProtocoloMagellan();

  // The USB port is refused untouched; otherwise the identification loop
  // of TProtocolo, then DTR raised.
  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  // `espera`: keep asking until the receiver answers (8 empty reads a
  // sentence, else 2).
  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool espera, int32_t comando) override;
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool, int32_t) override;
  void Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                        std::atomic<uint8_t>* cancela) override;
  void Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                      std::atomic<uint8_t>* cancela) override;
  void Envia_Track(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>*) override;
  void Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<uint8_t>* cancela) override;
  void Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto, std::atomic<uint8_t>* cancela) override;
  void Borra_Tracks(TPuertoCom& puerto) override { Envia_Comando(puerto, "DELETE", "TRACK"); }
  void Borra_Balizas(TPuertoCom& puerto) override { Envia_Comando(puerto, "DELETE", "WAYPOINT"); }
  void Borra_Rutas(TPuertoCom& puerto) override { Envia_Comando(puerto, "DELETE", "ROUTE"); }

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;
  bool Puede_Identificar() override { return true; }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Descargar_Tracks() override { return true; }
  bool Puede_Enviar_Track() override { return true; }
  bool Puede_Enviar_Balizas() override { return true; }
  bool Puede_Descargar_Balizas() override { return true; }
  bool Puede_Enviar_Rutas() override { return true; }
  bool Puede_Descargar_Rutas() override { return true; }
  bool Puede_Borrar_Tracks() override { return true; }
  bool Puede_Borrar_Balizas() override { return true; }
  bool Puede_Borrar_Rutas() override { return true; }
  bool Admite_USB() override { return true; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }

  // "$PMGNCMD," the command word and the optional argument.
  void Envia_Comando(TPuertoCom& puerto, const char* comando, const char* argumento = nullptr);
  // "$PMGNCSM," and the two checksum characters of the sentence acknowledged.
  void Envia_Confirmacion(TPuertoCom& puerto, const DString& checksum);
  // One waypoint as "PMGNWPL", then 500 ms.
  void Envia_Baliza_PMGNWPL(TPuertoCom& puerto, const TBaliza& baliza);

 private:
  // The waypoints of a file or a route, 500 ms apart; cancel is looked at
  // after each one.
  void Envia_Lista(TEventoGPS* notificador, const TBalizasBase& balizas, TPuertoCom& puerto,
                   std::atomic<uint8_t>* cancela);
  // One line (up to `vacias` empty reads) parsed into the sentence; the
  // parse error is thrown as it is.
  void Lee_Sentencia(TPuertoCom& puerto, TMensajeNMEA& m, DString& linea, int32_t vacias = 8);
  // The next sentence of a download; the user's cancel fails it first.
  void Lee_Siguiente(TPuertoCom& puerto, TMensajeNMEA& m, DString& linea, std::atomic<uint8_t>* cancela);
};
