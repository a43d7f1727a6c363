/*
 * Turns the monitor lines of a packet receiver into position fixes. Pregunta_Datos_Actual reads
 * line after line and hands each to Interpreta_Paquete_APRS, which cuts it into sender,
 * destination and information field and picks a decoder by the field's first character. The three
 * static decoders write the point only after all their checks pass, while "$" lines go to the
 * inherited sentence reader. The last fix of the caller's list is filled in place, and a valid one
 * is also passed to Receptor when set.
 */
#include "gps/protocols/aprs/TProtocolo_APRS.h"

#include <cmath>
#include <cstring>

#include "base/utiles/TMonitorProc.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/Textos_Instrumentos.h"

namespace {

constexpr int kMinimoLinea = 7;  // shorter lines are neither kept nor decoded
constexpr int kSETRTS = 3;
constexpr int kSETDTR = 5;

bool Digito(char c) { return c >= '0' && c <= '9'; }

// "DD" or "DDD" degrees and "MM.mm" minutes at a position.
bool Grados_Minutos(const char* t, int digitos_grados, double& grados) {
  // The caller must guarantee digitos_grados + 5 readable characters. The degrees are not
  // range-checked here; the decoder does that once the sign is known.
  int g = 0;
  for (int i = 0; i < digitos_grados; ++i) {
    if (!Digito(t[i])) return false;
    g = g * 10 + (t[i] - '0');
  }
  const char* m = t + digitos_grados;
  if (!Digito(m[0]) || !Digito(m[1]) || m[2] != '.' || !Digito(m[3]) || !Digito(m[4])) return false;
  // Minutes are held as whole hundredths, so 6000 is a full degree and is refused. "4012.30" gives
  // 1230, hence 40 + 1230 / 6000 = 40.205.
  const int centesimas = ((m[0] - '0') * 10 + (m[1] - '0')) * 100 + (m[3] - '0') * 10 + (m[4] - '0');
  if (centesimas >= 6000) return false;
  grados = g + centesimas / 6000.0;
  return true;
}

int Base91(const char* t) {
  int v = 0;
  // '!' (33) is digit 0 and '{' (123) is digit 90, a range the caller checks first. Four digits
  // reach at most 91^4 - 1 = 68574960, which fits an int.
  for (int i = 0; i < 4; ++i) v = v * 91 + (static_cast<unsigned char>(t[i]) - 33);
  return v;
}

// A destination character as a Mic-E digit: 0-9, A-J and P-Y stand for 0-9.
int Digito_MicE(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'J') return c - 'A';
  if (c >= 'P' && c <= 'Y') return c - 'P';
  // Any other character, K, L and Z included, counts as 0 instead of refusing the packet.
  return 0;
}

// The message bit of destination characters 4-6: P-Z set it.
bool Bit_MicE(char c) { return c >= 'P' && c <= 'Z'; }

void Marca_Validez(TDatosGPSActual& fix, double limite) {
  fix.Posicion_Valida = 1;
  // Both coordinates must be near zero to lose the mark, so a station on the equator or on the
  // Greenwich meridian alone stays valid.
  if (std::fabs(fix.Posicion.x) < limite && std::fabs(fix.Posicion.y) < limite) fix.Posicion_Valida = 0;
}

}  // namespace

TProtocolo_APRS::TProtocolo_APRS() : TProtocolo_Terminal("APRS", 0, 500, nullptr) {}

bool TProtocolo_APRS::ConectaP(TEventoGPS*, TPuertoCom& puerto, DString&, std::atomic<uint8_t>*, int32_t, bool,
                               TErrorPr&) {
  puerto.Fija_Intervalo_RX(300);
  puerto.Funcion_Escape(kSETDTR);
  puerto.Funcion_Escape(kSETRTS);
  return true;
}

