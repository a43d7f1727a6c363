// The fix record: what a position source knows at one moment (position, UTC
// time, validity, speed, course, satellites, the raw sentence texts the
// satellite display is drawn from, and the readings of flight and marine
// instruments). Device protocols fill it, the real-time reader hands copies
// of it to the moving objects; it is copied between threads, never shared.
//
// Units: metres, metres per second, kelvin; angles in radians. Negative
// speed, course and heading mean unknown; an altitude of -9999 means the
// position sentence carried none.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TPuntoCoord.h"

class TPuntVol;

// Indexes of TDatosGPSActual::Validos.
enum : int {
  kValidoVario = 0,
  kValidoLibre1 = 1,  // no reader sets it
  kValidoAltitudPresion = 2,
  kValidoVelocidadAire = 3,
  kValidoTemperaturaAire = 4,
  kValidoLibre2 = 5,  // no reader sets it
  kValidoViento = 6,
  kValidoInstrumento4 = 7,
  kValidoInstrumento5 = 8,
  kValidoVelocidadAgua = 9,
  kValidoTemperaturaAgua = 10,
  kValidoProfundidad = 11,
  kValidoVientoRelativo = 12,
  kValidoRumboVerdadero = 13,
  kNumeroValidos = 14,
};

// The code of the text "$JVQSIRFGSV": satellites from binary protocols.
constexpr const char* kSentenciaSatelitesBinaria = "$JVQSIRFGSV";

class TDatosGPSActual {
 public:
  TDatosGPSActual();
  TDatosGPSActual(const TDatosGPSActual&) = default;
  // Copies every field: texts by value, the time whole, the position field by field.
  TDatosGPSActual& operator=(const TDatosGPSActual&) = default;

  // Fills a track point: position, time, GPS altitude, satellites, speed;
  // the course (as degrees, the point's unit) only when known; the sensor
  // altitude -1000 unless the pressure altitude is flagged; the climb rate,
  // airspeed and air temperature when flagged.
  void Copia_a_PuntVol(TPuntVol& punto) const;

  // Empties the satellite status sentence and starts the satellite
  // sentences as "$JVQSIRFGSV,0,12,".
  void Empieza_Texto_Satelites();
  // Appends PRN, elevation, azimuth, signal and 0/1, each followed by ",".
  void Anyade_Satelite(int prn, float elevacion, float azimut, float senyal, bool usado);

  // x = longitude, y = latitude (degrees, configured datum), altitude in metres.
  TPuntoCoord Posicion;
  TTempsUTC Tiempo;
  uint8_t Tiempo_Valido = 1;  // cleared by a GLL without time
  uint8_t Posicion_Valida = 0;
  int32_t Satelites = -1;  // used in the solution; -1 unknown
  uint8_t Diferencial = 0;
  float Velocidad = -1;          // over ground, m/s
  float Rumbo = -1;              // over ground, radians
  float Rumbo_Variacion = -1;    // course plus magnetic variation (west negative)
  DString Nombre;
  float HDOP = 0;
  DString Sentencia;  // the last position sentence, after its "$"
  DString Texto_Extra1;
  DString Texto_Extra2;
  DString Sentencias_Satelites;  // the GSV sentences of the series, each with its "$"
  DString Sentencia_Estado_Satelites;  // the last GSA with its "$"
  DString Codigo_Protocolo;
  DString Mensaje;
  DString Texto_Evento;
  int32_t Estado_Enlace = 2;  // 2 connecting, 1 data received, 0 nothing
  uint8_t Mas_Reciente = 1;
  int32_t Estres = 0;  // ms of the reads of the last sentence + 10000 per extra read call
  float Vario = 0;
  float Valor_Reserva = 0;
  float Altitud_Presion = 0;
  float Valor_Instrumento1 = 0;
  float Velocidad_Aire = 0;
  float Temperatura_Aire = 0;
  float Valor_Instrumento2 = 0;
  float Velocidad_Aire_Verdadera = 0;
  float Valor_Instrumento3 = 0;
  float Velocidad_Viento = 0;
  float Direccion_Viento = 0;
  float Valor_Instrumento4 = 0;
  float Valor_Instrumento5 = 0;
  float Rumbo_Verdadero = -1;  // heading, radians
  float Velocidad_Agua = 0;
  float Temperatura_Agua = 0;
  float Profundidad = 0;  // metres below the transducer
  float Velocidad_Viento_Relativo = 0;
  float Angulo_Viento_Relativo = 0;  // 0 to 2 pi
  uint8_t Entrada_Posicion = 1;
  uint8_t Validos[kNumeroValidos] = {};
};

// The list through which protocols return fixes: an owning vector
// (capacity 20, step 1000) created holding one new fix; protocols work on
// its last element.
template <>
class VectorP<TDatosGPSActual> : public VectorI<TDatosGPSActual> {
 public:
  VectorP();

  int Anyade(TDatosGPSActual* fix, int i = -1);
  bool Quita(const TDatosGPSActual* fix);
  void Borra_Elem(int i);
  // The last fix (a container error for an empty list).
  TDatosGPSActual& Ultimo() const;
};
