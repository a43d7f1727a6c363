/*
 * Turns a stream of framed binary messages into fixes. One free function finds a frame's start,
 * reads it and checks its trailer and checksum; it draws bytes through an abstract source, so a
 * serial port and a block of memory go through the same decoder. Connecting, identifying and
 * polling all rest on it, and polling hands each good message to the position reader first, then
 * to the satellite reader. The error code steers connecting and polling: kOtro ends the attempt,
 * kComunicacion allows another.
 */
#include "gps/protocols/sirf/TProtocolo_Sirf.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/core/Registro.h"
#include "base/utiles/TMonitorProc.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccionECEF.h"
#include "geodesy/TPuntoGrados.h"
#include "gps/Semana_GPS.h"
#include "gps/TPuertoCom.h"
#include "platform/system/clock.h"
#include "tracks/TVolGPS.h"

namespace {

// Milliseconds for one read of the source, not for a whole message.
constexpr uint32_t kTimeoutSirf = 2000;
constexpr int32_t kMaxLongitud = 500;
constexpr int32_t kMaxAjenos = 500;
constexpr int32_t kSaltadosAceptaInicio = 50;

// Holds no bytes of its own, so a new one can be made for each message without losing input
// between calls.
class FuentePuerto : public TFuenteSirf {
 public:
  explicit FuentePuerto(TPuertoCom& puerto) : puerto_(puerto) {}
  // Exactly what is asked for at most, whatever the port gives.
  int32_t Lee(uint8_t* destino, int32_t n, uint32_t timeout_ms) override {
    if (n <= 0) return 0;
    DString texto;
    int32_t leidos = puerto_.Recibe(timeout_ms, texto, n, true);
    if (leidos <= 0) return 0;
    if (leidos > n) leidos = n;
    std::memcpy(destino, texto.Cadena(), static_cast<size_t>(leidos));
    return leidos;
  }

 private:
  TPuertoCom& puerto_;
};

// Big-endian value of n bytes at offset o: 01 F4 gives 1 * 256 + 244 = 500. The caller must have
// checked the size, and casts the result when the field is signed.
uint32_t BE(const std::vector<uint8_t>& d, size_t o, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | d[o + i];
  return v;
}

// Leaves the error's code as it was, so callers set kComunicacion before each message; a damaged
// frame then counts as worth another try.
bool Fallo(TErrorPr& error, const char* texto) {
  error.mensaje = texto;
  error.contexto = "Recibe_Mensaje_Sirf";
  return false;
}

}  // namespace

// Gives fewer bytes near the end and 0 once exhausted, which the decoder handles like a time-out.
int32_t TFuenteSirfMemoria::Lee(uint8_t* destino, int32_t n, uint32_t) {
  if (n <= 0) return 0;
  const size_t k = std::min(static_cast<size_t>(n), n_ - pos_);
  std::memcpy(destino, datos_ + pos_, k);
  pos_ += k;
  return static_cast<int32_t>(k);
}

