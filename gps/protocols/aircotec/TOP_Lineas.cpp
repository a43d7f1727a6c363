/*
 * Converts Aircotec waypoint and route messages and flight lines between raw text or bytes and the
 * program's objects, without touching the port. Both flight formats work alike: a header line
 * fills TEstadoTOP with the start time and the datum, then fix lines are cut at fixed columns and
 * become points through Nuevo_Punto. One state must therefore serve the whole download, and the
 * header must come first, since points take their datum and clock from it. Data that cannot be
 * used leaves as a thrown TErrorPr, not as a return code.
 */
#include "gps/protocols/aircotec/TOP_Lineas.h"

#include <cmath>
#include <cstring>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "gps/TProtocolo.h"
#include "tracks/TVolGPS.h"

const char kRegistroI_TNCOM[] = "I073639VAR4042IAS4345HDT4648GSP4951WDI5254WVE5557TMP";

namespace {

constexpr double kKmhAMs = 1.0 / 3.6;

int Digito_Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Characters [desde, desde + n) of the line as unsigned hexadecimal.
uint32_t Hex_Sin_Signo(const DString& linea, int desde, int n) {
  // Unsigned counterpart of Hex: the two characters FF give 255 here and -1 there, so choose by
  // whether the field can be negative.
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 16 + static_cast<uint32_t>(Digito_Hex(linea[desde + i]));
  return v;
}

int32_t Hex(const DString& linea, int desde, int n) { return Hex_A_Entero(linea.Cadena() + desde, n); }

// A character that is not a digit counts as 0 but keeps its place: "1" followed by a blank reads
// as 10.
int Decimal(const DString& linea, int desde, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const char c = linea[desde + i];
    v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return v;
}

[[noreturn]] void Falla(const char* mensaje, const DString& linea) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, mensaje, linea.Cadena());
}

[[noreturn]] void Falla_Comm1(const char* detalle, const DString& linea) {
  DString texto = Texto_Comm(1);
  texto += detalle;
  Falla(texto.Cadena(), linea);
}

// Gives the list index, not the code; the index is what TEstadoTOP::Datum holds and Nuevo_Punto
// later uses. An unknown code throws with its number as the detail.
int Busca_Datum(int32_t codigo, const char* prefijo) {
  const int i = Lista_Datums.Busca_Codigo(codigo);
  if (i < 0) {
    DString detalle;
    detalle.Formatea("%d", codigo);
    Lanza_TErrorPr(TErrorPr::kComunicacion, prefijo, detalle.Cadena());
  }
  return i;
}

void Datos_Instrumento(TVolGPS& track, const TInstrumentoTOP& instrumento, const DString& version, int32_t serie) {
  DString ver("Ver:");
  ver += version;
  DString numero;
  numero.Formatea("%d", serie);
  track.Pon_Datos_Instrumento(instrumento.Nombre, ver, numero, DString(), instrumento.Codigo);
}

// A new point at a time and a position (hundredths of a minute, or another
// unit) moved from the header's datum to the configured one.
TPuntVol* Nuevo_Punto(const TEstadoTOP& e, const TTemps& hora, double latitud, double longitud, double altitud,
                      const DString& linea) {
  // The callers have already divided the raw units, so both values are degrees here, and
  // TPuntoGrados takes the longitude first. The conversion runs before the point is allocated, so
  // a failure leaves no stray object.
  TPuntoGrados g(longitud, latitud, 0);
  DString error;
  if (!Transforma_Grados_Datum(g, e.Datum, -1, error)) Falla(error.Cadena(), linea);
  auto* p = new TPuntVol();
  p->Posicion.x = g.x;
  p->Posicion.y = g.y;
  p->Posicion.altitud = static_cast<float>(altitud);
  p->Altitud_GPS = static_cast<float>(altitud);
  p->Altitud_Presion = static_cast<float>(altitud);
  p->Hora = hora;
  p->Unido = 1;
  return p;
}

