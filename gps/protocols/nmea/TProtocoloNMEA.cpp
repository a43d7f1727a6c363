#include "gps/protocols/nmea/TProtocoloNMEA.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "elements/Listas_Documentos.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "tracks/TVolGPS.h"

namespace {

void Envia_Sentencia(TPuertoCom& puerto, const TMensajeNMEA& m) {
  DString texto;
  m.Compone(texto);
  puerto.Envia(texto.Cadena(), texto.Longitud(), true);
}

bool Cancelado(std::atomic<uint8_t>* cancela) { return cancela && *cancela; }

using Reloj = std::chrono::steady_clock;

// A receiver's cycle: the most it takes to send all its sentences once.
constexpr int32_t kCicloReceptor = 2000;

int32_t Ms_Desde(Reloj::time_point inicio) {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio).count());
}

int32_t Timeout_NMEA() {
  if (TConfig* c = Config_Global) return c->Com_Comm_NNEA_Timeout.Valor();
  return 2000;
}

// A whole sentence: its checksum is right (or, with the checksum check
// switched off, it at least starts with "$" and has a type).
bool Sentencia_Valida(const TMensajeNMEA& m) {
  if (m.Checksum_Valido) return true;
  TConfig* c = Config_Global;
  const bool usa_checksum = !c || c->TiempoReal_Use_Checksum_NMEA.Valor();
  return !usa_checksum && !m.Tipo.Es_Vacia();
}

void Detectado(DString& modelo) {
  modelo = "NMEA";
  Registra_Global("NMEA protocol detected!");
}

}  // namespace

TProtocoloNMEA::TProtocoloNMEA() : TProtocolo_Terminal("NMEA", '$', 500, "NMEA") {}

TProtocolo_Kenwood_Nmea::TProtocolo_Kenwood_Nmea() {
  Nombre = "Kenwood nmea";
  Acepta_WPL = 1;
}

void TProtocoloNMEA::Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto,
                                            std::atomic<uint8_t>* cancela, bool rapido, int32_t) {
  if (rapido) {
    Registra_Global("Not Trying NMEA protocol... ");
    modelo = "NMEA";
    return;
  }
  puerto.Purga(false);
  puerto.Texto_Recibido().Vacia();
  Registra_Global("Trying NMEA protocol...");
  // A receiver may be streaming already: the first line after the purge is
  // usually a sentence's tail, and a cycle may open with many proprietary
  // or non-position sentences. Only complete sentences with a valid
  // checksum count; any of them shows NMEA, and a position sentence is
  // waited for during one whole cycle from the first of them.
  const int32_t ciclo = std::max<int32_t>(kCicloReceptor, Timeout_NMEA());
  const auto inicio = Reloj::now();
  std::optional<Reloj::time_point> primera_valida;
  DString ultima;
  for (;;) {
    if (cancela && *cancela) Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(8).Cadena(), "NMEA");
    const auto desde = primera_valida ? *primera_valida : inicio;
    if (Ms_Desde(desde) >= ciclo) break;
    DString texto;
    int32_t estres = 0;
    TErrorPr error;
    if (Lee_Mensaje(puerto, texto, true, estres, error) < 0) {
      if (primera_valida || !ultima.Es_Vacia()) break;
      error.Lanza();
    }
    TMensajeNMEA m;
    if (!m.Separa(texto, error) || !Sentencia_Valida(m)) {
      ultima = texto;
      continue;
    }
    TDatosGPSActual fix;
    bool posicion = false;
    if (m.Tipo.Compara("GGA") == 0) posicion = m.Lee_GGA(fix, puerto.Perfil);
    else if (m.Tipo.Compara("RMC") == 0) posicion = m.Lee_RMC(fix, puerto.Perfil);
    else if (m.Tipo.Compara("GGAM") == 0) posicion = m.Lee_GGAM(fix, puerto.Perfil);
    if (posicion || m.Tipo.Compara("GSV") == 0) {
      Detectado(modelo);
      return;
    }
    if (!primera_valida) primera_valida = Reloj::now();
  }
  if (primera_valida) {
    // NMEA without a position in a whole cycle: a receiver without a fix.
    Detectado(modelo);
    return;
  }
  Lanza_TErrorPr(TErrorPr::kComunicacion, "Error in NMEA sentence received", ultima.Cadena());
}

void TProtocoloNMEA::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                   std::atomic<uint8_t>* cancela) {
  Postea_Evento(notificador, kMensajeTotal, balizas.Balizas.Numero(), 0);
  for (int i = 0; i < balizas.Balizas.Numero(); ++i) {
    const TBaliza* b = balizas.Balizas.Puntero(i);
    if (!b) continue;
    TMensajeNMEA m;
    m.Escribe_GPWPL(*b);
    Envia_Sentencia(puerto, m);
    Pausa_Puerto(500);
    Postea_Evento(notificador, kMensajePaso, 2, -1);
    if (Cancelado(cancela)) Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "Envia_Balizas");
  }
}

void TProtocoloNMEA::Envia_Track(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                 std::atomic<uint8_t>* cancela) {
  for (int t = 0; t < tracks.Tracks.Numero(); ++t) {
    auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(t));
    if (!track) continue;
    Postea_Evento(notificador, kMensajeTotal, track->Puntos.Numero(), 0);
    for (int i = 0; i < track->Puntos.Numero(); ++i) {
      if (Cancelado(cancela)) return;
      if (!track->Puntos.Existe(i)) continue;
      const TPuntVol& punto = track->Puntos[i];
      TDatosGPSActual fix;
      fix.Posicion = punto.Posicion;
      fix.Tiempo = punto.Hora;
      fix.Posicion_Valida = 1;
      TMensajeNMEA m;
      m.Escribe_GGA(fix, "GGA");
      Envia_Sentencia(puerto, m);
      Postea_Evento(notificador, kMensajePaso, 2, i);
      Pausa_Puerto(2000);
    }
  }
}

void TProtocoloNMEA::Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, std::atomic<uint8_t>*) {
  Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Envia_Rutas");
}

bool TProtocoloNMEA::Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& fix) {
  TMensajeNMEA m;
  m.Escribe_GGA(fix, fix.Nombre.Es_Vacia() ? "GGA" : "GGAM");
  Envia_Sentencia(puerto, m);
  return true;
}

void TProtocoloNMEA::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  velocidades = {4800, 9600, 19200, 38400, 57600, 115200};
  defecto = 4800;
}
