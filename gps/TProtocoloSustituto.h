// What the catalogue says of a device protocol (name, code, rates,
// capabilities, option flags), and the stand-in built from it for an entry
// whose protocol class is not in the program yet: it answers every query
// as the entry does and fails every conversation with kind 0 "NOP".
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "gps/TProtocolo.h"

// Capability bits of TFichaProtocolo::Capacidades.
enum : uint32_t {
  kCapIdentificar = 1u << 0,
  kCapPosicion = 1u << 1,
  kCapPedirPosicion = 1u << 2,
  kCapDescargarTracks = 1u << 3,
  kCapEnviarTrack = 1u << 4,
  kCapEnviarBalizas = 1u << 5,
  kCapDescargarBalizas = 1u << 6,
  kCapEnviarRutas = 1u << 7,
  kCapDescargarRutas = 1u << 8,
  kCapBorrarTracks = 1u << 9,
  kCapBorrarBalizas = 1u << 10,
  kCapBorrarRutas = 1u << 11,
  kCapComando1011 = 1u << 12,
  kCapApagar = 1u << 13,
  kCapBalizasConTracks = 1u << 14,
  kCapPonerNombre = 1u << 15,
  kCapComando1020 = 1u << 16,
  kCapUSB = 1u << 17,
  // No serial port and no login (the live-tracking channels).
  kCapSinPuertoSerie = 1u << 18,
};

struct TFichaProtocolo {
  const char* Nombre;
  const char* Codigo;
  // The preferred rate (-1 = the profile's); track downloads (commands 2,
  // 8 and 20) use Velocidad_Tracks when it is not 0.
  int32_t Velocidad;
  int32_t Velocidad_Tracks;
  // The rates offered and the default; Cambia_Defecto false leaves the
  // caller's default as it was.
  std::vector<int32_t> Velocidades;
  int32_t Defecto;
  bool Cambia_Defecto;
  uint32_t Capacidades;
  // Whether the profile's datum choice and geoid correction apply.
  uint8_t Datum;
  uint8_t Geoide;
  // Expected track points of a binary track download (0 = not said).
  int32_t Capacidad_Track;

  int32_t Preferida(int32_t comando) const;
  bool Tiene(uint32_t capacidad) const { return (Capacidades & capacidad) != 0; }
};

class TProtocoloSustituto : public TProtocolo {
 public:
  explicit TProtocoloSustituto(const TFichaProtocolo& ficha);

  const TFichaProtocolo& Ficha() const { return ficha_; }
  int32_t Capacidad_Track() const { return ficha_.Capacidad_Track; }

  bool ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, volatile uint8_t*, int32_t, bool,
                TErrorPr& error) override;
  void Identifica_Dispositivo(TEventoGPS*, DString&, TPuertoCom&, volatile uint8_t*, bool, int32_t) override;
  void Descarga_Tracks(TEventoGPS*, TVecVuelos&, TPuertoCom&, volatile uint8_t*, bool, int32_t) override;
  void Envia_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, volatile uint8_t*) override;
  void Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, volatile uint8_t*) override;
  void Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, volatile uint8_t*) override;
  void Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, volatile uint8_t*) override;
  void Descarga_Rutas(TEventoGPS*, TVecRutas&, TPuertoCom&, volatile uint8_t*) override;
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>&, TPuertoCom&, TMonitorProc*, bool, TErrorPr&,
                             TEventoGPS*) override;
  void Apaga_Dispositivo(TPuertoCom&) override;
  void Pon_Nombre_Dispositivo(const DString&, TPuertoCom&) override;
  void Borra_Tracks(TPuertoCom&) override;
  void Borra_Balizas(TPuertoCom&) override;
  void Borra_Rutas(TPuertoCom&) override;

  void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) override {
    datum = ficha_.Datum;
    geoide = ficha_.Geoide;
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t comando) override { return ficha_.Preferida(comando); }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override;
  bool Usa_Puerto_Serie() override { return !ficha_.Tiene(kCapSinPuertoSerie); }
  bool Requiere_Login() override { return !ficha_.Tiene(kCapSinPuertoSerie); }
  bool Puede_Identificar() override { return ficha_.Tiene(kCapIdentificar); }
  bool Puede_Posicion_Actual() override { return ficha_.Tiene(kCapPosicion); }
  bool Puede_Pedir_Posicion() override { return ficha_.Tiene(kCapPedirPosicion); }
  bool Puede_Descargar_Tracks() override { return ficha_.Tiene(kCapDescargarTracks); }
  bool Puede_Enviar_Track() override { return ficha_.Tiene(kCapEnviarTrack); }
  bool Puede_Enviar_Balizas() override { return ficha_.Tiene(kCapEnviarBalizas); }
  bool Puede_Descargar_Balizas() override { return ficha_.Tiene(kCapDescargarBalizas); }
  bool Puede_Enviar_Rutas() override { return ficha_.Tiene(kCapEnviarRutas); }
  bool Puede_Descargar_Rutas() override { return ficha_.Tiene(kCapDescargarRutas); }
  bool Puede_Borrar_Tracks() override { return ficha_.Tiene(kCapBorrarTracks); }
  bool Puede_Borrar_Balizas() override { return ficha_.Tiene(kCapBorrarBalizas); }
  bool Puede_Borrar_Rutas() override { return ficha_.Tiene(kCapBorrarRutas); }
  bool Puede_Comando_1011(int32_t) override { return ficha_.Tiene(kCapComando1011); }
  bool Puede_Apagar() override { return ficha_.Tiene(kCapApagar); }
  bool Puede_Poner_Nombre() override { return ficha_.Tiene(kCapPonerNombre); }
  bool Puede_Comando_1020() override { return ficha_.Tiene(kCapComando1020); }
  bool Descarga_Balizas_Con_Tracks() override { return ficha_.Tiene(kCapBalizasConTracks); }
  bool Admite_USB() override { return ficha_.Tiene(kCapUSB); }

 private:
  [[noreturn]] static void NOP(const char* operacion);
  const TFichaProtocolo& ficha_;
};

// The catalogue's description of entry `indice` (0 to 20).
const TFichaProtocolo& Ficha_Protocolo(int indice);
// A stand-in for entry `indice`.
TProtocolo* Crea_Sustituto(int indice);
