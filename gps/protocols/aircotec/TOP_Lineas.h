// The data of Aircotec flight instruments, apart from the port: the "@@"
// waypoint, route and acknowledgement messages, the lines of the TNCOM
// flight memory (header, position, time-and-wind, end) and the lines of
// the fast flight format (one header, one line per fix). The line readers
// fill a track; failures are TErrorPr values (kind 1).
#pragma once
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "base/utiles/TTemps.h"

class TBaliza;
class TVolGPS;

// Up to 8 upper-case hexadecimal digits as a signed 32-bit integer; a
// shorter text is filled on the left with 0 when its first digit is below
// 8, else with F (FFFE = -2, 00FE = 254). Other characters count as 0.
int32_t Hex_A_Entero(const char* texto, int n);

// ---- "@@" messages
constexpr int kLongitudMensajeBalizaTOP = 31;
// The 31-byte waypoint message: position in hundredths of a minute as the
// waypoint holds it, altitude (0 when negative), the name's first 11
// characters without accents.
std::string Mensaje_Baliza_TOP(const TBaliza& baliza);
// The 8-byte route message announcing n waypoints.
std::string Mensaje_Ruta_TOP(int n);
// "@@OK", its check byte, CR LF.
std::string Mensaje_OK_TOP();
// A received waypoint message from its "@@WP" on (at least 27 bytes):
// altitude, name and position into the waypoint. A latitude beyond 100
// degrees or a name holding an "X" after its first character throws
// "Wrong coordinates received. y>90\xBA ! ".
void Lee_Mensaje_Baliza_TOP(const std::string& mensaje, TBaliza& baliza);

// ---- flight lines
// The running state of one download.
struct TEstadoTOP {
  TTempsUTC Hora;    // the running time
  TTempsUTC Inicio;  // the flight's start
  TTempsUTC Fin;
  int Datum = 0;          // index of the header's datum
  int32_t Fijos = 0;      // fast format: the number of fixes announced
  int32_t Lineas = 0;     // lines read so far
  int32_t Puntos = 0;     // points appended
};

// The instrument's texts the header fills into the track.
struct TInstrumentoTOP {
  DString Nombre;  // the display name
  DString Codigo;
  bool Version_4 = false;  // the fast header carries a 4-character version
};

enum : int { kLineaTOP_Sigue = 0, kLineaTOP_Fin = 1 };
// One TNCOM line (its LF removed), told apart by its length; the header
// must come first. kLineaTOP_Fin after the end line.
int Lee_Linea_TNCOM(const DString& linea, TVolGPS& track, TEstadoTOP& estado, const TInstrumentoTOP& instrumento);
void Lee_Cabecera_TOP(const DString& linea, TVolGPS& track, TEstadoTOP& estado, const TInstrumentoTOP& instrumento);
void Lee_Posicion_TOP(const DString& linea, TVolGPS& track, TEstadoTOP& estado);
void Lee_Hora_Viento_TOP(const DString& linea, TVolGPS& track, TEstadoTOP& estado);
// The fast format's header and fix lines.
void Lee_Cabecera_Rapida(const DString& linea, TVolGPS& track, TEstadoTOP& estado, const TInstrumentoTOP& instrumento);
void Lee_Punto_Rapido(const DString& linea, TVolGPS& track, TEstadoTOP& estado);
// The IGC extension records the downloads declare.
extern const char kRegistroI_TNCOM[];
