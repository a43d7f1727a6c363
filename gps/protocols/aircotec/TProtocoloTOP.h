// Aircotec flight instruments: the TOP Navigator with its TNCOM flight
// memory (TProtocoloTOP), the TOP Navigator PWC and the XC Trainer MXP with
// the fast flight format; all three exchange waypoints and routes as "@@"
// messages, each acknowledged by "@@OK". See TOP_Lineas.h for the data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gps/protocols/aircotec/TOP_Lineas.h"
#include "gps/protocols/nmea/TProtocolo_Terminal.h"

class TProtocoloTOP : public TProtocolo_Terminal {
 public:
  TProtocoloTOP(const char* nombre = "Aircotec TOP Navigator TNCOM");

  void Identifica_Dispositivo(TEventoGPS*, DString&, TPuertoCom&, std::atomic<uint8_t>*, bool, int32_t) override {
    Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Identifica_Dispositivo");
  }
  void Apaga_Dispositivo(TPuertoCom&) override { Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Apaga_Dispositivo"); }
  void Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*) override;
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool, int32_t) override;
  void Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                        std::atomic<uint8_t>* cancela) override;
  void Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<uint8_t>* cancela) override;
  void Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                      std::atomic<uint8_t>* cancela) override;
  void Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto, std::atomic<uint8_t>* cancela) override;

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t comando) override {
    return comando == 2 || comando == 8 || comando == 20 ? -1 : 9600;
  }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {9600, 57600};
    defecto = 9600;
  }
  bool Puede_Descargar_Tracks() override { return true; }
  bool Puede_Enviar_Balizas() override { return true; }
  bool Puede_Descargar_Balizas() override { return true; }
  bool Puede_Enviar_Rutas() override { return true; }
  bool Puede_Descargar_Rutas() override { return true; }

  // Receives and acknowledges one waypoint message; false when none came
  // (cancel may have been set as the end signal, as the reception expects).
  bool Recibe_Baliza_TOP(TBaliza& baliza, TPuertoCom& puerto, std::atomic<uint8_t>* cancela, bool& esperando);
  // Sends one waypoint message and waits for its "@@OK".
  void Envia_Baliza_TOP(TEventoGPS* notificador, const TBaliza& baliza, TPuertoCom& puerto,
                        std::atomic<uint8_t>* cancela);

 protected:
  // Writes a message and reads the answer within 1000 ms until one comes
  // (text 39 after the 5th failed try); cancel fails.
  std::string Envia_Con_Respuesta(TEventoGPS* notificador, const std::string& mensaje, TPuertoCom& puerto,
                                  std::atomic<uint8_t>* cancela);
  TInstrumentoTOP Instrumento() const;
  // A waypoint received by Recibe_Baliza_TOP; null when none came.
  std::unique_ptr<TBaliza> Recibe_Nueva(TPuertoCom& puerto, std::atomic<uint8_t>* cancela, bool& esperando);
  // A whole flight line (8 empty reads allowed).
  int32_t Linea(TPuertoCom& puerto, DString& linea, bool lanza);
  bool Version_4 = false;  // the XC Trainer MXP's header carries a 4-character version
};

class TProtocoloTOP_Rapido : public TProtocoloTOP {
 public:
  TProtocoloTOP_Rapido(const char* nombre = "Aircotec Top Navigator PWC") : TProtocoloTOP(nombre) {}
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool, int32_t) override;
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {19200, 57600, 115200};
    defecto = 19200;
  }
};

class TProtocoloAircotec_XC_MXP : public TProtocoloTOP_Rapido {
 public:
  TProtocoloAircotec_XC_MXP() : TProtocoloTOP_Rapido("Aircotec XC Trainer MXP") { Version_4 = true; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {19200, 57600};
    defecto = 19200;
  }
};
