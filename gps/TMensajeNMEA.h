// One NMEA 0183 sentence, parsed from received text or composed from fields:
// "$", the address (talker and sentence identifier), data fields each after
// ",", optionally "*" and two hexadecimal digits (the XOR of every byte
// between "$" and "*"), CR LF. Also the coordinate, time and altitude texts
// shared by every sentence, the readers of received sentences into a fix
// record and the writers of the position sentences.
//
// Coordinates are DDMM.mmm / DDDMM.mmm texts read exactly as decimal
// fractions (gpsd's captures agree within 1e-9 degrees, test
// Gpsd/Capturas.IgualQueGpsd); written minutes have
// three decimals (about 2 m). Cost (bench/gps/nmea.cpp, release build):
// about 2.3 million sentences a second split and checked, 1.1 to 1.7 million
// split and read into a fix, 7.6 to 10 times gpsdecode's rate on the same log.
#pragma once
#include <vector>
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/texto/TCamposTexto.h"

class TBaliza;
class TBalizasBase;
class TConfigPuerto;

// The knot of NMEA speed fields: 1852 m an hour.
constexpr double kMetrosSegundoPorNudo = 1852.0 / 3600.0;
class TDatosGPSActual;
class TErrorPr;
class TPuntoCoord;
class TPuntVol;
class TRuta;
class TTemps;

// Its members are defined by theme in:
//   TMensajeNMEA.cpp             splitting and composing sentences, common fields
//   TMensajeNMEA_Lectores.cpp    readers of received sentences into a fix
//   TMensajeNMEA_Escritores.cpp  writers of the position sentences
//   TMensajeNMEA_Balizas.cpp     waypoint, track point and route sentences
class TMensajeNMEA {
 public:
  // An empty sentence.
  TMensajeNMEA();
  // A sentence to compose: type = identifier, field 0 = talker + identifier
  // ("GP" for "WPL", "RTE"; "PBR" for the instrument sentences).
  explicit TMensajeNMEA(const char* identificador, const char* talker = "GP");
  ~TMensajeNMEA();
  TMensajeNMEA(const TMensajeNMEA&) = delete;
  TMensajeNMEA& operator=(const TMensajeNMEA&) = delete;

  // Parses a received text. Fails (kind 1) without "$" or with a checksum
  // section that is not two characters; a wrong checksum is not a failure,
  // it leaves Checksum_Valido 0.
  bool Separa(const DString& texto, TErrorPr& error);
  bool Separa(const char* texto, TErrorPr& error);

  // Field i of the received sentence (0 = the address); "" past the end.
  const char* Campo(int i) const { return campos_.Campo(i); }
  // The number of fields, the address included.
  int Numero_Campos() const { return campos_.Numero() < 0 ? 0 : campos_.Numero(); }

  // ---- composing
  // The longest sentence a receiver takes: "$", the fields, "*hh" and CR LF.
  static constexpr int Largo_Maximo = 82;
  // Appends an empty out field and returns it.
  DString& Inserta_Nuevo();
  // Appends an out field.
  void Anyade_Campo(const char* texto);
  // Marks the last out field as a key (a waypoint's name): a sentence too
  // long cuts its other text fields first.
  void Marca_Clave();
  // "$", the out fields joined by ",", "*", the checksum, CR LF. In the
  // fields "," "*" "$" and characters outside printable ASCII become "_";
  // a sentence longer than 82 characters (CR LF included) has its longest
  // text fields (comments first, then names) cut to fit.
  void Compone(DString& salida) const;
  // The length of the sentence before any cut.
  int Largo_Sin_Cortar() const;
  const Vector<DString>& Campos_Salida() const { return salida_; }

