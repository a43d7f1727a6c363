// The readers of received sentences into a fix record.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/utiles/TEnumUnidades.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"

namespace {

constexpr double kGradosARadianes = 3.14159265358979323846 / 180.0;
constexpr double kDosPi = 2 * 3.14159265358979323846;

// An empty unit field has the terminator as its first character and so counts as not feet.
bool Es_Pies(const char* unidad) { return unidad[0] == 'F' || unidad[0] == 'f'; }

// Speeds in sentences are international knots (1852 m an hour), not the
// nautical mile of the units table.
double Nudos_A_Base(double nudos) {
  // Goes through metres per second because the base unit of speed is whatever the units table
  // says. One knot is 1852 / 3600, about 0.514 m/s.
  return TUnidades::Convierte(nudos * kMetrosSegundoPorNudo, MAGNITUD_VELOCIDAD, UNIDAD_M_S,
                              TUnidades::Unidad_Base(MAGNITUD_VELOCIDAD));
}

double Pies_A_Metros(double pies) { return TUnidades::Convierte(pies, MAGNITUD_ALTURA, UNIDAD_PIE, UNIDAD_M); }

// Without a configuration the checksum is required.
bool Usa_Checksum() {
  if (TConfig* c = Config_Global) return c->TiempoReal_Use_Checksum_NMEA.Valor();
  return true;
}

// A text of exactly six digits: the ddmmyy form of a date.
bool Es_Fecha(const char* texto) {
  // The loop stops at the first character that isn't a digit, the terminator included, so a short
  // text is never read past its end.
  for (int i = 0; i < 6; ++i)
    if (texto[i] < '0' || texto[i] > '9') return false;
  return texto[6] == 0;
}

// Relative or true wind: angle (0 to 2 pi, "L" to the left) and speed.
void Lee_Viento(const char* angulo, const char* lado, const char* velocidad, float& a, float& v) {
  float x = static_cast<float>(Texto_a_Real(angulo) * kGradosARadianes);
  // Angles to the left are negated and then brought into range by a full turn: 30 degrees "L"
  // becomes 330 degrees, about 5.76 radians.
  if (lado[0] == 'L') x = -x;
  if (x < 0) x += static_cast<float>(kDosPi);
  a = x;
  v = static_cast<float>(Nudos_A_Base(Texto_a_Real(velocidad)));
}

}  // namespace

// Fills time, satellites and position from one sentence. False means too few fields or an
// unreadable position, and in the second case time, quality and satellites have already been
// changed. A sentence that reports no position still returns true, with Posicion_Valida at 0.
bool TMensajeNMEA::Lee_GGA(TDatosGPSActual& fix, const TConfigPuerto& puerto) const {
  const int n = Numero_Campos();
  if (n < 7) return false;
  // The sentence gives only the time of day, so a record without a date takes today's before
  // Lee_Hora sets the time.
  if (fix.Tiempo.Es_Nulo()) fix.Tiempo.Ahora();
  Lee_Hora(fix.Tiempo, Campo(1));
  // Quality: 0 none; 2 DGPS, 4 RTK fixed, 5 RTK float are corrected
  // (differential); 1, 3 PPS, 6 dead reckoning, 7 manual, 8 simulation are
  // positions without correction (the fix record has no field to tell an
  // estimated or simulated one apart; the sentence text keeps the quality).
  const int calidad = std::atoi(Campo(6));
  fix.Posicion_Valida = std::strcmp(Campo(6), "0") != 0;
  fix.Diferencial = calidad == 2 || calidad == 4 || calidad == 5;
  if (n > 7) fix.Satelites = Entero(7);
  // Both conditions are needed: a receiver can report a quality while its latitude field is still
  // empty or too short to hold a position.
  if (fix.Posicion_Valida && std::strlen(Campo(2)) > 2) {
    if (!Lee_Posicion(fix.Posicion, Campo(2), Campo(3), Campo(4), Campo(5), puerto.Opcion)) return false;
    // The altitude is reset to unknown first, so one from an earlier sentence can't pass for part
    // of this position.
    fix.Posicion.altitud = -9999;
    if (n > 10) {
      fix.HDOP = static_cast<float>(Real(8));
      double a = Real(9);
      // An altitude within a millimetre of zero is treated as not given and leaves the -9999 mark.
      if (std::fabs(a) >= 0.001) {
        // Feet must become metres before the port's own offset is added below.
        if (Es_Pies(Campo(10))) a = Pies_A_Metros(a);
        // Field 9 is the height above mean sea level whether the geoid
        // separation (field 11, which only relates it to the ellipsoid) is
        // given or not: nothing is subtracted from it.
        fix.Posicion.altitud = static_cast<float>(puerto.Valor_Real + a);
      }
    }
    fix.Posicion_Valida = 1;
  } else {
    // Only the flag is cleared here; the coordinates of the last good position stay in the record.
    fix.Posicion_Valida = 0;
  }
  fix.Sentencia = Crudo;
  return true;
}