bool TProtocolo_APRS::Lee_Posicion_APRS(const char* info, int longitud, int desde, int datum, TPuntoCoord& punto) {
  // The 19 characters are the leading one, 8 of latitude, the table character and 9 of longitude,
  // so t[18] is the last one read.
  if (desde < 0 || longitud - desde < 19) return false;
  const char* t = info + desde;
  double latitud = 0, longitud_grados = 0;
  if (!Grados_Minutos(t + 1, 2, latitud) || !Grados_Minutos(t + 10, 3, longitud_grados)) return false;
  const char ns = t[8], tabla = t[9], ew = t[18];
  if (tabla != '/' && tabla != '\\') return false;
  if (ns == 'S' || ns == 's')
    latitud = -latitud;
  else if (ns != 'N' && ns != 'n')
    return false;
  if (ew == 'W' || ew == 'w')
    longitud_grados = -longitud_grados;
  else if (ew != 'E' && ew != 'e')
    return false;
  // Digits alone would allow 95 degrees or 179 degrees plus nothing wrong with 200, so the range
  // is tested before the point is touched.
  if (latitud > 90 || latitud < -90 || longitud_grados > 180 || longitud_grados < -180) return false;
  punto.x = longitud_grados;
  punto.y = latitud;
  if (datum != -1) punto.Cambia_Datum(datum, -1);
  return true;
}

bool TProtocolo_APRS::Lee_Posicion_APRS_Comprimida(const char* info, int longitud, TPuntoCoord& punto) {
  // Packet types without a case of their own also arrive here, and this marker test turns away
  // those that lack it. The length is tested first to keep info[13] inside the field.
  if (longitud < 14 || info[13] != '}') return false;
  for (int i = 1; i <= 8; ++i) {
    const unsigned char c = static_cast<unsigned char>(info[i]);
    if (c < 33 || c > 123) return false;
  }
  // Value 0 is 90 north and 180 west. The largest value gives 90 - 68574960 / 380926 = -90.02, so
  // legal characters can still fail the range test below.
  const double latitud = 90.0 - Base91(info + 1) / 380926.0;
  const double longitud_grados = -180.0 + Base91(info + 5) / 190463.0;
  if (latitud > 90 || latitud < -90 || longitud_grados > 180 || longitud_grados < -180) return false;
  punto.x = longitud_grados;
  punto.y = latitud;
  return true;
}

bool TProtocolo_APRS::Lee_Posicion_MicE(const char* destino, int longitud_destino, const char* info, int longitud,
                                        TPuntoCoord& punto) {
  if (longitud_destino < 6 || longitud < 4) return false;
  int d[6];
  for (int i = 0; i < 6; ++i) d[i] = Digito_MicE(destino[i]);
  // The six digits are degrees, minutes and hundredths: 4 0 1 2 3 0 gives 40 + 12.30 / 60 =
  // 40.205.
  double latitud = 10 * d[0] + d[1] + (10 * d[2] + d[3] + (10 * d[4] + d[5]) / 100.0) / 60.0;
  if (!Bit_MicE(destino[3])) latitud = -latitud;
  int grados = static_cast<unsigned char>(info[1]) - 28;
  if (Bit_MicE(destino[4])) grados += 100;
  // Folds the offset values back into range. With the offset bit, byte 110 gives 82 + 100 = 182
  // and then 102, while byte 120 gives 192 and then 2.
  if (grados >= 180 && grados <= 189)
    grados -= 80;
  else if (grados >= 190 && grados <= 199)
    grados -= 190;
  int minutos = static_cast<unsigned char>(info[2]) - 28;
  // Byte 93 gives 65, which stands for minute 5.
  if (minutos >= 60) minutos -= 60;
  const int centesimas = static_cast<unsigned char>(info[3]) - 28;
  double longitud_grados = grados + (minutos + centesimas / 100.0) / 60.0;
  if (Bit_MicE(destino[5])) longitud_grados = -longitud_grados;
  if (latitud > 90 || latitud < -90 || longitud_grados > 180 || longitud_grados < -180) return false;
  punto.x = longitud_grados;
  punto.y = latitud;
  return true;
}

