// What a Garmin receiver announces (the capability table) and the data
// records of the types it announces: waypoints (D100-D110, D150-D155),
// route headers and links (D201, D202, D210), track points and headers
// (D300-D304, D310-D312), date and time (D600/D601), position, velocity and
// time (D800) and the satellite record. Records are little-endian, positions
// in semicircles (2^31 = 180 degrees) on WGS 84; the program's objects hold
// the configured datum.
//
// Every reader checks the packet against its record's fixed part first and
// never reads past the packet or a text without terminator; failures are
// kind 1 TErrorPr values and leave nothing stored.
#pragma once
#include <cstdint>
#include <vector>

#include "base/core/DString.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TPuntoCoord.h"

class TBaliza;
class TDatosGPSActual;
class TPuntVol;
class TRuta;
class TVolGPS;

// The record types (the number N of Dnnn) and the protocols (Annn) the
// records and the capability table name. Receivers announce the numbers, so
// a value never changes.
constexpr int32_t kRegistroD100 = 100;  // Waypoint: name, position, comment
constexpr int32_t kRegistroD103 = 103;  // Waypoint with a one-byte symbol
constexpr int32_t kRegistroD104 = 104;  // Waypoint with a 16-bit symbol
constexpr int32_t kRegistroD107 = 107;  // Waypoint with a one-byte symbol at 58
constexpr int32_t kRegistroD108 = 108;  // Waypoint with altitude and variable texts
constexpr int32_t kRegistroD109 = 109;  // Waypoint with altitude, depth and variable texts
constexpr int32_t kRegistroD110 = 110;  // Waypoint with altitude, depth and variable texts after 62 bytes
constexpr int32_t kRegistroD150 = 150;  // Aviation waypoint with a 16-bit altitude
constexpr int32_t kRegistroD151 = 151;  // Aviation waypoint with its altitude at 118
constexpr int32_t kRegistroD152 = 152;  // Aviation waypoint, as D151
constexpr int32_t kRegistroD154 = 154;  // Aviation waypoint with a 16-bit symbol at 124
constexpr int32_t kRegistroD155 = 155;  // Aviation waypoint, as D154
constexpr int32_t kRegistroD201 = 201;  // Route header: number and a fixed name
constexpr int32_t kRegistroD202 = 202;  // Route header: a variable name
constexpr int32_t kRegistroD210 = 210;  // Route link: what joins two route points
constexpr int32_t kRegistroD300 = 300;  // Track point: position, time, new segment
constexpr int32_t kRegistroD301 = 301;  // Track point with altitude and depth
constexpr int32_t kRegistroD302 = 302;  // Track point with altitude, depth and temperature
constexpr int32_t kRegistroD303 = 303;  // Track point with altitude
constexpr int32_t kRegistroD304 = 304;  // Track point with altitude and distance
constexpr int32_t kRegistroD310 = 310;  // Track header: colour and name
constexpr int32_t kRegistroD311 = 311;  // Track header: the course index
constexpr int32_t kRegistroD312 = 312;  // Track header: colour and name, more colours
constexpr int32_t kRegistroD600 = 600;  // Date and time
constexpr int32_t kRegistroD601 = 601;  // Date and time, as D600
constexpr int32_t kRegistroD800 = 800;  // Position, velocity and time
constexpr int32_t kProtocoloA906 = 906;    // Laps
constexpr int32_t kProtocoloA1006 = 1006;  // Courses

// The transfer protocols and record types a receiver uses: each entry the
// number N of its Annn, Dnnn or Lnnn, -1 for none.
class TProtCaps {
 public:
  TProtCaps() = default;
  void Defectos(int32_t producto);
  // From a protocol array: entries of 3 bytes (tag, 16-bit number). The
  // table is not reset first.
  void Llena(const std::vector<uint8_t>& array);
  void Anyade(char tag, int32_t numero);
  bool Soporta_Cursos() const { return Cursos != 0; }
  bool Soporta_Vueltas() const { return Vueltas != 0; }

