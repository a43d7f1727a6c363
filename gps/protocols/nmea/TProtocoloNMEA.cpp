#include "gps/protocols/nmea/TProtocoloNMEA.h"

#include "base/core/Registro.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"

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

void TProtocoloNMEA::Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, volatile uint8_t*) {
  Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Envia_Rutas");
}

bool TProtocoloNMEA::Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& fix) {
  TMensajeNMEA m;
  m.Escribe_GGA(fix, fix.Nombre.Es_Vacia() ? "GGA" : "GGAM");
  DString texto;
  m.Compone(texto);
  puerto.Envia(texto.Cadena(), texto.Longitud(), true);
  return true;
}

void TProtocoloNMEA::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  velocidades = {4800, 9600, 19200, 38400, 57600, 115200};
  defecto = 4800;
}
