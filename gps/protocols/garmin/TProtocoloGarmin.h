// Garmin receivers over the serial packet link: identification with the
// capability table, waypoint, route and track transfers both ways (track
// headers, laps and course headers included), the current position as a
// position/velocity/time stream or by single requests, the clock and power off.
//
// Accuracy: waypoints, routes and tracks downloaded from the emulated
// receiver equal gpsbabel's download of it, names and times included and
// positions within 2e-9 degrees, and gpsbabel's uploads read back as sent
// (tests GarminGpsbabel.DownloadsEqualTheirs and UploadsReadBackAsSent).
#pragma once
#include <cstdint>

#include "gps/TProtocolo.h"
#include "gps/protocols/garmin/TEnlaceGarmin.h"
#include "gps/protocols/garmin/TRegistrosGarmin.h"

class TVolGPS;

// The question asked before a track upload: the header name to send, on the
// user-interface thread; false to send nothing. The transfer dialogs'
// `Pide_Nombre_Track` by default; null sends the track's file name.
typedef bool (*TFuncionNombreTrack)(TVolGPS& track, DString& nombre);
TFuncionNombreTrack Pon_Funcion_Nombre_Track(TFuncionNombreTrack funcion);

// Packet ids of the application layer.
enum : uint16_t {
  kPidComando = 10,
  kPidTransferenciaCompleta = 12,
  kPidFecha = 14,
  kPidPosicion = 17,
  kPidRegistros = 27,
  kPidPideUnidad = 28,
  kPidCabeceraRuta = 29,
  kPidPuntoRuta = 30,
  kPidPuntoTrack = 34,
  kPidBaliza = 35,
  kPidUnidad = 38,
  kPidPuntoRutaL2 = 39,
  kPidBalizaL2 = 43,
  kPidPVT = 51,
  kPidEnlaceRuta = 98,
  kPidCabeceraTrack = 99,
  kPidSatelites = 114,
  kPidVuelta = 149,
  kPidProductoExtendido = 248,
  kPidArrayProtocolos = 253,
  kPidPideProducto = 254,
  kPidProducto = 255,
  kPidCabeceraCurso = 1064,
  kPidPuntoCurso = 1065,
};

// Command values (packet 10).
enum : uint16_t {
  kOrdenAborta = 0,
  kOrdenPosicion = 2,
  kOrdenRutas = 4,
  kOrdenHora = 5,
  kOrdenTracks = 6,
  kOrdenBalizas = 7,
  kOrdenApaga = 8,
  kOrdenUnidad = 14,
  kOrdenEmpiezaPVT = 49,
  kOrdenVueltas = 117,
};

class TProtocoloGarmin : public TProtocolo {
 public:
  TProtocoloGarmin();

  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool rapido, int32_t comando) override;
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool separa, int32_t comando) override;
  void Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<uint8_t>* cancela) override;
  void Envia_Track(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                   std::atomic<uint8_t>* cancela) override;
  void Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                        std::atomic<uint8_t>* cancela) override;
  void Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto, std::atomic<uint8_t>* cancela) override;
  void Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                      std::atomic<uint8_t>* cancela) override;
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                             bool espera, TErrorPr& error, TEventoGPS* notificador) override;
  void Apaga_Dispositivo(TPuertoCom& puerto) override;
  // The receiver's stored tracks are not listed: the list is emptied.
  void Lista_Tracks(TPuertoCom& puerto, TVectorTracksDisp& lista) override;
  // Sets the receiver's clock from the waypoint's time (D600).
  void Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza) override;

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return 9600; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {9600};
    defecto = 9600;
  }
  bool Puede_Identificar() override { return true; }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Pedir_Posicion() override { return true; }
  bool Puede_Descargar_Tracks() override { return true; }
  bool Puede_Enviar_Track() override { return true; }
  bool Puede_Enviar_Balizas() override { return true; }
  bool Puede_Descargar_Balizas() override { return true; }
  bool Puede_Enviar_Rutas() override { return true; }
  bool Puede_Descargar_Rutas() override { return true; }
  bool Puede_Comando_1011(int32_t) override { return true; }
  bool Puede_Apagar() override { return true; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }

  // One step of a track download: reads one packet into the list; true
  // when the download has ended. `actual` is the track being filled.
  bool Lee_Record_Track(TEventoGPS* notificador, TVecVuelos& tracks, TVolGPS*& actual, TPuertoCom& puerto,
                        bool separa);

  TProtCaps Caps;
  uint8_t PVT_Activo = 0;

 private:
  void Envia_Orden(TPuertoCom& puerto, uint16_t orden, bool salta_uno = false, int intentos = 1);
  void Envia_Registros(TEventoGPS* notificador, TPuertoCom& puerto, int32_t cuenta);
  void Envia_Registro_Baliza(TPuertoCom& puerto, const TBaliza& baliza, bool en_ruta);
  void Envia_Transfer_Complete(TPuertoCom& puerto, uint16_t valor);
  void Lee_Vueltas(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela);
  bool Lee_PVT_Stream(TDatosGPSActual& fix, TPuertoCom& puerto, std::atomic<uint8_t>* cancela);
  void Lee_Posicion_Simple(TDatosGPSActual& fix, TPuertoCom& puerto);
};
