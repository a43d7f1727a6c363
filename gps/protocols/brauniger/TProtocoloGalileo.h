// Flight instruments of the Brauniger family (and the Flytech 5030, which
// speaks the same protocol): "PBR" sentences identify the instrument, ask
// for its flight memory as one IGC text (saved as "galileo.igc" in the
// temporary folder and read into a track) and download, upload and delete
// waypoints and routes. The instrument may answer a sentence with XOFF and
// later XON; uploads wait for those bytes.
#pragma once
#include <cstdint>
#include <string>

#include "gps/protocols/nmea/TProtocolo_Terminal.h"

class TBaliza;

class TMensajeNMEA;

class TProtocoloGalileo : public TProtocolo_Terminal {
 public:
  explicit TProtocoloGalileo(const char* nombre = "Brauniger IQ-Compeo");

  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool espera, int32_t comando) override;
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool, int32_t) override;
  void Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                        std::atomic<uint8_t>* cancela) override;
  void Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                      std::atomic<uint8_t>* cancela) override;
  void Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<uint8_t>* cancela) override;
  void Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto, std::atomic<uint8_t>* cancela) override;
  void Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*) override;
  void Borra_Balizas(TPuertoCom& puerto) override { Borra(puerto, "WPX"); }
  void Borra_Rutas(TPuertoCom& puerto) override { Borra(puerto, "RTX"); }
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>&, TPuertoCom&, TMonitorProc*, bool, TErrorPr&,
                             TEventoGPS*) override {
    return false;
  }

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return 57600; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {57600};
    defecto = 57600;
  }
  bool Puede_Identificar() override { return true; }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Descargar_Tracks() override { return true; }
  bool Puede_Enviar_Balizas() override { return true; }
  bool Puede_Descargar_Balizas() override { return true; }
  bool Puede_Enviar_Rutas() override { return true; }
  bool Puede_Descargar_Rutas() override { return true; }
  bool Puede_Borrar_Balizas() override { return true; }
  bool Puede_Borrar_Rutas() override { return true; }
  bool Puede_Comando_1020() override { return true; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }
  void Apaga_Dispositivo(TPuertoCom&) override { Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Apaga_Dispositivo"); }

  // ---- the parts that need no port
  // The model text of an identification answer ("PBRSNP"), with the serial
  // and version texts and the version number; fewer than 5 fields throw
  // kind 1 "Error Galileo-2" with the line.
  static void Lee_Identificacion(const TMensajeNMEA& m, DString& modelo, DString& serie, DString& version_texto,
                                 DString& version);
  // Removes the first XON and the first XOFF byte of a received piece.
  static void Quita_Control_Flujo(std::string& trozo);

  DString Version;        // the instrument's version number, set by the identification
  DString Texto_Serie;    // its serial text
  DString Texto_Version;  // its version text

 private:
  // Composes and writes a sentence; with `espera`, drops one flow-control
  // byte (XOFF is followed by a wait of up to 5 s for XON).
  void Envia_Mensaje_Galileo(TPuertoCom& puerto, const TMensajeNMEA& m, bool espera);
  void Envia_Peticion(TPuertoCom& puerto, const char* palabra, int vacios, bool espera);
  void Borra(TPuertoCom& puerto, const char* palabra);
  // A whole sentence line, logged with Com/Comm_Register_All.
  int32_t Linea(TPuertoCom& puerto, DString& linea, bool lanza, int max_vacias);
  // Sends waypoints as PBRWPR with the flow-control wait, a step each.
  void Envia_Lista(TEventoGPS* notificador, const VectorP<TBaliza>& balizas, TPuertoCom& puerto);
};

class TProtocoloFlytech5030 : public TProtocoloGalileo {
 public:
  TProtocoloFlytech5030() : TProtocoloGalileo("Flytech 5030") {}
};