bool TProtocolo_APRS::Interpreta_Paquete_APRS(const DString& entrada, TDatosGPSActual& fix,
                                              const TConfigPuerto& perfil, TErrorPr& error, bool& error_lleno) {
  error_lleno = false;
  const char* t = entrada.Cadena();
  int inicio = 0, fin = entrada.Longitud();
  while (inicio < fin && (t[inicio] == '\r' || t[inicio] == '\n')) ++inicio;
  while (fin > inicio && (t[fin - 1] == '\r' || t[fin - 1] == '\n')) --fin;
  const char* linea = t + inicio;
  const int n = fin - inicio;
  const char* mayor = static_cast<const char*>(std::memchr(linea, '>', static_cast<size_t>(n)));
  if (!mayor) return false;
  const int fuente = static_cast<int>(mayor - linea);
  const char* resto = mayor + 1;
  const int n_resto = n - fuente - 1;
  // The first colon ends the path; later ones belong to the information field.
  const char* dos_puntos = static_cast<const char*>(std::memchr(resto, ':', static_cast<size_t>(n_resto)));
  int n_destino = 0;
  while (n_destino < n_resto && resto[n_destino] != ',' && resto[n_destino] != ':') ++n_destino;
  // Name and time are stored before any position is known, so a refused packet still changes them
  // in the fix.
  fix.Nombre.Copia_N(linea, fuente);
  fix.Tiempo.Ahora();
  if (!dos_puntos) return false;
  const char* info = dos_puntos + 1;
  const int n_info = static_cast<int>(linea + n - info);
  if (n_info <= 0) return false;
  bool leida = false;
  // A hundredth of a minute is 0.000167 degrees, more than either limit, so the smallest step away
  // from 0 N 0 E still counts as a position before any datum change.
  double limite = 0.0001;
  switch (info[0]) {
    case '!':
    case '=':
      leida = Lee_Posicion_APRS(info, n_info, 0, perfil.Opcion, fix.Posicion);
      break;
    case '@':
      // Seven characters of time follow the "@", and the last of them serves as the leading
      // character the decoder skips.
      leida = Lee_Posicion_APRS(info, n_info, 7, perfil.Opcion, fix.Posicion);
      break;
    case ';':
      // Nine characters of name, the mark at 10 and seven of time come first, so the position
      // starts at 18. The length test guards the reading of info[10].
      leida = n_info >= 20 && (info[10] == '*' || info[10] == '_') &&
              Lee_Posicion_APRS(info, n_info, 17, perfil.Opcion, fix.Posicion);
      break;
    case '$': {
      DString sentencia;
      sentencia.Copia_N(info, n_info);
      TMensajeNMEA m;
      // Only a sentence that cannot be split sets error_lleno, which ends the caller's loop. One
      // that splits but gives no valid position returns plain false, its error dropped, and
      // reading goes on.
      if (!m.Separa(sentencia, error)) {
        error_lleno = true;
        return false;
      }
      int32_t extranyos = 0;
      DString anterior;
      TErrorPr ignorado;
      return Interpreta_Mensaje(sentencia, fix, extranyos, anterior, perfil, ignorado) && fix.Posicion_Valida;
    }
    case '`':
    case '\'':
      leida = Lee_Posicion_MicE(resto, n_destino, info, n_info, fix.Posicion);
      limite = 0.000001;
      break;
    default:
      leida = Lee_Posicion_APRS_Comprimida(info, n_info, fix.Posicion);
      break;
  }
  if (!leida) return false;
  Marca_Validez(fix, limite);
  if (n_info > 19)
    fix.Texto_Extra1.Copia_N(info + 19, n_info - 19);
  else
    fix.Texto_Extra1.Vacia();
  fix.Sentencia.Copia_N(linea, n);
  return true;
}

bool TProtocolo_APRS::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto,
                                            TMonitorProc* monitor, bool, TErrorPr& error, TEventoGPS*) {
  // The list must already hold a fix; none is added here.
  TDatosGPSActual& fix = fixes.Ultimo();
  for (;;) {
    DString linea;
    const int32_t n = instrumentos::Lee_Linea_Entera(puerto, linea, Caracter_Fin, static_cast<uint32_t>(Timeout_Lectura), 8, false);
    if (n >= kMinimoLinea) {
      Texto_Dispositivo1 = linea;
      bool error_lleno = false;
      if (Interpreta_Paquete_APRS(linea, fix, puerto.Perfil, error, error_lleno)) {
        // A packet at 0 N 0 E still ends the call with true, but is not reported as a station.
        if (Receptor && fix.Posicion_Valida) Receptor->Estacion_APRS(fix);
        return true;
      }
      if (error_lleno) return false;
      Texto_Dispositivo2 = linea;
    }
    // Cancelling is looked at only after a read that gave no fix, so a decoded position wins over
    // a pending cancel.
    if (monitor && monitor->Cancelado()) {
      error = TErrorPr(TErrorPr::kComunicacion, Texto_Comm(8).Cadena(), "Pregunta_Datos_Actual");
      return false;
    }
    // Without a monitor nothing could stop the loop: a silent receiver ends it.
    if (!monitor && n < 0) return false;
  }
}