// Takes time, validity, position, speed and course. Speed and course are read even when the status
// isn't "A", so a caller must look at Posicion_Valida before trusting the position alone.
bool TMensajeNMEA::Lee_RMC(TDatosGPSActual& fix, const TConfigPuerto& puerto) const {
  const int n = Numero_Campos();
  if (n < 7) return false;
  fix.Sentencia = Crudo;
  // With ten fields or more the date comes from field 9; a shorter sentence takes today's date and
  // only the time of day from field 1.
  if (n < 10) {
    fix.Tiempo.Ahora();
    Lee_Hora(fix.Tiempo, Campo(1));
  } else {
    Lee_Hora(fix.Tiempo, Campo(1), Campo(9));
  }
  fix.Posicion_Valida = std::strcmp(Campo(2), "A") == 0;
  if (fix.Posicion_Valida && std::strlen(Campo(3)) > 2) {
    if (!Lee_Posicion(fix.Posicion, Campo(3), Campo(4), Campo(5), Campo(6), puerto.Opcion)) return false;
    fix.Posicion.altitud = -9999;
    fix.Posicion_Valida = 1;
  } else {
    fix.Posicion_Valida = 0;
  }
  // A sentence that ends before the speed or the course leaves the record's earlier value.
  if (n > 7) fix.Velocidad = static_cast<float>(Nudos_A_Base(Real(7)));
  if (n > 8) fix.Rumbo = static_cast<float>(Real(8) * kGradosARadianes);
  if (n >= 12) {
    double variacion = Real(10);
    if (Campo(11)[0] == 'W' || Campo(11)[0] == 'w') variacion = -variacion;
    fix.Rumbo_Variacion = static_cast<float>(variacion * kGradosARadianes + fix.Rumbo);
  } else {
    // Without the variation fields the value is set to -1, so none is kept from an earlier
    // sentence.
    fix.Rumbo_Variacion = -1;
  }
  return true;
}

bool TMensajeNMEA::Lee_GLL(TDatosGPSActual& fix, const TConfigPuerto& puerto) const {
  const int n = Numero_Campos();
  if (n < 5) return false;
  fix.Sentencia = Crudo;
  // The status field is optional. Without it, the validity already in the record decides whether
  // the position is read.
  if (n > 6) fix.Posicion_Valida = Campo(6)[0] == 'A' || Campo(6)[0] == 'a';
  if (fix.Posicion_Valida && std::strlen(Campo(1)) > 2) {
    if (!Lee_Posicion(fix.Posicion, Campo(1), Campo(2), Campo(3), Campo(4), puerto.Opcion)) return false;
    fix.Posicion_Valida = 1;
    fix.Posicion.altitud = -9999;
  } else {
    fix.Posicion_Valida = 0;
  }
  fix.Tiempo.Ahora();
  // The record holds the arrival time until field 5 supplies one; Tiempo_Valido tells the two
  // cases apart.
  fix.Tiempo_Valido = 0;
  if (n >= 6 && !Vacio(5)) {
    Lee_Hora(fix.Tiempo, Campo(5));
    fix.Tiempo_Valido = 1;
  }
  return true;
}

