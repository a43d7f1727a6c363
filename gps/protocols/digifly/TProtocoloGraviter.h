// Digifly variometers (the Graviter family): identified by "V", they send
// their last flight after "z" or a dump of their whole circular flight
// memory after "y" (see Digifly_Memoria.h for the data). Downloading
// flights is the only transfer; the memory dump is kept as "graviter.dat"
// in the program folder for diagnosis.
#pragma once
#include <cstdint>

#include "gps/protocols/nmea/TProtocolo_Terminal.h"

class TProtocoloGraviter : public TProtocolo_Terminal {
 public:
  TProtocoloGraviter();

  enum : int { kModeloOtro = 0, kModeloRunner = 1, kModeloFlyer = 2 };

  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool espera, int32_t comando) override;
  // Index 0 (the second entry of the list): the memory dump; any other the
  // last flight. `separados`: flight k of the memory goes to track k.
  void Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                       bool separados, int32_t indice) override;
  void Envia_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Envia_Balizas"); }
  void Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Descarga_Balizas"); }
  void Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Envia_Rutas"); }
  void Descarga_Rutas(TEventoGPS*, TVecRutas&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Descarga_Rutas"); }
  void Apaga_Dispositivo(TPuertoCom&) override { Nop("Apaga_Dispositivo"); }
  void Pon_Nombre_Dispositivo(const DString&, TPuertoCom&) override {}
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>&, TPuertoCom&, TMonitorProc*, bool, TErrorPr&,
                             TEventoGPS*) override {
    return false;
  }

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return 38400; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {38400};
    defecto = 38400;
  }
  bool Puede_Identificar() override { return true; }
  bool Puede_Descargar_Tracks() override { return true; }
  bool Puede_Poner_Nombre() override { return true; }
  bool Puede_Comando_1020() override { return true; }
  // The catalogue shows route download as offered; the operation itself is refused.
  bool Puede_Descargar_Rutas() override { return true; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }
  // For models of kind 0: the last flight (1) and the whole memory (0).
  void Lista_Tracks(TPuertoCom& puerto, TVectorTracksDisp& lista) override;

  // The identification text (at least 42 characters, cut at its first CR
  // and LF) into model, version and serial texts; the model kind. A
  // character 31 other than a blank throws kind 1 "Error Graviter 10".
  static int Lee_Identificacion(const DString& texto, DString& modelo, DString& version, DString& serie);
  // The memory size the model reports.
  int32_t Tamanyo_Memoria() const { return Tipo_Modelo == kModeloRunner ? 64000 : 132000; }

  int32_t Timeout_Binario = 1000;
  DString Modelo;
  DString Version;
  DString Serie;
  int Tipo_Modelo = kModeloOtro;

 private:
  [[noreturn]] static void Nop(const char* donde) { Lanza_TErrorPr(TErrorPr::kOtro, "NOP", donde); }
  void Descarga_Memoria(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                        bool separados);
};