// The contents of mensaje are meaningful only after true: a frame that fails its trailer or
// checksum has already filled Datos.
bool Recibe_Mensaje_Sirf(TFuenteSirf& fuente, TMensajeSirf& mensaje, TErrorPr& error) {
  uint8_t b = 0;
  int32_t ajenos = 0, saltados = 0;
  bool con_a0 = false;
  for (;;) {
    if (!con_a0) {
      if (fuente.Lee(&b, 1, kTimeoutSirf) != 1) {
        error = TErrorPr(TErrorPr::kComunicacion, "Timeout error in start byte", "Recibe_Mensaje_Sirf");
        return false;
      }
      if (b != 0xA0) {
        ++saltados;
        if (++ajenos >= kMaxAjenos) {
          error = TErrorPr(TErrorPr::kOtro, "Error, received data is not SIRF protocol!", "Recibe_Mensaje_Sirf");
          return false;
        }
        continue;
      }
    }
    con_a0 = false;
    if (fuente.Lee(&b, 1, kTimeoutSirf) != 1) return Fallo(error, "Timeout error in start byte 2");
    // After 50 skipped bytes the second start byte is no longer required to be A2; the length,
    // trailer and checksum then decide alone.
    if (b == 0xA2 || saltados >= kSaltadosAceptaInicio) break;
    ++saltados;
    con_a0 = b == 0xA0;  // A0 A0 A2: the second one may start the frame
  }
  uint8_t cabecera[2];
  if (fuente.Lee(cabecera, 2, kTimeoutSirf) != 2) return Fallo(error, "Error tout in 2 len bytes");
  const int32_t longitud = (cabecera[0] << 8) | cabecera[1];
  // Checked before the buffer is sized: 01 F4 (500) passes, 01 F5 (501) is refused.
  if (longitud > kMaxLongitud) return Fallo(error, "Error in packet size.");
  mensaje.Datos.assign(static_cast<size_t>(longitud), 0);
  int32_t leidos = longitud > 0 ? fuente.Lee(mensaje.Datos.data(), longitud, kTimeoutSirf) : 0;
  // A read may return before the whole payload has come, so the remainder gets one more read with
  // its own time-out.
  if (leidos < longitud) leidos += fuente.Lee(mensaje.Datos.data() + leidos, longitud - leidos, kTimeoutSirf);
  if (leidos < longitud) return Fallo(error, "Error in lendata.");
  uint8_t cola[4];
  if (fuente.Lee(cola, 4, kTimeoutSirf) != 4) return Fallo(error, "Error last bytes 1");
  if (cola[2] != 0xB0 || cola[3] != 0xB3) return Fallo(error, "Error last bytes 2");
  uint32_t suma = 0;
  for (uint8_t v : mensaje.Datos) suma += v;
  // Only 15 bits are compared. A payload of 02 FF sums to 257, so the trailer must begin 01 01.
  if ((suma & 0x7FFF) != static_cast<uint32_t>(((cola[0] << 8) | cola[1]) & 0x7FFF))
    return Fallo(error, "Error in checksum.");
  return true;
}

TTempsUTC Hora_Sirf(uint32_t semana, uint32_t centesimas) {
  const int64_t completa = Semana_GPS_Por_Reloj(semana);
  const double gps = kInicioGPS1970 + static_cast<double>(completa) * kSegundosSemanaGPS + centesimas * 0.01;
  TTempsUTC hora;
  hora.Fija_Segundos_Desde_1970(gps);
  // The first setting, in GPS time, only serves to look up the GPS-UTC difference for that date;
  // the second stores UTC.
  hora.Fija_Segundos_Desde_1970(gps - Segundos_GPS_UTC(hora));
  return hora;
}

// True means a navigation message was read, not that it holds a position: Posicion_Valida tells
// that. On false the fix is untouched.
bool Lee_Navegacion_Sirf(const TMensajeSirf& m, TDatosGPSActual& fix) {
  const std::vector<uint8_t>& d = m.Datos;
  if (m.Id() != 2 || d.size() < 41) return false;
  // The casts restore the sign: FF FF FF FF becomes -1, not 4294967295.
  const vector3D plano(static_cast<int32_t>(BE(d, 1, 4)), static_cast<int32_t>(BE(d, 5, 4)),
                       static_cast<int32_t>(BE(d, 9, 4)));
  static const TProyeccionECEF ecef;
  vector3D geo;
  bool convertida = ecef.Plano_a_Grados(plano, geo, 0) && std::isfinite(geo.x) && std::isfinite(geo.y);
  if (convertida) {
    TPuntoGrados g(geo.x, geo.y, geo.z);
    DString texto;
    convertida = Transforma_Grados_Datum(g, 0, -1, texto);
    fix.Posicion.x = g.x;
    fix.Posicion.y = g.y;
    fix.Posicion.altitud = static_cast<float>(geo.z);
  }
  fix.Posicion_Valida = convertida && (d[19] & 7) != 0 ? 1 : 0;
  // Sent in fifths: a byte of 12 is 2.4.
  fix.HDOP = d[20] / 5.0f;
  fix.Tiempo = Hora_Sirf(BE(d, 22, 2), BE(d, 24, 4));
  fix.Codigo_Protocolo = "Sirf";
  return true;
}

