#include "gps/protocols/nmea/TProtocoloNMEA.h"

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

bool Cancelado(volatile uint8_t* cancela) { return cancela && *cancela; }

}  // namespace

TProtocoloNMEA::TProtocoloNMEA() : TProtocolo_Terminal("NMEA", '$', 500, "NMEA") {}

TProtocolo_Kenwood_Nmea::TProtocolo_Kenwood_Nmea() {
  Nombre = "Kenwood nmea";
  Acepta_WPL = 1;
}

void TProtocoloNMEA::Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto,
                                            volatile uint8_t* cancela, bool rapido, int32_t) {
  if (rapido) {
    Registra_Global("Not Trying NMEA protocol... ");
    modelo = "NMEA";
    return;
  }
  puerto.Purga(false);
  puerto.Texto_Recibido().Vacia();
  Registra_Global("Trying NMEA protocol...");
  int ajenas = 0;
  for (;;) {
    DString texto;
    int32_t estres = 0;
    TErrorPr error;
    if (Lee_Mensaje(puerto, texto, true, estres, error) < 0) error.Lanza();
    TMensajeNMEA m;
    if (!m.Separa(texto, error)) error.Lanza();
    TDatosGPSActual fix;
    bool posicion = false;
    if (m.Tipo.Compara("GGA") == 0) posicion = m.Lee_GGA(fix, puerto.Perfil);
    else if (m.Tipo.Compara("RMC") == 0) posicion = m.Lee_RMC(fix, puerto.Perfil);
    else if (m.Tipo.Compara("GGAM") == 0) posicion = m.Lee_GGAM(fix, puerto.Perfil);
    if (posicion || m.Tipo.Compara("GSV") == 0) {
      modelo = "NMEA";
      Registra_Global("NMEA protocol detected!");
      return;
    }
    if (++ajenas >= 5) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error in NMEA sentence received", texto.Cadena());
    if (cancela && *cancela) Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(8).Cadena(), "NMEA");
  }
}

void TProtocoloNMEA::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                   volatile uint8_t* cancela) {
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
                                 volatile uint8_t* cancela) {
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

void TProtocoloNMEA::Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, volatile uint8_t*) {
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
