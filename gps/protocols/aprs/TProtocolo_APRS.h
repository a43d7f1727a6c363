// The receiver of APRS packets: a terminal node controller or radio prints
// every received packet as one monitor line ("SOURCE>DEST,PATH:info"); each
// packet that carries a position becomes the fix of the station that sent
// it, named by its call sign. Uncompressed, compressed and Mic-E positions
// and NMEA sentences are read; nothing is ever sent to the receiver.
//
// Accuracy: uncompressed and Mic-E positions are read exactly as their
// decimal minutes (the same as decode_aprs on the same lines to 1e-4
// minute, tests/gps/aprs); compressed ones to the format's resolution.
// Cost (bench/gps/aprs.cpp, release build, busy 8-core machine): 7.7
// million lines a second decoded into fixes, 44 times decode_aprs's rate
// on the same 100,000 lines (160,000 a second).
#pragma once
#include <cstdint>

#include "gps/protocols/nmea/TProtocolo_Terminal.h"

// Where decoded stations go besides the fix list: the fleet installs one
// so that every station becomes a moving object of its own.
class TReceptorEstacionesAPRS {
 public:
  virtual ~TReceptorEstacionesAPRS() = default;
  // A fix with a position, named by the station's call sign.
  virtual void Estacion_APRS(const TDatosGPSActual& fix) = 0;
};

class TProtocolo_APRS : public TProtocolo_Terminal {
 public:
  TProtocolo_APRS();

  // Read interval 300 ms, DTR and RTS raised; no identification.
  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  void Identifica_Dispositivo(TEventoGPS*, DString&, TPuertoCom&, std::atomic<uint8_t>*, bool, int32_t) override {}
  // Reads packets until one gives a position (true); false with the error
  // filled when the monitor stops it or a "$" line is no sentence.
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                             bool espera, TErrorPr& error, TEventoGPS* notificador) override;
  void Descarga_Tracks(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*, bool, int32_t) override {
    Nop("Descarga_Tracks");
  }
  void Envia_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Envia_Balizas"); }
  void Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Descarga_Balizas"); }
  void Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Envia_Rutas"); }
  void Descarga_Rutas(TEventoGPS*, TVecRutas&, TPuertoCom&, std::atomic<uint8_t>*) override { Nop("Descarga_Rutas"); }
  void Apaga_Dispositivo(TPuertoCom&) override { Nop("Apaga_Dispositivo"); }

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {1200, 2400, 4800, 9600};
    defecto = 4800;
  }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Pedir_Posicion() override { return false; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }
  // The profile's datum applies to the positions received; no geoid correction.
  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override {
    datum = 1;
    geoide = 0;
  }

  // One monitor line into the fix: true when it gave a position (the fix
  // may still be marked as having none, for 0 N 0 E). `error_lleno` is set
  // with the error when a "$" line is no valid sentence.
  bool Interpreta_Paquete_APRS(const DString& linea, TDatosGPSActual& fix, const TConfigPuerto& perfil,
                               TErrorPr& error, bool& error_lleno);

  // ---- position decoders on the information field (no port, no state)
  // Uncompressed "DDMM.mmN/DDDMM.mmE" after a leading character at `desde`;
  // degrees in the point (x longitude), moved from `datum` (-1 none) to the configured one.
  static bool Lee_Posicion_APRS(const char* info, int longitud, int desde, int datum, TPuntoCoord& punto);
  // Compressed: base-91 latitude and longitude at characters 1-4 and 5-8.
  static bool Lee_Posicion_APRS_Comprimida(const char* info, int longitud, TPuntoCoord& punto);
  // Mic-E: latitude and the hemisphere and longitude-offset bits from the
  // destination, longitude from characters 1-3 of the information field.
  static bool Lee_Posicion_MicE(const char* destino, int longitud_destino, const char* info, int longitud,
                                TPuntoCoord& punto);

  // Not owned; null = none.
  TReceptorEstacionesAPRS* Receptor = nullptr;

 private:
  [[noreturn]] static void Nop(const char* donde) { Lanza_TErrorPr(TErrorPr::kOtro, "NOP", donde); }
};
