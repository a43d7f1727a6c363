// The "Auto-Detect" entry: a short list of candidate protocols, each asked
// in turn to identify the device on the open port until one answers; the
// one that did is remembered (in the port's option field and in
// Com/Last_Autodetect_Protocol, where the next detection starts) and every
// later operation goes to it.
//
// Candidates are built by the catalogue's constructors, new for every
// connection and owned by this object (itself one connection's instance),
// so two channels detecting at once never share them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gps/TProtocolo.h"

class TProtocoloGlobal : public TProtocolo {
 public:
  TProtocoloGlobal();
  ~TProtocoloGlobal() override;

  // Detection; true unless cancelled or failed (the identification text
  // tells whether a device answered).
  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  void Cierra_Conexion(TPuertoCom& puerto) override;

  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool rapido, int32_t comando) override;
  void Descarga_Tracks(TEventoGPS* n, TVecVuelos& t, TPuertoCom& p, std::atomic<uint8_t>* c, bool s, int32_t k) override;
  void Envia_Balizas(TEventoGPS* n, TBalizas& b, TPuertoCom& p, std::atomic<uint8_t>* c) override;
  void Envia_Track(TEventoGPS* n, TVecVuelos& t, TPuertoCom& p, std::atomic<uint8_t>* c) override;
  void Descarga_Balizas(TEventoGPS* n, TBalizas& b, TPuertoCom& p, std::atomic<uint8_t>* c) override;
  void Envia_Rutas(TEventoGPS* n, TRuta& r, TPuertoCom& p, std::atomic<uint8_t>* c) override;
  void Descarga_Rutas(TEventoGPS* n, TVecRutas& r, TPuertoCom& p, std::atomic<uint8_t>* c) override;
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                             bool espera, TErrorPr& error, TEventoGPS* notificador) override;
  void Apaga_Dispositivo(TPuertoCom& puerto) override;
  void Pon_Nombre_Dispositivo(const DString& nombre, TPuertoCom& puerto) override;
  void Borra_Tracks(TPuertoCom& puerto) override;
  void Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza) override;
  // Through a temporary NMEA protocol.
  bool Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& fix) override;
  void Lista_Tracks(TPuertoCom& puerto, TVectorTracksDisp& lista) override;
  int32_t Velocidad_Preferida(TPuertoCom& puerto, int32_t comando) override;
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override {
    datum = 0;
    geoide = 1;
  }
  // The detected protocol's name and code once a device answered.
  void Retorna_Nombre(DString& salida) override;
  void Retorna_Codigo(DString& salida) override;
  void Retorna_Identificador(DString& salida) override { salida = Codigo_Detectado; }

  bool Puede_Identificar() override { return true; }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Pedir_Posicion() override { return true; }
  bool Puede_Descargar_Tracks() override { return true; }
  bool Puede_Enviar_Track() override { return true; }
  bool Puede_Enviar_Balizas() override { return true; }
  bool Puede_Enviar_Rutas() override { return true; }
  bool Puede_Descargar_Rutas() override { return true; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }
  // Asked of the detected protocol once there is one; yes before.
  bool Puede_Descargar_Balizas() override;
  bool Puede_Comando_1011(int32_t comando) override;
  // Asked of the detected protocol once there is one; no before.
  bool Admite_Operacion(int32_t operacion) override;
  // No rate of its own: the detected protocol sets it.
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;

  // The candidates of a connection: for the real-time reader (command 14)
  // NMEA, SiRF and, on the first serial port only, Garmin; for transfers
  // Garmin, MLR, Magellan, Brauniger IQ-Compeo and Digifly.
  void Crea_Candidatos(int32_t comando, int32_t puerto);
  int Numero_Candidatos() const { return static_cast<int>(candidatos_.size()); }
  TProtocolo* Candidato(int i) const;

  DString Codigo_Detectado{"Auto"};
  DString Texto_Nota;  // the note of Velocidades_Admitidas

 private:
  // The candidate the port selects, or null.
  TProtocolo* Seleccionado(TPuertoCom& puerto) const;
  TProtocolo& Conectado(TPuertoCom& puerto) const;

  std::vector<std::unique_ptr<TProtocolo>> candidatos_;
  int detectado_ = -1;  // the candidate that answered, -1 none yet
};