  // ---- shared texts
  // DDMM.mmm (or DDDMM.mmm) and its hemisphere ("S" and "W" negate);
  // false without ".".
  static bool Lee_Coordenada(const char* numero, const char* hemisferio, double& grados);
  // Both coordinates into the point (its altitude kept), then moved from
  // `datum` to the configured datum (-1 = already configured).
  static bool Lee_Posicion(TPuntoCoord& punto, const char* latitud, const char* ns, const char* longitud,
                           const char* ew, int datum);
  // The point (configured datum) converted to `datum`, as latitude, N/S,
  // longitude and E/W texts with minutes to three decimals.
  static void Escribe_Posicion(const TPuntoCoord& punto, DString& latitud, DString& ns, DString& longitud,
                               DString& ew, int datum);
  // Appends the four position fields to the out fields.
  void Anyade_Posicion(const TPuntoCoord& punto, int datum);
  // hhmmss[.s] and an optional ddmmyy; an empty time text sets the current
  // time of the value's clock and nothing else.
  static void Lee_Hora(TTemps& tiempo, const char* hora, const char* fecha = nullptr);
  // ddmmyy: day, month and the year after 2000; never past a short text.
  static void Lee_Fecha(TTemps& tiempo, const char* fecha);
  // "%02d%02d%02d" of hour, minute and whole seconds.
  static void Escribe_Hora(const TTemps& tiempo, DString& salida);
  // Altitude plus separation in metres, each from feet when its unit is "F"/"f".
  static double Altitud_GGA(const char* altitud, const char* unidad, const char* separacion,
                            const char* unidad_separacion);
  // The altitude in metres of a pressure in hectopascal (-300 to 9999).
  static double Altitud_Presion(double hectopascal);

  // ---- readers into a fix: false for a sentence they do not handle (too
  // few fields, a bad position); they never throw.
  bool Lee_GGA(TDatosGPSActual& fix, const TConfigPuerto& puerto) const;
  bool Lee_RMC(TDatosGPSActual& fix, const TConfigPuerto& puerto) const;
  bool Lee_GLL(TDatosGPSActual& fix, const TConfigPuerto& puerto) const;
  bool Lee_GGAM(TDatosGPSActual& fix, const TConfigPuerto& puerto) const;
  bool Lee_WPL(TDatosGPSActual& fix, const TConfigPuerto& puerto) const;
  bool Lee_VTG(TDatosGPSActual& fix) const;
  bool Lee_HDT(TDatosGPSActual& fix) const;
  bool Lee_DBT(TDatosGPSActual& fix) const;
  bool Lee_MTW(TDatosGPSActual& fix) const;
  bool Lee_VHW(TDatosGPSActual& fix) const;
  bool Lee_VWR(TDatosGPSActual& fix) const;
  bool Lee_VWT(TDatosGPSActual& fix) const;
  bool Lee_D(TDatosGPSActual& fix) const;
  bool Lee_d(TDatosGPSActual& fix) const;
  bool Lee_VABD(TDatosGPSActual& fix) const;
  // The satellite sentences of the fix: emptied first unless the previous
  // sentence was a GSV, then "$" and this sentence appended.
  void Lee_GSV(TDatosGPSActual& fix, bool anterior_gsv) const;
  // The satellite status sentence = "$" and this sentence; appended instead
  // when the previous sentence was a GSA too (one GSA per constellation in a
  // cycle of a multi-constellation receiver).
  void Lee_GSA(TDatosGPSActual& fix, bool anterior_gsa = false) const;

  // ---- readers into a waypoint: failures throw TErrorPr with the raw
  // sentence as detail.
  // Magellan waypoint: position (datum 0), altitude (feet when so marked),
  // name, comment and, with a tenth field, the symbol of its Magellan code.
  void Lee_PMGNWPL(TBaliza& baliza) const;
  // MLR waypoint: position (configured datum); field 5 is six characters of
  // name, the MLR symbol letter and the comment.
  void Lee_GPWPL_MLR(TBaliza& baliza) const;
  // Instrument waypoint: position (datum 0), name, comment, altitude.
  void Lee_PBRWPR(TBaliza& baliza) const;

  // ---- readers into a track point: failures throw TErrorPr with the raw
  // sentence as detail.
  // Magellan track point: position (datum 0); the altitude (feet when so
  // marked) only when its whole metres are not 0, else -9999; time from
  // field 7 and date from field 10 when they are long enough, else
  // 1962-03-23 23:11:23.
  void Lee_PMGNTRK(TPuntVol& punto) const;
  // MLR track point: position (configured datum); field 5 holds at fixed
  // columns the point number (returned), the joined mark "A", the altitude
  // in whole metres, hhmmss and ddmmyy. Columns past a short field are left.
  int Lee_WPWPL(TPuntVol& punto) const;