// Reads the extended sentence that Escribe_GGA writes for "GGAM": the GGA fields first, then
// speed, course and name in 15 to 17. Those later fields are optional, and an empty one keeps what
// the record had.
bool TMensajeNMEA::Lee_GGAM(TDatosGPSActual& fix, const TConfigPuerto& puerto) const {
  const int n = Numero_Campos();
  if (n < 13) return false;
  // This check comes before the first write to fix, so a rejected sentence leaves the record
  // untouched.
  if (!Checksum_Valido && Usa_Checksum()) return false;
  fix.Tiempo.Ahora();
  fix.Sentencia = Crudo;
  // Field 9 is the altitude the writer puts there: only a six-digit text
  // can be a date.
  const char* fecha = nullptr;
  // "230907" passes as a date, while "1234.5" and "-9999" don't; with no date, Lee_Hora gets a
  // null pointer.
  if (n >= 10 && std::strcmp(Campo(9), "-9999") != 0 && Es_Fecha(Campo(9))) fecha = Campo(9);
  Lee_Hora(fix.Tiempo, Campo(1), fecha);
  fix.Posicion_Valida = std::strcmp(Campo(6), "0") != 0;
  fix.Estado_Enlace = 1;
  fix.Satelites = Entero(7);
  if (!fix.Posicion_Valida || std::strlen(Campo(2)) < 3) {
    fix.Posicion_Valida = 0;
    // With no position, speed and course are also marked unknown with -1, unlike Lee_GGA, which
    // leaves them alone.
    fix.Velocidad = -1;
    fix.Rumbo = -1;
    return true;
  }
  if (!Lee_Posicion(fix.Posicion, Campo(2), Campo(3), Campo(4), Campo(5), puerto.Opcion)) return false;
  fix.HDOP = static_cast<float>(Real(8));
  // All four fields are needed, since the altitude and its unit are weighed together with the
  // geoid separation and its unit.
  fix.Posicion.altitud = static_cast<float>(Altitud_GGA(Campo(9), Campo(10), Campo(11), Campo(12)));
  fix.Posicion_Valida = 1;
  // Speed (knots) and course (degrees) are converted as they are read, so a
  // value kept from an earlier sentence is never converted twice.
  if (n > 15 && !Vacio(15)) {
    double v = Real(15);
    // The writer sends -1 for an unknown speed. Values under -0.5 are stored unconverted, so the
    // mark stays exactly -1 and doesn't become about -0.51. The course below follows the same
    // rule.
    fix.Velocidad = static_cast<float>(v >= -0.5 ? Nudos_A_Base(v) : v);
  }
  if (n > 16 && !Vacio(16)) {
    double r = Real(16);
    fix.Rumbo = static_cast<float>(r >= -0.5 ? r * kGradosARadianes : r);
  }
  if (n > 17 && !Vacio(17)) fix.Nombre = Campo(17);
  if (n > 18 && !Vacio(18)) fix.Texto_Extra1 = Campo(18);
  if (n > 19 && !Vacio(19)) fix.Tiempo.Ahora();
  if (n > 20 && !Vacio(20)) fix.Texto_Extra2 = Campo(20);
  return true;
}

bool TMensajeNMEA::Lee_WPL(TDatosGPSActual& fix, const TConfigPuerto& puerto) const {
  if (Numero_Campos() < 6) return false;
  // Reads into a copy so that a bad position leaves the record as it was. Starting from the
  // present position keeps any part that Lee_Posicion doesn't set.
  TPuntoCoord p = fix.Posicion;
  if (!Lee_Posicion(p, Campo(1), Campo(2), Campo(3), Campo(4), puerto.Opcion)) return false;
  fix.Posicion = p;
  fix.Nombre = Campo(5);
  // The sentence has no time, so the record gets the moment of reading.
  fix.Tiempo.Ahora();
  fix.Posicion_Valida = 1;
  return true;
}

// Uses the true course of field 1 and the speed in knots of field 5; the magnetic course and the
// speed in km/h are not read.
bool TMensajeNMEA::Lee_VTG(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 7) return false;
  fix.Velocidad = static_cast<float>(Nudos_A_Base(Real(5)));
  fix.Rumbo = static_cast<float>(Real(1) * kGradosARadianes);
  return true;
}

bool TMensajeNMEA::Lee_HDT(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 3) return false;
  fix.Rumbo_Verdadero = static_cast<float>(Real(1) * kGradosARadianes);
  // The flag tells users of the record that this value has been received; the reader sets it but
  // never clears it.
  fix.Validos[kValidoRumboVerdadero] = 1;
  return true;
}

bool TMensajeNMEA::Lee_DBT(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 3) return false;
  double d = Entero(1);
  if (Es_Pies(Campo(2))) d *= 0.3048;
  fix.Profundidad = static_cast<float>(d);
  fix.Validos[kValidoProfundidad] = 1;
  return true;
}

bool TMensajeNMEA::Lee_MTW(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 3) return false;
  // Converted from Celsius to the base unit of the units table, whatever that is.
  fix.Temperatura_Agua = static_cast<float>(
      TUnidades::Convierte(Real(1), MAGNITUD_TEMPERATURA, UNIDAD_CELSIUS, TUnidades::Unidad_Base(MAGNITUD_TEMPERATURA)));
  fix.Validos[kValidoTemperaturaAgua] = 1;
  return true;
}

// Only the speed through the water in knots is taken; the headings in the sentence are ignored.
bool TMensajeNMEA::Lee_VHW(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 7) return false;
  fix.Velocidad_Agua = static_cast<float>(Nudos_A_Base(Real(5)));
  fix.Validos[kValidoVelocidadAgua] = 1;
  return true;
}

bool TMensajeNMEA::Lee_VWR(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 5) return false;
  Lee_Viento(Campo(1), Campo(2), Campo(3), fix.Angulo_Viento_Relativo, fix.Velocidad_Viento_Relativo);
  fix.Validos[kValidoVientoRelativo] = 1;
  return true;
}