  int32_t Producto = -1;
  int32_t Baliza = 100;
  int32_t Cabecera_Ruta = 201;
  int32_t Enlace_Ruta = -1;
  int32_t Punto_Track = 300;
  int32_t Cabecera_Track = -1;
  int32_t Almanaque = -1;
  int32_t Fecha = 600;
  int32_t Posicion = -1;
  int32_t PVT = -1;
  int32_t Enlace = 1;
  int32_t Prot_Comandos = -1;
  int32_t Prot_Balizas = -1;
  int32_t Prot_Rutas = 200;
  int32_t Prot_Tracks = -1;
  int32_t Prot_Almanaque = -1;
  int32_t Prot_Fecha = -1;
  int32_t Prot_Posicion = -1;
  int32_t Prot_PVT = -1;
  int32_t Prot_Vueltas = -1;
  uint8_t Vueltas = 0;  // A906 announced
  uint8_t Cursos = 0;   // A1006 announced
};

// ---- conversions

constexpr double kSegundosGarmin1970 = 631065600.0;  // 1989-12-31 00:00 UTC
TTempsUTC Hora_Garmin(uint32_t segundos);
uint32_t Segundos_Garmin(const TTemps& hora);
// Truncated to 32 bits; +180 degrees (2^31) is written as -2^31, the same meridian.
int32_t Grados_a_Semicirculos(double grados);
double Semicirculos_a_Grados(int32_t semicirculos);
// Garmin colour index to 0x00BBGGRR and back (255 when no index has the colour).
uint32_t Color_Garmin(int32_t indice);
int32_t Indice_Color_Garmin(uint32_t color);
// The fixed text of a device: cut at its first ".", upper-cased (accented
// letters too), padded with blanks, no terminator.
void Escribe_Texto_Fijo(std::vector<uint8_t>& d, size_t offset, size_t ancho, const DString& texto);
// Name, NUL, comment, NUL and two empty texts at `offset`, within a
// capacity; the bytes used.
size_t Str_a_GarminVarios(std::vector<uint8_t>& d, size_t offset, size_t capacidad, const DString& nombre,
                          const DString& comentario);

// The fixed part of a record type and its text capacity; kind 1
// "Estructura Garmin desconocida D<n>" for types not handled.
void Tamanyo_Registro(int32_t tipo, size_t& fijo, size_t& textos);

// ---- records

void Lee_Baliza(int32_t tipo, const std::vector<uint8_t>& d, TBaliza& baliza);
std::vector<uint8_t> Escribe_Baliza(int32_t tipo, const TBaliza& baliza);
// D201 and D202 (the route's name); the written name is the route's file
// name without extension.
void Lee_Cabecera_Ruta(int32_t tipo, const std::vector<uint8_t>& d, TRuta& ruta);
std::vector<uint8_t> Escribe_Cabecera_Ruta(int32_t tipo, const TRuta& ruta, int32_t numero);
// D210, the link of every route point (any other type: nothing to send).
std::vector<uint8_t> Escribe_Enlace_Ruta(int32_t tipo);
void Lee_Punto_Track(int32_t tipo, const std::vector<uint8_t>& d, TPuntVol& punto);
std::vector<uint8_t> Escribe_Punto_Track(int32_t tipo, const TPuntVol& punto);
// D310, D312 (colour and name) and D311 (the course index).
void Lee_Cabecera_Track(int32_t tipo, const std::vector<uint8_t>& d, TVolGPS& track);
std::vector<uint8_t> Escribe_Cabecera_Track(int32_t tipo, const TVolGPS& track);
// D600 (also D601): the universal date and time.
TTempsUTC Lee_Fecha(const std::vector<uint8_t>& d);
std::vector<uint8_t> Escribe_Fecha(const TTemps& hora);
// D800 into the fix; the satellite record (packet 114) into its satellite text.
void Lee_PVT(int32_t tipo, const std::vector<uint8_t>& d, TDatosGPSActual& fix);
void Lee_Satelites(const std::vector<uint8_t>& d, TDatosGPSActual& fix);