  // ---- readers into a route: each waypoint name (blanks trimmed) is looked
  // up in `balizas`, letter case ignored, and a copy of the waypoint found is
  // appended to the route. Too few fields throw kind 1 with the raw
  // sentence, a name not found kind 0. `total` and
  // `numero` are the message count and this message's number.
  // Magellan route part: with "c" in field 3 the route number of field 4;
  // the route's name text from field 5 when `con_nombre`, else field 4; then
  // every non-empty field other than "a" (the waypoints' icon fields) names
  // a waypoint.
  void Lee_PMGNRTE(TRuta& ruta, const TBalizasBase& balizas, bool con_nombre, int32_t& total,
                   int32_t& numero) const;
  // MLR route part: the route number of field 4, the name text "RTE" and that
  // number, and up to five waypoint names in fields 5 to 9 (fewer in the
  // last part of a route).
  void Lee_GPRTE_MLR(TRuta& ruta, const TBalizasBase& balizas, int32_t& total, int32_t& numero) const;

  // ---- writers (fill the out fields; Compone gives the text)
  // "PMGNWPL": position on datum 0, whole metres (0 below -200), "M", the
  // device name and comment, the Magellan symbol code.
  void Escribe_PMGNWPL(const TBaliza& baliza);
  // "PMGNTRK": position on datum 0, whole metres of TPuntVol::Altitud, "M",
  // "hhmmss.00", "A", an empty track name and ddmmyy. (The name field keeps
  // the date in field 10, where receivers and the reader look for it.)
  void Escribe_PMGNTRK(const TPuntVol& punto);
  // "PMGNRTE": total, number, "c", the route number, then for `cuantos`
  // waypoints from `primero` (-1: to the end) the name its PMGNWPL
  // sentence carries (so the receiver finds it) and the icon field "a".
  void Escribe_PMGNRTE(const TRuta& ruta, int32_t total, int32_t numero, int32_t primero = 0,
                       int32_t cuantos = -1);
  // The whole route as PMGNRTE sentences of at most 82 characters, each
  // with as many waypoints as fit whole (at least one), numbered 1 to n of n.
  static std::vector<DString> Sentencias_PMGNRTE(const TRuta& ruta);
  // The waypoint's name as its PMGNWPL sentence carries it (made valid and,
  // in a sentence too long, cut).
  static DString Nombre_PMGNWPL(const TBaliza& baliza);
  // "GPRTE" for MLR receivers: total, number (from 1), "C", the route number
  // (two digits below 10) and the names of waypoints 5(numero - 1) to
  // 5(numero - 1) + 4, fewer at the end of the route, as their GPWPL
  // sentences carry them (the first six characters of the device name).
  void Escribe_GPRTE_MLR(const TRuta& ruta, int32_t total, int32_t numero);
  // "GPWPL": position and the device name.
  void Escribe_GPWPL(const TBaliza& baliza);
  // "GPWPL" for MLR receivers: position, then one field of the name padded
  // or cut to 6 characters, the MLR symbol letter and the comment.
  void Escribe_GPWPL_MLR(const TBaliza& baliza);
  // "PBRWPR": position on datum 0, an empty field, the text the setting
  // Balizas/Mode_Sending_Names chooses (1 name, 2 comment, else both) padded
  // or cut to 17 characters, the altitude as "%04d" (0 when negative).
  void Escribe_PBRWPR(const TBaliza& baliza);
  // The text an instrument waypoint is sent with, chosen by the setting
  // Balizas/Mode_Sending_Names (1 name, 2 comment, else both).
  static DString Texto_Baliza_Envio(const TBaliza& baliza);
  // identificador "GGA" or "GGAM": the fix as "GPGGA" / "GPGGAM".
  void Escribe_GGA(const TDatosGPSActual& fix, const char* identificador);
  // The MLR target waypoint: position, then "EEEEEEF" and "C" or "A".
  void Escribe_WPL_Objetivo_MLR(const TPuntoCoord& punto, bool c);

  DString Tipo;       // the address without its talker (4 characters or more), else the address
  DString Direccion;  // field 0 as received
  DString Crudo;      // the text after "$", checksum and line end included
  DString Cuerpo;     // between "$" and "*" (or the line end); cut into the fields
  DString Texto_Checksum;
  int32_t Checksum_Calculado = 0;
  uint8_t Checksum_Valido = 0;

 private:
  void Inicia_Cadenas();
  // Field i as a number.
  double Real(int i) const;
  int Entero(int i) const;
  bool Vacio(int i) const { return Campo(i)[0] == 0; }

  Vector<DString> salida_{20, 20, true};
  std::vector<int> claves_;  // out fields marked as keys
  TCamposTexto campos_;
};