// Each caller passes the last column it reads plus one, so the fixed positions that follow stay
// inside the line.
void Comprueba_Longitud(const DString& linea, int minimo) {
  if (linea.Longitud() < minimo) Falla("Error en la longitud del paquete", linea);
}

}  // namespace

int32_t Hex_A_Entero(const char* texto, int n) {
  if (n > 8) n = 8;
  if (n <= 0) return 0;
  // The sign is put in before the digits: starting from all ones, each shift by 4 keeps ones on
  // the left. FFFE thus ends as FFFFFFFE, which is -2, while 00FE starts from zero and stays 254.
  uint32_t v = Digito_Hex(texto[0]) >= 8 ? 0xFFFFFFFFu : 0u;
  for (int i = 0; i < n; ++i) v = (v << 4) | static_cast<uint32_t>(Digito_Hex(texto[i]));
  return static_cast<int32_t>(v);
}

// ---------------------------------------------------------------- messages

std::string Mensaje_Baliza_TOP(const TBaliza& baliza) {
  // Layout by byte: 0-3 "@@WP", 4 the 0xC1 mark, 5-6 altitude, 7-17 name, 18-21 fixed bytes, 22-24
  // latitude, 25-27 longitude, 28 check byte, 29-30 CR LF. Lee_Mensaje_Baliza_TOP reads by the
  // same offsets, so both must change together.
  std::string m("@@WP");
  m += static_cast<char>(0xC1);
  const double altitud = baliza.Posicion_Baliza.altitud;
  const int metros = altitud > 0 && altitud < 65535 ? static_cast<int>(std::lround(altitud)) : 0;
  // The altitude goes high byte first, unlike the angles below, which go low byte first.
  m += static_cast<char>((metros >> 8) & 0xFF);
  m += static_cast<char>(metros & 0xFF);
  DString nombre(baliza.Nombre_Baliza);
  nombre.Quita_Acentos();
  std::string n(nombre.Cadena());
  // Pads a short name with blanks and cuts a long one, since the fields after it sit at fixed
  // offsets.
  n.resize(11, ' ');
  m += n;
  // The explicit length of 4 keeps the final NUL, which a plain C string would lose.
  m += std::string("DE\x04\x00", 4);
  for (double grados : {baliza.Posicion_Baliza.y, baliza.Posicion_Baliza.x}) {
    // Each angle becomes a 24-bit number, low byte first: 40.5 degrees is 243000 = 0x03B538, sent
    // as 38 B5 03. Negative angles go out in two's complement.
    const int32_t v = static_cast<int32_t>(std::lround(grados * 60.0 * 100.0));
    for (int i = 0; i < 3; ++i) m += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  uint8_t x = 0;
  // The check byte is the XOR of bytes 2 to 27, from the "W" to the end of the longitude; the two
  // "@" are left out.
  for (size_t i = 2; i < 28; ++i) x ^= static_cast<uint8_t>(m[i]);
  m += static_cast<char>(x);
  m += "\r\n";
  return m;
}

std::string Mensaje_Ruta_TOP(int n) {
  std::string m("@@RT");
  m += static_cast<char>(n & 0xFF);
  // The check byte again skips the "@@": for 5 waypoints it is 0x52 ^ 0x54 ^ 0x05 = 0x03.
  m += static_cast<char>('R' ^ 'T' ^ (n & 0xFF));
  m += "\r\n";
  return m;
}

std::string Mensaje_OK_TOP() { return std::string("@@OK") + static_cast<char>('O' ^ 'K') + "\r\n"; }

void Lee_Mensaje_Baliza_TOP(const std::string& m, TBaliza& baliza) {
  DString crudo;
  crudo.Copia_Bloque(0, m.data(), static_cast<int>(m.size()));
  crudo[static_cast<int>(m.size())] = 0;
  // The longitude's top byte is at index 27, so 28 bytes are the least that can be decoded.
  if (m.size() < 28) Falla_Comm1("Mensaje de balizas corto (2)", crudo);
  if (m.compare(1, 3, "@WP") != 0) Falla("Mensaje de balizas erroneo, no empieza por @@WP", crudo);
  const auto* u = reinterpret_cast<const uint8_t*>(m.data());
  const int altitud = (u[5] << 8) | u[6];
  std::string nombre(m, 7, 11);
  auto angulo = [u](int desde) {
    int32_t v = u[desde] | (u[desde + 1] << 8) | (u[desde + 2] << 16);
    // Extends the sign of the 24-bit value: 0xFFFF9C becomes -100, one minute south or west, about
    // -0.0167 degrees.
    if (v & 0x800000) v -= 0x1000000;
    return v / 100.0 / 60.0;
  };
  const double latitud = angulo(22), longitud = angulo(25);
  if (std::fabs(latitud) > 100.0 || nombre.find('X', 1) != std::string::npos)
    Falla_Comm1("Wrong coordinates received. y>90\xC2\xBA ! ", crudo);
  while (!nombre.empty() && (nombre.back() == ' ' || nombre.back() == 0)) nombre.pop_back();
  baliza.Nombre_Baliza = Texto_De_Pagina(DString(nombre.c_str()), 1252);  // the instrument's code page
  baliza.Posicion_Baliza.x = longitud;
  baliza.Posicion_Baliza.y = latitud;
  baliza.Posicion_Baliza.altitud = static_cast<float>(altitud);
}

// ---------------------------------------------------------------- TNCOM lines

int Lee_Linea_TNCOM(const DString& linea, TVolGPS& track, TEstadoTOP& e, const TInstrumentoTOP& instrumento) {
  const int n = linea.Longitud();
  // The counter goes up before the line is judged, so it is 0 only for the first call;
  // Descarga_Tracks relies on that to recognise the header's turn.
  const bool primera = e.Lineas++ == 0;
  switch (n) {
    case 78:
    case 79:
      if (!primera) Falla_Comm1(" Header recibido no en primer lugar", linea);
      Lee_Cabecera_TOP(linea, track, e, instrumento);
      return kLineaTOP_Sigue;
    case 31:
      if (primera) Falla_Comm1("Paquete de posici\xC3\xB3n recibido el primero", linea);
      Lee_Posicion_TOP(linea, track, e);
      return kLineaTOP_Sigue;
    case 15:
      if (primera) Falla_Comm1("Paquete de hora & viento recibido el primero", linea);
      Lee_Hora_Viento_TOP(linea, track, e);
      return kLineaTOP_Sigue;
    case 5:
      return kLineaTOP_Fin;
    case 0:
      // Falla does not return, so an empty line cannot run on into the default case.
      Falla(Texto_Comm(24).Cadena(), linea);
    default: {
      DString texto = Texto_Comm(59);
      DString resto;
      resto.Formatea("\r\n Data: %d", n);
      texto += resto;
      Falla(texto.Cadena(), linea);
    }
  }
}

void Lee_Cabecera_TOP(const DString& linea, TVolGPS& track, TEstadoTOP& e, const TInstrumentoTOP& instrumento) {
  if (linea.Longitud() < 70) Falla("Error en la longitud del paquete", linea);
  const int32_t serie = Hex(linea, 5, 4);
  const DString version = linea.Subcadena(9, 11);
  int anyo = Decimal(linea, 15, 2);
  // Two-digit years turn at 91: 91 means 1991 and 90 means 2090.
  anyo += anyo < 91 ? 2000 : 1900;
  const int mes = Decimal(linea, 17, 2), dia = Decimal(linea, 19, 2);
  const TDifTemps diferencia(Segundos_Zona_Horaria);
  track.Pon_Diferencia_Horaria(diferencia);
  e.Inicio = TTemps(anyo, mes, dia, Decimal(linea, 21, 2), Decimal(linea, 23, 2), 0);
  e.Fin = TTemps(anyo, mes, dia, Decimal(linea, 25, 2), Decimal(linea, 27, 2), 0);
  // Start and end get the same time-zone shift, so the difference between them, which sets the
  // progress total, is unaffected.
  e.Inicio += diferencia.segundos;
  e.Fin += diferencia.segundos;
  e.Datum = Busca_Datum(Hex(linea, 29, 2), "Datum No reconocido por Lurma-GPS");
  Datos_Instrumento(track, instrumento, version, serie);
  // The running clock starts at the flight's start and then moves with the position lines, until a
  // time-and-wind line sets it.
  e.Hora = e.Inicio;
}

void Lee_Posicion_TOP(const DString& linea, TVolGPS& track, TEstadoTOP& e) {
  Comprueba_Longitud(linea, 30);
  // Six signed hexadecimal digits in hundredths of a minute: 03B538 is 243000, and divided by 100
  // and 60 gives 40.5 degrees.
  const double latitud = Hex(linea, 0, 6) / 100.0 / 60.0;
  const double longitud = Hex(linea, 6, 6) / 100.0 / 60.0;
  TPuntVol* p = Nuevo_Punto(e, e.Hora, latitud, longitud, Hex(linea, 12, 4), linea);
  // Position lines carry no time: each one takes the clock as it stands and moves it on by one
  // second for the next.
  e.Hora += 1.0;
  double vario = Hex_Sin_Signo(linea, 16, 2) * 0.1;
  // The vario is stored as a magnitude in tenths; its sign is bit 2 of the character code itself,
  // not of a hexadecimal value. "2" (0x32) has the bit and keeps it positive, "0" (0x30) makes it
  // negative.
  if (!(static_cast<unsigned char>(linea[29]) & 2)) vario = -vario;
  const uint32_t suelo = Hex_Sin_Signo(linea, 20, 2);
  // The ground speed has two scales: half km/h steps below 128, whole km/h from there on. So 127
  // is 63.5 km/h, 128 is 65 and 255 is 192.
  const double kmh_suelo = suelo < 128 ? suelo * 0.5 : suelo - 63.0;
  const uint32_t rumbo = Hex_Sin_Signo(linea, 24, 3);
  p->Velocidad_Vertical = static_cast<float>(vario);
  p->Velocidad_Aire = static_cast<float>(Hex_Sin_Signo(linea, 18, 2) * 0.5 * kKmhAMs);
  p->Velocidad = static_cast<float>(kmh_suelo * kKmhAMs);
  p->Rumbo = static_cast<float>(rumbo * 2.0);
  // The same three characters once more, a tenth of their value, in the
  // value written after the vario (its meaning is not known).
  p->Temperatura = static_cast<float>(rumbo * 0.1);
  track.Anyade_Punto(p);
  ++e.Puntos;
}

void Lee_Hora_Viento_TOP(const DString& linea, TVolGPS& track, TEstadoTOP& e) {
  Comprueba_Longitud(linea, 10);
  // Only the time of day is replaced; the date stays the one the clock already had.
  e.Hora.hora = Decimal(linea, 0, 2);
  e.Hora.minuto = Decimal(linea, 2, 2);
  e.Hora.segundos = static_cast<float>(Decimal(linea, 4, 2));
  e.Hora += track.Diferencia_Horaria().segundos;
  const int32_t n = track.Puntos.Numero();
  // Without points there is nothing to correct or to give wind to, but the clock has been set for
  // those that follow.
  if (n == 0) return;
  if (track.Puntos.Existe(n - 1)) {
    TPuntVol& ultimo = track.Puntos[n - 1];
    // The wind belongs to the newest point only. Speed comes in half km/h and direction in steps
    // of two degrees: 24 and 5A give 18 km/h (5 m/s) from 180 degrees.
    ultimo.Velocidad_Viento = static_cast<float>(Hex_Sin_Signo(linea, 6, 2) * 0.5 * kKmhAMs);
    ultimo.Direccion_Viento = static_cast<int32_t>(Hex_Sin_Signo(linea, 8, 2) * 2);
  }
  // The one-second steps may have run ahead of the time just received. Among the last six points,
  // those later than it are pulled back to it: with points up to 12:00:04 and a line saying
  // 12:00:03, the last point becomes 12:00:03.
  for (int32_t i = n - 1; i >= 0 && i >= n - 6; --i)
    if (track.Puntos.Existe(i) && track.Puntos[i].Hora > e.Hora) track.Puntos[i].Hora = e.Hora;
}

// ---------------------------------------------------------------- fast format

void Lee_Cabecera_Rapida(const DString& linea, TVolGPS& track, TEstadoTOP& e, const TInstrumentoTOP& instrumento) {
  const int n = linea.Longitud();
  if (n != 33 && n != 38 && n != 39) {
    DString texto = Texto_Comm(59);
    DString resto;
    resto.Formatea("\r\n Len: %d\r\n Data: ", n);
    texto += resto;
    texto += linea;
    Falla(texto.Cadena(), linea);
  }
  const bool tn = std::strncmp(linea.Cadena(), "@tn", 3) == 0;
  if (!tn && std::strncmp(linea.Cadena(), "@xc", 3) != 0) Falla("Error en el inicio del header", linea);
  // Headers of 38 or 39 characters have every field from the serial number on one column further
  // right than those of 33.
  const int d = n >= 38 ? 1 : 0;
  const DString version = linea.Subcadena(3, instrumento.Version_4 ? 7 : 6);
  const int32_t serie = Hex(linea, 6 + d, 4);
  int anyo = Decimal(linea, 12 + d, 2);
  anyo += anyo > 90 ? 1900 : 2000;
  e.Inicio = TTemps(anyo, Decimal(linea, 14 + d, 2), Decimal(linea, 16 + d, 2), Decimal(linea, 18 + d, 2),
                    Decimal(linea, 20 + d, 2), Decimal(linea, 22 + d, 2));
  const TDifTemps diferencia(Segundos_Zona_Horaria);
  track.Pon_Diferencia_Horaria(diferencia);
  // Only an "@tn" header has its start shifted by the time zone; the start in an "@xc" header is
  // used as it comes.
  if (tn) e.Inicio += diferencia.segundos;
  const int32_t codigo = Hex(linea, 24 + d, 2);
  if (Lista_Datums.Busca_Codigo(codigo) < 0) {
    DString texto = Idioma_GPS.Texto(56);
    texto += codigo;
    Falla(texto.Cadena(), linea);
  }
  e.Datum = Lista_Datums.Busca_Codigo(codigo);
  // Read without sign, so a count such as 8000 means 32768 fixes and not a negative number, which
  // would end the download loop at once.
  e.Fijos = static_cast<int32_t>(Hex_Sin_Signo(linea, 26 + d, 4));
  Datos_Instrumento(track, instrumento, version, serie);
  e.Hora = e.Inicio;
}

void Lee_Punto_Rapido(const DString& linea, TVolGPS& track, TEstadoTOP& e) {
  const int n = linea.Longitud();
  if (n <= 22) Falla("Error en la longitud del paquete", linea);
  // The length alone tells the two kinds apart: 23 to 25 characters is a short line with its
  // fields from column 4, 26 or more a long one with its own time and the fields from column 10.
  const bool largo = n > 25;
  const int campos = largo ? 10 : 4;
  if (n < campos + 16) Falla("Error en la longitud del paquete", linea);
  // Long lines give the position in four-hundredths of a minute.
  const double unidad = largo ? 400.0 * 60.0 : 100.0 * 60.0;
  TTempsUTC hora;
  if (largo) {
    hora = e.Inicio;
    // A long line holds the seconds since the flight's start, always added to Inicio: 0E10 is one
    // hour. Lost lines therefore do not shift the times of later ones.
    hora += static_cast<double>(Hex_Sin_Signo(linea, 4, 4));
  } else {
    // A short line has no time, so the fixes are taken as ten seconds apart, the first one at the
    // start itself.
    hora = e.Hora;
    e.Hora += 10.0;
  }
  TPuntVol* p = Nuevo_Punto(e, hora, Hex(linea, campos, 6) / unidad, Hex(linea, campos + 6, 6) / unidad,
                            Hex(linea, campos + 12, 4), linea);
  track.Anyade_Punto(p);
  ++e.Puntos;
}