// Shares Lee_Viento with the relative wind but fills the true-wind fields, whose validity flag
// Lee_D also sets.
bool TMensajeNMEA::Lee_VWT(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 5) return false;
  Lee_Viento(Campo(1), Campo(2), Campo(3), fix.Direccion_Viento, fix.Velocidad_Viento);
  fix.Validos[kValidoViento] = 1;
  return true;
}

// Handles each optional reading by itself: an empty field leaves both the value and its flag as
// they were, so readings from earlier sentences survive.
bool TMensajeNMEA::Lee_D(TDatosGPSActual& fix) const {
  if (Numero_Campos() < 13) return false;
  if (!Vacio(1)) {
    // The field counts tenths: 15 becomes 1.5.
    fix.Vario = static_cast<float>(Real(1) * 0.1);
    fix.Validos[kValidoVario] = 1;
  }
  if (!Vacio(2)) {
    // The pressure is scaled by a hundredth before the conversion to altitude: 101325 becomes
    // 1013.25.
    fix.Altitud_Presion = static_cast<float>(Altitud_Presion(Real(2) * 0.01));
    fix.Validos[kValidoAltitudPresion] = 1;
  }
  if (!Vacio(4)) {
    fix.Velocidad_Aire = static_cast<float>(Real(4));
    fix.Validos[kValidoVelocidadAire] = 1;
  }
  if (!Vacio(5)) {
    // Air temperature is kept in kelvin: 15 degrees Celsius becomes 288.15.
    fix.Temperatura_Aire = static_cast<float>(Real(5) + 273.15);
    fix.Validos[kValidoTemperaturaAire] = 1;
  }
  if (!Vacio(9)) {
    // Dividing by 3.6 turns km/h into m/s: 36 becomes 10.
    fix.Velocidad_Viento = static_cast<float>(Real(9) / 3.6);
    fix.Direccion_Viento = static_cast<float>(Real(10));
    fix.Validos[kValidoViento] = 1;
  }
  if (!Vacio(12)) {
    fix.Valor_Instrumento5 = static_cast<float>(Real(12) / 3.6);
    fix.Validos[kValidoInstrumento5] = 1;
  }
  // These four values are stored on every sentence and have no flag set here, so they can't be
  // told apart from an empty field.
  fix.Valor_Instrumento1 = static_cast<float>(Real(3));
  fix.Valor_Instrumento2 = static_cast<float>(Real(6));
  fix.Velocidad_Aire_Verdadera = static_cast<float>(Real(7) / 3.6);
  fix.Valor_Instrumento3 = static_cast<float>(Real(8));
  return true;
}

bool TMensajeNMEA::Lee_d(TDatosGPSActual& fix) const {
  // The vario is the only content, so an empty field makes the whole sentence useless and the
  // record isn't touched.
  if (Numero_Campos() < 2 || Vacio(1)) return false;
  fix.Vario = static_cast<float>(Real(1) * 0.1);
  fix.Validos[kValidoVario] = 1;
  return true;
}

bool TMensajeNMEA::Lee_VABD(TDatosGPSActual& fix) const {
  const int n = Numero_Campos();
  if (n < 13) return false;
  // The values are stored as they come, without scaling, except the temperature, which is moved to
  // kelvin.
  fix.Posicion.altitud = static_cast<float>(Real(1));
  fix.Altitud_Presion = static_cast<float>(Real(3));
  fix.Vario = static_cast<float>(Real(5));
  fix.Velocidad_Aire = static_cast<float>(Real(9));
  fix.Temperatura_Aire = static_cast<float>(Real(11) + 273.15);
  if (n > 13) {
    fix.Valor_Instrumento4 = static_cast<float>(Real(13));
    fix.Validos[kValidoInstrumento4] = 0;
  }
  fix.Validos[kValidoVario] = 1;
  fix.Validos[kValidoAltitudPresion] = 1;
  fix.Validos[kValidoVelocidadAire] = 1;
  fix.Validos[kValidoTemperaturaAire] = 1;
  return true;
}

// Collects a run of consecutive sentences into one text. The caller says whether the previous
// sentence was also a GSV; if not, the old list is dropped first.
void TMensajeNMEA::Lee_GSV(TDatosGPSActual& fix, bool anterior_gsv) const {
  if (!anterior_gsv) fix.Sentencias_Satelites.Vacia();
  // Puts a '$' before each sentence, so the joined text can be split again at those marks.
  fix.Sentencias_Satelites += '$';
  fix.Sentencias_Satelites += Crudo;
}

// Works as Lee_GSV does, with its own text, so a run of GSA sentences doesn't disturb the
// satellite list.
void TMensajeNMEA::Lee_GSA(TDatosGPSActual& fix, bool anterior_gsa) const {
  if (!anterior_gsa) fix.Sentencia_Estado_Satelites.Vacia();
  fix.Sentencia_Estado_Satelites += '$';
  fix.Sentencia_Estado_Satelites += Crudo;
}