bool Lee_Satelites_Sirf(const TMensajeSirf& m, TDatosGPSActual& fix) {
  const std::vector<uint8_t>& d = m.Datos;
  // The last of the twelve channels starts at 8 + 11 * 15 = 173 and is read up to byte 177, within
  // the 185 required.
  if (m.Id() != 4 || d.size() < 185) return false;
  fix.Sentencia_Estado_Satelites.Vacia();
  DString texto(kSentenciaSatelitesBinaria);
  texto += ",";
  texto += static_cast<int>(d[7]);
  texto += ",12,";
  for (size_t c = 0; c < 12; ++c) {
    const size_t o = 8 + c * 15;
    char linea[80];
    std::snprintf(linea, sizeof linea, "%d,%.1f,%.1f,%.1f,1,", d[o], d[o + 2] * 0.5, d[o + 1] * 1.5,
                  BE(d, o + 3, 2) == 0x00BF ? 0.8 : 0.2);
    texto += linea;
  }
  fix.Sentencias_Satelites = texto;
  return true;
}

TProtocolo_Sirf::TProtocolo_Sirf() : TProtocolo("Sirf", "Sirf") {}

bool TProtocolo_Sirf::Recibe_Mensaje_Sirf(TPuertoCom& puerto, TMensajeSirf& mensaje, TErrorPr& error) {
  FuentePuerto fuente(puerto);
  // The :: is needed because the member of the same name hides the free function.
  return ::Recibe_Mensaje_Sirf(fuente, mensaje, error);
}

// With espera, silence or a damaged frame clears the owner's mark, posts an event and tries again
// until a message comes or the user cancels. Without it, one failed try still returns true, with
// modelo left empty.
bool TProtocolo_Sirf::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo,
                               std::atomic<uint8_t>* cancela, int32_t, bool espera, TErrorPr& error) {
  modelo.Vacia();
  bool llegado = false;
  do {
    TMensajeSirf m;
    TErrorPr e(TErrorPr::kComunicacion, "", "");
    llegado = Recibe_Mensaje_Sirf(puerto, m, e);
    if (!llegado) {
      if (e.codigo == TErrorPr::kOtro) {
        error = e;
        return false;
      }
      if (puerto.Marca_Propietario) *puerto.Marca_Propietario = 0;
      Postea_Evento(notificador, kMensajeDatosGPS, 4, 0);
    }
  } while (!llegado && !(cancela && *cancela) && espera);
  if (cancela && *cancela) {
    error = TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "Sirf ConectaP");
    return false;
  }
  if (llegado) modelo = "Sirf";
  return true;
}

void TProtocolo_Sirf::Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto, std::atomic<uint8_t>*,
                                             bool rapido, int32_t) {
  if (rapido) {
    modelo = "Sirf";
    return;
  }
  TErrorPr ultimo;
  // Here every kind of error is retried; the last one is thrown after four failures.
  for (int i = 0; i < 4; ++i) {
    TMensajeSirf m;
    TErrorPr e(TErrorPr::kComunicacion, "", "");
    if (Recibe_Mensaje_Sirf(puerto, m, e)) {
      modelo = "Sirf";
      return;
    }
    ultimo = e;
  }
  Registra_Global("Sirf: no message from the receiver");
  ultimo.Lanza();
}

// Reads up to 50 good messages, with three tries for each, until a navigation message arrives.
// Satellite data met on the way goes into the same fix.
bool TProtocolo_Sirf::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto,
                                            TMonitorProc*, bool, TErrorPr& error, TEventoGPS*) {
  TDatosGPSActual& fix = fixes.Ultimo();
  for (int i = 0; i < 50; ++i) {
    TMensajeSirf m;
    bool ok = false;
    for (int intento = 0; intento < 3 && !ok; ++intento) {
      error = TErrorPr(TErrorPr::kComunicacion, "", "");
      ok = Recibe_Mensaje_Sirf(puerto, m, error);
      if (!ok && error.codigo == TErrorPr::kOtro) return false;
    }
    if (!ok) return false;
    if (Lee_Navegacion_Sirf(m, fix)) return true;
    Lee_Satelites_Sirf(m, fix);
  }
  error.mensaje = "Sirf error: No position messages received!";
  return false;
}
